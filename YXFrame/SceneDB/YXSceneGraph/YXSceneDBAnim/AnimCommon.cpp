#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/AnimCommon.h"

#include "YXFrame/Dranny/Base/YXPersistDBSerialRecord.h"

#include <cmath>

namespace nYXSceneDBAnim {

bool RecordBytesLeft(cIYXPersistReader& reader, uint64_t& out)
{
    cIYXIStream* const stream = reader.GetStream();
    void* answer = nullptr;
    if (!stream || !stream->QueryInterface(kIID_cIYXPersistDBSerialRecord, &answer)) {
        return false;
    }
    const cJBAutoRefCount<cIYXPersistDBSerialRecord> record =
        AdoptReference<cIYXPersistDBSerialRecord>(answer);
    const uint32_t size = record->GetSize();
    const uint32_t position = record->GetPosition();
    out = position < size ? size - position : 0;
    return true;
}

bool ReadHasFailed(cIYXPersistReader& reader)
{
    if (reader.ReadFailed()) {
        return true;
    }
    cIYXIStream* const stream = reader.GetStream();
    return !stream || stream->HasError();
}

int32_t TruncateToInt(float value)
{
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 2147483648.0f) {
        return INT32_MAX;
    }
    if (value <= -2147483648.0f) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(value);
}

} // namespace nYXSceneDBAnim
