// Want and goal definitions: reading and writing their property sets, the
// texts loaded from the wants' string tables, and the expansion of local
// neighbour tokens in goal texts.

#include "QV/QVMirlD/QVWantDefinition.h"

#include "QV/QVMirlD/QVFamilyServices.h"
#include "QV/QVMirlD/QVNeighbor.h"
#include "QVCommon/QVCommon/QVGlobals.h"
#include "QVCommon/QVCommon/QVString.h"
#include "QVCommon/QVPersist/QVIPersistSystem.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"
#include "YXFrame/Dranny/PropertySets/YXTypedValue.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <limits>

namespace {

constexpr uint32_t kWantDefinitionMaxStringSet = 0x7fff;
const char kWantDefinitionNeighborToken[] = "$neighborlocal";

// Typed reads of one key; a key holding another type counts as absent.
bool WantPropertyU32(cIYXPropertySetString& properties, const char* key, uint32_t& out)
{
    AnyUint32 value;
    if (!properties.GetProperty(ibasic_string(key), value)) {
        return false;
    }
    out = value.mValue;
    return true;
}

bool WantPropertyS32(cIYXPropertySetString& properties, const char* key, int32_t& out)
{
    AnySint32 value;
    if (!properties.GetProperty(ibasic_string(key), value)) {
        return false;
    }
    out = value.mValue;
    return true;
}

bool WantPropertyBool(cIYXPropertySetString& properties, const char* key, bool& out)
{
    AnyBoolean value;
    if (!properties.GetProperty(ibasic_string(key), value)) {
        return false;
    }
    out = value.mValue;
    return true;
}

bool WantPropertyText(cIYXPropertySetString& properties, const char* key, std::string& out)
{
    AnyString value;
    if (!properties.GetProperty(ibasic_string(key), value)) {
        return false;
    }
    out = value.Text();
    return true;
}

// The code of a text in a table of (text, code) pairs, compared whole and
// case-sensitively; false for a text not there.
struct sWantNamedCode {
    const char* text;
    int32_t code;
};

template <size_t N>
bool WantCodeOfText(const sWantNamedCode (&table)[N], const std::string& text, int32_t& code)
{
    for (const sWantNamedCode& entry : table) {
        if (text == entry.text) {
            code = entry.code;
            return true;
        }
    }
    return false;
}

std::string WantUnnamedText(uint32_t id)
{
    char text[40];
    std::snprintf(text, sizeof text, "<unnamed want 0x%08x>", id);
    return text;
}

// Texts 1 to 5 of the string table in the wants' group; a missing text 1
// names the definition, texts 2 and 3 then copy text 1.
void WantLoadTexts(uint32_t stringSet, const std::string& name, std::string (&texts)[kQVWantTextCount])
{
    cIQVPersistSystem* const resources = QVPersistSystem();
    const uint32_t group = resources ? resources->GetGroupIDFromName("Wants") : 0;
    for (int32_t index = 1; index < kQVWantTextCount; ++index) {
        const cQVString text(stringSet, static_cast<uint32_t>(index), group, kQVStringTableType);
        if (text.IsLoaded() && text.Strlen() != 0) {
            texts[index].assign(text.ToChar(), text.Strlen());
        } else if (index == 1) {
            texts[index] = "#### missing string for <" + name + ">";
        } else if (index <= 3) {
            texts[index] = texts[1];
        } else {
            texts[index].clear();
        }
    }
}

void WantIconKeys(cIYXPropertySetString& properties, cYXPersistResourceKey& primary,
                  cYXPersistResourceKey& secondary)
{
    uint32_t instance = 0;
    if (WantPropertyU32(properties, "primaryIcon", instance)) {
        primary = QVWantIconKey(instance);
    }
    if (WantPropertyU32(properties, "secondaryIcon", instance)) {
        secondary = QVWantIconKey(instance);
    }
}

// A run of decimal digits from position at: the number, saturated at the
// largest int, and the position after the run; none when there is no
// digit there.
bool WantReadDigits(const std::string& text, size_t& at, int64_t& number)
{
    const size_t start = at;
    number = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
        number = std::min<int64_t>(number * 10 + (text[at] - '0'), std::numeric_limits<int32_t>::max());
        ++at;
    }
    return at != start;
}

// The name of the local neighbour's definition; empty when there is none.
std::string WantNeighborName(int16_t neighborId)
{
    cIQVGlobals* const globals = QVFamilyGlobals();
    const cJBAutoRefCount<cIQVNeighborManager> neighbors = YXCOM_Interface<cIYXUnknown, cIQVNeighborManager>(
        globals ? globals->GetNeighborManager() : nullptr, kIID_cIQVNeighborManager);
    cIQVNeighbor* const record = neighbors ? neighbors->FindNeighbor(neighborId, true) : nullptr;
    cIQVObjectDefinition* const definition = record ? record->GetObjectDefinition() : nullptr;
    cJBString name;
    if (!definition || !definition->GetName(name)) {
        return std::string();
    }
    return std::string(name.ToChar(), name.Strlen());
}

} // namespace

sQVWantLinks& QVWantLinks()
{
    static sQVWantLinks links;
    return links;
}

std::string QVExpandNeighborLocal(const std::string& text)
{
    if (!QVWantLinks().getLocalNeighbors) {
        return text;
    }
    std::vector<int16_t> locals;
    QVWantLinks().getLocalNeighbors(locals);
    std::string result = text;
    const size_t tokenLength = sizeof kWantDefinitionNeighborToken - 1;
    size_t from = 0;
    while (true) {
        std::string lowered = result;
        std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        const size_t found = lowered.find(kWantDefinitionNeighborToken, from);
        if (found == std::string::npos) {
            return result;
        }
        size_t end = found + tokenLength;
        int64_t index = -1;
        if (end < result.size() && result[end] == ':') {
            size_t at = end + 1;
            int64_t number = 0;
            if (WantReadDigits(result, at, number)) {
                index = number;
                end = at;
                if (end < result.size() && result[end] == ':') {
                    size_t second = end + 1;
                    int64_t ignored = 0;
                    if (WantReadDigits(result, second, ignored)) {
                        end = second;
                    }
                }
            }
        }
        std::string name;
        if (index >= 0 && index < static_cast<int64_t>(locals.size())) {
            name = WantNeighborName(locals[static_cast<size_t>(index)]);
        }
        if (name.empty()) {
            from = found + 1;
            continue;
        }
        result.replace(found, end - found, name);
        from = found + name.size();
    }
}

// ---- Want definitions ------------------------------------------------------------------------

cQVWantDefinition::cQVWantDefinition() : mPrimaryIcon(QVWantIconKey(0)), mSecondaryIcon(QVWantIconKey(0)) {}

cQVWantDefinition::~cQVWantDefinition() = default;

void cQVWantDefinition::GetName(cIYXString& out)
{
    if (mName.empty()) {
        mName = WantUnnamedText(mID);
    }
    out.FromChar(mName.c_str());
}

void cQVWantDefinition::GetText(int32_t index, cIYXString& out)
{
    if (index < 0 || index >= kQVWantTextCount) {
        out.FromChar("");
        return;
    }
    if (mTexts[index].empty() && index != 5) {
        cJBString name;
        GetName(name);
        out.FromChar(("<" + std::string(name.ToChar(), name.Strlen()) + ">").c_str());
        return;
    }
    out.FromChar(mTexts[index].c_str());
}

void cQVWantDefinition::ReadProperties(cIYXPropertySetString& properties)
{
    static const sWantNamedCode kLevels[] = {{"Power", 2}, {"Memorable", 1}, {"Generational", 3}, {"Story", 4}};
    static const sWantNamedCode kSubjects[] = {{"Mirl", 1},   {"Category", 3}, {"Guid", 2},
                                               {"Career", 5}, {"Skill", 4},    {"Badge", 6}};
    static const sWantNamedCode kOperators[] = {{"Equals", 1},
                                                {"Less_Then", 2},
                                                {"Greater_Then", 3},
                                                {"Less_Then_Or_Equals", 4},
                                                {"Greater_Then_Or_Equals", 5}};
    WantPropertyU32(properties, "id", mID);
    WantPropertyS32(properties, "score", mScore);
    WantPropertyS32(properties, "influence", mInfluence);
    if (!WantPropertyBool(properties, "isFear", mIsFear)) {
        mIsFear = mScore < 0;
    }
    std::string text;
    if (WantPropertyText(properties, "level", text) && !WantCodeOfText(kLevels, text, mLevel)) {
        mLevel = 0;
    }
    WantIconKeys(properties, mPrimaryIcon, mSecondaryIcon);
    WantPropertyText(properties, "checkTree", mCheckTree);
    if (!WantPropertyText(properties, "feedbackTree", mFeedbackTree)) {
        mFeedbackTree = "CT - Handle Feedback";
    }
    WantPropertyText(properties, "mirlArrayTree", mMirlArrayTree);
    bool flag = false;
    if (WantPropertyBool(properties, "eventRequiresMirl", flag) && flag) {
        mObjectType = 1;
    }
    if (WantPropertyBool(properties, "eventRequiresObject", flag) && flag) {
        mObjectType = 2;
    }
    WantPropertyU32(properties, "gameVersionFlags", mGameVersionFlags);
    if (WantPropertyText(properties, "objectType", text)) {
        WantCodeOfText(kSubjects, text, mObjectType);
    }
    if (WantPropertyText(properties, "integerOperator", text)) {
        WantCodeOfText(kOperators, text, mIntegerOperator);
    }
    WantPropertyS32(properties, "integerMultiplier", mIntegerMultiplier);
    if (!WantPropertyText(properties, "nodeText", mName)) {
        WantPropertyText(properties, "name", mName);
    }
    if (!WantPropertyText(properties, "category", mCategory) && !WantPropertyText(properties, "folder", mCategory)) {
        mCategory = "Miscellaneous";
    }
    uint32_t stringSet = 0;
    if (WantPropertyU32(properties, "stringSet", stringSet) && stringSet >= 1 &&
        stringSet <= kWantDefinitionMaxStringSet) {
        cJBString name;
        GetName(name);
        WantLoadTexts(stringSet, std::string(name.ToChar(), name.Strlen()), mTexts);
    }
}

void cQVWantDefinition::WriteProperties(cIYXPropertySetString& properties)
{
    properties.SetProperty(ibasic_string("id"), AnyUint32(mID));
    properties.SetProperty(ibasic_string("score"), AnySint32(mScore));
    properties.SetProperty(ibasic_string("influence"), AnySint32(mInfluence));
    properties.SetProperty(ibasic_string("isFear"), AnyUint32(mIsFear ? 1 : 0));
    properties.SetProperty(ibasic_string("nodeText"), AnyString(mName.c_str()));
}

bool cQVWantDefinition::SetKey(const cYXPersistResourceKey& key)
{
    mKey = key;
    return true;
}

bool cQVWantDefinition::SetType(uint32_t type)
{
    mKey.mType = type;
    return true;
}

bool cQVWantDefinition::SetGroup(uint32_t group)
{
    mKey.mGroup = group;
    return true;
}

bool cQVWantDefinition::SetInstance(uint32_t instance)
{
    mKey.mInstance = instance;
    return true;
}

// ---- Goal definitions ------------------------------------------------------------------------

cQVGoalDefinition::cQVGoalDefinition() : mPrimaryIcon(QVWantIconKey(0)), mSecondaryIcon(QVWantIconKey(0)) {}

cQVGoalDefinition::~cQVGoalDefinition() = default;

void cQVGoalDefinition::GetName(cIYXString& out)
{
    if (mName.empty()) {
        mName = WantUnnamedText(mID);
    }
    out.FromChar(mName.c_str());
}

void cQVGoalDefinition::GetText(int32_t index, cIYXString& out)
{
    if (index < 0 || index >= kQVWantTextCount) {
        out.FromChar("");
        return;
    }
    if (mTexts[index].empty() && index != 5) {
        cJBString name;
        GetName(name);
        out.FromChar(("<" + std::string(name.ToChar(), name.Strlen()) + ">").c_str());
        return;
    }
    out.FromChar(QVExpandNeighborLocal(mTexts[index]).c_str());
}

void cQVGoalDefinition::ReadProperties(cIYXPropertySetString& properties)
{
    WantPropertyU32(properties, "id", mID);
    WantPropertyS32(properties, "score", mScore);
    WantPropertyS32(properties, "influence", mInfluence);
    WantIconKeys(properties, mPrimaryIcon, mSecondaryIcon);
    uint32_t stringSet = 0;
    if (WantPropertyU32(properties, "stringSet", stringSet) && stringSet >= 1 &&
        stringSet <= kWantDefinitionMaxStringSet) {
        cJBString name;
        GetName(name);
        WantLoadTexts(stringSet, std::string(name.ToChar(), name.Strlen()), mTexts);
    }
}

void cQVGoalDefinition::WriteProperties(cIYXPropertySetString& properties)
{
    properties.SetProperty(ibasic_string("id"), AnyUint32(mID));
    properties.SetProperty(ibasic_string("score"), AnySint32(mScore));
    properties.SetProperty(ibasic_string("influence"), AnySint32(mInfluence));
    properties.SetProperty(ibasic_string("nodeText"), AnyString(mName.c_str()));
}

bool cQVGoalDefinition::SetKey(const cYXPersistResourceKey& key)
{
    mKey = key;
    return true;
}

bool cQVGoalDefinition::SetType(uint32_t type)
{
    mKey.mType = type;
    return true;
}

bool cQVGoalDefinition::SetGroup(uint32_t group)
{
    mKey.mGroup = group;
    return true;
}

bool cQVGoalDefinition::SetInstance(uint32_t instance)
{
    mKey.mInstance = instance;
    return true;
}
