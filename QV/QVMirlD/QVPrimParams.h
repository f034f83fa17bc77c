#pragma once

// Operand records of behaviour-tree nodes. Every node owns one record: its
// sixteen operand bytes (eight little-endian 16-bit words) and the version
// of the layout they were stored in. The record's class, chosen by the
// node's opcode, decides which version it writes and how bytes stored by an
// older version are brought up to date after reading.
//
// Stored form inside a node, by the tree's format code (signed):
// - below -32765: four words (bytes 0 to 7), bytes 8 to 15 read as 0;
// - -32765 and -32764: eight words;
// - -32763 and above: the version byte, then eight words.
// Records are always written in the last form, with the class's current
// version.

#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/Events/YXConnectionManager.h"

#include <cstdint>
#include <memory>

// The lowest format code whose operand records carry eight words, and the
// lowest whose records carry a version byte.
constexpr int32_t kQVOperandFormatEightWords = -32765;
constexpr int32_t kQVOperandFormatVersioned = -32763;
constexpr int32_t kQVOperandCount = 8;
constexpr int32_t kQVOperandBytes = 16;

class XPrimParam : public cXPrimParamAllocation {
public:
    // Every byte and the version 0.
    XPrimParam();
    XPrimParam(const XPrimParam& other);
    XPrimParam& operator=(const XPrimParam& other);
    virtual ~XPrimParam();

    // The class's current version as a byte, then the eight words; true
    // unless the stream failed.
    virtual bool Write(cIYXOStream& stream);
    // The stored form of the format code, AdjustOperands, then the class's
    // conversion from the version read; true unless the stream failed.
    virtual bool Read(cIYXIStream& stream, int32_t formatCode);
    // Brings the bytes from the stored version to the class's current one.
    virtual void Upgrade();
    // The version this class writes.
    virtual uint8_t GetVersion() const;
    // A hook that runs once the bytes are in place.
    virtual void AdjustOperands();

    // Word i as a signed value; 0 outside 0 to 7.
    int16_t GetWord(int32_t index) const;
    // Ignored outside 0 to 7.
    void SetWord(int32_t index, int16_t value);
    uint8_t GetByte(int32_t index) const { return mBytes[index & 15]; }
    void SetByte(int32_t index, uint8_t value) { mBytes[index & 15] = value; }
    // The little-endian 16-bit value that starts at byte index (0 to 14),
    // whether or not it lines up with a word.
    uint16_t GetWordAt(int32_t index) const;
    void SetWordAt(int32_t index, uint16_t value);
    // The version the bytes are in: as stored, then the current one once a
    // conversion has run.
    uint8_t GetStoredVersion() const { return mVersion; }
    void SetStoredVersion(uint8_t version) { mVersion = version; }
    // Bytes and version of the other record; this record's class stays.
    void CopyOperands(const XPrimParam& other);

protected:
    // The start of every read: the version byte or 0, the words the
    // format carries (the others 0), then AdjustOperands.
    bool ReadStored(cIYXIStream& stream, int32_t formatCode);

    uint8_t mBytes[kQVOperandBytes];
    uint8_t mVersion;
};

// ---- Classes with a conversion of their own --------------------------------------------

// Each of these runs its conversion in its own Read, after the base read.
class BudgetParam : public XPrimParam {
public:
    bool Read(cIYXIStream& stream, int32_t formatCode) override;
    uint8_t GetVersion() const override { return 1; }
};

class MakeActionStringParam : public XPrimParam {
public:
    bool Read(cIYXIStream& stream, int32_t formatCode) override;
    uint8_t GetVersion() const override { return 2; }
};

class DialogParam : public XPrimParam {
public:
    bool Read(cIYXIStream& stream, int32_t formatCode) override;
    uint8_t GetVersion() const override { return 1; }
};

class RunPrivateTreeParam : public XPrimParam {
public:
    bool Read(cIYXIStream& stream, int32_t formatCode) override;
    uint8_t GetVersion() const override { return 1; }
    // Does nothing.
    virtual void Reserved() {}
};

// These run their conversion in Upgrade, which the base Read calls.
class SetToNextParam : public XPrimParam {
public:
    SetToNextParam() { mVersion = 1; }
    void Upgrade() override;
    uint8_t GetVersion() const override { return 1; }
};

class ManageInventoryParam : public XPrimParam {
public:
    void Upgrade() override;
    uint8_t GetVersion() const override { return 2; }
    // Does nothing.
    virtual void Reserved() {}
};

class MaterialChangeParam : public XPrimParam {
public:
    MaterialChangeParam() { mVersion = 3; }
    void Upgrade() override;
    uint8_t GetVersion() const override { return 3; }
};

class NewRelationshipParam : public XPrimParam {
public:
    NewRelationshipParam() { mVersion = 1; }
    void Upgrade() override;
    uint8_t GetVersion() const override { return 1; }
};

class LookAtParam : public XPrimParam {
public:
    LookAtParam() { mVersion = 1; }
    void Upgrade() override;
    uint8_t GetVersion() const override { return 1; }
};

class AnimateOverlayParam : public XPrimParam {
public:
    AnimateOverlayParam() { mVersion = 1; }
    void Upgrade() override;
    uint8_t GetVersion() const override { return 1; }
};

// ---- Classes that keep the base behaviour ---------------------------------------------

// Version 0, no conversion: the class only tells what the bytes belong to.
#define QV_PLAIN_PRIM_PARAM(Name)                \
    class Name : public XPrimParam {             \
    public:                                      \
        void AdjustOperands() override {}        \
    }

// The old layouts of the three classes of the same names without the
// suffix.
QV_PLAIN_PRIM_PARAM(NewRelationshipVersion0Param);
QV_PLAIN_PRIM_PARAM(LookAtVersion0Param);
QV_PLAIN_PRIM_PARAM(AnimateOverlayVersion0Param);

QV_PLAIN_PRIM_PARAM(IdleParam);
QV_PLAIN_PRIM_PARAM(GenericMirlCallParam);
QV_PLAIN_PRIM_PARAM(ExpressionParam);
QV_PLAIN_PRIM_PARAM(FindBestActionParam);
QV_PLAIN_PRIM_PARAM(UnusedParam);
QV_PLAIN_PRIM_PARAM(UpdateParam);
QV_PLAIN_PRIM_PARAM(RandomParam);
QV_PLAIN_PRIM_PARAM(TutorialParam);
QV_PLAIN_PRIM_PARAM(DistanceToParam);
QV_PLAIN_PRIM_PARAM(DirectionToParam);
QV_PLAIN_PRIM_PARAM(PushActionParam);
QV_PLAIN_PRIM_PARAM(FindFunctionalObjectParam);
QV_PLAIN_PRIM_PARAM(TreeBreakParam);
QV_PLAIN_PRIM_PARAM(FindGoodLocationParam);
QV_PLAIN_PRIM_PARAM(IdleForInputParam);
QV_PLAIN_PRIM_PARAM(KillObjectParam);
QV_PLAIN_PRIM_PARAM(MakeNewCharacterParam);
QV_PLAIN_PRIM_PARAM(CallFunctionalTreeParam);
QV_PLAIN_PRIM_PARAM(TurnTowardsParam);
QV_PLAIN_PRIM_PARAM(PlaySoundParam);
QV_PLAIN_PRIM_PARAM(GotoRelativeParam);
QV_PLAIN_PRIM_PARAM(CallNamedTreeParam);
QV_PLAIN_PRIM_PARAM(SetMotiveDeltaParam);
QV_PLAIN_PRIM_PARAM(GosubActionParam);
QV_PLAIN_PRIM_PARAM(TestObjectTypeParam);
QV_PLAIN_PRIM_PARAM(Find5WorstMotivesParam);
QV_PLAIN_PRIM_PARAM(UIEffectParam);
QV_PLAIN_PRIM_PARAM(UserEventParam);
QV_PLAIN_PRIM_PARAM(TestInteractingWithParam);
QV_PLAIN_PRIM_PARAM(CreateObjectParam);
QV_PLAIN_PRIM_PARAM(GotoRoutingSlotParam);
QV_PLAIN_PRIM_PARAM(SnapParam);
QV_PLAIN_PRIM_PARAM(KillSoundsParam);
QV_PLAIN_PRIM_PARAM(NotifyStackObjectParam);
QV_PLAIN_PRIM_PARAM(AnimateObjParam);
QV_PLAIN_PRIM_PARAM(AnimateMirlParam);
QV_PLAIN_PRIM_PARAM(AnimateStopParam);
QV_PLAIN_PRIM_PARAM(ChangeLightParam);
QV_PLAIN_PRIM_PARAM(EffectParam);
QV_PLAIN_PRIM_PARAM(SnapIntoParam);
QV_PLAIN_PRIM_PARAM(LocoParam);
QV_PLAIN_PRIM_PARAM(DebugParam);
QV_PLAIN_PRIM_PARAM(NewReachParam);
QV_PLAIN_PRIM_PARAM(AgeParam);
QV_PLAIN_PRIM_PARAM(ArrayOperationParam);
QV_PLAIN_PRIM_PARAM(MessageParam);
QV_PLAIN_PRIM_PARAM(RayTraceParam);
QV_PLAIN_PRIM_PARAM(ChangeOutfitParam);
QV_PLAIN_PRIM_PARAM(OnTimerParam);
QV_PLAIN_PRIM_PARAM(CinematicParam);
QV_PLAIN_PRIM_PARAM(WantSatisfyParam);
QV_PLAIN_PRIM_PARAM(FollowMirlParam);
QV_PLAIN_PRIM_PARAM(RunScriptParam);

#undef QV_PLAIN_PRIM_PARAM

// The operand factory: a new record of the opcode's class. 0 to 126 by the
// primitive table, above 255 (a call of another tree, whatever its range)
// RunPrivateTreeParam, anything else a plain XPrimParam.
std::unique_ptr<XPrimParam> NewOperandRecord(int16_t opcode);
