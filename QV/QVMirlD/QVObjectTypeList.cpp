#include "QV/QVMirlD/QVObjectTypeList.h"

#include "QV/QVMirlD/QVFamilyServices.h"
#include "QV/QVMirlD/QVObjectDefinition.h"
#include "QVCommon/QVCommon/QVGlobals.h"

#include <algorithm>

namespace {

cIQVObjectFolder* TypeListFolder()
{
    cIQVGlobals* const globals = QVFamilyGlobals();
    cIYXUnknown* const folder = globals ? globals->GetObjectFolder() : nullptr;
    cIQVObjectFolder* face = nullptr;
    if (!folder || !folder->QueryInterface(kIID_cIQVObjectFolder, reinterpret_cast<void**>(&face)) || !face) {
        return nullptr;
    }
    // The globals keep the folder alive.
    face->Release();
    return face;
}

char TypeListLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool TypeListSameLetter(char a, char b)
{
    return TypeListLower(a) == TypeListLower(b);
}

// Case-insensitive: the first differing character decides, else the shorter
// text comes first. Negative, 0 or positive.
int TypeListCompareText(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        const unsigned char la = static_cast<unsigned char>(TypeListLower(*a));
        const unsigned char lb = static_cast<unsigned char>(TypeListLower(*b));
        if (la != lb || la == 0) {
            return static_cast<int>(la) - static_cast<int>(lb);
        }
    }
}

cIMarloObjectDefinition* TypeListDefinition(cIQVObjectSelector* kind)
{
    return kind ? kind->GetObjectDefinition() : nullptr;
}

bool TypeListSingleTile(cIQVObjectSelector* kind)
{
    cIMarloObjectDefinition* const definition = TypeListDefinition(kind);
    return !definition || definition->IsSingleTile();
}

bool TypeListIsLead(cIQVObjectSelector* kind)
{
    cIMarloObjectDefinition* const definition = TypeListDefinition(kind);
    return definition && definition->IsMultiTileLead();
}

int32_t TypeListObjectType(cIQVObjectSelector* kind)
{
    cIMarloObjectDefinition* const definition = TypeListDefinition(kind);
    return definition ? definition->GetFieldValue(9) : 0;
}

// The kind's lead: the kind itself when single-tile; null for a multi-tile
// kind without one.
cIQVObjectSelector* TypeListLeadOf(cIQVObjectSelector* kind)
{
    return TypeListSingleTile(kind) ? kind : kind->GetLead();
}

void TypeListLeadName(cIQVObjectSelector* kind, cIYXString& out)
{
    cIQVObjectSelector* const lead = TypeListLeadOf(kind);
    out.FromChar(lead ? lead->GetName() : "");
}

void TypeListLeadCatalogName(cIQVObjectSelector* kind, cIYXString& out)
{
    cIQVObjectSelector* const lead = TypeListLeadOf(kind);
    out.FromChar("");
    if (lead) {
        lead->CopyCatalogName(&out);
    }
}

// The strict ordering of a sort mode.
bool TypeListLess(int32_t mode, cIQVObjectSelector* a, cIQVObjectSelector* b)
{
    cJBString textA;
    cJBString textB;
    if (mode == 0) {
        a->GetCatalogName(textA);
        b->GetCatalogName(textB);
    } else if (mode == 1) {
        TypeListLeadName(a, textA);
        TypeListLeadName(b, textB);
    } else {
        TypeListLeadCatalogName(a, textA);
        TypeListLeadCatalogName(b, textB);
    }
    int order = TypeListCompareText(textA.ToChar(), textB.ToChar());
    if (order != 0) {
        return order < 0;
    }
    if (mode == 0 && !TypeListSingleTile(a) && !TypeListSingleTile(b)) {
        const int32_t groupA = TypeListDefinition(a)->GetFieldValue(10);
        const int32_t groupB = TypeListDefinition(b)->GetFieldValue(10);
        if (groupA != groupB) {
            return groupA < groupB;
        }
        const bool leadA = TypeListIsLead(a);
        const bool leadB = TypeListIsLead(b);
        if (leadA != leadB) {
            return leadB;
        }
    }
    order = TypeListCompareText(a->GetName(), b->GetName());
    if (order != 0) {
        return order < 0;
    }
    return QVObjectTypeGUIDLess(a->GetGUID(), b->GetGUID());
}

} // namespace

bool QVObjectTypePatternMatch(const char* pattern, const char* text)
{
    size_t i = 0;
    size_t n = 0;
    bool haveStar = false;
    size_t star = 0;
    for (;;) {
        bool skipped = false;
        while (pattern[i] == '*') {
            star = i;
            haveStar = true;
            skipped = true;
            ++i;
        }
        char c = pattern[i];
        if (!skipped) {
            if (TypeListSameLetter(c, text[n])) {
                if (text[n] == 0) {
                    return pattern[i] == 0;
                }
                ++n;
                if (pattern[i] == 0) {
                    return false;
                }
                ++i;
                continue;
            }
            if (!haveStar) {
                return false;
            }
            i = star + 1;
            c = pattern[i];
        }
        // Scan forward only for the character after the star.
        while (!TypeListSameLetter(text[n], c)) {
            if (text[n] == 0) {
                return false;
            }
            ++n;
        }
        if (text[n] == 0) {
            return pattern[i] == 0;
        }
        ++n;
        if (pattern[i] == 0) {
            return false;
        }
        ++i;
    }
}

bool QVObjectTypeGUIDLess(uint32_t first, uint32_t second)
{
    // The signed comparison is a strict ordering; the difference of the two
    // as a wrapping number is not, and would break the sort.
    return static_cast<int32_t>(first) < static_cast<int32_t>(second);
}

cQVObjectTypeList::cQVObjectTypeList() : mPattern("*") {}

cQVObjectTypeList::~cQVObjectTypeList() = default;

void cQVObjectTypeList::SetFilterBit(int32_t bit)
{
    mFilterBits |= 1u << (bit & 31);
    mDirty = true;
}

void cQVObjectTypeList::ClearFilterBit(int32_t bit)
{
    mFilterBits &= ~(1u << (bit & 31));
    mDirty = true;
}

bool cQVObjectTypeList::HasFilterBit(int32_t bit)
{
    return (mFilterBits & (1u << (bit & 31))) != 0;
}

void cQVObjectTypeList::ResetFilter()
{
    mFilterBits = 0;
    mPattern = "*";
    mDirty = true;
}

void cQVObjectTypeList::SetSortMode(int32_t mode)
{
    mSortMode = mode;
    mDirty = true;
}

void cQVObjectTypeList::SetFileRefFilter(cIQVObjectFileRef* file)
{
    mFileRefFilter = file;
    mDirty = true;
}

void cQVObjectTypeList::SetPattern(const char* pattern)
{
    mPattern = pattern ? pattern : "";
    mDirty = true;
}

int32_t cQVObjectTypeList::GetCount()
{
    if (mDirty) {
        Rebuild();
    }
    return GetCountNoRebuild();
}

cIQVObjectSelector* cQVObjectTypeList::GetAt(int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < mSelectors.size() ? mSelectors[index] : nullptr;
}

bool cQVObjectTypeList::PassesFilter(cIQVObjectSelector* kind)
{
    if (HasFilterBit(kQVTypeListSkipLeadBit) && TypeListIsLead(kind)) {
        return false;
    }
    if (HasFilterBit(kQVTypeListSingleOrLeadBit) && kind->IsMultiTilePart()) {
        return false;
    }
    const int32_t type = TypeListObjectType(kind);
    if (HasFilterBit(kQVTypeListOnlyPeopleBit) && type != 2) {
        return false;
    }
    if (HasFilterBit(kQVTypeListSkipPeopleBit) && type == 2) {
        return false;
    }
    if (HasFilterBit(kQVTypeListSkipType17Bit) && type == 17) {
        return false;
    }
    if (HasFilterBit(kQVTypeListOnlyWritableBit) && !kind->IsFileWritable()) {
        return false;
    }
    return !mFileRefFilter || kind->GetFileRef() == mFileRefFilter;
}

void cQVObjectTypeList::PatternText(cIQVObjectSelector* kind, cIYXString& out)
{
    out.FromChar("");
    if (mSortMode == 0) {
        kind->GetCatalogName(out);
    } else if (mSortMode == 1) {
        cIQVObjectSelector* const lead = kind->GetLead();
        out.FromChar(lead ? lead->GetName() : "");
    } else {
        kind->CopyCatalogName(&out);
    }
}

void cQVObjectTypeList::Rebuild()
{
    mDirty = false;
    mSelectors.clear();
    cIQVObjectFolder* const folder = TypeListFolder();
    if (!folder) {
        return;
    }
    const int32_t count = folder->GetObjectCount();
    for (int32_t index = 0; index < count; ++index) {
        cIQVObjectSelector* const kind = folder->GetObjectAt(index);
        if (!kind || !PassesFilter(kind)) {
            continue;
        }
        if (mSortMode >= 0 && mSortMode <= 2) {
            cJBString text;
            PatternText(kind, text);
            if (!QVObjectTypePatternMatch(mPattern.ToChar(), text.ToChar())) {
                continue;
            }
        }
        mSelectors.emplace_back(kind);
    }
    Sort();
}

void cQVObjectTypeList::Sort()
{
    if (mSelectors.size() < 2 || mSortMode < 0 || mSortMode > 2) {
        return;
    }
    const int32_t mode = mSortMode;
    std::sort(mSelectors.begin(), mSelectors.end(),
              [mode](const cJBAutoRefCount<cIQVObjectSelector>& a, const cJBAutoRefCount<cIQVObjectSelector>& b) {
                  return TypeListLess(mode, a, b);
              });
}

bool cQVObjectTypeList::Contains(cIQVObjectSelector* kind)
{
    return std::any_of(mSelectors.begin(), mSelectors.end(),
                       [kind](const cJBAutoRefCount<cIQVObjectSelector>& held) { return held == kind; });
}

void cQVObjectTypeList::AddWithParts(cIQVObjectSelector* kind)
{
    if (!kind || Contains(kind)) {
        return;
    }
    if (TypeListSingleTile(kind)) {
        mSelectors.emplace_back(kind);
    } else {
        cIQVObjectSelector* const lead = kind->GetLead();
        cIQVObjectFolder* const folder = TypeListFolder();
        if (lead) {
            mSelectors.emplace_back(lead);
        }
        for (int32_t index = 0; folder && lead; ++index) {
            cIQVObjectSelector* const part = folder->GetMultiTilePartByIndex(lead, index);
            if (!part) {
                break;
            }
            mSelectors.emplace_back(part);
        }
    }
    Sort();
}

void cQVObjectTypeList::RemoveWithParts(cIQVObjectSelector* kind)
{
    if (!kind) {
        return;
    }
    if (TypeListSingleTile(kind)) {
        Remove(kind);
    } else {
        cIQVObjectSelector* const lead = kind->GetLead();
        cIQVObjectFolder* const folder = TypeListFolder();
        if (lead) {
            Remove(lead);
        }
        if (folder && lead) {
            Remove(folder->GetMultiTileAnchor(lead));
            for (int32_t index = 0;; ++index) {
                cIQVObjectSelector* const part = folder->GetMultiTilePartByIndex(lead, index);
                if (!part) {
                    break;
                }
                Remove(part);
            }
        }
    }
    Sort();
}

void cQVObjectTypeList::Remove(cIQVObjectSelector* kind)
{
    const auto found = std::find_if(mSelectors.begin(), mSelectors.end(),
                                    [kind](const cJBAutoRefCount<cIQVObjectSelector>& held) { return held == kind; });
    if (found != mSelectors.end()) {
        mSelectors.erase(found);
    }
}

int32_t cQVObjectTypeList::IndexOfGUID(uint32_t guid)
{
    for (size_t index = 0; index < mSelectors.size(); ++index) {
        if (mSelectors[index]->GetGUID() == guid) {
            return static_cast<int32_t>(index);
        }
    }
    return -1;
}
