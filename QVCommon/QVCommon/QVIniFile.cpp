#include "QVCommon/QVCommon/QVIniFile.h"

#include "QVCommon/QVCommon/QVAppCommon.h"
#include "QVCommon/QVCommon/QVAppFWInternal.h"
#include "YXFrame/Dranny/Base/JBCommandLine.h"
#include "YXFrame/Dranny/Base/JBFile.h"

#include <string>

namespace {

constexpr uint32_t kDirGameDataForIni = 0x4bcfce5e;
constexpr const char kGameDataToken[] = "%GameDataDir%";

void ReplaceGameDataToken(cJBString& value)
{
    std::string text = value.ToChar();
    if (text.find(kGameDataToken) == std::string::npos) {
        return;
    }
    cJBString folder;
    if (!QVGetDirectory(kDirGameDataForIni, folder)) {
        return;
    }
    const std::string replacement = folder.ToChar();
    const size_t tokenLength = sizeof kGameDataToken - 1;
    for (size_t at = text.find(kGameDataToken); at != std::string::npos;
         at = text.find(kGameDataToken, at + replacement.size())) {
        text.replace(at, tokenLength, replacement);
    }
    value = cJBString(text.c_str());
}

} // namespace

cQVIniFile::cQVIniFile(const cJBString& path, const char* context) : cJBIniFile(path)
{
    if (context && *context) {
        mContexts.push_back(cJBString(context));
    }
    cJBString switchValue;
    if (QVGetSwitchValue("iniContext", switchValue)) {
        const std::string text = switchValue.ToChar();
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = text.find(';', start);
            if (end == std::string::npos) {
                end = text.size();
            }
            if (end > start) {
                mContexts.push_back(cJBString(text.substr(start, end - start).c_str()));
            }
            start = end + 1;
        }
    }
}

cJBString cQVIniFile::ContextSection(const cJBString& context, const cIYXString& section) const
{
    cJBString name = context;
    name.Append("-");
    name.Append(section.ToChar());
    return name;
}

bool cQVIniFile::GetValue(const cJBString& section, const cJBString& key, cJBString& out)
{
    for (const cJBString& context : mContexts) {
        if (cJBIniFile::GetValue(ContextSection(context, section), key, out)) {
            ReplaceGameDataToken(out);
            return true;
        }
    }
    return cJBIniFile::GetValue(section, key, out);
}

bool cQVIniFile::HasSection(const cIYXString& name)
{
    for (const cJBString& context : mContexts) {
        if (cJBIniFile::HasSection(ContextSection(context, name))) {
            return true;
        }
    }
    return cJBIniFile::HasSection(name);
}

bool cQVIniFile::EnumSection(const cJBString& section, tEnumCallback callback, void* user)
{
    for (const cJBString& context : mContexts) {
        const cJBString name = ContextSection(context, section);
        if (cJBIniFile::HasSection(name)) {
            return cJBIniFile::EnumSection(name, callback, user);
        }
    }
    return cJBIniFile::EnumSection(section, callback, user);
}

void QVAppendCommandLineFromIni(cIYXCmdLine& commandLine)
{
    cJBString path;
    if (!QVGetDirectory(kQVDirGameIni, path) || !cJBFile::Exists(path)) {
        return;
    }
    cQVIniFile file(path);
    cJBString value;
    if (!file.GetValue(cJBString("CommandLine"), cJBString("Append"), value)) {
        return;
    }
    const std::string text = value.ToChar();
    size_t at = 0;
    while (at < text.size()) {
        const size_t start = text.find_first_not_of(" \t", at);
        if (start == std::string::npos) {
            break;
        }
        size_t end = text.find_first_of(" \t", start);
        if (end == std::string::npos) {
            end = text.size();
        }
        commandLine.InsertArg(cJBString(text.substr(start, end - start).c_str()),
                              static_cast<int32_t>(commandLine.GetArgCount()));
        at = end;
    }
}
