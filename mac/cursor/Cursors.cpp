#include "mac/cursor/CursorInternal.h"

#include "mac/include/Win32Errors.h"
#include "mac/include/Win32Files.h"
#include "mac/include/Win32Input.h"
#include "mac/include/Win32Kernel.h"
#include "mac/input/InputTranslation.h"
#include "platform/PlatformBundle.h"
#include "platform/PlatformCursor.h"
#include "platform/PlatformInput.h"
#include "platform/PlatformPropertyList.h"
#include "platform/PlatformSurface.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace {

constexpr int32_t kArrowId = 32512;
constexpr const char* kInvisibleCursorName = "Vrel_InvisibleCursor";
constexpr const char* kOverridesFile = "Win32 Resource Overrides.plist";
constexpr const char* kCursorsFolder = "Cursors";

struct CursorState {
    std::recursive_mutex lock;
    // Records handed out and not yet destroyed.
    std::set<HICON__*> live;
    std::map<int32_t, HICON__*> cache;
    HICON__* current = nullptr;
    HICON__* invisible = nullptr;
    int counter = 0;
};

CursorState& State()
{
    static CursorState* const state = new CursorState();
    return *state;
}

HICON__* ToRecord(HCURSOR cursor)
{
    return static_cast<HICON__*>(cursor);
}

// Callers hold the lock.
HICON__* NewRecord(CursorState& state, int32_t kind, const std::string& name, int32_t resourceId)
{
    HICON__* record = new HICON__{kind, nPlatform::CursorNameKey(name), resourceId};
    state.live.insert(record);
    return record;
}

int32_t ThemeOfId(int32_t id)
{
    switch (id) {
    case 32513:
        return nPlatform::kThemeIBeamCursor;
    case 32514:
    case 32650:
        return nPlatform::kThemeWatchCursor;
    case 32515:
        return nPlatform::kThemeCrossCursor;
    case 32649:
        return nPlatform::kThemePointingHandCursor;
    default:
        return nPlatform::kThemeArrowCursor;
    }
}

// A file name that stays inside the folder it is looked up in.
bool IsPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Registers a file of the program's "Cursors" folder under its full path
// written with '\' separators, which becomes the registered name.
bool RegisterBundleCursor(const std::string& fileName, std::string* registeredName)
{
    const std::string folder = nPlatform::DataFolder();
    if (folder.empty() || !IsPlainFileName(fileName))
        return false;
    const std::string path = folder + "/" + kCursorsFolder + "/" + fileName;
    std::string name = path;
    std::replace(name.begin(), name.end(), '/', '\\');
    if (!nMacCursor::RegisterCursorFile(MatchPathCase(path), name))
        return false;
    *registeredName = name;
    return true;
}

// The file the overrides name for a cursor id; false when they name none or
// cannot be read.
bool OverrideFileOfId(int32_t id, std::string* fileName)
{
    const std::string folder = nPlatform::DataFolder();
    if (folder.empty())
        return false;
    const nPlatform::PropertyPtr overrides = nPlatform::ReadPropertyListFile(folder + "/" + kOverridesFile);
    if (!overrides || !overrides->Is(nPlatform::PropertyValue::Kind::kDictionary))
        return false;
    const nPlatform::PropertyPtr cursors = overrides->Find("Cursors");
    if (!cursors || !cursors->Is(nPlatform::PropertyValue::Kind::kDictionary))
        return false;
    const nPlatform::PropertyPtr file = cursors->Find(std::to_string(id));
    if (!file || !file->Is(nPlatform::PropertyValue::Kind::kString))
        return false;
    *fileName = file->Text();
    return true;
}

// Callers hold the lock.
void Apply(const HICON__* record)
{
    if (record->kind == kCursorKindNamed)
        nPlatform::SetNamedCursor(record->name);
    else
        nPlatform::SetThemeCursor(record->kind);
}

// Makes the invisible cursor when it is not there yet: 16 x 16 pixels, all
// of them transparent. Callers hold the lock.
bool EnsureInvisible(CursorState& state)
{
    if (state.invisible)
        return true;
    const std::unique_ptr<nPlatform::Surface> colour = nPlatform::Surface::Create(16, 16, 8);
    const std::unique_ptr<nPlatform::Surface> mask = nPlatform::Surface::Create(16, 16, 8);
    if (!colour || !mask || !nPlatform::RegisterNamedCursor(kInvisibleCursorName, *colour, *mask, 0, 0))
        return false;
    state.invisible = NewRecord(state, kCursorKindNamed, kInvisibleCursorName, -1);
    return true;
}

// The current cursor, or the invisible one when there is none. Callers hold
// the lock.
void ApplyCurrent(CursorState& state)
{
    if (state.current)
        Apply(state.current);
    else if (EnsureInvisible(state))
        Apply(state.invisible);
}

// Whether another live record than record uses its registered name. Callers
// hold the lock.
bool NameSharedWithOthers(const CursorState& state, const HICON__* record)
{
    for (const HICON__* other : state.live) {
        if (other != record && other->kind == kCursorKindNamed && other->name == record->name)
            return true;
    }
    return false;
}

} // namespace

namespace nMacCursor {

// Declared for the tests in mac/cursor/tests/CursorTestHooks.h.
void ResetCursorRecordsForTesting()
{
    CursorState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    for (HICON__* record : state.live)
        delete record;
    state.live.clear();
    state.cache.clear();
    state.current = nullptr;
    state.invisible = nullptr;
    state.counter = 0;
    nPlatform::SetMouseCoupled(true);
}

} // namespace nMacCursor

HCURSOR LoadCursorA(HINSTANCE, LPCSTR name)
{
    CursorState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    HICON__* record = nullptr;
    int32_t id = -1;
    if (name && !IS_INTRESOURCE(name)) {
        std::string registered;
        if (RegisterBundleCursor(name, &registered))
            return NewRecord(state, kCursorKindNamed, registered, -1);
    } else {
        id = static_cast<int32_t>(reinterpret_cast<uintptr_t>(name));
        const auto cached = state.cache.find(id);
        if (cached != state.cache.end())
            return cached->second;
        std::string fileName;
        if (OverrideFileOfId(id, &fileName)) {
            std::string registered;
            if (RegisterBundleCursor(fileName, &registered))
                record = NewRecord(state, kCursorKindNamed, registered, id);
        } else {
            record = NewRecord(state, ThemeOfId(id), std::string(), id);
        }
    }
    if (!record) {
        const auto arrow = state.cache.find(kArrowId);
        if (arrow != state.cache.end())
            return arrow->second;
        id = kArrowId;
        record = NewRecord(state, nPlatform::kThemeArrowCursor, std::string(), kArrowId);
    }
    if (id != -1)
        state.cache[id] = record;
    return record;
}

HCURSOR LoadCursorFromFileA(LPCSTR path)
{
    std::string posixPath;
    if (!path || !TranslatePath(path, posixPath) || !nMacCursor::RegisterCursorFile(MatchPathCase(posixPath), path))
        return LoadCursorA(nullptr, IDC_ARROW);
    CursorState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    return NewRecord(state, kCursorKindNamed, path, -1);
}

HCURSOR SetCursor(HCURSOR cursor)
{
    CursorState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    HICON__* const previous = state.current;
    if (!EnsureInvisible(state))
        return previous;
    HICON__* const record = ToRecord(cursor);
    // A handle that is no cursor of ours cannot be shown.
    if (record == previous || (record && state.live.count(record) == 0))
        return previous;
    state.current = record;
    if (state.counter >= 0)
        ApplyCurrent(state);
    return previous;
}

int ShowCursor(BOOL show)
{
    CursorState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    if (show) {
        if (++state.counter == 0) {
            ApplyCurrent(state);
            nPlatform::ShowCursor();
            nPlatform::SetMouseCoupled(true);
        }
    } else if (--state.counter == -1) {
        nPlatform::HideCursor();
        nPlatform::SetMouseCoupled(false);
        nMacInput::ClearHiddenCursorOffset();
    }
    return state.counter;
}

BOOL DestroyCursor(HCURSOR cursor)
{
    CursorState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    HICON__* const record = ToRecord(cursor);
    if (!record || state.live.count(record) == 0 || record == state.invisible) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (state.current == record)
        state.current = nullptr;
    // Two records loaded from one file share its registration: it goes with
    // the last of them.
    if (record->kind == kCursorKindNamed && !NameSharedWithOthers(state, record))
        nPlatform::UnregisterNamedCursor(record->name);
    if (record->resourceId != -1) {
        const auto cached = state.cache.find(record->resourceId);
        if (cached != state.cache.end() && cached->second == record)
            state.cache.erase(cached);
    }
    state.live.erase(record);
    delete record;
    return 1;
}

BOOL GetCursorInfo(PCURSORINFO info)
{
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    CursorState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    info->flags = state.counter >= 0 ? CURSOR_SHOWING : 0;
    if (!state.current) {
        state.current = ToRecord(LoadCursorA(nullptr, IDC_ARROW));
        if (state.counter >= 0)
            Apply(state.current);
    }
    info->hCursor = state.current;
    GetCursorPos(&info->ptScreenPos);
    return 1;
}

HICON CreateIconFromResourceEx(BYTE*, DWORD, BOOL, DWORD, int, int, UINT)
{
    return nullptr;
}

int SetCursorShowCount(int value)
{
    CursorState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    const int previous = state.counter;
    while (state.counter < value)
        ShowCursor(TRUE);
    while (state.counter > value)
        ShowCursor(FALSE);
    return previous;
}

void RestoreCursorShowCount(int value)
{
    CursorState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    SetCursorShowCount(value);
    // The shell showed the arrow meanwhile: the game's own cursor comes back
    // (a game that never set one keeps the arrow).
    if (state.counter >= 0 && state.current)
        Apply(state.current);
}

void InitCursor()
{
    nPlatform::SetThemeCursor(nPlatform::kThemeArrowCursor);
    nPlatform::ShowCursor();
}

int GetCursorShowCount()
{
    CursorState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    return state.counter;
}
