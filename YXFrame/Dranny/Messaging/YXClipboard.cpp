#include "YXFrame/Dranny/Messaging/YXClipboard.h"

#include "YXFrame/Dranny/Base/JBCodePage.h"
#include "YXFrame/Dranny/Messaging/YXOldMessageServer.h"
#include "mac/include/Win32Kernel.h"
#include "mac/include/Win32UIMisc.h"
#include "mac/include/Win32User.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The platform's clipboard formats and viewer messages.
constexpr UINT kFormatText = 1;
constexpr UINT kFormatUnicodeText = 13;
constexpr UINT kMessageDrawClipboard = 776;
constexpr UINT kMessageChangeClipboardChain = 781;

constexpr const char* kLinkClassName = "Win32ClipboardSupportClass";
constexpr const char* kLinkWindowTitle = "Win32ClipboardSupport";

// Room the conversions allow per source element.
constexpr uint32_t kUTF8BytesPerUnit = 7;
constexpr uint32_t kUTF8BytesPerByte = 4;
constexpr uint32_t kCodePageBytesPerCharacter = 7;

// Converts length elements of text into a buffer of the given room per
// element; empty when nothing could be converted.
std::vector<uint8_t> Convert(const void* text, uint32_t length, int32_t fromCodePage, uint32_t roomPerElement,
                             int32_t toCodePage, uint32_t targetElementSize)
{
    std::vector<uint8_t> converted(static_cast<size_t>(length) * roomPerElement + targetElementSize);
    uint32_t written = static_cast<uint32_t>(converted.size() / targetElementSize);
    JBConvertText(text, length, fromCodePage, converted.data(), written, toCodePage);
    converted.resize(static_cast<size_t>(written) * targetElementSize);
    return converted;
}

// Copies the bytes with a terminator of terminatorSize zero bytes into a
// new movable block and offers it to the clipboard in the format; a block
// the clipboard does not take is freed again.
void OfferBlock(UINT format, const std::vector<uint8_t>& bytes, size_t terminatorSize)
{
    HGLOBAL const block = GlobalAlloc(GMEM_MOVEABLE, bytes.size() + terminatorSize);
    if (!block) {
        return;
    }
    auto* const target = static_cast<uint8_t*>(GlobalLock(block));
    if (target) {
        std::copy(bytes.begin(), bytes.end(), target);
        std::fill(target + bytes.size(), target + bytes.size() + terminatorSize, 0);
        GlobalUnlock(block);
    }
    if (!target || !SetClipboardData(format, block)) {
        GlobalFree(block);
    }
}

} // namespace

// ---- cYXClipboardManagerClipboardData --------------------------------------------------------

cYXClipboardManagerClipboardData::cYXClipboardManagerClipboardData(uint32_t type, cIYXUnknown* payload)
    : mType(type), mPayload(payload)
{
}

cYXClipboardManagerClipboardData::~cYXClipboardManagerClipboardData() = default;

uint32_t cYXClipboardManagerClipboardData::GetType()
{
    return mType;
}

cIYXUnknown* cYXClipboardManagerClipboardData::GetObject()
{
    return mPayload;
}

bool cYXClipboardManagerClipboardData::QueryObject(uint32_t iid, void** out)
{
    cIYXUnknown* const payload = mPayload;
    return payload && payload->QueryInterface(iid, out);
}

// ---- cYXClipboardPlatformLink ----------------------------------------------------------------

cYXClipboardPlatformLink::cYXClipboardPlatformLink(cYXClipboardManagerClipboard* owner) : mOwner(owner)
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &WindowProcedure;
    windowClass.cbWndExtra = 4;
    windowClass.lpszClassName = kLinkClassName;
    // A second link finds the class registered by the first.
    RegisterClassA(&windowClass);
    mWindow = CreateWindowExA(0, kLinkClassName, kLinkWindowTitle, 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    if (!mWindow) {
        return;
    }
    SetWindowLongA(mWindow, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
    mNextViewer = SetClipboardViewer(mWindow);
}

cYXClipboardPlatformLink::~cYXClipboardPlatformLink()
{
    if (!mWindow) {
        return;
    }
    ChangeClipboardChain(mWindow, mNextViewer);
    SetWindowLongA(mWindow, GWL_USERDATA, 0);
    DestroyWindow(mWindow);
}

LRESULT cYXClipboardPlatformLink::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* const link = reinterpret_cast<cYXClipboardPlatformLink*>(GetWindowLongA(window, GWL_USERDATA));
    if (!link || (message != kMessageChangeClipboardChain && message != kMessageDrawClipboard)) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    if (message == kMessageChangeClipboardChain) {
        if (reinterpret_cast<HWND>(wParam) == link->mNextViewer) {
            link->mNextViewer = reinterpret_cast<HWND>(lParam);
        } else if (link->mNextViewer) {
            SendMessage(link->mNextViewer, message, wParam, lParam);
        }
        return 0;
    }
    if (link->mOwner) {
        cJBString text;
        if (link->ReadPlatformText(text)) {
            ++link->mReading;
            link->mOwner->SetText(text, true);
            --link->mReading;
        }
    }
    if (link->mNextViewer) {
        SendMessage(link->mNextViewer, message, wParam, lParam);
    }
    return 0;
}

bool cYXClipboardPlatformLink::ReadPlatformText(cIYXString& out)
{
    if (mWriting != 0) {
        return false;
    }
    ++mReading;
    out.FromChar("");
    if (!OpenClipboard(nullptr)) {
        --mReading;
        return false;
    }
    std::vector<uint8_t> converted;
    if (IsClipboardFormatAvailable(kFormatUnicodeText)) {
        HANDLE const block = GetClipboardData(kFormatUnicodeText);
        const auto* const units = block ? static_cast<const uint16_t*>(GlobalLock(block)) : nullptr;
        if (units) {
            const size_t available = GlobalSize(block) / sizeof(uint16_t);
            const size_t length = std::find(units, units + available, 0) - units;
            converted = Convert(units, static_cast<uint32_t>(length), kJBCodePageUTF16, kUTF8BytesPerUnit,
                                JBGetStringCodePage(), 1);
            GlobalUnlock(block);
        }
    } else if (IsClipboardFormatAvailable(kFormatText)) {
        HANDLE const block = GetClipboardData(kFormatText);
        const auto* const bytes = block ? static_cast<const uint8_t*>(GlobalLock(block)) : nullptr;
        if (bytes) {
            const size_t available = GlobalSize(block);
            const size_t length = std::find(bytes, bytes + available, 0) - bytes;
            converted = Convert(bytes, static_cast<uint32_t>(length), JBGetSystemCodePage(), kUTF8BytesPerByte,
                                JBGetStringCodePage(), 1);
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    out.FromChar(reinterpret_cast<const char*>(converted.data()), static_cast<uint32_t>(converted.size()));
    --mReading;
    return !converted.empty();
}

bool cYXClipboardPlatformLink::WritePlatformText(const cIYXString& text)
{
    if (mReading != 0) {
        return false;
    }
    ++mWriting;
    if (!OpenClipboard(nullptr)) {
        --mWriting;
        return false;
    }
    EmptyClipboard();
    OfferBlock(kFormatText,
               Convert(text.Data(), text.Strlen(), JBGetStringCodePage(), kCodePageBytesPerCharacter,
                       JBGetSystemCodePage(), 1),
               1);
    OfferBlock(kFormatUnicodeText,
               Convert(text.Data(), text.Strlen(), kJBCodePageUTF8, 1, kJBCodePageUTF16, sizeof(uint16_t)),
               sizeof(uint16_t));
    CloseClipboard();
    --mWriting;
    return true;
}

// ---- cYXClipboardManagerClipboard --------------------------------------------------------------

cYXClipboardManagerClipboard::cYXClipboardManagerClipboard() = default;

cYXClipboardManagerClipboard::~cYXClipboardManagerClipboard()
{
    delete mLink;
}

void cYXClipboardManagerClipboard::FinalRelease()
{
    Close();
    cJBUnknownT::FinalRelease();
}

void cYXClipboardManagerClipboard::UpdatePlatformLink()
{
    // Only an open clipboard 0 is tied to the platform.
    const bool wanted = mOpened && mID == kClipboardIDSystem;
    if (wanted && !mLink) {
        mLink = new cYXClipboardPlatformLink(this);
    } else if (!wanted && mLink) {
        delete mLink;
        mLink = nullptr;
    }
}

bool cYXClipboardManagerClipboard::Open()
{
    {
        cJBLock lock(&mLock);
        if (mOpened) {
            return true;
        }
        mOpened = true;
        UpdatePlatformLink();
    }
    SendOpenNotice(true);
    return true;
}

bool cYXClipboardManagerClipboard::Close()
{
    {
        cJBLock lock(&mLock);
        if (!mOpened) {
            return true;
        }
    }
    SendOpenNotice(false);
    ClearData(kClipboardDataTypeAll);
    cJBLock lock(&mLock);
    mOpened = false;
    UpdatePlatformLink();
    return true;
}

uint32_t cYXClipboardManagerClipboard::GetID()
{
    cJBLock lock(&mLock);
    return mID;
}

void cYXClipboardManagerClipboard::SetID(uint32_t id)
{
    cJBLock lock(&mLock);
    mID = id;
    if (mOpened) {
        UpdatePlatformLink();
    }
}

bool cYXClipboardManagerClipboard::GetNotify()
{
    return mNotify;
}

void cYXClipboardManagerClipboard::SetNotify(bool notify)
{
    mNotify = notify;
}

uint32_t cYXClipboardManagerClipboard::GetChangeCount()
{
    cJBLock lock(&mLock);
    return mChangeCount;
}

bool cYXClipboardManagerClipboard::HasData(uint32_t type)
{
    cJBLock lock(&mLock);
    return mData.count(type) != 0;
}

uint32_t cYXClipboardManagerClipboard::GetDataTypes(uint32_t* types, uint32_t* count)
{
    cJBLock lock(&mLock);
    if (!types) {
        *count = static_cast<uint32_t>(mData.size());
        return *count;
    }
    uint32_t written = 0;
    for (auto it = mData.begin(); it != mData.end() && written < *count; ++it) {
        types[written++] = it->first;
    }
    *count = written;
    return written;
}

cIYXClipboardData* cYXClipboardManagerClipboard::GetDataObject(uint32_t type)
{
    cJBLock lock(&mLock);
    const auto found = mData.find(type);
    return found == mData.end() ? nullptr : static_cast<cIYXClipboardData*>(found->second);
}

bool cYXClipboardManagerClipboard::GetData(uint32_t type, uint32_t iid, void** out)
{
    cJBLock lock(&mLock);
    const auto found = mData.find(type);
    return found != mData.end() && found->second->QueryInterface(iid, out);
}

bool cYXClipboardManagerClipboard::TakeData(uint32_t type, tDataMap& released)
{
    if (type == kClipboardDataTypeAll) {
        released.swap(mData);
        return !released.empty();
    }
    const auto found = mData.find(type);
    if (found == mData.end()) {
        return false;
    }
    released.insert(mData.extract(found));
    return true;
}

void cYXClipboardManagerClipboard::ClearData(uint32_t type)
{
    tDataMap released;
    bool announce = false;
    {
        cJBLock lock(&mLock);
        if (!TakeData(type, released)) {
            return;
        }
        ++mChangeCount;
        announce = mSuppressNotify == 0;
    }
    if (announce) {
        PostChange(type);
    }
}

bool cYXClipboardManagerClipboard::SetData(cIYXClipboardData* data, bool clearFirst)
{
    uint32_t changedType = kClipboardDataTypeAll;
    bool announce = false;
    mLock.Lock();
    bool clearedAll = false;
    if (clearFirst && !mData.empty()) {
        ++mSuppressNotify;
        ClearData(kClipboardDataTypeAll);
        --mSuppressNotify;
        clearedAll = true;
    }
    if (data) {
        changedType = data->GetType();
        if (!mData.empty()) {
            // The replaced object's own notice is held back: the caller
            // hears of one change.
            ++mSuppressNotify;
            ClearData(changedType);
            --mSuppressNotify;
        }
        mData[changedType] = data;
        void* text = nullptr;
        if (mID == kClipboardIDSystem && changedType == kClipboardDataTypeText && mLink &&
            data->QueryObject(kIID_cIYXString, &text)) {
            cYXClipboardPlatformLink* const link = mLink;
            mLock.Unlock();
            link->WritePlatformText(*static_cast<cIYXString*>(text));
            mLock.Lock();
            static_cast<cIYXString*>(text)->Release();
        }
    } else if (!clearedAll) {
        mLock.Unlock();
        return true;
    }
    ++mChangeCount;
    announce = mSuppressNotify == 0;
    mLock.Unlock();
    if (announce) {
        PostChange(changedType);
    }
    return true;
}

bool cYXClipboardManagerClipboard::GetText(cIYXString& out)
{
    void* found = nullptr;
    if (!GetData(kClipboardDataTypeText, kIID_cIYXClipboardData, &found)) {
        return false;
    }
    auto* const data = static_cast<cIYXClipboardData*>(found);
    void* text = nullptr;
    const bool hasText = data->QueryObject(kIID_cIYXString, &text);
    data->Release();
    if (!hasText) {
        return false;
    }
    out = *static_cast<cIYXString*>(text);
    static_cast<cIYXString*>(text)->Release();
    return true;
}

bool cYXClipboardManagerClipboard::SetText(const cIYXString& text, bool clearFirst)
{
    const cJBAutoRefCount<cIYXClipboardData> data(
        new cYXClipboardManagerClipboardData(kClipboardDataTypeText, static_cast<cIYXString*>(new cJBString(text))));
    return SetData(data, clearFirst);
}

uintptr_t cYXClipboardManagerClipboard::Address()
{
    return reinterpret_cast<uintptr_t>(static_cast<cIYXClipboard*>(this));
}

void cYXClipboardManagerClipboard::PostChange(uint32_t type)
{
    if (!mNotify || type == 0) {
        return;
    }
    const cYXMessageServerPtr server;
    if (server) {
        server->MessagePost(cYXMessage(kClipboardChangeMessage, Address(), GetID(), type), false);
    }
}

void cYXClipboardManagerClipboard::SendOpenNotice(bool opened)
{
    if (!mNotify) {
        return;
    }
    const cYXMessageServerPtr server;
    if (server) {
        server->MessageSend(cYXMessage(kClipboardChangeMessage, Address(), GetID(), opened ? 1 : 0));
    }
}

// ---- cYXClipboardManager -----------------------------------------------------------------------

cYXClipboardManager::cYXClipboardManager()
    : cJBUnknownT(kServiceID_cYXClipboardManager, kServicePriority_cYXClipboardManager)
{
}

cYXClipboardManager::~cYXClipboardManager() = default;

void cYXClipboardManager::FinalRelease()
{
    Shutdown();
    cJBUnknownT::FinalRelease();
}

cIYXClipboard* cYXClipboardManager::Find(uint32_t id)
{
    const auto found = mClipboards.find(id);
    return found == mClipboards.end() ? nullptr : static_cast<cIYXClipboard*>(found->second);
}

bool cYXClipboardManager::Init()
{
    cJBLock lock(&mLock);
    if (mInitialised) {
        return true;
    }
    mInitialised = true;
    cYXClipboardManagerClipboard* const system = new cYXClipboardManagerClipboard;
    mClipboards[kClipboardIDSystem] = system;
    system->SetID(kClipboardIDSystem);
    system->Open();
    return true;
}

bool cYXClipboardManager::Shutdown()
{
    cJBLock lock(&mLock);
    if (mInitialised) {
        mInitialised = false;
        RemoveClipboardID(kClipboardIDAll);
    }
    return true;
}

uint32_t cYXClipboardManager::GetClipboardCount()
{
    cJBLock lock(&mLock);
    return static_cast<uint32_t>(mClipboards.size());
}

cIYXClipboard* cYXClipboardManager::GetClipboard(uint32_t id)
{
    cJBLock lock(&mLock);
    return Find(id);
}

uint32_t cYXClipboardManager::GetClipboards(cIYXClipboard** clipboards, uint32_t* count)
{
    cJBLock lock(&mLock);
    if (!clipboards) {
        *count = static_cast<uint32_t>(mClipboards.size());
        return *count;
    }
    uint32_t written = 0;
    for (auto it = mClipboards.begin(); it != mClipboards.end() && written < *count; ++it) {
        clipboards[written] = it->second;
        clipboards[written]->AddRef();
        ++written;
    }
    *count = written;
    return written;
}

bool cYXClipboardManager::AddClipboard(cIYXClipboard* clipboard)
{
    if (!clipboard) {
        return false;
    }
    // Held across the removal: the clipboard given may be the one already
    // stored under its id, and the removal must not destroy it.
    const cJBAutoRefCount<cIYXClipboard> keep(clipboard);
    cJBLock lock(&mLock);
    const uint32_t id = clipboard->GetID();
    RemoveClipboardID(id);
    mClipboards[id] = clipboard;
    clipboard->Open();
    return true;
}

bool cYXClipboardManager::RemoveClipboard(cIYXClipboard* clipboard)
{
    cJBAutoRefCount<cIYXClipboard> released;
    cJBLock lock(&mLock);
    for (auto it = mClipboards.begin(); it != mClipboards.end(); ++it) {
        if (it->second == clipboard) {
            released = it->second;
            mClipboards.erase(it);
            released->Close();
            return true;
        }
    }
    return false;
}

bool cYXClipboardManager::RemoveClipboardID(uint32_t id)
{
    cJBLock lock(&mLock);
    if (id == kClipboardIDAll) {
        tClipboardMap released;
        released.swap(mClipboards);
        for (auto& entry : released) {
            entry.second->Close();
        }
        return true;
    }
    const auto found = mClipboards.find(id);
    if (found == mClipboards.end()) {
        return false;
    }
    const cJBAutoRefCount<cIYXClipboard> released = found->second;
    mClipboards.erase(found);
    released->Close();
    return true;
}

bool cYXClipboardManager::HasData(uint32_t type, uint32_t id)
{
    cJBLock lock(&mLock);
    if (id == kClipboardIDAny) {
        return std::any_of(mClipboards.begin(), mClipboards.end(),
                           [type](const tClipboardMap::value_type& entry) { return entry.second->HasData(type); });
    }
    cIYXClipboard* const clipboard = Find(id);
    return clipboard && clipboard->HasData(type);
}

uint32_t cYXClipboardManager::GetDataTypes(uint32_t* types, uint32_t* count, uint32_t id)
{
    cJBLock lock(&mLock);
    if (id == kClipboardIDAll) {
        uint32_t written = 0;
        for (auto& entry : mClipboards) {
            // Without an array every clipboard's count adds up; with one,
            // each fills at most the room the ones before it left.
            uint32_t room = types ? *count - written : 0;
            entry.second->GetDataTypes(types ? types + written : nullptr, &room);
            written += room;
        }
        *count = written;
        return written;
    }
    cIYXClipboard* const clipboard = Find(id);
    if (!clipboard) {
        *count = 0;
        return 0;
    }
    return clipboard->GetDataTypes(types, count);
}

uint32_t cYXClipboardManager::FindDataClipboard(uint32_t type)
{
    cJBLock lock(&mLock);
    for (auto& entry : mClipboards) {
        if (entry.second->HasData(type)) {
            return entry.first;
        }
    }
    return kClipboardIDNone;
}

bool cYXClipboardManager::GetData(uint32_t type, uint32_t iid, void** out, uint32_t id)
{
    cJBLock lock(&mLock);
    if (id == kClipboardIDAny) {
        return std::any_of(mClipboards.begin(), mClipboards.end(), [&](const tClipboardMap::value_type& entry) {
            return entry.second->GetData(type, iid, out);
        });
    }
    cIYXClipboard* const clipboard = Find(id);
    return clipboard && clipboard->GetData(type, iid, out);
}

bool cYXClipboardManager::SetData(cIYXClipboardData* data, bool clearFirst, uint32_t id)
{
    cJBLock lock(&mLock);
    if (id == kClipboardIDAll) {
        for (auto& entry : mClipboards) {
            entry.second->SetData(data, clearFirst);
        }
        return false;
    }
    cIYXClipboard* const clipboard = Find(id);
    return clipboard && clipboard->SetData(data, clearFirst);
}

bool cYXClipboardManager::ClearData(uint32_t type, uint32_t id)
{
    cJBLock lock(&mLock);
    if (id == kClipboardIDAll) {
        for (auto& entry : mClipboards) {
            entry.second->ClearData(type);
        }
        return false;
    }
    cIYXClipboard* const clipboard = Find(id);
    if (!clipboard) {
        return false;
    }
    clipboard->ClearData(type);
    return true;
}

bool cYXClipboardManager::GetText(cIYXString& out, uint32_t id)
{
    cJBLock lock(&mLock);
    if (id == kClipboardIDAny) {
        return std::any_of(mClipboards.begin(), mClipboards.end(),
                           [&out](const tClipboardMap::value_type& entry) { return entry.second->GetText(out); });
    }
    cIYXClipboard* const clipboard = Find(id);
    return clipboard && clipboard->GetText(out);
}

bool cYXClipboardManager::SetText(const cIYXString& text, bool clearFirst, uint32_t id)
{
    cJBLock lock(&mLock);
    if (id == kClipboardIDAll) {
        for (auto& entry : mClipboards) {
            entry.second->SetText(text, clearFirst);
        }
        return false;
    }
    cIYXClipboard* const clipboard = Find(id);
    return clipboard && clipboard->SetText(text, clearFirst);
}
