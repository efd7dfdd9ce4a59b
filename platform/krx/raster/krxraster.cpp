// The software rasteriser: see krxraster.h for the rules it keeps. Here
// the polygons, lines and points, set up once each and drawn by the span
// forms chosen for their mode from the instruction sets' files of this
// folder (krxrasterpriv.h).
#include "platform/krx/krxraster.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/krx/raster/krxrasterpriv.h"

using namespace krxraster_detail;

namespace {

void ShadeResolve(Shade_t *s, const KRXRasterMode_t *mode, const KRXRasterVertex_t *first)
{
    uint32_t f = mode->features;
    const KRXRasterTexture_t *tex = mode->texture;
    s->textured = (f & KRX_FEAT_TEXTURE) && mode->vertexTexture && tex != nullptr && tex->width > 0 &&
                  tex->height > 0 && tex->texels != nullptr && tex->colors != nullptr &&
                  tex->pixels != nullptr && tex->keyed != nullptr;
    s->gouraud = (f & KRX_FEAT_GOURAUD) && mode->vertexColors;
    s->blend = (f & KRX_FEAT_BLEND) != 0;
    s->modulate = (f & KRX_FEAT_MODULATE) != 0;
    s->key = (f & KRX_FEAT_COLORKEY) != 0;
    s->filter = (f & KRX_FEAT_FILTER) != 0;
    s->wrap = (f & KRX_FEAT_WRAP) != 0;
    s->perspective = (f & KRX_FEAT_PERSPECTIVE) != 0;
    s->blendSrc = mode->blendSrc;
    s->blendDst = mode->blendDst;
    s->cutoff = mode->alphaCutoff;
    if (mode->vertexColors) {
        s->flat[0] = Round255(Unit255(first->r));
        s->flat[1] = Round255(Unit255(first->g));
        s->flat[2] = Round255(Unit255(first->b));
        s->flat[3] = Round255(Unit255(first->a));
    } else {
        s->flat[0] = mode->color & 0xFF;
        s->flat[1] = (mode->color >> 8) & 0xFF;
        s->flat[2] = (mode->color >> 16) & 0xFF;
        s->flat[3] = mode->color >> 24;
    }
    s->flatPixel = RasterPack(s->flat[0], s->flat[1], s->flat[2]);
    s->tex = s->textured ? tex : nullptr;
    s->texPow2W = s->textured && IsPow2(tex->width);
    s->texPow2H = s->textured && IsPow2(tex->height);
}

Plane_t PlaneOf(double fa, double fb, double fc, const double *geo)
{
    // geo: xa, ya, xb - xa, yb - ya, xc - xa, yc - ya, det
    double d1 = fb - fa;
    double d2 = fc - fa;
    Plane_t p;
    p.base = fa;
    p.dx = (d1 * geo[5] - d2 * geo[3]) / geo[6];
    p.dy = (d2 * geo[2] - d1 * geo[4]) / geo[6];
    return p;
}

// The instruction sets: the highest the build and the processor have, and
// the one asked for (-1 until first asked).
int32_t RasterSimdAvailable()
{
#if defined(KRX_RASTER_AVX2)
    static const int32_t level = [] {
        __builtin_cpu_init();   // may be asked before the constructors have run
        return __builtin_cpu_supports("avx2") ? KRX_RASTER_SIMD_AVX2 : KRX_RASTER_SIMD_SSE2;
    }();
    return level;
#elif defined(KRX_RASTER_SIMD)
    return KRX_RASTER_SIMD_SSE2;
#else
    return KRX_RASTER_SIMD_NONE;
#endif
}

std::atomic<int32_t> _rasterSimdLevel{-1};

int32_t RasterSimdLevel()
{
    int32_t level = _rasterSimdLevel.load(std::memory_order_relaxed);
    return level >= 0 ? level : RasterSimdAvailable();
}

inline uint32_t Log2Of(int32_t n)   // n a power of two
{
    uint32_t k = 0;
    while ((1 << k) < n)
        k++;
    return k;
}

// The span forms of a polygon's mode.
void SpanResolve(Span_t *k, const Shade_t &s)
{
    k->shade = &s;
    k->bl = BlendOf(s);
    for (int i = 0; i < 4; i++)
        k->dc[i] = 0;
    if (s.textured) {
        k->tex = TexLocalOf(s);
    } else {
        // Field by field: clearing the record whole compiles to a slow string store.
        k->tex.texels = nullptr;
        k->tex.colors = nullptr;
        k->tex.pixels = nullptr;
        k->tex.keyed = nullptr;
        k->tex.width = k->tex.height = 0;
        k->tex.pow2W = k->tex.pow2H = k->tex.wrap = k->tex.key = k->tex.filter = 0;
    }
    k->reference = RasterReferenceRows(s.textured, s.gouraud);
    k->func = k->fast = k->reference;
    k->inRange = nullptr;
    k->flatRows = nullptr;
    int repeatPow2 = s.textured && s.wrap && s.texPow2W && s.texPow2H;
    k->quads = k->firsts = nullptr;
    if (s.textured) {
        k->quads = s.tex->quads;
        if (k->quads != nullptr)
            k->firsts = k->quads + (size_t)s.tex->width * (size_t)s.tex->height * 4;
        k->maskW = (uint32_t)s.tex->width - 1;
        k->maskH = (uint32_t)s.tex->height - 1;
        k->shiftW = s.texPow2W ? Log2Of(s.tex->width) : 0;
    }
    const int32_t level = RasterSimdLevel();
    if ((s.textured && !repeatPow2) || level == KRX_RASTER_SIMD_NONE)
        return;
#if defined(KRX_RASTER_AVX2)
    if (level >= KRX_RASTER_SIMD_AVX2) {
        RasterAvx2Resolve(k, s);
        return;
    }
#endif
#if defined(KRX_RASTER_SIMD)
    RasterSse2Resolve(k, s);
#endif
}

// ---------------------------------------------------------------------------
// Triangles

struct Edge_t {
    int64_t A, B, C, bias;
};

// The edge from (x0, y0) to (x1, y1) of a clockwise polygon: A x + B y + C
// is positive inside; a centre on it is inside on a top or left edge.
inline Edge_t EdgeOf(int64_t x0, int64_t y0, int64_t x1, int64_t y1)
{
    Edge_t e;
    e.A = y0 - y1;
    e.B = x1 - x0;
    e.C = -(e.A * x0 + e.B * y0);
    e.bias = (e.A > 0 || (e.A == 0 && e.B > 0)) ? 0 : 1;
    return e;
}

// A horizontal edge keeps the rows whose centres lie on its inner side
// (M >= 0, M changing by dM per row): the rows first .. last are cut to
// them. 0 for an edge of no length.
inline int HorizontalRows(const Edge_t &e, int64_t *rowFirst, int64_t *rowLast)
{
    int64_t M = e.B * (*rowFirst * SUB + HALF) + e.C - e.bias;
    int64_t dM = e.B * SUB;
    if (dM > 0)
        *rowFirst += std::max(CeilDiv(-M, dM), (int64_t)0);
    else if (dM < 0)
        *rowLast = std::min(*rowLast, *rowFirst + FloorDiv(M, -dM));
    else
        return 0;
    return 1;
}

// floor(n / d) and the remainder for d > 0 and |n| < 2^52: the quotient
// of the doubles is off by at most a little, and the remainder puts it
// right (a division in doubles costs far less than one in 64-bit integers).
RASTER_INLINE void FloorDivRem(int64_t n, int64_t d, int64_t *q, int64_t *r)
{
    int64_t k = Floor64((double)n / (double)d);
    int64_t m = n - k * d;
    while (m < 0) {
        k--;
        m += d;
    }
    while (m >= d) {
        k++;
        m -= d;
    }
    *q = k;
    *r = m;
}

void EdgeStepStart(EdgeStep_t *e, const Edge_t &edge, int64_t row)
{
    int64_t K = edge.A * SUB;
    int64_t M = edge.A * HALF + edge.B * (row * SUB + HALF) + edge.C - edge.bias;
    int64_t dM = edge.B * SUB;
    e->q = e->r = e->dq = e->dr = 0;
    e->d = 1;
    if (K == 0) {
        e->kind = 0;
        return;
    }
    int64_t N, E;
    if (K > 0) {
        e->kind = 1;
        e->d = K;
        N = -M;
        E = -dM;
    } else {
        e->kind = -1;
        e->d = -K;
        N = M;
        E = dM;
    }
    FloorDivRem(N, e->d, &e->q, &e->r);
    FloorDivRem(E, e->d, &e->dq, &e->dr);
}


// A triangle's colour planes in 1/65536 units (see DrawTriangle): the
// steps per pixel dc and per row dr, and the value co at pixel centre
// (x, y). The corners' colours are 0..255 and the area is positive, so
// nothing here is NaN.
void ColourPlanes(const double *ca, const double *cb, const double *cc, const double *geo, double x, double y,
                  int64_t *dc, int64_t *dr, int64_t *co)
{
#if defined(KRX_RASTER_SIMD)
    RasterSse2ColourPlanes(ca, cb, cc, geo, x, y, dc, dr, co);
    return;
#endif
    // The per-channel form, for the build without vector code (compiled in
    // every build).
    for (int i = 0; i < 4; i++) {
        Plane_t pc = PlaneOf(ca[i], cb[i], cc[i], geo);
        pc.dx = ClampD(pc.dx, COLOR_GRADIENT_LIMIT);
        pc.dy = ClampD(pc.dy, COLOR_GRADIENT_LIMIT);
        dc[i] = RoundFix16(pc.dx, COLOR_GRADIENT_LIMIT);
        dr[i] = RoundFix16(pc.dy, COLOR_GRADIENT_LIMIT);
        co[i] = RoundFix16(PlaneAt(pc, geo, x, y), 1073741824.0);
    }
}

// Where a triangle's three edges go in Rows_t by the signs of their A
// (-1, 0, 1; positive bounds on the left): the first left edge bounds the
// left, the first right edge the right, a third edge that is not
// horizontal the side it bounds (else the left edge serves twice); not ok
// without an edge of each side.
struct EdgeOrder_t {
    int8_t ok, left, middle, right, e1Left;
};

struct EdgeOrders_t {
    EdgeOrder_t o[3][3][3];
};

constexpr EdgeOrders_t MakeEdgeOrders()
{
    EdgeOrders_t t{};
    for (int a = 0; a < 27; a++) {
        const int kind[3] = {a / 9 - 1, a / 3 % 3 - 1, a % 3 - 1};
        EdgeOrder_t r = {0, -1, -1, -1, 1};
        for (int i = 0; i < 3; i++) {
            if (kind[i] > 0 && r.left < 0)
                r.left = (int8_t)i;
            else if (kind[i] < 0 && r.right < 0)
                r.right = (int8_t)i;
            else if (kind[i] != 0) {
                r.middle = (int8_t)i;
                r.e1Left = (int8_t)(kind[i] > 0);
            }
        }
        r.ok = r.left >= 0 && r.right >= 0;
        if (r.middle < 0)
            r.e1Left = 1;
        t.o[a / 9][a / 3 % 3][a % 3] = r;
    }
    return t;
}

constexpr EdgeOrders_t _edgeOrders = MakeEdgeOrders();

// Whether every pixel of the triangle has colour channels r, g and b in
// 0 .. 255 (their 16.16 values in 0 .. 2^24 - 1), so that clamping them
// changes nothing. A pixel's value co + dc (x - ox) + dr (y - oy) is that
// of a plane at its centre, which lies inside the triangle: so it lies
// between the plane's values at the corners, which are checked, exactly,
// in 1/SUB of those units (steps below 2^24 and positions below 2^24
// sub-pixels keep the products well inside 64 bits).
bool ColoursInRange(const int64_t *dc, const int64_t *dr, const int64_t *co, const Vtx_t *const *v, int64_t ox,
                    int64_t oy)
{
    int64_t dx[3], dy[3];
    for (int j = 0; j < 3; j++) {
        dx[j] = v[j]->X - HALF - SUB * ox;
        dy[j] = v[j]->Y - HALF - SUB * oy;
    }
    const int64_t high = SUB * (((int64_t)1 << 24) - 1);
    bool in = true;
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) {
            int64_t c = SUB * co[i] + dc[i] * dx[j] + dr[i] * dy[j];
            in = in && c >= 0 && c <= high;
        }
    return in;
}

// One triangle whose vertices run clockwise on the screen (area2 > 0),
// drawn inside the clip (pixels clip[0] <= x < clip[2], clip[1] <= y <
// clip[3], within the target).
int32_t DrawTriangle(KRXSurface_t *target, const int32_t *clip, Span_t &k, const Vtx_t *va, const Vtx_t *vb,
                     const Vtx_t *vc, int64_t area2)
{
    const Shade_t &s = *k.shade;
    const Vtx_t *v[3] = {va, vb, vc};
    Edge_t e[3];
    for (int i = 0; i < 3; i++)
        e[i] = EdgeOf(v[i]->X, v[i]->Y, v[(i + 1) % 3]->X, v[(i + 1) % 3]->Y);
    int64_t ymin = std::min(va->Y, std::min(vb->Y, vc->Y));
    int64_t ymax = std::max(va->Y, std::max(vb->Y, vc->Y));
    int64_t xmin = std::min(va->X, std::min(vb->X, vc->X));
    int64_t xmax = std::max(va->X, std::max(vb->X, vc->X));
    int64_t rowFirst = std::max(CeilDiv(ymin - HALF, SUB), (int64_t)clip[1]);
    int64_t rowLast = std::min(FloorDiv(ymax - HALF, SUB), (int64_t)clip[3] - 1);
    if (rowFirst > rowLast || FloorDiv(xmax - HALF, SUB) < clip[0] || CeilDiv(xmin - HALF, SUB) > clip[2] - 1)
        return 0;

    // Horizontal edges bound the rows, the others the columns.
    for (int i = 0; i < 3; i++)
        if (e[i].A == 0 && !HorizontalRows(e[i], &rowFirst, &rowLast))
            return 0;
    if (rowFirst > rowLast)
        return 0;
    // The edges' places from the signs of their A (a lookup, not a branch
    // an edge: which edge bounds which side is as likely as not).
    const EdgeOrder_t &order =
        _edgeOrders.o[(e[0].A > 0) - (e[0].A < 0) + 1][(e[1].A > 0) - (e[1].A < 0) + 1][(e[2].A > 0) - (e[2].A < 0) + 1];
    if (!order.ok)
        return 0;
    Rows_t t;
    EdgeStepStart(&t.e[0], e[order.left], rowFirst);
    EdgeStepStart(&t.e[2], e[order.right], rowFirst);
    if (order.middle >= 0)
        EdgeStepStart(&t.e[1], e[order.middle], rowFirst);
    else   // one edge was horizontal
        t.e[1] = t.e[0];
    t.e1Left = order.e1Left;
    t.rowFirst = rowFirst;
    t.rowLast = rowLast;
    t.clipLo = clip[0];
    t.clipHi = clip[2] - 1;
    t.rowBase = (uint8_t *)target->pixels;
    t.pitch = target->pitch;

    // Interpolation planes in pixel units.
    double geo[7];
    double xa = (double)va->X / (double)SUB, ya = (double)va->Y / (double)SUB;
    geo[0] = xa;
    geo[1] = ya;
    geo[2] = (double)vb->X / (double)SUB - xa;
    geo[3] = (double)vb->Y / (double)SUB - ya;
    geo[4] = (double)vc->X / (double)SUB - xa;
    geo[5] = (double)vc->Y / (double)SUB - ya;
    geo[6] = (double)area2 / (double)(SUB * SUB);
    Plane_t ps = {0, 0, 0}, pt = {0, 0, 0}, pq = {1, 0, 0};
    // Colours in 1/65536 units, stepped exactly: value at pixel (x, y) =
    // co + dc (x - ox) + dr (y - oy), anchored at the first vertex's pixel.
    Span_t &kt = k;
    kt.func = kt.fast;
    int64_t dr[4] = {0, 0, 0, 0}, co[4] = {0, 0, 0, 0};
    int64_t ox = FloorDiv(va->X, SUB), oy = FloorDiv(va->Y, SUB);
    if (s.gouraud) {
        ColourPlanes(va->c, vb->c, vc->c, geo, (double)ox + 0.5, (double)oy + 0.5, kt.dc, dr, co);
        // The fast forms step colours in 32-bit lanes, eight or sixteen
        // pixels at once: the colours over the triangle's rows and columns
        // (and a block past them) must stay well inside them. Being linear,
        // they are largest at the corners, and at most |co| + |dc| dx +
        // |dr| dy there, dx and dy the corners' farthest columns and rows
        // from the first vertex's pixel (the rest are drawn by the
        // reference, with the same pixels).
        const int64_t colFirst = std::max(CeilDiv(xmin - HALF, SUB), (int64_t)clip[0]);
        const int64_t colLast = FloorDiv(xmax - HALF, SUB) + 16;
        const int64_t dx = std::max(std::abs(colFirst - ox), std::abs(colLast - ox));
        const int64_t dy = std::max(std::abs(rowFirst - oy), std::abs(rowLast - oy));
        const int64_t LIMIT = (int64_t)1 << 30, STEPS = (int64_t)1 << 24;
        bool lanes = true;
        for (int i = 0; i < 4; i++)
            lanes = lanes && std::abs(kt.dc[i]) < STEPS && std::abs(dr[i]) < STEPS &&
                    std::abs(co[i]) + std::abs(kt.dc[i]) * dx + std::abs(dr[i]) * dy < LIMIT;
        if (!lanes)
            kt.func = kt.reference;
        else if (kt.inRange != nullptr && ColoursInRange(kt.dc, dr, co, v, ox, oy))
            kt.func = kt.inRange;
#if defined(KRX_RASTER_SIMD)
        if (kt.func != kt.reference)
            RasterSse2Lanes(&kt);
#endif
    }
    if (s.textured) {
        ps = PlaneOf(va->s, vb->s, vc->s, geo);
        pt = PlaneOf(va->t, vb->t, vc->t, geo);
        if (s.perspective)
            pq = PlaneOf(va->q, vb->q, vc->q, geo);
    }
    t.ps = ps;
    t.pt = pt;
    t.pq = pq;
    t.qStep = s.perspective ? TexFloat(pq.dx) : 0.0f;
    t.sStep = TexFloat(ps.dx * 65536.0);
    t.tStep = TexFloat(pt.dx * 65536.0);
    for (int i = 0; i < 7; i++)
        t.geo[i] = geo[i];
    for (int i = 0; i < 4; i++) {
        t.co[i] = co[i];
        t.dr[i] = dr[i];
    }
    t.ox = ox;
    t.oy = oy;
    return kt.func(kt, t);
}

// A strictly convex polygon of up to 8 corners, drawn in a flat mode as one
// piece: its pixels are those of the fan of triangles the fill rule gives
// (a centre on an inner edge of the fan belongs to one of its triangles,
// and on an outer edge the rule is the same), found with one row per row.
// -1 when the polygon is not one (the fan then draws it).
int32_t DrawConvexFlat(KRXSurface_t *target, const int32_t *clip, const Span_t &k, const int64_t *X,
                       const int64_t *Y, int32_t n, double area)
{
    if (k.flatRows == nullptr || n > 8)
        return -1;
    // Corners clockwise on the screen, the first two again after the last
    // (so that corner i + 1 and i + 2 need no remainder).
    int64_t px[10], py[10];
    for (int32_t i = 0; i < n; i++) {
        int32_t j = area > 0.0 ? i : n - 1 - i;
        px[i] = X[j];
        py[i] = Y[j];
    }
    for (int32_t i = 0; i < 2; i++) {
        px[n + i] = px[i];
        py[n + i] = py[i];
    }
    // Every turn the same way, and the edges going down then up only once.
    for (int32_t i = 0; i < n; i++) {
        int32_t i1 = i + 1, i2 = i + 2;
        int64_t cross = (px[i1] - px[i]) * (py[i2] - py[i1]) - (py[i1] - py[i]) * (px[i2] - px[i1]);
        if (cross <= 0)
            return -1;
    }
    int dirs[8], m = 0, changes = 0;
    for (int32_t i = 0; i < n; i++) {
        int64_t dy = py[i + 1] - py[i];
        if (dy != 0)
            dirs[m++] = dy > 0 ? 1 : -1;
    }
    for (int i = 0; i < m; i++)
        changes += dirs[i] != dirs[i + 1 < m ? i + 1 : 0];
    if (changes != 2)
        return -1;

    int64_t ymin = py[0], ymax = py[0], xmin = px[0], xmax = px[0];
    for (int32_t i = 1; i < n; i++) {
        ymin = std::min(ymin, py[i]);
        ymax = std::max(ymax, py[i]);
        xmin = std::min(xmin, px[i]);
        xmax = std::max(xmax, px[i]);
    }
    int64_t rowFirst = std::max(CeilDiv(ymin - HALF, SUB), (int64_t)clip[1]);
    int64_t rowLast = std::min(FloorDiv(ymax - HALF, SUB), (int64_t)clip[3] - 1);
    if (rowFirst > rowLast || FloorDiv(xmax - HALF, SUB) < clip[0] || CeilDiv(xmin - HALF, SUB) > clip[2] - 1)
        return 0;
    Edge_t e[8];
    for (int32_t i = 0; i < n; i++) {
        e[i] = EdgeOf(px[i], py[i], px[i + 1], py[i + 1]);
        if (e[i].A == 0 && !HorizontalRows(e[i], &rowFirst, &rowLast))
            return -1;
    }
    if (rowFirst > rowLast)
        return 0;
    EdgeStep_t left[8], right[8];
    int nl = 0, nr = 0;
    for (int32_t i = 0; i < n; i++) {
        if (e[i].A == 0)
            continue;
        EdgeStepStart(e[i].A > 0 ? &left[nl++] : &right[nr++], e[i], rowFirst);
    }
    if (nl == 0 || nr == 0 || nl > 3 || nr > 3)
        return nl == 0 || nr == 0 ? 0 : -1;
    return k.flatRows(nl, nr)(k, (uint8_t *)target->pixels, target->pitch, left, right, rowFirst, rowLast, clip[0],
                              clip[2] - 1);
}

int TargetUsable(KRXSurface_t *target, const KRXRasterMode_t *mode)
{
    return target != nullptr && mode != nullptr && target->pixels != nullptr && target->width > 0 &&
           target->height > 0 && (mode->features & KRX_FEAT_WRITE) != 0;
}

// The clip as pixel bounds x0, y0, x1, y1 (exclusive) inside the target;
// 0 when nothing of the target is left.
int ClipOf(const KRXSurface_t *target, const KRXRasterClip_t *clip, int32_t *out)
{
    out[0] = 0;
    out[1] = 0;
    out[2] = target->width;
    out[3] = target->height;
    if (clip != nullptr) {
        out[0] = std::max(out[0], clip->x0);
        out[1] = std::max(out[1], clip->y0);
        out[2] = std::min(out[2], clip->x1);
        out[3] = std::min(out[3], clip->y1);
    }
    return out[0] < out[2] && out[1] < out[3];
}

}  // namespace

uint16_t KRXRasterPack565(uint32_t r, uint32_t g, uint32_t b)
{
    return RasterPack(r & 0xFF, g & 0xFF, b & 0xFF);
}

void KRXRasterUnpack565(uint16_t pixel, uint32_t *r, uint32_t *g, uint32_t *b)
{
    *r = _rasterTables.from5[pixel >> 11];
    *g = _rasterTables.from6[(pixel >> 5) & 0x3F];
    *b = _rasterTables.from5[pixel & 0x1F];
}

void KRXRasterSetSimdLevel(int32_t level)
{
    _rasterSimdLevel.store(std::max<int32_t>(KRX_RASTER_SIMD_NONE, std::min(level, RasterSimdAvailable())),
                           std::memory_order_relaxed);
}

int32_t KRXRasterGetSimdLevel(void)
{
    return RasterSimdLevel();
}

int32_t KRXRasterGetSimdLevelAvailable(void)
{
    return RasterSimdAvailable();
}

int32_t KRXRasterQuadsSize(int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0 || (width & (width - 1)) != 0 || (height & (height - 1)) != 0 ||
        (int64_t)width * height > KRX_RASTER_QUADS_MAX_TEXELS)
        return 0;
    return width * height * 5;
}

void KRXRasterBuildQuads(int32_t width, int32_t height, const uint8_t *texels, const uint32_t *colors,
                         const uint8_t *keyed, uint32_t *quads)
{
    for (int32_t j = 0; j < height; j++)
        for (int32_t i = 0; i < width; i++) {
            int32_t i1 = (i + 1) & (width - 1), j1 = (j + 1) & (height - 1);
            uint32_t *q = quads + (size_t)(j * width + i) * 4;
            uint8_t t = texels[j * width + i];
            q[0] = (colors[t] & 0xFFFFFFu) | (keyed != nullptr && keyed[t] ? 0x80000000u : 0u);
            q[1] = colors[texels[j * width + i1]] & 0xFFFFFFu;
            q[2] = colors[texels[j1 * width + i]] & 0xFFFFFFu;
            q[3] = colors[texels[j1 * width + i1]] & 0xFFFFFFu;
            quads[(size_t)width * (size_t)height * 4 + (size_t)(j * width + i)] = q[0];
        }
}

uint16_t KRXRasterPixelOfColor(uint32_t color)
{
    return RasterPack(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

void KRXRasterClearIn(KRXSurface_t *target, const KRXRasterClip_t *clip, uint16_t pixel)
{
    int32_t c[4];
    if (target == nullptr || target->pixels == nullptr || !ClipOf(target, clip, c))
        return;
    for (int32_t y = c[1]; y < c[3]; y++) {
        uint16_t *row = RowOf(target, y);
#if defined(KRX_RASTER_SIMD)
        RasterSse2FillRow(row, c[0], c[2], pixel);
#else
        for (int32_t x = c[0]; x < c[2]; x++)
            row[x] = pixel;
#endif
    }
}

void KRXRasterClear(KRXSurface_t *target, uint16_t pixel)
{
    KRXRasterClearIn(target, nullptr, pixel);
}

int32_t KRXRasterPointIn(KRXSurface_t *target, const KRXRasterClip_t *clip, const KRXRasterMode_t *mode,
                         const KRXRasterVertex_t *v)
{
    int32_t cl[4];
    if (!TargetUsable(target, mode) || v == nullptr || !ClipOf(target, clip, cl))
        return 0;
    int64_t X, Y;
    if (!ToFixed(v->x, &X) || !ToFixed(v->y, &Y))
        return 0;
    int64_t px = FloorDiv(X, SUB), py = FloorDiv(Y, SUB);
    if (px < cl[0] || py < cl[1] || px >= cl[2] || py >= cl[3])
        return 0;
    Shade_t s;
    ShadeResolve(&s, mode, v);
    return PutFragment(BlendOf(s), RowOf(target, py) + px, s.flat[0], s.flat[1], s.flat[2], s.flat[3]);
}

int32_t KRXRasterPoint(KRXSurface_t *target, const KRXRasterMode_t *mode, const KRXRasterVertex_t *v)
{
    return KRXRasterPointIn(target, nullptr, mode, v);
}

int32_t KRXRasterLineIn(KRXSurface_t *target, const KRXRasterClip_t *clip, const KRXRasterMode_t *mode,
                        const KRXRasterVertex_t *a, const KRXRasterVertex_t *b, int32_t drawLast)
{
    int32_t cl[4];
    if (!TargetUsable(target, mode) || a == nullptr || b == nullptr || !ClipOf(target, clip, cl))
        return 0;
    int64_t P0[2], P1[2];
    if (!ToFixed(a->x, &P0[0]) || !ToFixed(a->y, &P0[1]) || !ToFixed(b->x, &P1[0]) || !ToFixed(b->y, &P1[1]))
        return 0;
    Shade_t s;
    ShadeResolve(&s, mode, a);
    const Blend_t bl = BlendOf(s);
    double ca[4] = {Unit255(a->r), Unit255(a->g), Unit255(a->b), Unit255(a->a)};
    double cb[4] = {Unit255(b->r), Unit255(b->g), Unit255(b->b), Unit255(b->a)};

    int64_t d0 = P1[0] - P0[0], d1 = P1[1] - P0[1];
    int major = (d0 < 0 ? -d0 : d0) >= (d1 < 0 ? -d1 : d1) ? 0 : 1;
    int minor = 1 - major;
    int64_t lower[2] = {cl[0], cl[1]}, upper[2] = {cl[2], cl[3]};   // pixels lower <= p < upper
    int64_t dM = P1[major] - P0[major], dm = P1[minor] - P0[minor];
    int64_t pa = FloorDiv(P0[major], SUB), pb = FloorDiv(P1[major], SUB);
    int64_t step = pb >= pa ? 1 : -1;
    int64_t n = pb >= pa ? pb - pa : pa - pb;
    int64_t last = drawLast ? n : n - 1;
    // Only the steps whose pixel lies inside the clip along the major axis.
    int64_t iFirst = 0, iLast = last;
    if (step > 0) {
        if (pa < lower[major])
            iFirst = lower[major] - pa;
        if (pa + iLast > upper[major] - 1)
            iLast = upper[major] - 1 - pa;
    } else {
        if (pa > upper[major] - 1)
            iFirst = pa - (upper[major] - 1);
        if (pa - iLast < lower[major])
            iLast = pa - lower[major];
    }
    int64_t lo = P0[major] < P1[major] ? P0[major] : P1[major];
    int64_t hi = P0[major] < P1[major] ? P1[major] : P0[major];
    int32_t written = 0;
    for (int64_t i = iFirst; i <= iLast; i++) {
        int64_t pM = pa + i * step;
        int64_t cM = pM * SUB + HALF;
        if (cM < lo)
            cM = lo;
        if (cM > hi)
            cM = hi;
        int64_t pm;
        double t = 0.0;
        if (dM == 0) {
            pm = FloorDiv(P0[minor], SUB);
        } else {
            int64_t num = P0[minor] * dM + dm * (cM - P0[major]);
            int64_t den = dM * SUB;
            if (den < 0) {
                num = -num;
                den = -den;
            }
            pm = FloorDiv(num, den);
            t = (double)(cM - P0[major]) / (double)dM;
        }
        if (pm < lower[minor] || pm >= upper[minor])
            continue;
        int64_t px = major == 0 ? pM : pm, py = major == 0 ? pm : pM;
        uint32_t c[4] = {s.flat[0], s.flat[1], s.flat[2], s.flat[3]};
        if (s.gouraud)
            for (int k = 0; k < 4; k++)
                c[k] = Round255(ca[k] + (cb[k] - ca[k]) * t);
        written += PutFragment(bl, RowOf(target, py) + px, c[0], c[1], c[2], c[3]);
    }
    return written;
}

int32_t KRXRasterLine(KRXSurface_t *target, const KRXRasterMode_t *mode, const KRXRasterVertex_t *a,
                      const KRXRasterVertex_t *b, int32_t drawLast)
{
    return KRXRasterLineIn(target, nullptr, mode, a, b, drawLast);
}

int32_t KRXRasterPolygonIn(KRXSurface_t *target, const KRXRasterClip_t *clip, const KRXRasterMode_t *mode,
                           const KRXRasterVertex_t *v, int32_t count)
{
    int32_t cl[4];
    if (!TargetUsable(target, mode) || v == nullptr || count < 3 || !ClipOf(target, clip, cl))
        return 0;
    // Winding from the signed area, relative to the first vertex.
    int64_t X0, Y0;
    if (!ToFixed(v[0].x, &X0) || !ToFixed(v[0].y, &Y0))
        return 0;
    double area = 0.0;
    int64_t px = 0, py = 0;
    int64_t xmin = X0, xmax = X0, ymin = Y0, ymax = Y0;
    // Only the first count (at most 8) are read: left as they are, not cleared.
    int64_t corners[2][8];
    corners[0][0] = X0;
    corners[1][0] = Y0;
    for (int32_t i = 1; i < count; i++) {
        int64_t X, Y;
        if (!ToFixed(v[i].x, &X) || !ToFixed(v[i].y, &Y))
            return 0;
        if (i < 8) {
            corners[0][i] = X;
            corners[1][i] = Y;
        }
        xmin = std::min(xmin, X);
        xmax = std::max(xmax, X);
        ymin = std::min(ymin, Y);
        ymax = std::max(ymax, Y);
        X -= X0;
        Y -= Y0;
        area += (double)(px * Y - X * py);
        px = X;
        py = Y;
    }
    if (area == 0.0)
        return 0;
    // No pixel centre of the clip inside the corners' bounds (a band of a
    // tiled frame the polygon only comes near): nothing to set up.
    if (CeilDiv(ymin - HALF, SUB) > (int64_t)cl[3] - 1 || FloorDiv(ymax - HALF, SUB) < (int64_t)cl[1] ||
        CeilDiv(xmin - HALF, SUB) > (int64_t)cl[2] - 1 || FloorDiv(xmax - HALF, SUB) < (int64_t)cl[0])
        return 0;
    Shade_t s;
    ShadeResolve(&s, mode, &v[0]);
    if (s.textured && s.perspective) {
        for (int32_t i = 0; i < count; i++) {
            double w = (double)v[i].w;
            if (!(w > 0.0 && w < 1e30)) {
                s.perspective = 0;   // no usable w: affine mapping
                break;
            }
        }
    }
    // A flat fragment below the cut-off is never drawn.
    if (s.blend && !s.gouraud && s.flat[3] < s.cutoff)
        return 0;
    uint32_t cull = mode->cull;
    if ((cull == KRX_CULL_CLOCKWISE && area > 0.0) || (cull == KRX_CULL_ANTICLOCKWISE && area < 0.0))
        return 0;

    Span_t k;
    SpanResolve(&k, s);
    if (k.flatRows != nullptr && count <= 8) {
        int32_t whole = DrawConvexFlat(target, cl, k, corners[0], corners[1], count, area);
        if (whole >= 0)
            return whole;
    }
    double texW = s.textured ? (double)s.tex->width : 0.0;
    double texH = s.textured ? (double)s.tex->height : 0.0;
    // The first eight corners' positions were converted above.
    auto convert = [&](int32_t i, Vtx_t *out) {
        const KRXRasterVertex_t &in = v[i];
        if (i < 8) {
            out->X = corners[0][i];
            out->Y = corners[1][i];
        } else {
            ToFixed(in.x, &out->X);
            ToFixed(in.y, &out->Y);
        }
        out->q = 1.0;
        out->s = 0.0;
        out->t = 0.0;
        if (s.gouraud) {
            out->c[0] = Unit255(in.r);
            out->c[1] = Unit255(in.g);
            out->c[2] = Unit255(in.b);
            out->c[3] = Unit255(in.a);
        } else {
            out->c[0] = out->c[1] = out->c[2] = out->c[3] = 0.0;
        }
        if (s.textured) {
            double q = s.perspective ? 1.0 / (double)in.w : 1.0;
            out->q = q;
            out->s = ClampD((double)in.u * texW, TEXEL_LIMIT) * q;
            out->t = ClampD((double)in.v * texH, TEXEL_LIMIT) * q;
        }
    };
    // Every field is set by convert (clearing the records whole compiles to
    // a slow string store).
    // The fan's last two corners take turns in two records (a copy of a
    // record compiles to a slow string move).
    Vtx_t a, pair[2];
    Vtx_t *b = &pair[0], *c = &pair[1];
    convert(0, &a);
    convert(1, b);
    int32_t written = 0;
    for (int32_t i = 2; i < count; i++) {
        convert(i, c);
        int64_t area2 = (b->X - a.X) * (c->Y - a.Y) - (b->Y - a.Y) * (c->X - a.X);
        if (area2 > 0)
            written += DrawTriangle(target, cl, k, &a, b, c, area2);
        else if (area2 < 0)
            written += DrawTriangle(target, cl, k, &a, c, b, -area2);
        Vtx_t *next = b;
        b = c;
        c = next;
    }
    return written;
}

int32_t KRXRasterPolygon(KRXSurface_t *target, const KRXRasterMode_t *mode, const KRXRasterVertex_t *v,
                         int32_t count)
{
    return KRXRasterPolygonIn(target, nullptr, mode, v, count);
}
