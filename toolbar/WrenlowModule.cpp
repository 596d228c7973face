// Wrenlow's one class, the band CGorsebeck, as its entry points (platform/com/
// InprocServer.h) hand it out: its objects, their count, and the registration of the
// band under the browser's toolbar key with its class, ProgIDs and type library keys.
#include "platform/com/InprocServer.h"
#include "platform/registry/Registry.h"
#include "toolbar/Gorsebeck.h"
#include "toolbar/WrenlowRegistration.h"

namespace {

// The browser shows a toolbar whose class id is a value of its toolbar key.
void AddToolbarValue() {
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, kBrowserToolbarKey, &key) == ERROR_SUCCESS) {
        RegSetValueEx(key, kGorsebeckClassId, REG_BINARY, nullptr, 0);
        RegCloseKey(key);
    }
}

void RemoveToolbarValue() {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kBrowserToolbarKey, 0, KEY_WRITE, &key) == ERROR_SUCCESS) {
        RegDeleteValue(key, kGorsebeckClassId);
        RegCloseKey(key);
    }
}

}  // namespace

const InprocServerClass& ThisServerClass() {
    static const InprocServerClass serverClass = {
        .classId = CLSID_Gorsebeck,
        .createObject = CGorsebeck::Create,
        .liveObjects = LiveGorsebeckObjects,
        .registryScript = [] { return WrenlowRegistryScript(); },
        .beforeRegister = AddToolbarValue,
        .beforeUnregister = RemoveToolbarValue,
        .traceChannel = "wrenlow",
    };
    return serverClass;
}
