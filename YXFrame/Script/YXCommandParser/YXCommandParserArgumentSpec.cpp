#include "YXFrame/Script/YXCommandParser/YXCommandParserArgumentSpec.h"

#include "YXFrame/Dranny/Base/JBNumber.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParser.h"
#include "mac/include/Win32Kernel.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace nYXCommandParser {

namespace {

// Formatted pieces of the usage text and the check's messages are cut to
// this many characters.
constexpr size_t kMaxPieceLength = 1023;

// The usage text names enumeration types below this index only.
constexpr int32_t kMaxEnumTypes = 256;

struct cKindName {
    const char* name;
    int32_t kind;
};

// Type names in an argument pattern, compared without case.
const cKindName kTypeNames[] = {
    {"bool", cArgInfo::kBool},           {"int", cArgInfo::kInt},
    {"float", cArgInfo::kFloat},         {"double", cArgInfo::kDouble},
    {"cstr", cArgInfo::kCString},        {"cstring", cArgInfo::kCString},
    {"string", cArgInfo::kString},       {"vector2", cArgInfo::kVector2},
    {"vector3", cArgInfo::kVector3},     {"vector4", cArgInfo::kVector4},
    {"colorRGB", cArgInfo::kColorRGB},   {"colorRGBA", cArgInfo::kColorRGBA},
    {"colorARGB", cArgInfo::kColorARGB},
};

// The codes that stand for an unnamed argument.
const cKindName kTypeCodes[] = {
    {"%b", cArgInfo::kBool}, {"%d", cArgInfo::kInt}, {"%f", cArgInfo::kFloat},
    {"%g", cArgInfo::kFloat}, {"%s", cArgInfo::kCString},
};

// Type names in the usage text, indexed by kind.
const char* const kUsageTypeNames[] = {
    "invalid", "bool", "int", "float", "double", "string", "string",
    "vector2", "vector3", "vector4", "rgb", "rgba", "rgba",
};

std::string Cut(std::string text)
{
    if (text.size() > kMaxPieceLength) {
        text.resize(kMaxPieceLength);
    }
    return text;
}

bool IsOptionToken(const char* token)
{
    return token[0] == '-' && IsLetter(token[1]);
}

bool EndsWith(const std::string& text, const char* suffix)
{
    const size_t length = std::strlen(suffix);
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

std::vector<std::string> SplitTokens(const char* text)
{
    std::vector<std::string> tokens;
    const char* cursor = text;
    int length = 0;
    while (const char* const word = NextWord(&length, cursor)) {
        tokens.emplace_back(word, static_cast<size_t>(length));
        cursor = word + length;
    }
    return tokens;
}

// Every line of the text (cut at line feeds; an empty text is one line)
// behind the prefix, each followed by a line feed.
std::string DescriptionLines(const std::string& text, const char* prefix)
{
    std::string lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        lines += Cut(prefix + line + "\n");
        if (end == std::string::npos) {
            return lines;
        }
        start = end + 1;
    }
}

template <class T>
void StoreValue(void* destination, const T& value)
{
    if (destination) {
        *static_cast<T*>(destination) = value;
    }
}

template <class T>
void AppendValue(void* destination, const T& value)
{
    if (destination) {
        static_cast<std::vector<T>*>(destination)->push_back(value);
    }
}

} // namespace

// ---- Definition ------------------------------------------------------------------------------------

cArgSpec::cArgSpec(bool acceptHelp) : mAcceptHelp(acceptHelp) {}

cArgSpec::~cArgSpec() = default;

namespace {

// The kind of a type name: the fixed names, then the enumeration types
// defined so far.
int32_t KindOfTypeName(const std::string& typeName, const std::vector<cEnumSpec>& enums)
{
    for (const cKindName& entry : kTypeNames) {
        if (_stricmp(typeName.c_str(), entry.name) == 0) {
            return entry.kind;
        }
    }
    for (size_t index = 0; index < enums.size(); ++index) {
        if (_stricmp(typeName.c_str(), enums[index].name.c_str()) == 0) {
            return cArgInfo::kFirstEnum + static_cast<int32_t>(index);
        }
    }
    return cArgInfo::kInvalid;
}

// Fills the name and the type from the type part of a token.
void ReadTypePart(std::string part, const std::vector<cEnumSpec>& enums, cArgInfo& argument)
{
    for (const cKindName& code : kTypeCodes) {
        if (part == code.name) {
            argument.type = code.kind;
            return;
        }
    }
    if (part.size() >= 2 && part.front() == '<' && part.back() == '>') {
        part = part.substr(1, part.size() - 2);
    }
    std::string typeName = part;
    const size_t colon = part.find(':');
    if (colon != std::string::npos) {
        argument.name = part.substr(0, colon);
        typeName = part.substr(colon + 1);
    }
    int32_t listFlag = 0;
    if (EndsWith(typeName, "[]")) {
        typeName.resize(typeName.size() - 2);
        listFlag = cArgInfo::kList;
    }
    argument.type = KindOfTypeName(typeName, enums) | listFlag;
}

// Reads the argument tokens of one pattern string with their items.
int32_t ReadArguments(const std::vector<std::string>& tokens, size_t first, const std::vector<cEnumSpec>& enums,
                      std::vector<cArgInfo>& arguments, va_list* items)
{
    int32_t depth = 0;
    int32_t previousDepth = 0;
    bool previousIsArgument = false;
    for (size_t index = first; index < tokens.size(); ++index) {
        std::string token = tokens[index];
        if (token == "...") {
            if (!previousIsArgument || index + 1 != tokens.size()) {
                return cArgSpec::kDefineMisplacedEllipsis;
            }
            arguments.back().type |= cArgInfo::kRepeated;
            continue;
        }
        if (token.front() == '[') {
            ++depth;
            token.erase(0, 1);
        }
        cArgInfo argument;
        // The first argument of a group is optional; the rest of the group
        // is required once the group is started.
        argument.required = depth == previousDepth;
        int32_t closing = 0;
        while (!token.empty() && token.back() == ']') {
            ++closing;
            token.pop_back();
        }
        const bool hasFlag = !token.empty() && token.back() == '^';
        if (hasFlag) {
            token.pop_back();
        }
        argument.destination = va_arg(*items, void*);
        if (hasFlag) {
            argument.flagBit = va_arg(*items, int);
        }
        ReadTypePart(token, enums, argument);
        arguments.push_back(argument);
        depth = depth > closing ? depth - closing : 0;
        previousDepth = depth;
        previousIsArgument = true;
    }
    return depth > 0 ? cArgSpec::kDefineUnclosedBracket : cArgSpec::kDefineOk;
}

} // namespace

int32_t cArgSpec::Define(const char* brief, ...)
{
    mBrief = brief ? brief : "";
    mDescription.clear();
    mPositional.clear();
    mOptions.clear();
    mEnums.clear();
    mMessage = "no error";

    va_list items;
    va_start(items, brief);
    int32_t result = kDefineOk;
    while (const char* const item = va_arg(items, const char*)) {
        if (item[0] == ':') {
            cEnumSpec enumSpec;
            enumSpec.name = item + 1;
            enumSpec.source = va_arg(items, const cEnumValuePair*);
            BuildEnumTable(enumSpec.values, enumSpec.source);
            mEnums.push_back(enumSpec);
            continue;
        }
        const std::vector<std::string> tokens = SplitTokens(item);
        if (!tokens.empty() && IsOptionToken(tokens[0].c_str())) {
            cOptionsSpec option;
            option.name = tokens[0].substr(1);
            if (option.name.back() == '^') {
                option.name.pop_back();
                option.flagBit = va_arg(items, int);
            }
            result = ReadArguments(tokens, 1, mEnums, option.arguments, &items);
            if (result != kDefineOk) {
                break;
            }
            const char* const description = va_arg(items, const char*);
            option.description = description ? description : "";
            mOptions.push_back(option);
        } else {
            result = ReadArguments(tokens, 0, mEnums, mPositional, &items);
            if (result != kDefineOk) {
                break;
            }
            if (const char* const description = va_arg(items, const char*)) {
                mDescription += description;
            }
        }
    }
    va_end(items);
    return result;
}

// ---- Checking ----------------------------------------------------------------------------------------

void cArgSpec::SetMessage(const char* format, ...)
{
    char text[kMaxPieceLength + 1];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    mMessage = text;
}

void cArgSpec::SetFlag(int32_t flagBit)
{
    if (flagBit >= 0 && flagBit < 32) {
        mFlags |= 1u << flagBit;
    }
}

void cArgSpec::Check(cIArguments& arguments, cIBaseParser* parser)
{
    mMessage = "no error";
    mFlags = 0;
    mSplitTokens.clear();
    int32_t count = 0;
    const char* const* tokens = nullptr;
    arguments.GetArgv(&count, &tokens);
    if (RunCheck(tokens, count, parser) != 0) {
        throw cError(cError::kComposed, mMessage);
    }
}

int32_t cArgSpec::RunCheck(const char* const* tokens, int32_t count, cIBaseParser* parser)
{
    size_t positional = 0;
    // Token 0 is the command name.
    int32_t next = 1;
    while (next < count) {
        const char* const token = tokens[next];
        if (IsOptionToken(token)) {
            if (const int32_t result = CheckOption(tokens, count, next, parser)) {
                return result;
            }
            continue;
        }
        if (positional >= mPositional.size()) {
            SetMessage("Too many default arguments (expecting at most %d)\n", static_cast<int>(mPositional.size()));
            return 3;
        }
        if (const int32_t result = Convert(mPositional[positional], token, parser)) {
            return result;
        }
        ++positional;
        ++next;
    }
    if (positional < mPositional.size() && mPositional[positional].required) {
        SetMessage("Not enough arguments");
        return 2;
    }
    return 0;
}

int32_t cArgSpec::CheckOption(const char* const* tokens, int32_t count, int32_t& next, cIBaseParser* parser)
{
    const char* const name = tokens[next] + 1;
    if (mAcceptHelp && (_stricmp(name, "help") == 0 || _stricmp(name, "h") == 0)) {
        GetUsage(count > 0 ? tokens[0] : "", kUsagePlain);
        return 1;
    }
    const cOptionsSpec* option = nullptr;
    for (const cOptionsSpec& candidate : mOptions) {
        if (_stricmp(candidate.name.c_str(), name) == 0) {
            option = &candidate;
            break;
        }
    }
    if (!option) {
        SetMessage("Unknown option '%s'", name);
        return 5;
    }
    SetFlag(option->flagBit);
    ++next;

    const auto failInOption = [&](int32_t result) {
        mMessage = Cut(mMessage + " in -" + option->name);
        return result;
    };
    const size_t argumentCount = option->arguments.size();
    bool repeatedTookValue = false;
    for (size_t index = 0; index < argumentCount;) {
        const cArgInfo& argument = option->arguments[index];
        const bool takesTheRest = index + 1 == argumentCount && (argument.type & cArgInfo::kRepeated) == cArgInfo::kRepeated;
        if (next >= count || IsOptionToken(tokens[next])) {
            if (argument.required && !(takesTheRest && repeatedTookValue)) {
                int32_t required = 0;
                for (size_t rest = index; rest < argumentCount; ++rest) {
                    required += option->arguments[rest].required ? 1 : 0;
                }
                SetMessage("Not enough arguments: expecting at least %d more", static_cast<int>(required));
                return failInOption(2);
            }
            break;
        }
        if (takesTheRest) {
            // Appended directly, without the argument's flag bit.
            if (const int32_t result = Append(argument, tokens[next], parser)) {
                return failInOption(result);
            }
            repeatedTookValue = true;
            ++next;
            continue;
        }
        if (const int32_t result = Convert(argument, tokens[next], parser)) {
            return failInOption(result);
        }
        ++index;
        ++next;
    }
    return 0;
}

int32_t cArgSpec::Convert(const cArgInfo& argument, const char* token, cIBaseParser* parser)
{
    SetFlag(argument.flagBit);
    if ((argument.type & cArgInfo::kList) == 0) {
        return ConvertScalar(argument, token, parser);
    }
    // A list token is split like a command line; the pieces stay alive until
    // the next check, so string pointers into them remain valid.
    mSplitTokens.push_back(std::make_unique<cArguments>());
    cArguments& pieces = *mSplitTokens.back();
    pieces.Parse(token, false, false);
    for (int32_t index = 0; index < pieces.GetArgCount(); ++index) {
        if (const int32_t result = Append(argument, pieces.GetArg(index), parser)) {
            return result;
        }
    }
    return 0;
}

int32_t cArgSpec::ConvertScalar(const cArgInfo& argument, const char* token, cIBaseParser* parser)
{
    void* const destination = argument.destination;
    const int32_t kind = argument.type & cArgInfo::kKindMask;
    switch (kind) {
    case cArgInfo::kBool:
        StoreValue<bool>(destination, parser ? parser->EvaluateBool(token) : std::atoi(token) != 0);
        return 0;
    case cArgInfo::kInt:
        StoreValue<int32_t>(destination, parser ? parser->EvaluateInt(token) : static_cast<int32_t>(std::atoi(token)));
        return 0;
    case cArgInfo::kFloat:
        StoreValue<float>(destination, parser ? parser->EvaluateFloat(token) : static_cast<float>(JBStrtod(token)));
        return 0;
    case cArgInfo::kDouble:
        StoreValue<double>(destination,
                           parser ? static_cast<double>(parser->EvaluateFloat(token)) : JBStrtod(token));
        return 0;
    case cArgInfo::kCString:
        StoreValue<const char*>(destination, token);
        return 0;
    case cArgInfo::kString:
        StoreValue<cJBString>(destination, cJBString(token));
        return 0;
    case cArgInfo::kVector2:
    case cArgInfo::kVector3:
    case cArgInfo::kVector4:
    case cArgInfo::kColorRGB:
    case cArgInfo::kColorRGBA:
    case cArgInfo::kColorARGB:
        // Vectors and colours need the expression evaluator.
        if (!parser) {
            return 0;
        }
        switch (kind) {
        case cArgInfo::kVector2: StoreValue(destination, parser->EvaluateVector2(token, 1)); break;
        case cArgInfo::kVector3: StoreValue(destination, parser->EvaluateVector3(token, 1)); break;
        case cArgInfo::kVector4: StoreValue(destination, parser->EvaluateVector4(token, 1)); break;
        case cArgInfo::kColorRGB: StoreValue(destination, parser->EvaluateColorRGB(token)); break;
        case cArgInfo::kColorRGBA: StoreValue(destination, parser->EvaluateColorRGBA(token)); break;
        default: StoreValue(destination, parser->EvaluateColorARGB(token)); break;
        }
        return 0;
    default:
        break;
    }
    const int32_t enumIndex = kind - cArgInfo::kFirstEnum;
    if (enumIndex >= 0 && static_cast<size_t>(enumIndex) < mEnums.size()) {
        const cEnumSpec& enumSpec = mEnums[static_cast<size_t>(enumIndex)];
        uint32_t value = 0;
        if (!FindEnumValue(enumSpec.values, token, &value)) {
            SetMessage("Unknown enum '%s' of type %s", token, enumSpec.name.c_str());
            return 6;
        }
        StoreValue<int32_t>(destination, static_cast<int32_t>(value));
        return 0;
    }
    SetMessage("Unknown arg type %d", static_cast<int>(kind));
    return 4;
}

int32_t cArgSpec::Append(const cArgInfo& argument, const char* token, cIBaseParser* parser)
{
    void* const destination = argument.destination;
    const int32_t kind = argument.type & cArgInfo::kKindMask;
    switch (kind) {
    case cArgInfo::kBool:
        AppendValue<bool>(destination, parser ? parser->EvaluateBool(token) : std::atoi(token) != 0);
        return 0;
    case cArgInfo::kInt:
        AppendValue<int32_t>(destination,
                             parser ? parser->EvaluateInt(token) : static_cast<int32_t>(std::atoi(token)));
        return 0;
    case cArgInfo::kFloat:
        AppendValue<float>(destination, parser ? parser->EvaluateFloat(token) : static_cast<float>(JBStrtod(token)));
        return 0;
    case cArgInfo::kDouble:
        AppendValue<double>(destination,
                            parser ? static_cast<double>(parser->EvaluateFloat(token)) : JBStrtod(token));
        return 0;
    case cArgInfo::kCString:
        AppendValue<const char*>(destination, token);
        return 0;
    case cArgInfo::kString:
        AppendValue<cJBString>(destination, cJBString(token));
        return 0;
    case cArgInfo::kVector2:
    case cArgInfo::kVector3:
    case cArgInfo::kVector4:
    case cArgInfo::kColorRGB:
    case cArgInfo::kColorRGBA:
    case cArgInfo::kColorARGB:
        if (!parser) {
            return 0;
        }
        switch (kind) {
        case cArgInfo::kVector2: AppendValue(destination, parser->EvaluateVector2(token, 1)); break;
        case cArgInfo::kVector3: AppendValue(destination, parser->EvaluateVector3(token, 1)); break;
        case cArgInfo::kVector4: AppendValue(destination, parser->EvaluateVector4(token, 1)); break;
        case cArgInfo::kColorRGB: AppendValue(destination, parser->EvaluateColorRGB(token)); break;
        case cArgInfo::kColorRGBA: AppendValue(destination, parser->EvaluateColorRGBA(token)); break;
        default: AppendValue(destination, parser->EvaluateColorARGB(token)); break;
        }
        return 0;
    default:
        SetMessage("Unknown vector arg type %d", static_cast<int>(kind));
        return 4;
    }
}

// ---- Usage text --------------------------------------------------------------------------------------

std::string cArgSpec::TypeName(const cArgInfo& argument) const
{
    const int32_t kind = argument.type & cArgInfo::kKindMask;
    std::string name;
    if (kind < cArgInfo::kFirstEnum) {
        name = kUsageTypeNames[kind];
    } else {
        const int32_t enumIndex = kind - cArgInfo::kFirstEnum;
        name = (enumIndex < kMaxEnumTypes && static_cast<size_t>(enumIndex) < mEnums.size())
                   ? mEnums[static_cast<size_t>(enumIndex)].name
                   : "unknown";
    }
    const int32_t listBits = argument.type & cArgInfo::kRepeated;
    if (listBits == cArgInfo::kList) {
        name += "[]";
    }
    return name;
}

std::string cArgSpec::ArgumentLine(const std::vector<cArgInfo>& arguments, bool html) const
{
    std::string line = html ? "<i>" : "";
    size_t optionalCount = 0;
    for (size_t index = 0; index < arguments.size(); ++index) {
        const cArgInfo& argument = arguments[index];
        if (index > 0) {
            line += " ";
        }
        if (!argument.required) {
            line += "[";
            ++optionalCount;
        }
        line += html ? "&lt;" : "<";
        line += Cut(argument.name.empty() ? TypeName(argument) : argument.name + ":" + TypeName(argument));
        line += html ? "&gt;" : ">";
        if ((argument.type & cArgInfo::kRepeated) == cArgInfo::kRepeated) {
            line += " ...";
        }
    }
    line += std::string(optionalCount, ']');
    if (html) {
        line += "</i>";
    }
    return line + "\n";
}

const char* cArgSpec::GetUsage(const char* commandName, int32_t style)
{
    const std::string name = commandName ? commandName : "";
    std::string text;
    if (style == kUsageSummary) {
        text = Cut(name + ", " + mBrief);
    } else if (style == kUsageHtml) {
        text = Cut("<tr><td><a name=\"" + name + "\"></a><b>" + name + "</b> ");
        text += ArgumentLine(mPositional, true);
        text += "<br><blockquote><p>";
        text += DescriptionLines(mDescription, "");
        text += " Options:</p>";
        for (const cOptionsSpec& option : mOptions) {
            text += Cut("<b>-" + option.name + "</b> ");
            text += ArgumentLine(option.arguments, true);
            text += "<br><blockquote>";
            text += DescriptionLines(option.description, "");
            text += "</blockquote>";
        }
        if (!mEnums.empty()) {
            text += "\n<p>Types:</p>\n";
            for (const cEnumSpec& enumSpec : mEnums) {
                text += Cut("<p><b>" + enumSpec.name + "</b></p><blockquote><i>");
                for (const cEnumValuePair* value = enumSpec.source; value && value->name; ++value) {
                    text += Cut(std::string(value->name) + "</br>\n");
                }
                text += "</i></blockquote>";
            }
        }
        text += "</blockquote></td></tr>";
    } else {
        text = Cut(name + " ");
        text += ArgumentLine(mPositional, false);
        text += DescriptionLines(mDescription, "    ");
        text += "\n    Options:\n";
        for (const cOptionsSpec& option : mOptions) {
            text += Cut("    -" + option.name + " ");
            text += ArgumentLine(option.arguments, false);
            text += DescriptionLines(option.description, "        ");
        }
        if (!mEnums.empty()) {
            text += "\n";
            for (const cEnumSpec& enumSpec : mEnums) {
                text += Cut("    " + enumSpec.name + ":\n");
                for (const cEnumValuePair* value = enumSpec.source; value && value->name; ++value) {
                    text += Cut(std::string("    ") + "   " + value->name + "\n");
                }
            }
        }
    }
    mMessage = text;
    return mMessage.c_str();
}

} // namespace nYXCommandParser
