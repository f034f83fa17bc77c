// The drawing side of cYXWin: choosing the surface a window draws into, the
// frame pass over the tree, the window's own pixel buffer, colours and
// fades.

#include "YXFrame/Windows/YXWin.h"

#include "YXFrame/Dranny/Base/JBVariant.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Dranny/Framework/YXServicePtr.h"
#include "YXFrame/Graphic/Draw/YXGraphicSystemInterfaces.h"
#include "YXFrame/Windows/YXFadeTmpWin.h"
#include "YXFrame/Windows/YXWinCtrlInterfaces.h"
#include "YXFrame/Windows/YXWinCtrlMgr.h"
#include "YXFrame/Windows/YXWinDrawRequest.h"

#include <atomic>
#include <chrono>
#include <cmath>

namespace {

constexpr uint32_t kDrawingLockFill = 0x8001;
constexpr uint32_t kDrawingLockRead = 0x800;
constexpr uint32_t kNoColorKey = 0xffffffff;
constexpr int32_t kWindowBufferFormat = 1;

typedef cYXServicePtr<cIYXGraphicSystem, kYXGraphicSystemServiceID, kIID_cIYXGraphicSystem> tDrawingGraphicSystem;
typedef cYXServicePtr<cIYXDrawSystem, kServiceID_cYXDrawSystem, kIID_cIYXDrawSystem> tDrawingDrawSystem;

cYXWin* DrawingWinAsClass(cIYXWin* window)
{
    return dynamic_cast<cYXWin*>(window);
}

uint32_t DrawingProcessClockMs()
{
    static const auto start = std::chrono::steady_clock::now();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

std::atomic<tYXWinFadeClock> gDrawingFadeClock{nullptr};

// The draw context of a surface, asked for through the surface's
// draw-context interface; null when it has none.
cIYXDrawContext* DrawingContextOfSurface(cIYXBuffer* surface)
{
    if (!surface) {
        return nullptr;
    }
    void* answer = nullptr;
    if (!surface->QueryInterface(kIID_cIYXDrawContextAsBuffer, &answer) || !answer) {
        return nullptr;
    }
    auto* const asBuffer = static_cast<cIYXDrawContextAsBuffer*>(answer);
    cIYXDrawContext* const context = asBuffer->GetDrawContext();
    asBuffer->Release();
    return context;
}

cIYXBufferShader* DrawingShaderOf(cIYXBuffer* buffer)
{
    void* answer = nullptr;
    if (!buffer || !buffer->QueryInterface(kIID_cIYXBufferShader, &answer)) {
        return nullptr;
    }
    return static_cast<cIYXBufferShader*>(answer);
}

cIYXVariant* DrawingVariantOf(cIYXUnknown* object)
{
    void* answer = nullptr;
    if (!object || !object->QueryInterface(kIID_cIYXVariant, &answer)) {
        return nullptr;
    }
    return static_cast<cIYXVariant*>(answer);
}

void DrawingSetVariantAttachment(cIYXWin* window, uint32_t key, cJBVariant* value)
{
    cIYXVariant* const face = value;
    window->SetAttachment(key, face);
}

} // namespace

void YXWinSetFadeClock(tYXWinFadeClock clock)
{
    gDrawingFadeClock.store(clock);
}

uint32_t YXWinFadeNow()
{
    const tYXWinFadeClock clock = gDrawingFadeClock.load();
    return clock ? clock() : DrawingProcessClockMs();
}

// ---- Draw request ----------------------------------------------------------------------

cYXWinDrawRequest::~cYXWinDrawRequest()
{
    EndContext();
}

void cYXWinDrawRequest::EndContext()
{
    if (!mContext) {
        return;
    }
    mContext->Flush();
    mContext->PopState();
    mContext->PopTransform();
    if (mContextWasSuspended) {
        mContext->Suspend();
    }
    mContext = nullptr;
}

void cYXWinDrawRequest::SetContext(cIYXDrawContext* context)
{
    if (context == mContext) {
        return;
    }
    EndContext();
    mContext = context;
    if (!context) {
        return;
    }
    mContextWasSuspended = context->IsSuspended();
    if (mContextWasSuspended) {
        context->Resume();
    }
    context->PushTransform();
    context->PushState();
}

void cYXWinDrawRequest::AddDelayed(cIYXWin* window)
{
    mDelayed.emplace_back(window);
}

void cYXWinDrawRequest::TruncateDelayed(size_t count)
{
    if (count < mDelayed.size()) {
        mDelayed.resize(count);
    }
}

// ---- Draw target and areas -------------------------------------------------------------

cIYXBuffer* cYXWin::GetPBuffer()
{
    return mPBuffer;
}

cIYXBuffer* cYXWin::GetDrawSurface()
{
    return mDrawSurface;
}

cIYXDrawContext* cYXWin::GetDrawContext()
{
    return mDrawContext;
}

const sYXRect* cYXWin::GetDrawArea()
{
    return &mDrawArea;
}

const sYXRect* cYXWin::GetSurfaceRect()
{
    return &mSurfaceRect;
}

bool cYXWin::UpdateDrawTarget()
{
    cIYXBuffer* surface = nullptr;
    if (mPBuffer) {
        surface = mPBuffer;
    } else if (!IsFlagSet(winflag_delayedplot)) {
        for (cIYXWin* ancestor = mParent; ancestor; ancestor = ancestor->GetParentWin()) {
            if (cIYXBuffer* const buffer = ancestor->GetPBuffer()) {
                surface = buffer;
                break;
            }
            if (ancestor->IsFlagSet(winflag_delayedplot)) {
                break;
            }
        }
    }
    mSurfaceIsWinBuffer = surface != nullptr;
    if (!surface) {
        const tDrawingGraphicSystem graphicSystem;
        if (graphicSystem) {
            surface = graphicSystem->GetScreenSurface();
        }
    }
    mDrawSurface = surface;
    mDrawContext = DrawingContextOfSurface(surface);
    UpdateDrawAreaTree();
    return true;
}

bool cYXWin::UpdateDrawTargetTree()
{
    UpdateDrawTarget();
    sYXWinChildList* const list = LockChildList();
    for (cIYXWin* const child : list->children) {
        child->UpdateDrawTargetTree();
    }
    UnlockChildList(list);
    return true;
}

void cYXWin::ComputeSurfaceRect()
{
    if (IsFlagSet(winflag_delayedplot)) {
        mSurfaceRect = mScreenArea;
        return;
    }
    sYXRect rect = mArea;
    for (cIYXWin* ancestor = mParent; ancestor; ancestor = ancestor->GetParentWin()) {
        if (ancestor->GetPBuffer()) {
            // A buffer starts at its own window's origin.
            break;
        }
        // A delayed window is drawn at its screen position, so its
        // descendants are placed from there.
        const sYXRect* const step = ancestor->IsFlagSet(winflag_delayedplot) ? ancestor->GetScreenArea()
                                                                             : ancestor->GetArea();
        rect.left += step->left;
        rect.right += step->left;
        rect.top += step->top;
        rect.bottom += step->top;
        if (ancestor->IsFlagSet(winflag_delayedplot)) {
            break;
        }
    }
    mSurfaceRect = rect;
}

bool cYXWin::UpdateDrawArea()
{
    ComputeSurfaceRect();
    mDrawArea = mPBuffer ? mClientArea : mSurfaceRect;
    return true;
}

bool cYXWin::UpdateDrawAreaTree()
{
    UpdateDrawArea();
    sYXWinChildList* const list = LockChildList();
    for (cIYXWin* const child : list->children) {
        child->UpdateDrawAreaTree();
    }
    UnlockChildList(list);
    return true;
}

// ---- The frame pass ----------------------------------------------------------------------

bool cYXWin::Draw()
{
    return true;
}

bool cYXWin::DrawNow()
{
    cYXWinDrawRequest request;
    return DrawAll(&request);
}

bool cYXWin::DrawAll(cYXWinDrawRequest* request)
{
    const size_t delayedBefore = request->GetDelayedCount();
    bool result = DrawTree(request);
    if (result) {
        result = BlitToParent(request);
    }
    // Inside a buffered subtree the delayed windows wait until the pass is
    // back at a window that draws to the screen.
    cYXWin* const parent = DrawingWinAsClass(mParent);
    const bool insideWinBuffer = parent && parent->mSurfaceIsWinBuffer;
    if (IsFlagSet(winflag_delayedplot) || !insideWinBuffer) {
        for (size_t index = delayedBefore; index < request->GetDelayedCount(); ++index) {
            const cJBAutoRefCount<cIYXWin> delayed(request->GetDelayed(index));
            if (cYXWin* const window = DrawingWinAsClass(delayed)) {
                window->DrawAll(request);
            }
        }
        request->TruncateDelayed(delayedBefore);
    }
    return result;
}

void cYXWin::ApplyPendingProcRemovals()
{
    if (mDispatchingProcs || mPendingRemovals.empty()) {
        return;
    }
    std::vector<cJBAutoRefCount<cIYXWinProc>> pending;
    pending.swap(mPendingRemovals);
    for (const cJBAutoRefCount<cIYXWinProc>& procedure : pending) {
        RemoveWinProc(procedure);
    }
}

void cYXWin::PrepareContextForDraw(cYXWinDrawRequest* request)
{
    cIYXDrawContext* const context = mDrawContext;
    request->SetContext(context);
    context->SetOrigin(sYXPoint{mDrawArea.left, mDrawArea.top});
    context->ResetClip();
    context->ResetState();
    const bool ownBuffer = IsFlagSet(winflag_pbuff);
    const bool blendOn = IsFlagSet(winflag_alphablend) && !ownBuffer;
    if (IsFlagSet(winflag_altblend)) {
        context->SetBlendMode(ownBuffer ? 0 : 2);
    } else {
        context->SetBlendMode(blendOn ? 1 : 0);
        context->SetPremultipliedAlpha(blendOn && IsFlagSet(winflag_premulalpha));
    }
    context->SetModulate(blendOn);
}

void cYXWin::CollectDelayedWindows(cYXWinDrawRequest* request, bool* foundAny)
{
    bool found = false;
    sYXWinChildList* const list = LockChildList();
    for (auto child = list->children.rbegin(); child != list->children.rend(); ++child) {
        if (!(*child)->IsVisible()) {
            continue;
        }
        if ((*child)->IsFlagSet(winflag_delayedplot)) {
            request->AddDelayed(*child);
            found = true;
        } else if (cYXWin* const window = DrawingWinAsClass(*child)) {
            if (window->mMayHoldDelayed) {
                bool below = false;
                window->CollectDelayedWindows(request, &below);
                found = found || below;
            }
        }
    }
    UnlockChildList(list);
    if (!found) {
        mMayHoldDelayed = false;
    }
    *foundAny = found;
}

bool cYXWin::DrawTree(cYXWinDrawRequest* request)
{
    if (IsFlagSet(winflag_fadeeffects)) {
        if (!IsVisible() && !IsFading()) {
            return false;
        }
        StepFade();
    } else if (!IsVisible()) {
        return false;
    }

    // A window procedure may paint the window itself, instead of the window
    // and its subtree.
    cYXWinMessage paint;
    paint.type = kWinMsgPaint;
    paint.a = reinterpret_cast<uintptr_t>(request);
    paint.b = 0;
    paint.c = 0;
    const bool painted = DoWinProcs(&paint);
    ApplyPendingProcRemovals();
    if (painted) {
        return true;
    }

    if (mDirty) {
        if (mPBuffer) {
            // A buffered root keeps redrawing: nothing blends its buffer.
            if (mParent) {
                mDirty = false;
            }
            if (IsFlagSet(winflag_pbufferase)) {
                EraseBuffer();
            }
        }
        if (!IsFlagSet(winflag_container)) {
            if (mDrawContext) {
                PrepareContextForDraw(request);
            }
            Draw();
        }
        if (mPBuffer) {
            mFlags |= winflag_bufferdrawn;
        }
        sYXWinChildList* const list = LockChildList();
        for (auto child = list->children.rbegin(); child != list->children.rend(); ++child) {
            if (!(*child)->IsVisible()) {
                continue;
            }
            if ((*child)->IsFlagSet(winflag_delayedplot)) {
                request->AddDelayed(*child);
            } else if (cYXWin* const window = DrawingWinAsClass(*child)) {
                window->DrawAll(request);
            }
        }
        UnlockChildList(list);
    } else if (mMayHoldDelayed) {
        bool found = false;
        CollectDelayedWindows(request, &found);
    }
    return true;
}

bool cYXWin::BlitToParent(cYXWinDrawRequest* request)
{
    if (!mPBuffer || !mParent || IsFlagSet(winflag_delayedplot)) {
        return true;
    }
    cIYXDrawContext* const context = mParent->GetDrawContext();
    if (!context) {
        return true;
    }
    request->SetContext(context);
    context->ResetClip();
    context->SetOrigin(sYXPoint{0, 0});
    const bool blend = IsFlagSet(winflag_alphablend);
    if (IsFlagSet(winflag_altblend)) {
        context->SetBlendMode(2);
    } else {
        context->SetBlendMode(blend ? 1 : 0);
        context->SetPremultipliedAlpha(blend && IsFlagSet(winflag_premulalpha));
    }
    context->SetModulate(blend);
    // The buffer's own colour key keeps its transparent pixels out; a tint
    // (a fade) is the colour the image is modulated with.
    uint32_t tint = 0xffffffff;
    if (cIYXBufferShader* const shader = DrawingShaderOf(mPBuffer)) {
        uint8_t red = 0;
        uint8_t green = 0;
        uint8_t blue = 0;
        uint8_t alpha = 0;
        if (shader->GetColor(&red, &green, &blue, &alpha)) {
            tint = static_cast<uint32_t>(alpha) << 24 | static_cast<uint32_t>(red) << 16 |
                   static_cast<uint32_t>(green) << 8 | blue;
            if (IsFlagSet(winflag_colorkey)) {
                tint = (tint & 0xff000000u) | (mTransparentColor & 0x00ffffffu);
            }
        }
        shader->Release();
    }
    context->SetColor(tint);
    context->StretchImage(mPBuffer, mClientArea, mSurfaceRect);
    return true;
}

// ---- Pixel buffer ------------------------------------------------------------------------

bool cYXWin::AreAncestorsVisible()
{
    for (cIYXWin* ancestor = mParent; ancestor; ancestor = ancestor->GetParentWin()) {
        if (!ancestor->IsVisible()) {
            return false;
        }
    }
    return true;
}

bool cYXWin::IsFadingCopy()
{
    return mAttachments.count(kYXWinFadeCopyKey) != 0;
}

void cYXWin::ReleaseOwnBuffer()
{
    if (!mPBuffer) {
        return;
    }
    const cJBAutoRefCount<cIYXBuffer> buffer = mPBuffer;
    mPBuffer = nullptr;
    if (buffer->IsInitialized()) {
        buffer->Shutdown();
    }
}

void cYXWin::AdoptPBuffer(cIYXBuffer* buffer)
{
    mPBuffer = buffer;
}

bool cYXWin::CreatePBuffer(int32_t width, int32_t height)
{
    if (width < 1 && height < 1) {
        ReleaseOwnBuffer();
        return false;
    }
    const tDrawingDrawSystem drawSystem;
    if (drawSystem) {
        ReleaseOwnBuffer();
        cIYXBuffer* created = nullptr;
        if (!drawSystem->CreateDrawContextBuffer(&created, width, height, kWindowBufferFormat) || !created) {
            return false;
        }
        mPBuffer = created;
        created->Release();
        return true;
    }
    const tDrawingGraphicSystem graphicSystem;
    cJBAutoRefCount<cIYXBuffer> buffer;
    if (mPBuffer) {
        buffer = mPBuffer;
        buffer->Shutdown();
    } else if (graphicSystem) {
        cIYXBuffer* created = nullptr;
        if (graphicSystem->CreateBuffer(&created) && created) {
            buffer = created;
            created->Release();
        }
    }
    mPBuffer = nullptr;
    if (!buffer || !buffer->Init(width, height, kWindowBufferFormat, 0)) {
        return false;
    }
    mPBuffer = buffer;
    return true;
}

void cYXWin::UpdateBufferTransparency()
{
    if (!mPBuffer) {
        return;
    }
    if (!IsFlagSet(winflag_pbufftrans)) {
        mPBuffer->ClearColorKey();
        return;
    }
    uint32_t key = 0;
    const cYXServicePtr<cIYXWinCtrlMgr, kServiceID_cYXWinCtrlMgr, kIID_cIYXWinCtrlMgr> controls;
    if (controls) {
        key = controls->GetColorPixel(kYXColorBufferTransparency);
    }
    mPBuffer->SetColorKey(key);
}

void cYXWin::EraseBuffer()
{
    if (!mPBuffer || !mPBuffer->Lock(kDrawingLockFill)) {
        return;
    }
    uint32_t key = 0;
    if (mPBuffer->GetColorKey(&key)) {
        mPBuffer->Fill(key, &mClientArea, nullptr);
    } else if (cIYXDrawContext* const context = DrawingContextOfSurface(mPBuffer)) {
        const bool suspended = context->IsSuspended();
        if (suspended) {
            context->Resume();
        }
        context->PushState();
        context->PushTransform();
        context->SetOrigin(sYXPoint{0, 0});
        context->ResetClip();
        context->SetBlendMode(0);
        context->SetColor(0);
        context->FillRect(mClientArea);
        context->Flush();
        context->PopTransform();
        context->PopState();
        if (suspended) {
            context->Suspend();
        }
    }
    mPBuffer->Unlock(kDrawingLockFill);
}

bool cYXWin::SetPBuffer(bool on)
{
    if (on && IsShownInTree()) {
        mFlags |= winflag_pbuff;
        // A buffer exists only while the window is initialised.
        if (!IsFlagSet(winflag_initialized)) {
            return true;
        }
        if (mPBuffer && mPBuffer->IsInitialized() && mPBuffer->GetWidth() == GetW() &&
            mPBuffer->GetHeight() == GetH()) {
            return true;
        }
        if (!CreatePBuffer(GetW(), GetH())) {
            UpdateDrawTargetTree();
            return false;
        }
        UpdateBufferTransparency();
        if (IsFlagSet(winflag_pbufferase)) {
            EraseBuffer();
        }
        UpdateDrawAreaTree();
    } else if (mPBuffer) {
        bool handedOver = false;
        if (mPBuffer->IsInitialized() && IsFlagSet(winflag_fadeeffects) && IsFlagSet(winflag_bufferdrawn)) {
            mFlags &= ~winflag_bufferdrawn;
            if (AreAncestorsVisible() && !IsFadingCopy()) {
                handedOver = HandBufferToFadingCopy();
            }
        }
        if (handedOver) {
            mPBuffer = nullptr;
        } else {
            ReleaseOwnBuffer();
        }
    }
    UpdateDrawTargetTree();
    UpdateSubtreeBuffers();
    Invalidate();
    return true;
}

bool cYXWin::HandBufferToFadingCopy()
{
    cIYXWin* host = mParent;
    sYXRect area = mArea;
    if (!host) {
        host = GetMainWin();
        area = mScreenArea;
    }
    if (!host || host == AsWin()) {
        return false;
    }
    const cJBAutoRefCount<cYXFadeTmpWin> copy(new cYXFadeTmpWin(mWinMgr, mKeyboard));
    copy->SetFlag(winflag_alphablend, true);
    if (!host->AddChild(copy)) {
        return false;
    }
    copy->SetAreaRect(area);
    if (host == mParent) {
        copy->MoveRelativeTo(AsWin(), false);
    }
    copy->TakeBuffer(mPBuffer, mFadeOutTime);
    return true;
}

void cYXWin::UpdateSubtreeBuffers()
{
    sYXWinChildList* const list = LockChildList();
    for (cIYXWin* const child : list->children) {
        if (child->IsFlagSet(winflag_pbuff)) {
            // SetPBuffer on the child goes on into its own subtree.
            child->SetPBuffer(child->IsVisible());
        } else if (cYXWin* const window = DrawingWinAsClass(child)) {
            window->UpdateSubtreeBuffers();
        }
        child->MoveTo(child->GetL(), child->GetT());
    }
    UnlockChildList(list);
}

bool cYXWin::IsPixelTransparent(int32_t x, int32_t y)
{
    if (!mPBuffer) {
        return false;
    }
    if (mPBuffer->HasColorKey()) {
        if (!mPBuffer->Lock(kDrawingLockRead)) {
            return false;
        }
        const bool keyed = x >= 0 && y >= 0 && mPBuffer->IsColorKeyPixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
        mPBuffer->Unlock(kDrawingLockRead);
        return keyed;
    }
    if (!IsFlagSet(winflag_premulalpha) || x < 0 || y < 0 || x >= mPBuffer->GetWidth() || y >= mPBuffer->GetHeight()) {
        return false;
    }
    if (!mPBuffer->Lock(kDrawingLockRead)) {
        return false;
    }
    const uint32_t pixel = mPBuffer->GetPixel(x, y);
    mPBuffer->Unlock(kDrawingLockRead);
    switch (mPBuffer->GetColorType().colorType) {
    case kYXColorTypeA8:
        return pixel == 0;
    case kYXColorTypeARGB1555:
        return (pixel & 0x8000u) == 0;
    case kYXColorTypeARGB4444:
        return (pixel & 0xf000u) == 0;
    case kYXColorTypeARGB8888:
        return pixel < 0x1000000u;
    default:
        return false;
    }
}

// ---- Colours -----------------------------------------------------------------------------

void cYXWin::SetFillColor(const uint32_t* colour)
{
    if (colour) {
        mFillColor = *colour & 0x00ffffffu;
    }
}

void cYXWin::SetFillColorValue(uint32_t colour)
{
    mFillColor = colour & 0x00ffffffu;
}

bool cYXWin::GetFillColor(uint32_t* out)
{
    if (out) {
        *out = mFillColor;
    }
    return true;
}

uint32_t cYXWin::GetFillColorValue()
{
    return mFillColor;
}

uint32_t cYXWin::GetFillColorARGB()
{
    return mFillColor | 0xff000000u;
}

void cYXWin::SetFillColorRGB(uint8_t red, uint8_t green, uint8_t blue)
{
    mFillColor = static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 | blue;
}

void cYXWin::GetFillColorRGB(uint8_t* red, uint8_t* green, uint8_t* blue)
{
    if (red) {
        *red = static_cast<uint8_t>(mFillColor >> 16);
    }
    if (green) {
        *green = static_cast<uint8_t>(mFillColor >> 8);
    }
    if (blue) {
        *blue = static_cast<uint8_t>(mFillColor);
    }
}

uint32_t cYXWin::GetFillColorPixel()
{
    const tDrawingGraphicSystem graphicSystem;
    uint32_t pixel = 0;
    if (graphicSystem) {
        graphicSystem->MapColor(&pixel, static_cast<uint8_t>(mFillColor >> 16), static_cast<uint8_t>(mFillColor >> 8),
                                  static_cast<uint8_t>(mFillColor));
    }
    return pixel;
}

void cYXWin::SetFillColorPixel(uint32_t pixel)
{
    const tDrawingGraphicSystem graphicSystem;
    if (!graphicSystem) {
        return;
    }
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    graphicSystem->PixelToRGB(pixel, &red, &green, &blue);
    SetFillColorRGB(red, green, blue);
}

uint32_t cYXWin::RGBToPixel(uint8_t red, uint8_t green, uint8_t blue)
{
    cIYXBuffer* surface = mDrawSurface;
    if (!surface) {
        const tDrawingGraphicSystem graphicSystem;
        surface = graphicSystem ? graphicSystem->GetScreenSurface() : nullptr;
    }
    return surface ? surface->MapRGB(red, green, blue) : 0;
}

uint32_t cYXWin::ColorToPixel(uint32_t colour)
{
    return RGBToPixel(static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                      static_cast<uint8_t>(colour));
}

uint32_t cYXWin::PixelToColor(uint32_t pixel)
{
    cIYXBuffer* surface = mDrawSurface;
    if (!surface) {
        const tDrawingGraphicSystem graphicSystem;
        surface = graphicSystem ? graphicSystem->GetScreenSurface() : nullptr;
    }
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    if (surface) {
        surface->UnmapRGB(pixel, &red, &green, &blue);
    }
    return 0xff000000u | static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 | blue;
}

void cYXWin::SetTransparentColor(uint32_t colour)
{
    mTransparentColor = colour;
}

void cYXWin::GetTransparentColor(uint32_t* out)
{
    if (out) {
        *out = mTransparentColor;
    }
}

void cYXWin::SetFadeTimes(int32_t fadeIn, int32_t fadeOut)
{
    mFadeInTime = fadeIn;
    mFadeOutTime = fadeOut;
}

void cYXWin::GetFadeTimes(int32_t* fadeIn, int32_t* fadeOut)
{
    if (fadeIn) {
        *fadeIn = mFadeInTime;
    }
    if (fadeOut) {
        *fadeOut = mFadeOutTime;
    }
}

// ---- Fades -------------------------------------------------------------------------------

void cYXWin::SetBufferTint(uint32_t alpha)
{
    if (cIYXBufferShader* const shader = DrawingShaderOf(mPBuffer)) {
        shader->SetColor(255, 255, 255, static_cast<uint8_t>(alpha));
        shader->Release();
    }
}

bool cYXWin::ReadFadeState(uint32_t* alpha, uint32_t* start, int32_t* duration)
{
    const auto alphaEntry = mAttachments.find(kYXWinFadeAlphaKey);
    const auto startEntry = mAttachments.find(kYXWinFadeStartKey);
    const auto durationEntry = mAttachments.find(kYXWinFadeDurationKey);
    if (durationEntry == mAttachments.end()) {
        return false;
    }
    cIYXVariant* const durationValue = DrawingVariantOf(durationEntry->second);
    if (!durationValue) {
        return false;
    }
    *duration = durationValue->GetValSint32();
    durationValue->Release();
    *alpha = 0;
    *start = 0;
    if (alphaEntry != mAttachments.end()) {
        if (cIYXVariant* const value = DrawingVariantOf(alphaEntry->second)) {
            *alpha = value->GetValUint8();
            value->Release();
        }
    }
    if (startEntry != mAttachments.end()) {
        if (cIYXVariant* const value = DrawingVariantOf(startEntry->second)) {
            *start = value->GetValUint32();
            value->Release();
        }
    }
    return true;
}

void cYXWin::StartFade(uint32_t alpha, int32_t duration)
{
    if (!IsFlagSet(winflag_pbuff)) {
        return;
    }
    if (IsFlagSet(winflag_fadeeffects)) {
        DrawingSetVariantAttachment(AsWin(), kYXWinFadeAlphaKey, new cJBVariant(static_cast<uint8_t>(alpha)));
        DrawingSetVariantAttachment(AsWin(), kYXWinFadeStartKey, new cJBVariant(YXWinFadeNow()));
        DrawingSetVariantAttachment(AsWin(), kYXWinFadeDurationKey, new cJBVariant(duration));
    }
    SetBufferTint(alpha);
}

void cYXWin::StepFade()
{
    if (!IsFlagSet(winflag_fadeeffects) || !IsFlagSet(winflag_pbuff)) {
        return;
    }
    uint32_t startAlpha = 0;
    uint32_t start = 0;
    int32_t duration = 0;
    if (!ReadFadeState(&startAlpha, &start, &duration) || duration == 0) {
        return;
    }
    const uint32_t elapsed = YXWinFadeNow() - start;
    const double value = static_cast<double>(elapsed) * 255.0 / static_cast<double>(duration) + startAlpha;
    uint32_t alpha = 0;
    if (value >= 0.0 && value < 256.0) {
        alpha = static_cast<uint32_t>(value);
    } else {
        DrawingSetVariantAttachment(AsWin(), kYXWinFadeDurationKey, new cJBVariant(static_cast<int32_t>(0)));
        alpha = value >= 256.0 ? 255 : 0;
    }
    SetBufferTint(alpha);
    Invalidate();
}

bool cYXWin::IsFading()
{
    if (!IsFlagSet(winflag_fadeeffects) || !IsFlagSet(winflag_pbuff)) {
        return false;
    }
    uint32_t alpha = 0;
    uint32_t start = 0;
    int32_t duration = 0;
    return ReadFadeState(&alpha, &start, &duration) && duration != 0;
}
