#include "YXFrame/Windows/YXWinDragAndDrop.h"

#include "YXFrame/Windows/YXPixelFormats.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int32_t kDragStartDistance = 3;
constexpr int32_t kDragPlainSize = 16;
constexpr int32_t kDragImageFormat = kYXColorTypeARGB8888;
constexpr int32_t kDragImageBits = 32;
constexpr uint32_t kDragKeyEscape = 27;

// The grab coordinate scaled from the source's size to the drag window's,
// truncated toward zero. An axis of size 0 keeps the coordinate unscaled,
// and a result beyond 32 bits saturates.
int32_t DragScaleGrab(int32_t grab, int32_t dragSize, int32_t sourceSize)
{
    if (sourceSize == 0) {
        return grab;
    }
    const double scaled = static_cast<double>(dragSize) / static_cast<double>(sourceSize) * grab;
    if (std::isnan(scaled)) {
        return grab;
    }
    if (scaled >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (scaled <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(scaled);
}

} // namespace

void cYXWinDragInfo::Clear()
{
    kind = 0;
    data.Clear();
    source = nullptr;
    target = nullptr;
    image1 = nullptr;
    image2 = nullptr;
    grabX = 0;
    grabY = 0;
    pointerX = 0;
    pointerY = 0;
    imageIndex = 0;
    pending = false;
    button = 0;
}

// ---- The drag window ---------------------------------------------------------------------

cYXWinDragWin::cYXWinDragWin(cYXWinDragAndDropManager* manager) : mManager(manager) {}

bool cYXWinDragWin::Draw()
{
    return mManager ? mManager->OnDragWinDraw() : true;
}

bool cYXWinDragWin::OnMouseMove(int32_t x, int32_t y, uint32_t)
{
    return mManager ? mManager->OnDragWinMouseMove(x, y) : true;
}

bool cYXWinDragWin::OnLButtonDown(int32_t, int32_t, uint32_t)
{
    return mManager ? mManager->OnDragWinButtonDown() : true;
}

bool cYXWinDragWin::OnRButtonDown(int32_t, int32_t, uint32_t)
{
    return mManager ? mManager->OnDragWinButtonDown() : true;
}

bool cYXWinDragWin::OnLButtonUp(int32_t, int32_t, uint32_t)
{
    return mManager ? mManager->OnDragWinButtonUp(kYXDragButtonLeft) : true;
}

bool cYXWinDragWin::OnRButtonUp(int32_t, int32_t, uint32_t)
{
    return mManager ? mManager->OnDragWinButtonUp(kYXDragButtonRight) : true;
}

bool cYXWinDragWin::OnKeyDown(uint32_t key, uint32_t)
{
    return mManager ? mManager->OnDragWinKeyDown(key) : true;
}

bool cYXWinDragWin::OnCaptureChanged(cIYXWin*, cIYXWin* next)
{
    return mManager ? mManager->OnDragWinCaptureChanged(next) : true;
}

bool cYXWinDragWin::OnMouseWheel(int32_t, int32_t, uint32_t, int32_t)
{
    return false;
}

// ---- The manager -------------------------------------------------------------------------

cYXWinDragAndDropManager::cYXWinDragAndDropManager()
    : cJBUnknownT(kServiceID_cYXWinDragAndDropManager, kServicePriority_cYXWinDragAndDropManager,
                  kServicePriority_cYXWinDragAndDropManager),
      mDragWin(new cYXWinDragWin(this))
{
}

cYXWinDragAndDropManager::~cYXWinDragAndDropManager()
{
    Shutdown();
    mDragWin->Detach();
    delete mDrag;
}

bool cYXWinDragAndDropManager::QueryInterface(uint32_t iid, void** out)
{
    if (iid == kIID_cIYXWin && out) {
        *out = static_cast<cIYXWin*>(mDragWin);
        mDragWin->AddRef();
        return true;
    }
    return cJBUnknownT::QueryInterface(iid, out);
}

bool cYXWinDragAndDropManager::Init()
{
    if (!mInitialized) {
        mInitialized = true;
        mDrag = new cYXWinDragInfo();
    }
    mDragWin->SetFlag(winflag_pbufferase, true);
    mDragWin->SetFlag(winflag_pbufftrans, true);
    mDragWin->SetFlag(winflag_alphablend, true);
    return mDragWin->Init();
}

bool cYXWinDragAndDropManager::Shutdown()
{
    if (!mInitialized) {
        return false;
    }
    mInitialized = false;
    delete mDrag;
    mDrag = nullptr;
    // The sources hold the manager as a procedure: they let it go too.
    std::vector<cJBAutoRefCount<cIYXWin>> sources;
    sources.swap(mSources);
    for (const cJBAutoRefCount<cIYXWin>& source : sources) {
        if (mDragWin->IsWinValid(source)) {
            source->RemoveWinProc(this);
        }
    }
    if (cIYXWin* const parent = mDragWin->GetParentWin()) {
        parent->RemoveChild(mDragWin);
    }
    const bool answer = mDragWin->Shutdown();
    mDragWin->SetWinMgr(nullptr);
    return answer;
}

bool cYXWinDragAndDropManager::IsDragging()
{
    return mDrag && mDrag->kind != 0;
}

cYXWinDragInfo* cYXWinDragAndDropManager::GetDragInfo()
{
    return mDrag;
}

bool cYXWinDragAndDropManager::CopyDragInfo(cYXWinDragInfo* out)
{
    if (!out || !mDrag) {
        return false;
    }
    *out = *mDrag;
    return true;
}

bool cYXWinDragAndDropManager::MakeDragInfo(cYXWinDragInfo* out, uint32_t kind, const cIYXVariant* data,
                                            cIYXWin* source, uint32_t button, int32_t grabX, int32_t grabY,
                                            cIYXBuffer* image1, cIYXBuffer* image2)
{
    if (!out) {
        return false;
    }
    out->Clear();
    out->kind = kind;
    if (data) {
        out->data.CopyFrom(*data);
    }
    out->source = source;
    out->button = button;
    out->grabX = grabX;
    out->grabY = grabY;
    out->image1 = image1;
    out->image2 = image2;
    return true;
}

bool cYXWinDragAndDropManager::StartDrag(const cYXWinDragInfo* record, bool pending)
{
    if (!mInitialized) {
        return false;
    }
    if (IsDragging()) {
        CancelDrag();
    }
    if (!record || record->kind == 0) {
        return true;
    }
    *mDrag = *record;
    mDrag->pending = pending;
    if (!pending) {
        ShowDragWin();
    }
    return true;
}

bool cYXWinDragAndDropManager::CancelDrag()
{
    if (!mInitialized) {
        return false;
    }
    if (IsDragging()) {
        if (!mDrag->pending) {
            Notify(kWinMsgDragCancelled, mDrag->target);
        }
        mDrag->Clear();
    }
    if (mDragWin->HasCapture()) {
        mDragWin->ReleaseCapture();
    }
    return true;
}

bool cYXWinDragAndDropManager::Drop()
{
    if (!mInitialized) {
        return false;
    }
    if (IsDragging()) {
        Notify(kWinMsgDragDropped, mDrag->target);
        mDrag->Clear();
    }
    return true;
}

bool cYXWinDragAndDropManager::IsSource(cIYXWin* window)
{
    return std::find(mSources.begin(), mSources.end(), window) != mSources.end();
}

bool cYXWinDragAndDropManager::RegisterDragSource(cIYXWin* window, bool on)
{
    if (!window) {
        return false;
    }
    const auto entry = std::find(mSources.begin(), mSources.end(), window);
    if (on) {
        if (entry != mSources.end()) {
            return true;
        }
        window->AddWinProc(this);
        mSources.emplace_back(window);
        return false;
    }
    if (entry != mSources.end()) {
        const cJBAutoRefCount<cIYXWin> held = *entry;
        mSources.erase(entry);
        held->RemoveWinProc(this);
    }
    return true;
}

bool cYXWinDragAndDropManager::RegisterDragSourceByID(uint32_t id, cIYXWin* root, bool on)
{
    if (!root) {
        root = mDragWin->GetWinMgr() ? mDragWin->GetWinMgr()->GetMainWin() : nullptr;
    }
    cIYXWin* const window = root ? root->GetDescendantByID(id) : nullptr;
    if (!window) {
        return false;
    }
    return RegisterDragSource(window, on);
}

void cYXWinDragAndDropManager::NotifyWin(cIYXWin* window, uint32_t type)
{
    if (!window || !mDragWin->IsWinValid(window)) {
        return;
    }
    cYXWinMessage message(type, YXWinPointerParam(mDrag), YXWinParamFromInt(mDrag->pointerX),
                          YXWinParamFromInt(mDrag->pointerY));
    window->DoMessage(&message);
}

void cYXWinDragAndDropManager::Notify(uint32_t type, cIYXWin* target)
{
    // Held: a handler may end the drag and release both.
    const cJBAutoRefCount<cIYXWin> heldTarget(target);
    const cJBAutoRefCount<cIYXWin> source(mDrag->source);
    NotifyWin(heldTarget, type);
    if (source != heldTarget) {
        NotifyWin(source, type);
    }
}

// ---- On the sources ----------------------------------------------------------------------

bool cYXWinDragAndDropManager::FilterWinMessage(cIYXWin* window, cYXWinMessage* message)
{
    return DoWinProcMessage(window, message);
}

bool cYXWinDragAndDropManager::DoWinProcMessage(cIYXWin* window, cYXWinMessage* message)
{
    if (!message || !mInitialized || !IsSource(window)) {
        return false;
    }
    switch (message->type) {
    case kWinMsgKeyDown:
        if (IsDragging()) {
            CancelDrag();
        }
        return false;
    case kWinMsgLButtonDown: {
        cYXWinDragInfo record;
        cJBVariant data(static_cast<cIYXUnknown*>(window));
        MakeDragInfo(&record, kYXDragKindWindow, &data, window, kYXDragButtonLeft, YXWinParamLow16(message->a),
                     YXWinParamLow16(message->b), nullptr, nullptr);
        StartDrag(&record, true);
        return false;
    }
    case kWinMsgLButtonUp:
        CancelDrag();
        return false;
    case kWinMsgMouseMove:
        if (IsDragging() && mDrag->pending) {
            if (window != mDrag->source) {
                mDrag->pending = false;
                return false;
            }
            return StartPendingDrag(window, message);
        }
        return false;
    default:
        return false;
    }
}

bool cYXWinDragAndDropManager::StartPendingDrag(cIYXWin* window, cYXWinMessage* message)
{
    int32_t pointerX = YXWinParamLow16(message->a);
    int32_t pointerY = YXWinParamLow16(message->b);
    int32_t grabX = mDrag->grabX;
    int32_t grabY = mDrag->grabY;
    window->LocalToScreen(&pointerX, &pointerY);
    window->LocalToScreen(&grabX, &grabY);
    const int64_t dx = static_cast<int64_t>(pointerX) - grabX;
    const int64_t dy = static_cast<int64_t>(pointerY) - grabY;
    if (std::abs(dx) <= kDragStartDistance && std::abs(dy) <= kDragStartDistance) {
        return false;
    }
    mDrag->pending = false;
    Notify(kWinMsgDragStarted, mDrag->target);
    if (!IsDragging()) {
        // A handler ended the drag.
        return true;
    }
    // The source gets a pixel buffer for its picture until the picture is
    // taken.
    mSavedSourcePBuff = window->IsFlagSet(winflag_pbuff);
    window->SetFlag(winflag_pbuff, true);
    ShowDragWin();
    mDragWin->SetFocus();
    mDragWin->SetCapture();
    return true;
}

void cYXWinDragAndDropManager::ShowDragWin()
{
    cIYXWinMgr* const windows = mDragWin->GetWinMgr();
    cIYXWin* const main = windows ? windows->GetMainWin() : nullptr;
    if (!IsDragging() || !main || mDragWin->GetParentWin() == main) {
        return;
    }
    int32_t x = mDrag->grabX;
    int32_t y = mDrag->grabY;
    if (mDrag->source) {
        mDrag->source->LocalToWin(main, &x, &y);
    }
    mDragWin->MoveTo(x, y);
    if (mDrag->image1) {
        mDragWin->SetSize(mDrag->image1->GetWidth(), mDrag->image1->GetHeight());
    } else {
        mDragWin->SetSize(kDragPlainSize, kDragPlainSize);
    }
    main->AddChild(mDragWin);
}

// ---- On the drag window ------------------------------------------------------------------

void cYXWinDragAndDropManager::MakeMissingImages()
{
    cIYXWin* const source = mDrag->source;
    if (!source || (mDrag->image1 && mDrag->image2)) {
        return;
    }
    if (cIYXBuffer* const picture = source->GetPBuffer()) {
        cIYXBuffer* const made = YXWinMakeBufferObject();
        if (made) {
            const cJBAutoRefCount<cIYXBuffer> image(made);
            made->Release();
            if (image->Init(picture->GetWidth(), picture->GetHeight(), kDragImageFormat, kDragImageBits)) {
                image->FillAll(0, nullptr);
                image->Blit(picture, *picture->GetRectRef(), *image->GetRectRef(), nullptr);
                if (!mDrag->image1) {
                    mDrag->image1 = image;
                }
                if (!mDrag->image2) {
                    mDrag->image2 = image;
                }
            }
        }
    }
    source->SetFlag(winflag_pbuff, mSavedSourcePBuff);
}

bool cYXWinDragAndDropManager::OnDragWinMouseMove(int32_t x, int32_t y)
{
    if (!IsDragging()) {
        CancelDrag();
        return true;
    }
    if (mDrag->pending) {
        return true;
    }
    MakeMissingImages();
    cIYXBuffer* const shown = mDrag->imageIndex == 1 ? mDrag->image2 : mDrag->image1;
    if (shown && (shown->GetWidth() != mDragWin->GetW() || shown->GetHeight() != mDragWin->GetH())) {
        mDragWin->SetSize(shown->GetWidth(), shown->GetHeight());
    }
    // The pointer in screen coordinates, before the window follows it.
    int32_t screenX = x;
    int32_t screenY = y;
    mDragWin->LocalToScreen(&screenX, &screenY);
    const int32_t sourceW = mDrag->source ? mDrag->source->GetW() : 0;
    const int32_t sourceH = mDrag->source ? mDrag->source->GetH() : 0;
    const int32_t grabX = DragScaleGrab(mDrag->grabX, mDragWin->GetW(), sourceW);
    const int32_t grabY = DragScaleGrab(mDrag->grabY, mDragWin->GetH(), sourceH);
    if (grabX != x || grabY != y) {
        const int64_t moveX = static_cast<int64_t>(x) - grabX;
        const int64_t moveY = static_cast<int64_t>(y) - grabY;
        mDragWin->OffsetBy(static_cast<int32_t>(std::clamp<int64_t>(moveX, INT32_MIN, INT32_MAX)),
                           static_cast<int32_t>(std::clamp<int64_t>(moveY, INT32_MIN, INT32_MAX)));
    }
    mDrag->pointerX = screenX;
    mDrag->pointerY = screenY;

    const cJBAutoRefCount<cIYXWin> previous = mDrag->target;
    cIYXWin* const next = FindTarget(screenX, screenY);
    if (previous != next) {
        if (previous) {
            Notify(kWinMsgDragLeft, previous);
            if (!IsDragging()) {
                return true;
            }
        }
        mDrag->target = next;
        if (next) {
            Notify(kWinMsgDragEntered, next);
            if (!IsDragging()) {
                return true;
            }
        }
    }
    Notify(kWinMsgDragMoved, mDrag->target);
    return true;
}

cIYXWin* cYXWinDragAndDropManager::FindTargetBelow(cIYXWin* parent, int32_t x, int32_t y)
{
    cYXWin* const walked = dynamic_cast<cYXWin*>(parent);
    if (!walked) {
        return nullptr;
    }
    cIYXWin* found = nullptr;
    sYXWinChildList* const list = walked->LockChildList();
    for (cIYXWin* const child : list->children) {
        if (!child->IsVisible() || child->IsFlagSet(winflag_ignoremouse) || child == mDrag->source ||
            child == static_cast<cIYXWin*>(mDragWin) || !child->ContainsScreenPoint(x, y)) {
            continue;
        }
        found = child;
        if (cIYXWin* const deeper = FindTargetBelow(child, x, y)) {
            found = deeper;
        }
    }
    walked->UnlockChildList(list);
    return found;
}

cIYXWin* cYXWinDragAndDropManager::FindTarget(int32_t x, int32_t y)
{
    if (!mDrag->source) {
        return nullptr;
    }
    for (cIYXWin* parent = mDrag->source->GetParentWin(); parent; parent = parent->GetParentWin()) {
        if (cIYXWin* const found = FindTargetBelow(parent, x, y)) {
            return found;
        }
    }
    return nullptr;
}

bool cYXWinDragAndDropManager::OnDragWinButtonDown()
{
    if (IsDragging()) {
        CancelDrag();
    }
    return true;
}

bool cYXWinDragAndDropManager::OnDragWinButtonUp(uint32_t button)
{
    if (IsDragging() && mDrag->button == button) {
        if (mDrag->pending) {
            CancelDrag();
        } else {
            Drop();
        }
    }
    return true;
}

bool cYXWinDragAndDropManager::OnDragWinKeyDown(uint32_t key)
{
    if (key == kDragKeyEscape && IsDragging()) {
        CancelDrag();
    }
    return true;
}

bool cYXWinDragAndDropManager::OnDragWinCaptureChanged(cIYXWin* next)
{
    if (next != static_cast<cIYXWin*>(mDragWin) && IsDragging()) {
        CancelDrag();
    }
    return true;
}

bool cYXWinDragAndDropManager::OnDragWinDraw()
{
    if (!IsDragging()) {
        if (cIYXWin* const parent = mDragWin->GetParentWin()) {
            parent->RemoveChild(mDragWin);
        }
        return true;
    }
    cIYXBuffer* const shown = mDrag->imageIndex == 1 ? mDrag->image2 : mDrag->image1;
    cIYXDrawContext* const context = mDragWin->GetDrawContext();
    if (shown && context) {
        context->SetColor(0xffffffff);
        context->StretchImage(shown, *shown->GetRectRef(), *mDragWin->GetClientArea());
    }
    return true;
}
