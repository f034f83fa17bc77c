#include "QVCommon/QVCommon/QVInstallRecords.h"

#include "QVCommon/QVCommon/QVAppCommon.h"
#include "QVCommon/QVCommon/QVAppFWInternal.h"
#include "QVCommon/QVCommon/QVAppFWLinks.h"
#include "QVCommon/QVCommon/QVProducts.h"
#include "YXFrame/Dranny/Base/JBDirectory.h"
#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Dranny/Base/JBLanguageManager.h"
#include "mac/include/MacShellServices.h"
#include "mac/include/Win32Registry.h"
#include "platform/PlatformSystemInfo.h"

#include <cstdio>
#include <cstring>
#include <list>
#include <string>

namespace {

constexpr const char kAppPathsRoot[] = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
constexpr REGSAM kRecordReadAccess = 0x20019;
constexpr REGSAM kRecordWriteAccess = 0x2001B;
constexpr const char kPackListValue[] = "EPsInstalled";
constexpr uint32_t kPackListSize = 1024;
constexpr uint32_t kNewerProductScore = 2006;

constexpr uint32_t kCheckTextGroup = 0x7fa7dc7c;
constexpr uint32_t kDirControl = 0x2ce990aa;
constexpr uint32_t kDirProductData = 0x4bcfce5e;
constexpr uint32_t kBaseProductMask = 1;

// Closes the key when it goes.
class cRecordKey {
public:
    cRecordKey() = default;
    ~cRecordKey()
    {
        if (mKey) {
            RegCloseKey(mKey);
        }
    }
    cRecordKey(const cRecordKey&) = delete;
    cRecordKey& operator=(const cRecordKey&) = delete;

    bool Open(const char* path, REGSAM access)
    {
        return RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, access, &mKey) == ERROR_SUCCESS;
    }
    HKEY Get() const { return mKey; }

private:
    HKEY mKey = nullptr;
};

// Reads a string value into the buffer, terminated inside it. A value that
// does not fit whole is not read.
bool ReadRecordString(HKEY key, const char* name, char* buffer, uint32_t size)
{
    if (!buffer || size == 0) {
        return false;
    }
    DWORD type = 0;
    DWORD length = size;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &length) != ERROR_SUCCESS ||
        length > size) {
        buffer[0] = '\0';
        return false;
    }
    if (length > 0 && buffer[length - 1] == '\0') {
        return true;
    }
    if (length < size) {
        buffer[length] = '\0';
        return true;
    }
    buffer[0] = '\0';
    return false;
}

bool ReadRecordString(HKEY key, const char* name, cJBString& out)
{
    char buffer[kQVRecordNameSize];
    if (!ReadRecordString(key, name, buffer, sizeof buffer)) {
        return false;
    }
    out = cJBString(buffer);
    return true;
}

std::string AppPathsKey(const char* executable)
{
    return std::string(kAppPathsRoot) + executable;
}

// The items of a ","-separated list, empty ones kept.
std::vector<cJBString> SplitPackList(const char* text)
{
    std::vector<cJBString> items;
    if (!text || *text == '\0') {
        return items;
    }
    const char* start = text;
    for (;;) {
        const char* const comma = std::strchr(start, ',');
        if (!comma) {
            items.push_back(cJBString(start));
            return items;
        }
        items.push_back(cJBString(start, static_cast<uint32_t>(comma - start)));
        start = comma + 1;
    }
}

bool EditionProductKey(cJBString& key)
{
    char buffer[kQVRecordNameSize];
    if (!QVReadAppPaths(kQVEditionExecutable, buffer, sizeof buffer, nullptr, 0, nullptr, 0, nullptr)) {
        return false;
    }
    key = cJBString(buffer);
    return true;
}

bool ReadDisplayName(const char* productKey, cJBString& name)
{
    cRecordKey key;
    return key.Open(productKey, kRecordReadAccess) && ReadRecordString(key.Get(), "DisplayName", name);
}

bool LoadCheckText(uint32_t table, uint32_t index, cJBString& text)
{
    const sQVAppFWLinks& links = QVAppFWLinks();
    text = cJBString();
    return links.loadLocalizedText && links.loadLocalizedText(table, index, kCheckTextGroup, text) &&
           !text.IsEmpty();
}

uint32_t CurrentLanguageId()
{
    const cJBAutoRefCount<cIYXLanguageManager> languages =
        QVFindService<cIYXLanguageManager>(kServiceID_cJBLanguageManager, kIID_cIYXLanguageManager);
    return languages ? languages->GetCurrentLanguage() : 0;
}

// The text with its first "%s" replaced by the argument. The text comes from
// the game data, so it is never handed to printf as a format.
cJBString FillTextArgument(const cJBString& text, const cJBString& argument)
{
    std::string result = text.ToChar();
    const size_t position = result.find("%s");
    if (position != std::string::npos) {
        result.replace(position, 2, argument.ToChar());
    }
    return cJBString(result.c_str());
}

bool ControlFilesPresent()
{
    cJBString control;
    if (!QVGetDirectory(kDirControl, control)) {
        return false;
    }
    for (int i = 0; i < 2; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "control%d.dat", i);
        cJBString path = control;
        path.Append(name);
        if (!cJBFile::Exists(path)) {
            return false;
        }
    }
    return true;
}

bool ProductDataFolderPresent()
{
    cJBString folder;
    if (!QVGetDirectory(kDirProductData, folder, true, false, kBaseProductMask) || !cJBDirectory::Exists(folder)) {
        return false;
    }
    cJBDirectory directory(folder, false);
    std::list<cJBString> names;
    return directory.GetNames(names, cJBDirectory::kNamesDirectories | cJBDirectory::kNamesFiles) && !names.empty();
}

struct sCompanionText {
    uint32_t language;
    const char* text;
};

const sCompanionText kCompanionTexts[] = {
    {3, "Veuillez vous assurer que The Mirls 2 et ses outils ne sont pas en cours d'exécution avant de lancer "
        "cette application."},
    {4, "Bitte stellen Sie sicher, dass The Mirls 2 und seine Werkzeuge nicht laufen, bevor Sie diese Anwendung "
        "starten."},
    {5, "Assicurati che The Mirls 2 e i suoi strumenti non siano in esecuzione prima di avviare questa "
        "applicazione."},
    {6, "Asegúrate de que The Mirls 2 y sus herramientas no se estén ejecutando antes de iniciar esta aplicación."},
    {7, "Zorg ervoor dat The Mirls 2 en de bijbehorende hulpprogramma's niet actief zijn voordat je deze "
        "toepassing start."},
    {8, "Sørg for, at The Mirls 2 og dets værktøjer ikke kører, før du starter dette program."},
    {9, "Se till att The Mirls 2 och dess verktyg inte körs innan du startar det här programmet."},
    {10, "Sørg for at The Mirls 2 og verktøyene ikke kjører før du starter dette programmet."},
    {11, "Varmista, että The Mirls 2 ja sen työkalut eivät ole käynnissä ennen tämän sovelluksen käynnistämistä."},
    {14, "Certifique-se de que The Mirls 2 e as suas ferramentas não estão em execução antes de iniciar esta "
         "aplicação."},
    {15, "このアプリケーションを起動する前に、The Mirls 2 とそのツールが実行されていないことを確認してください。"},
    {16, "Przed uruchomieniem tej aplikacji upewnij się, że The Mirls 2 i jego narzędzia nie są uruchomione."},
    {17, "启动此应用程序之前，请确保 The Mirls 2 及其任何工具均未运行。"},
    {18, "啟動此應用程式之前，請確定 The Mirls 2 及其任何工具均未執行。"},
    {19, "โปรดตรวจสอบว่า The Mirls 2 และเครื่องมือใด ๆ ของเกมไม่ได้ทำงานอยู่ก่อนเริ่มแอปพลิเคชันนี้"},
    {20, "이 응용 프로그램을 시작하기 전에 The Mirls 2 및 관련 도구가 실행 중이 아닌지 확인하십시오."},
    {26, "Před spuštěním této aplikace se ujistěte, že The Mirls 2 ani žádný z jeho nástrojů není spuštěn."},
    {28, "Az alkalmazás indítása előtt győződjön meg arról, hogy a The Mirls 2 és eszközei nem futnak."},
    {35, "Certifique-se de que The Mirls 2 e suas ferramentas não estejam em execução antes de iniciar este "
         "aplicativo."},
};

} // namespace

bool QVReadAppPaths(const char* executable, char* gameRegistry, uint32_t gameRegistrySize, char* path,
                    uint32_t pathSize, char* defaultValue, uint32_t defaultValueSize, bool* installed)
{
    cRecordKey key;
    if (!executable || !key.Open(AppPathsKey(executable).c_str(), kRecordReadAccess)) {
        return false;
    }
    bool all = true;
    if (gameRegistry) {
        all = ReadRecordString(key.Get(), "Game Registry", gameRegistry, gameRegistrySize) && all;
    }
    if (path) {
        all = ReadRecordString(key.Get(), "Path", path, pathSize) && all;
    }
    if (defaultValue) {
        all = ReadRecordString(key.Get(), nullptr, defaultValue, defaultValueSize) && all;
    }
    if (installed) {
        DWORD type = 0;
        DWORD value = 0;
        DWORD length = sizeof value;
        const bool read = RegQueryValueExA(key.Get(), "Installed", nullptr, &type, reinterpret_cast<BYTE*>(&value),
                                           &length) == ERROR_SUCCESS &&
                          length == sizeof value;
        *installed = read && value != 0;
        all = read && all;
    }
    return all;
}

bool QVReadInstalledPacks(const char* productKey, std::vector<cJBString>& names, uint32_t minimumCount)
{
    names.clear();
    cRecordKey key;
    char list[kPackListSize];
    if (!productKey || !key.Open(productKey, kRecordReadAccess) ||
        !ReadRecordString(key.Get(), kPackListValue, list, sizeof list)) {
        names.resize(minimumCount);
        return false;
    }
    std::vector<cJBString> items = SplitPackList(list);
    for (const cJBString& item : items) {
        if (item.Strlen() >= kQVRecordNameSize) {
            names.assign(minimumCount, cJBString());
            return false;
        }
    }
    const bool any = !items.empty();
    if (items.size() < minimumCount) {
        items.resize(minimumCount);
    }
    names = items;
    return any;
}

bool QVReadInstalledPackPaths(const char* productKey, std::vector<cJBString>& paths)
{
    std::vector<cJBString> names;
    paths.clear();
    if (!QVReadInstalledPacks(productKey, names, 0)) {
        return false;
    }
    for (const cJBString& name : names) {
        char path[kQVRecordNameSize];
        bool installed = false;
        if (!name.IsEmpty() &&
            QVReadAppPaths(name.ToChar(), nullptr, 0, path, sizeof path, nullptr, 0, &installed) && installed) {
            paths.push_back(cJBString(path));
        } else {
            paths.push_back(cJBString());
        }
    }
    return true;
}

bool QVGetLatestPackName(cJBString& name)
{
    cJBString productKey;
    if (!EditionProductKey(productKey)) {
        return false;
    }
    std::vector<cJBString> names;
    QVReadInstalledPacks(productKey.ToChar(), names, 0);
    for (auto item = names.rbegin(); item != names.rend(); ++item) {
        if (!item->IsEmpty()) {
            name = *item;
            return true;
        }
    }
    return true;
}

bool QVSetInstalledPack(const char* productKey, const char* name, uint32_t position)
{
    if (!productKey || position == 0) {
        return false;
    }
    cRecordKey key;
    if (!key.Open(productKey, kRecordWriteAccess)) {
        return false;
    }
    // A list that is there but can't be read is left alone rather than
    // replaced by one holding only this name.
    DWORD stored = 0;
    const bool present =
        RegQueryValueExA(key.Get(), kPackListValue, nullptr, nullptr, nullptr, &stored) == ERROR_SUCCESS;
    std::vector<cJBString> names;
    if (!QVReadInstalledPacks(productKey, names, position) && present && stored > 1) {
        return false;
    }
    names[position - 1] = cJBString(name ? name : "");
    while (!names.empty() && names.back().IsEmpty()) {
        names.pop_back();
    }
    if (names.empty()) {
        return !present || RegDeleteValueA(key.Get(), kPackListValue) == ERROR_SUCCESS;
    }
    std::string joined;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            joined += ",";
        }
        joined += names[i].ToChar();
    }
    if (joined.size() + 1 > kPackListSize) {
        return false;
    }
    return RegSetValueExA(key.Get(), kPackListValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(joined.c_str()),
                          static_cast<DWORD>(joined.size() + 1)) == ERROR_SUCCESS;
}

bool QVIsNewerProductInstalled(cJBString& name)
{
    cJBString productKey;
    std::vector<cJBString> names;
    if (!EditionProductKey(productKey) || !QVReadInstalledPacks(productKey.ToChar(), names, 1)) {
        return false;
    }
    uint32_t bestScore = 0;
    size_t best = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        const cJBString& item = names[i];
        uint32_t score = 0;
        if (!item.IsEmpty()) {
            const uint32_t position = static_cast<uint32_t>(i);
            if (item.Strlen() > 5 && item.ToChar()[5] == 'S') {
                score = position + 1000;
            } else {
                score = position > 2 ? position + 2000 : position;
            }
        }
        if (score > bestScore) {
            bestScore = score;
            best = i;
        }
    }
    name = names[best];
    return bestScore > kNewerProductScore;
}

bool QVIsCompanionRunning(uint32_t signature)
{
    for (const uint32_t creator : nPlatform::RunningProcessCreators()) {
        if (creator == signature) {
            return true;
        }
    }
    return false;
}

void QVGetEditionDisplayName(cJBString& name)
{
    cJBString productKey;
    cJBString displayName;
    if (EditionProductKey(productKey) && ReadDisplayName(productKey.ToChar(), displayName)) {
        name = displayName;
    }
}

const char* QVCompanionFallbackText(uint32_t languageId)
{
    for (const sCompanionText& entry : kCompanionTexts) {
        if (entry.language == languageId) {
            return entry.text;
        }
    }
    return "Please make sure that The Mirls 2 and any of its tools are not running before starting this "
           "application.";
}

bool QVRunStartupChecks(bool companionRunning, cJBString& errorText)
{
    cJBString newerPack;
    const bool newer = QVIsNewerProductInstalled(newerPack);
    bool controlMissing = false;
    bool dataMissing = false;
    if (!newer && !companionRunning) {
        controlMissing = !ControlFilesPresent();
        dataMissing = !ProductDataFolderPresent();
    }
    if (!newer && !companionRunning && !controlMissing && !dataMissing) {
        return true;
    }
    // Each later case overwrites the text of an earlier one.
    if (companionRunning && !LoadCheckText(205, 1, errorText)) {
        errorText = cJBString(QVCompanionFallbackText(CurrentLanguageId()));
    }
    if (controlMissing && !LoadCheckText(176, 3, errorText)) {
        FatalAlert("kErrFileNotFound", "QVData/Control");
    }
    if (dataMissing) {
        LoadCheckText(205, 3, errorText);
    }
    if (newer) {
        cJBString format;
        LoadCheckText(181, 9, format);
        char productKey[kQVRecordNameSize];
        cJBString displayName;
        if (QVReadAppPaths(newerPack.ToChar(), productKey, sizeof productKey, nullptr, 0, nullptr, 0, nullptr)) {
            ReadDisplayName(productKey, displayName);
        }
        errorText = FillTextArgument(format, displayName);
    }
    return false;
}
