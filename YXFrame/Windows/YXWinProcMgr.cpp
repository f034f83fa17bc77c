#include "YXFrame/Windows/YXWinProcMgr.h"

#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Dranny/Framework/YXServicePtr.h"

cYXWinProcMgr::cYXWinProcMgr() : cJBUnknownT(kServiceID_cYXWinProcMgr, kServicePriority_cYXWinProcMgr) {}

bool cYXWinProcMgr::RegisterWinProcClass(uint32_t)
{
    return true;
}

bool cYXWinProcMgr::UnregisterWinProcClass(uint32_t)
{
    return true;
}

bool cYXWinProcMgr::CreateWinProc(uint32_t procClassId, uint32_t iid, void** out)
{
    cIYXFrameWork* const frameWork = YXFrameWork();
    cIYXCOM* const registry = frameWork ? frameWork->GetCOM() : nullptr;
    return registry && out && registry->GetClassObject(procClassId, iid, out);
}

cIYXUnknown* cYXWinProcMgr::CreateWin(uint32_t winClassId)
{
    const cYXServicePtr<cIYXWinCtrlMgr, kServiceID_cYXWinCtrlMgr, kIID_cIYXWinCtrlMgr> controls;
    if (!controls) {
        return nullptr;
    }
    void* made = nullptr;
    if (!controls->CreateControl(winClassId, kIID_cIYXUnknown, &made)) {
        return nullptr;
    }
    return static_cast<cIYXUnknown*>(made);
}

bool cYXWinProcMgr::AttachProc(cIYXUnknown* window, cIYXUnknown* procedure)
{
    if (!window || !procedure) {
        return false;
    }
    void* genericFace = nullptr;
    void* procFace = nullptr;
    const bool isGeneric = window->QueryInterface(kIID_cIYXWinGen, &genericFace);
    const bool isProc = procedure->QueryInterface(kIID_cIYXWinProc, &procFace);
    cIYXWinGen* const generic = isGeneric ? static_cast<cIYXWinGen*>(genericFace) : nullptr;
    cIYXWinProc* const proc = isProc ? static_cast<cIYXWinProc*>(procFace) : nullptr;
    bool attached = false;
    if (generic && proc) {
        attached = generic->SetWinProc(proc);
        if (!attached) {
            generic->SetWinProc(nullptr);
        }
    }
    if (generic) {
        generic->Release();
    }
    if (proc) {
        proc->Release();
    }
    return attached;
}

bool cYXWinProcMgr::AnswerWin(cIYXUnknown* window, cIYXUnknown* procedure, uint32_t iid, void** out)
{
    const bool answered = AttachProc(window, procedure) && window->QueryInterface(iid, out);
    // The caller holds the window through *out; the creation reference goes.
    window->Release();
    return answered;
}

bool cYXWinProcMgr::CreateWinWithProc(cIYXUnknown* procedure, uint32_t winClassId, uint32_t iid, void** out)
{
    if (!out) {
        return false;
    }
    if (*out) {
        static_cast<cIYXUnknown*>(*out)->Release();
        *out = nullptr;
    }
    cIYXUnknown* const window = CreateWin(winClassId);
    return window && AnswerWin(window, procedure, iid, out);
}

bool cYXWinProcMgr::CreateDefaultWinWithProc(cIYXUnknown* procedure, uint32_t iid, void** out)
{
    return CreateWinWithProc(procedure, kDefaultWinClassId, iid, out);
}

bool cYXWinProcMgr::CreateWinWithProcClass(uint32_t procClassId, uint32_t winClassId, uint32_t iid, void** out)
{
    if (!out) {
        return false;
    }
    if (*out) {
        static_cast<cIYXUnknown*>(*out)->Release();
        *out = nullptr;
    }
    cIYXUnknown* const window = CreateWin(winClassId);
    if (!window) {
        return false;
    }
    void* made = nullptr;
    if (!CreateWinProc(procClassId, kIID_cIYXUnknown, &made) || !made) {
        window->Release();
        return false;
    }
    cIYXUnknown* const procedure = static_cast<cIYXUnknown*>(made);
    const bool answered = AnswerWin(window, procedure, iid, out);
    // The window holds the procedure now, when it took it.
    procedure->Release();
    return answered;
}

bool cYXWinProcMgr::CreateDefaultWinWithProcClass(uint32_t procClassId, uint32_t iid, void** out)
{
    return CreateWinWithProcClass(procClassId, kDefaultWinClassId, iid, out);
}
