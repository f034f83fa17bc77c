#include "YXFrame/Dranny/Messaging/YXMessage.h"

#include "YXFrame/Dranny/Framework/YXClassRegistry.h"

#include <cstdlib>
#include <new>

namespace {

// Passes every write on to a target stream (or to nowhere) and counts the
// bytes, so the writer of a net message learns the length of an extra's body
// before it writes the body, whatever byte order the target uses.
class cCountingOStream : public cJBOStream {
public:
    explicit cCountingOStream(cIYXOStream* target) : mTarget(target) {}

    // Counting differs from the stream base's: the counter lives on the
    // stack, so references never delete it.
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }

    uint32_t Count() const { return mCount; }
    bool Failed() const { return mFailed; }

    bool Flush() override { return !mTarget || mTarget->Flush(); }
    bool SetSint8(int8_t value) override { return Pass(1, mTarget ? mTarget->SetSint8(value) : true); }
    bool SetUint8(uint8_t value) override { return Pass(1, mTarget ? mTarget->SetUint8(value) : true); }
    bool SetSint16(int16_t value) override { return Pass(2, mTarget ? mTarget->SetSint16(value) : true); }
    bool SetUint16(uint16_t value) override { return Pass(2, mTarget ? mTarget->SetUint16(value) : true); }
    bool SetSint32(int32_t value) override { return Pass(4, mTarget ? mTarget->SetSint32(value) : true); }
    bool SetUint32(uint32_t value) override { return Pass(4, mTarget ? mTarget->SetUint32(value) : true); }
    bool SetSint64(int64_t value) override { return Pass(8, mTarget ? mTarget->SetSint64(value) : true); }
    bool SetUint64(uint64_t value) override { return Pass(8, mTarget ? mTarget->SetUint64(value) : true); }
    bool SetFloat32(float value) override { return Pass(4, mTarget ? mTarget->SetFloat32(value) : true); }
    bool SetFloat64(double value) override { return Pass(8, mTarget ? mTarget->SetFloat64(value) : true); }
    bool SetVoid(const void* buffer, uint32_t size) override
    {
        return Pass(size, mTarget ? mTarget->SetVoid(buffer, size) : true);
    }
    bool HasError() const override { return mFailed || (mTarget && mTarget->HasError()); }
    bool SetLittleEndian(bool littleEndian) override
    {
        return mTarget ? mTarget->SetLittleEndian(littleEndian) : cJBOStream::SetLittleEndian(littleEndian);
    }

private:
    bool Pass(uint32_t size, bool written)
    {
        mCount += size;
        if (!written) {
            mFailed = true;
        }
        return written;
    }

    cIYXOStream* mTarget;
    uint32_t mCount = 0;
    bool mFailed = false;
};

// Lets a reader take at most a given number of bytes from the source stream:
// an extra reads its body through it and can neither run past its own bytes
// nor stop the reading of what follows.
class cBoundedIStream : public cJBIStream {
public:
    cBoundedIStream(cIYXIStream& source, uint32_t limit) : mSource(source), mRemaining(limit) {}

    // Lives on the stack like the counting stream: references never delete
    // it.
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }

    uint32_t Remaining() const { return mRemaining; }
    bool Failed() const { return mFailed; }

    bool Skip(uint32_t count) override { return Take(count) && Check(mSource.Skip(count)); }
    bool GetSint8(int8_t& value) override { return Take(1) && Check(mSource.GetSint8(value)); }
    bool GetUint8(uint8_t& value) override { return Take(1) && Check(mSource.GetUint8(value)); }
    bool GetSint16(int16_t& value) override { return Take(2) && Check(mSource.GetSint16(value)); }
    bool GetUint16(uint16_t& value) override { return Take(2) && Check(mSource.GetUint16(value)); }
    bool GetSint32(int32_t& value) override { return Take(4) && Check(mSource.GetSint32(value)); }
    bool GetUint32(uint32_t& value) override { return Take(4) && Check(mSource.GetUint32(value)); }
    bool GetSint64(int64_t& value) override { return Take(8) && Check(mSource.GetSint64(value)); }
    bool GetUint64(uint64_t& value) override { return Take(8) && Check(mSource.GetUint64(value)); }
    bool GetFloat32(float& value) override { return Take(4) && Check(mSource.GetFloat32(value)); }
    bool GetFloat64(double& value) override { return Take(8) && Check(mSource.GetFloat64(value)); }
    bool GetVoid(void* buffer, uint32_t size) override { return Take(size) && Check(mSource.GetVoid(buffer, size)); }
    bool HasError() const override { return mFailed || mSource.HasError(); }
    bool SetLittleEndian(bool littleEndian) override { return mSource.SetLittleEndian(littleEndian); }

private:
    bool Take(uint32_t size)
    {
        if (mFailed || size > mRemaining) {
            mFailed = true;
            return false;
        }
        mRemaining -= size;
        return true;
    }

    bool Check(bool read)
    {
        if (!read) {
            mFailed = true;
        }
        return read;
    }

    cIYXIStream& mSource;
    uint32_t mRemaining;
    bool mFailed = false;
};

// How many net messages are being read inside one another on this thread.
thread_local int32_t tExtraNesting = 0;

class cExtraNestingScope {
public:
    cExtraNestingScope() { ++tExtraNesting; }
    ~cExtraNestingScope() { --tExtraNesting; }
    cExtraNestingScope(const cExtraNestingScope&) = delete;
    cExtraNestingScope& operator=(const cExtraNestingScope&) = delete;
};

} // namespace

// ---- cJBMessage2Standard -------------------------------------------------------------------

void* cJBMessage2Standard::operator new(size_t size)
{
    // Messages cross module boundaries and are freed wherever their last
    // reference goes, so they come from the C heap, never from an allocator
    // that a module may have replaced.
    void* const block = std::malloc(size);
    if (!block) {
        throw std::bad_alloc();
    }
    return block;
}

void cJBMessage2Standard::operator delete(void* block)
{
    std::free(block);
}

cJBMessage2Standard::~cJBMessage2Standard() = default;

bool cJBMessage2Standard::Create(uint32_t iid, void** out)
{
    cJBMessage2Standard* const message = new cJBMessage2Standard;
    if (!message->QueryInterface(iid, out)) {
        delete message;
        return false;
    }
    // Only the type is carried over; the new message is otherwise empty.
    message->SetType(GetType());
    return true;
}

uint32_t cJBMessage2Standard::GetType()
{
    return mType;
}

void cJBMessage2Standard::SetType(uint32_t type)
{
    mType = type;
    SetPresence(kPresentType, type != 0);
}

bool cJBMessage2Standard::IsType(cIYXMessage2* other)
{
    return GetType() == other->GetType();
}

bool cJBMessage2Standard::TypeLess(cIYXMessage2* other)
{
    return GetType() < other->GetType();
}

void cJBMessage2Standard::SetPresence(uint8_t bit, bool present)
{
    mPresence = static_cast<uint8_t>(present ? (mPresence | bit) : (mPresence & ~bit));
}

#define JB_MESSAGE_DATA_WORD(number, bit)                                          \
    bool cJBMessage2Standard::HasData##number()                                    \
    {                                                                              \
        return (mPresence & (bit)) != 0;                                           \
    }                                                                              \
    uint32_t cJBMessage2Standard::GetData##number()                                \
    {                                                                              \
        return static_cast<uint32_t>(mData[(number) - 1]);                         \
    }                                                                              \
    void* cJBMessage2Standard::GetVoid##number()                                   \
    {                                                                              \
        return reinterpret_cast<void*>(mData[(number) - 1]);                       \
    }                                                                              \
    void cJBMessage2Standard::SetData##number(uint32_t value)                      \
    {                                                                              \
        mData[(number) - 1] = value;                                               \
        mPresence = static_cast<uint8_t>(mPresence | (bit));                       \
    }                                                                              \
    void cJBMessage2Standard::SetVoid##number(void* value)                         \
    {                                                                              \
        mData[(number) - 1] = reinterpret_cast<uintptr_t>(value);                  \
        mPresence = static_cast<uint8_t>(mPresence | (bit));                       \
    }

JB_MESSAGE_DATA_WORD(1, kPresentData1)
JB_MESSAGE_DATA_WORD(2, kPresentData2)
JB_MESSAGE_DATA_WORD(3, kPresentData3)
JB_MESSAGE_DATA_WORD(4, kPresentData4)

#undef JB_MESSAGE_DATA_WORD

bool cJBMessage2Standard::HasString()
{
    return (mPresence & kPresentString) != 0;
}

bool cJBMessage2Standard::GetString(uint32_t iid, void** out)
{
    cIYXString* const text = mString;
    return HasString() && text && text->QueryInterface(iid, out);
}

void cJBMessage2Standard::SetString(cIYXString* text)
{
    mString = text;
    SetPresence(kPresentString, text != nullptr);
}

bool cJBMessage2Standard::HasIYXUnknown()
{
    return (mPresence & kPresentObject) != 0;
}

cIYXUnknown* cJBMessage2Standard::GetIYXUnknown()
{
    return mObject;
}

void cJBMessage2Standard::SetIYXUnknown(cIYXUnknown* object)
{
    mObject = object;
    SetPresence(kPresentObject, object != nullptr);
}

bool cJBMessage2Standard::HasExtra()
{
    return (mPresence & kPresentExtra) != 0;
}

bool cJBMessage2Standard::GetExtra(uint32_t iid, void** out)
{
    cIYXSerializable* const extra = mExtra;
    return HasExtra() && extra && extra->QueryInterface(iid, out);
}

void cJBMessage2Standard::SetExtra(cIYXSerializable* extra)
{
    mExtra = extra;
    SetPresence(kPresentExtra, extra != nullptr);
}

// ---- cJBMessage2NetStandard --------------------------------------------------------------------

cIYXSerializable* cJBMessage2NetStandard::GetSerializable()
{
    return this;
}

bool cJBMessage2NetStandard::GetNetFlag()
{
    return mNetFlag;
}

void cJBMessage2NetStandard::SetNetFlag(bool flag)
{
    mNetFlag = flag;
}

uint32_t cJBMessage2NetStandard::GetClassID()
{
    return kCLSID_cJBMessage2NetStandard;
}

bool cJBMessage2NetStandard::Write(cIYXOStream& stream)
{
    bool written = stream.SetUint8(mPresence);
    written = stream.SetUint32(mType) && written;
    if (HasData1()) {
        written = stream.SetUint32(GetData1()) && written;
    }
    if (HasData2()) {
        written = stream.SetUint32(GetData2()) && written;
    }
    if (HasData3()) {
        written = stream.SetUint32(GetData3()) && written;
    }
    if (HasExtra()) {
        cIYXSerializable* const extra = mExtra;
        // A first pass that writes nowhere measures the body, so its length
        // can go in front of it.
        cCountingOStream measure(nullptr);
        if (extra && !extra->Write(measure)) {
            written = false;
        }
        written = stream.SetUint32(extra ? extra->GetClassID() : 0) && written;
        written = stream.SetUint32(measure.Count()) && written;
        if (extra) {
            cCountingOStream body(&stream);
            // An extra that writes a different amount the second time would
            // make the announced length wrong.
            if (!extra->Write(body) || body.Failed() || body.Count() != measure.Count()) {
                written = false;
            }
        }
    }
    if (HasString()) {
        cIYXString* const text = mString;
        const cJBString empty;
        written = stream.SetYXString(text ? *text : static_cast<const cIYXString&>(empty)) && written;
    }
    if (HasData4()) {
        written = stream.SetUint32(GetData4()) && written;
    }
    return written;
}

bool cJBMessage2NetStandard::Read(cIYXIStream& stream)
{
    SetExtra(nullptr);
    SetString(nullptr);

    uint8_t presence = 0;
    if (!stream.GetUint8(presence)) {
        return false;
    }
    // The byte read replaces every bit; the object slot stays as it was.
    mPresence = presence;
    uint32_t type = 0;
    if (!stream.GetUint32(type)) {
        SetPresence(kPresentData1 | kPresentData2 | kPresentData3 | kPresentData4 | kPresentExtra | kPresentString,
                    false);
        return false;
    }
    mType = type;

    // A part whose read fails is marked absent along with everything after
    // it, so the message never claims a part it does not hold.
    const auto fail = [this](uint8_t unreadParts) {
        SetPresence(unreadParts, false);
        return false;
    };
    constexpr uint8_t kFromData1 =
        kPresentData1 | kPresentData2 | kPresentData3 | kPresentData4 | kPresentExtra | kPresentString;
    constexpr uint8_t kFromData2 = kFromData1 & ~kPresentData1;
    constexpr uint8_t kFromData3 = kFromData2 & ~kPresentData2;
    constexpr uint8_t kFromExtra = kPresentData4 | kPresentExtra | kPresentString;
    constexpr uint8_t kFromString = kPresentData4 | kPresentString;

    uint32_t word = 0;
    if (HasData1()) {
        if (!stream.GetUint32(word)) {
            return fail(kFromData1);
        }
        mData[0] = word;
    }
    if (HasData2()) {
        if (!stream.GetUint32(word)) {
            return fail(kFromData2);
        }
        mData[1] = word;
    }
    if (HasData3()) {
        if (!stream.GetUint32(word)) {
            return fail(kFromData3);
        }
        mData[2] = word;
    }
    if (HasExtra() && !ReadExtra(stream)) {
        return fail(kFromExtra);
    }
    if (HasString()) {
        cJBString* const text = new cJBString;
        cJBAutoRefCount<cIYXString> hold(text);
        if (!stream.GetYXString(*text)) {
            return fail(kFromString);
        }
        SetString(text);
    }
    if (HasData4()) {
        if (!stream.GetUint32(word)) {
            return fail(kPresentData4);
        }
        mData[3] = word;
    }
    return true;
}

bool cJBMessage2NetStandard::ReadExtra(cIYXIStream& stream)
{
    uint32_t classId = 0;
    uint32_t bodyLength = 0;
    if (!stream.GetUint32(classId) || !stream.GetUint32(bodyLength)) {
        return false;
    }
    if (classId == 0) {
        // Written for an extra that had no class: nothing to make, so its
        // bytes are stepped over and the message has no extra.
        SetExtra(nullptr);
        return bodyLength == 0 || stream.Skip(bodyLength);
    }
    if (tExtraNesting >= kMaxExtraNesting) {
        return false;
    }
    cIYXCOM* const registry = YXCOM();
    void* made = nullptr;
    if (!registry || !registry->GetClassObject(classId, kIID_cIYXSerializable, &made)) {
        return false;
    }
    cIYXSerializable* const extra = static_cast<cIYXSerializable*>(made);
    bool read = false;
    {
        const cExtraNestingScope nesting;
        cBoundedIStream body(stream, bodyLength);
        read = extra->Read(body) && !body.Failed();
        // Whatever the extra left of its body is stepped over, so the string
        // and data word after it are read from their own bytes.
        if (read && body.Remaining() > 0) {
            read = stream.Skip(body.Remaining());
        }
    }
    if (read) {
        SetExtra(extra);
    }
    extra->Release();
    return read;
}
