// The behaviour resources that take counts and layouts from their bytes,
// each over an in-memory database record holding any bytes (the first input
// byte chooses the reader):
// - behaviour trees, in every format word, with the walks over their nodes;
// - behaviour constants;
// - constant label sets, in every label-file version;
// - tree properties, in every version.
// Counts beyond what the bytes hold must be refused before anything is
// allocated for them, targets past the last node must never be followed,
// and whatever reads must write a form that reads back.

#include "QV/QVMirlD/QVBehaviorConstants.h"
#include "QV/QVMirlD/QVBehaviorTree.h"
#include "QV/QVMirlD/QVTreeProperties.h"
#include "QVCommon/QVPersist/QVPersistDBRecord.h"

#include "fuzz/FuzzInputs.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>

using nFuzz::Require;
using nFuzz::tBytes;

namespace {

const cYXPersistResourceKey kResourceKey(0x42484156, 0x7f005eed, 0x1000);

cJBAutoRefCount<cQVPersistDBRecord> MakeRecord(const tBytes& bytes)
{
    cJBAutoRefCount<cQVPersistDBRecord> record(new cQVPersistDBRecord());
    static_cast<cIQVPersistDBRecord*>(record)->SetKey(kResourceKey);
    if (!bytes.empty()) {
        record->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    return record;
}

tBytes RecordBytes(cQVPersistDBRecord& record)
{
    return tBytes(record.GetData(), record.GetData() + record.GetDataSize());
}

// Counts every call so the walk's answers are used.
class cCountingVisitor : public cQVTreeGraphVisitor {
public:
    void Start() override { ++mCalls; }
    void VisitNode(uint16_t, uint16_t, uint16_t) override { ++mCalls; }
    void BackEdge(uint16_t, int32_t, uint16_t, int32_t) override { ++mCalls; }
    void Unvisited(uint16_t) override { ++mCalls; }
    void End() override { ++mCalls; }

    uint32_t mCalls = 0;
};

void ExerciseTree(cQVBehaviorTree& tree)
{
    cCountingVisitor visitor;
    tree.WalkGraph(visitor);
    Require(visitor.mCalls >= 2, "every walk starts and ends");
    tree.ComputeFlags(nullptr);
    for (int32_t index = 0; index < tree.GetNodeCount(); ++index) {
        tree.IsNodeTarget(index);
        tree.HasTrueExitOnly(index);
    }
}

template <class T>
void ReadWriteRead(const tBytes& bytes, void (*exercise)(T&))
{
    const cJBAutoRefCount<T> first(new T());
    const cJBAutoRefCount<cQVPersistDBRecord> input = MakeRecord(bytes);
    const bool read = first->Read(*input->AsIStream());
    if (exercise) {
        exercise(*first);
    }
    if (!read) {
        return;
    }
    const cJBAutoRefCount<cQVPersistDBRecord> output = MakeRecord(tBytes());
    Require(first->Write(*output->AsOStream()), "what was read can be written");
    const cJBAutoRefCount<T> second(new T());
    const cJBAutoRefCount<cQVPersistDBRecord> again = MakeRecord(RecordBytes(*output));
    Require(second->Read(*again->AsIStream()), "what was read writes a form that reads back");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::cInputReader input(data, size);
    const uint8_t choice = input.TakeByte() % nFuzz::kBehaviorReaders;
    if (choice == nFuzz::kBehaviorTree) {
        ReadWriteRead<cQVBehaviorTree>(input.TakeRest(), ExerciseTree);
    } else if (choice == nFuzz::kBehaviorConstants) {
        ReadWriteRead<cQVBehaviorConstants>(input.TakeRest(), nullptr);
    } else if (choice == nFuzz::kBehaviorConstantLabels) {
        ReadWriteRead<cQVTreeConstants>(input.TakeRest(), nullptr);
    } else {
        ReadWriteRead<cQVTreeProperties>(input.TakeRest(), nullptr);
    }
    return 0;
}
