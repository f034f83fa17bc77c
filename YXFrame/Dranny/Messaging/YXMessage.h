#pragma once

// Messages: the reference-counted objects that parts of the program send one
// another through the message server. A message carries a 32-bit type; the
// standard message adds four data words, a string, an object and a
// serialisable extra, each marked present by one bit of a presence byte. The
// net standard message writes itself to and reads itself from a binary
// stream.
//
// The data words are pointer-sized in memory, because senders keep pointers
// in them; the stream form writes each as 32 bits and never writes a pointer.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/Base/JBString.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

constexpr uint32_t kIID_cIYXMessage2 = 0xa52294b4;
constexpr uint32_t kIID_cIYXMessage2Standard = 0x65297976;
constexpr uint32_t kIID_cIYXMessageTarget2 = 0x452294aa;
constexpr uint32_t kIID_cIYXMessage2NetStandard = 0x9b522635;

constexpr uint32_t kCLSID_cJBMessage2Standard = 0x46df45e7;
constexpr uint32_t kCLSID_cJBMessage2NetStandard = 0xfa198bb2;

class cIYXMessage2 : public cIYXUnknown {
public:
    // A new, empty standard message of this message's type, asked for iid.
    virtual bool Create(uint32_t iid, void** out) = 0;
    virtual uint32_t GetType() = 0;
    virtual void SetType(uint32_t type) = 0;
    // This type equals the other message's type.
    virtual bool IsType(cIYXMessage2* other) = 0;
    // This type is below the other message's type, compared unsigned.
    virtual bool TypeLess(cIYXMessage2* other) = 0;

protected:
    ~cIYXMessage2() = default;
};

JB_INTERFACE_ID(cIYXMessage2);

class cIYXMessage2Standard : public cIYXMessage2 {
public:
    virtual bool HasData1() = 0;
    virtual uint32_t GetData1() = 0;
    virtual void* GetVoid1() = 0;
    virtual void SetData1(uint32_t value) = 0;
    virtual void SetVoid1(void* value) = 0;
    virtual bool HasData2() = 0;
    virtual uint32_t GetData2() = 0;
    virtual void* GetVoid2() = 0;
    virtual void SetData2(uint32_t value) = 0;
    virtual void SetVoid2(void* value) = 0;
    virtual bool HasData3() = 0;
    virtual uint32_t GetData3() = 0;
    virtual void* GetVoid3() = 0;
    virtual void SetData3(uint32_t value) = 0;
    virtual void SetVoid3(void* value) = 0;
    virtual bool HasData4() = 0;
    virtual uint32_t GetData4() = 0;
    virtual void* GetVoid4() = 0;
    virtual void SetData4(uint32_t value) = 0;
    virtual void SetVoid4(void* value) = 0;
    virtual bool HasString() = 0;
    // The held string's answer to iid; false when there is none.
    virtual bool GetString(uint32_t iid, void** out) = 0;
    virtual void SetString(cIYXString* text) = 0;
    virtual bool HasIYXUnknown() = 0;
    // The held object, without a reference; null when there is none.
    virtual cIYXUnknown* GetIYXUnknown() = 0;
    virtual void SetIYXUnknown(cIYXUnknown* object) = 0;
    virtual bool HasExtra() = 0;
    // The held extra's answer to iid; false when there is none.
    virtual bool GetExtra(uint32_t iid, void** out) = 0;
    virtual void SetExtra(cIYXSerializable* extra) = 0;

protected:
    ~cIYXMessage2Standard() = default;
};

JB_INTERFACE_ID(cIYXMessage2Standard);

// What a receiver of messages implements. The servers ignore the answer.
class cIYXMessageTarget2 : public cIYXUnknown {
public:
    virtual bool DoMessage(cIYXMessage2* message) = 0;

protected:
    ~cIYXMessageTarget2() = default;
};

JB_INTERFACE_ID(cIYXMessageTarget2);

class cIYXMessage2NetStandard : public cIYXUnknown {
public:
    // The message's serialisable part, without a reference.
    virtual cIYXSerializable* GetSerializable() = 0;
    virtual bool GetNetFlag() = 0;
    virtual void SetNetFlag(bool flag) = 0;

protected:
    ~cIYXMessage2NetStandard() = default;
};

JB_INTERFACE_ID(cIYXMessage2NetStandard);

// The standard message. Instances live on the C heap (malloc and free), so a
// message made in one module can be freed by any other. The count is atomic:
// a message is filled by one thread, but a thread that posts it gives its
// reference back while the thread that ticks the server may already be
// delivering it, so two threads can count it at once.
//
// Answers kIID_cIYXUnknown, kIID_cIYXMessage2 and kIID_cIYXMessage2Standard.
class cJBMessage2Standard
    : public cJBUnknownT<
          cJBCountMT, cJBFace<cIYXMessage2Standard, kIID_cIYXUnknown, kIID_cIYXMessage2, kIID_cIYXMessage2Standard>> {
public:
    // Bits of the presence byte.
    enum : uint8_t {
        kPresentType = 0x01,
        kPresentData1 = 0x02,
        kPresentData2 = 0x04,
        kPresentData3 = 0x08,
        kPresentData4 = 0x10,
        kPresentExtra = 0x20,
        kPresentString = 0x40,
        kPresentObject = 0x80,
    };

    cJBMessage2Standard() = default;
    cJBMessage2Standard(const cJBMessage2Standard&) = delete;
    cJBMessage2Standard& operator=(const cJBMessage2Standard&) = delete;

    static void* operator new(size_t size);
    static void operator delete(void* block);

    bool Create(uint32_t iid, void** out) override;
    uint32_t GetType() override;
    void SetType(uint32_t type) override;
    bool IsType(cIYXMessage2* other) override;
    bool TypeLess(cIYXMessage2* other) override;

    bool HasData1() override;
    uint32_t GetData1() override;
    void* GetVoid1() override;
    void SetData1(uint32_t value) override;
    void SetVoid1(void* value) override;
    bool HasData2() override;
    uint32_t GetData2() override;
    void* GetVoid2() override;
    void SetData2(uint32_t value) override;
    void SetVoid2(void* value) override;
    bool HasData3() override;
    uint32_t GetData3() override;
    void* GetVoid3() override;
    void SetData3(uint32_t value) override;
    void SetVoid3(void* value) override;
    bool HasData4() override;
    uint32_t GetData4() override;
    void* GetVoid4() override;
    void SetData4(uint32_t value) override;
    void SetVoid4(void* value) override;

    bool HasString() override;
    bool GetString(uint32_t iid, void** out) override;
    void SetString(cIYXString* text) override;
    bool HasIYXUnknown() override;
    cIYXUnknown* GetIYXUnknown() override;
    void SetIYXUnknown(cIYXUnknown* object) override;
    bool HasExtra() override;
    bool GetExtra(uint32_t iid, void** out) override;
    void SetExtra(cIYXSerializable* extra) override;

    virtual ~cJBMessage2Standard();

protected:
    void SetPresence(uint8_t bit, bool present);

    uint8_t mPresence = 0;
    uint32_t mType = 0;
    uintptr_t mData[4] = {0, 0, 0, 0};
    // Declared in this order so that destruction releases the extra, then
    // the object, then the string.
    cJBAutoRefCount<cIYXString> mString;
    cJBAutoRefCount<cIYXUnknown> mObject;
    cJBAutoRefCount<cIYXSerializable> mExtra;
};

// The standard message that travels as bytes. Its form, field by field, in
// the stream's byte order:
//   presence byte (uint8), type (uint32),
//   data 1, data 2, data 3 (uint32 each, when present),
//   the extra, when present: its class id (uint32), the byte length of its
//   body (uint32), then the body as the extra writes it,
//   the string, when present (counted string),
//   data 4 (uint32, when present).
// The object is never written. The length lets a reader keep the extra
// inside its own bytes and step over an extra it cannot make.
//
// kIID_cIYXMessage2NetStandard and kIID_cIYXSerializable give those parts;
// every other id is the standard message's.
class cJBMessage2NetStandard
    : public cJBUnknownT<cJBCountOf<cJBMessage2Standard>, cIYXMessage2NetStandard, cIYXSerializable> {
public:
    // How deep extras may hold further net messages; deeper input is refused
    // rather than read with ever more stack.
    static constexpr int32_t kMaxExtraNesting = 8;

    cJBMessage2NetStandard() = default;

    cIYXSerializable* GetSerializable() override;
    bool GetNetFlag() override;
    void SetNetFlag(bool flag) override;

    // True only when every field reached the stream.
    bool Write(cIYXOStream& stream) override;
    // False for input that ends early, an extra whose class the class
    // registry cannot make as a serialisable object, an extra that fails to
    // read itself or reads past its own bytes, and extras nested too deep.
    // The message keeps what was read before the failure, and no part is
    // marked present that was not read.
    bool Read(cIYXIStream& stream) override;
    uint32_t GetClassID() override;

private:
    bool ReadExtra(cIYXIStream& stream);

    bool mNetFlag = false;
};

