#include "YXFrame/Script/YXCommandParser/YXCommandParserScope.h"

#include "YXFrame/Script/YXCommandParser/YXCommandParser.h"

#include <cstring>
#include <string>

namespace nYXCommandParser {

// ---- cVariableScope ------------------------------------------------------------------

cVariableScope* cVariableScope::FindChild(const char* name, int32_t length) const
{
    const auto child = mChildren.find(cSubString(name, length));
    return child == mChildren.end() ? nullptr : child->second.get();
}

cVariableScope* cVariableScope::GetOrCreateChild(const char* name, int32_t length)
{
    if (cVariableScope* const existing = FindChild(name, length)) {
        return existing;
    }
    const cSubString key = mNamePool.Add(name, length);
    cVariableScope* const child = new cVariableScope();
    mChildren.emplace(key, std::unique_ptr<cVariableScope>(child));
    return child;
}

bool cVariableScope::RemoveChild(const char* name, int32_t length)
{
    return mChildren.erase(cSubString(name, length)) != 0;
}

const char* cVariableScope::FindVariable(const char* name, int32_t length) const
{
    const auto variable = mVariables.find(cSubString(name, length));
    return variable == mVariables.end() ? nullptr : variable->second.c_str();
}

void cVariableScope::SetVariable(const char* name, int32_t length, const char* value)
{
    const auto variable = mVariables.find(cSubString(name, length));
    if (variable != mVariables.end()) {
        variable->second = value;
        return;
    }
    mVariables.emplace(mNamePool.Add(name, length), std::string(value));
}

void cVariableScope::Clear(bool deleteAll)
{
    mVariables.clear();
    for (auto child = mChildren.begin(); child != mChildren.end();) {
        if (!deleteAll && child->second->GetUseCount() != 0) {
            child->second->Clear(false);
            ++child;
        } else {
            child = mChildren.erase(child);
        }
    }
    // Kept children's keys live in the pool; otherwise nothing refers to it.
    if (mChildren.empty()) {
        mNamePool.Clear();
    }
}

bool cVariableScope::FindPath(const char* path, cVariableScope** parent, cSubString* childKey)
{
    cVariableScope* scope = this;
    for (;;) {
        const char* const colon = std::strchr(path, ':');
        const int32_t headLength =
            static_cast<int32_t>(colon ? colon - path : static_cast<std::ptrdiff_t>(std::strlen(path)));
        const auto child = scope->mChildren.find(cSubString(path, headLength));
        if (child == scope->mChildren.end()) {
            return false;
        }
        if (colon && colon[1] != '\0') {
            scope = child->second.get();
            path = colon + 1;
            continue;
        }
        *parent = scope;
        *childKey = child->first;
        return true;
    }
}

// ---- The interpreter's scopes -----------------------------------------------------------

namespace {

// Follows the namespace parts of the name from the scope; null when a part
// names no child or the last part no variable.
const char* LookupInScope(const cVariableScope* scope, const char* name)
{
    for (;;) {
        const char* const colon = std::strchr(name, ':');
        if (!colon) {
            return scope->FindVariable(name, static_cast<int32_t>(std::strlen(name)));
        }
        scope = scope->FindChild(name, static_cast<int32_t>(colon - name));
        if (!scope) {
            return nullptr;
        }
        name = colon + 1;
    }
}

} // namespace

const char* cBaseParser::FindVariable(const char* name)
{
    if (!name) {
        return nullptr;
    }
    if (mTrace.varLookup) {
        WriteOutput((std::string("checking for var '") + name + "'").c_str());
    }
    const char* value = nullptr;
    if (name[0] == ':') {
        value = LookupInScope(&mRootScope, name + 1);
    } else {
        for (auto scope = mScopeStack.rbegin(); scope != mScopeStack.rend() && !value; ++scope) {
            value = LookupInScope(*scope, name);
        }
    }
    if (mTrace.varLookup) {
        WriteOutput(value ? (std::string(" -- found, value = '") + value + "'\n").c_str() : " -- not found!\n");
    }
    return value;
}

void cBaseParser::SetVariable(const char* name, const char* value)
{
    if (!name) {
        return;
    }
    if (!value) {
        value = "";
    }
    if (mTrace.varAssignment) {
        WriteOutput((std::string("'") + mNamespacePath.ToChar() + name + "' = '" + value + "'\n").c_str());
    }
    cVariableScope* scope = mScopeStack.back();
    if (name[0] == ':') {
        scope = &mRootScope;
        ++name;
    }
    for (const char* colon = std::strchr(name, ':'); colon; colon = std::strchr(name, ':')) {
        scope = scope->GetOrCreateChild(name, static_cast<int32_t>(colon - name));
        name = colon + 1;
    }
    scope->SetVariable(name, static_cast<int32_t>(std::strlen(name)), value);
}

void cBaseParser::PushNamespace(const char* name)
{
    if (!name) {
        name = "";
    }
    if (mTrace.scope) {
        WriteOutput((std::string("entering namespace '") + name + "'\n").c_str());
    }
    cVariableScope* const child = mScopeStack.back()->GetOrCreateChild(name, static_cast<int32_t>(std::strlen(name)));
    child->AddUse();
    mScopeStack.push_back(child);
    mNamespacePathLengths.push_back(static_cast<int32_t>(mNamespacePath.Strlen()));
    mNamespacePath.Append(name);
    mNamespacePath.Append(":");
}

cVariableScope* cBaseParser::PopNamespace()
{
    if (mTrace.scope) {
        WriteOutput((std::string("leaving namespace '") + mNamespacePath.ToChar() + "'\n").c_str());
    }
    // The root never leaves the stack.
    if (mScopeStack.size() <= 1 || mNamespacePathLengths.empty()) {
        return nullptr;
    }
    mNamespacePath.Resize(static_cast<uint32_t>(mNamespacePathLengths.back()));
    mNamespacePathLengths.pop_back();
    cVariableScope* const top = mScopeStack.back();
    top->RemoveUse();
    mScopeStack.pop_back();
    return top;
}

void cBaseParser::PurgeNamespace(const char* path)
{
    if (!path) {
        return;
    }
    if (mTrace.scope) {
        WriteOutput((std::string("purging namespace '") + path + "'\n").c_str());
    }
    cVariableScope* parent = nullptr;
    cSubString key;
    if (!mRootScope.FindPath(path, &parent, &key)) {
        return;
    }
    cVariableScope* const child = parent->FindChild(key.text, key.length);
    if (child->GetUseCount() != 0) {
        // An entered namespace stays on the stack: it is emptied, not removed.
        child->Clear(false);
    } else {
        // The key lives in the parent's pool, which outlives the erase.
        parent->RemoveChild(key.text, key.length);
    }
}

} // namespace nYXCommandParser
