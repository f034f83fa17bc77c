#include "YXFrame/Dranny/Framework/YXDirector.h"

#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"

namespace {

// The requested size of a director's class table when it is built.
constexpr size_t kClassTableBuckets = 100;

constexpr uint32_t kCanvasClassID = 0x445FABBB;

} // namespace

// ---- cJBCOMDllDirector -------------------------------------------------------------

cJBCOMDllDirector::cJBCOMDllDirector()
{
    mClasses.reserve(kClassTableBuckets);
}

cJBCOMDllDirector::~cJBCOMDllDirector() = default;

bool cJBCOMDllDirector::InitializeCOM(cIYXCOM* registry, const cIYXString& libraryPath)
{
    if (!registry) {
        return false;
    }
    mCOM = registry;
    mFrameWork = registry->GetFrameWork();
    // The path may be this director's own (a parent passing its path on to
    // itself through a child list), so copy it before anything else reads it.
    const cJBString path(libraryPath);
    mLibraryPath = path;
    for (cJBCOMDllDirector* const child : mChildren) {
        child->InitializeCOM(registry, path);
    }
    return true;
}

void cJBCOMDllDirector::ForgetCOM(const cIYXCOM* registry)
{
    if (mCOM == registry) {
        mCOM = nullptr;
    }
    for (cJBCOMDllDirector* const child : mChildren) {
        child->ForgetCOM(registry);
    }
}

bool cJBCOMDllDirector::OnStart(cIYXCOM*)
{
    return true;
}

bool cJBCOMDllDirector::EnumClassObjects(tYXEnumClassCallback callback, void* context)
{
    for (cJBCOMDllDirector* const child : mChildren) {
        child->EnumClassObjects(callback, context);
    }
    for (const auto& entry : mClasses) {
        callback(entry.first, 0, context);
    }
    return true;
}

bool cJBCOMDllDirector::GetClassObject(uint32_t classId, uint32_t iid, void** out)
{
    for (cJBCOMDllDirector* const child : mChildren) {
        if (child->GetClassObject(classId, iid, out)) {
            return true;
        }
    }
    const auto found = mClasses.find(classId);
    if (found == mClasses.end()) {
        return false;
    }
    const cClassEntry& entry = found->second;
    if (!entry.bound) {
        return false;
    }
    switch (entry.kind) {
    case kFactoryPlain: {
        cIYXUnknown* const object = entry.create();
        if (!object) {
            return false;
        }
        if (object->QueryInterface(iid, out)) {
            return true;
        }
        // Made with a count of 0: one reference added and given back
        // destroys it.
        object->AddRef();
        object->Release();
        return false;
    }
    case kFactoryWithInterface:
        return entry.createWithInterface(iid, out);
    default:
        return false;
    }
}

bool cJBCOMDllDirector::CanUnloadNow()
{
    // A referenced director means objects or callers of its library are still
    // about: unloading it would pull the code out from under them.
    if (RefCount() != 0) {
        return false;
    }
    for (cJBCOMDllDirector* const child : mChildren) {
        if (!child->CanUnloadNow()) {
            return false;
        }
    }
    return true;
}

bool cJBCOMDllDirector::ReservedQuery()
{
    return true;
}

uint32_t cJBCOMDllDirector::RefCount()
{
    return cJBUnknownT::RefCount();
}

uint32_t cJBCOMDllDirector::RemoveRef()
{
    return cJBUnknownT::RemoveRef();
}

cIYXFrameWork* cJBCOMDllDirector::GetFrameWork()
{
    return mFrameWork;
}

cIYXCOM* cJBCOMDllDirector::GetCOM()
{
    return mCOM;
}

bool cJBCOMDllDirector::GetLibraryPath(cIYXString& out)
{
    out.Copy(mLibraryPath);
    return true;
}

uint32_t cJBCOMDllDirector::ReservedValue()
{
    return 0;
}

bool cJBCOMDllDirector::PreFrameWorkInit()
{
    return true;
}

bool cJBCOMDllDirector::PreAppInit()
{
    return true;
}

bool cJBCOMDllDirector::PostAppInit()
{
    return true;
}

bool cJBCOMDllDirector::PreAppShutdown()
{
    return true;
}

bool cJBCOMDllDirector::PostAppShutdown()
{
    return true;
}

bool cJBCOMDllDirector::PostSystemServiceShutdown()
{
    return true;
}

bool cJBCOMDllDirector::AbortiveQuit()
{
    return true;
}

bool cJBCOMDllDirector::ReservedHook()
{
    return true;
}

void cJBCOMDllDirector::AddDirector(cJBCOMDllDirector* child)
{
    if (!child) {
        return;
    }
    child->InitializeCOM(mCOM, mLibraryPath);
    // Copied first: attaching may grow this list, and the child may be this
    // director's own descendant list's owner.
    const std::vector<cJBCOMDllDirector*> grandchildren = child->mChildren;
    for (cJBCOMDllDirector* const grandchild : grandchildren) {
        AddDirector(grandchild);
    }
    mChildren.push_back(child);
}

void cJBCOMDllDirector::AddCls(uint32_t classId, tYXClassFactory factory)
{
    const auto found = mClasses.find(classId);
    if (found != mClasses.end() && !found->second.bound) {
        BindCls(classId, factory);
        return;
    }
    cClassEntry entry;
    entry.create = factory;
    entry.kind = kFactoryPlain;
    mClasses.emplace(classId, entry);
}

void cJBCOMDllDirector::AddClsWithInterface(uint32_t classId, tYXClassFactoryWithInterface factory)
{
    const auto found = mClasses.find(classId);
    if (found != mClasses.end() && !found->second.bound) {
        BindClsWithInterface(classId, factory);
        return;
    }
    cClassEntry entry;
    entry.createWithInterface = factory;
    entry.kind = kFactoryWithInterface;
    mClasses.emplace(classId, entry);
}

void cJBCOMDllDirector::AddUnboundCls(uint32_t classId, bool withInterface)
{
    cClassEntry entry;
    entry.kind = withInterface ? kFactoryWithInterface : kFactoryPlain;
    entry.bound = false;
    mClasses.emplace(classId, entry);
}

bool cJBCOMDllDirector::BindCls(uint32_t classId, tYXClassFactory factory)
{
    const auto found = mClasses.find(classId);
    if (!factory || found == mClasses.end() || found->second.kind != kFactoryPlain) {
        return false;
    }
    found->second.create = factory;
    found->second.bound = true;
    return true;
}

bool cJBCOMDllDirector::BindClsWithInterface(uint32_t classId, tYXClassFactoryWithInterface factory)
{
    const auto found = mClasses.find(classId);
    if (!factory || found == mClasses.end() || found->second.kind != kFactoryWithInterface) {
        return false;
    }
    found->second.createWithInterface = factory;
    found->second.bound = true;
    return true;
}

// ---- cYXCOMDirector ------------------------------------------------------------------

cYXCOMDirector::cYXCOMDirector()
{
    if (!mCOM) {
        if (cIYXFrameWork* const frameWork = YXFrameWork()) {
            mCOM = frameWork->GetCOM();
        }
    }
}

uint32_t cYXCOMDirector::GetDirectorID()
{
    return kDirectorID;
}

bool cYXCOMDirector::TakeGlobalFrameWork()
{
    mFrameWork = YXFrameWork();
    return mFrameWork != nullptr;
}

cYXCOMDirector* YXRootCOMDirector()
{
    static cYXCOMDirector root;
    return &root;
}

uint32_t GetCanvasClassID()
{
    return kCanvasClassID;
}
