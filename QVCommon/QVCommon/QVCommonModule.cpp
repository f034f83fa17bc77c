#include "QVCommon/QVCommon/QVCommonModule.h"

#include "QVCommon/QVCommon/QVAppCommon.h"
#include "QVCommon/QVCommon/QVAppFW.h"
#include "QVCommon/QVCommon/QVAppFWLinks.h"
#include "QVCommon/QVCommon/QVAppProperties.h"
#include "QVCommon/QVCommon/QVCheatSystem.h"
#include "QVCommon/QVCommon/QVConfiguration.h"
#include "QVCommon/QVCommon/QVDataImporter.h"
#include "QVCommon/QVCommon/QVDataTables.h"
#include "QVCommon/QVCommon/QVGameStateController.h"
#include "QVCommon/QVCommon/QVArchive.h"
#include "QVCommon/QVCommon/QVContentRegistry.h"
#include "QVCommon/QVCommon/QVCommonSystem.h"
#include "QVCommon/QVCommon/QVPatternCatalog.h"
#include "QVCommon/QVCommon/QVIniFile.h"
#include "QVCommon/QVCommon/QVLogCheats.h"
#include "QVCommon/QVCommon/QVInstallRecords.h"
#include "QVCommon/QVCommon/QVPlayerProfiles.h"
#include "QVCommon/QVCommon/QVSaveGameInfo.h"
#include "QVCommon/QVCommon/QVString.h"

namespace {

bool LinkReadAppPaths(const char* executable, cJBString& gameRegistry, cJBString& installPath)
{
    char registry[kQVRecordNameSize];
    char path[kQVRecordNameSize];
    if (!QVReadAppPaths(executable, registry, sizeof registry, path, sizeof path, nullptr, 0, nullptr)) {
        return false;
    }
    gameRegistry = cJBString(registry);
    installPath = cJBString(path);
    return true;
}

bool LinkIsCompanionRunning()
{
    return QVIsCompanionRunning(kQVCompanionSignature);
}

bool LinkRunStartupChecks(cJBString& errorText)
{
    // The application found out at its construction whether the companion
    // runs; the checks use that finding.
    const cQVAppFW* const application = dynamic_cast<cQVAppFW*>(QV::retrieveAppPtr());
    const bool companion = application ? application->IsCompanionRunning() : LinkIsCompanionRunning();
    return QVRunStartupChecks(companion, errorText);
}

} // namespace

void QVCommonInstallModule()
{
    QVInstallPlayerProfiles();
    QVInstallCheatSystem();
    QVInstallStringPool();
    QVInstallDataTables();
    QVInstallArchive();
    QVInstallContentRegistry();
    QVInstallCommonSystem();
    QVInstallPatternCatalog();
    QVInstallGameStateController();
    QVInstallSaveGameInfo();
    QVInstallDataImporter();

    sQVAppFWLinks& links = QVAppFWLinks();
    links.readAppPaths = LinkReadAppPaths;
    links.readInstalledPackPaths = [](const char* productKey, std::vector<cJBString>& paths) {
        return QVReadInstalledPackPaths(productKey, paths);
    };
    links.getEditionDisplayName = QVGetEditionDisplayName;
    links.isCompanionRunning = LinkIsCompanionRunning;
    links.runStartupChecks = LinkRunStartupChecks;
    links.loadLocalizedText = QVLoadLocalizedText;
    links.openGameIni = [](const cJBString& path) -> cJBIniFile* { return new cQVIniFile(path); };
    links.appendCommandLineFromIni = QVAppendCommandLineFromIni;
    links.loadConfigurationFile = QVLoadConfigurationFile;
    links.applyConfigurationGroups = QVApplyConfigurationGroups;
    links.createProperties = []() { return new cQVAppProperties(true); };
    links.loadProperties = [](cQVAppProperties& properties) {
        properties.SetPaths();
        properties.Load(true);
        properties.LoadLocalizedGlobals();
    };
    links.loadLogSettings = QVLoadLogSettings;
    links.saveProperties = [](cQVAppProperties& properties) { properties.Save(); };
    links.destroyProperties = [](cQVAppProperties* properties) { delete properties; };
}
