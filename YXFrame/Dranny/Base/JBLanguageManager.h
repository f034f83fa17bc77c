#pragma once

// The language manager: the system service that knows which language and
// country the game runs in. It answers the language and country tables for
// any id, keeps the current language and country and the set of languages
// this installation offers, and owns the language utility of the current
// language.
//
// Where an operation takes a language or country id, 0 means the current
// one, except where its comment says otherwise. Texts are UTF-8.

#include "YXFrame/Dranny/Base/JBLanguageUtility.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/YXSystemService.h"

#include <cstdint>
#include <set>
#include <vector>

constexpr uint32_t kIID_cIYXLanguageManager = 0x0054b7d5;
constexpr uint32_t kServiceID_cJBLanguageManager = 0x441e5070;
constexpr int32_t kServicePriority_cJBLanguageManager = -3000000;
// The class id the game application registers CreateLanguageManager under.
constexpr uint32_t kCLSID_cJBLanguageManager = 0xa3024279;

class cIYXLanguageManager : public cIYXUnknown {
public:
    virtual bool Init() = 0;
    virtual bool Shutdown() = 0;

    // ---- The current language and the available set ----
    // Ids above 44 are ignored.
    virtual void AddAvailableLanguage(uint32_t language) = 0;
    virtual void RemoveAvailableLanguage(uint32_t language) = 0;
    virtual uint32_t GetCurrentLanguage() = 0;
    // 0 means English here. True when the language is (or already was)
    // current; false, nothing changed, when it is not available.
    virtual bool SetCurrentLanguage(uint32_t language) = 0;
    // True when the set is empty or holds the id; 0 is not replaced.
    virtual bool IsLanguageAvailable(uint32_t language) = 0;
    // The language of the user's default Windows language identifier.
    virtual uint32_t GetSystemLanguage() = 0;

    // ---- Language tables ----
    virtual uint32_t GetLanguageLCID(uint32_t language) = 0;
    virtual uint32_t GetLanguageFromLCID(uint16_t lcid) = 0;
    virtual bool GetLanguageLocaleName(cIYXString& out, uint32_t language) = 0;
    // Moves language on to the next available id: start from 0; false once
    // past 44.
    virtual bool GetNextAvailableLanguage(uint32_t& language) = 0;
    // GetLanguageName, then whether the name is non-empty.
    virtual bool HasLanguageName(cIYXString& out, uint32_t language) = 0;
    virtual bool GetLanguageName(cIYXString& out, uint32_t language) = 0;
    virtual bool GetLanguageNativeName(cIYXString& out, uint32_t language) = 0;
    // The reverse lookups compare without regard to case, search in id
    // order, and store the default (language 1, country 54) with false when
    // nothing matches.
    virtual bool GetLanguageFromName(const cIYXString& name, uint32_t& language) = 0;
    virtual bool GetLanguageFromNativeName(const cIYXString& name, uint32_t& language) = 0;
    // Rewrites text for the language; no language needs a rewrite, so the
    // text stays as it is.
    virtual bool RewriteTextForLanguage(cIYXString& text, uint32_t language) = 0;
    // Pointer forms; false for a null pointer.
    virtual bool GetLanguageName(cIYXString* out, uint32_t language) = 0;
    virtual bool GetLanguageNativeName(cIYXString* out, uint32_t language) = 0;
    virtual uint32_t GetBaseLanguage(uint32_t language) = 0;
    virtual bool GetLanguageCode(cIYXString& out, uint32_t language) = 0;
    virtual bool GetLanguageFromCode(const cIYXString& code, uint32_t& language) = 0;

    // ---- Countries ----
    virtual bool GetCountryCode(cIYXString& out, uint32_t country) = 0;
    virtual bool GetCountryFromCode(const cIYXString& code, uint32_t& country) = 0;
    virtual uint32_t GetCurrentCountry() = 0;
    // 0 means the United States (54); no range check. True.
    virtual bool SetCurrentCountry(uint32_t country) = 0;
    virtual uint32_t GetCountryLanguage(uint32_t country) = 0;
    virtual uint32_t GetLanguageCountry(uint32_t language) = 0;
    virtual int32_t GetReservedMinusOne() = 0;
    virtual int32_t GetReservedOne() = 0;
    virtual bool GetCountryName(cIYXString& out, uint32_t country) = 0;
    // Pointer form; false for a null pointer.
    virtual bool GetCountryName(cIYXString* out, uint32_t country) = 0;
    virtual bool GetCountryFromName(const cIYXString& name, uint32_t& country) = 0;
    // Pointer form, searching through the pointer form of GetCountryName;
    // false for a null pointer.
    virtual bool GetCountryFromName(const cIYXString* name, uint32_t* country) = 0;

    // ---- Utilities ----
    // The manager's own utility when the id is the current language, else
    // null. No reference is added; it lives as long as the manager.
    virtual cIYXLanguageUtility* GetLanguageUtility(uint32_t language) = 0;
    // A new utility with one reference for the caller: the id as given (0 is
    // not replaced), country 54, not initialised.
    virtual cIYXLanguageUtility* CreateLanguageUtility(uint32_t language) = 0;

    // ---- Value scale: values are never scaled ----
    virtual float GetValueScale() = 0;
    virtual void SetValueScale(float scale) = 0;
    virtual bool ScaleValue(int32_t value, int32_t& out) = 0;
    virtual bool ScaleValue(int64_t value, int64_t& out) = 0;
    virtual bool ScaleValue(int32_t value, uint32_t unused, int32_t& out) = 0;
    virtual bool ScaleValue(int64_t value, uint32_t unused, int64_t& out) = 0;

protected:
    ~cIYXLanguageManager() = default;
};

JB_INTERFACE_ID(cIYXLanguageManager);

// The service: language 1, country 54 and every language available at
// construction. Its count is the service base's thread-safe one; everything
// else is used from the main thread.
class cJBLanguageManager : public cJBUnknownT<cJBCountOf<cJBSystemService>, cIYXLanguageManager> {
public:
    cJBLanguageManager();
    cJBLanguageManager(const cJBLanguageManager&) = delete;
    cJBLanguageManager& operator=(const cJBLanguageManager&) = delete;

    bool Init() override;
    bool Shutdown() override;

    void AddAvailableLanguage(uint32_t language) override;
    void RemoveAvailableLanguage(uint32_t language) override;
    uint32_t GetCurrentLanguage() override;
    bool SetCurrentLanguage(uint32_t language) override;
    bool IsLanguageAvailable(uint32_t language) override;
    uint32_t GetSystemLanguage() override;
    uint32_t GetLanguageLCID(uint32_t language) override;
    uint32_t GetLanguageFromLCID(uint16_t lcid) override;
    bool GetLanguageLocaleName(cIYXString& out, uint32_t language) override;
    bool GetNextAvailableLanguage(uint32_t& language) override;
    bool HasLanguageName(cIYXString& out, uint32_t language) override;
    bool GetLanguageName(cIYXString& out, uint32_t language) override;
    bool GetLanguageNativeName(cIYXString& out, uint32_t language) override;
    bool GetLanguageFromName(const cIYXString& name, uint32_t& language) override;
    bool GetLanguageFromNativeName(const cIYXString& name, uint32_t& language) override;
    bool RewriteTextForLanguage(cIYXString& text, uint32_t language) override;
    bool GetLanguageName(cIYXString* out, uint32_t language) override;
    bool GetLanguageNativeName(cIYXString* out, uint32_t language) override;
    uint32_t GetBaseLanguage(uint32_t language) override;
    bool GetLanguageCode(cIYXString& out, uint32_t language) override;
    bool GetLanguageFromCode(const cIYXString& code, uint32_t& language) override;
    bool GetCountryCode(cIYXString& out, uint32_t country) override;
    bool GetCountryFromCode(const cIYXString& code, uint32_t& country) override;
    uint32_t GetCurrentCountry() override;
    bool SetCurrentCountry(uint32_t country) override;
    uint32_t GetCountryLanguage(uint32_t country) override;
    uint32_t GetLanguageCountry(uint32_t language) override;
    int32_t GetReservedMinusOne() override;
    int32_t GetReservedOne() override;
    bool GetCountryName(cIYXString& out, uint32_t country) override;
    bool GetCountryName(cIYXString* out, uint32_t country) override;
    bool GetCountryFromName(const cIYXString& name, uint32_t& country) override;
    bool GetCountryFromName(const cIYXString* name, uint32_t* country) override;
    cIYXLanguageUtility* GetLanguageUtility(uint32_t language) override;
    cIYXLanguageUtility* CreateLanguageUtility(uint32_t language) override;
    float GetValueScale() override;
    void SetValueScale(float scale) override;
    bool ScaleValue(int32_t value, int32_t& out) override;
    bool ScaleValue(int64_t value, int64_t& out) override;
    bool ScaleValue(int32_t value, uint32_t unused, int32_t& out) override;
    bool ScaleValue(int64_t value, uint32_t unused, int64_t& out) override;

    ~cJBLanguageManager() override;

    // The English names of the available languages, in id order.
    void GetAvailableLanguageNames(std::vector<cJBString>& names);
    // The members of the available set in ascending order; nothing when the
    // set is empty (every language available).
    void GetAvailableLanguages(std::vector<uint32_t>& languages);

protected:
    // Answers kIID_cIYXLanguageManager and kIID_cIYXSystemService; nothing
    // else, not even kIID_cIYXUnknown.
    void* FindInterface(uint32_t iid) override;

private:
    // The embedded utility lives and dies with the manager, so its counting
    // differs: a Release of a reference someone took through QueryInterface
    // stops at 0 and must not delete it.
    class cOwnedUtility : public cJBLanguageUtility {
    public:
        uint32_t Release() override { return RemoveRef(); }
    };

    // A forward lookup of one id into the scratch text.
    typedef bool (cJBLanguageManager::*tForwardLookup)(cIYXString& out, uint32_t id);

    uint32_t LanguageOrCurrent(uint32_t language) const;
    uint32_t CountryOrCurrent(uint32_t country) const;
    // Hands the language's locale name to the C library's collation,
    // money, number and time categories.
    bool SetLocaleForLanguage(uint32_t language);
    // The first id from 1 to lastId whose forward lookup succeeds with a text
    // equal to name (without regard to case); else fallback and false.
    bool ReverseLookup(const cIYXString& name, tForwardLookup lookup, uint32_t lastId, uint32_t fallback,
                       uint32_t& id);

    std::set<uint32_t> mAvailableLanguages;
    uint32_t mCurrentLanguage;
    uint32_t mCurrentCountry;
    cOwnedUtility mUtility;
};

// The factory registered under kCLSID_cJBLanguageManager: a new manager as
// its system-service interface, with no reference added.
cIYXUnknown* CreateLanguageManager();
