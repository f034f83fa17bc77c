#include "QVCommon/QVCommon/QVStringPool.h"

#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"

bool cQVStringPool::HasFlags(uint32_t mask)
{
    return (mFlags & mask) != 0;
}

uint32_t cQVStringPool::SetFlags(uint32_t mask)
{
    mFlags |= mask;
    return mask;
}

uint32_t cQVStringPool::Purge()
{
    uint32_t removed = 0;
    for (auto entry = mEntries.begin(); entry != mEntries.end();) {
        if (entry->second.count == 0) {
            entry = mEntries.erase(entry);
            ++removed;
        } else {
            ++entry;
        }
    }
    return removed;
}

cQVStringPool::sEntry* cQVStringPool::Find(const char* text)
{
    const auto found = mEntries.find(text);
    return found == mEntries.end() ? nullptr : &found->second;
}

const char* cQVStringPool::Intern(const char* text)
{
    return InternHandle(text).text;
}

cIQVStringPool::sHandle cQVStringPool::InternHandle(const char* text)
{
    if (!text) {
        return {nullptr, this, nullptr};
    }
    sEntry* entry = Find(text);
    if (!entry) {
        sEntry fresh;
        fresh.text = std::make_unique<std::string>(text);
        entry = &mEntries.emplace(*fresh.text, std::move(fresh)).first->second;
    }
    ++entry->count;
    return {entry->text->c_str(), this, &entry->count};
}

void cQVStringPool::ReleaseText(const char* text)
{
    if (!text) {
        return;
    }
    const auto found = mEntries.find(text);
    // Only the pool's own copy counts: a caller's buffer that happens to
    // hold the same text has no reference to give back.
    if (found == mEntries.end() || found->second.text->c_str() != text || found->second.count == 0) {
        return;
    }
    if (--found->second.count == 0 && !HasFlags(kKeepUnreferenced)) {
        mEntries.erase(found);
    }
}

uint32_t cQVStringPool::CountOf(const char* text) const
{
    if (!text) {
        return 0;
    }
    const auto found = mEntries.find(text);
    return found == mEntries.end() ? 0 : found->second.count;
}

cIQVStringPool* QVCommonStringPool()
{
    // Made once, by class id when the class registry can make it, and never
    // freed: texts held by long-lived tables must stay valid until the
    // process ends.
    static cIQVStringPool* const pool = []() {
        void* made = nullptr;
        cIYXFrameWork* const frameWork = YXFrameWork();
        cIYXCOM* const registry = frameWork ? frameWork->GetCOM() : nullptr;
        if (!registry || !registry->GetClassObject(kCLSID_cQVStringPool, kIID_cIQVStringPool, &made) || !made) {
            cQVStringPool* const fresh = new cQVStringPool();
            fresh->AddRef();
            made = static_cast<cIQVStringPool*>(fresh);
        }
        cIQVStringPool* const answer = static_cast<cIQVStringPool*>(made);
        answer->SetFlags(cIQVStringPool::kKeepUnreferenced);
        return answer;
    }();
    return pool;
}

void QVInstallStringPool()
{
    QVCommonCOMDirector()->BindCls(kCLSID_cQVStringPool, []() -> cIYXUnknown* {
        return static_cast<cIQVStringPool*>(new cQVStringPool());
    });
}
