#include "QVCommon/QVCommon/QVGUIDTranslation.h"

#include "YXFrame/Dranny/Base/JBVariant.h"

bool GUIDTranslation::Write(cIYXOStream& stream)
{
    stream.SetUserData(new cJBVariant(kGUIDTranslationVersion));
    stream.SetUint32(kCLSID_GUIDTranslation);
    stream.SetUint32(kGUIDTranslationVersion);
    stream.SetUint32(0);
    stream.SetUint32(static_cast<uint32_t>(mPairs.size()));
    for (const GUIDPair& pair : mPairs) {
        stream.SetSint32(pair.from);
        stream.SetSint32(pair.to);
    }
    return !stream.HasError();
}

bool GUIDTranslation::Read(cIYXIStream& stream)
{
    uint32_t classId = 0;
    uint32_t version = 0;
    uint32_t reserved = 0;
    uint32_t count = 0;
    stream.GetUint32(classId);
    stream.GetUint32(version);
    stream.GetUint32(reserved);
    stream.SetUserData(new cJBVariant(version));
    stream.GetUint32(count);
    mPairs.clear();
    // Pairs are appended one at a time as they are read, so a damaged count
    // allocates nothing and the first failed read ends the table.
    for (uint32_t index = 0; index < count && !stream.HasError(); ++index) {
        GUIDPair pair;
        if (!stream.GetSint32(pair.from) || !stream.GetSint32(pair.to)) {
            break;
        }
        mPairs.push_back(pair);
    }
    return !stream.HasError();
}

void GUIDTranslation::AddTranslation(uint32_t from, uint32_t to)
{
    GUIDPair pair;
    pair.from = static_cast<int32_t>(from);
    pair.to = static_cast<int32_t>(to);
    mPairs.push_back(pair);
}

uint32_t GUIDTranslation::Translate(uint32_t guid)
{
    for (GUIDPair& pair : mPairs) {
        pair.used = false;
    }
    int32_t current = static_cast<int32_t>(guid);
    for (bool found = true; found;) {
        found = false;
        for (GUIDPair& pair : mPairs) {
            if (!pair.used && pair.from == current) {
                current = pair.to;
                pair.used = true;
                found = true;
                break;
            }
        }
    }
    return static_cast<uint32_t>(current);
}
