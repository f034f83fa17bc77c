#pragma once

// The game-wide tuning and option values: filled into the framework's
// property manager at start-up from the XML property files of the game data
// and of the user's Config folder, and the user's options written back. Two
// name lists of the game data say which properties are user options.

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/PropertySets/YXPropertySet.h"

#include <set>
#include <string>

class cQVAppProperties {
public:
    // Save and load are both enabled by the flag.
    explicit cQVAppProperties(bool enabled);

    // Works out the files' paths from the directory registry.
    void SetPaths();
    // Loads the property manager; with the filter flag set,
    // "nhoodWaterReflection" is not copied.
    void Load(bool filter);
    // Merges the localized global file into the property manager.
    void LoadLocalizedGlobals();
    // Reads "globalProps.xml" into the set.
    bool ReadGlobals(cIYXPropertySetString& destination);
    // Writes the user's options to "userProps.xml" through a new file that
    // then takes its name. False, logged, when the write fails; the old file
    // then stays as it was. True when there is nothing to write.
    bool Save();

    bool IsSaveEnabled() const { return mSaveEnabled; }
    bool IsLoadEnabled() const { return mLoadEnabled; }
    const cJBString& GetUserPropertiesPath() const { return mUserPropertiesPath; }
    const cJBString& GetDataConfigFolder() const { return mDataConfigFolder; }

    // Every property of the source set into the destination, in the source's
    // order, except "reflectionWithExtraViewer" and, with the filter flag,
    // "nhoodWaterReflection".
    static void CopyProperties(cIYXPropertySetString& source, cIYXPropertySetString& destination, bool filter);
    // Reads the XML property file into the destination (filter flag clear);
    // false when it is missing or can't be read.
    static bool ReadPropertyFile(const cJBString& path, cIYXPropertySetString& destination);
    // Reads the name list: trimmed lines, empty ones and "#" comments skipped.
    static void ReadNameList(const cJBString& path, std::set<std::string>& names);

private:
    void LoadSavedNames();
    void MergeUserFile(cIYXPropertySetString& working);

    bool mSaveEnabled;
    bool mLoadEnabled;
    std::set<std::string> mSavedNames;
    cJBAutoRefCount<cIYXPropertySetString> mTarget;
    cJBString mSavedNamesPath;
    cJBString mUserSavedNamesPath;
    cJBString mUserPropertiesPath;
    cJBString mGlobalPropertiesPath;
    cJBString mLocalizedPropertiesPath;
    cJBString mDataConfigFolder;
    cJBString mOverrideRoot;
};
