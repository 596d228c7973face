// The one shape of an in-process server's entry points. A server module fills in its
// one class (ThisServerClass); platform/com/InprocServer.cpp, compiled into every
// server by morvelle_inproc_server, defines the four exports from it: the class object
// (which makes the objects and counts server locks), the unload answer, and the
// registration of the class's registry script.
#pragma once

#include "platform/base/Types.h"
#include "platform/com/Guid.h"
#include "platform/com/ServerRegistration.h"

struct InprocServerClass {
    CLSID classId;
    // A new object of the class, asked for iid; *object null on failure.
    HRESULT (*createObject)(REFIID iid, void** object);
    // The objects of the class alive now: the module may be unloaded only at none.
    LONG (*liveObjects)();
    // The keys the class writes under HKEY_CLASSES_ROOT.
    RegistryScript (*registryScript)();
    // Run before the script is written, respectively removed (null: nothing more); what
    // they do cannot fail the registration.
    void (*beforeRegister)();
    void (*beforeUnregister)();
    // The trace channel of a failed registration.
    const char* traceChannel;
};

// Defined by each server module: its one class. Called from the entry points only,
// once the module is loaded, on any thread.
const InprocServerClass& ThisServerClass();
