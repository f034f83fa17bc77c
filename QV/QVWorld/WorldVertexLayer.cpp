#include "QV/QVWorld/WorldVertexLayer.h"

#include <cmath>

namespace nQVWorld {

namespace {

bool IsOrderableLocation(const cLocation& location)
{
    // The exact order has no place for a coordinate that is not a number:
    // such a key would break the map's ordering.
    return !std::isnan(location.x) && !std::isnan(location.y);
}

} // namespace

void cVertexLayer::SetVertexObject(int32_t id, const cLocation& location)
{
    const auto previous = mById.find(id);
    if (previous != mById.end()) {
        const auto linked = mByLocation.find(previous->second);
        if (linked != mByLocation.end() && linked->second == id) {
            mByLocation.erase(linked);
        }
        mById.erase(previous);
    }
    if (!IsOrderableLocation(location) || mByLocation.count(location) != 0) {
        return;
    }
    mByLocation[location] = id;
    mById[id] = location;
}

void cVertexLayer::RemoveVertexObject(int32_t id, const cLocation& location)
{
    if (!IsOrderableLocation(location)) {
        return;
    }
    const auto found = mByLocation.find(location);
    if (found == mByLocation.end() || found->second != id) {
        return;
    }
    mByLocation.erase(found);
    mById.erase(id);
}

int32_t cVertexLayer::GetVertexObject(const cLocation& location) const
{
    if (!IsOrderableLocation(location)) {
        return -1;
    }
    const auto found = mByLocation.find(location);
    return found == mByLocation.end() ? -1 : found->second;
}

bool cVertexLayer::GetObjectLocation(int32_t id, cLocation& location) const
{
    const auto found = mById.find(id);
    if (found == mById.end()) {
        return false;
    }
    location = found->second;
    return true;
}

void cVertexLayer::Clear()
{
    mByLocation.clear();
    mById.clear();
}

bool cVertexLayer::Write(cIYXOStream& stream)
{
    bool written = WriteWorldRecordHeader(stream, kClassID_cVertexLayer, 1, "cVertexLayer");
    written = stream.SetSint32(static_cast<int32_t>(mByLocation.size())) && written;
    for (const auto& entry : mByLocation) {
        written = stream.SetSint32(entry.first.level) && written;
        written = stream.SetFloat32(entry.first.x) && written;
        written = stream.SetFloat32(entry.first.y) && written;
        written = stream.SetSint32(entry.second) && written;
    }
    return written && !stream.HasError();
}

bool cVertexLayer::Read(cIYXIStream& stream)
{
    if (!ReadWorldRecordHeader(stream, kClassID_cVertexLayer, 1)) {
        return false;
    }
    int32_t count = 0;
    if (!stream.GetSint32(count) || count < 0) {
        return false;
    }
    cVertexLayer read;
    for (int32_t number = 0; number < count; ++number) {
        cLocation location;
        int32_t id = 0;
        if (!stream.GetSint32(location.level) || !stream.GetFloat32(location.x) || !stream.GetFloat32(location.y) ||
            !stream.GetSint32(id) || !IsOrderableLocation(location)) {
            return false;
        }
        read.SetVertexObject(id, location);
    }
    if (stream.HasError()) {
        return false;
    }
    mByLocation.swap(read.mByLocation);
    mById.swap(read.mById);
    return true;
}

} // namespace nQVWorld
