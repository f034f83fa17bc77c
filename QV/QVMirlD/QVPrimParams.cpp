#include "QV/QVMirlD/QVPrimParams.h"

#include <cstring>

XPrimParam::XPrimParam() : mVersion(0)
{
    std::memset(mBytes, 0, sizeof(mBytes));
}

XPrimParam::XPrimParam(const XPrimParam& other) : mVersion(other.mVersion)
{
    std::memcpy(mBytes, other.mBytes, sizeof(mBytes));
}

XPrimParam& XPrimParam::operator=(const XPrimParam& other)
{
    CopyOperands(other);
    return *this;
}

XPrimParam::~XPrimParam() = default;

void XPrimParam::CopyOperands(const XPrimParam& other)
{
    std::memcpy(mBytes, other.mBytes, sizeof(mBytes));
    mVersion = other.mVersion;
}

int16_t XPrimParam::GetWord(int32_t index) const
{
    if (index < 0 || index >= kQVOperandCount) {
        return 0;
    }
    return static_cast<int16_t>(GetWordAt(index * 2));
}

void XPrimParam::SetWord(int32_t index, int16_t value)
{
    if (index >= 0 && index < kQVOperandCount) {
        SetWordAt(index * 2, static_cast<uint16_t>(value));
    }
}

uint16_t XPrimParam::GetWordAt(int32_t index) const
{
    return static_cast<uint16_t>(mBytes[index] | mBytes[index + 1] << 8);
}

void XPrimParam::SetWordAt(int32_t index, uint16_t value)
{
    mBytes[index] = static_cast<uint8_t>(value & 0xFF);
    mBytes[index + 1] = static_cast<uint8_t>(value >> 8);
}

bool XPrimParam::Write(cIYXOStream& stream)
{
    stream.SetUint8(GetVersion());
    for (int32_t index = 0; index < kQVOperandCount; ++index) {
        stream.SetSint16(GetWord(index));
    }
    return !stream.HasError();
}

bool XPrimParam::ReadStored(cIYXIStream& stream, int32_t formatCode)
{
    mVersion = 0;
    if (formatCode >= kQVOperandFormatVersioned) {
        stream.GetUint8(mVersion);
    }
    const int32_t storedWords = formatCode >= kQVOperandFormatEightWords ? kQVOperandCount : kQVOperandCount / 2;
    std::memset(mBytes, 0, sizeof(mBytes));
    for (int32_t index = 0; index < storedWords; ++index) {
        int16_t word = 0;
        stream.GetSint16(word);
        SetWord(index, word);
    }
    AdjustOperands();
    return !stream.HasError();
}

bool XPrimParam::Read(cIYXIStream& stream, int32_t formatCode)
{
    const bool read = ReadStored(stream, formatCode);
    Upgrade();
    return read;
}

void XPrimParam::Upgrade() {}

uint8_t XPrimParam::GetVersion() const
{
    return 0;
}

void XPrimParam::AdjustOperands() {}

// ---- Conversions in Read ---------------------------------------------------------------

bool BudgetParam::Read(cIYXIStream& stream, int32_t formatCode)
{
    const bool read = ReadStored(stream, formatCode);
    if (mVersion < 1) {
        mBytes[4] &= static_cast<uint8_t>(~0x08);
        mVersion = 1;
    }
    return read;
}

bool MakeActionStringParam::Read(cIYXIStream& stream, int32_t formatCode)
{
    const bool read = ReadStored(stream, formatCode);
    if (mVersion < 1) {
        mBytes[3] &= static_cast<uint8_t>(~0x01);
        mVersion = 1;
    }
    if (mVersion < 2) {
        SetWordAt(14, mBytes[4]);
        mBytes[4] = 0;
        mVersion = 2;
    }
    return read;
}

bool DialogParam::Read(cIYXIStream& stream, int32_t formatCode)
{
    const bool read = ReadStored(stream, formatCode);
    if (mVersion < 1) {
        SetWordAt(13, mBytes[2]);
        mBytes[2] = 0;
        mVersion = 1;
    }
    return read;
}

bool RunPrivateTreeParam::Read(cIYXIStream& stream, int32_t formatCode)
{
    const bool read = ReadStored(stream, formatCode);
    if (mVersion < 1) {
        mBytes[12] &= 1;
        mVersion = 1;
    }
    return read;
}

// ---- Conversions in Upgrade ------------------------------------------------------------

void SetToNextParam::Upgrade()
{
    if (mVersion < 1) {
        mBytes[8] &= static_cast<uint8_t>(~0x03);
        SetWordAt(9, 0);
        SetWordAt(11, 0);
        mVersion = 1;
    }
}

void ManageInventoryParam::Upgrade()
{
    if (mVersion < 1) {
        // Old bits 2 to 5 move up by one; old bit 6 is dropped.
        const uint8_t old = mBytes[0];
        mBytes[0] = static_cast<uint8_t>((old & 0x03) | ((old << 1) & 0x08) | ((old << 1) & 0x70) | (old & 0x80));
        mVersion = 1;
    }
    if (mVersion < 2) {
        if ((mBytes[0] & 0x08) == 0) {
            mBytes[9] = 12;
        }
        mVersion = 2;
    }
}

void MaterialChangeParam::Upgrade()
{
    const uint8_t clearedBits[] = {0x04, 0x08, 0x10};
    for (uint8_t target = 1; target <= 3; ++target) {
        if (mVersion < target) {
            mBytes[13] &= static_cast<uint8_t>(~clearedBits[target - 1]);
            mVersion = target;
        }
    }
}

void LookAtParam::Upgrade()
{
    if (mVersion < 1) {
        // Division in int truncates toward zero, as the old layout's halving did.
        const int32_t half = static_cast<int16_t>(GetWordAt(4)) / 2;
        mBytes[4] = mBytes[5] = static_cast<uint8_t>(half & 0xFF);
        if (mBytes[0] & 0x08) {
            mBytes[15] |= 0x02;
        }
        mVersion = 1;
    }
}

void AnimateOverlayParam::Upgrade()
{
    if (mVersion < 1) {
        mBytes[11] = mBytes[12];
        mBytes[12] = 0;
        mBytes[13] = 0;
        mVersion = 1;
    }
}

namespace {

// Source codes of the two (source, value) pairs of a relationship record.
constexpr uint8_t kRelationshipSourceLiteral = 3;
constexpr uint8_t kRelationshipSourceNone = 10;
constexpr uint8_t kRelationshipSourceAlternate = 18;
constexpr uint8_t kRelationshipSourceParameter = 25;
constexpr uint16_t kRelationshipLiteralValue = 11;
constexpr uint16_t kRelationshipAlternateValue = 31;

} // namespace

void NewRelationshipParam::Upgrade()
{
    if (mVersion >= 1) {
        return;
    }
    uint8_t old[kQVOperandBytes];
    std::memcpy(old, mBytes, sizeof(old));
    // Bits 0 to 2 come from the old flags byte b2; bits 3 to 7 stay.
    mBytes[1] = static_cast<uint8_t>((old[1] & 0xF8) | (old[2] & 0x07));
    const bool alternate = (mBytes[1] & 0x02) != 0;
    const uint8_t defaultSource = alternate ? kRelationshipSourceAlternate : kRelationshipSourceLiteral;
    const uint16_t defaultValue = alternate ? kRelationshipAlternateValue : kRelationshipLiteralValue;
    uint8_t firstSource = kRelationshipSourceNone;
    uint16_t firstValue = 0;
    uint8_t secondSource = kRelationshipSourceNone;
    uint16_t secondValue = 0;
    switch (old[1]) {
    case 0:
        firstSource = defaultSource;
        firstValue = defaultValue;
        break;
    case 1:
        secondSource = defaultSource;
        secondValue = defaultValue;
        break;
    case 2:
        secondSource = kRelationshipSourceParameter;
        secondValue = old[3];
        break;
    case 3:
        firstSource = kRelationshipSourceParameter;
        firstValue = old[3];
        break;
    default:
        firstSource = kRelationshipSourceLiteral;
        firstValue = kRelationshipLiteralValue;
        mBytes[1] &= static_cast<uint8_t>(~0x02);
        break;
    }
    mBytes[2] = firstSource;
    SetWordAt(3, firstValue);
    mBytes[5] = secondSource;
    SetWordAt(6, secondValue);
    mBytes[8] = old[4];
    SetWordAt(9, static_cast<uint16_t>(old[6] | old[7] << 8));
    mVersion = 1;
}

// ---- The factory -----------------------------------------------------------------------

namespace {

template <class T>
XPrimParam* MakeOperandRecordOf()
{
    return new T();
}

typedef XPrimParam* (*tOperandRecordMaker)();

// Opcodes 0 to 126; a null entry is a plain record.
const tOperandRecordMaker kOperandRecordMakers[127] = {
    MakeOperandRecordOf<IdleParam>,                 // 0
    MakeOperandRecordOf<GenericMirlCallParam>,      // 1
    MakeOperandRecordOf<ExpressionParam>,           // 2
    MakeOperandRecordOf<FindBestActionParam>,       // 3
    MakeOperandRecordOf<UnusedParam>,               // 4
    MakeOperandRecordOf<UnusedParam>,               // 5
    MakeOperandRecordOf<UnusedParam>,               // 6
    MakeOperandRecordOf<UpdateParam>,               // 7
    MakeOperandRecordOf<RandomParam>,               // 8
    MakeOperandRecordOf<UnusedParam>,               // 9
    MakeOperandRecordOf<TutorialParam>,             // 10
    MakeOperandRecordOf<DistanceToParam>,           // 11
    MakeOperandRecordOf<DirectionToParam>,          // 12
    MakeOperandRecordOf<PushActionParam>,           // 13
    MakeOperandRecordOf<FindFunctionalObjectParam>, // 14
    MakeOperandRecordOf<TreeBreakParam>,            // 15
    MakeOperandRecordOf<FindGoodLocationParam>,     // 16
    MakeOperandRecordOf<IdleForInputParam>,         // 17
    MakeOperandRecordOf<KillObjectParam>,           // 18
    MakeOperandRecordOf<MakeNewCharacterParam>,     // 19
    MakeOperandRecordOf<CallFunctionalTreeParam>,   // 20
    MakeOperandRecordOf<UnusedParam>,               // 21
    MakeOperandRecordOf<TurnTowardsParam>,          // 22
    MakeOperandRecordOf<PlaySoundParam>,            // 23
    MakeOperandRecordOf<UnusedParam>,               // 24
    MakeOperandRecordOf<BudgetParam>,               // 25
    MakeOperandRecordOf<NewRelationshipParam>,      // 26
    MakeOperandRecordOf<GotoRelativeParam>,         // 27
    MakeOperandRecordOf<CallNamedTreeParam>,        // 28
    MakeOperandRecordOf<SetMotiveDeltaParam>,       // 29
    MakeOperandRecordOf<GosubActionParam>,          // 30
    MakeOperandRecordOf<SetToNextParam>,            // 31
    MakeOperandRecordOf<TestObjectTypeParam>,       // 32
    MakeOperandRecordOf<Find5WorstMotivesParam>,    // 33
    MakeOperandRecordOf<UIEffectParam>,             // 34
    MakeOperandRecordOf<UserEventParam>,            // 35
    MakeOperandRecordOf<DialogParam>,               // 36
    MakeOperandRecordOf<TestInteractingWithParam>,  // 37
    MakeOperandRecordOf<UnusedParam>,               // 38
    MakeOperandRecordOf<UnusedParam>,               // 39
    MakeOperandRecordOf<UnusedParam>,               // 40
    MakeOperandRecordOf<UnusedParam>,               // 41
    MakeOperandRecordOf<CreateObjectParam>,         // 42
    MakeOperandRecordOf<UnusedParam>,               // 43
    MakeOperandRecordOf<UnusedParam>,               // 44
    MakeOperandRecordOf<GotoRoutingSlotParam>,      // 45
    MakeOperandRecordOf<SnapParam>,                 // 46
    MakeOperandRecordOf<UnusedParam>,               // 47
    MakeOperandRecordOf<KillSoundsParam>,           // 48
    MakeOperandRecordOf<NotifyStackObjectParam>,    // 49
    MakeOperandRecordOf<MakeActionStringParam>,     // 50
    MakeOperandRecordOf<ManageInventoryParam>,      // 51
    // 52 to 100 have no class of their own.
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, // 52-61
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, // 62-71
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, // 72-81
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, // 82-91
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,          // 92-100
    MakeOperandRecordOf<UnusedParam>,               // 101
    MakeOperandRecordOf<UnusedParam>,               // 102
    MakeOperandRecordOf<UnusedParam>,               // 103
    MakeOperandRecordOf<UnusedParam>,               // 104
    MakeOperandRecordOf<AnimateObjParam>,           // 105
    MakeOperandRecordOf<AnimateMirlParam>,          // 106
    MakeOperandRecordOf<AnimateOverlayParam>,       // 107
    MakeOperandRecordOf<AnimateStopParam>,          // 108
    MakeOperandRecordOf<MaterialChangeParam>,       // 109
    MakeOperandRecordOf<LookAtParam>,               // 110
    MakeOperandRecordOf<ChangeLightParam>,          // 111
    MakeOperandRecordOf<EffectParam>,               // 112
    MakeOperandRecordOf<SnapIntoParam>,             // 113
    MakeOperandRecordOf<LocoParam>,                 // 114
    MakeOperandRecordOf<DebugParam>,                // 115
    MakeOperandRecordOf<NewReachParam>,             // 116
    MakeOperandRecordOf<AgeParam>,                  // 117
    MakeOperandRecordOf<ArrayOperationParam>,       // 118
    MakeOperandRecordOf<MessageParam>,              // 119
    MakeOperandRecordOf<RayTraceParam>,             // 120
    MakeOperandRecordOf<ChangeOutfitParam>,         // 121
    MakeOperandRecordOf<OnTimerParam>,              // 122
    MakeOperandRecordOf<CinematicParam>,            // 123
    MakeOperandRecordOf<WantSatisfyParam>,          // 124
    MakeOperandRecordOf<FollowMirlParam>,           // 125
    MakeOperandRecordOf<RunScriptParam>,            // 126
};

} // namespace

std::unique_ptr<XPrimParam> NewOperandRecord(int16_t opcode)
{
    if (opcode >= 0 && opcode <= 126 && kOperandRecordMakers[opcode]) {
        return std::unique_ptr<XPrimParam>(kOperandRecordMakers[opcode]());
    }
    if (opcode > 255) {
        return std::unique_ptr<XPrimParam>(new RunPrivateTreeParam());
    }
    return std::unique_ptr<XPrimParam>(new XPrimParam());
}
