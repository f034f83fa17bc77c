#include "YXFrame/Windows/YXWin.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

constexpr uint32_t kLayoutFlags = winflag_relativeright | winflag_relativewidth | winflag_relativebottom |
                                  winflag_relativeheight;

constexpr uint32_t kAlignTop = 0x1;
constexpr uint32_t kAlignBottom = 0x2;
constexpr uint32_t kAlignBelow = 0x4;
constexpr uint32_t kAlignAbove = 0x8;
constexpr uint32_t kAlignLeft = 0x10;
constexpr uint32_t kAlignRight = 0x20;
constexpr uint32_t kAlignRightOf = 0x40;
constexpr uint32_t kAlignLeftOf = 0x80;
constexpr uint32_t kAlignCentred = 0x100;
constexpr uint32_t kAlignVerticalEdges = 0xf;
constexpr uint32_t kAlignHorizontalEdges = 0xf0;

// Coordinates wrap instead of overflowing when extreme values meet.
int32_t GeomAdd(int32_t value, int32_t offset)
{
    return static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(offset));
}

int32_t GeomSub(int32_t value, int32_t offset)
{
    return static_cast<int32_t>(static_cast<uint32_t>(value) - static_cast<uint32_t>(offset));
}

// The centre of two edges, the sum divided by 2 truncating toward zero.
int64_t GeomCentre(int32_t low, int32_t high)
{
    return (static_cast<int64_t>(low) + high) / 2;
}

bool GeomRectsEqual(const sYXRect& first, const sYXRect& second)
{
    return first.left == second.left && first.top == second.top && first.right == second.right &&
           first.bottom == second.bottom;
}

void GeomMoveBy(sYXRect& rect, int64_t dx, int64_t dy)
{
    rect.left = GeomAdd(rect.left, static_cast<int32_t>(dx));
    rect.right = GeomAdd(rect.right, static_cast<int32_t>(dx));
    rect.top = GeomAdd(rect.top, static_cast<int32_t>(dy));
    rect.bottom = GeomAdd(rect.bottom, static_cast<int32_t>(dy));
}

uint32_t GeomEdgesHolding(const sYXRect& mine, const sYXRect& other)
{
    uint32_t bits = 0;
    bits |= mine.top == other.top ? kAlignTop : 0;
    bits |= mine.bottom == other.bottom ? kAlignBottom : 0;
    bits |= mine.top == other.bottom ? kAlignBelow : 0;
    bits |= mine.bottom == other.top ? kAlignAbove : 0;
    bits |= mine.left == other.left ? kAlignLeft : 0;
    bits |= mine.right == other.right ? kAlignRight : 0;
    bits |= mine.left == other.right ? kAlignRightOf : 0;
    bits |= mine.right == other.left ? kAlignLeftOf : 0;
    return bits;
}

bool GeomHorizontalCentresEqual(const sYXRect& mine, const sYXRect& other)
{
    return GeomCentre(mine.left, mine.right) == GeomCentre(other.left, other.right);
}

bool GeomVerticalCentresEqual(const sYXRect& mine, const sYXRect& other)
{
    return GeomCentre(mine.top, mine.bottom) == GeomCentre(other.top, other.bottom);
}

} // namespace

// ---- Reading ---------------------------------------------------------------------------

int32_t cYXWin::GetW()
{
    return GeomSub(mArea.right, mArea.left);
}

int32_t cYXWin::GetH()
{
    return GeomSub(mArea.bottom, mArea.top);
}

int32_t cYXWin::GetL()
{
    return mArea.left;
}

int32_t cYXWin::GetT()
{
    return mArea.top;
}

int32_t cYXWin::GetR()
{
    return mArea.right;
}

int32_t cYXWin::GetB()
{
    return mArea.bottom;
}

const sYXRect* cYXWin::GetArea()
{
    return &mArea;
}

void cYXWin::GetAreaRect(sYXRect* out)
{
    if (out) {
        *out = mArea;
    }
}

const sYXRect* cYXWin::GetRelativeArea()
{
    return &mRelativeArea;
}

const sYXRect* cYXWin::GetScreenArea()
{
    return &mScreenArea;
}

void cYXWin::GetScreenAreaRect(sYXRect* out)
{
    if (out) {
        *out = mScreenArea;
    }
}

const sYXRect* cYXWin::GetClientArea()
{
    return &mClientArea;
}

// ---- Changing --------------------------------------------------------------------------

bool cYXWin::SetArea(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    // The size is never negative, and the far edges stay representable.
    const int64_t width = std::min(std::max<int64_t>(static_cast<int64_t>(right) - left, 0), kMax - left);
    const int64_t height = std::min(std::max<int64_t>(static_cast<int64_t>(bottom) - top, 0), kMax - top);
    const bool sizeChanged = width != GetW() || height != GetH();
    mArea = {left, top, static_cast<int32_t>(left + width), static_cast<int32_t>(top + height)};
    mClientArea = {0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
    if (sizeChanged) {
        sYXWinChildList* const list = LockChildList();
        for (cIYXWin* const child : list->children) {
            if (child->IsFlagSet(kLayoutFlags)) {
                child->SetRelativeArea(*child->GetRelativeArea());
            }
        }
        UnlockChildList(list);
        if (IsFlagSet(winflag_pbuff)) {
            SetPBuffer(true);
        }
    }
    UpdateScreenArea();
    UpdateDrawAreaTree();
    return true;
}

bool cYXWin::SetAreaRect(const sYXRect& rect)
{
    return SetArea(rect.left, rect.top, rect.right, rect.bottom);
}

bool cYXWin::SetW(int32_t width)
{
    return SetArea(mArea.left, mArea.top, GeomAdd(mArea.left, width), mArea.bottom);
}

bool cYXWin::SetH(int32_t height)
{
    return SetArea(mArea.left, mArea.top, mArea.right, GeomAdd(mArea.top, height));
}

bool cYXWin::SetSize(int32_t width, int32_t height)
{
    return SetArea(mArea.left, mArea.top, GeomAdd(mArea.left, width), GeomAdd(mArea.top, height));
}

bool cYXWin::SetSizePoint(int32_t width, int32_t height)
{
    return SetSize(width, height);
}

bool cYXWin::MoveTo(int32_t x, int32_t y)
{
    return SetArea(x, y, GeomAdd(x, GetW()), GeomAdd(y, GetH()));
}

bool cYXWin::OffsetBy(int32_t dx, int32_t dy)
{
    return SetArea(GeomAdd(mArea.left, dx), GeomAdd(mArea.top, dy), GeomAdd(mArea.right, dx),
                   GeomAdd(mArea.bottom, dy));
}

bool cYXWin::CenterInRect(const sYXRect* rect)
{
    return rect ? CenterIn(*rect) : false;
}

bool cYXWin::CenterIn(const sYXRect& rect)
{
    const int64_t left = rect.left + (static_cast<int64_t>(rect.right) - rect.left - GetW()) / 2;
    const int64_t top = rect.top + (static_cast<int64_t>(rect.bottom) - rect.top - GetH()) / 2;
    return MoveTo(static_cast<int32_t>(left), static_cast<int32_t>(top));
}

sYXRect cYXWin::ApplyRelativeArea(const sYXRect& layout)
{
    sYXRect result = layout;
    if (!mParent) {
        return result;
    }
    const int32_t parentWidth = mParent->GetW();
    const int32_t parentHeight = mParent->GetH();
    if (IsFlagSet(winflag_relativewidth)) {
        result.right = GeomAdd(result.right, parentWidth);
    } else if (IsFlagSet(winflag_relativeright)) {
        result.left = GeomAdd(result.left, parentWidth);
        result.right = GeomAdd(result.right, parentWidth);
    }
    if (IsFlagSet(winflag_relativeheight)) {
        result.bottom = GeomAdd(result.bottom, parentHeight);
    } else if (IsFlagSet(winflag_relativebottom)) {
        result.top = GeomAdd(result.top, parentHeight);
        result.bottom = GeomAdd(result.bottom, parentHeight);
    }
    return result;
}

bool cYXWin::SetRelativeArea(const sYXRect& rect)
{
    mRelativeArea = rect;
    const sYXRect applied = ApplyRelativeArea(rect);
    if (!GeomRectsEqual(applied, mArea)) {
        SetAreaRect(applied);
    }
    return true;
}

bool cYXWin::UpdateRelativeArea()
{
    mRelativeArea = mArea;
    if (!mParent) {
        return true;
    }
    const int32_t parentWidth = mParent->GetW();
    const int32_t parentHeight = mParent->GetH();
    if (IsFlagSet(winflag_relativewidth)) {
        mRelativeArea.right = GeomSub(mRelativeArea.right, parentWidth);
    } else if (IsFlagSet(winflag_relativeright)) {
        mRelativeArea.left = GeomSub(mRelativeArea.left, parentWidth);
        mRelativeArea.right = GeomSub(mRelativeArea.right, parentWidth);
    }
    if (IsFlagSet(winflag_relativeheight)) {
        mRelativeArea.bottom = GeomSub(mRelativeArea.bottom, parentHeight);
    } else if (IsFlagSet(winflag_relativebottom)) {
        mRelativeArea.top = GeomSub(mRelativeArea.top, parentHeight);
        mRelativeArea.bottom = GeomSub(mRelativeArea.bottom, parentHeight);
    }
    return true;
}

// ---- Alignment -------------------------------------------------------------------------

bool cYXWin::AlignWith(cIYXWin* other, uint32_t bits, int32_t dx, int32_t dy)
{
    if (!other || bits == 0) {
        return false;
    }
    // 1. This window's and the other's screen areas.
    sYXRect rect = mScreenArea;
    const sYXRect target = *other->GetScreenArea();
    // 2. Vertical edges, in order; each keeps the height it finds.
    if (bits & kAlignTop) {
        const int32_t height = GeomSub(rect.bottom, rect.top);
        rect.top = target.top;
        rect.bottom = GeomAdd(rect.top, height);
    }
    if (bits & kAlignBottom) {
        if (!(bits & kAlignTop)) {
            rect.top = GeomAdd(rect.top, GeomSub(target.bottom, rect.bottom));
        }
        rect.bottom = target.bottom;
    }
    if (bits & kAlignBelow) {
        const int32_t height = GeomSub(rect.bottom, rect.top);
        rect.top = target.bottom;
        rect.bottom = GeomAdd(rect.top, height);
    }
    if (bits & kAlignAbove) {
        const int32_t height = GeomSub(rect.bottom, rect.top);
        rect.bottom = target.top;
        rect.top = GeomSub(rect.bottom, height);
    }
    // 3. Horizontal edges, in order.
    if (bits & kAlignLeft) {
        const int32_t width = GeomSub(rect.right, rect.left);
        rect.left = target.left;
        rect.right = GeomAdd(rect.left, width);
    }
    if (bits & kAlignRight) {
        if (!(bits & kAlignLeft)) {
            rect.left = GeomAdd(rect.left, GeomSub(target.right, rect.right));
        }
        rect.right = target.right;
    }
    if (bits & kAlignRightOf) {
        const int32_t width = GeomSub(rect.right, rect.left);
        rect.left = target.right;
        rect.right = GeomAdd(rect.left, width);
    }
    if (bits & kAlignLeftOf) {
        const int32_t width = GeomSub(rect.right, rect.left);
        rect.right = target.left;
        rect.left = GeomSub(rect.right, width);
    }
    // 4. Centring across the directions that no edge bit fixed.
    if (bits & kAlignCentred) {
        const bool vertical = (bits & kAlignVerticalEdges) != 0;
        const bool horizontal = (bits & kAlignHorizontalEdges) != 0;
        const int64_t centreDx = GeomCentre(target.left, target.right) - GeomCentre(rect.left, rect.right);
        const int64_t centreDy = GeomCentre(target.top, target.bottom) - GeomCentre(rect.top, rect.bottom);
        if (vertical && horizontal) {
            rect = target;
        } else if (vertical) {
            GeomMoveBy(rect, centreDx, 0);
        } else if (horizontal) {
            GeomMoveBy(rect, 0, centreDy);
        } else {
            GeomMoveBy(rect, centreDx, centreDy);
        }
    }
    // 5. The caller's offset.
    GeomMoveBy(rect, dx, dy);
    // 6. Into the parent's coordinates.
    if (mParent) {
        mParent->ScreenToLocal(&rect.left, &rect.top);
        mParent->ScreenToLocal(&rect.right, &rect.bottom);
    }
    if (!GeomRectsEqual(rect, mArea)) {
        SetAreaRect(rect);
    }
    return true;
}

bool cYXWin::IsAlignedWith(cIYXWin* other, uint32_t bits)
{
    if (!other) {
        return false;
    }
    const sYXRect target = *other->GetScreenArea();
    const uint32_t edges = bits & (kAlignVerticalEdges | kAlignHorizontalEdges);
    if ((GeomEdgesHolding(mScreenArea, target) & edges) != edges) {
        return false;
    }
    if (!(bits & kAlignCentred)) {
        return true;
    }
    const bool vertical = (bits & kAlignVerticalEdges) != 0;
    const bool horizontal = (bits & kAlignHorizontalEdges) != 0;
    if (vertical && horizontal) {
        return GeomRectsEqual(mScreenArea, target);
    }
    if (vertical) {
        return GeomHorizontalCentresEqual(mScreenArea, target);
    }
    if (horizontal) {
        return GeomVerticalCentresEqual(mScreenArea, target);
    }
    return GeomHorizontalCentresEqual(mScreenArea, target) && GeomVerticalCentresEqual(mScreenArea, target);
}

uint32_t cYXWin::GetAlignmentWith(cIYXWin* other)
{
    if (!other) {
        return 0;
    }
    const sYXRect target = *other->GetScreenArea();
    uint32_t bits = GeomEdgesHolding(mScreenArea, target);
    const bool vertical = (bits & kAlignVerticalEdges) != 0;
    const bool horizontal = (bits & kAlignHorizontalEdges) != 0;
    bool centred = false;
    if (vertical == horizontal) {
        centred = GeomHorizontalCentresEqual(mScreenArea, target) && GeomVerticalCentresEqual(mScreenArea, target);
    } else if (vertical) {
        centred = GeomHorizontalCentresEqual(mScreenArea, target);
    } else {
        centred = GeomVerticalCentresEqual(mScreenArea, target);
    }
    if (centred) {
        bits |= kAlignCentred;
    }
    return bits;
}

bool cYXWin::FitToChildren(bool recursive, bool allowShrink)
{
    // 1. Children front to back, each fitting itself first when asked.
    if (mChildList->children.empty()) {
        return false;
    }
    bool haveUnion = false;
    sYXRect bounds = {0, 0, 0, 0};
    sYXWinChildList* const list = LockChildList();
    for (cIYXWin* const child : list->children) {
        if (recursive) {
            child->FitToChildren(true, allowShrink);
        }
        // 2. The union of the non-empty child areas.
        const sYXRect area = *child->GetArea();
        if (area.IsEmpty()) {
            continue;
        }
        if (!haveUnion) {
            bounds = area;
            haveUnion = true;
            continue;
        }
        bounds.left = std::min(bounds.left, area.left);
        bounds.top = std::min(bounds.top, area.top);
        bounds.right = std::max(bounds.right, area.right);
        bounds.bottom = std::max(bounds.bottom, area.bottom);
    }
    UnlockChildList(list);
    if (!haveUnion) {
        return false;
    }
    // 3. Into the parent's coordinates.
    GeomMoveBy(bounds, mArea.left, mArea.top);
    if (GeomRectsEqual(bounds, mArea)) {
        return true;
    }
    const bool inside = bounds.left >= mArea.left && bounds.top >= mArea.top && bounds.right <= mArea.right &&
                        bounds.bottom <= mArea.bottom;
    if (!allowShrink && inside) {
        return true;
    }
    // 4. How far the children move to keep their places on the screen.
    int32_t dx = GeomSub(mArea.left, bounds.left);
    int32_t dy = GeomSub(mArea.top, bounds.top);
    if (!allowShrink) {
        bounds.left = std::min(bounds.left, mArea.left);
        bounds.top = std::min(bounds.top, mArea.top);
        bounds.right = std::max(bounds.right, mArea.right);
        bounds.bottom = std::max(bounds.bottom, mArea.bottom);
        dx = std::max(dx, 0);
        dy = std::max(dy, 0);
    }
    SetAreaRect(bounds);
    if (dx != 0 || dy != 0) {
        sYXWinChildList* const moving = LockChildList();
        for (cIYXWin* const child : moving->children) {
            child->OffsetBy(dx, dy);
        }
        UnlockChildList(moving);
    }
    return true;
}

bool cYXWin::FitRectInside(sYXRect* rect, int32_t margin)
{
    if (!rect) {
        return false;
    }
    // 1. Negative edges come in to the margin.
    if (rect->left < 0) {
        rect->left = margin;
    }
    if (rect->top < 0) {
        rect->top = margin;
    }
    // 2. Far edges beyond the window move the rectangle back.
    const int32_t width = GetW();
    const int32_t height = GetH();
    if (rect->right > width) {
        const int32_t shift = GeomSub(rect->right, GeomSub(width, margin));
        rect->left = GeomSub(rect->left, shift);
        rect->right = GeomSub(rect->right, shift);
    }
    if (rect->bottom > height) {
        const int32_t shift = GeomSub(rect->bottom, GeomSub(height, margin));
        rect->top = GeomSub(rect->top, shift);
        rect->bottom = GeomSub(rect->bottom, shift);
    }
    return static_cast<int64_t>(rect->right) - rect->left + margin <= width &&
           static_cast<int64_t>(rect->bottom) - rect->top + margin <= height;
}

// ---- Coordinates -----------------------------------------------------------------------

bool cYXWin::ScreenToLocal(int32_t* x, int32_t* y)
{
    if (x) {
        *x = GeomSub(*x, mScreenArea.left);
    }
    if (y) {
        *y = GeomSub(*y, mScreenArea.top);
    }
    return true;
}

bool cYXWin::LocalToScreen(int32_t* x, int32_t* y)
{
    if (x) {
        *x = GeomAdd(*x, mScreenArea.left);
    }
    if (y) {
        *y = GeomAdd(*y, mScreenArea.top);
    }
    return true;
}

bool cYXWin::LocalToWin(cIYXWin* other, int32_t* x, int32_t* y)
{
    if (!other) {
        return false;
    }
    LocalToScreen(x, y);
    return other->ScreenToLocal(x, y);
}

void cYXWin::UpdateScreenArea()
{
    mScreenArea = mArea;
    if (mParent) {
        const sYXRect parentScreen = *mParent->GetScreenArea();
        GeomMoveBy(mScreenArea, parentScreen.left, parentScreen.top);
    }
    sYXWinChildList* const list = LockChildList();
    for (cIYXWin* const child : list->children) {
        child->UpdateScreenArea();
    }
    UnlockChildList(list);
}

// ---- Point tests -----------------------------------------------------------------------

bool cYXWin::ContainsLocalPoint(int32_t x, int32_t y)
{
    // 1. Compared unsigned: a negative coordinate is outside.
    if (static_cast<uint32_t>(x) >= static_cast<uint32_t>(GetW()) ||
        static_cast<uint32_t>(y) >= static_cast<uint32_t>(GetH())) {
        return false;
    }
    // 2. A container holds a point only where a visible child does.
    if (IsFlagSet(winflag_container)) {
        int32_t screenX = x;
        int32_t screenY = y;
        LocalToScreen(&screenX, &screenY);
        bool inChild = false;
        sYXWinChildList* const list = LockChildList();
        for (cIYXWin* const child : list->children) {
            if (child->IsVisible() && child->GetChildAtPoint(screenX, screenY)) {
                inChild = true;
                break;
            }
        }
        UnlockChildList(list);
        if (!inChild) {
            return false;
        }
    }
    // 3. Transparent pixels of the buffer are outside.
    return !(IsFlagSet(winflag_mousetrans) && IsPixelTransparent(x, y));
}

bool cYXWin::ContainsParentPoint(int32_t x, int32_t y)
{
    return ContainsLocalPoint(GeomSub(x, mArea.left), GeomSub(y, mArea.top));
}

bool cYXWin::ContainsScreenPoint(int32_t x, int32_t y)
{
    return ContainsLocalPoint(GeomSub(x, mScreenArea.left), GeomSub(y, mScreenArea.top));
}

cIYXWin* cYXWin::GetWinAtPoint(int32_t x, int32_t y)
{
    return mWinMgr ? mWinMgr->GetWinAtPoint(x, y) : nullptr;
}

cIYXWin* cYXWin::GetChildAtPoint(int32_t x, int32_t y)
{
    cIYXWin* found = nullptr;
    sYXWinChildList* const list = LockChildList();
    for (cIYXWin* const child : list->children) {
        if (child->IsVisible()) {
            found = child->GetChildAtPoint(x, y);
            if (found) {
                break;
            }
        }
    }
    UnlockChildList(list);
    if (found) {
        return found;
    }
    return ContainsScreenPoint(x, y) ? AsWin() : nullptr;
}

cIYXWin* cYXWin::GetMouseChildAtPoint(int32_t x, int32_t y)
{
    cIYXWin* found = nullptr;
    sYXWinChildList* const list = LockChildList();
    for (cIYXWin* const child : list->children) {
        if (child->IsVisible() && !child->IsFlagSet(winflag_ignoremouse)) {
            found = child->GetMouseChildAtPoint(x, y);
            if (found) {
                break;
            }
        }
    }
    UnlockChildList(list);
    if (found) {
        return found;
    }
    return ContainsScreenPoint(x, y) ? AsWin() : nullptr;
}
