#pragma once

// String sets: the game's localised text resource. A set is a numbered list
// of strings per language, each string with an optional description (a note
// for translators, kept in language 0). Object files hold them as records of
// type STR# and, with the same layout, CTSS, TTAs and FAMs.
//
// Nothing is read when a set is made: each language's list is decoded from
// the stored record the first time that language is asked for, so a game
// running in one language never decodes the others. Strings are addressed
// by a 1-based index everywhere; index 0 and negative indices are never
// valid.
//
// Languages are coded as the language manager's id minus 1: code 0 is
// English and the fallback of every other language, code -1 the game's
// current language (computed once per process).

#include "QVCommon/QVPersist/QVObjectFileRef.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/YXPersistResource.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

constexpr uint32_t kIID_cIQVStringSet = 0xfb4cb0de;
// The id every caller that only needs to know it holds a string set asks.
constexpr uint32_t kIID_cIQVStringSetAny = 0xfb4cbaab;
constexpr uint32_t kCLSID_cQVStringSet = 0xdb4cb0f9;

constexpr uint32_t kQVStringSetType = 0x53545223;  // 'STR#'
constexpr uint32_t kQVCatalogStringType = 0x43545353;  // 'CTSS'
constexpr uint32_t kQVTreeTableStringType = 0x54544173;  // 'TTAs'
constexpr int32_t kStringLanguageCount = 44;
constexpr int32_t kQVCurrentLanguage = -1;

// Format words of the stored body.
constexpr int16_t kQVStringFormatLanguages = -3;
constexpr int16_t kQVStringFormatDescribed = -2;
constexpr int16_t kQVStringFormatPlain = -1;
constexpr int16_t kQVStringFormatBlocks = -10;

class cIQVStringSet : public cIYXUnknown {
public:
    // No reference added.
    virtual cIYXPersistResource* AsPersistResource() = 0;
    // Takes the other set's strings, descriptions and name; the copy is
    // bound to no record (type, group and instance 0).
    virtual void CopyFrom(cIYXUnknown* other) = 0;
    // The language's count, else English's, else 0.
    virtual int32_t GetStringCount(int32_t language) = 0;
    // The string in the language, falling back to English; in a language
    // other than English an empty string falls back too.
    virtual bool GetString(cIYXString* out, int32_t index, int32_t language) = 0;
    // Only that language.
    virtual bool GetStringExact(cIYXString* out, int32_t index, int32_t language) = 0;
    // The stored string GetString would find; a shared empty string when
    // there is none.
    virtual const cIYXString& GetStringRef(int32_t index, int32_t language) = 0;
    // A language without a list starts from a copy of English's.
    virtual void SetString(const cIYXString& text, int32_t index, int32_t language) = 0;
    virtual void CopyStringFrom(cIQVStringSet* other, int32_t sourceIndex, int32_t targetIndex) = 0;
    virtual void InsertString(const cIYXString& text, int32_t index) = 0;
    // Answers the new string's index.
    virtual int32_t AppendString(const cIYXString& text, int32_t language) = 0;
    virtual int32_t AppendStringFrom(cIQVStringSet* other, int32_t index) = 0;
    virtual void DeleteString(int32_t index) = 0;
    virtual bool GetDescription(cIYXString* out, int32_t index) = 0;
    virtual void SetDescription(const cIYXString& text, int32_t index) = 0;
    virtual void SetKeyFromFileRef(cIQVObjectFileRef* fileRef, int16_t id, uint32_t type) = 0;
    // A different key unloads the set; type 0 becomes STR#.
    virtual void SetKey(const cYXPersistResourceKey& key) = 0;
    virtual int32_t Load(cIQVObjectFileRef* fileRef, int16_t id) = 0;
    virtual int32_t SaveAs(cIQVObjectFileRef* fileRef, int16_t id) = 0;
    // Loading happens on demand: nothing to do.
    virtual int32_t LoadNow() = 0;
    // Writes every language into the set's record; the object file's
    // result, or kQVObjectFileNoSegment when no segment takes the key.
    virtual int32_t Save() = 0;
    virtual void LoadAll() = 0;
    virtual bool GetName(cIYXString* out) = 0;
    virtual void SetName(const cIYXString& name) = 0;
    virtual int16_t GetID() = 0;
    virtual void SetID(int16_t id) = 0;
    virtual bool CanSave() = 0;
    // Orders the English strings byte-wise; GetSortedIndex then answers the
    // index at each position (position 0 stays 0).
    virtual void Sort() = 0;
    virtual void ResetSortOrder() = 0;
    virtual int32_t GetSortedIndex(int32_t position) = 0;
    virtual void Unload() = 0;
    // With decoration on, strings asked for in the current language carry
    // their source, set and index.
    virtual void SetDebugDecoration(bool on) = 0;
    virtual bool GetDebugDecoration() = 0;
    // Reads the "LocalizationTag" property of the configuration folder's
    // "Localization.xml", at most once a minute for the whole process;
    // "Pelkin" when the file is missing or unreadable.
    virtual void RefreshLocalizationTag() = 0;
    virtual cYXPersistResourceKey GetKey() = 0;
    virtual uint32_t GetGroup() = 0;

protected:
    ~cIQVStringSet() = default;
};

JB_INTERFACE_ID(cIQVStringSet);

class cQVStringSet : public cJBUnknownT<cJBCountPlain, cJBFace<cIQVStringSet, kIID_cIYXUnknown, kIID_cIQVStringSet,
                                                               kIID_cIQVStringSetAny>> {
public:
    cQVStringSet();
    ~cQVStringSet() override;

    cIYXPersistResource* AsPersistResource() override;
    void CopyFrom(cIYXUnknown* other) override;
    int32_t GetStringCount(int32_t language) override;
    bool GetString(cIYXString* out, int32_t index, int32_t language) override;
    bool GetStringExact(cIYXString* out, int32_t index, int32_t language) override;
    const cIYXString& GetStringRef(int32_t index, int32_t language) override;
    void SetString(const cIYXString& text, int32_t index, int32_t language) override;
    void CopyStringFrom(cIQVStringSet* other, int32_t sourceIndex, int32_t targetIndex) override;
    void InsertString(const cIYXString& text, int32_t index) override;
    int32_t AppendString(const cIYXString& text, int32_t language) override;
    int32_t AppendStringFrom(cIQVStringSet* other, int32_t index) override;
    void DeleteString(int32_t index) override;
    bool GetDescription(cIYXString* out, int32_t index) override;
    void SetDescription(const cIYXString& text, int32_t index) override;
    void SetKeyFromFileRef(cIQVObjectFileRef* fileRef, int16_t id, uint32_t type) override;
    void SetKey(const cYXPersistResourceKey& key) override;
    int32_t Load(cIQVObjectFileRef* fileRef, int16_t id) override;
    int32_t SaveAs(cIQVObjectFileRef* fileRef, int16_t id) override;
    int32_t LoadNow() override;
    int32_t Save() override;
    void LoadAll() override;
    bool GetName(cIYXString* out) override;
    void SetName(const cIYXString& name) override;
    int16_t GetID() override;
    void SetID(int16_t id) override;
    bool CanSave() override;
    void Sort() override;
    void ResetSortOrder() override;
    int32_t GetSortedIndex(int32_t position) override;
    void Unload() override;
    void SetDebugDecoration(bool on) override;
    bool GetDebugDecoration() override;
    void RefreshLocalizationTag() override;
    cYXPersistResourceKey GetKey() override;
    uint32_t GetGroup() override;

    // The name field and the format -3 body, as Save stores them.
    bool WriteRecord(cIYXOStream& stream);

protected:
    void* FindInterface(uint32_t iid) override;

private:
    typedef std::vector<cJBString> tStrings;

    // The resource face. It has no count of its own: every reference taken
    // through it is a reference to the set, which the resource manager's
    // caches hold through this face.
    class cResourceFace : public cIYXPersistResource {
    public:
        explicit cResourceFace(cQVStringSet& owner) : mOwner(owner) {}
        bool QueryInterface(uint32_t iid, void** out) override { return mOwner.QueryInterface(iid, out); }
        uint32_t AddRef() override { return mOwner.AddRef(); }
        uint32_t Release() override { return mOwner.Release(); }
        cYXPersistResourceKey GetKey() override;
        // A plain copy: the lists stay as they are.
        bool SetKey(const cYXPersistResourceKey& key) override;
        uint32_t GetType() override;
        uint32_t GetGroup() override;
        uint32_t GetInstance() override;
        bool SetType(uint32_t type) override;
        bool SetGroup(uint32_t group) override;
        bool SetInstance(uint32_t instance) override;
        uint32_t GetRefCount() override;

    private:
        cQVStringSet& mOwner;
    };

    // The language's list, loaded when missing; null when the record cannot
    // give it.
    tStrings* Values(int32_t code);
    tStrings* Descriptions();
    // The stored record's body (after the name field) and its name; false
    // when there is no record.
    bool ReadStoredBody(std::vector<uint8_t>& body);
    // The string GetString would answer, before decoration; null when none.
    const cJBString* FindString(int32_t index, int32_t code);
    void ApplyPlaceholder(int32_t index);
    void LoadAllLanguages();

    cResourceFace mResourceFace;
    cYXPersistResourceKey mKey;
    cJBString mName;
    std::map<int32_t, tStrings> mValues;
    std::map<int32_t, tStrings> mDescriptions;
    std::vector<uint32_t> mSortOrder;
    bool mDecorate = false;
    cJBString mSourceLabel;
};

// The game's current language as a code, computed once per process: the
// language manager's id minus 1, with ids 0 and 255 (and no manager) giving
// English.
int32_t QVStringSetCurrentLanguage();

// The tag RefreshLocalizationTag last read.
std::string QVStringSetLocalizationTag();

// Decodes language code's values from a stored body (the bytes after the
// name field). False when the body cannot give that language; the list is
// then left empty. Counts come from the data and never size anything: every
// string ends at its terminator or the body's end, and reading stops where
// the body does.
bool QVReadStringSetValues(const uint8_t* body, uint32_t size, int32_t code, std::vector<std::string>& out);
// The same for the descriptions of the code.
bool QVReadStringSetDescriptions(const uint8_t* body, uint32_t size, int32_t code, std::vector<std::string>& out);
