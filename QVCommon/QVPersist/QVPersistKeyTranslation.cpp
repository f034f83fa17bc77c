#include "QVCommon/QVPersist/QVPersistKeyTranslation.h"

cQVKeyXlate::cQVKeyXlate(uint32_t fromGroup, uint32_t toGroup) : mFromGroup(fromGroup), mToGroup(toGroup) {}

bool cQVKeyXlate::TranslateKey(const cYXPersistResourceKey& in, cYXPersistResourceKey* out)
{
    if (!out) {
        return false;
    }
    const bool applies = in.mGroup == mFromGroup;
    *out = in;
    if (applies) {
        out->mGroup = mToGroup;
    }
    return applies;
}

cIQVPersistKeyTranslation* cQVPersistGroupIDTranslation::GetKeyTranslation()
{
    return this;
}

void cQVPersistGroupIDTranslation::AddGroupMapping(uint32_t from, uint32_t to)
{
    mGroups[from] = to;
}

void cQVPersistGroupIDTranslation::SetDefaultGroup(uint32_t group)
{
    mDefaultGroup = group;
}

bool cQVPersistGroupIDTranslation::TranslateKey(const cYXPersistResourceKey& in, cYXPersistResourceKey* out)
{
    if (!out) {
        return false;
    }
    const uint32_t group = in.mGroup;
    *out = in;
    const auto mapped = mGroups.find(group);
    if (mapped != mGroups.end()) {
        out->mGroup = mapped->second;
        return true;
    }
    if (mDefaultGroup != 0) {
        out->mGroup = mDefaultGroup;
        return true;
    }
    return false;
}
