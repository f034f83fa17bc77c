#include "YXFrame/Script/YXCommandParser/YXCommandParserArguments.h"

#include "YXFrame/Script/YXCommandParser/YXCommandParserError.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParserUtil.h"
#include "mac/include/Win32Kernel.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace nYXCommandParser {

namespace nDetail {

bool ScanToken(const char* cursor, cTokenScan& token)
{
    while (IsWhitespace(*cursor)) {
        ++cursor;
    }
    if (*cursor == '\0') {
        return false;
    }
    const char* const start = cursor;
    token.begin = start;
    token.enclosed = false;
    int32_t depth = 0;
    const char* scan = start;
    for (;;) {
        const char character = *scan;
        if (character == '\0') {
            if (depth > 0) {
                throw cError("missing ')'");
            }
            token.end = scan;
            token.next = scan;
            return true;
        }
        if (character == '"') {
            if (depth == 0 && scan != start) {
                token.end = scan;
                token.next = scan;
                return true;
            }
            const char* const close = std::strchr(scan + 1, '"');
            if (!close) {
                throw cError("missing end quote");
            }
            if (depth == 0) {
                // A quoted token: the quotes go, the text between them stays.
                token.begin = start + 1;
                token.end = close;
                token.next = close + 1;
                token.enclosed = true;
                return true;
            }
            scan = close + 1;
            continue;
        }
        if (character == '(') {
            if (depth == 0 && scan != start) {
                token.end = scan;
                token.next = scan;
                return true;
            }
            ++depth;
            ++scan;
            continue;
        }
        if (character == ')') {
            if (depth == 0) {
                throw cError("unexpected ')'");
            }
            --depth;
            if (depth == 0) {
                // Depth comes back to 0 only in a token that began with "(":
                // one pair of outer parentheses is removed.
                token.begin = start + 1;
                token.end = scan;
                token.next = scan + 1;
                token.enclosed = true;
                return true;
            }
            ++scan;
            continue;
        }
        if (depth == 0 && IsWhitespace(character)) {
            token.end = scan;
            token.next = scan;
            return true;
        }
        ++scan;
    }
}

} // namespace nDetail

cArguments::cArguments(const cArguments& other) : cIArguments()
{
    CopyFrom(other);
}

cArguments& cArguments::operator=(const cArguments& other)
{
    if (this != &other) {
        CopyFrom(other);
    }
    return *this;
}

void cArguments::CopyFrom(const cArguments& other)
{
    mText = other.mText;
    mPositionalCount = other.mPositionalCount;
    mSkipName = other.mSkipName;
    mCaseSensitive = other.mCaseSensitive;
    const char* const oldBase = other.mText.data();
    const char* const newBase = mText.data();
    mTokens.clear();
    for (const char* token : other.mTokens) {
        mTokens.push_back(newBase + (token - oldBase));
    }
    mSwitches = other.mSwitches;
    for (cSwitchArgInfo& record : mSwitches) {
        record.name = newBase + (record.name - oldBase);
    }
}

int32_t cArguments::Parse(const char* text, bool skipName, bool caseSensitive)
{
    mSkipName = skipName;
    mCaseSensitive = caseSensitive;
    mTokens.clear();
    mSwitches.clear();
    mTokens.reserve(10);
    mSwitches.reserve(10);
    if (!text) {
        text = "";
    }
    const size_t textLength = std::strlen(text);
    if (mText.size() < textLength + 1) {
        mText.resize(textLength + 1);
    }
    mPositionalCount = 0;

    // Offsets while the buffer may still grow; pointers once it is filled.
    std::vector<size_t> tokenOffsets;
    std::vector<size_t> switchNameOffsets;
    size_t position = 0;
    bool switchOpen = false;

    const char* cursor = text;
    nDetail::cTokenScan token;
    while (nDetail::ScanToken(cursor, token)) {
        const size_t length = static_cast<size_t>(token.end - token.begin);
        if (!token.enclosed && length == 1 && token.begin[0] == '-') {
            throw cError("illegal switch string");
        }
        const int32_t index = static_cast<int32_t>(tokenOffsets.size());
        tokenOffsets.push_back(position);
        if (!token.enclosed && length >= 2 && token.begin[0] == '-' && IsLetter(token.begin[1])) {
            mSwitches.push_back(cSwitchArgInfo{nullptr, index + 1, 0, false});
            switchNameOffsets.push_back(position + 1);
            switchOpen = true;
        } else if (!switchOpen) {
            ++mPositionalCount;
        } else {
            ++mSwitches.back().argCount;
        }
        if (mText.size() < position + length + 1) {
            mText.resize(position + length + 1);
        }
        std::memcpy(mText.data() + position, token.begin, length);
        mText[position + length] = '\0';
        position += length + 1;
        cursor = token.next;
    }
    tokenOffsets.push_back(position);

    const char* const base = mText.data();
    for (size_t offset : tokenOffsets) {
        mTokens.push_back(base + offset);
    }
    for (size_t index = 0; index < mSwitches.size(); ++index) {
        mSwitches[index].name = base + switchNameOffsets[index];
    }
    std::stable_sort(mSwitches.begin(), mSwitches.end(),
                     [this](const cSwitchArgInfo& a, const cSwitchArgInfo& b) {
                         return CompareNames(a.name, b.name) < 0;
                     });
    if (mPositionalCount != 0 && mSkipName) {
        --mPositionalCount;
    }
    return mPositionalCount;
}

int32_t cArguments::CompareNames(const char* a, const char* b) const
{
    return mCaseSensitive ? std::strcmp(a, b) : _stricmp(a, b);
}

cArguments::cSwitchArgInfo* cArguments::FindPendingSwitch(const char* name)
{
    // Records of one name sit together in line order, and lookups always take
    // the first pending one, so the processed records of a name come first.
    auto record = std::lower_bound(mSwitches.begin(), mSwitches.end(), name,
                                   [this](const cSwitchArgInfo& info, const char* key) {
                                       return CompareNames(info.name, key) < 0;
                                   });
    for (; record != mSwitches.end() && CompareNames(record->name, name) == 0; ++record) {
        if (!record->processed) {
            return &*record;
        }
    }
    return nullptr;
}

bool cArguments::HasSwitch(const char* name)
{
    cSwitchArgInfo* const record = FindPendingSwitch(name);
    if (!record) {
        return false;
    }
    if (record->argCount != 0) {
        throw cError("Not expecting any arguments for switch '%s'", name);
    }
    record->processed = true;
    return true;
}

const char* const* cArguments::GetSwitchArgsExact(const char* name, uint32_t count)
{
    return GetSwitchArgs(name, nullptr, count, count);
}

const char* const* cArguments::GetSwitchArgs(const char* name, uint32_t* count, uint32_t minimum,
                                             uint32_t maximum)
{
    cSwitchArgInfo* const record = FindPendingSwitch(name);
    if (!record) {
        return nullptr;
    }
    const uint32_t argCount = static_cast<uint32_t>(record->argCount);
    if (argCount < minimum) {
        throw cError("Expecting at least %d arguments for switch '%s'", static_cast<int>(minimum), name);
    }
    if (argCount > maximum) {
        throw cError("Expecting at most %d arguments for switch '%s'", static_cast<int>(maximum), name);
    }
    if (count) {
        *count = argCount;
    }
    record->processed = true;
    return mTokens.data() + record->firstArg;
}

const char* cArguments::GetArg(int32_t index)
{
    if (index < 0 || index >= GetArgCount()) {
        return nullptr;
    }
    return mTokens[static_cast<size_t>(index)];
}

void cArguments::GetArgv(int32_t* count, const char* const** tokens)
{
    if (count) {
        *count = GetArgCount();
    }
    if (tokens) {
        *tokens = mTokens.data();
    }
}

int32_t cArguments::GetArgLength(int32_t index)
{
    if (index < 0 || index >= GetArgCount()) {
        return 0;
    }
    const size_t at = static_cast<size_t>(index);
    return static_cast<int32_t>(mTokens[at + 1] - mTokens[at]) - 1;
}

int32_t cArguments::GetArgCount()
{
    // The last entry only marks the end of the last token.
    return mTokens.empty() ? 0 : static_cast<int32_t>(mTokens.size()) - 1;
}

int32_t cArguments::GetPositionalCount()
{
    return mPositionalCount;
}

int32_t cArguments::GetSwitchCount()
{
    return static_cast<int32_t>(mSwitches.size());
}

const char* const* cArguments::GetArgsExact(uint32_t count)
{
    return GetArgs(nullptr, count, count);
}

const char* const* cArguments::GetArgs(uint32_t* count, uint32_t minimum, uint32_t maximum)
{
    const int64_t positional = mPositionalCount;
    if (positional < static_cast<int64_t>(minimum)) {
        throw cError("Expecting at least %d arguments", static_cast<int>(minimum));
    }
    if (positional > static_cast<int64_t>(maximum)) {
        throw cError("Expecting at most %d arguments", static_cast<int>(maximum));
    }
    if (count) {
        *count = static_cast<uint32_t>(mPositionalCount);
    }
    if (mPositionalCount == 0) {
        return nullptr;
    }
    return mTokens.data() + (mSkipName ? 1 : 0);
}

bool cArguments::IsSwitchPending(const char* name)
{
    return FindPendingSwitch(name) != nullptr;
}

int32_t cArguments::GetUnhandledSwitchCount()
{
    int32_t count = 0;
    for (const cSwitchArgInfo& record : mSwitches) {
        if (!record.processed) {
            ++count;
        }
    }
    return count;
}

void cArguments::GetUnhandledSwitches(std::vector<const char*>& names)
{
    names.clear();
    for (const cSwitchArgInfo& record : mSwitches) {
        if (!record.processed) {
            names.push_back(record.name);
        }
    }
}

void cArguments::CheckSwitchesHandled()
{
    std::string list;
    for (const cSwitchArgInfo& record : mSwitches) {
        if (!record.processed) {
            list += ' ';
            list += record.name;
        }
    }
    if (!list.empty()) {
        throw cError(cError::kComposed, "Unhandled switches: " + list);
    }
}

} // namespace nYXCommandParser
