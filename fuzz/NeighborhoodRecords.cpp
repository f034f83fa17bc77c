// The lot and neighbourhood records that take versions and layouts from
// their bytes, each over an in-memory database record holding any bytes
// (the first input byte chooses the reader):
// - weather records, in every stored version;
// - neighbourhood information records, in every older layout;
// - base lot information and lot information records, whose elevation
//   count must be refused before anything is reserved for it;
// - neighbourhood records, whose inventories are made through the class
//   registry, so damaged inventory counts fail before anything is made.
// Whatever reads must write a form that reads back.

#include "QV/QVMirlD/QVLotInfo.h"
#include "QV/QVMirlD/QVMirlModule.h"
#include "QV/QVMirlD/QVNeighborhood.h"
#include "QV/QVMirlD/QVNeighborhoodInfo.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXDirector.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"
#include "QV/QVMirlD/QVWeatherInfo.h"
#include "QVCommon/QVPersist/QVPersistDBRecord.h"

#include "fuzz/FuzzInputs.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>

using nFuzz::Require;
using nFuzz::tBytes;

namespace {

const cYXPersistResourceKey kNhoodFuzzKey(0xac8a7a2e, 0x7f005eed, 1);

cJBAutoRefCount<cQVPersistDBRecord> NhoodFuzzRecord(const tBytes& bytes)
{
    cJBAutoRefCount<cQVPersistDBRecord> record(new cQVPersistDBRecord());
    static_cast<cIQVPersistDBRecord*>(record)->SetKey(kNhoodFuzzKey);
    if (!bytes.empty()) {
        record->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    return record;
}

template <class T>
void NhoodReadWriteRead(const tBytes& bytes)
{
    const cJBAutoRefCount<T> first(new T());
    const cJBAutoRefCount<cQVPersistDBRecord> input = NhoodFuzzRecord(bytes);
    if (!first->Read(*input->AsIStream())) {
        return;
    }
    const cJBAutoRefCount<cQVPersistDBRecord> output = NhoodFuzzRecord(tBytes());
    first->Write(*output->AsOStream());
    const cJBAutoRefCount<T> second(new T());
    const cJBAutoRefCount<cQVPersistDBRecord> again =
        NhoodFuzzRecord(tBytes(output->GetData(), output->GetData() + output->GetDataSize()));
    Require(second->Read(*again->AsIStream()), "what was read writes a form that reads back");
}

// The neighbourhood record makes its inventories through the class
// registry: the simulation module's classes are bound once.
void NhoodFuzzClasses()
{
    static const bool bound = [] {
        cYXCOM* const registry = new cYXCOM();
        registry->AddRef();
        YXRootCOMDirector()->AddDirector(QVMirlCOMDirector());
        QVMirlInstallModule();
        Require(static_cast<cIYXCOM&>(*registry).Init(), "the class registry starts");
        return true;
    }();
    (void)bound;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::cInputReader input(data, size);
    const uint8_t choice = input.TakeByte() % nFuzz::kNeighborhoodReaders;
    if (choice == nFuzz::kWeatherRecord) {
        NhoodReadWriteRead<cQVWeatherInfo>(input.TakeRest());
    } else if (choice == nFuzz::kNeighborhoodInfoRecord) {
        NhoodReadWriteRead<cQVNeighborhoodInfo>(input.TakeRest());
    } else if (choice == nFuzz::kBaseLotInfoRecord) {
        NhoodReadWriteRead<cQVBaseLotInfo>(input.TakeRest());
    } else if (choice == nFuzz::kLotInfoRecord) {
        NhoodReadWriteRead<cQVLotInfo>(input.TakeRest());
    } else {
        NhoodFuzzClasses();
        NhoodReadWriteRead<cQVNeighborhood>(input.TakeRest());
    }
    return 0;
}
