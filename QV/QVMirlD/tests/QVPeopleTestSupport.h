#pragma once

// What the person-manager, family-manager and outfit tests share: the
// framework's message server with a log of the messages it delivers, and
// the persist double without emptying it.

#include "QV/QVMirlD/tests/QVMirlDTestSupport.h"
#include "YXFrame/Dranny/Messaging/YXMessage.h"
#include "YXFrame/Dranny/Messaging/YXMessageServer.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace nQVMirlTest {

// Every message of the types it is registered for, as "type:data1".
class cPeopleMessageLog : public cJBUnknownT<cJBCountPlain, cIYXMessageTarget2> {
public:
    bool DoMessage(cIYXMessage2* message) override;

    std::vector<std::string> mSeen;
};

// The framework's message server, made once for the process.
cYXMessageServer2* PeopleMessageServer();

// A standard message of the type with data 1, and with a text when given.
cJBAutoRefCount<cIYXMessage2Standard> PeopleMessage(uint32_t type, uint32_t data1, const char* text = nullptr);

// Listens to the given types for the life of the scope.
class cPeopleListening {
public:
    cPeopleListening(std::initializer_list<uint32_t> types);
    ~cPeopleListening();

    cJBAutoRefCount<cPeopleMessageLog> mLog{new cPeopleMessageLog()};
    std::vector<uint32_t> mTypes;
};

// The persist double without emptying it (TestPersistSystem empties it).
cTestPersistSystem& PeoplePersist();

} // namespace nQVMirlTest
