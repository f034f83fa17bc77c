#pragma once

// What the game state tests share: a framework with a message server and a
// property manager, lot and neighbourhood records that the links read,
// standard messages built in one call, and a target that traces the
// messages of chosen types.

#include "QVCommon/QVCommon/QVGameStateLinks.h"
#include "QVCommon/QVCommon/tests/QVCommonTestSupport.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Dranny/Messaging/YXMessage.h"
#include "YXFrame/Dranny/Messaging/YXMessageServer.h"

#include <cstdint>
#include <initializer_list>
#include <string>

namespace nQVGameStateTest {

// A lot or a neighbourhood record: answers both record faces.
class cTestPlace : public cJBUnknownT<cJBCountPlain, cJBFace<cIYXUnknown, kIID_cIYXUnknown, 0x6bf97e03, 0xac8a7a29>> {
public:
    int32_t mID = 0;
    std::string mName;
    std::string mFolder;
    int32_t mLotType = 0;
};

// The place behind a record face; null for anything else.
cTestPlace* AsTestPlace(cIYXUnknown* object);

// A framework scope with a message server and a property manager, the game
// state links filled for cTestPlace records, and the placeholder classes
// bound to make cTestPlace records.
class cGameStateScope {
public:
    explicit cGameStateScope(std::initializer_list<std::string> switches = {});
    ~cGameStateScope();

    cIYXMessageServer2& Server() { return *mServer; }
    // Delivers what was posted, pass after pass, until nothing is left or
    // the passes run out.
    void Deliver(uint32_t passes = 64);
    nQVCommonTest::cFrameworkScope& Framework() { return mScope; }

private:
    nQVCommonTest::cFrameworkScope mScope;
    cJBAutoRefCount<cIYXMessageServer2> mServer;
};

// A data word of the message; each present word is set.
struct sWord {
    uint32_t index;
    uint32_t value;
};

// A standard message of the type with the given data words and, when
// string is not null, that string; object may be null.
cJBAutoRefCount<cIYXMessage2Standard> Message(uint32_t type, std::initializer_list<sWord> words,
                                              const char* string = nullptr, cIYXUnknown* object = nullptr);

// Traces "<hex type> d1=<hex>..." for every message of its types; with
// releaseReply it lets go of the reply carried in data word 4, as the side
// that drops a request does.
class cMessageRecorder : public cJBUnknownT<cJBCountPlain, cIYXMessageTarget2> {
public:
    cMessageRecorder(std::initializer_list<uint32_t> types, bool releaseReply = false);
    ~cMessageRecorder() override;
    bool DoMessage(cIYXMessage2* message) override;

private:
    std::vector<uint32_t> mTypeList;
    bool mReleaseReply;
};

// "<hex type> d1=.. d2=.. d3=.. s=.. o" of the present parts.
std::string Describe(cIYXMessage2Standard& message);

} // namespace nQVGameStateTest
