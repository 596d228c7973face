// The four entry points of an in-process server, answered from the class its module
// fills in. Compiled into every server (never into the platform library), so the
// module path it registers is the server's own.
#include "platform/com/InprocServer.h"

#include <atomic>
#include <new>
#include <string>

#include "platform/com/ClassFactory.h"
#include "platform/com/ServerExports.h"
#include "platform/module/SharedLibrary.h"
#include "platform/trace/Trace.h"

namespace {

std::atomic<LONG> serverLocks{0};

// The one class object; it lives as long as the module, so its count only answers.
class ServerClassFactory final : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *object = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override { return --references_; }

    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        return ThisServerClass().createObject(iid, object);
    }
    HRESULT LockServer(BOOL lock) override {
        if (lock)
            ++serverLocks;
        else
            --serverLocks;
        return S_OK;
    }

private:
    std::atomic<ULONG> references_{1};
};

ServerClassFactory classFactory;

}  // namespace

extern "C" HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (clsid != ThisServerClass().classId)
        return CLASS_E_CLASSNOTAVAILABLE;
    return classFactory.QueryInterface(iid, object);
}

extern "C" HRESULT DllCanUnloadNow() {
    return serverLocks.load() == 0 && ThisServerClass().liveObjects() == 0 ? S_OK : S_FALSE;
}

extern "C" HRESULT DllRegisterServer() {
    const InprocServerClass& serverClass = ThisServerClass();
    try {
        const std::string module = CurrentModulePath();
        if (module.empty()) {
            Trace(serverClass.traceChannel, "registration: the module's own path is unknown");
            return SELFREG_E_CLASS;
        }
        if (serverClass.beforeRegister != nullptr)
            serverClass.beforeRegister();
        return RegisterServerScript(serverClass.registryScript(), module);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

extern "C" HRESULT DllUnregisterServer() {
    const InprocServerClass& serverClass = ThisServerClass();
    try {
        if (serverClass.beforeUnregister != nullptr)
            serverClass.beforeUnregister();
        return UnregisterServerScript(serverClass.registryScript());
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
