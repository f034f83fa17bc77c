#pragma once

// Doubles the behaviour resource tests share: an object file that keeps
// record bodies in memory, and the simulation system's cache of behaviour
// resources, registered once with the tests' framework.

#include "QV/QVMirlD/QVBehaviorServices.h"
#include "QV/QVMirlD/tests/QVMirlDTestSupport.h"
#include "QVCommon/QVPersist/QVObjectFileRef.h"
#include "QVCommon/QVPersist/QVPersistDBRecord.h"
#include "YXFrame/Dranny/Base/YXSystemService.h"

#include <map>
#include <string>
#include <utility>

namespace nQVBehaviorTest {

// An object file that keeps record bodies by type and id in memory.
class cMemoryObjectFile : public cJBUnknownT<cJBCountPlain, cIQVObjectFileRef> {
public:
    int8_t CreateFile(const char*) override { return -1; }
    int8_t DeleteFile(const char*) override { return -1; }
    int8_t OpenFile(const char*, uint32_t) override { return 0; }
    int8_t OpenGroup(uint32_t, uint32_t) override { return 0; }
    int8_t Reopen() override { return 0; }
    int8_t Close(bool) override { return 0; }
    bool IsWritable() override { return true; }
    uint32_t GetSegmentKind() override { return 0; }
    uint32_t GetGroup() override { return 0x7f00abcd; }
    int8_t GetFilePath(cIYXString&) override { return -1; }
    int8_t GetFileName(cIYXString&) override { return -1; }
    int8_t GetBaseName(cIYXString&) override { return -1; }
    void SetFileName(const char*) override {}
    bool IsOpen() override { return true; }
    uint16_t GetProductID() override { return 0xFFFF; }
    bool OpenRecord(uint32_t type, uint16_t id, cIQVPersistDBRecord** out) override
    {
        const auto found = mBodies.find({type, id});
        if (found == mBodies.end()) {
            return false;
        }
        cQVPersistDBRecord* const record = new cQVPersistDBRecord();
        record->Write(found->second.data(), static_cast<uint32_t>(found->second.size()));
        return record->QueryInterface(kIID_cIQVPersistDBRecord, reinterpret_cast<void**>(out));
    }
    bool OpenRecordByKey(const cYXPersistResourceKey&, cIQVPersistDBRecord**) override { return false; }
    bool GetResourceName(uint32_t, uint16_t, cIYXString&) override { return false; }
    bool OpenRecordByName(uint32_t, const char*, cIQVPersistDBRecord**) override { return false; }
    bool FindResourceID(uint32_t, const char*, uint16_t&) override { return false; }
    bool GetRecordName(cIQVPersistDBRecord*, cIYXString&) override { return false; }
    bool GetRecordID(cIQVPersistDBRecord*, uint16_t&) override { return false; }
    bool GetRecordType(cIQVPersistDBRecord*, uint32_t&) override { return false; }
    void MakeUniqueName(uint32_t, cIYXString&) override {}
    int8_t WriteRecord(cIQVPersistDBRecord* record, uint32_t type, uint16_t id, const char* name, uint32_t) override
    {
        mNames[{type, id}] = name ? name : "";
        mBodies[{type, id}] = nQVMirlTest::tBytes(record->GetData(), record->GetData() + record->GetDataSize());
        return 0;
    }
    int8_t SaveRecord(cIQVPersistDBRecord*) override { return 0; }
    int8_t DeleteRecord(cIQVPersistDBRecord*) override { return 0; }
    int8_t WriteRecordAs(cIQVPersistDBRecord*, uint32_t, uint16_t, const char*, uint32_t) override { return 0; }

    std::map<std::pair<uint32_t, uint16_t>, nQVMirlTest::tBytes> mBodies;
    std::map<std::pair<uint32_t, uint16_t>, std::string> mNames;
};

// The simulation system: behaviour resources by key from a table the test
// fills; the same double the household tests use.
using cTestMirlSystem = nQVMirlTest::cTestSimulationSystem;

// The simulation system double with its table emptied for the caller.
cTestMirlSystem& TestMirlSystem();

} // namespace nQVBehaviorTest
