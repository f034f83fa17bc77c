// A plug-in library for the class registry's tests. Its director derives from
// the program's director base, whose code the test program exports.

#include "YXFrame/Dranny/Framework/tests/YXTestPlugIn.h"

#include "YXFrame/Dranny/Framework/YXDirector.h"

namespace {

uint32_t gInitializeCount = 0;
uint32_t gStartCount = 0;

class cTestGreeter : public cJBUnknown, public cITestGreeter {
public:
    bool QueryInterface(uint32_t iid, void** out) override
    {
        if (iid != kIID_cITestGreeter) {
            return cJBUnknown::QueryInterface(iid, out);
        }
        *out = static_cast<cITestGreeter*>(this);
        AddRef();
        return true;
    }
    uint32_t AddRef() override { return cJBUnknown::AddRef(); }
    uint32_t Release() override { return cJBUnknown::Release(); }
    uint32_t Answer() override { return kTestGreeterAnswer; }
};

cIYXUnknown* MakeGreeter()
{
    return static_cast<cJBUnknown*>(new cTestGreeter);
}

class cTestPlugInDirector : public cJBCOMDllDirector {
public:
    cTestPlugInDirector() { AddCls(kCLSID_TestPlugInGreeter, MakeGreeter); }

    uint32_t GetDirectorID() override { return kTestPlugInDirectorID; }

    bool InitializeCOM(cIYXCOM* registry, const cIYXString& libraryPath) override
    {
        ++gInitializeCount;
        return cJBCOMDllDirector::InitializeCOM(registry, libraryPath);
    }

    bool OnStart(cIYXCOM*) override
    {
        ++gStartCount;
        return true;
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) cIYXCOMDirector* YXDllGetYXCOMDirector()
{
    static cTestPlugInDirector director;
    return &director;
}

extern "C" __attribute__((visibility("default"))) uint32_t TestPlugInInitializeCount()
{
    return gInitializeCount;
}

extern "C" __attribute__((visibility("default"))) uint32_t TestPlugInStartCount()
{
    return gStartCount;
}
