#pragma once

// cYXWinProcMgr: the service that creates window procedures by class id and
// windows together with their primary procedure.

#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Dranny/Base/YXSystemService.h"
#include "YXFrame/Windows/YXWinCtrlInterfaces.h"

#include <cstdint>

constexpr int32_t kServicePriority_cYXWinProcMgr = 999999;

class cYXWinProcMgr : public cJBUnknownT<cJBCountOf<cJBSystemService>, cIYXWinProcMgr> {
public:
    // The generic window, as the control manager knows it.
    static constexpr uint32_t kDefaultWinClassId = 0x88963e39;

    cYXWinProcMgr();
    ~cYXWinProcMgr() override = default;

    bool Init() override { return true; }
    bool Shutdown() override { return true; }

    bool RegisterWinProcClass(uint32_t classId) override;
    bool UnregisterWinProcClass(uint32_t classId) override;
    // The class registry's object and its interface iid.
    bool CreateWinProc(uint32_t procClassId, uint32_t iid, void** out) override;
    // Each answers false at the first failing step with *out left empty.
    bool CreateWinWithProc(cIYXUnknown* procedure, uint32_t winClassId, uint32_t iid, void** out) override;
    bool CreateDefaultWinWithProc(cIYXUnknown* procedure, uint32_t iid, void** out) override;
    bool CreateWinWithProcClass(uint32_t procClassId, uint32_t winClassId, uint32_t iid, void** out) override;
    bool CreateDefaultWinWithProcClass(uint32_t procClassId, uint32_t iid, void** out) override;

private:
    // The window of the class through the control manager, with one
    // reference; null when it cannot be made.
    cIYXUnknown* CreateWin(uint32_t winClassId);
    // Makes procedure the window's primary procedure.
    static bool AttachProc(cIYXUnknown* window, cIYXUnknown* procedure);
    // The window's interface iid into *out after a successful attachment.
    static bool AnswerWin(cIYXUnknown* window, cIYXUnknown* procedure, uint32_t iid, void** out);
};
