#pragma once

// Shared pieces of the messaging tests: byte streams over a vector, a
// framework that is the process's framework for one test with the message
// module and a test module attached to the root director, and message
// targets that record what reaches them.

#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Dranny/Messaging/YXMessage.h"
#include "YXFrame/Dranny/Messaging/YXOldMessageServer.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace nMessagingTest {

class cByteOStream : public cJBOStream {
public:
    bool Flush() override { return true; }
    bool SetVoid(const void* buffer, uint32_t size) override;
    bool HasError() const override { return mFailed; }

    std::vector<uint8_t> mBytes;
    // Writes beyond this many bytes fail.
    size_t mCapacity = SIZE_MAX;

private:
    bool mFailed = false;
};

class cByteIStream : public cJBIStream {
public:
    explicit cByteIStream(std::vector<uint8_t> bytes) : mBytes(std::move(bytes)) {}

    bool Skip(uint32_t count) override;
    bool GetVoid(void* buffer, uint32_t size) override;
    bool HasError() const override { return mFailed; }

    size_t Position() const { return mPosition; }

private:
    std::vector<uint8_t> mBytes;
    size_t mPosition = 0;
    bool mFailed = false;
};

// A serialisable extra made by class id kCLSID_TestExtra: a number and a
// text. How many bytes its Read takes can be set, to stand for extras that
// read less or more than they wrote.
constexpr uint32_t kCLSID_TestExtra = 0x7E570001;
// A class the test module can make that is not serialisable.
constexpr uint32_t kCLSID_TestPlainObject = 0x7E570002;

class cTestExtra : public cJBUnknown, public cIYXSerializable {
public:
    bool QueryInterface(uint32_t iid, void** out) override;
    uint32_t AddRef() override { return cJBUnknown::AddRef(); }
    uint32_t Release() override { return cJBUnknown::Release(); }
    bool Write(cIYXOStream& stream) override;
    bool Read(cIYXIStream& stream) override;
    uint32_t GetClassID() override { return kCLSID_TestExtra; }

    uint32_t mNumber = 0;
    cJBString mText;

    // Applied to every extra the registry makes from now on: how many extra
    // 32-bit words Read takes after the fields (negative: the text is not
    // read at all).
    static int32_t sExtraWordsRead;
};

// The process's framework for the life of the object, with its class
// registry started. The message module and the test module (which makes
// cTestExtra) are attached to the root director once per process.
class cFrameworkScope {
public:
    cFrameworkScope();
    ~cFrameworkScope();
    cFrameworkScope(const cFrameworkScope&) = delete;
    cFrameworkScope& operator=(const cFrameworkScope&) = delete;

    cYXFramework mFrameWork;
};

// A target of the message server that appends "<name> <type>" to a shared
// trace and runs an optional handler. Its destructor runs onDestroyed.
class cTarget2 : public cJBUnknownMT, public cIYXMessageTarget2 {
public:
    cTarget2(std::string name, std::vector<std::string>* trace) : mName(std::move(name)), mTrace(trace) {}
    ~cTarget2() override;

    bool QueryInterface(uint32_t iid, void** out) override;
    uint32_t AddRef() override { return cJBUnknownMT::AddRef(); }
    uint32_t Release() override { return cJBUnknownMT::Release(); }
    bool DoMessage(cIYXMessage2* message) override;

    std::string mName;
    std::vector<std::string>* mTrace;
    std::function<void(cIYXMessage2*)> mHandler;
    std::function<void()> mOnDestroyed;
};

// The same for the older server: it traces "<name> <type>" with the record's
// type and keeps the last record it got.
class cTarget : public cJBUnknownMT, public cIYXMessageTarget {
public:
    cTarget(std::string name, std::vector<std::string>* trace) : mName(std::move(name)), mTrace(trace) {}
    ~cTarget() override;

    bool QueryInterface(uint32_t iid, void** out) override;
    uint32_t AddRef() override { return cJBUnknownMT::AddRef(); }
    uint32_t Release() override { return cJBUnknownMT::Release(); }
    bool DoMessage(cYXMessage* message) override;

    std::string mName;
    std::vector<std::string>* mTrace;
    cYXMessage mLast;
    std::function<void(cYXMessage*)> mHandler;
    std::function<void()> mOnDestroyed;
};

// A new standard message of the type, with one reference for the caller.
cIYXMessage2Standard* NewMessage(uint32_t type);

} // namespace nMessagingTest
