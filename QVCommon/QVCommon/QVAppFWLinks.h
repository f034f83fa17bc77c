#pragma once

// What the game application asks of parts of the game that are built apart
// from it: the install records, the start-up checks and the configuration
// files, the application properties, the localized texts, the services and
// directors that are made directly rather than by class id, the game
// resource system and the place the player is in. Each entry is null until
// the part that owns it fills it in, before WinMain runs; a null entry gives
// the plain answer written beside it, so the game starts without that part.

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"

#include <cstdint>
#include <vector>

class cIYXCmdLine;
class cJBCOMDllDirector;
class cJBExceptionHandler;
class cJBIniFile;
class cQVAppProperties;

struct sQVAppFWLinks {
    // ---- Install records and start-up checks ---------------------------------------------

    // The "Game Registry" key path and the install "Path" of an executable's
    // record. Null: no record.
    bool (*readAppPaths)(const char* executable, cJBString& gameRegistry, cJBString& installPath) = nullptr;
    // One install path per position of the product key's list of installed
    // packs, empty where no pack is installed. Null: no list.
    bool (*readInstalledPackPaths)(const char* productKey, std::vector<cJBString>& paths) = nullptr;
    // Replaces name, which holds the default, with the edition's display
    // name. Null: the default stays.
    void (*getEditionDisplayName)(cJBString& name) = nullptr;
    // Null: no companion application runs.
    bool (*isCompanionRunning)() = nullptr;
    // False, with the text to show, when the game must not start. Null: the
    // checks pass.
    bool (*runStartupChecks)(cJBString& errorText) = nullptr;
    // Opens the game's ini file with its context sections; the caller
    // deletes it. Null: a plain ini file.
    cJBIniFile* (*openGameIni)(const cJBString& path) = nullptr;

    // ---- Configuration ----------------------------------------------------------------------

    // Adds the arguments the game's ini file asks for. Null: none.
    void (*appendCommandLineFromIni)(cIYXCmdLine& commandLine) = nullptr;
    // Fills the configuration registry from the resource configuration
    // file. Null: no configuration.
    void (*loadConfigurationFile)() = nullptr;
    // Registers the resource factories and opens the segments; with
    // thisEditionLast the other products' data folders come before this
    // edition's. Null: nothing is registered.
    void (*applyConfigurationGroups)(bool thisEditionLast) = nullptr;

    // ---- Application properties -------------------------------------------------------------

    // Null: no properties object; nothing is loaded or saved.
    cQVAppProperties* (*createProperties)() = nullptr;
    // Sets the paths, loads the properties into the property manager and
    // merges the localized global ones.
    void (*loadProperties)(cQVAppProperties& properties) = nullptr;
    void (*saveProperties)(cQVAppProperties& properties) = nullptr;
    void (*destroyProperties)(cQVAppProperties* properties) = nullptr;

    // ---- Localized texts ----------------------------------------------------------------------

    // The text at (table, index) of the group's string table; false when it
    // is not found. Null: nothing is found and the built-in texts stay.
    bool (*loadLocalizedText)(uint32_t table, uint32_t index, uint32_t group, cJBString& text) = nullptr;

    // ---- Services and directors made directly --------------------------------------------------

    // Null: the service is not made.
    tYXServiceBuilder buildNetManager = nullptr;
    tYXServiceBuilder buildSSLManager = nullptr;
    tYXServiceBuilder buildWorldDatabase = nullptr;
    // The game audio's module director. Null: the game runs without sound.
    cJBCOMDllDirector* (*audioDirector)() = nullptr;
    // Runs the log settings scripts. Null: the log keeps its settings.
    void (*loadLogSettings)() = nullptr;

    // ---- Game resource system -------------------------------------------------------------------

    // Null: nothing happens.
    void (*openUserFolderSegments)(uint32_t flags, bool force) = nullptr;
    // Closes or lets go of every segment that uses the file, so that it can
    // change. Null: nothing happens.
    void (*releaseResourceFile)(const char* path) = nullptr;
    // The portable group of a group of the local range (0x6f000000 to
    // 0x6fffffff), whose ids hold only for this run. Null: the group stays.
    uint32_t (*portableGroupOf)(uint32_t localGroup) = nullptr;
    // When owner is a package whose portable group is storedGroup (or
    // storedGroup is 0xffffffff), its local group; false otherwise. Null:
    // false.
    bool (*packageLocalGroup)(cIYXUnknown* owner, uint32_t storedGroup, uint32_t& localGroup) = nullptr;

    // ---- Crash reports ----------------------------------------------------------------------------

    // Adds the names of the current neighbourhood, lot and family. Null:
    // they are left out.
    void (*addPlaceCrashDetails)(cJBExceptionHandler& handler) = nullptr;
};

// The process's links; filled in before WinMain and not changed while the
// game runs.
sQVAppFWLinks& QVAppFWLinks();
