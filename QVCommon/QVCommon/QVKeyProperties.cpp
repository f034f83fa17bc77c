#include "QVCommon/QVCommon/QVKeyProperties.h"

#include "QVCommon/QVCommon/QVAppFWLinks.h"

#include <string>

namespace {

ibasic_string KeyPropertyName(const char* prefix, const char* field)
{
    ibasic_string name(prefix ? prefix : "");
    name += field;
    return name;
}

bool ReadKeyPropertyField(cIYXPropertySetString& properties, const char* prefix, const char* field,
                          uint32_t& out)
{
    AnyUint32 value;
    if (!properties.GetProperty(KeyPropertyName(prefix, field), value)) {
        return false;
    }
    out = value.mValue;
    return true;
}

} // namespace

bool QVWriteKeyProperties(const cYXPersistResourceKey& key, const char* prefix, cIYXPropertySetString& properties)
{
    uint32_t group = key.mGroup;
    if (group >= kQVLocalGroupFirst && group <= kQVLocalGroupLast && QVAppFWLinks().portableGroupOf) {
        group = QVAppFWLinks().portableGroupOf(group);
    }
    properties.SetProperty(KeyPropertyName(prefix, "restypeid"), AnyUint32(key.mType));
    properties.SetProperty(KeyPropertyName(prefix, "groupid"), AnyUint32(group));
    properties.SetProperty(KeyPropertyName(prefix, "id"), AnyUint32(key.mInstance));
    return true;
}

bool QVReadKeyProperties(cYXPersistResourceKey& key, const char* prefix, cIYXPropertySetString& properties,
                         cIYXUnknown* owner)
{
    ReadKeyPropertyField(properties, prefix, "restypeid", key.mType);
    uint32_t group = 0;
    if (ReadKeyPropertyField(properties, prefix, "groupid", group)) {
        uint32_t localGroup = 0;
        if ((group == kQVPackageOwnGroup || group > kQVPortableGroupLimit) && owner &&
            QVAppFWLinks().packageLocalGroup && QVAppFWLinks().packageLocalGroup(owner, group, localGroup)) {
            group = localGroup;
        }
        key.mGroup = group;
    }
    ReadKeyPropertyField(properties, prefix, "id", key.mInstance);
    return true;
}
