# An in-process COM server: a shared library that links the shared platform and whose
# only exports are the four server entry points (cmake/InprocServer.map), so the system
# code compiled into it (engine, band or formatter code) never interposes with the
# host's. A test (InprocServerExports.<target>) reads its dynamic symbols to check.
# The entry points come from platform/com/InprocServer.cpp, answered from the class the
# module fills in (ThisServerClass); a module marked OWN_EXPORTS (the COM library's test
# modules) defines them itself.
function(morvelle_inproc_server target)
    cmake_parse_arguments(PARSE_ARGV 1 SERVER "OWN_EXPORTS" "" "")
    add_library(${target} SHARED ${SERVER_UNPARSED_ARGUMENTS})
    if(NOT SERVER_OWN_EXPORTS)
        target_sources(${target} PRIVATE $<TARGET_OBJECTS:platform_inproc_server>)
    endif()
    set(exports ${PROJECT_SOURCE_DIR}/cmake/InprocServer.map)
    target_link_options(${target} PRIVATE "-Wl,--version-script=${exports}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${exports})
    if(NOT MORVELLE_SANITIZE)
        target_link_options(${target} PRIVATE -Wl,--no-undefined)
    endif()
    morvelle_warnings(${target})
    add_test(NAME InprocServerExports.${target}
        COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DMODULE=$<TARGET_FILE:${target}>
                "-DEXPORTS=DllGetClassObject\;DllCanUnloadNow\;DllRegisterServer\;DllUnregisterServer"
                -P ${PROJECT_SOURCE_DIR}/cmake/CheckExports.cmake)
endfunction()
