#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"

#include "YXFrame/Dranny/Base/JBLanguageManager.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Framework/YXFileSystem.h"
#include "YXFrame/Dranny/Framework/YXIPersistResourceManager.h"

namespace {

constexpr uint32_t kServiceID_QVAbsentService = 0x9B3798F7;
constexpr uint32_t kIID_QVAbsentService = 0xFB3798E8;

// The separator the game's directory names are joined with.
const char* const kDirectorySeparator = "/";

void AppendFolder(cIYXString& path, const char* folder)
{
    path.Append(kDirectorySeparator);
    path.Append(folder);
    path.Append(kDirectorySeparator);
}

} // namespace

cIYXFileSystem* YXFileSystem()
{
    return YXCachedService<cIYXFileSystem, kServiceID_cYXFileSystem, kIID_cIYXFileSystem>();
}

cIYXLanguageManager* JBLanguageManager()
{
    return YXCachedService<cIYXLanguageManager, kServiceID_cJBLanguageManager, kIID_cIYXLanguageManager>();
}

cIYXLanguageManager* YXLanguageManager()
{
    return JBLanguageManager();
}

cIYXPersistResourceManager* YXPersistResourceManager()
{
    return YXCachedService<cIYXPersistResourceManager, kServiceID_cYXPersistResourceManager,
                           kIID_cIYXPersistResourceManager>();
}

cIYXUnknown* QVAbsentService()
{
    return YXCachedService<cIYXUnknown, kServiceID_QVAbsentService, kIID_QVAbsentService>();
}

namespace QV {

void AppendLotsDirName(cIYXString& path)
{
    AppendFolder(path, "Lots");
}

void AppendCharactersDirName(cIYXString& path)
{
    AppendFolder(path, "Characters");
}

void AppendThumbnailsDirName(cIYXString& path)
{
    AppendFolder(path, "Thumbnails");
}

void AppendStorytellingDirName(cIYXString& path)
{
    AppendFolder(path, "Storytelling");
}

} // namespace QV

bool QVGetPlugInDirectory(cIYXString& out)
{
    cIYXFileSystem* const fileSystem = YXFileSystem();
    if (!fileSystem) {
        return false;
    }
    out.FromChar(fileSystem->GetPlugInDirectory());
    return true;
}

bool QVGetDataDirectory(cIYXString& out)
{
    cIYXFileSystem* const fileSystem = YXFileSystem();
    if (!fileSystem) {
        return false;
    }
    out.FromChar(fileSystem->GetDataDirectory());
    return true;
}

bool QVGetAppDirectory(cIYXString& out)
{
    cIYXFileSystem* const fileSystem = YXFileSystem();
    if (!fileSystem) {
        return false;
    }
    out.FromChar(fileSystem->GetAppDirectory());
    return true;
}
