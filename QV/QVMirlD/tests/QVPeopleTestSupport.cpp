#include "QV/QVMirlD/tests/QVPeopleTestSupport.h"

#include "YXFrame/Dranny/Framework/YXDirector.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"

namespace nQVMirlTest {

bool cPeopleMessageLog::DoMessage(cIYXMessage2* message)
{
    const cJBAutoRefCount<cIYXMessage2Standard> standard =
        YXCOM_Interface<cIYXMessage2, cIYXMessage2Standard>(message, kIID_cIYXMessage2Standard);
    mSeen.push_back(std::to_string(message->GetType()) + ":" + std::to_string(standard ? standard->GetData1() : 0));
    return false;
}

cYXMessageServer2* PeopleMessageServer()
{
    static cYXMessageServer2* const server = [] {
        TestPersistSystem();
        auto* const made = new cYXMessageServer2();
        made->AddRef();
        YXFrameWork()->AddSystemService(made);
        return made;
    }();
    return server;
}

cJBAutoRefCount<cIYXMessage2Standard> PeopleMessage(uint32_t type, uint32_t data1, const char* text)
{
    void* made = nullptr;
    PeopleMessageServer()->CreateMessage(kCLSID_cJBMessage2Standard, kIID_cIYXMessage2Standard, &made);
    const cJBAutoRefCount<cIYXMessage2Standard> message(static_cast<cIYXMessage2Standard*>(made));
    message->Release();
    message->SetType(type);
    message->SetData1(data1);
    if (text) {
        const cJBAutoRefCount<cJBString> string(new cJBString(text));
        message->SetString(string);
    }
    return message;
}

cPeopleListening::cPeopleListening(std::initializer_list<uint32_t> types) : mTypes(types)
{
    for (const uint32_t type : mTypes) {
        PeopleMessageServer()->AddNotification(mLog, type);
    }
}

cPeopleListening::~cPeopleListening()
{
    for (const uint32_t type : mTypes) {
        PeopleMessageServer()->RemoveNotification(mLog, type);
    }
}

namespace {

cIYXUnknown* NewWardrobeFragment()
{
    return static_cast<cIQVMirlFragment*>(new cWardrobeFragment());
}

cIYXUnknown* NewWardrobeBin()
{
    return static_cast<cIQVBin*>(new cWardrobeBin());
}

} // namespace

cWardrobeBinCatalog::cWardrobeBinCatalog() : cJBUnknownT(kServiceID_cQVBinCatalog, 0) {}

cWardrobeBinCatalog& WardrobeCatalog()
{
    static cWardrobeBinCatalog* const catalog = [] {
        TestGame();
        // The person-creation catalogs' director makes fragments and bins;
        // the doubles stand in for them there.
        YXRootCOMDirector()->AddDirector(QVLumoCOMDirector());
        QVLumoCOMDirector()->BindCls(kCLSID_cQVMirlFragment, NewWardrobeFragment);
        QVLumoCOMDirector()->BindCls(kCLSID_cQVBin, NewWardrobeBin);
        auto* const made = new cWardrobeBinCatalog();
        made->AddRef();
        YXFrameWork()->AddSystemService(made);
        return made;
    }();
    catalog->mStored.clear();
    catalog->mAddedBins.clear();
    catalog->mAdded.clear();
    catalog->mRemoved.clear();
    catalog->mDeletedBins.clear();
    catalog->mRefuse = false;
    return *catalog;
}

cTestPersistSystem& PeoplePersist()
{
    static cTestPersistSystem* const persist = &TestPersistSystem();
    return *persist;
}

} // namespace nQVMirlTest
