#include "QVCommon/QVCommon/QVUILayout.h"

#include "QVCommon/QVCommon/QVAppCommon.h"
#include "QVCommon/QVCommon/QVAppFWInternal.h"
#include "QVCommon/QVCommon/QVCheatSystem.h"
#include "YXFrame/Dranny/Base/JBNumber.h"
#include "YXFrame/Dranny/Base/YXExceptionBase.h"
#include "YXFrame/Dranny/Framework/YXIPersistResourceManager.h"
#include "YXFrame/Dranny/Messaging/YXMessage.h"
#include "YXFrame/Dranny/Messaging/YXMessageServer.h"
#include "YXFrame/Dranny/PropertySets/YXPropertyManager.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParser.h"
#include "YXFrame/Windows/YXWinInterfaces.h"
#include "YXFrame/Windows/YXWinMessage.h"
#include "YXFrame/Windows/YXWinMgr.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kUILayoutMinWidth = 1024;
constexpr uint32_t kUILayoutMinHeight = 768;
constexpr uint32_t kUILayoutSmallWidth = 800;
constexpr uint32_t kUILayoutSmallHeight = 600;

struct sUIComparison {
    std::string name;
    std::string value;
    bool negated = false;
};

std::string TrimUIConditionText(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return std::string();
    }
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::vector<std::string> SplitUIConditionTokens(const char* text)
{
    std::vector<std::string> tokens;
    std::string token;
    for (const char* cursor = text; *cursor; ++cursor) {
        if (*cursor == ' ' || *cursor == '\t' || *cursor == '\r' || *cursor == '\n') {
            if (!token.empty()) {
                tokens.push_back(token);
                token.clear();
            }
        } else {
            token += *cursor;
        }
    }
    if (!token.empty()) {
        tokens.push_back(token);
    }
    return tokens;
}

// False when the token is no comparison (it is then a joining word).
bool ParseUIComparison(const std::string& token, sUIComparison& out)
{
    size_t sign = token.find("!=");
    size_t signLength = 2;
    out.negated = sign != std::string::npos;
    if (!out.negated) {
        sign = token.find('=');
        signLength = 1;
        if (sign == std::string::npos) {
            return false;
        }
    }
    out.name = TrimUIConditionText(token.substr(0, sign));
    out.value = TrimUIConditionText(token.substr(sign + signLength));
    return true;
}

cJBAutoRefCount<nYXCommandParser::cIBaseParser> UIConditionParser()
{
    using nYXCommandParser::cIBaseParser;
    cJBAutoRefCount<cIBaseParser> parser;
    // The interpreter's count is the cheat system's, so holding it keeps the
    // service alive.
    if (const cJBAutoRefCount<cIQVCheatSystem> cheats = GetCheatSystem()) {
        parser = cheats->AsParser();
    }
    if (!parser) {
        parser = QVCreateObject<cIBaseParser>(nYXCommandParser::kCLSID_cBaseParser, nYXCommandParser::kIID_cIBaseParser);
    }
    if (!parser) {
        parser = new nYXCommandParser::cBaseParser();
    }
    return parser;
}

// Asks the message targets about a property the property manager does not
// hold.
bool AskUIConditionTargets(const sUIComparison& comparison)
{
    const cJBAutoRefCount<cIYXMessageServer2> server =
        QVFindService<cIYXMessageServer2>(kServiceID_cYXMessageServer2, kIID_cIYXMessageServer2);
    void* made = nullptr;
    if (!server || !server->CreateMessage(kCLSID_cJBMessage2Standard, kIID_cIYXMessage2Standard, &made) || !made) {
        return false;
    }
    const cJBAutoRefCount<cIYXMessage2Standard> message(static_cast<cIYXMessage2Standard*>(made));
    message->Release();
    message->SetType(kQVMsgUIConditionTest);
    message->SetData1(0);
    const cJBAutoRefCount<cJBString> name(new cJBString(comparison.name.c_str()));
    const cJBAutoRefCount<cJBString> value(new cJBString(comparison.value.c_str()));
    message->SetString(name);
    message->SetIYXUnknown(static_cast<cIYXString*>(value));
    server->MessageSend(message);
    return message->GetData1() != 0;
}

// The truth of one comparison, before negation; false when the property's
// type cannot be compared or the value does not read as that type.
bool CompareUIProperty(const sUIComparison& comparison, bool& truth)
{
    const cJBAutoRefCount<cIYXPropertySetString> properties =
        QVFindService<cIYXPropertySetString>(kServiceID_cYXPropertyManager, kIID_cIYXPropertySetString);
    cIYXAny* const stored = properties ? properties->GetPropertyValue(ibasic_string(comparison.name.c_str())) : nullptr;
    if (!stored) {
        truth = AskUIConditionTargets(comparison);
        return true;
    }
    const char* const value = comparison.value.c_str();
    const uint32_t type = stored->GetTypeID();
    if (type == AnyString::kTypeID) {
        truth = cJBString(static_cast<const AnyString*>(stored)->Text()).CompareTo(value, false) == 0;
        return true;
    }
    if (type != AnySint32::kTypeID && type != AnyUint32::kTypeID && type != AnyFloat32::kTypeID &&
        type != AnyBoolean::kTypeID) {
        return false;
    }
    const cJBAutoRefCount<nYXCommandParser::cIBaseParser> parser = UIConditionParser();
    try {
        if (type == AnySint32::kTypeID) {
            truth = static_cast<const AnySint32*>(stored)->mValue == parser->EvaluateInt(value);
        } else if (type == AnyUint32::kTypeID) {
            truth = static_cast<const AnyUint32*>(stored)->mValue == parser->EvaluateUint(value);
        } else if (type == AnyFloat32::kTypeID) {
            truth = static_cast<const AnyFloat32*>(stored)->mValue == parser->EvaluateFloat(value);
        } else {
            truth = static_cast<const AnyBoolean*>(stored)->mValue == parser->EvaluateBool(value);
        }
    } catch (const cIYXExceptionBase&) {
        // A value the interpreter cannot read makes the condition one that
        // cannot be evaluated, rather than a false comparison.
        return false;
    }
    return true;
}

// The window's attachment under the key as text; false when there is none
// or it is no string.
bool UIAttachmentText(cIYXWin* window, uint32_t key, cJBString& text)
{
    cIYXUnknown* attached = nullptr;
    if (!window || !window->GetAttachment(key, &attached) || !attached) {
        return false;
    }
    const cJBAutoRefCount<cIYXUnknown> object(attached);
    attached->Release();
    void* answer = nullptr;
    if (!object->QueryInterface(kIID_cIYXString, &answer) || !answer) {
        return false;
    }
    cIYXString* const string = static_cast<cIYXString*>(answer);
    text = cJBString(string->ToChar());
    string->Release();
    return true;
}

bool SendUIAnnouncement(cIYXWin* window, const cJBString& text)
{
    const cJBAutoRefCount<cIYXMessageServer2> server =
        QVFindService<cIYXMessageServer2>(kServiceID_cYXMessageServer2, kIID_cIYXMessageServer2);
    void* made = nullptr;
    if (!server || !server->CreateMessage(kCLSID_cJBMessage2Standard, kIID_cIYXMessage2Standard, &made) || !made) {
        return false;
    }
    const cJBAutoRefCount<cIYXMessage2Standard> message(static_cast<cIYXMessage2Standard*>(made));
    message->Release();
    message->SetType(kQVMsgRunWindowScript);
    const cJBAutoRefCount<cJBString> script(new cJBString(text));
    message->SetString(script);
    message->SetIYXUnknown(window);
    return server->MessageSend(message);
}

// The measured size, width in the high half; 0 until a main window was
// measured.
std::atomic<uint64_t> gUILayoutSize{0};

} // namespace

bool QVEvaluateUICondition(uint32_t propertyId, cIYXWin* window, bool& result)
{
    cJBString text;
    if (!UIAttachmentText(window, propertyId, text)) {
        return false;
    }
    return QVEvaluateUIConditionText(text.ToChar(), result);
}

bool QVApplyUIConditions(cIYXWin* window)
{
    if (!window) {
        return false;
    }
    bool applied = false;
    // One result runs through both conditions, so an enabled condition that
    // compares nothing takes the visible result.
    bool result = false;
    if (QVEvaluateUICondition(kQVUIConditionVisible, window, result)) {
        window->SetFlag(winflag_visible, result);
        applied = true;
    }
    if (QVEvaluateUICondition(kQVUIConditionEnabled, window, result)) {
        window->SetFlag(winflag_enabled, result);
        applied = true;
    }
    cJBString announcement;
    if (UIAttachmentText(window, kQVUIAnnouncement, announcement) && SendUIAnnouncement(window, announcement)) {
        applied = true;
    }
    return applied;
}

void QVGetUILayoutSize(uint32_t& width, uint32_t& height)
{
    const uint64_t kept = gUILayoutSize.load();
    if (kept != 0) {
        width = static_cast<uint32_t>(kept >> 32);
        height = static_cast<uint32_t>(kept);
        return;
    }
    width = 0;
    height = 0;
    const cJBAutoRefCount<cIYXWinMgr> manager = QVFindService<cIYXWinMgr>(kServiceID_cYXWinMgr, kIID_cIYXWinMgr);
    cIYXWin* const mainWin = manager ? manager->GetMainWin() : nullptr;
    if (mainWin) {
        width = static_cast<uint32_t>(mainWin->GetW() > 0 ? mainWin->GetW() : 0);
        height = static_cast<uint32_t>(mainWin->GetH() > 0 ? mainWin->GetH() : 0);
    }
    QVNormalizeUILayoutSize(width, height);
    // A size taken before the main window exists is not kept: it would hold
    // the small layout for the whole run.
    if (mainWin) {
        gUILayoutSize.store((static_cast<uint64_t>(width) << 32) | height);
    }
}

void QVEndModalDialog(cIYXWin* window, uint32_t result)
{
    const cJBAutoRefCount<cIYXWinMgr> manager = QVFindService<cIYXWinMgr>(kServiceID_cYXWinMgr, kIID_cIYXWinMgr);
    if (manager) {
        manager->SendInputEvent(kWinMsgEndModal, YXWinPointerParam(window), result);
    }
}

bool QVEvaluateUIConditionText(const char* text, bool& result)
{
    // The result changes only when the whole text evaluates: a text that
    // fails half-way must not leave its first comparisons behind for the
    // caller (or the next condition, which starts from this result).
    bool combined = result;
    std::string joiner;
    for (const std::string& token : SplitUIConditionTokens(text ? text : "")) {
        sUIComparison comparison;
        if (!ParseUIComparison(token, comparison)) {
            joiner = token;
            continue;
        }
        bool truth = false;
        if (!CompareUIProperty(comparison, truth)) {
            return false;
        }
        if (comparison.negated) {
            truth = !truth;
        }
        if (joiner.empty()) {
            combined = truth;
        } else if (joiner == "and") {
            combined = combined && truth;
        } else if (joiner == "or") {
            combined = combined || truth;
        } else {
            return false;
        }
    }
    result = combined;
    return true;
}

void QVNormalizeUILayoutSize(uint32_t& width, uint32_t& height)
{
    if (width < kUILayoutMinWidth || height < kUILayoutMinHeight) {
        width = kUILayoutSmallWidth;
        height = kUILayoutSmallHeight;
    }
}

uint32_t QVUILayoutVariantGroup(uint32_t width, uint32_t height)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%.4u%.4u", width, height);
    return JBParseHex(text);
}

cYXPersistResourceKey QVUIScriptKey(uint32_t instance, bool useSizeVariant, uint32_t width, uint32_t height)
{
    cYXPersistResourceKey key(0, kQVUIScriptGroup, instance);
    if (!useSizeVariant) {
        return key;
    }
    const cYXPersistResourceKey variant(0, QVUILayoutVariantGroup(width, height), instance);
    const cJBAutoRefCount<cIYXPersistResourceManager> resources = QVFindService<cIYXPersistResourceManager>(
        kServiceID_cYXPersistResourceManager, kIID_cIYXPersistResourceManager);
    if (resources && resources->IsResourceInDatabase(variant)) {
        key = variant;
    }
    return key;
}

void QVSetUserDataVariable(nYXCommandParser::cBaseParser& parser)
{
    cJBString folder;
    if (QVGetDirectory(kQVDirUserData, folder)) {
        parser.SetVariable("USER_DATA", folder.ToChar());
    }
}

bool QVParseVector3(const char* text, float out[3])
{
    static const nYXCommandParser::tFunctionTable functions = [] {
        nYXCommandParser::tFunctionTable table;
        nYXCommandParser::InitExpressionFunctions(table);
        return table;
    }();
    try {
        const nYXCommandParser::cExpressionValue value =
            nYXCommandParser::EvaluateExpression(functions, text ? text : "");
        if (value.count != 3) {
            return false;
        }
        out[0] = value.v[0];
        out[1] = value.v[1];
        out[2] = value.v[2];
        return true;
    } catch (const cIYXExceptionBase&) {
        return false;
    }
}
