#include "PropertySetTestSupport.h"

#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/PropertySets/YXXmlParser.h"
#include "YXFrame/Dranny/PropertySets/YXXmlWriter.h"

#include <algorithm>
#include <cstring>

namespace nPropertySetTest {

bool cMemoryOStream::SetVoid(const void* buffer, uint32_t size)
{
    if (mBytes.size() + size > mLimit) {
        mError = true;
        return false;
    }
    const auto* const bytes = static_cast<const uint8_t*>(buffer);
    mBytes.insert(mBytes.end(), bytes, bytes + size);
    return true;
}

bool cMemoryIStream::Skip(uint32_t count)
{
    if (mBytes.size() - mPosition < count) {
        mError = true;
        return false;
    }
    mPosition += count;
    return true;
}

bool cMemoryIStream::GetVoid(void* buffer, uint32_t size)
{
    if (mBytes.size() - mPosition < size) {
        mError = true;
        return false;
    }
    std::memcpy(buffer, mBytes.data() + mPosition, size);
    mPosition += size;
    return true;
}

bool cMemoryRecord::QueryInterface(uint32_t iid, void** out)
{
    if (iid == kIID_cIYXIStream) {
        *out = static_cast<cIYXIStream*>(this);
    } else if (iid == kIID_cIYXOStream) {
        *out = static_cast<cIYXOStream*>(this);
    } else if (iid == kIID_cIYXPersistDBRecord || iid == kIID_cIYXUnknown) {
        *out = static_cast<cIYXPersistDBRecord*>(this);
    } else {
        return false;
    }
    return true;
}

bool cMemoryRecord::Skip(uint32_t count)
{
    if (mBytes.size() - mPosition < count) {
        return false;
    }
    mPosition += count;
    return true;
}

bool cMemoryRecord::GetVoid(void* buffer, uint32_t size)
{
    if (mBytes.size() - mPosition < size) {
        return false;
    }
    std::memcpy(buffer, mBytes.data() + mPosition, size);
    mPosition += size;
    return true;
}

bool cMemoryRecord::SetVoid(const void* buffer, uint32_t size)
{
    if (mBytes.size() < mPosition + size) {
        mBytes.resize(mPosition + size);
    }
    std::memcpy(mBytes.data() + mPosition, buffer, size);
    mPosition += size;
    return true;
}

bool cMemoryRecord::SetSize(uint32_t size)
{
    if (!mResizable) {
        return false;
    }
    mBytes.resize(size);
    mPosition = std::min<size_t>(mPosition, size);
    return true;
}

bool cMemoryRecord::SeekAbsolute(uint32_t position)
{
    if (position > mBytes.size()) {
        return false;
    }
    mPosition = position;
    return true;
}

bool cMemoryRecord::SeekRelative(int32_t delta)
{
    const int64_t target = static_cast<int64_t>(mPosition) + delta;
    return target >= 0 && SeekAbsolute(static_cast<uint32_t>(target));
}

void PutU8(tBytes& bytes, uint8_t value)
{
    bytes.push_back(value);
}

void PutU16(tBytes& bytes, uint16_t value)
{
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

void PutU32(tBytes& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
}

void PutText(tBytes& bytes, const std::string& text)
{
    PutU32(bytes, static_cast<uint32_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
}

tBytes Bytes(std::initializer_list<uint8_t> values)
{
    return tBytes(values);
}

std::string Text(const tBytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

void cRegistryFixture::SetUp()
{
    static cYXCOM registry;
    static const bool attached = [] {
        YXRootCOMDirector()->AddDirector(YXExpatCOMDirector());
        YXRootCOMDirector()->AddDirector(YXXmlUtilsCOMDirector());
        return true;
    }();
    (void)attached;
    // Other tests of this program point the root at registries of their own;
    // starting ours again points it back here.
    cIYXCOM& view = registry;
    view.Shutdown();
    ASSERT_TRUE(view.Init());
    ASSERT_EQ(&view, YXCOM());
}

} // namespace nPropertySetTest
