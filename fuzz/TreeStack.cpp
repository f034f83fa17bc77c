// A behaviour thread's saved stack, over an in-memory record holding any
// bytes, read at the save version the first input byte chooses. A frame
// count beyond what a thread can hold must be refused before any frame is
// made, reading must stop at the first failed field, and a stack that reads
// must write a form that reads back to the same frames.

#include "QV/QVMirlD/QVTreeStack.h"
#include "QVCommon/QVPersist/QVPersistDBRecord.h"
#include "YXFrame/Dranny/Base/JBVariant.h"

#include "fuzz/FuzzInputs.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>

using nFuzz::Require;
using nFuzz::tBytes;

namespace {

// Frames are saved without their behaviour here.
class cNoBehaviorRefs : public cIQVBehaviorRefWriter, public cIQVBehaviorRefReader {
public:
    bool WriteBehavior(cIYXOStream&, cIQVBehavior*) override { return true; }
    bool ReadBehavior(cIYXIStream&, cJBAutoRefCount<cIQVBehavior>& out) override
    {
        out = nullptr;
        return true;
    }
};

cJBAutoRefCount<cQVPersistDBRecord> MakeStackRecord(const tBytes& bytes, uint32_t version)
{
    cJBAutoRefCount<cQVPersistDBRecord> record(new cQVPersistDBRecord());
    if (!bytes.empty()) {
        record->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    record->AsIStream()->SetUserData(new cJBVariant(version));
    return record;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::cInputReader input(data, size);
    const uint32_t version = nFuzz::kTreeStackVersions[input.TakeByte() % nFuzz::kTreeStackVersionCount];
    cNoBehaviorRefs refs;
    cQVTreeStack first;
    const cJBAutoRefCount<cQVPersistDBRecord> record = MakeStackRecord(input.TakeRest(), version);
    const bool read = first.Read(*record->AsIStream(), refs, 1);
    Require(first.GetDepth() <= static_cast<int32_t>(kQVMaxStackFrames), "no stack holds more than a thread can");
    if (!read) {
        return 0;
    }
    const cJBAutoRefCount<cQVPersistDBRecord> output = MakeStackRecord(tBytes(), version);
    Require(first.Write(*output->AsOStream(), refs), "what was read can be written");
    const tBytes written(output->GetData(), output->GetData() + output->GetDataSize());
    const cJBAutoRefCount<cQVPersistDBRecord> again = MakeStackRecord(written, version);
    cQVTreeStack second;
    Require(version < 26 || second.Read(*again->AsIStream(), refs, 1), "what was read writes a form that reads back");
    Require(version < 26 || second.GetDepth() == first.GetDepth(), "the frames read back");
    return 0;
}
