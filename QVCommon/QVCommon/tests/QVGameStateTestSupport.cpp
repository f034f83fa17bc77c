#include "QVCommon/QVCommon/tests/QVGameStateTestSupport.h"

#include "QVCommon/QVCommon/QVGameStateController.h"
#include "YXFrame/Dranny/Framework/tests/FrameworkTestSupport.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"
#include "YXFrame/Dranny/PropertySets/YXPropertyManager.h"

#include <algorithm>
#include <cstdio>

using nFrameworkTest::Trace;

namespace nQVGameStateTest {

cTestPlace* AsTestPlace(cIYXUnknown* object)
{
    return dynamic_cast<cTestPlace*>(object);
}

namespace {

int32_t TestLotID(cIYXUnknown* lot)
{
    cTestPlace* const place = AsTestPlace(lot);
    return place ? place->mID : -1;
}

void TestSetID(cIYXUnknown* place, int32_t id)
{
    if (cTestPlace* const found = AsTestPlace(place)) {
        found->mID = id;
    }
}

bool TestLotName(cIYXUnknown* lot, cJBString& out)
{
    cTestPlace* const place = AsTestPlace(lot);
    if (!place) {
        return false;
    }
    out = cJBString(place->mName.c_str());
    return true;
}

int32_t TestLotType(cIYXUnknown* lot)
{
    cTestPlace* const place = AsTestPlace(lot);
    return place ? place->mLotType : -1;
}

bool TestNeighborhoodNames(cIYXUnknown* neighborhood, cJBString& name, cJBString& folder)
{
    cTestPlace* const place = AsTestPlace(neighborhood);
    if (!place) {
        return false;
    }
    name = cJBString(place->mName.c_str());
    folder = cJBString(place->mFolder.c_str());
    return true;
}

} // namespace

cGameStateScope::cGameStateScope(std::initializer_list<std::string> switches) : mScope(switches)
{
    cYXMessageServer2* const server = new cYXMessageServer2();
    mServer = server;
    mScope.Add(server);
    mScope.Add(new cYXPropertyManager());
    YXRootCOMDirector()->AddDirector(QVAppFWCOMDirector());
    YXRootCOMDirector()->AddDirector(QVCommonCOMDirector());
    YXRootCOMDirector()->AddDirector(QVMirlCOMDirector());
    YXRootCOMDirector()->AddDirector(QVPersistCOMDirector());
    QVMirlCOMDirector()->BindCls(kCLSID_cQVLotInfoPlaceholder,
                                 []() -> cIYXUnknown* { return static_cast<cIYXUnknown*>(new cTestPlace()); });
    QVMirlCOMDirector()->BindCls(kCLSID_cQVNeighborhoodInfoPlaceholder,
                                 []() -> cIYXUnknown* { return static_cast<cIYXUnknown*>(new cTestPlace()); });
    sQVGameStateLinks& links = QVGameStateLinks();
    links = sQVGameStateLinks();
    links.lotID = TestLotID;
    links.setLotID = TestSetID;
    links.lotName = TestLotName;
    links.lotType = TestLotType;
    links.setNeighborhoodID = TestSetID;
    links.neighborhoodNames = TestNeighborhoodNames;
}

cGameStateScope::~cGameStateScope()
{
    QVGameStateLinks() = sQVGameStateLinks();
}

void cGameStateScope::Deliver(uint32_t passes)
{
    for (uint32_t pass = 0; pass < passes && mServer->GetQueueSize() > 0; ++pass) {
        mServer->ProcessPostedMessages();
    }
}

cJBAutoRefCount<cIYXMessage2Standard> Message(uint32_t type, std::initializer_list<sWord> words, const char* string,
                                              cIYXUnknown* object)
{
    const cJBAutoRefCount<cIYXMessage2Standard> message(new cJBMessage2Standard());
    message->SetType(type);
    for (const sWord& word : words) {
        switch (word.index) {
        case 1: message->SetData1(word.value); break;
        case 2: message->SetData2(word.value); break;
        case 3: message->SetData3(word.value); break;
        default: message->SetData4(word.value); break;
        }
    }
    if (string) {
        const cJBAutoRefCount<cJBString> text(new cJBString(string));
        message->SetString(text);
    }
    if (object) {
        message->SetIYXUnknown(object);
    }
    return message;
}

std::string Describe(cIYXMessage2Standard& message)
{
    char text[160];
    std::snprintf(text, sizeof text, "%08x", message.GetType());
    std::string out = text;
    if (message.HasData1()) {
        std::snprintf(text, sizeof text, " d1=%x", message.GetData1());
        out += text;
    }
    if (message.HasData2()) {
        std::snprintf(text, sizeof text, " d2=%x", message.GetData2());
        out += text;
    }
    if (message.HasData3()) {
        std::snprintf(text, sizeof text, " d3=%x", message.GetData3());
        out += text;
    }
    void* held = nullptr;
    if (message.HasString() && message.GetString(kIID_cIYXString, &held) && held) {
        out += " s=";
        out += static_cast<cIYXString*>(held)->ToChar();
        static_cast<cIYXString*>(held)->Release();
    }
    if (message.HasIYXUnknown()) {
        out += " o";
    }
    return out;
}

cMessageRecorder::cMessageRecorder(std::initializer_list<uint32_t> types, bool releaseReply)
    : mTypeList(types), mReleaseReply(releaseReply)
{
    for (const uint32_t type : mTypeList) {
        YXMessageServer2()->AddNotification(this, type);
    }
}

cMessageRecorder::~cMessageRecorder() = default;

bool cMessageRecorder::DoMessage(cIYXMessage2* message)
{
    void* answer = nullptr;
    if (!message->QueryInterface(kIID_cIYXMessage2Standard, &answer) || !answer) {
        return false;
    }
    const cJBAutoRefCount<cIYXMessage2Standard> standard(static_cast<cIYXMessage2Standard*>(answer));
    standard->Release();
    if (std::find(mTypeList.begin(), mTypeList.end(), standard->GetType()) == mTypeList.end()) {
        return false;
    }
    std::string line = Describe(*standard);
    if (standard->HasData4() && standard->GetVoid4()) {
        cIYXMessage2Standard* const reply = static_cast<cIYXMessage2Standard*>(standard->GetVoid4());
        line += " reply=" + Describe(*reply);
        if (mReleaseReply) {
            standard->SetVoid4(nullptr);
            reply->Release();
        }
    }
    Trace(line);
    return true;
}

} // namespace nQVGameStateTest
