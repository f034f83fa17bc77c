#include "QVCommon/QVCommon/QVString.h"

#include "QVCommon/QVCommon/QVAppFWInternal.h"
#include "YXFrame/Dranny/Framework/YXIPersistResourceManager.h"

#include <string>

cQVString::cQVString(uint32_t tableId, uint32_t index, uint32_t group, uint32_t type)
    : mKey(type, group, MakeInstance(tableId, index))
{
    Load();
}

cQVString::cQVString(uint32_t tableId, uint32_t index, uint32_t group, bool lookupFlag, uint32_t type)
    : mKey(type, group, MakeInstance(tableId, index)), mLookupFlag(lookupFlag)
{
    Load();
}

cQVString::cQVString(const cYXPersistResourceKey& key) : mKey(key)
{
    Load();
}

cQVString::cQVString(uint32_t group, uint32_t instance, uint32_t type) : mKey(type, group, instance)
{
    Load();
}

void cQVString::Load()
{
    mLoaded = false;
    const cJBAutoRefCount<cIYXPersistResourceManager> resources = QVFindService<cIYXPersistResourceManager>(
        kServiceID_cYXPersistResourceManager, kIID_cIYXPersistResourceManager);
    void* found = nullptr;
    if (!resources || !resources->GetResource(mKey, kIID_cIYXString, &found, mLookupFlag ? 1 : 0, 0) || !found) {
        cJBString::operator=(cJBString());
        return;
    }
    const cJBAutoRefCount<cIYXString> text(static_cast<cIYXString*>(found));
    text->Release();
    std::string bytes(text->Data(), text->Strlen());
    // U+2022 and U+200B are both three bytes in UTF-8: the text keeps its
    // length.
    for (size_t at = bytes.find("\xE2\x80\xA2"); at != std::string::npos; at = bytes.find("\xE2\x80\xA2", at + 3)) {
        bytes[at + 2] = '\x8B';
    }
    cJBString::operator=(cJBString(bytes.c_str(), static_cast<uint32_t>(bytes.size())));
    mLoaded = true;
}

bool QVLoadLocalizedText(uint32_t table, uint32_t index, uint32_t group, cJBString& text)
{
    const cQVString loaded(table, index, group, kQVStringTableType);
    if (!loaded.IsLoaded()) {
        return false;
    }
    text = loaded;
    return true;
}
