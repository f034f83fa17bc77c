#include "QV/QVMirlD/QVMarloLanguage.h"

#include "QV/QVMirlD/QVBehaviorTree.h"
#include "QV/QVMirlD/QVFamilyServices.h"
#include "QVCommon/QVCommon/QVGlobals.h"
#include "QVCommon/QVPersist/QVIPersistSystem.h"
#include "QVCommon/QVPersist/QVPersistSystem.h"

#include <cstdio>

namespace {

// The sets of the describer's own words.
constexpr int32_t kLanguageScopeSet = 128;
constexpr int32_t kLanguagePrimitiveNameSet = 139;
constexpr int32_t kLanguageString157Set = 157;
// The describer shows the English entries.
constexpr uint32_t kLanguageEnglish = 1;
constexpr int16_t kLanguageExpression = 2;
constexpr int16_t kLanguageRunScript = 126;
constexpr uint8_t kLanguageCacheable = 0x08;
constexpr uint8_t kLanguageIgnoreStackObject = 0x10;
constexpr uint16_t kLanguageDefaultOperand = 0xFFFF;

// The first ids of the private, semi-global and global ranges, by the
// scope of a packed constant reference.
constexpr int16_t kLanguageScopeBase[] = {4096, 8192, 256};

cIQVObjectSelector* gCurrentObjectKind = nullptr;
cIQVObjectSelector* gCurrentStackObjectKind = nullptr;

// Entry `entry` of behaviour set `set` in English; false when missing.
bool ReadBehaviorEntry(int32_t set, int32_t entry, cJBString& out)
{
    cIQVPersistSystem* const system = QVPersistSystem();
    if (!system || set < 0 || entry < 0 || entry > 0xFFFF) {
        return false;
    }
    const cYXPersistResourceKey key(kQVResourceTypeString, kQVBehaviorStringGroup,
                                    static_cast<uint32_t>(set) * 65536u + static_cast<uint32_t>(entry), 0);
    cIYXString* text = nullptr;
    if (!system->GetResource(key, kIID_cIYXString, reinterpret_cast<void**>(&text), kLanguageEnglish, 0) || !text) {
        return false;
    }
    out.FromChar(text->ToChar());
    text->Release();
    return true;
}

// The name of a set entry, or "unknown".
void LanguageEntryOrUnknown(int32_t set, int32_t entry, cIYXString& out)
{
    cJBString text;
    if (ReadBehaviorEntry(set, entry, text) && !text.IsEmpty()) {
        out.FromChar(text.ToChar());
    } else {
        out.FromChar("unknown");
    }
}

bool HasLanguageDefaultOperands(cIQVBehaviorNode* node)
{
    for (int32_t word = 0; word < 4; ++word) {
        if (static_cast<uint16_t>(node->GetOperand(word)) != kLanguageDefaultOperand) {
            return false;
        }
    }
    return true;
}

// Operand byte i of the node (the words little-endian).
uint8_t LanguageOperandByte(cIQVBehaviorNode* node, int32_t byte)
{
    const uint16_t word = static_cast<uint16_t>(node->GetOperand(byte / 2));
    return static_cast<uint8_t>((byte % 2) == 0 ? (word & 0xFF) : (word >> 8));
}

cIQVObjectFolder* LanguageObjectFolder()
{
    cIQVGlobals* const globals = QVFamilyGlobals();
    cIYXUnknown* const folder = globals ? globals->GetObjectFolder() : nullptr;
    cIQVObjectFolder* face = nullptr;
    if (!folder || !folder->QueryInterface(kIID_cIQVObjectFolder, reinterpret_cast<void**>(&face)) || !face) {
        return nullptr;
    }
    // The game globals keep the folder alive.
    face->Release();
    return face;
}

cIQVObjectSelector* FindLanguageKind(uint32_t guid)
{
    cIQVObjectFolder* const folder = LanguageObjectFolder();
    return folder ? folder->GetObjectByGUID(guid) : nullptr;
}

// The shared current-kind value: a selector of that GUID stays; 0 clears;
// another GUID takes the folder's kind of it.
void SetLanguageCurrentKind(cIQVObjectSelector*& current, uint32_t guid)
{
    if (current && current->GetGUID() == guid) {
        return;
    }
    if (guid == 0) {
        current = nullptr;
        return;
    }
    current = FindLanguageKind(guid);
}

bool IsLanguageTrueOnlyCall(int32_t call)
{
    return (call >= 0 && call <= 3) || (call >= 8 && call <= 40) || call == 42 || call == 44 || call == 45 ||
           call == 48 || call == 50 || call == 51 || (call >= 54 && call <= 58) || (call >= 62 && call <= 66) ||
           (call >= 72 && call <= 75);
}

} // namespace

void CatBehStr(int32_t set, int32_t entry, cIYXString& out)
{
    cJBString text;
    if (ReadBehaviorEntry(set, entry, text)) {
        out.Append(text);
        return;
    }
    char raw[24];
    std::snprintf(raw, sizeof(raw), "\"%d\"", entry - 1);
    out.Append(raw);
}

void CatObjectName(uint32_t guid, cIYXString& out)
{
    if (cIQVObjectSelector* const kind = FindLanguageKind(guid)) {
        cJBString name;
        kind->GetCatalogName(name);
        out.Append(name);
        return;
    }
    char text[32];
    std::snprintf(text, sizeof(text), "unknown[%08X]", guid);
    out.Append(text);
}

cMarloLanguage::cMarloLanguage() = default;
cMarloLanguage::~cMarloLanguage() = default;

cIQVObjectSelector* cMarloLanguage::CurrentObjectKind()
{
    return gCurrentObjectKind;
}

cIQVObjectSelector* cMarloLanguage::CurrentStackObjectKind()
{
    return gCurrentStackObjectKind;
}

bool cMarloLanguage::SetSelector(cIQVObjectSelector* selector)
{
    mSelector = selector;
    return true;
}

void cMarloLanguage::GetString157(int32_t code, cIYXString& out)
{
    LanguageEntryOrUnknown(kLanguageString157Set, code + 1, out);
}

void cMarloLanguage::GetPrimitiveName(int16_t opcode, cIYXString& out)
{
    LanguageEntryOrUnknown(kLanguagePrimitiveNameSet, opcode + 1, out);
}

// ---- Node texts --------------------------------------------------------------------------------------

void cMarloLanguage::DescribeNode(cIQVBehavior* finder, int16_t treeId, cIQVBehaviorNode* node, cIYXString& out)
{
    if (!finder || !node) {
        return;
    }
    const int16_t opcode = node->GetOpcode();
    if (opcode != kLanguageExpression) {
        cJBString name;
        finder->GetTreeName(opcode, name);
        out.FromChar("");
        if (cIQVMirlSystem* const system = QVSimulationSystem()) {
            switch (system->GetKindOfTree(opcode)) {
            case 2:
                CatBehStr(kLanguageScopeSet, 1, out);
                break;
            case 3:
                CatBehStr(kLanguageScopeSet, 3, out);
                break;
            case 1:
                CatBehStr(kLanguageScopeSet, 2, out);
                break;
            default:
                break;
            }
        }
        out.Append(name);
        out.Append(" ");
    }
    DescribeOperands(treeId, node, out);
    cIQVBehaviorTree* const called = finder->FindTree(opcode);
    if (!called || (called->GetFlags() & kLanguageCacheable) == 0) {
        return;
    }
    out.Append(" [Cacheable");
    if ((called->GetFlags() & kLanguageIgnoreStackObject) != 0) {
        out.Append(". Ignore stack object in cache key");
    }
    const uint8_t mask = called->GetCacheMask();
    if (mask != 0) {
        out.Append(". Temps:");
        for (int32_t bit = 0; bit < 8; ++bit) {
            if ((mask >> bit) & 1) {
                char temp[16];
                std::snprintf(temp, sizeof(temp), " %d", bit);
                out.Append(temp);
            }
        }
    }
    out.Append("]");
}

void cMarloLanguage::DescribeOperands(int16_t, cIQVBehaviorNode* node, cIYXString& out)
{
    if (!mSelector || !mSelector->GetBehavior()) {
        return;
    }
    const int16_t opcode = node->GetOpcode();
    // Calls name their arguments by the called tree's properties; the
    // primitives all show their parameters until their own texts exist.
    if (opcode >= kQVFirstTreeCall || HasLanguageDefaultOperands(node)) {
        return;
    }
    char text[96];
    std::snprintf(text, sizeof(text), "(params %d, %d, %d, %d)", node->GetOperand(0), node->GetOperand(1),
                  node->GetOperand(2), node->GetOperand(3));
    out.Append(text);
}

void cMarloLanguage::DescribeNodeTitle(cIQVBehavior* finder, int16_t, cIQVBehaviorNode* node, cIYXString& out)
{
    if (!finder || !node) {
        return;
    }
    const int16_t opcode = node->GetOpcode();
    if (opcode == kLanguageExpression) {
        return;
    }
    cJBString name;
    finder->GetTreeName(opcode, name);
    out.FromChar("");
    cIQVMirlSystem* const system = QVSimulationSystem();
    if (!system) {
        return;
    }
    switch (system->GetKindOfTree(opcode)) {
    case 1:
        CatBehStr(kLanguageScopeSet, 2, out);
        return;
    case 2:
        CatBehStr(kLanguageScopeSet, 1, out);
        return;
    case 3:
        CatBehStr(kLanguageScopeSet, 3, out);
        return;
    default:
        break;
    }
    if (opcode == kLanguageRunScript) {
        const int16_t scriptFlags = node->GetOperand(2);
        out.Append((scriptFlags & 2) != 0 ? "Private" : (scriptFlags & 4) != 0 ? "Semi-Global" : "Global");
        out.Append(" ");
        out.Append(name);
        out.Append(":");
        return;
    }
    out.Append(name);
}

// ---- Questions about primitives ----------------------------------------------------------------

bool cMarloLanguage::PrimitiveHasTrueExitOnly(cIQVBehaviorNode* node)
{
    if (!node) {
        return false;
    }
    switch (node->GetOpcode()) {
    case 0: case 7: case 8: case 11: case 12: case 15: case 23: case 29: case 33: case 34: case 35: case 48:
    case 49: case 50: case 105: case 107: case 108: case 109: case 111: case 112: case 114: case 115: case 117:
    case 121: case 122:
        return true;
    case 1:
        return IsLanguageTrueOnlyCall(node->GetOperand(0));
    case 2: {
        const uint8_t op = LanguageOperandByte(node, 5);
        return !(op <= 17 && ((0x3C907u >> op) & 1u) != 0);
    }
    case 17:
        return (LanguageOperandByte(node, 4) & 1) == 0;
    case 22: {
        const int16_t word = node->GetOperand(0);
        return word < 1 || word > 3;
    }
    case 26:
        return (LanguageOperandByte(node, 1) & 1) == 0;
    case 36: {
        const uint8_t kind = LanguageOperandByte(node, 5);
        return kind == 0 || kind == 3 || kind == 4 || kind == 8 || (LanguageOperandByte(node, 7) & 1) != 0;
    }
    case 118:
        return LanguageOperandByte(node, 1) != 10;
    default:
        return false;
    }
}

bool cMarloLanguage::IsBlockingPrimitive(cIQVBehaviorNode* node)
{
    if (!node) {
        return false;
    }
    switch (node->GetOpcode()) {
    case 0: case 17: case 20: case 22: case 27: case 28: case 30: case 35: case 36: case 45: case 106: case 116:
    case 125:
        return true;
    default:
        return false;
    }
}

int32_t cMarloLanguage::GetFlagNamesSet(int32_t owner, int32_t index)
{
    struct sFlagNames {
        int32_t index;
        int32_t set;
    };
    static const sFlagNames kObjectFlags[] = {{5, 208},  {8, 142},  {13, 229}, {103, 229}, {34, 512}, {40, 214},
                                              {42, 202}, {43, 203}, {63, 251}, {69, 253},  {82, 270}, {98, 517}};
    static const sFlagNames kPersonFlags[] = {{30, 178},  {68, 513},  {81, 143}, {84, 518},
                                              {158, 514}, {159, 516}, {174, 255}};
    static const sFlagNames kOtherFlags[] = {{39, 205}, {40, 206}, {210, 137}};
    const sFlagNames* table = nullptr;
    size_t count = 0;
    if (owner == 3 || owner == 4) {
        table = kObjectFlags;
        count = sizeof(kObjectFlags) / sizeof(kObjectFlags[0]);
    } else if (owner == 6) {
        return index == 20 ? 137 : 0;
    } else if (owner == 18 || owner == 19 || owner == 30 || owner == 32) {
        table = kPersonFlags;
        count = sizeof(kPersonFlags) / sizeof(kPersonFlags[0]);
    } else if (owner == 21 || owner == 38 || owner == 51) {
        table = kOtherFlags;
        count = sizeof(kOtherFlags) / sizeof(kOtherFlags[0]);
    }
    for (size_t row = 0; row < count; ++row) {
        if (table[row].index == index) {
            return table[row].set;
        }
    }
    return 0;
}

// ---- Packed constant references ------------------------------------------------------------------

bool cMarloLanguage::DecodeConstantRef(uint16_t packed, int16_t& treeId, int32_t& index)
{
    const int32_t scope = (packed >> 13) & 0x3;
    if (scope == 3) {
        return false;
    }
    treeId = static_cast<int16_t>(kLanguageScopeBase[scope] + ((packed >> 7) & 0x3F) + 64 * ((packed >> 15) & 1));
    index = packed & 0x7F;
    return true;
}

bool cMarloLanguage::EncodeConstantRef(int16_t treeId, int32_t index, uint16_t& packed)
{
    cIQVMirlSystem* const system = QVSimulationSystem();
    if (!system) {
        return false;
    }
    const int32_t kind = system->GetKindOfTree(treeId);
    const int32_t scope = kind == 2 ? 0 : kind == 3 ? 1 : kind == 1 ? 2 : -1;
    if (scope < 0) {
        return false;
    }
    const int32_t offset = treeId - system->GetFirstIdOfKind(kind);
    if (offset < 0 || offset >= 128 || index < 0 || index >= 128) {
        return false;
    }
    packed = static_cast<uint16_t>(scope * 8192 + ((offset >> 6) & 1) * 32768 + (offset & 0x3F) * 128 + index);
    return true;
}

bool cMarloLanguage::DecodeTempConstantRef(uint16_t packed, int16_t& treeId, int32_t& temp)
{
    const int32_t scope = (packed >> 13) & 0x7;
    if (scope > 2) {
        return false;
    }
    treeId = static_cast<int16_t>(kLanguageScopeBase[scope] + ((packed >> 3) & 0x3FF));
    temp = packed & 0x7;
    return true;
}

bool cMarloLanguage::EncodeTempConstantRef(int16_t treeId, int32_t temp, uint16_t& packed)
{
    cIQVMirlSystem* const system = QVSimulationSystem();
    if (!system) {
        return false;
    }
    const int32_t kind = system->GetKindOfTree(treeId);
    const int32_t scopeBits = kind == 2 ? 0 : kind == 3 ? 0x2000 : kind == 1 ? 0x4000 : -1;
    if (scopeBits < 0) {
        return false;
    }
    const int32_t offset = treeId - system->GetFirstIdOfKind(kind);
    if (offset < 0 || offset > 1023) {
        return false;
    }
    packed = static_cast<uint16_t>(scopeBits + offset * 8 + (temp & 7));
    return true;
}

// ---- Current kinds -----------------------------------------------------------------------------------

void cMarloLanguage::SetCurrentObjectKind(uint32_t guid)
{
    SetLanguageCurrentKind(gCurrentObjectKind, guid);
}

void cMarloLanguage::SetCurrentStackObjectKind(uint32_t guid)
{
    SetLanguageCurrentKind(gCurrentStackObjectKind, guid);
}
