#pragma once

// Argument patterns: a command with many options describes its
// arguments once, in a compact language, and lets cArgSpec check a command
// line against the description, convert every argument into its typed
// destination, record which marked arguments were given, and write the
// command's help text.
//
// The description is a list of items given to Define:
//   ":name", then a source table               an enumeration type
//   "-option args...", [flag], args, description  an option
//   "args...", args, description                  positional arguments
// Arguments are tokens such as "<name:string>", "[<count:int>^]", "%f" or
// "<values:float[]>"; "[" opens an optional group, "^" asks for a flag bit
// item after the destination, "[]" makes a list, and a last token "..."
// repeats the argument before it. Each argument takes one destination item
// (a pointer, possibly null) in the order of the tokens.
//
// Destinations by kind: bool, int32_t, float, double, const char* (pointing
// into the command's argument list), cJBString, tVector2, tVector3, tVector4
// (colours: tVector3 r, g, b; tVector4 r, g, b, a or a, r, g, b), int32_t for
// an enumeration. A list or repeated argument takes a std::vector of the same
// element type (std::vector<bool> for bool); enumerations have no list form.

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParserArguments.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParserUtil.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace nYXCommandParser {

class cIBaseParser;

struct cArgInfo {
    // The kind in the low 14 bits, plus kList or kRepeated.
    static constexpr int32_t kKindMask = 0x3FFF;
    static constexpr int32_t kList = 0x4000;
    static constexpr int32_t kRepeated = 0xC000;

    enum eKind : int32_t {
        kInvalid = 0,
        kBool = 1,
        kInt = 2,
        kFloat = 3,
        kDouble = 4,
        kCString = 5,
        kString = 6,
        kVector2 = 7,
        kVector3 = 8,
        kVector4 = 9,
        kColorRGB = 10,
        kColorRGBA = 11,
        kColorARGB = 12,
        // Enumeration type i of the pattern is kind kFirstEnum + i.
        kFirstEnum = 13,
    };

    int32_t type = kInvalid;
    // May be empty.
    std::string name;
    void* destination = nullptr;
    bool required = false;
    // -1 for none.
    int32_t flagBit = -1;
};

struct cOptionsSpec {
    // Without the "-".
    std::string name;
    std::string description;
    std::vector<cArgInfo> arguments;
    int32_t flagBit = -1;
};

struct cEnumSpec {
    std::string name;
    // Sorted for lookups.
    tEnumTable values;
    // The table as given, ended by a null name; kept for the usage text in
    // its own order.
    const cEnumValuePair* source = nullptr;
};

class cArgSpec {
public:
    // Results of Define.
    enum eDefineResult : int32_t {
        kDefineOk = 0,
        kDefineUnclosedBracket = 1,
        kDefineMisplacedEllipsis = 2,
    };

    // Usage text styles.
    enum eUsageStyle : int32_t {
        kUsageSummary = 0,
        kUsagePlain = 1,
        kUsageHtml = 2,
    };

    // With acceptHelp the options "help" and "h" ask for the usage text.
    explicit cArgSpec(bool acceptHelp);
    cArgSpec(const cArgSpec&) = delete;
    cArgSpec& operator=(const cArgSpec&) = delete;
    ~cArgSpec();

    // Replaces the whole pattern with the items that follow the brief
    // text, up to a null pointer. Flag bits are passed as int, every other
    // item as a pointer. Answers a eDefineResult; after an unclosed "[" the
    // remaining items are not read.
    int32_t Define(const char* brief, ...);

    // Converts the command line into the destinations and sets the flags of
    // the marked arguments given. Any failure throws a cError carrying the
    // message; so does the option "help" when help is accepted, with the
    // plain usage text. Without a parser, numbers are read with the C
    // library and vectors and colours are skipped.
    void Check(cIArguments& arguments, cIBaseParser* parser);

    // Builds the usage text in the given style into the message and answers
    // it.
    const char* GetUsage(const char* commandName, int32_t style);

    // Bit n is set when an element with flag bit n was given in the last
    // check.
    uint32_t GetFlags() const { return mFlags; }
    // "no error", the last check's error or the last usage text.
    const char* GetMessage() const { return mMessage.c_str(); }

    const std::vector<cArgInfo>& GetPositionalArguments() const { return mPositional; }
    const std::vector<cOptionsSpec>& GetOptions() const { return mOptions; }
    const std::vector<cEnumSpec>& GetEnumTypes() const { return mEnums; }

private:
    int32_t RunCheck(const char* const* tokens, int32_t count, cIBaseParser* parser);
    int32_t CheckOption(const char* const* tokens, int32_t count, int32_t& next, cIBaseParser* parser);
    int32_t Convert(const cArgInfo& argument, const char* token, cIBaseParser* parser);
    int32_t ConvertScalar(const cArgInfo& argument, const char* token, cIBaseParser* parser);
    int32_t Append(const cArgInfo& argument, const char* token, cIBaseParser* parser);
    void SetFlag(int32_t flagBit);
    // Sets the message from a format, at most 1023 characters.
    void SetMessage(const char* format, ...);

    std::string TypeName(const cArgInfo& argument) const;
    std::string ArgumentLine(const std::vector<cArgInfo>& arguments, bool html) const;

    std::string mBrief;
    std::string mDescription;
    std::vector<cArgInfo> mPositional;
    std::vector<cOptionsSpec> mOptions;
    std::vector<cEnumSpec> mEnums;
    bool mAcceptHelp;
    uint32_t mFlags = 0;
    std::string mMessage;
    // The pieces of list arguments split during the last check: list
    // destinations of const char* point into them.
    std::vector<std::unique_ptr<cArguments>> mSplitTokens;
};

} // namespace nYXCommandParser
