// The directory layout the game starts with: the application folder, the
// data folder of every installed product and the fixed table of game and
// user folders below them.

#include "QVCommon/QVCommon/QVAppCommon.h"

#include "QVCommon/QVCommon/QVAppFWInternal.h"
#include "QVCommon/QVCommon/QVAppFWLinks.h"
#include "YXFrame/Dranny/Base/JBDirectory.h"
#include "YXFrame/Dranny/Base/JBIniFile.h"
#include "YXFrame/Dranny/Framework/YXFileSystem.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr uint32_t kProductSlots = 32;
constexpr uint32_t kThisProductIndex = 7;
constexpr uint32_t kThisProductBit = 1u << kThisProductIndex;
// The executable whose install record names product 0's folder.
constexpr const char kBaseExecutable[] = "Strann.exe";

struct sTableRow {
    uint32_t id;
    uint32_t parentId;
    const char* path;
    bool inOverrides;
};

// Registration order; every row applies to all products.
const sTableRow kFixedTable[] = {
    // product data folder
    {0x6ca89b67, 0x4bcfce5e, "MirlScript/", false},
    {0xcca89cbe, 0x4bcfce5e, "Metrics/", false},
    // user data root
    {0x136aa4a7, 0x2bcfce83, "Neighborhoods/", false},
    {0xade2e3ba, 0x2bcfce83, "Config/", false},
    {0x4c4324c5, 0x2bcfce83, "Neighborhoods/", false},
    {0x8d470e6b, 0x2bcfce83, "Collections/", false},
    {0xf1803568, 0x2bcfce83, "PetBreeds/", false},
    {0x3188384d, 0x2bcfce83, "PetCoats/", false},
    {0x8ce431ee, 0x2bcfce83, "Storytelling/", false},
    {0x0be3ca74, 0x2bcfce83, "Thumbnails/", false},
    {0x8c5aedd5, 0x2bcfce83, "LotCatalog/", false},
    {0xac4d4399, 0x2bcfce83, "Export/", false},
    {0x2c900c4c, 0x2bcfce83, "Downloads/", false},
    {0xad58ce39, 0x2bcfce83, "SavedMirls/", false},
    {0xece41771, 0x2bcfce83, "Teleport/", false},
    {0x4df92c03, 0x2bcfce83, "PackObject/", false},
    {0xcce43221, 0x2bcfce83, "Movies/", false},
    {0xeceb26f2, 0x2bcfce83, "Music/", false},
    {0x6d9b87bc, 0x2bcfce83, "GrellTerrains/", false},
    {0xcd93cb0d, 0x2bcfce83, "Groups.cache", false},
    {0x4dd17c4c, 0x2bcfce83, "Cameras/", false},
    {0xce02aeb0, 0x2bcfce83, "HTTPCache/", false},
    {0x10ede041, 0x2bcfce83, "Paintings/", false},
    {0x51a396fe, 0x2bcfce83, "PackagedLots/", false},
    {0x71a39707, 0x2bcfce83, "PackagedMirls/", false},
    {0xf1a54fd7, 0x2bcfce83, "LockedBins/", false},
    {0x71dd9f92, 0x2bcfce83, "Accessory.cache", false},
    {0xedb70568, 0x2bcfce83, "ContentRegistry", false},
    {0x2bd047c9, 0x2bcfce83, "breakPoints.marlo", false},
    // Res
    {0xedb70c55, 0xec432753, "ContentRegistry", false},
    {0xeceb24ed, 0xec432753, "Movies/", false},
    {0xec9f78aa, 0xec432753, "Effects/", false},
    {0xcc9f7591, 0xec432753, "Config/", false},
    {0xac4f3639, 0xec432753, "LotTemplates/", false},
    {0x8be74d63, 0xec432753, "MarloHelp/", false},
    {0xcc4368f3, 0xec432753, "3D/", false},
    {0x4ea750fe, 0xec432753, "Cameras/", false},
    {0xcc9f6e91, 0xec432753, "Text/", false},
    {0x2bd051f9, 0xec432753, "Catalog/", false},
    {0xcdefbd7d, 0xec432753, "Lights/", false},
    {0x2bd0234d, 0xec432753, "Objects/", false},
    {0x91ec9a5a, 0xec432753, "Overrides/", false},
    {0x2f46701b, 0xec432753, "ObjectScripts/", false},
    {0xccd9e001, 0xec432753, "Tutorial/", false},
    {0xccbe1c05, 0xec432753, "Sound/", false},
    {0x6cbe1ca3, 0xec432753, "UI/", false},
    {0x4dd1e035, 0xec432753, "Wants/", false},
    {0xcdd17ed5, 0xec432753, "Materials/", false},
    {0xee5c0210, 0xec432753, "Terrain/", false},
    {0x2e5c023e, 0xec432753, "Lighting/", false},
    {0x2c891701, 0xec432753, "GlobalLots/", false},
    {0xce9b3252, 0xec432753, "NeighborhoodTemplate/", false},
    {0x313fa8b2, 0xec432753, "StuffPack/", false},
    {0x6c9f7a1f, 0xec432753, "Lights/Lighting.txt", false},
    {0x4c9f79fd, 0xec432753, "Lights/LightRig.txt", false},
    // the current neighbourhood folder, registered by the game state controller when a neighbourhood is loaded
    {0x6ced4870, 0x2ced4743, "Characters/", false},
    {0x6ced477c, 0x2ced4743, "Lots/", false},
    // locale folder, registered in the override map by the application's pre-init hook
    {0xec4f2a83, 0x6cd89f8d, "UI/Fonts/", true},
    {0xeceb24ed, 0x6cd89f8d, "Movies/", true},
    {0xcc4368f3, 0x6cd89f8d, "3D/", true},
    {0x8c4f2dba, 0x6cd89f8d, "Bins/", true},
    {0xcbe2f142, 0x6cd89f8d, "Skins/", true},
    {0xccbe1c05, 0x6cd89f8d, "Sound/", true},
    // Collections
    {0x0cad1a88, 0x8d470e6b, "Icons/", false},
    // data Config
    {0x8bd04049, 0xcc9f7591, "globalStartup.cheat", false},
    {0x4c9f74fe, 0xcc9f7591, "Graphics Rules.sgr", false},
    {0xcc9f7985, 0xcc9f7591, "QV2Config.txt", false},
    {0xcc9a696d, 0xcc9f7591, "objectImposters.txt", false},
    {0xac9f7a5a, 0xcc9f7591, "LODConfig.txt", false},
    // Catalog
    {0x8c4f2dba, 0x2bd051f9, "Bins/", false},
    {0xec8f9a06, 0x2bd051f9, "Patterns/", false},
    {0x8cc63107, 0x2bd051f9, "Scripts/", false},
    {0x6c69ac4a, 0x2bd051f9, "Materials/", false},
    {0xcbe2f142, 0x2bd051f9, "Skins/", false},
    {0xb19c133d, 0x2bd051f9, "KissingPoints/", false},
    // Skins
    {0x8ded6280, 0xcbe2f142, "FaceInfo.package", false},
    // Lights
    {0x0defbdbb, 0xcdefbd7d, "Objects/", false},
    // Patterns
    {0x4d9263ea, 0xec8f9a06, "Fences/", false},
    {0xed926481, 0xec8f9a06, "Floors/", false},
    {0xed926475, 0xec8f9a06, "Roofs/", false},
    {0xcd926464, 0xec8f9a06, "Walls/", false},
    // Objects
    {0x2bd02363, 0x2bd0234d, "Global/", false},
    // Tutorial
    {0x0cd9e045, 0xccd9e001, "EpisodeDefinitions.txt", false},
    // UI
    {0xec4f2a83, 0x6cbe1ca3, "Fonts/", false},
    {0xcbe74f30, 0x6cbe1ca3, "Cursors/", false},
    // Wants
    {0x0d7eb18b, 0x4dd1e035, "Definitions/", false},
    {0x0d7ebaf1, 0x4dd1e035, "Trees/", false},
    {0x0beeffff, 0x4dd1e035, "Goals/", false},
    // Sys
    {0x4be75253, 0xec43275c, "Default.ini", false},
    {0xac4f294e, 0xec43275c, "GraphicsOptionsDialog.ini", false},
    {0x4c4f2aeb, 0xec43275c, "NeighborhoodTerrain.ini", false},
    {0x4c9faa54, 0xec43275c, "Neighborhood.ini", false},
    {0x0c4f28ba, 0xec43275c, "Terrain.ini", false},
    {0x0be7523c, 0xec43275c, "ReleaseResource.ini", false},
    {0xbeef294e, 0xec43275c, "LaptopGraphicsOptions.ini", false},
    // Scripts
    {0x6bd04212, 0x8cc63107, "floorPatterns.txt", false},
    {0xcbd77a21, 0x8cc63107, "roofpatterns.txt", false},
    {0xebd04231, 0x8cc63107, "roofs.txt", false},
    {0xabd04234, 0x8cc63107, "fireplaces.txt", false},
    {0xf03a7ee3, 0x8cc63107, "awnings.txt", false},
    {0x4bd0420e, 0x8cc63107, "terrainSculptBrushes.txt", false},
    {0x8c7194f2, 0x8cc63107, "userToolProxies.txt", false},
    {0xebd04239, 0x8cc63107, "fences.txt", false},
    {0x2bd0423c, 0x8cc63107, "walls.txt", false},
    {0x6bd0423b, 0x8cc63107, "wallPatterns.txt", false},
    {0x2bd04237, 0x8cc63107, "modularStairs.txt", false},
    {0xabd04238, 0x8cc63107, "deckFoundations.txt", false},
    {0xebd0423e, 0x8cc63107, "terrainPaints.txt", false},
    {0xcbd04239, 0x8cc63107, "fenceArches.txt", false},
    // Effects
    {0xac9f786b, 0xec9f78aa, "config.pfx", false},
    // user Thumbnails
    {0x6c59eae5, 0x0be3ca74, "DesignModeThumbnails.package", false},
    {0x0c7e9981, 0x0be3ca74, "LumoThumbnails.package", false},
    {0xcc2a2628, 0x0be3ca74, "ObjectThumbnails.package", false},
    {0x0c30cf23, 0x0be3ca74, "BuildModeThumbnails.package", false},
    {0x4d5340e0, 0x0be3ca74, "DunlaObjectsThumbnails.package", false},
    // Materials
    {0x0c9f79c6, 0xcdd17ed5, "config.matShad", false},
    // data Cameras
    {0x2ea751e4, 0x4ea750fe, "cameras.txt", false},
    // user Cameras
    {0x8c9f7a34, 0x4dd17c4c, "cameras.txt", false},
    // user Config
    {0x4bd040bc, 0xade2e3ba, "userStartup.cheat", false},
};

// Which products may be registered: product 0 always; with the switch "ep"
// only the numbers its comma-separated list names, else every one.
void ReadEnabledProducts(bool (&enabled)[kProductSlots])
{
    enabled[0] = true;
    cJBString list;
    const bool listed = QVGetSwitchValue("ep", list);
    for (uint32_t product = 1; product < kProductSlots; ++product) {
        enabled[product] = !listed;
    }
    if (!listed) {
        return;
    }
    cJBString token;
    while (list.NextNonEmptyToken(',', token)) {
        token.Trim();
        char* end = nullptr;
        const long number = std::strtol(token.ToChar(), &end, 10);
        if (end != token.ToChar() && *end == '\0' && number >= 1 && number < static_cast<long>(kProductSlots)) {
            enabled[number] = true;
        }
    }
}

// The install folder of a product, from the switch, the game ini file or
// the install records, in that order; false when none names one.
bool FindInstallFolder(uint32_t product, cJBIniFile* gameIni, const cJBString& baseInstallPath,
                       const std::vector<cJBString>& packPaths, cJBString& folder)
{
    char key[16];
    std::snprintf(key, sizeof key, "ep%udir", product);
    if (QVGetSwitchValue(key, folder) && !folder.IsEmpty()) {
        return true;
    }
    if (gameIni && gameIni->GetValue(cJBString("Directories"), cJBString(key), folder) && !folder.IsEmpty()) {
        return true;
    }
    if (product == 0) {
        folder = baseInstallPath;
        return !folder.IsEmpty();
    }
    // This edition's own folder is never taken from the pack list.
    if (product != kThisProductIndex && product - 1 < packPaths.size() && !packPaths[product - 1].IsEmpty()) {
        folder = packPaths[product - 1];
        return true;
    }
    return false;
}

} // namespace

bool cQVAppCommonImpl::RegisterProductDirectories()
{
    const cJBAutoRefCount<cIYXFileSystem> fileSystem =
        QVFindService<cIYXFileSystem>(kServiceID_cYXFileSystem, kIID_cIYXFileSystem);
    if (fileSystem) {
        cJBString appFolder(fileSystem->GetAppDirectory());
        QVNormalizeFolderPath(appFolder);
        RegisterDirectory(kQVDirApplication, 0, appFolder.ToChar(), false, kQVAllProducts);
    }

    const sQVAppFWLinks& links = QVAppFWLinks();
    cJBString gameRegistry;
    cJBString baseInstallPath;
    std::vector<cJBString> packPaths;
    if (links.readAppPaths && links.readAppPaths(kBaseExecutable, gameRegistry, baseInstallPath) &&
        links.readInstalledPackPaths) {
        links.readInstalledPackPaths(gameRegistry.ToChar(), packPaths);
    }

    bool enabled[kProductSlots];
    ReadEnabledProducts(enabled);

    std::unique_ptr<cJBIniFile> gameIni;
    cJBString gameIniPath;
    if (GetDirectory(kQVDirGameIni, gameIniPath, true, false, kQVAllProducts) && cJBFile::Exists(gameIniPath)) {
        gameIni.reset(links.openGameIni ? links.openGameIni(gameIniPath) : new cJBIniFile(gameIniPath));
    }

    for (uint32_t product = 0; product < kProductSlots; ++product) {
        cJBString folder;
        if (!enabled[product] || !FindInstallFolder(product, gameIni.get(), baseInstallPath, packPaths, folder)) {
            continue;
        }
        QVNormalizeFolderPath(folder);
        cJBString dataFolder = folder;
        dataFolder.Append("QVData");
        if (product == kThisProductIndex) {
            cJBString nonShip = dataFolder;
            nonShip.Append("NonShip/");
            if (cJBDirectory::Exists(nonShip)) {
                RegisterDirectory(kQVDirProductData, 0, nonShip.ToChar(), false, kThisProductBit);
            }
        }
        dataFolder.Append("/");
        if (!cJBDirectory::Exists(dataFolder)) {
            continue;
        }
        RegisterDirectory(kQVDirProductData, 0, dataFolder.ToChar(), false, 1u << product);
        if (product == 0 && fileSystem) {
            fileSystem->SetDataDirectory(dataFolder);
        }
    }
    return true;
}

bool cQVAppCommonImpl::RegisterDirectoryTable()
{
    if (!RegisterProductFolders()) {
        return false;
    }

    cJBString downloads;
    if (QVGetSwitchValue("QV2DownloadsDir", downloads)) {
        QVNormalizeFolderPath(downloads);
    } else {
        std::vector<cJBString> dataFolders;
        if (GetDirectoryList(kQVDirProductData, dataFolders, true, false, kQVAllProducts)) {
            // The data folder's last component gives way to the downloads
            // folder beside it.
            cJBString parent = dataFolders.front();
            parent.Resize(parent.Strlen() - 1);
            cJBFile::GetDirectory(cJBString(parent), downloads);
            QVNormalizeFolderPath(downloads);
            downloads.Append("QV2Downloads/");
        }
    }
    if (!downloads.IsEmpty()) {
        RegisterDirectory(kQVDirDownloads, 0, downloads.ToChar(), false, kQVAllProducts);
    }

    RegisterDirectory(kQVDirSys, kQVDirProductData, "Sys/", false, kQVAllProducts);
    RegisterDirectory(kQVDirControl, kQVDirProductData, "Control/", false, kQVAllProducts);
    RegisterDirectory(kQVDirRes, kQVDirProductData, "Res/", false, kQVAllProducts);

    cJBString logs;
    if (QVGetSwitchValue("logDir", logs) && !logs.IsEmpty()) {
        QVNormalizeFolderPath(logs);
        RegisterDirectory(kQVDirLogs, 0, logs.ToChar(), false, kQVAllProducts);
    } else {
        RegisterDirectory(kQVDirLogs, kQVDirUserData, "Logs/", false, kQVAllProducts);
    }

    for (const sTableRow& row : kFixedTable) {
        RegisterDirectory(row.id, row.parentId, row.path, row.inOverrides, kQVAllProducts);
    }
    return true;
}
