#pragma once

// Namespace scopes of script variables. The interpreter owns a root scope
// and, below it, named child scopes; a stack of the entered scopes decides
// where reads search and where writes go.

#include "YXFrame/Script/YXCommandParser/YXCommandParserUtil.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace nYXCommandParser {

class cVariableScope {
public:
    typedef std::unordered_map<cSubString, std::string, cSubStringHash> tVariables;
    typedef std::unordered_map<cSubString, std::unique_ptr<cVariableScope>, cSubStringHash> tChildren;

    cVariableScope() = default;
    cVariableScope(const cVariableScope&) = delete;
    cVariableScope& operator=(const cVariableScope&) = delete;
    // Destroys the whole subtree.
    ~cVariableScope() = default;

    // The child named exactly so (colons included); null when absent.
    cVariableScope* FindChild(const char* name, int32_t length) const;
    // The same, creating an empty child when it is missing.
    cVariableScope* GetOrCreateChild(const char* name, int32_t length);
    // Removes and destroys the child with its subtree; false when absent.
    bool RemoveChild(const char* name, int32_t length);

    // Null when the scope has no variable of that name.
    const char* FindVariable(const char* name, int32_t length) const;
    // Replaces the value of an existing variable or enters a new one.
    void SetVariable(const char* name, int32_t length, const char* value);

    // Removes every variable. Every child goes with its subtree, except,
    // when deleteAll is false, a child that is on the scope stack: that one
    // is cleared the same way and stays under its name.
    void Clear(bool deleteAll);

    // Splits the path at its first colon: the head must name a child; when
    // text follows the colon the search goes on in that child with the rest,
    // otherwise the answer is this scope and the child's key. A path and the
    // same path followed by a colon name the same namespace.
    bool FindPath(const char* path, cVariableScope** parent, cSubString* childKey);

    // How many times this scope is on the interpreter's scope stack.
    int32_t GetUseCount() const { return mUseCount; }
    void AddUse() { ++mUseCount; }
    void RemoveUse() { --mUseCount; }

    const tVariables& Variables() const { return mVariables; }
    const tChildren& Children() const { return mChildren; }

private:
    tVariables mVariables;
    tChildren mChildren;
    // The characters of the keys of both maps.
    NamePool mNamePool;
    int32_t mUseCount = 0;
};

} // namespace nYXCommandParser
