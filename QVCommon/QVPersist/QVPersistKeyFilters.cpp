#include "QVCommon/QVPersist/QVPersistKeyFilters.h"

#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Persist/YXSceneResourceNames.h"

namespace {

constexpr uint32_t kTypeStringSet = 0x53545223;          // 'STR#'
constexpr uint32_t kTypeObjectDefinition = 0x4f424a44;   // 'OBJD'
constexpr uint32_t kTypeBehaviourConstants = 0x42434f4e; // 'BCON'
constexpr uint32_t kTypeBehaviourTree = 0x42484156;      // 'BHAV'
constexpr uint32_t kTypeInteractionTable = 0x54544142;   // 'TTAB'

const uint32_t kLongTermTypes[] = {0x5b12bf90, 0x4c697e5a, kTypeObjectDefinition, 0xebcf3e27, 0xfba4da51};

} // namespace

bool cQVPersistSmallObjectKeyFilter::IsKeyIncluded(const cYXPersistResourceKey& key)
{
    return key.mType == kTypeStringSet;
}

bool cQVPersistLongTermObjectKeyFilter::IsKeyIncluded(const cYXPersistResourceKey& key)
{
    for (const uint32_t type : kLongTermTypes) {
        if (key.mType == type) {
            return true;
        }
    }
    return false;
}

bool cQVPersistMirlKeyFilter::IsKeyIncluded(const cYXPersistResourceKey& key)
{
    return key.mType == kTypeBehaviourConstants || key.mType == kTypeBehaviourTree ||
           key.mType == kTypeInteractionTable;
}

bool cQVSceneGraphFileNameToResKeyConverter::AcceptsFileName(const cIYXString&,
                                                             cIYXPersistDBSegmentDirectoryFiles* segment)
{
    return segment && segment->GetExtensionMap();
}

bool cQVSceneGraphFileNameToResKeyConverter::FileNameToResKey(const cIYXString& fileName, cYXPersistResourceKey& out,
                                                              cIYXPersistDBSegmentDirectoryFiles* segment)
{
    cIYXPersistRESIDtoExtensionMap* const map = segment ? segment->GetExtensionMap() : nullptr;
    if (!map) {
        return false;
    }
    cJBString name;
    cJBString extension;
    cJBFile::GetFileName(fileName, name, false);
    cJBFile::GetExtension(fileName, extension);
    uint32_t type = 0;
    if (!map->GetTypeForExtension(extension, type)) {
        return false;
    }
    return nJBSceneGraph::CreateKeyFromName(&out, name, type);
}

bool cQVSceneGraphFileNameToResKeyConverter::ResKeyToFileName(const cYXPersistResourceKey& key, cIYXString&,
                                                              cIYXString& extension,
                                                              cIYXPersistDBSegmentDirectoryFiles* segment)
{
    cIYXPersistRESIDtoExtensionMap* const map = segment ? segment->GetExtensionMap() : nullptr;
    if (!map) {
        return false;
    }
    map->GetExtensionForType(key.mType, extension);
    return false;
}

void cQVPersistResourceKeyFilterIgnoreDuplicates::SetGroup(uint32_t group)
{
    mMatchGroup = true;
    mGroup = group;
}

void cQVPersistResourceKeyFilterIgnoreDuplicates::SetType(uint32_t type)
{
    mMatchType = true;
    mType = type;
}

bool cQVPersistResourceKeyFilterIgnoreDuplicates::IsKeyIncluded(const cYXPersistResourceKey& key)
{
    if ((mMatchGroup && key.mGroup != mGroup) || (mMatchType && key.mType != mType)) {
        return false;
    }
    return mSeen.insert(key).second;
}
