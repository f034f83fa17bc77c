#include "YXFrame/Dranny/Messaging/tests/MessagingTestSupport.h"

#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXDirector.h"
#include "YXFrame/Dranny/Messaging/YXMessageDirector.h"

#include <cstring>

namespace nMessagingTest {

bool cByteOStream::SetVoid(const void* buffer, uint32_t size)
{
    if (mBytes.size() + size > mCapacity) {
        mFailed = true;
        return false;
    }
    const auto* const bytes = static_cast<const uint8_t*>(buffer);
    mBytes.insert(mBytes.end(), bytes, bytes + size);
    return true;
}

bool cByteIStream::Skip(uint32_t count)
{
    if (mBytes.size() - mPosition < count) {
        mPosition = mBytes.size();
        mFailed = true;
        return false;
    }
    mPosition += count;
    return true;
}

bool cByteIStream::GetVoid(void* buffer, uint32_t size)
{
    if (mBytes.size() - mPosition < size) {
        mPosition = mBytes.size();
        mFailed = true;
        return false;
    }
    std::memcpy(buffer, mBytes.data() + mPosition, size);
    mPosition += size;
    return true;
}

int32_t cTestExtra::sExtraWordsRead = 0;

bool cTestExtra::QueryInterface(uint32_t iid, void** out)
{
    if (iid == kIID_cIYXSerializable) {
        *out = static_cast<cIYXSerializable*>(this);
        AddRef();
        return true;
    }
    return cJBUnknown::QueryInterface(iid, out);
}

bool cTestExtra::Write(cIYXOStream& stream)
{
    return stream.SetUint32(mNumber) && stream.SetYXString(mText);
}

bool cTestExtra::Read(cIYXIStream& stream)
{
    if (!stream.GetUint32(mNumber)) {
        return false;
    }
    if (sExtraWordsRead < 0) {
        return true;
    }
    if (!stream.GetYXString(mText)) {
        return false;
    }
    for (int32_t word = 0; word < sExtraWordsRead; ++word) {
        uint32_t ignored = 0;
        if (!stream.GetUint32(ignored)) {
            return false;
        }
    }
    return true;
}

namespace {

class cTestModuleDirector : public cJBCOMDllDirector {
public:
    cTestModuleDirector()
    {
        AddCls(kCLSID_TestExtra, [] { return static_cast<cIYXUnknown*>(static_cast<cJBUnknown*>(new cTestExtra)); });
        AddCls(kCLSID_TestPlainObject, [] { return static_cast<cIYXUnknown*>(new cJBUnknown); });
    }
    uint32_t GetDirectorID() override { return 0x7E57D1; }
};

void AttachModulesOnce()
{
    static bool attached = false;
    if (attached) {
        return;
    }
    attached = true;
    static cTestModuleDirector testModule;
    YXRootCOMDirector()->AddDirector(JBMessageCOMDirector());
    YXRootCOMDirector()->AddDirector(&testModule);
}

} // namespace

cFrameworkScope::cFrameworkScope()
{
    AttachModulesOnce();
    YXSetFrameWork(&mFrameWork);
    // Starting the registry hands it to the root director and so to every
    // attached module.
    mFrameWork.GetCOM()->Init();
}

cFrameworkScope::~cFrameworkScope()
{
    mFrameWork.GetCOM()->Shutdown();
    YXSetFrameWork(nullptr);
}

cTarget2::~cTarget2()
{
    if (mOnDestroyed) {
        mOnDestroyed();
    }
}

bool cTarget2::QueryInterface(uint32_t iid, void** out)
{
    if (iid == kIID_cIYXMessageTarget2) {
        *out = static_cast<cIYXMessageTarget2*>(this);
        AddRef();
        return true;
    }
    return cJBUnknownMT::QueryInterface(iid, out);
}

bool cTarget2::DoMessage(cIYXMessage2* message)
{
    if (mTrace) {
        mTrace->push_back(mName + " " + std::to_string(message->GetType()));
    }
    if (mHandler) {
        mHandler(message);
    }
    return true;
}

cTarget::~cTarget()
{
    if (mOnDestroyed) {
        mOnDestroyed();
    }
}

bool cTarget::QueryInterface(uint32_t iid, void** out)
{
    if (iid == kIID_cIYXMessageTarget) {
        *out = static_cast<cIYXMessageTarget*>(this);
        AddRef();
        return true;
    }
    return cJBUnknownMT::QueryInterface(iid, out);
}

bool cTarget::DoMessage(cYXMessage* message)
{
    mLast = *message;
    if (mTrace) {
        mTrace->push_back(mName + " " + std::to_string(message->type));
    }
    if (mHandler) {
        mHandler(message);
    }
    return true;
}

cIYXMessage2Standard* NewMessage(uint32_t type)
{
    auto* const message = new cJBMessage2Standard;
    message->AddRef();
    message->SetType(type);
    return message;
}

} // namespace nMessagingTest
