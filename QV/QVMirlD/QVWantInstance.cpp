// Want instances: identity and matching rules, icons, state flags and the
// saved form in every version the game has written.

#include "QV/QVMirlD/QVWantInstance.h"

#include "QV/QVMirlD/QVBehaviorServices.h"
#include "QV/QVMirlD/QVFamilyServices.h"
#include "QV/QVMirlD/QVObjectDefinition.h"
#include "QVCommon/QVCommon/QVGlobals.h"
#include "YXFrame/Dranny/Base/JBLanguageManager.h"
#include "YXFrame/Dranny/Base/JBLanguageUtility.h"
#include "YXFrame/Dranny/Base/JBMemory.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"

#include <cstdio>

namespace {

constexpr int32_t kWantInstanceCategoryField = 47;

cJBFastAllocator<cQVWantInstance>& WantInstanceAllocator()
{
    static cJBFastAllocator<cQVWantInstance> allocator;
    return allocator;
}

uint16_t WantLow16(int32_t value)
{
    return static_cast<uint16_t>(value);
}

// Kinds 1 and 4 name an id by the low 16 bits of their value.
bool WantIsShortValueKind(int32_t kind)
{
    return kind == 1 || kind == 4;
}

bool WantValueIsZero(const WantTarget& subject)
{
    return WantIsShortValueKind(subject.kind) ? WantLow16(subject.subject) == 0 : subject.subject == 0;
}

// The old saves' badge codes and the GUIDs of their badges.
uint32_t WantBadgeGUID(int16_t code)
{
    switch (code) {
    case 1:
    case -9327:
        return 0xd05fdb91;
    case 2:
    case -9291:
        return 0x905fdbb5;
    case 3:
    case -9274:
        return 0x505fdbc6;
    case 4:
    case -9189:
        return 0xb05fdc1b;
    case 5:
    case -9176:
        return 0x505fdc28;
    case 6:
    case -9134:
        return 0x105fdc52;
    case 7:
    case -9073:
        return 0x705fdc8f;
    case 8:
    case -9057:
        return 0x305fdc9f;
    default:
        return 0;
    }
}

// The skill and career level icons by count.
uint32_t WantLevelIcon(int32_t count)
{
    static const uint32_t kLevels[] = {0xc0050411, 0xc0050412, 0xc0050415, 0xc0050420, 0xc0050425,
                                       0xc0050430, 0xc0050435, 0xc0050440, 0xc0050445};
    if (count >= 1 && count <= 9) {
        return kLevels[count - 1];
    }
    switch (count) {
    case 10:
        return 0xc0050450;
    case 20:
        return 0xc0050455;
    case 50:
        return 0xc0050460;
    default:
        return 0;
    }
}

} // namespace

// ---- The target record and its services ---------------------------------------------------

void InitWantTarget(WantTarget& target)
{
    target.kind = 0;
    target.subject = 0;
    target.value = 0;
}

bool WantTargetsEqual(const WantTarget& a, const WantTarget& b)
{
    if (a.kind != b.kind || static_cast<uint32_t>(a.kind) > kQVWantLastSubjectKind) {
        return false;
    }
    if (WantLow16(a.value) != WantLow16(b.value)) {
        return false;
    }
    if (a.kind == 0) {
        return true;
    }
    return WantIsShortValueKind(a.kind) ? WantLow16(a.subject) == WantLow16(b.subject) : a.subject == b.subject;
}

std::string FormatIntegerLocalized(int32_t value)
{
    cIYXLanguageManager* const languages = YXLanguageManager();
    if (languages) {
        if (cIYXLanguageUtility* const utility = languages->GetLanguageUtility(languages->GetCurrentLanguage())) {
            cJBString text;
            if (utility->FormatInteger(value, text)) {
                return std::string(text.ToChar(), text.Strlen());
            }
        }
    }
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

bool QVWantOperatorMatches(int32_t op, int32_t event, int32_t stored)
{
    switch (op) {
    case 1:
        return event == stored;
    case 2:
        return event < stored;
    case 3:
        return event > stored;
    case 4:
        return event <= stored;
    case 5:
        return event >= stored;
    default:
        return true;
    }
}

bool QVWantObjectHasCategory(uint32_t guid, int32_t category)
{
    cIQVGlobals* const globals = QVFamilyGlobals();
    cIQVObjectFolder* folder = nullptr;
    cIYXUnknown* const held = globals ? globals->GetObjectFolder() : nullptr;
    if (!held || !held->QueryInterface(kIID_cIQVObjectFolder, reinterpret_cast<void**>(&folder)) || !folder) {
        return false;
    }
    const cJBAutoRefCount<cIQVObjectFolder> kept(folder);
    folder->Release();
    cIQVObjectSelector* kind = folder->GetObjectByGUID(guid);
    if (!kind) {
        return false;
    }
    if (cIQVObjectSelector* const master = folder->GetMultiTileLead(kind)) {
        kind = master;
    }
    cIMarloObjectDefinition* const definition = kind->GetObjectDefinition();
    return definition && definition->GetField16(kWantInstanceCategoryField) == category;
}

cIQVWantSimulator* QVWantSimulator()
{
    cIQVGlobals* const globals = QVFamilyGlobals();
    cIYXUnknown* const held = globals ? globals->GetWantSimulator() : nullptr;
    cIQVWantSimulator* simulator = nullptr;
    if (!held || !held->QueryInterface(kIID_cIQVWantSimulator, reinterpret_cast<void**>(&simulator)) || !simulator) {
        return nullptr;
    }
    // The game globals keep the simulator alive.
    simulator->Release();
    return simulator;
}

// ---- Construction ------------------------------------------------------------------------

void* cQVWantInstance::operator new(size_t size)
{
    void* const block = size <= sizeof(cQVWantInstance) ? WantInstanceAllocator().Allocate() : nullptr;
    if (!block) {
        throw std::bad_alloc();
    }
    return block;
}

void cQVWantInstance::operator delete(void* block)
{
    if (block) {
        WantInstanceAllocator().Free(block);
    }
}

cQVWantInstance::cQVWantInstance() = default;

cQVWantInstance::cQVWantInstance(int16_t personId, uint32_t wantId, const WantTarget& subject, cIQVWantNode* node,
                                 cIQVWantInstance* parent)
    : mPersonID(personId), mWantID(wantId), mSubject(subject), mNode(node), mParent(parent)
{
    if (node) {
        mScore = node->GetScore();
        mInfluence = node->GetInfluence();
    } else if (cIQVWantDefinition* const definition = GetWantDefinition()) {
        mScore = definition->GetScore();
        mInfluence = definition->GetInfluence();
    }
}

cQVWantInstance::cQVWantInstance(cIQVWantInstance& other, cIQVWantNode* node, cIQVWantInstance* parent)
    : mPersonID(other.GetPersonID()), mWantID(other.GetWantID()), mSubject(other.GetSubject()), mNode(node),
      mParent(parent), mStamp(other.GetStamp())
{
    if (node) {
        mScore = node->GetScore();
        mInfluence = node->GetInfluence();
    }
}

cQVWantInstance::~cQVWantInstance() = default;

// ---- Identity and matching ----------------------------------------------------------------

cIQVWantDefinition* cQVWantInstance::GetWantDefinition()
{
    cIQVWantSimulator* const simulator = QVWantSimulator();
    return simulator ? simulator->FindWantDefinition(mWantID) : nullptr;
}

bool cQVWantInstance::IsSame(cIQVWantInstance* other)
{
    return other && other->GetPersonID() == mPersonID && other->GetWantID() == mWantID &&
           WantTargetsEqual(mSubject, other->GetSubject());
}

bool cQVWantInstance::Matches(cIQVWantInstance* event)
{
    if (!event || event->GetPersonID() != mPersonID || event->GetWantID() != mWantID ||
        static_cast<uint32_t>(mSubject.kind) > kQVWantLastSubjectKind) {
        return false;
    }
    cIQVWantDefinition* const definition = GetWantDefinition();
    if (!definition) {
        return false;
    }
    const WantTarget& happened = event->GetSubject();
    const int32_t stored = static_cast<int16_t>(mSubject.value);
    const int32_t count = static_cast<int16_t>(happened.value);
    const auto countsMatch = [&] { return QVWantOperatorMatches(definition->GetIntegerOperator(), count, stored); };
    switch (mSubject.kind) {
    case 0:
        return countsMatch();
    case 1:
        if (WantLow16(mSubject.subject) != 0 && WantLow16(mSubject.subject) != WantLow16(happened.subject)) {
            return false;
        }
        return countsMatch();
    case 2:
        if (mSubject.subject != 0 && happened.subject != 0 && mSubject.subject != happened.subject) {
            return false;
        }
        return countsMatch();
    case 3:
        if (mSubject.subject != 0) {
            if (happened.kind == 2) {
                return QVWantObjectHasCategory(static_cast<uint32_t>(happened.subject), mSubject.subject) && countsMatch();
            }
            if (happened.kind == 3) {
                return happened.subject == mSubject.subject;
            }
        }
        return countsMatch();
    default: {
        const bool valueMatches = mSubject.kind == 4
                                      ? WantLow16(mSubject.subject) == 0 ||
                                            WantLow16(mSubject.subject) == WantLow16(happened.subject)
                                      : mSubject.subject == 0 || mSubject.subject == happened.subject;
        return valueMatches && (stored == 0 || stored == count);
    }
    }
}

bool cQVWantInstance::IsRefinedBy(cIQVWantInstance* other)
{
    if (!other || other->GetWantID() != mWantID || other->GetSubject().kind != mSubject.kind) {
        return false;
    }
    const WantTarget& refined = other->GetSubject();
    const bool countFilled = WantLow16(mSubject.value) == 0 && WantLow16(refined.value) != 0;
    if (mSubject.kind == 0) {
        return countFilled;
    }
    return (WantValueIsZero(mSubject) && !WantValueIsZero(refined)) || countFilled;
}

// ---- Icons and subject views ----------------------------------------------------------------

cYXPersistResourceKey cQVWantInstance::GetPrimaryIcon()
{
    if (mSubject.kind == 3) {
        if (cIQVWantSimulator* const simulator = QVWantSimulator()) {
            const cYXPersistResourceKey icon = simulator->GetCategoryPrimaryIcon(mSubject.subject);
            if (icon.mInstance != 0) {
                return icon;
            }
        }
    }
    cIQVWantDefinition* const definition = GetWantDefinition();
    return definition ? definition->GetPrimaryIcon() : QVWantIconKey(0);
}

cYXPersistResourceKey cQVWantInstance::GetSecondaryIcon()
{
    if (mSubject.kind == 3) {
        if (cIQVWantSimulator* const simulator = QVWantSimulator()) {
            const cYXPersistResourceKey icon = simulator->GetCategorySecondaryIcon(mSubject.subject);
            if (icon.mInstance != 0) {
                return icon;
            }
        }
    }
    const bool valueSet = !WantValueIsZero(mSubject);
    const bool countSet = WantLow16(mSubject.value) != 0;
    const bool hasSubject = mSubject.kind == 0 || (mSubject.kind == 1 ? valueSet : valueSet || countSet);
    if (!hasSubject) {
        return QVWantIconKey(0);
    }
    if (mSubject.kind == 4 || mSubject.kind == 5) {
        if (const uint32_t level = WantLevelIcon(static_cast<int16_t>(mSubject.value))) {
            return QVWantIconKey(level);
        }
    }
    cIQVWantDefinition* const definition = GetWantDefinition();
    return definition ? definition->GetSecondaryIcon() : QVWantIconKey(0);
}

int32_t cQVWantInstance::GetBadgeRank()
{
    return mSubject.kind == 6 ? static_cast<int16_t>(mSubject.value) : 0;
}

int16_t cQVWantInstance::GetSubjectPersonID()
{
    return mSubject.kind == 1 ? static_cast<int16_t>(mSubject.subject) : 0;
}

uint32_t cQVWantInstance::GetSubjectGUID()
{
    return mSubject.kind == 2 || mSubject.kind == 5 || mSubject.kind == 6 ? static_cast<uint32_t>(mSubject.subject)
                                                                          : 0;
}

void cQVWantInstance::SetSubjectPersonID(int16_t personId)
{
    if (mSubject.kind == 1) {
        mSubject.subject = personId;
    }
}

// ---- Check state ---------------------------------------------------------------------------

int32_t cQVWantInstance::GetCheckState()
{
    if ((mFlags & kChecked) == 0) {
        return 0;
    }
    return (mFlags & kCheckPassed) ? 1 : 2;
}

void cQVWantInstance::SetCheckState(int32_t state)
{
    switch (state) {
    case 0:
        SetFlag(kChecked, false);
        break;
    case 1:
        SetFlag(kChecked | kCheckPassed, true);
        break;
    case 2:
        SetFlag(kChecked, true);
        SetFlag(kCheckPassed, false);
        break;
    default:
        break;
    }
}

// ---- Saved form ----------------------------------------------------------------------------

bool cQVWantInstance::Write(cIYXOStream& stream)
{
    stream.SetUint32(kQVWantInstanceVersion);
    stream.SetSint16(mPersonID);
    stream.SetUint32(mWantID);
    stream.SetUint8(static_cast<uint8_t>(mSubject.kind));
    if (static_cast<uint32_t>(mSubject.kind) <= kQVWantLastSubjectKind) {
        if (WantIsShortValueKind(mSubject.kind)) {
            stream.SetSint16(static_cast<int16_t>(mSubject.subject));
        } else if (mSubject.kind != 0) {
            stream.SetSint32(mSubject.subject);
        }
        stream.SetSint16(static_cast<int16_t>(mSubject.value));
    }
    stream.SetSint32(mStamp);
    stream.SetSint32(mScore);
    stream.SetSint32(mInfluence);
    stream.SetUint8(mFlags);
    return !stream.HasError();
}

bool cQVWantInstance::ReadSubject(cIYXIStream& stream, uint32_t version)
{
    int16_t shortValue = 0;
    int32_t longValue = 0;
    int16_t count = 0;
    bool readValue = false;
    bool wideValue = false;
    bool readCount = false;
    switch (mSubject.kind) {
    case 0:
        readCount = version >= 7;
        break;
    case 1:
        readValue = true;
        readCount = version >= 8;
        break;
    case 2:
        readValue = wideValue = true;
        readCount = version >= 3;
        break;
    case 3:
        readValue = wideValue = version >= 2;
        readCount = version >= 3;
        break;
    case 4:
        readValue = readCount = version >= 2;
        break;
    case 5:
        readValue = wideValue = readCount = version >= 2;
        break;
    case 6:
        if (version == kQVWantInstanceVersion) {
            readValue = wideValue = readCount = true;
        } else if (version >= 2) {
            // Older saves name the badge by a code.
            int16_t code = 0;
            if (!stream.GetSint16(code)) {
                return false;
            }
            mSubject.subject = static_cast<int32_t>(WantBadgeGUID(code));
            readCount = true;
        }
        break;
    default:
        break;
    }
    if (readValue) {
        if (wideValue ? !stream.GetSint32(longValue) : !stream.GetSint16(shortValue)) {
            return false;
        }
        mSubject.subject = wideValue ? longValue : shortValue;
    }
    if (readCount) {
        if (!stream.GetSint16(count)) {
            return false;
        }
        mSubject.value = count;
    }
    return true;
}

bool cQVWantInstance::Read(cIYXIStream& stream)
{
    uint32_t version = 0;
    if (!stream.GetUint32(version) || version > kQVWantInstanceVersion) {
        return false;
    }
    uint8_t kind = 0;
    if (!stream.GetSint16(mPersonID) || !stream.GetUint32(mWantID) || !stream.GetUint8(kind)) {
        return false;
    }
    mSubject.kind = kind;
    if (!ReadSubject(stream, version)) {
        return false;
    }
    if (!stream.GetSint32(mStamp)) {
        return false;
    }
    if (version <= 3) {
        // These saves kept half the stamp.
        mStamp = static_cast<int32_t>(static_cast<uint32_t>(mStamp) * 2u);
    }
    cIQVWantDefinition* const definition = version <= 8 ? GetWantDefinition() : nullptr;
    if (version >= 6) {
        if (!stream.GetSint32(mScore)) {
            return false;
        }
    } else if (definition) {
        mScore = definition->GetScore();
    }
    if (version >= 9) {
        if (!stream.GetSint32(mInfluence)) {
            return false;
        }
    } else if (definition) {
        mInfluence = definition->GetInfluence();
    }
    if (version >= 5 && !stream.GetUint8(mFlags)) {
        return false;
    }
    return !stream.HasError();
}
