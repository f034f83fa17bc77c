#pragma once

// An ini file with context sections: for a section S, the sections
// "<context>-S" of each context in order are consulted before S itself. The
// contexts are the one given to the constructor, then each ";"-separated
// token of the switch "iniContext".

#include "YXFrame/Dranny/Base/JBIniFile.h"
#include "YXFrame/Dranny/Base/JBString.h"

#include <vector>

class cIYXCmdLine;

class cQVIniFile : public cJBIniFile {
public:
    explicit cQVIniFile(const cJBString& path, const char* context = nullptr);

    // The first context section holding the key wins, with every
    // "%GameDataDir%" of its value replaced by the product data folder;
    // otherwise the plain section's answer, unchanged.
    bool GetValue(const cJBString& section, const cJBString& key, cJBString& out) override;
    bool HasSection(const cIYXString& name) override;
    // Enumerates the first existing context section, else the plain one.
    bool EnumSection(const cJBString& section, tEnumCallback callback, void* user) override;

    const std::vector<cJBString>& GetContexts() const { return mContexts; }

private:
    cJBString ContextSection(const cJBString& context, const cIYXString& section) const;

    std::vector<cJBString> mContexts;
};

// Appends each blank-separated token of the "Append" value of section
// "CommandLine" of the game's ini file ("Mirls2.ini" in the application
// folder) to the command line.
void QVAppendCommandLineFromIni(cIYXCmdLine& commandLine);
