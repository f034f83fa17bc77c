#include "QVCommon/QVCommon/QVConfiguration.h"

#include "QVCommon/QVCommon/QVAppCommon.h"
#include "QVCommon/QVCommon/QVAppFWInternal.h"
#include "YXFrame/Dranny/Base/JBDirectory.h"
#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Dranny/Base/JBIniFile.h"
#include "YXFrame/Dranny/Base/JBLanguageManager.h"
#include "YXFrame/Dranny/Base/JBNumber.h"
#include "YXFrame/Dranny/Framework/YXAppRegistryCallbacks.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXIPersistResourceManager.h"
#include "YXFrame/Dranny/Framework/YXRegistry.h"
#include "YXFrame/Persist/YXDBSegmentDirectoryFiles.h"
#include "YXFrame/Persist/YXPersistDBSegment.h"

#include <string>
#include <vector>

namespace {

constexpr uint32_t kDirReleaseConfiguration = 0x0be7523c;
constexpr uint32_t kDirDefaultConfiguration = 0x4be75253;
constexpr uint32_t kEditionProductBit = 0x80;
constexpr const char kDataDirectoryToken[] = "%DataDirectory%";
constexpr const char kLanguageToken[] = "%Language%";

// The first existing path of the list; else the last one tried.
bool FirstExistingFile(uint32_t id, cJBString& out)
{
    std::vector<cJBString> paths;
    QVGetDirectoryList(id, paths);
    for (const cJBString& path : paths) {
        out = path;
        if (cJBFile::Exists(path)) {
            return true;
        }
    }
    return false;
}

void OpenConfiguredSegment(uint32_t classId, uint32_t segmentId, const cJBString& path)
{
    cIYXFrameWork* const frameWork = YXFrameWork();
    cIYXCOM* const registry = frameWork ? frameWork->GetCOM() : nullptr;
    const cJBAutoRefCount<cIYXPersistResourceManager> resources = QVFindService<cIYXPersistResourceManager>(
        kServiceID_cYXPersistResourceManager, kIID_cIYXPersistResourceManager);
    void* made = nullptr;
    if (!registry || !resources || !registry->GetClassObject(classId, kIID_cIYXPersistDBSegment, &made) || !made) {
        return;
    }
    const cJBAutoRefCount<cIYXPersistDBSegment> segment(static_cast<cIYXPersistDBSegment*>(made));
    segment->Release();
    if (!segment->Init()) {
        return;
    }
    segment->SetSegmentID(segmentId);
    void* answer = nullptr;
    if (segment->QueryInterface(kIID_cIYXPersistDBSegmentDirectoryFiles, &answer) && answer) {
        cIYXPersistDBSegmentDirectoryFiles* const folder = static_cast<cIYXPersistDBSegmentDirectoryFiles*>(answer);
        folder->SetHexNameForms(true, true);
        folder->Release();
    }
    segment->SetPath(path);
    segment->SetIndexCacheSegment(resources->GetCacheDBSegment());
    if (segment->Open(true, false)) {
        resources->AddDBSegment(segment);
    }
    // A segment that does not open is not added; a folder segment whose
    // folder holds nothing yet is one of those and is no error.
}

cJBString CurrentLanguageName()
{
    cJBString name("English");
    const cJBAutoRefCount<cIYXLanguageManager> languages =
        QVFindService<cIYXLanguageManager>(kServiceID_cJBLanguageManager, kIID_cIYXLanguageManager);
    if (languages) {
        cJBString found;
        if (languages->GetLanguageName(found, languages->GetCurrentLanguage()) && !found.IsEmpty()) {
            name = found;
        }
    }
    return name;
}

struct sSegmentContext {
    bool thisEditionLast;
};

bool OpenSegmentEntry(cIYXString& name, cIYXString& value, void* context)
{
    const bool thisEditionLast = static_cast<sSegmentContext*>(context)->thisEditionLast;
    if (name.CompareTo("BEGIN_GROUP", true) == 0 || name.CompareTo("END_GROUP", true) == 0) {
        return true;
    }
    const uint32_t segmentId = JBParseHex(name.ToChar());
    const std::string text = value.ToChar();
    const size_t separator = text.find(';');
    const uint32_t classId = JBParseHex(text.substr(0, separator).c_str());
    std::string path = separator == std::string::npos ? std::string() : text.substr(separator + 1);

    const size_t language = path.find(kLanguageToken);
    if (language != std::string::npos) {
        path.replace(language, sizeof kLanguageToken - 1, CurrentLanguageName().ToChar());
    }
    const size_t token = path.find(kDataDirectoryToken);
    if (token == std::string::npos) {
        OpenConfiguredSegment(classId, segmentId, cJBString(path.c_str()));
        return true;
    }
    const std::string prefix = path.substr(0, token);
    const std::string suffix = path.substr(token + sizeof kDataDirectoryToken - 1);
    std::vector<cJBString> folders;
    if (thisEditionLast) {
        QVGetDirectoryList(kQVDirProductData, folders, true, false, kQVAllProducts & ~kEditionProductBit);
        std::vector<cJBString> edition;
        QVGetDirectoryList(kQVDirProductData, edition, true, false, kEditionProductBit);
        folders.insert(folders.end(), edition.begin(), edition.end());
    } else {
        QVGetDirectoryList(kQVDirProductData, folders);
    }
    for (const cJBString& folder : folders) {
        const cJBString candidate((prefix + folder.ToChar() + suffix).c_str());
        if (cJBFile::Exists(candidate) || cJBDirectory::Exists(candidate)) {
            OpenConfiguredSegment(classId, segmentId, candidate);
        }
    }
    return true;
}

} // namespace

void QVLoadConfigurationFile()
{
    cJBString path;
    if (!FirstExistingFile(kDirReleaseConfiguration, path)) {
        FirstExistingFile(kDirDefaultConfiguration, path);
    }
    if (path.IsEmpty()) {
        return;
    }
    cJBIniFile file(path);
    file.EnumSection(cJBString("ResourceFactories"), AddResourceFactoryEntry, nullptr);
    file.EnumSection(cJBString("DBSegments"), AddDataSegmentEntry, nullptr);
    file.EnumSection(cJBString("DBSegmentDirectoryFiles"), AddSegmentDirectoryFileEntry, nullptr);
}

void QVApplyConfigurationGroups(bool thisEditionLast)
{
    const cJBAutoRefCount<cIYXRegistry> registry = QVFindService<cIYXRegistry>(kServiceID_cYXRegistry, kIID_cIYXRegistry);
    if (!registry) {
        return;
    }
    sSegmentContext context{thisEditionLast};
    registry->EnumEntries(kRegistryKeyResourceFactories, RegisterResourceFactoryEntry, &context);
    registry->EnumEntries(kRegistryKeyDataSegments, OpenSegmentEntry, &context);
}
