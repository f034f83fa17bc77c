#include "QV/QVMirlD/QVMissingObject.h"

bool cQVMissingObject::Init(const char* name, uint32_t guid, int32_t objectType, int16_t saveType, int32_t tileKind,
                            uint32_t replacementGUID)
{
    mName = name ? name : "";
    mGUID = guid;
    mObjectType = objectType;
    mSaveType = saveType;
    mTileKind = tileKind;
    mReplacementGUID = replacementGUID;
    return true;
}
