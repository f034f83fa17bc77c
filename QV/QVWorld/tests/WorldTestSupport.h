#pragma once

// What the world model's tests share: byte streams over memory, a framework
// with a message server and a property manager that is the process's
// framework while a test runs, a message target that keeps what reaches it,
// and recording doubles of the world's managers bound under their real
// class ids.

#include "QV/QVWorld/WorldDB.h"
#include "QV/QVWorld/WorldManagers.h"
#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Dranny/Messaging/YXMessage.h"
#include "YXFrame/Dranny/Messaging/YXMessageServer.h"
#include "YXFrame/Dranny/PropertySets/YXPropertyManager.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace nWorldTest {

typedef std::vector<uint8_t> tBytes;

class cByteOStream : public cJBOStream {
public:
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    bool Flush() override { return true; }
    bool SetVoid(const void* buffer, uint32_t size) override;
    bool HasError() const override { return false; }

    tBytes mBytes;
};

// Yields the bytes, then fails.
class cByteIStream : public cJBIStream {
public:
    explicit cByteIStream(tBytes bytes) : mBytes(std::move(bytes)) {}

    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    bool Skip(uint32_t count) override;
    bool GetVoid(void* buffer, uint32_t size) override;
    bool HasError() const override { return mFailed; }

private:
    tBytes mBytes;
    size_t mPosition = 0;
    bool mFailed = false;
};

// What an object writes.
tBytes BytesOf(cIYXSerializable& object);
// Little-endian pieces for hand-made records.
void AppendU32(tBytes& bytes, uint32_t value);
void AppendString(tBytes& bytes, const std::string& text);

// One message as a target saw it: its type and the record it carried,
// held by a reference of the target's.
struct sSeenMessage {
    uint32_t type;
    cJBAutoRefCount<cIYXUnknown> record;
};

class cRecordingTarget : public cJBUnknownT<cJBCountMT, cIYXMessageTarget2> {
public:
    bool DoMessage(cIYXMessage2* message) override;
    std::vector<uint32_t> Types() const;

    std::vector<sSeenMessage> mSeen;
};

// Calls the managers' doubles receive, in order: "<manager>.<operation>".
std::vector<std::string>& ManagerCalls();

// What the roof and partition doubles answer: the roofs by id (not owned),
// the type of the wall on every segment, and the segments whose wall type
// was asked, in order. A test sets them and clears them when it ends.
struct sManagerAnswers {
    std::map<int32_t, nQVWorld::tRoofObject*> roofs;
    int32_t wallType = 0;
    std::vector<nQVWorld::cWallLocator> askedWalls;
};

sManagerAnswers& ManagerAnswers();

// The process's framework for every test of the program, made on first
// use: a message server and a property manager, and the world's managers
// bound to recording doubles.
class cWorldFramework {
public:
    cYXMessageServer2& Server() { return *mServer; }
    cYXPropertyManager& Properties() { return *mProperties; }

private:
    friend cWorldFramework& WorldFramework();
    cWorldFramework();

    cYXFramework mFrameWork;
    cYXMessageServer2* mServer;
    cYXPropertyManager* mProperties;
};

cWorldFramework& WorldFramework();

// Whether the managers' classes can be made (they can unless a test says
// otherwise for its own scope).
class cManagersMissing {
public:
    cManagersMissing();
    ~cManagersMissing();
};

// Message targets registered for a test and removed when it ends.
class cListeners {
public:
    ~cListeners();
    cRecordingTarget& Listen(std::initializer_list<uint32_t> types);

private:
    struct sRegistration {
        cJBAutoRefCount<cRecordingTarget> target;
        std::vector<uint32_t> types;
    };
    std::vector<sRegistration> mRegistrations;
};

// A started service with a lot of tilesX by tilesY tiles on one level.
cJBAutoRefCount<nQVWorld::cWorldDB> MakeWorld(int32_t tilesX, int32_t tilesY, bool loaded);

} // namespace nWorldTest
