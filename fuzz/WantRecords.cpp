// Want instances and want histories, over an in-memory record holding any
// bytes; the first input byte chooses which. An instance that reads writes
// a form that reads back to the same instance. A history's counts come from
// the record, so reading must never reserve from them: a cut record ends at
// its first failed read.

#include "QV/QVMirlD/QVWantHistory.h"
#include "QV/QVMirlD/QVWantInstance.h"
#include "QVCommon/QVPersist/QVPersistDBRecord.h"

#include "fuzz/FuzzSupport.h"

#include <cstdint>

using nFuzz::Require;
using nFuzz::tBytes;

namespace {

cJBAutoRefCount<cQVPersistDBRecord> MakeWantRecord(const tBytes& bytes)
{
    cJBAutoRefCount<cQVPersistDBRecord> record(new cQVPersistDBRecord());
    if (!bytes.empty()) {
        record->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    return record;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::cInputReader input(data, size);
    const bool history = (input.TakeByte() & 1) != 0;
    const cJBAutoRefCount<cQVPersistDBRecord> record = MakeWantRecord(input.TakeRest());
    if (history) {
        cQVWantAchievementHistory wants;
        wants.Read(*record->AsIStream());
        return 0;
    }
    const cJBAutoRefCount<cQVWantInstance> first(new cQVWantInstance());
    if (!first->Read(*record->AsIStream())) {
        return 0;
    }
    const cJBAutoRefCount<cQVPersistDBRecord> output = MakeWantRecord(tBytes());
    Require(first->Write(*output->AsOStream()), "what was read can be written");
    const tBytes written(output->GetData(), output->GetData() + output->GetDataSize());
    const cJBAutoRefCount<cQVPersistDBRecord> again = MakeWantRecord(written);
    const cJBAutoRefCount<cQVWantInstance> second(new cQVWantInstance());
    Require(second->Read(*again->AsIStream()), "what was written reads back");
    Require(second->GetStamp() == first->GetStamp() && second->GetScore() == first->GetScore() &&
                second->GetInfluence() == first->GetInfluence(),
            "the numbers read back");
    Require(static_cast<uint32_t>(first->GetSubject().kind) > kQVWantLastSubjectKind || second->IsSame(first),
            "the instance reads back as the same want");
    return 0;
}
