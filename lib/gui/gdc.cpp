// Drawing contexts.
#include "lib/gui/gdc.h"

#include "lib/gui/font.h"
#include "lib/gui/image.h"
#include "lib/gui/scratch.h"
#include "lib/gui/textdef.h"
#include "platform/os/osassert.h"
#include "source/system/memory.h"

// The shared scratch surface and the size it was made with.
static ScratchSurface_t *_gdcScratch = nullptr;
static int32_t _gdcScratchWidth = 0;
static int32_t _gdcScratchHeight = 0;

// Neither clears nor fills the record, so dduiGdcCreate and dduiGdcCreateChild must set every
// field before they return it. The result is still tested by both, because the assertion handler
// may return.
static DduiGdc_t *_GdcAlloc(void)
{
    DduiGdc_t *gdc = (DduiGdc_t *)MemoryAllocUI(sizeof(DduiGdc_t));
    GASSERT(gdc != NULL);
    return gdc;
}

// Right and bottom are exclusive, and an inverted rectangle counts as empty. Both forms come out
// of dduiRectIntersect when two areas do not meet: {20, 0, 10, 10} is as empty as {10, 0, 10, 10}.
static int32_t _GdcRectIsEmpty(const DduiRect_t &r)
{
    return (r.right <= r.left || r.bottom <= r.top) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Contexts

DduiGdc_t *dduiGdcCreate(KRXSurface_t *surface)
{
    DduiGdc_t *gdc = _GdcAlloc();
    if (gdc == nullptr)
        return nullptr;
    // Zeroed first, so that a description that fails without writing anything gives the clip {0,
    // 0, 0, 0}, which hides everything.
    KRXSurfaceDesc_t desc = {};
    KRXGetSurfaceDescription(surface, &desc);
    gdc->originX = 0;
    gdc->originY = 0;
    gdc->width = 0;
    gdc->height = 0;
    gdc->clip = {0, 0, desc.width, desc.height};
    gdc->surface = surface;
    return gdc;
}

DduiGdc_t *dduiGdcCreateChild(DduiGdc_t *gdc, int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (!GASSERT(gdc != NULL))
        return nullptr;
    DduiGdc_t *child = _GdcAlloc();
    if (child == nullptr)
        return nullptr;
    // Origins add up, so every context holds an absolute position on the surface: a child at (10,
    // 5) of a parent at (100, 50) gets the origin (110, 55).
    child->originX = gdc->originX + x;
    child->originY = gdc->originY + y;
    child->width = width;
    child->height = height;
    DduiRect_t area = {child->originX, child->originY, child->originX + width, child->originY + height};
    // Starting from the parent's clip keeps a child from drawing outside its parent, however large
    // the size it asks for. The width and height fields keep the full size; the clip alone
    // shrinks.
    dduiRectIntersect(gdc->clip, area, &child->clip);
    child->surface = gdc->surface;
    return child;
}

// Frees the record and nothing else. A child copies its values from the parent and keeps no
// pointer to it, so the two may be destroyed in either order.
void dduiGdcDestroy(DduiGdc_t *gdc)
{
    if (gdc != nullptr)
        MemoryFree(gdc);
}

void dduiGdcGetClip(DduiGdc_t *gdc, DduiRect_t *outRect)
{
    *outRect = gdc->clip;
}

// Replaces the clip without intersecting it with the old one, so it can also widen it. That makes
// it the way back after dduiGdcIntersectClip: take the clip with dduiGdcGetClip first and set it
// again afterwards.
void dduiGdcSetClip(DduiGdc_t *gdc, DduiRect_t rect)
{
    gdc->clip = rect;
}

void dduiGdcIntersectClip(DduiGdc_t *gdc, int32_t x, int32_t y, int32_t width, int32_t height)
{
    // Narrowing adds up over repeated calls. The clip is both an input and the output of the
    // intersection, so dduiRectIntersect has to allow its result to overwrite an argument.
    DduiRect_t area = {gdc->originX + x, gdc->originY + y, gdc->originX + x + width, gdc->originY + y + height};
    dduiRectIntersect(gdc->clip, area, &gdc->clip);
}

void dduiGdcGetOrigin(DduiGdc_t *gdc, DduiPoint_t *outPoint)
{
    outPoint->x = gdc->originX;
    outPoint->y = gdc->originY;
}

KRXSurface_t *dduiGdcGetSurface(DduiGdc_t *gdc)
{
    return gdc->surface;
}

// There is one surface for all callers, and each call wipes it. A result is good only until the
// next call, which may also release it to make a larger one. Callers must not release it
// themselves or hold it across other drawing that may need it.
ScratchSurface_t *dduiGdcGetScratch(int32_t width, int32_t height)
{
    if (_gdcScratch == nullptr || width > _gdcScratchWidth || height > _gdcScratchHeight) {
        // Grow only: a request that is larger in one direction keeps the
        // other direction's size.
        int32_t newWidth = width, newHeight = height;
        if (_gdcScratch != nullptr) {
            // With 200 x 50 held and 100 x 80 asked for, the new surface is 200 x 80. Requests
            // that alternate between wide and tall therefore stop causing new surfaces.
            if (_gdcScratchWidth > newWidth)
                newWidth = _gdcScratchWidth;
            if (_gdcScratchHeight > newHeight)
                newHeight = _gdcScratchHeight;
        }
        // Releasing sets the stored sizes to 0, so the new size has to be worked out before this
        // call. If the creation then fails, pointer and sizes agree that there is no surface, and
        // the next request tries again.
        dduiGdcReleaseScratch();
        _gdcScratch = dduiScratchCreate(newWidth, newHeight, nullptr, nullptr);
        if (_gdcScratch == nullptr)
            return nullptr;
        _gdcScratchWidth = newWidth;
        _gdcScratchHeight = newHeight;
    }
    KRXSurface_t *surface = dduiScratchGetSurface(_gdcScratch);
    // The whole surface is cleared, not just the part asked for. The corner pixel is then 0, and
    // taking the key from it replaces whatever key a blended image left behind.
    dduiDrawClear(surface, 0, 0, _gdcScratchWidth, _gdcScratchHeight);
    dduiSurfaceSetKeyFromCorner(surface);
    return _gdcScratch;
}

void dduiGdcReleaseScratch(void)
{
    if (_gdcScratch != nullptr)
        dduiScratchRelease(_gdcScratch);
    _gdcScratch = nullptr;
    _gdcScratchWidth = 0;
    _gdcScratchHeight = 0;
}

// ---------------------------------------------------------------------------
// Clipping

int32_t dduiGdcClipLine(DduiGdc_t *gdc, int32_t *x1, int32_t *y1, int32_t *x2, int32_t *y2)
{
    // Liang-Barsky against the pixel range of the clip.
    const double xMin = gdc->clip.left, xMax = (double)gdc->clip.right - 1.0;
    // The clip's right and bottom are exclusive, so the last visible pixel is one less. An empty
    // clip puts the maximum below the minimum, and then no line passes the tests below.
    const double yMin = gdc->clip.top, yMax = (double)gdc->clip.bottom - 1.0;
    const double ax = *x1, ay = *y1;
    const double dx = (double)*x2 - ax, dy = (double)*y2 - ay;
    const double p[4] = {-dx, dx, -dy, dy};
    // A point at t along the line (0 at the start, 1 at the end) is inside edge i while t * p[i]
    // <= q[i]. The edges are in the order left, right, top, bottom.
    const double q[4] = {ax - xMin, xMax - ax, ay - yMin, yMax - ay};
    double t0 = 0.0, t1 = 1.0;
    for (int i = 0; i < 4; i++) {
        // The line runs parallel to this edge: it is either wholly outside it or not limited by
        // it, and the division below must not be reached.
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return 0;
            continue;
        }
        double r = q[i] / p[i];
        // A negative p enters the clip at r and can only raise t0; a positive one leaves it and
        // can only lower t1. For a line from (-10, 5) to (30, 5) and a clip from x 0 to 21, the
        // left edge gives t0 = 10 / 40 and the right edge t1 = 30 / 40, so the ends become x 0 and
        // x 20.
        if (p[i] < 0.0) {
            if (r > t1)
                return 0;
            if (r > t0)
                t0 = r;
        } else {
            if (r < t0)
                return 0;
            if (r < t1)
                t1 = r;
        }
    }
    *x1 = (int32_t)(ax + t0 * dx);
    *y1 = (int32_t)(ay + t0 * dy);
    *x2 = (int32_t)(ax + t1 * dx);
    *y2 = (int32_t)(ay + t1 * dy);
    return 1;
}

int32_t dduiGdcClipBlit(DduiGdc_t *gdc, int32_t *x, int32_t *y, DduiRect_t *srcRect)
{
    const DduiRect_t &clip = gdc->clip;
    const int32_t w = srcRect->right - srcRect->left;
    const int32_t h = srcRect->bottom - srcRect->top;
    // A blit that merely touches an edge of the clip passes this test and is trimmed to nothing
    // below, so a result of 1 does not promise a non-empty rectangle.
    if (*x > clip.right || *y > clip.bottom || *x + w < clip.left || *y + h < clip.top)
        return 0;
    // The left side goes first, because the test on the right side uses the width that is left.
    // With a clip from 10 to 20, a 20 pixel wide source placed at 4 first becomes 6 to 20 at x 10,
    // then 6 to 16.
    if (*x < clip.left) {
        srcRect->left += clip.left - *x;
        *x = clip.left;
    }
    if (*x + (srcRect->right - srcRect->left) > clip.right)
        srcRect->right -= *x + (srcRect->right - srcRect->left) - clip.right;
    if (*y < clip.top) {
        srcRect->top += clip.top - *y;
        *y = clip.top;
    }
    if (*y + (srcRect->bottom - srcRect->top) > clip.bottom)
        srcRect->bottom -= *y + (srcRect->bottom - srcRect->top) - clip.bottom;
    return 1;
}

// ---------------------------------------------------------------------------
// Drawing

int32_t dduiGdcFillRect(DduiGdc_t *gdc, DduiRect_t rect, uint32_t pixel)
{
    if (!GASSERT(gdc != NULL))
        return 0;
    DduiRect_t r = {rect.left + gdc->originX, rect.top + gdc->originY, rect.right + gdc->originX,
                    rect.bottom + gdc->originY};
    dduiRectIntersect(r, gdc->clip, &r);
    if (_GdcRectIsEmpty(r))
        return 0;
    return dduiDrawFill(gdc->surface, &r, pixel);
}

int32_t dduiGdcDrawRect(DduiGdc_t *gdc, DduiRect_t rect, uint32_t rgb)
{
    if (!GASSERT(gdc != NULL))
        return 0;
    // The rectangle stays in context coordinates here, since dduiGdcDrawLine adds the origin. The
    // right and bottom lines lie on rect.right and rect.bottom themselves, one pixel beyond what
    // dduiGdcFillRect covers for the same rectangle.
    int32_t drawn = 0;
    drawn |= dduiGdcDrawLine(gdc, 0, 0, rect.left, rect.top, rect.right, rect.top, rgb);
    drawn |= dduiGdcDrawLine(gdc, 0, 0, rect.left, rect.top, rect.left, rect.bottom, rgb);
    drawn |= dduiGdcDrawLine(gdc, 0, 0, rect.right, rect.top, rect.right, rect.bottom, rgb);
    drawn |= dduiGdcDrawLine(gdc, 0, 0, rect.left, rect.bottom, rect.right, rect.bottom, rgb);
    return drawn;
}

int32_t dduiGdcDrawLine(DduiGdc_t *gdc, uint16_t onLength, uint16_t offLength, int32_t x1, int32_t y1, int32_t x2,
                        int32_t y2, uint32_t rgb)
{
    x1 += gdc->originX;
    x2 += gdc->originX;
    y1 += gdc->originY;
    y2 += gdc->originY;
    if (!dduiGdcClipLine(gdc, &x1, &y1, &x2, &y2))
        return 0;
    // The end point is not drawn, so a line clipped down to one point has no pixels.
    if (x1 == x2 && y1 == y2)
        return 0;
    return dduiDrawLine(gdc->surface, onLength, offLength, x1, y1, x2, y2, rgb);
}

int32_t dduiGdcDrawCircle(DduiGdc_t *gdc, int32_t x, int32_t y, int32_t radius, uint32_t rgb)
{
    return dduiDrawCircle(gdc->surface, gdc->originX + x, gdc->originY + y, radius, rgb);
}

// An image whose blend level is not 100: the visible part of the frame is
// darkened or blended in the shared scratch and blitted from there.
static int32_t _GdcDrawImageBlended(DduiGdc_t *gdc, int32_t px, int32_t py, KRXSurface_t *source,
                                    DduiRect_t frame, int32_t level)
{
    // The frame arrives already trimmed by dduiGdcClipBlit, and px and py are surface coordinates.
    // The size is 0 when the image only touches the clip.
    const int32_t w = frame.right - frame.left, h = frame.bottom - frame.top;
    if (w <= 0 || h <= 0)
        return 0;
    ScratchSurface_t *scratch = dduiGdcGetScratch(w, h);
    if (scratch == nullptr)
        return 0;
    KRXSurface_t *work = dduiScratchGetSurface(scratch);
    // Copied opaquely, so that pixels of the key colour reach the scratch as well.
    dduiDrawBlit(work, 0, 0, source, frame, 0);
    const uint16_t key = dduiSurfaceGetCornerPixel(source);
    const DduiRect_t area = {0, 0, w, h};
    // Levels from 1 up go to the dimming; 0 and below mix with what is on the target behind the
    // image, with the sign dropped: -30 blends at 30.
    if (level >= 1)
        dduiDrawDim(work, area, level, key);
    else
        dduiDrawBlend(work, gdc->surface, DduiRect_t{px, py, px + w, py + h}, -level);
    KRXSetChromaKey(work, key, 16);
    return dduiDrawBlit(gdc->surface, px, py, work, area, 1);
}

int32_t dduiGdcDrawImage(DduiGdc_t *gdc, int32_t x, int32_t y, DduiImage_t *image)
{
    if (image == nullptr)
        return 0;
    KRXSurface_t *source = dduiImageGetSurface(image);
    DduiRect_t frame;
    dduiImageGetRect(image, &frame);
    int32_t px = gdc->originX + x, py = gdc->originY + y;
    if (!dduiGdcClipBlit(gdc, &px, &py, &frame))
        return 0;
    const int32_t level = dduiImageGetBlend(image);
    if (level != 100)
        return _GdcDrawImageBlended(gdc, px, py, source, frame, level);
    return dduiDrawBlit(gdc->surface, px, py, source, frame, dduiImageIsTransparent(image) ? 1 : 0);
}

int32_t dduiGdcDrawImageMask(DduiGdc_t *gdc, DduiImage_t *image, DduiRect_t rect)
{
    if (!GASSERT(gdc != NULL))
        return 0;
    if (image == nullptr)
        return 0;
    DduiRect_t frame;
    dduiImageGetRect(image, &frame);
    DduiRect_t area = {rect.left + gdc->originX, rect.top + gdc->originY, rect.right + gdc->originX,
                       rect.bottom + gdc->originY};
    // Only the part inside the clip is cleared; the frame moves with it.
    DduiRect_t visible;
    dduiRectIntersect(area, gdc->clip, &visible);
    if (_GdcRectIsEmpty(visible))
        return 0;
    // The frame shifts by as much as the clip cut off, which keeps the mask aligned with the
    // picture: if the area starts at 10 and the clip at 25, the frame starts 15 pixels further
    // right.
    frame.left += visible.left - area.left;
    frame.top += visible.top - area.top;
    return dduiDrawMask(gdc->surface, visible, dduiImageGetSurface(image), frame);
}

int32_t dduiGdcBlitScratch(DduiGdc_t *gdc, int32_t x, int32_t y, ScratchSurface_t *scratch)
{
    if (scratch == nullptr)
        return 0;
    DduiRect_t src = {0, 0, dduiScratchGetWidth(scratch), dduiScratchGetHeight(scratch)};
    int32_t px = gdc->originX + x, py = gdc->originY + y;
    if (!dduiGdcClipBlit(gdc, &px, &py, &src))
        return 0;
    return dduiDrawBlit(gdc->surface, px, py, dduiScratchGetSurface(scratch), src, 0);
}

int32_t dduiGdcBlitScratchPart(DduiGdc_t *gdc, int32_t x, int32_t y, ScratchSurface_t *scratch,
                               DduiRect_t srcRect)
{
    if (scratch == nullptr)
        return 0;
    int32_t px = gdc->originX + x, py = gdc->originY + y;
    if (!dduiGdcClipBlit(gdc, &px, &py, &srcRect))
        return 0;
    return dduiDrawBlit(gdc->surface, px, py, dduiScratchGetSurface(scratch), srcRect, 1);
}

int32_t dduiGdcDrawTextDef(DduiGdc_t *gdc, DduiTextDef_t *textDef, const char *text, int32_t x, int32_t y,
                           int32_t n)
{
    if (text == nullptr || textDef == nullptr)
        return 0;
    const int32_t w = textDef->rect.right - textDef->rect.left;
    const int32_t h = textDef->rect.bottom - textDef->rect.top;
    const DduiRect_t block = {0, 0, w, h};
    DduiRect_t visible = block;
    const int32_t x0 = gdc->originX + x, y0 = gdc->originY + y;
    int32_t px = x0, py = y0;
    if (!dduiGdcClipBlit(gdc, &px, &py, &visible))
        return 0;
    const int32_t mode = dduiFontGetDrawMode(textDef->flags);
    // Nothing was trimmed, so the text can go straight to the target without the detour over the
    // scratch.
    if (px == x0 && py == y0 && visible.left == block.left && visible.top == block.top &&
        visible.right == block.right && visible.bottom == block.bottom) {
        dduiFontDrawStringN(textDef->font, x0, y0, text, mode, textDef->colour, gdc->surface, n);
        return 1;
    }
    if (visible.right <= visible.left || visible.bottom <= visible.top)
        return 0;
    // Sized for the whole block and not just its visible part, because the text is laid out from
    // the block's corner and the visible part is cut out of it afterwards.
    ScratchSurface_t *scratch = dduiGdcGetScratch(w, h);
    if (scratch == nullptr)
        return 0;
    KRXSurface_t *work = dduiScratchGetSurface(scratch);
    dduiFontDrawStringN(textDef->font, 0, 0, text, mode, textDef->colour, work, n);
    KRXSetChromaKey(work, 0, 16);
    return dduiDrawBlit(gdc->surface, px, py, work, visible, 1);
}

int32_t dduiGdcDrawString(DduiGdc_t *gdc, DduiTextDef_t *textDef, const char *text, int32_t x, int32_t y)
{
    if (text == nullptr || textDef == nullptr)
        return 0;
    dduiFontDrawString(textDef->font, gdc->originX + x, gdc->originY + y, text, 0, textDef->colour,
                       gdc->surface);
    return 1;
}
