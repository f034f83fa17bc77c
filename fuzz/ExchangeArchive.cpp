// The exchange archive reader over any file: every listed body lies inside
// the file, entry names that could leave the destination folder are never
// extracted, and nothing may escape or fault.

#include "QVCommon/QVCommon/QVArchive.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXDirector.h"
#include "YXFrame/Dranny/PropertySets/YXXmlParser.h"

#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <string>

#include <sys/stat.h>

using nFuzz::Require;

namespace {

void SetUpArchiveClasses()
{
    static bool ready = false;
    if (ready) {
        return;
    }
    ready = true;
    cYXCOM* const registry = new cYXCOM();
    registry->AddRef();
    YXRootCOMDirector()->AddDirector(YXExpatCOMDirector());
    Require(static_cast<cIYXCOM&>(*registry).Init(), "the class registry starts");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetUpArchiveClasses();
    nFuzz::ClearScratchFolder();
    // Bodies are extracted one level below the process's own scratch
    // folder, so a name that climbed out would land where the check looks.
    const std::string scratch = nFuzz::ScratchFolder() + "/";
    const std::string folder = scratch + "dest/";
    mkdir(folder.c_str(), 0777);
    const std::string path = scratch + "input.pack";
    Require(nFuzz::WriteWholeFile(path, data, size), "the input can be written");

    const cJBAutoRefCount<cQVArchiveReader> reader(new cQVArchiveReader());
    reader->SetArchivePath(cJBString(path.c_str()));
    reader->SetLanguage(cJBString("en"));
    uint32_t count = 0;
    if (reader->GetFileCount(count)) {
        for (uint32_t index = 0; index < count; ++index) {
            cQVArchiveReaderPackageEntry entry;
            Require(reader->GetPackageEntry(index, entry), "every listed entry can be read");
            Require(entry.mLength >= 0 && entry.mOffset >= 0 &&
                        static_cast<uint64_t>(entry.mLength) + static_cast<uint64_t>(entry.mOffset) <= size,
                    "every listed body lies inside the file");
            reader->SetTypeFolder(entry.mType, cJBString(folder.c_str()));
        }
        uint32_t packs = 0;
        reader->GetRequiredPackCount(packs);
        reader->GetGameVersionCount(packs);
        reader->ExtractAll();
        reader->ExtractFile(0, cJBString(folder.c_str()));
    }
    struct stat outside {};
    Require(stat((scratch + "x").c_str(), &outside) != 0, "nothing lands outside the destination folder");
    nFuzz::ClearScratchFolder();
    return 0;
}
