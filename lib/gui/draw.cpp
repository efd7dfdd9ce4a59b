// Surface primitives of the GUI toolkit.
#include "lib/gui/draw.h"

#include <cstdlib>

#include "lib/gui/guifile.h"
#include "platform/os/osassert.h"

namespace {

// The pixel rows of a locked surface.
struct LockedSurface {
    KRXSurface_t *surface = nullptr;
    uint8_t *base = nullptr;
    int32_t pitch = 0;
    int32_t width = 0;
    int32_t height = 0;

    // The other fields are filled only once the description and the lock have both succeeded.
    // After any failure base stays null, Ok() is false and the destructor has nothing to unlock.
    explicit LockedSurface(KRXSurface_t *s)
    {
        KRXSurfaceDesc_t desc;
        if (s == nullptr || !KRXGetSurfaceDescription(s, &desc))
            return;
        base = (uint8_t *)KRXLockSurface(s, &pitch);
        if (base == nullptr)
            return;
        surface = s;
        width = desc.width;
        height = desc.height;
    }
    // Runs on every way out of a primitive, so the early returns below need no unlock of their
    // own.
    ~LockedSurface()
    {
        if (base != nullptr)
            KRXUnlockSurface(surface);
    }
    // A copy would unlock the same surface a second time, so copying is ruled out.
    LockedSurface(const LockedSurface &) = delete;
    LockedSurface &operator=(const LockedSurface &) = delete;

    bool Ok() const { return base != nullptr; }
    // The pitch counts bytes, not pixels, so the offset is added to the byte pointer before the
    // cast to 16-bit pixels.
    uint16_t *Row(int32_t y) const { return (uint16_t *)(base + (intptr_t)y * pitch); }
    // Does no bounds check; the caller must have x and y inside width and height first.
    uint16_t &At(int32_t x, int32_t y) const { return Row(y)[x]; }
};

// One channel of the display format.
struct Channel {
    uint32_t shift;
    // The channel's largest value before shifting. It serves both as the mask when a channel is
    // taken out of a pixel and as the scale when a colour is converted.
    uint32_t max;
};

// The order red, green, blue matters to dduiDrawRgbToPixel, which pairs entry i with byte i of the
// RGB value. The format is read on each call, so a changed display format takes effect with the
// next primitive.
void _DrawChannels(Channel out[3])
{
    out[0] = {GDisplayPixelFormat.redShift, GDisplayPixelFormat.redMax};
    out[1] = {GDisplayPixelFormat.greenShift, GDisplayPixelFormat.greenMax};
    out[2] = {GDisplayPixelFormat.blueShift, GDisplayPixelFormat.blueMax};
}

// The part of rect that lies on a surface of width x height.
DduiRect_t _DrawClipToSurface(DduiRect_t rect, int32_t width, int32_t height)
{
    // A rectangle wholly outside comes back inverted rather than empty: columns 700 to 800 on a
    // surface 640 wide become left 700, right 640. The callers' loops then simply do not run.
    if (rect.left < 0)
        rect.left = 0;
    if (rect.top < 0)
        rect.top = 0;
    if (rect.right > width)
        rect.right = width;
    if (rect.bottom > height)
        rect.bottom = height;
    return rect;
}

void _DrawPlot(const LockedSurface &s, int32_t x, int32_t y, uint16_t pixel)
{
    if (x >= 0 && x < s.width && y >= 0 && y < s.height)
        s.At(x, y) = pixel;
}

}  // namespace

// ---------------------------------------------------------------------------
// Blits and fills

int32_t dduiDrawBlit(KRXSurface_t *destination, int32_t x, int32_t y, KRXSurface_t *source, DduiRect_t srcRect,
                     int32_t transparent)
{
    if (destination == nullptr || source == nullptr)
        return 0;
    if (srcRect.top >= srcRect.bottom || srcRect.left >= srcRect.right)
        return 0;
    // The target takes the size of the source rectangle, so nothing is scaled: source columns 5 to
    // 25 drawn at x = 10 cover columns 10 to 30.
    KRXRect_t dst = {x, y, x + (srcRect.right - srcRect.left), y + (srcRect.bottom - srcRect.top)};
    if (transparent)
        KRXBltTransparent(destination, source, &srcRect, &dst);
    else
        KRXBlt(destination, source, &srcRect, &dst);
    return 1;
}

int32_t dduiDrawStretch(KRXSurface_t *destination, DduiRect_t dstRect, KRXSurface_t *source, DduiRect_t srcRect)
{
    if (destination == nullptr || source == nullptr)
        return 0;
    KRXBlt(destination, source, &srcRect, &dstRect);
    return 1;
}

int32_t dduiDrawClear(KRXSurface_t *surface, int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0)
        return 0;
    KRXRect_t rect = {x, y, x + width, y + height};
    KRXBltFill(surface, &rect, 0, 16);
    return 1;
}

int32_t dduiDrawFill(KRXSurface_t *surface, const DduiRect_t *rect, uint32_t pixel)
{
    KRXBltFill(surface, rect, pixel, 16);
    return 1;
}

int32_t dduiDrawFillSoft(KRXSurface_t *surface, const DduiRect_t *rect, uint32_t pixel)
{
    // The lock comes before the rectangle is worked out, because a NULL rectangle takes its size
    // from the locked surface.
    LockedSurface s(surface);
    if (!s.Ok())
        return 0;
    DduiRect_t r = rect != nullptr ? *rect : DduiRect_t{0, 0, s.width, s.height};
    // Tested before clipping, and for the height alone. A rectangle with no width, or one wholly
    // off the surface, draws nothing but still returns 1.
    if (r.bottom <= r.top)
        return 0;
    r = _DrawClipToSurface(r, s.width, s.height);
    for (int32_t y = r.top; y < r.bottom; y++) {
        uint16_t *row = s.Row(y);
        for (int32_t x = r.left; x < r.right; x++)
            row[x] = (uint16_t)pixel;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Pixel arithmetic

int32_t dduiDrawDim(KRXSurface_t *surface, DduiRect_t rect, int32_t kFilter, uint32_t key)
{
    // The range also protects the arithmetic: with kFilter at most 100 the factor f is at most
    // 1024, so no channel can grow past its maximum into its neighbour.
    if (!GASSERT((kFilter <= 100) && (kFilter >= 0)))
        return 0;
    LockedSurface s(surface);
    if (!s.Ok())
        return 0;
    Channel ch[3];
    _DrawChannels(ch);
    // Fixed point with 1024 as one. 50 gives 512, which turns a channel value of 31 into 512 * 31
    // >> 10 = 15; 100 gives exactly 1024 and leaves each channel as it was.
    uint32_t f = (uint32_t)(kFilter * 1024 / 100);
    DduiRect_t r = _DrawClipToSurface(rect, s.width, s.height);
    for (int32_t y = r.top; y < r.bottom; y++) {
        uint16_t *row = s.Row(y);
        for (int32_t x = r.left; x < r.right; x++) {
            uint32_t pixel = row[x];
            // Only the low 16 bits of the key take part, since a surface pixel has no more.
            if (pixel == (key & 0xFFFFu))
                continue;
            uint32_t out = 0;
            for (const Channel &c : ch) {
                // Each channel is taken out, scaled and put back by itself; scaling the whole
                // pixel would carry bits from one channel into the next.
                uint32_t v = (pixel >> c.shift) & c.max;
                out |= ((f * v) >> 10) << c.shift;
            }
            row[x] = (uint16_t)out;
        }
    }
    return 1;
}

int32_t dduiDrawBlend(KRXSurface_t *source, KRXSurface_t *destination, DduiRect_t dstRect, int32_t kFilter)
{
    if (!GASSERT((kFilter <= 100) && (kFilter >= 0)))
        return 0;
    LockedSurface src(source);
    if (!src.Ok())
        return 0;
    LockedSurface dst(destination);
    if (!dst.Ok())
        return 0;
    Channel ch[3];
    _DrawChannels(ch);
    const float a = (float)(100 - kFilter) * 0.01f;
    const float b = (float)kFilter * 0.01f;
    // The corner pixel equals the key by definition, so the loop skips it and the source still has
    // the same key after the blend.
    const uint16_t key = src.At(0, 0);
    const int32_t width = dstRect.right - dstRect.left;
    const int32_t height = dstRect.bottom - dstRect.top;
    for (int32_t row = 0; row < height; row++) {
        int32_t dy = dstRect.top + row;
        // Positions outside either surface are skipped one by one, so a dstRect larger than the
        // source or partly off the destination blends just the common part.
        if (row >= src.height || dy < 0 || dy >= dst.height)
            continue;
        for (int32_t col = 0; col < width; col++) {
            int32_t dx = dstRect.left + col;
            if (col >= src.width || dx < 0 || dx >= dst.width)
                continue;
            uint32_t sp = src.At(col, row);
            if (sp == key)
                continue;
            uint32_t dp = dst.At(dx, dy);
            uint32_t out = 0;
            for (const Channel &c : ch) {
                uint32_t sc = (sp >> c.shift) & c.max;
                uint32_t dc = (dp >> c.shift) & c.max;
                // The destination share is cut to a whole number before the sum, and the sum is
                // cut again. At 50 percent, 31 over 11 gives 15.5 + 5 = 20.5, stored as 20.
                float mixed = (float)sc * b + (float)(int32_t)((float)dc * a);
                uint32_t v = (uint32_t)(int32_t)mixed;
                // Keeps a sum above the maximum from spilling into the neighbouring channel.
                if (v > c.max)
                    v = c.max;
                out |= v << c.shift;
            }
            src.At(col, row) = (uint16_t)out;
        }
    }
    return 1;
}

int32_t dduiDrawMask(KRXSurface_t *destination, DduiRect_t dstRect, KRXSurface_t *source, DduiRect_t srcRect)
{
    LockedSurface dst(destination);
    if (!dst.Ok())
        return 0;
    // The same surface may be both: one lock serves.
    LockedSurface src(source != destination ? source : nullptr);
    // For one shared surface src was built from nullptr and holds no lock, so s refers to dst and
    // reads through that lock.
    const LockedSurface &s = source != destination ? src : dst;
    if (!s.Ok())
        return 0;
    // Read once before the loop, because with a shared surface the loop may itself clear the
    // corner pixel.
    const uint16_t key = s.At(0, 0);
    // The size comes from dstRect alone; of srcRect just the left and top are used.
    const int32_t width = dstRect.right - dstRect.left;
    const int32_t height = dstRect.bottom - dstRect.top;
    for (int32_t row = 0; row < height; row++) {
        int32_t sy = srcRect.top + row, dy = dstRect.top + row;
        if (sy < 0 || sy >= s.height || dy < 0 || dy >= dst.height)
            continue;
        for (int32_t col = 0; col < width; col++) {
            int32_t sx = srcRect.left + col, dx = dstRect.left + col;
            if (sx < 0 || sx >= s.width || dx < 0 || dx >= dst.width)
                continue;
            if (s.At(sx, sy) != key)
                dst.At(dx, dy) = 0;
        }
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Lines and circles

int32_t dduiDrawLine(KRXSurface_t *surface, uint16_t onLength, uint16_t offLength, int32_t x1, int32_t y1,
                     int32_t x2, int32_t y2, uint32_t rgb)
{
    // A count of -1 moves away from 0 with every pixel, so the pen does not toggle and the line is
    // solid. With 3 and 2, three pixels are drawn, two skipped, and the pattern repeats.
    int32_t count = onLength != 0 ? (int32_t)onLength : -1;
    int32_t penDown = 1;
    // Besides drawing nothing, this keeps the second branch below from dividing by a dy of 0.
    if (x1 == x2 && y1 == y2)
        return 0;
    LockedSurface s(surface);
    if (!s.Ok())
        return 0;
    const uint16_t pixel = (uint16_t)dduiDrawRgbToPixel(rgb);

    // One used position: the pen count falls, the pixel is set while the pen
    // is down, and the pen toggles when the count runs out.
    auto use = [&](int32_t x, int32_t y) {
        // Called just for positions that pass the bounds tests below, so the part of a line off
        // the surface uses up none of the dash pattern.
        count--;
        if (penDown)
            s.At(x, y) = pixel;
        if (count == 0) {
            penDown = !penDown;
            count = penDown ? (int32_t)onLength : (int32_t)offLength;
        }
    };

    const int32_t dx = x2 - x1, dy = y2 - y1;
    // The loop steps along the longer axis, one pixel at a time, so the line has no gaps. Equal
    // lengths go to the y branch.
    if (std::abs(dx) > std::abs(dy)) {
        const int32_t step = dx > 0 ? 1 : -1;
        // The slope is the change of y per step, whichever way x runs, so its sign follows dy
        // alone. For dx = -10 and dy = 5, x falls by 1 and y rises by 0.5.
        double slope = std::abs((double)dy / (double)dx);
        if (dy < 0)
            slope = -slope;
        double y = y1;
        for (int32_t x = x1; x != x2; x += step, y += slope) {
            // The test comes before the cast and before use(), which writes through At() without a
            // check of its own.
            if (x > 0 && x < s.width && y > 0.0 && y < (double)(s.height - 1))
                use(x, (int32_t)y);
        }
    } else {
        const int32_t step = dy > 0 ? 1 : -1;
        double slope = std::abs((double)dx / (double)dy);
        if (dx < 0)
            slope = -slope;
        double x = x1;
        for (int32_t y = y1; y != y2; y += step, x += slope) {
            if (y > 0 && y < s.height - 1 && x > 0.0 && x < (double)s.width)
                use((int32_t)x, y);
        }
    }
    return 1;
}

int32_t dduiDrawCircle(KRXSurface_t *surface, int32_t cx, int32_t cy, int32_t radius, uint32_t rgb)
{
    LockedSurface s(surface);
    if (!s.Ok())
        return 0;
    const uint16_t pixel = (uint16_t)dduiDrawRgbToPixel(rgb);
    // One computed point of an eighth of the circle gives all eight by mirroring. On the axes and
    // diagonals some coincide, which does no harm because the pixel is simply set again.
    auto plot8 = [&](int32_t x, int32_t y) {
        _DrawPlot(s, cx + x, cy + y, pixel);
        _DrawPlot(s, cx - x, cy + y, pixel);
        _DrawPlot(s, cx + x, cy - y, pixel);
        _DrawPlot(s, cx - x, cy - y, pixel);
        _DrawPlot(s, cx + y, cy + x, pixel);
        _DrawPlot(s, cx - y, cy + x, pixel);
        _DrawPlot(s, cx + y, cy - x, pixel);
        _DrawPlot(s, cx - y, cy - x, pixel);
    };
    int32_t x = 0, y = radius;
    // The sign of d tells whether the next point keeps its row or moves one row inward, and
    // deltaSE holds the amount to add for the inward step. Radius 3 starts with d = -2 and deltaSE
    // = -1 and plots (0,3), (1,3) and (2,2). Radius 0 plots just the centre.
    int32_t d = 1 - radius;
    int32_t deltaSE = 5 - 2 * radius;
    plot8(x, y);
    while (x < y) {
        if (d < 0) {
            d += 2 * x + 3;
            deltaSE += 2;
        } else {
            d += deltaSE;
            deltaSE += 4;
            y--;
        }
        x++;
        plot8(x, y);
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Pixels and colour keys

int32_t dduiDrawIsKeyPixel(KRXSurface_t *surface, int32_t x, int32_t y)
{
    LockedSurface s(surface);
    if (!s.Ok() || x < 0 || y < 0 || x >= s.width || y >= s.height)
        return 0;
    return s.At(x, y) == s.At(0, 0) ? 1 : 0;
}

uint32_t dduiDrawRgbToPixel(uint32_t rgb)
{
    Channel ch[3];
    _DrawChannels(ch);
    uint32_t pixel = 0;
    for (int i = 0; i < 3; i++) {
        // Entry 0 is red, in the low byte. Multiplying before dividing keeps the precision: 128
        // with a maximum of 31 gives 3968 / 255 = 15, and 255 gives the full 31.
        uint32_t c = (rgb >> (8 * i)) & 0xFFu;
        pixel |= (c * ch[i].max / 255) << ch[i].shift;
    }
    return pixel;
}

uint16_t dduiSurfaceGetCornerPixel(KRXSurface_t *surface)
{
    LockedSurface s(surface);
    // The 0 returned here cannot be told from a corner pixel whose value is 0.
    if (!s.Ok())
        return 0;
    return s.At(0, 0);
}

int32_t dduiSurfaceSetKeyFromCorner(KRXSurface_t *surface)
{
    if (surface == nullptr)
        return 0;
    // The corner read takes and releases its own lock, so the surface is no longer locked by it
    // when the key is set.
    return KRXSetChromaKey(surface, dduiSurfaceGetCornerPixel(surface), 16);
}

// ---------------------------------------------------------------------------
// Rectangles

int32_t dduiRectContainsPoint(DduiRect_t rect, int32_t x, int32_t y)
{
    return (rect.left < x && x < rect.right && rect.top < y && y < rect.bottom) ? 1 : 0;
}

int32_t dduiRectsOverlap(DduiRect_t a, DduiRect_t b)
{
    DduiRect_t r;
    dduiRectIntersect(a, b, &r);
    // Rectangles ending and starting at column 10 give a width of 0 and count as overlapping; with
    // a gap of one column the width is -1 and they do not.
    return (r.right - r.left >= 0 && r.bottom - r.top >= 0) ? 1 : 0;
}

void dduiRectIntersect(DduiRect_t a, DduiRect_t b, DduiRect_t *outRect)
{
    // Both inputs are copies, so outRect may point at one of the caller's own input rectangles.
    outRect->left = a.left > b.left ? a.left : b.left;
    outRect->top = a.top > b.top ? a.top : b.top;
    outRect->right = a.right < b.right ? a.right : b.right;
    outRect->bottom = a.bottom < b.bottom ? a.bottom : b.bottom;
}
