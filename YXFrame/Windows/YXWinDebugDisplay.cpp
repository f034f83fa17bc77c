#include "YXFrame/Windows/YXWinDebugDisplay.h"

#include "YXFrame/Dranny/Framework/YXServicePtr.h"
#include "YXFrame/Graphic/Draw/YXGraphicSystemInterfaces.h"
#include "YXFrame/Windows/YXBevels.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kDebugKeyEscape = 27;
constexpr uint32_t kDebugKeyFrames = 82;
constexpr uint32_t kDebugFontSize = 11;
constexpr int32_t kDebugTextWidthReserve = 260;
constexpr int32_t kDebugTextX = 2;
constexpr uint32_t kDebugFrameColour = 0xffffffff;
constexpr size_t kDebugPaletteSize = 16;
constexpr uint32_t kDebugMessageTypes[] = {kRTDMessageEntriesChanged, kRTDMessageShown, kRTDMessageHidden};

typedef cYXServicePtr<cIYXGraphicSystem, kYXGraphicSystemServiceID, kIID_cIYXGraphicSystem> tDebugGraphicSystem;

sYXDebugDisplayShared gDebugShared;

// The graph colours, made once from the first graph's surface format.
struct sDebugPalette {
    bool made = false;
    uint32_t pixels[kDebugPaletteSize] = {};
};
sDebugPalette gDebugPalette;

constexpr uint8_t kDebugPaletteRGB[kDebugPaletteSize][3] = {
    {77, 164, 23},  {226, 218, 52}, {198, 32, 28}, {0, 0, 127},    {63, 0, 127},   {0, 63, 127},
    {127, 0, 63},   {127, 63, 0},   {0, 63, 127},  {0, 127, 63},   {255, 0, 255},  {255, 255, 0},
    {0, 255, 255},  {0, 255, 255},  {0, 255, 255}, {0, 255, 255},
};

// A graph value as a bar length: NaN is 0, and the value is clamped to 0
// ... limit before it is truncated, so no value is out of an integer's
// range.
int32_t DebugBarLength(float value, int32_t limit)
{
    if (std::isnan(value) || value <= 0.0f) {
        return 0;
    }
    if (value >= static_cast<float>(limit)) {
        return limit;
    }
    return static_cast<int32_t>(value);
}

cYXRealtimeDebugDisplay* DebugServiceClass(cIYXRealtimeDebugDisplay* service)
{
    return dynamic_cast<cYXRealtimeDebugDisplay*>(service);
}

} // namespace

sYXDebugDisplayShared& YXDebugDisplayShared()
{
    return gDebugShared;
}

void YXResetDebugDisplayShared()
{
    gDebugShared = sYXDebugDisplayShared();
    gDebugPalette = sDebugPalette();
}

// ---- Text entry --------------------------------------------------------------------------

cYXWinRTDEntry::cYXWinRTDEntry(cYXRTDEntry* record) : mRecord(record), mFontName("Arial, Arial MT")
{
    if (mRecord) {
        mRecord->AddRef();
    }
}

cYXWinRTDEntry::~cYXWinRTDEntry()
{
    ReleaseHeld();
}

void cYXWinRTDEntry::ReleaseHeld()
{
    if (mRecord) {
        cYXRTDEntry* const record = mRecord;
        mRecord = nullptr;
        record->Release();
    }
    mBuffer = nullptr;
    mFont = nullptr;
}

bool cYXWinRTDEntry::Init()
{
    if (IsInitialized()) {
        return true;
    }
    SetCaption("cYXWinRTDEntry");
    SetID(kYXDebugTextEntryInitID);
    SetPBuffer(false);
    cYXWin::Init();
    SetID(kYXDebugTextEntryID);
    if (!mFont) {
        const cYXServicePtr<cIYXFontSys, kServiceID_cYXFontSys, kIID_cIYXFontSys> fonts;
        if (fonts) {
            cIYXFont* const made = fonts->GetFont(mFontName, 0, kDebugFontSize, 0, true);
            mFont = made;
            if (made) {
                made->Release();
            }
        }
    }
    if (!gDebugShared.computed) {
        gDebugShared.computed = true;
        gDebugShared.black = RGBToPixel(0, 0, 0);
        gDebugShared.textGreen = RGBToPixel(8, 220, 154);
        const tDebugGraphicSystem graphicSystem;
        if (graphicSystem) {
            uint32_t description[3] = {0, 0, 0};
            graphicSystem->GetDisplayDescription(description);
            // A display narrower than the reserve (or one the graphic
            // system does not describe) keeps the width before any entry.
            if (description[0] > static_cast<uint32_t>(kDebugTextWidthReserve)) {
                gDebugShared.textWidth = static_cast<uint16_t>(description[0] - kDebugTextWidthReserve);
            }
        }
        if (mFont) {
            gDebugShared.lineHeight = mFont->GetLineHeight();
        }
        gDebugShared.graphWidth = gDebugShared.textWidth;
    }
    return true;
}

bool cYXWinRTDEntry::Shutdown()
{
    if (!IsInitialized()) {
        return true;
    }
    ReleaseHeld();
    return cYXWin::Shutdown();
}

bool cYXWinRTDEntry::Draw()
{
    if (!gDebugShared.shown) {
        return true;
    }
    cIYXDrawContext* const context = GetDrawContext();
    const sYXRect frame = {0, 0, mCurrentWidth, gDebugShared.lineHeight};
    cIYXString* const text = mRecord ? mRecord->GetItem() : nullptr;
    int32_t used = 0;
    cIYXBuffer* const surface = GetDrawSurface();
    if (text && mFont && context && surface) {
        const int32_t width = mFont->GetTextWidth(text->ToChar(), text->Strlen());
        context->SetColor(PixelToColor(gDebugShared.black));
        context->FillRect(sYXRect{0, 0, width, GetH()});
        context->Flush();
        const sYXRect origin = *GetDrawArea();
        sYXPoint pen = {origin.left + kDebugTextX, origin.top};
        mFont->DrawText(surface, origin.left + kDebugTextX, origin.top, text->ToChar(), text->Strlen(),
                        gDebugShared.textGreen, gDebugShared.black, nullptr, &pen);
        used = pen.x - origin.left;
    }
    const int32_t wanted = std::min(mMaxWidth, used);
    if (mCurrentWidth < wanted) {
        mCurrentWidth = wanted;
        SetW(wanted);
    }
    if (gDebugShared.frames && context) {
        DrawFrameRect(context, frame, kDebugFrameColour, 1);
    }
    Invalidate();
    return true;
}

bool cYXWinRTDEntry::OnKeyDown(uint32_t key, uint32_t modifiers)
{
    cIYXWin* const parent = GetParentWin();
    return parent ? parent->OnKeyDown(key, modifiers) : false;
}

bool cYXWinRTDEntry::OnMouseMove(int32_t x, int32_t y, uint32_t modifiers)
{
    cIYXWin* const parent = GetParentWin();
    return parent ? parent->OnMouseMove(x + GetL(), y + GetT(), modifiers) : false;
}

// ---- Graph entry -------------------------------------------------------------------------

cYXWinRTDGraphEntry::cYXWinRTDGraphEntry(cYXRTDValueEntry* record) : cYXWinRTDEntry(record), mGraphRecord(record)
{
    if (mGraphRecord) {
        mGraphRecord->AddRef();
    }
}

cYXWinRTDGraphEntry::~cYXWinRTDGraphEntry()
{
    if (mGraphRecord) {
        cYXRTDValueEntry* const record = mGraphRecord;
        mGraphRecord = nullptr;
        record->Release();
    }
}

bool cYXWinRTDGraphEntry::Init()
{
    if (IsInitialized()) {
        return true;
    }
    SetCaption("cYXWinRTDGraphEntry");
    SetID(kYXDebugGraphEntryID);
    SetPBuffer(true);
    return cYXWin::Init();
}

bool cYXWinRTDGraphEntry::Shutdown()
{
    if (!IsInitialized()) {
        return true;
    }
    if (mGraphRecord) {
        cYXRTDValueEntry* const record = mGraphRecord;
        mGraphRecord = nullptr;
        record->Release();
    }
    return cYXWinRTDEntry::Shutdown();
}

bool cYXWinRTDGraphEntry::ValuesChangedSinceDrawn()
{
    const int32_t count = std::max(mGraphRecord->GetValueCount(), 0);
    const float* const values = mGraphRecord->GetValues();
    bool changed = mDrawnValues.size() != static_cast<size_t>(count);
    for (int32_t index = 0; index < count && !changed; ++index) {
        changed = std::fabs(values[index] - mDrawnValues[static_cast<size_t>(index)]) > 1.0f;
    }
    if (changed) {
        mDrawnValues.assign(values, values + count);
    }
    return changed;
}

void cYXWinRTDGraphEntry::DrawBars()
{
    ++mRedraws;
    if (!mBuffer->Lock(0x8001)) {
        return;
    }
    mBuffer->FillAll(gDebugShared.black, nullptr);
    const int32_t limit = GetW();
    const int32_t height = mBuffer->GetHeight();
    int32_t sum = 0;
    const size_t count = std::min(mDrawnValues.size(), kDebugPaletteSize);
    for (size_t index = 0; index < count; ++index) {
        const int32_t start = sum;
        sum = std::min(sum + DebugBarLength(mDrawnValues[index], limit), limit);
        if (sum > start) {
            mBuffer->FillRect(gDebugPalette.pixels[index], start, 0, sum, height, nullptr);
        }
    }
    mBuffer->Unlock(0x8001);
    const auto& labels = mGraphRecord->GetLabelTexts();
    if (!labels.empty() && mFont && !labels.front()->IsEmpty()) {
        mFont->DrawText(mBuffer, 0, 0, labels.front()->ToChar(), labels.front()->Strlen(), gDebugShared.textGreen,
                        gDebugShared.black, nullptr, nullptr);
    }
}

bool cYXWinRTDGraphEntry::Draw()
{
    if (!gDebugShared.shown || !mGraphRecord) {
        return true;
    }
    if (!gDebugPalette.made) {
        gDebugPalette.made = true;
        for (size_t index = 0; index < kDebugPaletteSize; ++index) {
            gDebugPalette.pixels[index] =
                RGBToPixel(kDebugPaletteRGB[index][0], kDebugPaletteRGB[index][1], kDebugPaletteRGB[index][2]);
        }
    }
    if (!mEverDrawn) {
        mEverDrawn = true;
        const tDebugGraphicSystem graphicSystem;
        cIYXBuffer* made = nullptr;
        if (graphicSystem && graphicSystem->CreateBuffer(&made) && made) {
            mBuffer = made;
            made->Release();
            if (mBuffer->Init(gDebugShared.graphWidth, gDebugShared.graphHeight, kYXColorTypeDisplay, 0)) {
                SetSize(gDebugShared.graphWidth, gDebugShared.graphHeight);
                mBuffer->FillAll(gDebugShared.black, nullptr);
            } else {
                mBuffer = nullptr;
            }
        }
    }
    if (!mBuffer) {
        return true;
    }
    if (ValuesChangedSinceDrawn()) {
        DrawBars();
    }
    if (cIYXDrawContext* const context = GetDrawContext()) {
        context->SetColor(0xffffffff);
        context->StretchImage(mBuffer, *mBuffer->GetRectRef(), *GetClientArea());
        if (gDebugShared.frames) {
            DrawFrameRect(context, *GetClientArea(), kDebugFrameColour, 1);
        }
    }
    Invalidate();
    return true;
}

// ---- The display -------------------------------------------------------------------------

cYXWinDebugDisplay::cYXWinDebugDisplay() : mEntryWidth(gDebugShared.textWidth), mFontName("Arial, Arial MT") {}

cYXWinDebugDisplay::~cYXWinDebugDisplay()
{
    Shutdown();
}

bool cYXWinDebugDisplay::Init()
{
    if (IsInitialized()) {
        return true;
    }
    SetCaption("cYXWinDebugDisplay");
    SetID(kYXDebugDisplayID);
    const cYXServicePtr<cIYXRealtimeDebugDisplay, kServiceID_cYXRealtimeDebugDisplay, kIID_cIYXRealtimeDebugDisplay>
        service;
    mService = static_cast<cIYXRealtimeDebugDisplay*>(service);
    const cYXMessageServerPtr server;
    if (server) {
        for (const uint32_t type : kDebugMessageTypes) {
            server->AddNotification(this, type);
        }
    }
    return cYXWin::Init();
}

bool cYXWinDebugDisplay::Shutdown()
{
    if (!IsInitialized()) {
        return true;
    }
    const cYXMessageServerPtr server;
    if (server) {
        for (const uint32_t type : kDebugMessageTypes) {
            server->RemoveNotification(this, type);
        }
    }
    std::vector<cJBAutoRefCount<cYXWinRTDEntry>> entries;
    entries.swap(mEntries);
    for (const cJBAutoRefCount<cYXWinRTDEntry>& entry : entries) {
        RemoveChild(entry);
        entry->Shutdown();
    }
    mService = nullptr;
    return cYXWin::Shutdown();
}

void cYXWinDebugDisplay::Resize(int32_t newHeight)
{
    if (mGrowUpward) {
        SetArea(GetL(), GetB() - newHeight, GetR(), GetB());
    } else {
        SetArea(GetL(), GetT(), GetR(), GetT() + newHeight);
    }
}

void cYXWinDebugDisplay::UpdateEntries()
{
    cYXRealtimeDebugDisplay* const service = DebugServiceClass(mService);
    if (!service) {
        return;
    }
    const uint32_t recordCount = service->GetEntryCount();
    std::vector<cYXRTDEntry*> records;
    for (uint32_t index = 0; index < recordCount; ++index) {
        records.push_back(service->GetEntry(index));
    }
    int32_t y = 0;
    for (cYXRTDEntry* const record : records) {
        const auto shown = std::find_if(mEntries.begin(), mEntries.end(),
                                        [record](const cJBAutoRefCount<cYXWinRTDEntry>& entry) {
                                            return entry->GetRecord() == record;
                                        });
        if (shown != mEntries.end()) {
            (*shown)->MoveTo(0, y);
            y += (*shown)->GetH();
        } else {
            cJBAutoRefCount<cYXWinRTDEntry> entry;
            int32_t width = 0;
            int32_t height = 0;
            if (record->GetKind() == kRTDEntryText) {
                entry = new cYXWinRTDEntry(record);
                entry->SetMaxWidth(mEntryWidth);
                width = mEntryWidth;
                height = gDebugShared.lineHeight;
            } else if (record->GetKind() == kRTDEntryGraph) {
                entry = new cYXWinRTDGraphEntry(static_cast<cYXRTDValueEntry*>(record));
                width = gDebugShared.graphWidth;
                height = gDebugShared.graphHeight;
            } else {
                // Value lists have no window.
                continue;
            }
            entry->SetArea(0, y, width, y + height);
            entry->SetFontName(mFontName.ToChar());
            if (!AddChild(entry)) {
                continue;
            }
            mEntries.push_back(entry);
            y = entry->GetB();
        }
        if (y > GetH()) {
            Resize(y);
        }
    }
    for (auto entry = mEntries.begin(); entry != mEntries.end();) {
        if (std::find(records.begin(), records.end(), (*entry)->GetRecord()) == records.end()) {
            const cJBAutoRefCount<cYXWinRTDEntry> gone = *entry;
            entry = mEntries.erase(entry);
            RemoveChild(gone);
            gone->Shutdown();
        } else {
            ++entry;
        }
    }
    if (y < GetH()) {
        Resize(y);
    }
}

bool cYXWinDebugDisplay::DoMessage(cYXMessage* message)
{
    if (!message) {
        return false;
    }
    switch (message->type) {
    case kRTDMessageEntriesChanged:
        UpdateEntries();
        if (DebugServiceClass(mService) && DebugServiceClass(mService)->GetEntryCount() == 0) {
            mShown = false;
            gDebugShared.shown = false;
            Hide();
        }
        return true;
    case kRTDMessageShown:
        mShown = true;
        gDebugShared.shown = true;
        Show(true);
        BringToFront();
        return true;
    case kRTDMessageHidden:
        mShown = false;
        gDebugShared.shown = false;
        Hide();
        return true;
    default: {
        cIYXWin* const parent = GetParentWin();
        return parent ? parent->DoMessage(message) : false;
    }
    }
}

uint32_t cYXWinDebugDisplay::Show(bool on)
{
    UpdateEntries();
    BringToFront();
    return cYXWin::Show(on);
}

bool cYXWinDebugDisplay::Draw()
{
    if (mShown) {
        // The display keeps itself on top while it is on.
        BringToFront();
        Invalidate();
    }
    return true;
}

bool cYXWinDebugDisplay::OnKeyDown(uint32_t key, uint32_t)
{
    if (key == kDebugKeyEscape) {
        Hide();
        return true;
    }
    if (key == kDebugKeyFrames) {
        gDebugShared.frames = !gDebugShared.frames;
        return true;
    }
    return false;
}

bool cYXWinDebugDisplay::OnMouseMove(int32_t x, int32_t y, uint32_t modifiers)
{
    cIYXWin* const parent = GetParentWin();
    return parent ? parent->OnMouseMove(x + GetL(), y + GetT(), modifiers) : false;
}

void cYXWinDebugDisplay::SetLabel(const char* label)
{
    mLabel = cJBString(label ? label : "");
}

void cYXWinDebugDisplay::SetGrowUpward(bool upward)
{
    mGrowUpward = upward;
}
