#pragma once

// A filtered and sorted view of the object folder's kinds: filter bits, a
// file filter, a text pattern and a sort mode pick and order the kinds, read
// by index. The list is rebuilt from the folder on the first count after a
// setting changed; hand edits last until then. Main thread only.

#include "QV/QVMirlD/QVBehaviorServices.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"

#include <cstdint>
#include <vector>

constexpr uint32_t kCLSID_cQVObjectTypeList = 0x9b7ef292;
constexpr uint32_t kIID_cIQVObjectTypeList = 0x9b7ef291;

// Filter bits: a kind is skipped when a rule says so.
constexpr int32_t kQVTypeListSingleOrLeadBit = 0;
constexpr int32_t kQVTypeListSkipLeadBit = 1;
constexpr int32_t kQVTypeListOnlyPeopleBit = 2;
constexpr int32_t kQVTypeListOnlyWritableBit = 4;
constexpr int32_t kQVTypeListSkipPeopleBit = 5;
constexpr int32_t kQVTypeListSkipType17Bit = 6;

class cIQVObjectTypeList : public cIYXUnknown {
public:
    virtual void SetFilterBit(int32_t bit) = 0;
    virtual void ClearFilterBit(int32_t bit) = 0;
    virtual bool HasFilterBit(int32_t bit) = 0;
    // No filter bits and the pattern "*".
    virtual void ResetFilter() = 0;
    // 0 by catalog name, 1 by name, 2 by the lead's catalog name; any other
    // mode neither sorts nor tests the pattern.
    virtual void SetSortMode(int32_t mode) = 0;
    // Only kinds with exactly this file; null for any.
    virtual void SetFileRefFilter(cIQVObjectFileRef* file) = 0;
    virtual void SetPattern(const char* pattern) = 0;
    // Rebuilds first when a setting changed.
    virtual int32_t GetCount() = 0;
    virtual int32_t GetCountNoRebuild() = 0;
    // No reference added; null outside the list.
    virtual cIQVObjectSelector* GetAt(int32_t index) = 0;
    // The kind, or every part of its multi-tile object; then sorts.
    virtual void AddWithParts(cIQVObjectSelector* kind) = 0;
    virtual void RemoveWithParts(cIQVObjectSelector* kind) = 0;
    // The first occurrence.
    virtual void Remove(cIQVObjectSelector* kind) = 0;
    virtual void Clear() = 0;
    // -1 when no kind has the GUID.
    virtual int32_t IndexOfGUID(uint32_t guid) = 0;

protected:
    ~cIQVObjectTypeList() = default;
};

JB_INTERFACE_ID(cIQVObjectTypeList);

// Whether the pattern matches the text, letters in any case. A star
// matches any run of characters; after a star the text is scanned forward
// only, never back, so "*aa" does not match "aaa" though it matches "baa".
bool QVObjectTypePatternMatch(const char* pattern, const char* text);

// GUIDs in the order of the type lists: as signed 32-bit numbers.
bool QVObjectTypeGUIDLess(uint32_t first, uint32_t second);

class cQVObjectTypeList : public cJBUnknownT<cJBCountPlain, cIQVObjectTypeList> {
public:
    cQVObjectTypeList();
    ~cQVObjectTypeList() override;

    void SetFilterBit(int32_t bit) override;
    void ClearFilterBit(int32_t bit) override;
    bool HasFilterBit(int32_t bit) override;
    void ResetFilter() override;
    void SetSortMode(int32_t mode) override;
    void SetFileRefFilter(cIQVObjectFileRef* file) override;
    void SetPattern(const char* pattern) override;
    int32_t GetCount() override;
    int32_t GetCountNoRebuild() override { return static_cast<int32_t>(mSelectors.size()); }
    cIQVObjectSelector* GetAt(int32_t index) override;
    void AddWithParts(cIQVObjectSelector* kind) override;
    void RemoveWithParts(cIQVObjectSelector* kind) override;
    void Remove(cIQVObjectSelector* kind) override;
    void Clear() override { mSelectors.clear(); }
    int32_t IndexOfGUID(uint32_t guid) override;

private:
    void Rebuild();
    // Whether the filter bits and the file filter keep the kind.
    bool PassesFilter(cIQVObjectSelector* kind);
    // The sort mode's text of a kind for the pattern test.
    void PatternText(cIQVObjectSelector* kind, cIYXString& out);
    void Sort();
    bool Contains(cIQVObjectSelector* kind);

    int32_t mSortMode = 0;
    uint32_t mFilterBits = 0;
    bool mDirty = true;
    // Compared only, never called.
    cIQVObjectFileRef* mFileRefFilter = nullptr;
    cJBString mPattern;
    // Counted, so an entry the folder has let go of stays a live selector.
    std::vector<cJBAutoRefCount<cIQVObjectSelector>> mSelectors;
};
