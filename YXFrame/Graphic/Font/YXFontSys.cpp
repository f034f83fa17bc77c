#include "YXFrame/Graphic/Font/YXFontSys.h"

#include "YXFrame/Dranny/Base/JBCodePage.h"
#include "YXFrame/Dranny/Base/JBDirectory.h"
#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBTextUtil.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Graphic/Font/YXFont.h"
#include "YXFrame/Graphic/Font/YXFontEngineContext.h"
#include "mac/include/Win32FileIO.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kMaxNameTokens = 32;

cJBString LowerString(const cIYXString& text)
{
    cJBString lower(text);
    lower.MakeLower();
    return lower;
}

bool EndsWithSeparator(const cJBString& path)
{
    const uint32_t length = path.Strlen();
    return length > 0 && (path.Data()[length - 1] == '\\' || path.Data()[length - 1] == '/');
}

} // namespace

cYXFontSys::cYXFontSys() : mDefaultCodePage(JBGetStringCodePage())
{
    for (const char* pattern : {"*.tt?", "*.pfb", "*.kvf", "*.otf"}) {
        mFilePatterns.push_back(cJBString(pattern));
    }
}

cYXFontSys::~cYXFontSys()
{
    Shutdown();
    SetDefaultRenderer(nullptr);
}

// ---- Counting and interfaces -----------------------------------------------------

bool cYXFontSys::QueryInterface(uint32_t iid, void** out)
{
    if (out == nullptr) {
        return false;
    }
    if (iid == kIID_cIYXUnknown || iid == kIID_cIYXFontSys) {
        *out = static_cast<cIYXFontSys*>(this);
    } else if (iid == kIID_cIYXSystemService) {
        *out = static_cast<cIYXSystemService*>(this);
    } else {
        return false;
    }
    AddRef();
    return true;
}

uint32_t cYXFontSys::AddRef()
{
    return JBAtomicAdd(&mRefCount, 1);
}

uint32_t cYXFontSys::Release()
{
    if (mRefCount <= 1) {
        Shutdown();
        delete this;
        return 0;
    }
    return JBAtomicAdd(&mRefCount, -1);
}

// ---- The service -------------------------------------------------------------------

uint32_t cYXFontSys::GetServiceID()
{
    return mServiceID;
}

void cYXFontSys::SetServiceID(uint32_t id)
{
    mServiceID = id;
}

int32_t cYXFontSys::GetServicePriority()
{
    return kServicePriority_cYXFontSys;
}

bool cYXFontSys::IsServiceRunning()
{
    return true;
}

void cYXFontSys::SetServiceRunning(bool) {}

bool cYXFontSys::OnTick(uint32_t)
{
    return true;
}

bool cYXFontSys::OnIdle(int32_t)
{
    return false;
}

int32_t cYXFontSys::GetServiceTickPriority()
{
    return kServicePriority_cYXFontSys;
}

bool cYXFontSys::Init()
{
    mInitialised = true;
    return true;
}

bool cYXFontSys::Shutdown()
{
    if (!mInitialised) {
        return true;
    }
    for (auto& face : mFaces) {
        for (FontEntry& entry : face.second.fonts) {
            entry.font->Release();
        }
        face.second.fonts.clear();
    }
    mFaces.clear();
    mFaceNames.clear();
    mAliases.clear();
    SetDefaultRenderer(nullptr);
    mInitialised = false;
    return true;
}

// ---- Defaults -----------------------------------------------------------------------

bool cYXFontSys::SetDefaultCodePage(int32_t codePage)
{
    mDefaultCodePage = codePage;
    return true;
}

void cYXFontSys::SetDefaultRenderer(cIYXFontRenderer* renderer)
{
    if (renderer == mDefaultRenderer) {
        return;
    }
    if (renderer != nullptr) {
        renderer->AddRef();
    }
    cIYXFontRenderer* const previous = mDefaultRenderer;
    mDefaultRenderer = renderer;
    if (previous != nullptr) {
        previous->Release();
    }
}

void cYXFontSys::SetDefaultAntiAliasMode(int32_t mode)
{
    mDefaultAntiAliasMode = mode;
}

void cYXFontSys::SetNoAntiAliasSizeRange(uint32_t minimum, uint32_t maximum, const cIYXString* name)
{
    if (name == nullptr) {
        mMinimumSize = minimum;
        mMaximumSize = maximum;
        return;
    }
    const cJBString key(*name);
    if (minimum < maximum) {
        mFaceSizeRanges.insert(std::make_pair(key, MinMax{minimum, maximum}));
    } else {
        mFaceSizeRanges.erase(key);
    }
}

int32_t cYXFontSys::AntiAliasModeFor(uint32_t size, const cJBString& familyName) const
{
    if (mMinimumSize <= size && size <= mMaximumSize) {
        return kYXFontAntiAliasNone;
    }
    const auto range = mFaceSizeRanges.find(familyName);
    if (range != mFaceSizeRanges.end() && range->second.minimum <= size && size <= range->second.maximum) {
        return kYXFontAntiAliasNone;
    }
    return mDefaultAntiAliasMode;
}

// ---- Paths --------------------------------------------------------------------------

cJBString cYXFontSys::SystemFontFolder()
{
    char directory[512] = {};
    const UINT length = GetWindowsDirectoryA(directory, sizeof(directory));
    if (length < 1 || length > sizeof(directory)) {
        return cJBString();
    }
    cJBString folder(directory, std::min<uint32_t>(length, sizeof(directory) - 1));
    if (!EndsWithSeparator(folder)) {
        folder.Append("\\");
    }
    folder.Append("Fonts\\");
    return folder;
}

cJBString cYXFontSys::CompletedPath(const cIYXString& path)
{
    cJBString completed(path);
    if (!cJBFile::Exists(completed)) {
        const cJBString folder = SystemFontFolder();
        if (!folder.IsEmpty()) {
            cJBString inFolder(folder);
            inFolder.Append(completed);
            completed = inFolder;
        }
    }
    return completed;
}

// ---- Registration --------------------------------------------------------------------

bool cYXFontSys::AddFontFile(const cIYXString& path)
{
    const cJBString key(path);
    if (mFaces.count(key) != 0) {
        return false;
    }
    const cJBString completed = CompletedPath(path);
    if (!cJBFile::Exists(completed)) {
        return false;
    }
    // The font engine context closes when it goes out of scope.
    FontEngineContext context;
    if (!context.Open(completed)) {
        return false;
    }
    const std::string family = context.ReadFamilyName();
    const int32_t style = context.ReadStyleBits();
    const int32_t pitch = context.ReadPitch();
    if (family.empty()) {
        return false;
    }
    FontFixedInfo info;
    info.familyName = cJBString(family);
    info.style = style;
    info.pitch = pitch;
    mFaces.insert(std::make_pair(key, std::move(info)));
    mFaceNames.insert(LowerString(cJBString(family)));
    return true;
}

uint32_t cYXFontSys::AddFontFolder(const cIYXString& folder)
{
    cJBString base(folder);
    if (base.IsEmpty()) {
        base = SystemFontFolder();
    }
    if (!EndsWithSeparator(base)) {
        base.Append("\\");
    }
    // The result counts the files that were accepted.
    uint32_t accepted = 0;
    for (const cJBString& pattern : mFilePatterns) {
        cJBDirectory directory(base, false, false, false);
        directory.SetPattern(pattern, false);
        std::list<cJBString> names;
        directory.GetFileNames(names);
        for (const cJBString& name : names) {
            cJBString path(base);
            path.Append(name);
            if (AddFontFile(path)) {
                ++accepted;
            }
        }
    }
    return accepted;
}

bool cYXFontSys::AddFont(cIYXFont* font)
{
    if (font == nullptr) {
        return false;
    }
    cJBString path;
    font->GetFileName(path);
    auto found = mFaces.find(path);
    if (found == mFaces.end()) {
        FontFixedInfo info;
        font->GetFamilyName(info.familyName);
        info.style = font->GetStyle() & (kYXFontBold | kYXFontItalic);
        info.pitch = font->GetPitchKind();
        font->AddRef();
        info.fonts.push_back(FontEntry{font, font->GetStyle()});
        mFaceNames.insert(LowerString(info.familyName));
        mFaces.insert(std::make_pair(path, std::move(info)));
        return true;
    }
    for (const FontEntry& entry : found->second.fonts) {
        if (entry.font->GetSize() == font->GetSize()) {
            return false;
        }
    }
    font->AddRef();
    found->second.fonts.push_back(FontEntry{font, font->GetStyle()});
    return true;
}

int32_t cYXFontSys::Reserved()
{
    return 0;
}

int32_t cYXFontSys::RemoveFace(const cIYXString& familyName)
{
    mFaceNames.erase(LowerString(familyName));
    for (auto it = mFaces.begin(); it != mFaces.end();) {
        if (it->second.familyName.IsEqual(familyName, false)) {
            for (FontEntry& entry : it->second.fonts) {
                entry.font->Release();
            }
            it = mFaces.erase(it);
        } else {
            ++it;
        }
    }
    return 0;
}

uint32_t cYXFontSys::EnumFaces(FaceDescription* out, uint32_t maximum)
{
    const uint32_t total = static_cast<uint32_t>(mFaces.size());
    if (maximum == 0 || out == nullptr) {
        return total;
    }
    const uint32_t count = std::min(maximum, total);
    uint32_t index = 0;
    for (const auto& face : mFaces) {
        if (index == count) {
            break;
        }
        FaceDescription& description = out[index++];
        std::memset(description.familyName, 0, sizeof(description.familyName));
        std::memcpy(description.familyName, face.second.familyName.Data(),
                    std::min<size_t>(face.second.familyName.Strlen(), sizeof(description.familyName) - 1));
        description.style = face.second.style;
        description.pitch = face.second.pitch;
    }
    return count;
}

uint32_t cYXFontSys::GetFonts(cIYXFont** out, uint32_t maximum)
{
    uint32_t count = 0;
    for (const auto& face : mFaces) {
        for (const FontEntry& entry : face.second.fonts) {
            if (maximum != 0 && out != nullptr) {
                if (count == maximum) {
                    return count;
                }
                out[count] = entry.font;
            }
            ++count;
        }
    }
    return count;
}

// ---- Aliases -----------------------------------------------------------------------------

bool cYXFontSys::AddAlias(const cIYXString& name, const cIYXString& alias)
{
    mAliases[cJBString(name)].push_back(cJBString(alias));
    return true;
}

uint32_t cYXFontSys::GetAliases(const cIYXString& name, cIYXString** out, uint32_t maximum)
{
    const auto found = mAliases.find(cJBString(name));
    if (found == mAliases.end()) {
        return 0;
    }
    const uint32_t count = std::min<uint32_t>(maximum, static_cast<uint32_t>(found->second.size()));
    for (uint32_t index = 0; index < count && out != nullptr; ++index) {
        if (out[index] != nullptr) {
            *out[index] = found->second[index];
        }
    }
    return count;
}

bool cYXFontSys::HasFace(const cIYXString& familyName, int32_t, int32_t style)
{
    const cJBString lower = LowerString(familyName);
    if (mFaceNames.count(lower) == 0) {
        return false;
    }
    for (const auto& face : mFaces) {
        if (face.second.style == (style & 3) && LowerString(face.second.familyName) == lower) {
            return true;
        }
    }
    return false;
}

bool cYXFontSys::FindInstalledAlias(const cIYXString& name, cIYXString& out)
{
    const auto found = mAliases.find(cJBString(name));
    if (found == mAliases.end()) {
        return false;
    }
    for (const cJBString& alternative : found->second) {
        if (HasFace(alternative, 0, 0)) {
            out = alternative;
            return true;
        }
    }
    return false;
}

// ---- Handing out fonts -------------------------------------------------------------------

cIYXFont* cYXFontSys::GetFont(const cIYXString& names, int32_t pitch, uint32_t size, int32_t style, bool shared)
{
    cJBString lower = LowerString(names);
    cJBString tokens[kMaxNameTokens];
    uint32_t tokenCount = kMaxNameTokens;
    if (!JBSplitString(lower.Data(), lower.Strlen(), ',', tokens, tokenCount) && tokenCount > kMaxNameTokens) {
        tokenCount = kMaxNameTokens;
    }
    if (lower.IsEmpty()) {
        tokenCount = 0;
    }
    // Aliases stand in for names no face has.
    for (uint32_t t = tokenCount; t-- > 0;) {
        for (const auto& alias : mAliases) {
            for (const cJBString& alternative : alias.second) {
                if (alternative.IsEqual(tokens[t], false)) {
                    if (mFaceNames.count(tokens[t]) == 0) {
                        tokens[t] = LowerString(alias.first);
                    }
                    break;
                }
            }
        }
    }
    // The lowest score wins, the first in path order on a tie.
    const int32_t requested = style & ~kYXFontDecorationMask;
    const std::pair<const cJBString, FontFixedInfo>* best = nullptr;
    int32_t bestScore = 0;
    for (const auto& face : mFaces) {
        int32_t score = 0;
        if (tokenCount > 0) {
            const cJBString family = LowerString(face.second.familyName);
            score = 32;
            for (uint32_t t = 0; t < tokenCount; ++t) {
                if (tokens[t] == family) {
                    score = t == 0 ? 0 : 2;
                    break;
                }
            }
        } else {
            score = face.second.pitch == pitch ? 0 : 4;
        }
        if (requested == face.second.style) {
            score += 0;
        } else if ((face.second.style & ~requested) == 0) {
            score += 8;
        } else {
            score += 16;
        }
        if (best == nullptr || score < bestScore) {
            best = &face;
            bestScore = score;
        }
    }
    if (best == nullptr) {
        return nullptr;
    }
    if (shared) {
        for (const FontEntry& entry : best->second.fonts) {
            if (entry.font->GetSize() == size && entry.style == style) {
                entry.font->AddRef();
                return entry.font;
            }
        }
    }
    return GetFontFromFile(best->first, size, style, shared);
}

cIYXFont* cYXFontSys::GetFontFromFile(const cIYXString& requestedPath, uint32_t size, int32_t style, bool shared)
{
    const cJBString path = CompletedPath(requestedPath);
    if (size == 0) {
        return nullptr;
    }
    if (shared) {
        const auto found = mFaces.find(path);
        if (found != mFaces.end()) {
            for (const FontEntry& entry : found->second.fonts) {
                if (entry.font->GetSize() == size && entry.style == style) {
                    entry.font->AddRef();
                    return entry.font;
                }
            }
        }
    }
    // A new font, set up in order.
    cIYXFont* font = nullptr;
    void* made = nullptr;
    cIYXCOM* const registry = YXCOM();
    if (registry != nullptr && registry->GetClassObject(kCLSID_cYXFont, kIID_cIYXFont, &made) && made != nullptr) {
        font = static_cast<cIYXFont*>(made);
    } else {
        font = new cYXFont();
        font->AddRef();
    }
    font->SetFileName(path);
    font->SetSize(size);
    font->SetStyle(style & kYXFontDecorationMask, true);
    font->SetCodePage(mDefaultCodePage);
    font->SetRenderer(mDefaultRenderer);
    // Open first, so that the face's own no-anti-alias range is
    // found under the family name the file gives (no glyph is cached yet,
    // so choosing the mode now costs nothing).
    if (!font->Open()) {
        font->Release();
        return nullptr;
    }
    cJBString family;
    font->GetFamilyName(family);
    font->SetAntiAliasMode(AntiAliasModeFor(size, family));
    if (shared) {
        auto found = mFaces.find(path);
        if (found == mFaces.end()) {
            FontFixedInfo info;
            info.familyName = family;
            info.style = font->GetStyle() & (kYXFontBold | kYXFontItalic);
            info.pitch = font->GetPitchKind();
            mFaceNames.insert(LowerString(family));
            found = mFaces.insert(std::make_pair(path, std::move(info))).first;
        }
        found->second.fonts.push_back(FontEntry{font, style});
        // The entry keeps the creation reference.
        font->AddRef();
    }
    return font;
}

uint32_t cYXFontSys::ReleaseFont(cIYXFont* font)
{
    uint32_t result = 0;
    for (auto& face : mFaces) {
        auto& fonts = face.second.fonts;
        for (auto it = fonts.begin(); it != fonts.end();) {
            if (it->font == font) {
                result = font->Release();
                if (result == 1) {
                    result = font->Release();
                    it = fonts.erase(it);
                    continue;
                }
            }
            ++it;
        }
    }
    return result;
}

cIYXFont* cYXFontSys::GetFontByFamily(int32_t pitch, uint32_t size, int32_t style, uint32_t colour, bool shared)
{
    cIYXFont* const font = GetFont(cJBString(), pitch, size, style, shared);
    if (font != nullptr) {
        font->SetColors(colour, kYXFontNoColor);
    }
    return font;
}
