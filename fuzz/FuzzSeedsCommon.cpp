// Seeds of the common game services' readers: an exchange archive made by
// the archive writer and data tables written by the tables themselves.

#include "QVCommon/QVCommon/QVArchive.h"
#include "QVCommon/QVCommon/QVDataTables.h"

#include "fuzz/FuzzSupport.h"

#include <string>

#include <sys/stat.h>

using nFuzz::Require;
using nFuzz::tBytes;

namespace {

void WriteCommonSeed(const std::string& corpus, const char* target, const char* name, const tBytes& bytes)
{
    const std::string folder = corpus + "/" + target;
    mkdir(folder.c_str(), 0777);
    Require(nFuzz::WriteWholeFile(folder + "/" + name, bytes.data(), bytes.size()), "a seed can be written");
}

class cSeedTablesOut : public cJBOStream {
public:
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    bool Flush() override { return true; }
    bool SetVoid(const void* buffer, uint32_t size) override
    {
        const uint8_t* const bytes = static_cast<const uint8_t*>(buffer);
        mBytes.insert(mBytes.end(), bytes, bytes + size);
        return true;
    }
    bool HasError() const override { return false; }

    tBytes mBytes;
};

} // namespace

void MakeArchiveAndTableSeeds(const std::string& corpus)
{
    const std::string folder = nFuzz::ScratchFolder() + "/";
    Require(nFuzz::WriteWholeFile(folder + "lot.dat", reinterpret_cast<const uint8_t*>("lot body"), 8),
            "a source file can be written");
    Require(nFuzz::WriteWholeFile(folder + "family.fam", reinterpret_cast<const uint8_t*>("family"), 6),
            "a source file can be written");
    const cJBAutoRefCount<cQVArchiveWriter> writer(new cQVArchiveWriter());
    writer->SetArchivePath(cJBString((folder + "seed.pack").c_str()));
    cQVLID id;
    id.mWords[0] = 0x5eed;
    writer->AddFile(cJBString("Lot"), cJBString((folder + "lot.dat").c_str()), id, cJBString("2"),
                    cJBString("a <lot> & ]]> more"));
    writer->AddFile(cJBString("Family"), cJBString((folder + "family.fam").c_str()), cQVLID(), cJBString("0"),
                    cJBString(""));
    writer->SetLocaleText(id, cJBString("en"), cJBString("localized"));
    writer->AddRequiredPack(cJBString("pack"));
    writer->SetGameVersion(cJBString("1.0.0,7.0.0"));
    Require(writer->Write(true), "the archive writer writes a seed");
    WriteCommonSeed(corpus, "ExchangeArchive", "two-files", nFuzz::ReadWholeFile(folder + "seed.pack"));

    cQVDataTables tables;
    tables.AddTable(3, "seed");
    cQVDataVariant value;
    value.SetFloat(2.5f);
    tables.SetCell(3, cQVDataVariant::FromText("float"), value);
    value.SetSigned(-4);
    tables.SetCell(3, cQVDataVariant::FromText("signed"), value);
    value.SetBool(true);
    tables.SetCell(3, cQVDataVariant::FromText("bool"), value);
    tQVDataCellMap inner;
    inner[cQVDataVariant::FromText("key")] = cQVDataVariant::FromText("text");
    value.SetMap(inner);
    tables.SetCell(3, cQVDataVariant::FromText("map"), value);
    cSeedTablesOut out;
    Require(tables.Write(out), "the tables write a seed");
    WriteCommonSeed(corpus, "DataTables", "kinds", out.mBytes);
}
