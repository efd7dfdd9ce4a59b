// Transcendental functions of our own, built only from IEEE +, -, *, /,
// square root and integer operations, so that every machine computes the same
// bits. This file is compiled with -fno-builtin and without contraction
// (lib/detmath/CMakeLists.txt): no call here may be turned into a C-library
// or processor instruction other than the five exact IEEE operations.
//
// The methods are the classic ones: reduction by a multiple of a constant
// split into parts exact enough that the first products are exact, then a
// minimax polynomial or rational on the reduced argument.
#include "lib/detmath/detmath.h"

#include <cmath>
#include <bit>


namespace {

uint64_t _detBits(double x)
{
    return std::bit_cast<uint64_t>(x);
}

double _detFromBits(uint64_t u)
{
    return std::bit_cast<double>(u);
}

// The upper 32 bits of a double (sign, exponent, top of the fraction).
int32_t _detHigh(double x)
{
    return (int32_t)(uint32_t)(_detBits(x) >> 32);
}

uint32_t _detLow(double x)
{
    return (uint32_t)_detBits(x);
}

double _detWithHigh(double x, int32_t high)
{
    return _detFromBits(((uint64_t)(uint32_t)high << 32) | _detLow(x));
}

// Clearing the low word leaves a normal value with at most 21 significant bits, so the product of
// two such heads fits in 53 bits and is exact. The head and tail splits below rely on this.
double _detWithLow(double x, uint32_t low)
{
    return _detFromBits((_detBits(x) & 0xFFFFFFFF00000000ull) | low);
}

double _detAbs(double x)
{
    return _detFromBits(_detBits(x) & 0x7FFFFFFFFFFFFFFFull);
}

// Square root is one of the exact IEEE operations; the explicit builtin keeps
// it a single instruction under -fno-builtin.
double _detSqrt(double x)
{
    return __builtin_sqrt(x);
}

double _detNan()
{
    return _detFromBits(0x7FF8000000000000ull);
}

double _detInf()
{
    return _detFromBits(0x7FF0000000000000ull);
}

// 2^k for -1022 <= k <= 1023.
double _detPow2(int32_t k)
{
    // The biased exponent is written straight into its field: k = 0 gives 0x3FF, which is 1.0.
    // Outside the stated range the field would read as zero, as infinity or spill into the sign.
    return _detFromBits((uint64_t)(k + 1023) << 52);
}

// x * 2^k for any k, with one rounding at most (at the final step).
double _detScale(double x, int32_t k)
{
    // A factor of 2^1024 has no double, so large exponents are applied in pieces. DetExp reaches k
    // = 1024 just below its overflow limit.
    while (k > 1023) {
        x *= _detPow2(1023);
        k -= 1023;
    }
    while (k < -1022) {
        // Two steps keep a subnormal result rounded once.
        if (k < -1022 - 52) {
            x *= _detPow2(-1022);
            k += 1022;
        } else {
            // For k = -1030 this multiplies by 2^-978, which keeps a value near 1 normal, and
            // leaves 2^-52 for the final product, where the subnormal rounding happens.
            x *= _detPow2(k + 52);
            k = -52;
        }
    }
    return x * _detPow2(k);
}

// ---- sine and cosine -------------------------------------------------------

const double _kInvPio2 = 6.36619772367581382433e-01;
const double _kPio2_1 = 1.57079632673412561417e+00;  // first 33 bits of pi/2
const double _kPio2_1t = 6.07710050650619224932e-11; // pi/2 - _kPio2_1
const double _kPio2_2 = 6.07710050630396597660e-11;  // next 33 bits
const double _kPio2_2t = 2.02226624879595063154e-21;
const double _kPio2_3 = 2.02226624871116645580e-21;  // next 33 bits
const double _kPio2_3t = 8.47842766036889956997e-32;

// Reduces x to y[0] + y[1] in [-pi/4, pi/4] and returns the quadrant count
// (low bits). Accurate for |x| up to 2^20 pi/2; beyond that the result stays
// deterministic but loses accuracy.
int32_t _detReducePio2(double x, double *y)
{
    int32_t ix = _detHigh(x) & 0x7FFFFFFF;
    // The added constant is 1.5 * 2^52, where neighbouring doubles are 1 apart, so the sum rounds
    // the quotient to an integer and the subtraction uncovers it. This needs the round-to-nearest
    // state, and the two statements must not be folded together.
    double fn = x * _kInvPio2 + 6755399441055744.0;
    fn = fn - 6755399441055744.0;
    int32_t n = (int32_t)fn;
    // The 33-bit constant leaves 20 bits for fn, so the product is exact while fn stays within
    // them. For x = 3.0, fn is 2 and r is about -0.1416.
    double r = x - fn * _kPio2_1;
    double w = fn * _kPio2_1t;
    y[0] = r - w;
    int32_t j = ix >> 20;
    // The drop in exponent from x to y[0] tells how many leading bits cancelled. The closer x lies
    // to a multiple of pi/2, the more bits of pi/2 are needed, so losses above 16 and then above
    // 49 bits bring in further parts of the constant.
    int32_t i = j - ((_detHigh(y[0]) >> 20) & 0x7FF);
    if (i > 16) {
        double t = r;
        w = fn * _kPio2_2;
        r = t - w;
        // (t - r) - w recovers what rounding lost in r = t - w, and it is carried into the new
        // correction.
        w = fn * _kPio2_2t - ((t - r) - w);
        y[0] = r - w;
        i = j - ((_detHigh(y[0]) >> 20) & 0x7FF);
        if (i > 49) {
            t = r;
            w = fn * _kPio2_3;
            r = t - w;
            w = fn * _kPio2_3t - ((t - r) - w);
            y[0] = r - w;
        }
    }
    // The tail holds what was rounded away when r - w was stored in y[0]; the kernels take it as
    // their second argument.
    y[1] = (r - y[0]) - w;
    return n;
}

// sin(x + y) for |x| <= pi/4, y the tail of x.
double _detKernelSin(double x, double y)
{
    const double s1 = -1.66666666666666324348e-01;
    const double s2 = 8.33333333332248946124e-03;
    const double s3 = -1.98412698298579493134e-04;
    const double s4 = 2.75573137070700676789e-06;
    const double s5 = -2.50507602534068634195e-08;
    const double s6 = 1.58969099521155010221e-10;
    double z = x * x;
    double w = z * z;
    // The grouping is part of the result: floating-point addition is not associative, so an
    // algebraically equal rearrangement can change the last bits.
    double r = s2 + z * (s3 + z * s4) + z * w * (s5 + z * s6);
    double v = z * x;
    // The tail enters as y * (1 - x*x/2), the first-order effect of a small shift on the sine.
    // Subtracting the small terms from x last keeps the rounding error small.
    return x - ((z * (0.5 * y - v * r) - y) - v * s1);
}

// cos(x + y) for |x| <= pi/4, y the tail of x.
double _detKernelCos(double x, double y)
{
    const double c1 = 4.16666666666666019037e-02;
    const double c2 = -1.38888888888741095749e-03;
    const double c3 = 2.48015872894767294178e-05;
    const double c4 = -2.75573143513906633035e-07;
    const double c5 = 2.08757232129817482790e-09;
    const double c6 = -1.13596475577881948265e-11;
    double z = x * x;
    double w = z * z;
    double r = z * (c1 + z * (c2 + z * c3)) + w * w * (c4 + z * (c5 + z * c6));
    double hz = 0.5 * z;
    w = 1.0 - hz;
    // (1.0 - w) - hz recovers the rounding error of w = 1 - hz, and -x * y is the effect of the
    // tail.
    return w + (((1.0 - w) - hz) + (z * r - x * y));
}

// ---- arc tangent -------------------------------------------------------------

double _detAtan(double x)
{
    // Heads and tails of atan(0.5), atan(1), atan(1.5) and pi/2, indexed by id. The tail supplies
    // the bits that the head cannot hold.
    static const double atanHi[] = {4.63647609000806093515e-01, 7.85398163397448278999e-01,
                                    9.82793723247329054082e-01, 1.57079632679489655800e+00};
    static const double atanLo[] = {2.26987774529616870924e-17, 3.06161699786838301793e-17,
                                    1.39033110312309984516e-17, 6.12323399573676603587e-17};
    static const double at[] = {3.33333333333329318027e-01,  -1.99999999998764832476e-01,
                                1.42857142725034663711e-01,  -1.11111104054623557880e-01,
                                9.09088713343650656196e-02,  -7.69187620504482999495e-02,
                                6.66107313738753120669e-02,  -5.83357013379057348645e-02,
                                4.97687799461593236017e-02,  -3.65315727442169155270e-02,
                                1.62858201153657823623e-02};
    int32_t hx = _detHigh(x);
    int32_t ix = hx & 0x7FFFFFFF;
    int32_t id;
    if (ix >= 0x44100000) { // |x| >= 2^66
        if (x != x)
            return x + x;
        return hx > 0 ? atanHi[3] + atanLo[3] : -atanHi[3] - atanLo[3];
    }
    if (ix < 0x3FDC0000) { // |x| < 0.4375
        // Below 2^-27 the cubic term is too small to change x. Returning x itself also keeps the
        // sign of a zero.
        if (ix < 0x3E400000)
            return x;
        // No table offset is used here and x keeps its sign, so the negative id returns early,
        // before the sign is restored from hx.
        id = -1;
    } else {
        x = _detAbs(x);
        if (ix < 0x3FF30000) {     // |x| < 1.1875
            if (ix < 0x3FE60000) { // 7/16 <= |x| < 11/16
                id = 0;
                // This is (x - c) / (1 + c*x) with c = 0.5, scaled by 2; the next two cases use c
                // = 1 and c = 1.5. The angle is then atan(c) plus the arc tangent of the new x.
                // For x = 1 the new x is 0 and the result is the pi/4 entry.
                x = (2.0 * x - 1.0) / (2.0 + x);
            } else {
                id = 1;
                x = (x - 1.0) / (x + 1.0);
            }
        } else if (ix < 0x40038000) { // |x| < 2.4375
            id = 2;
            x = (x - 1.5) / (1.0 + 1.5 * x);
        } else {
            id = 3;
            // For large arguments atan(x) = pi/2 + atan(-1/x), which brings the polynomial
            // argument back near zero.
            x = -1.0 / x;
        }
    }
    double z = x * x;
    double w = z * z;
    double s1 = z * (at[0] + w * (at[2] + w * (at[4] + w * (at[6] + w * (at[8] + w * at[10])))));
    double s2 = w * (at[1] + w * (at[3] + w * (at[5] + w * (at[7] + w * at[9]))));
    if (id < 0)
        return x - x * (s1 + s2);
    z = atanHi[id] - ((x * (s1 + s2) - atanLo[id]) - x);
    return hx < 0 ? -z : z;
}

// ---- arc sine and arc cosine ---------------------------------------------------

const double _kPio2Hi = 1.57079632679489655800e+00;
// The part of pi/2 below the last bit of _kPio2Hi, added separately so that results near pi/2
// round properly.
const double _kPio2Lo = 6.12323399573676603587e-17;
const double _kPio4Hi = 7.85398163397448278999e-01;
const double _kPi = 3.14159265358979311600e+00;
const double _kPiLo = 1.2246467991473531772e-16;

// The rational R(t) with asin(x) = x + x R(x^2) near 0.
double _detAsinRational(double t)
{
    const double p0 = 1.66666666666666657415e-01;
    const double p1 = -3.25565818622400915405e-01;
    const double p2 = 2.01212532134862925881e-01;
    const double p3 = -4.00555345006794114027e-02;
    const double p4 = 7.91534994289814532176e-04;
    const double p5 = 3.47933107596021167570e-05;
    const double q1 = -2.40339491173441421878e+00;
    const double q2 = 2.02094576023350569471e+00;
    const double q3 = -6.88283971605453293030e-01;
    const double q4 = 7.70381505559019352791e-02;
    // The argument stays at or below 0.25 in both users: it is either x*x for |x| < 0.5 or (1 -
    // |x|) / 2 for larger |x|.
    double p = t * (p0 + t * (p1 + t * (p2 + t * (p3 + t * (p4 + t * p5)))));
    double q = 1.0 + t * (q1 + t * (q2 + t * (q3 + t * q4)));
    return p / q;
}

// ---- exponential and logarithm ---------------------------------------------------

const double _kLn2Hi = 6.93147180369123816490e-01;
const double _kLn2Lo = 1.90821492927058770002e-10;
const double _kInvLn2 = 1.44269504088896338700e+00;
// These coefficients serve both DetExp and the last step of DetPow, so changing one alters the
// results of both.
const double _kExpP1 = 1.66666666666666019037e-01;
const double _kExpP2 = -2.77777777770155933842e-03;
const double _kExpP3 = 6.61375632143793436117e-05;
const double _kExpP4 = -1.65339022054652515390e-06;
const double _kExpP5 = 4.13813679705723846039e-08;

} // namespace

double DetSin(double x)
{
    // With the sign bit removed, high words compare as integers in the same order as the
    // magnitudes, so the range tests need no floating-point comparison.
    int32_t ix = _detHigh(x) & 0x7FFFFFFF;
    if (ix <= 0x3FE921FB) { // |x| <= pi/4
        if (ix < 0x3E500000)
            return x;
        return _detKernelSin(x, 0.0);
    }
    // Infinities and NaNs both land here and give one fixed NaN pattern, so no payload of the
    // input reaches the result.
    if (ix >= 0x7FF00000)
        return _detNan();
    double y[2];
    int32_t n = _detReducePio2(x, y);
    // The low two bits of n select the quadrant, also for negative n. For x = -1.5, n is -1, which
    // masks to 3, and the remainder is about 0.0708, giving -cos(0.0708), about -0.9975.
    switch (n & 3) {
    case 0:
        return _detKernelSin(y[0], y[1]);
    case 1:
        return _detKernelCos(y[0], y[1]);
    case 2:
        return -_detKernelSin(y[0], y[1]);
    default:
        return -_detKernelCos(y[0], y[1]);
    }
}

double DetCos(double x)
{
    int32_t ix = _detHigh(x) & 0x7FFFFFFF;
    if (ix <= 0x3FE921FB) {
        // Below this bound x*x/2 is too small to move the result away from 1.0.
        if (ix < 0x3E46A09E)
            return 1.0;
        return _detKernelCos(x, 0.0);
    }
    if (ix >= 0x7FF00000)
        return _detNan();
    double y[2];
    int32_t n = _detReducePio2(x, y);
    switch (n & 3) {
    case 0:
        return _detKernelCos(y[0], y[1]);
    case 1:
        return -_detKernelSin(y[0], y[1]);
    case 2:
        return -_detKernelCos(y[0], y[1]);
    default:
        return _detKernelSin(y[0], y[1]);
    }
}

double DetTan(double x)
{
    int32_t ix = _detHigh(x) & 0x7FFFFFFF;
    if (ix < 0x3E400000)
        return x;
    if (ix >= 0x7FF00000)
        return _detNan();
    // Presetting the pair with a zero tail lets arguments within pi/4 skip the reduction.
    double y[2] = {x, 0.0};
    int32_t n = 0;
    if (ix > 0x3FE921FB)
        n = _detReducePio2(x, y);
    double s = _detKernelSin(y[0], y[1]);
    double c = _detKernelCos(y[0], y[1]);
    // A shift by pi leaves the tangent unchanged, so only the lowest bit of n matters; an odd n
    // turns tan(r) into -cos(r) / sin(r).
    return (n & 1) ? -c / s : s / c;
}

double DetAtan(double x)
{
    return _detAtan(x);
}

double DetAtan2(double y, double x)
{
    if (x != x || y != y)
        return x + y;
    if (x == 1.0)
        return _detAtan(y);
    int32_t hx = _detHigh(x);
    int32_t hy = _detHigh(y);
    int32_t ix = hx & 0x7FFFFFFF;
    int32_t iy = hy & 0x7FFFFFFF;
    int32_t m = ((hy >> 31) & 1) | ((hx >> 30) & 2); // 2 * sign(x) + sign(y)
    // The comparison holds for both zeros, while m was taken from the sign bits, so y = -0.0 with
    // a negative x gives -pi and y = +0.0 gives +pi.
    if (y == 0.0) {
        switch (m) {
        case 0:
        case 1:
            return y;
        case 2:
            return _kPi;
        default:
            return -_kPi;
        }
    }
    if (x == 0.0)
        return hy < 0 ? -_kPio2Hi : _kPio2Hi;
    if (ix == 0x7FF00000) {
        if (iy == 0x7FF00000) {
            switch (m) {
            case 0:
                return _kPio4Hi;
            case 1:
                return -_kPio4Hi;
            case 2:
                return 3.0 * _kPio4Hi;
            default:
                return -3.0 * _kPio4Hi;
            }
        }
        switch (m) {
        case 0:
            return 0.0;
        case 1:
            return -0.0;
        case 2:
            return _kPi;
        default:
            return -_kPi;
        }
    }
    if (iy == 0x7FF00000)
        return hy < 0 ? -_kPio2Hi : _kPio2Hi;
    // The difference of the exponents estimates the base-2 logarithm of |y / x| without dividing.
    int32_t k = (iy - ix) >> 20;
    double z;
    if (k > 60) {
        z = _kPio2Hi + 0.5 * _kPiLo;
        // The quotient is so large that the angle is pi/2 for either sign of x. Dropping the x bit
        // leaves just the sign of y to apply.
        m &= 1;
    } else if (hx < 0 && k < -60) {
        z = 0.0;
    } else {
        z = _detAtan(_detAbs(y / x));
    }
    switch (m) {
    case 0:
        return z;
    case 1:
        return -z;
    case 2:
        // Reflection for a negative x, with _kPiLo restoring the bits missing from _kPi. For y = 1
        // and x = -1, z is pi/4 and the result is 3 pi/4.
        return _kPi - (z - _kPiLo);
    default:
        return (z - _kPiLo) - _kPi;
    }
}

double DetAsin(double x)
{
    int32_t hx = _detHigh(x);
    int32_t ix = hx & 0x7FFFFFFF;
    // This catches |x| >= 1 together with infinities and NaN; just the two exact end points have a
    // result.
    if (ix >= 0x3FF00000) {
        if (x == 1.0 || x == -1.0)
            return x * _kPio2Hi + x * _kPio2Lo;
        return _detNan();
    }
    if (ix < 0x3FE00000) { // |x| < 0.5
        if (ix < 0x3E500000)
            return x;
        return x + x * _detAsinRational(x * x);
    }
    // For larger |x| the identity asin|x| = pi/2 - 2 asin(sqrt((1 - |x|) / 2)) moves the argument
    // back into the range of the rational. At 0.5, t is 0.25 and s is 0.5, giving pi/2 - pi/3 =
    // pi/6.
    double w = 1.0 - _detAbs(x);
    double t = w * 0.5;
    double r = _detAsinRational(t);
    double s = _detSqrt(t);
    if (ix >= 0x3FEF3333) { // |x| > 0.975
        t = _kPio2Hi - (2.0 * (s + s * r) - _kPio2Lo);
    } else {
        w = _detWithLow(s, 0);
        // w is the head of s with an exact square, so c recovers s - w, the part cut off the root.
        // Working from pi/4 then subtracts quantities of similar size with their tails kept apart.
        double c = (t - w * w) / (s + w);
        double p = 2.0 * s * r - (_kPio2Lo - 2.0 * c);
        double q = _kPio4Hi - 2.0 * w;
        t = _kPio4Hi - (p - q);
    }
    return hx > 0 ? t : -t;
}

double DetAcos(double x)
{
    int32_t hx = _detHigh(x);
    int32_t ix = hx & 0x7FFFFFFF;
    if (ix >= 0x3FF00000) {
        if (x == 1.0)
            return 0.0;
        if (x == -1.0)
            return _kPi + 2.0 * _kPio2Lo;
        return _detNan();
    }
    if (ix < 0x3FE00000) { // |x| < 0.5
        if (ix <= 0x3C600000)
            return _kPio2Hi + _kPio2Lo;
        double r = _detAsinRational(x * x);
        return _kPio2Hi - (x - (_kPio2Lo - x * r));
    }
    if (hx < 0) {
        // For x <= -0.5 the result is pi - 2 asin(sqrt((1 + x) / 2)). At -0.5, z is 0.25 and the
        // result is pi - pi/3.
        double z = (1.0 + x) * 0.5;
        double r = _detAsinRational(z);
        double s = _detSqrt(z);
        double w = r * s - _kPio2Lo;
        return _kPi - 2.0 * (s + w);
    }
    double z = (1.0 - x) * 0.5;
    double s = _detSqrt(z);
    double df = _detWithLow(s, 0);
    // The result here is twice a small angle with no large constant to hide errors, so c restores
    // the rounding error of the square root.
    double c = (z - df * df) / (s + df);
    double r = _detAsinRational(z);
    double w = r * s + c;
    return 2.0 * (df + w);
}

double DetExp(double x)
{
    int32_t hx = _detHigh(x);
    int32_t xsb = (hx >> 31) & 1;
    hx &= 0x7FFFFFFF;
    if (hx >= 0x40862E42) { // |x| >= 709.78
        if (hx >= 0x7FF00000) {
            if (x != x)
                return x + x;
            // Only infinities remain at this point: the positive one returns itself and the
            // negative one gives zero.
            return xsb == 0 ? x : 0.0;
        }
        if (x > 7.09782712893383973096e+02)
            return _detInf();
        if (x < -7.45133219101941108420e+02)
            return 0.0;
    }
    double hi = 0.0;
    double lo = 0.0;
    int32_t k = 0;
    if (hx > 0x3FD62E42) {     // |x| > ln2 / 2
        if (hx < 0x3FF0A2B2) { // |x| < 3 ln2 / 2
            hi = xsb ? x + _kLn2Hi : x - _kLn2Hi;
            lo = xsb ? -_kLn2Lo : _kLn2Lo;
            // The multiplier is 1 for positive x and -1 for negative x, so hi and lo need no
            // multiplication in this common range.
            k = 1 - xsb - xsb;
        } else {
            // Adding half with the sign of x before truncation rounds to the nearest integer. For
            // x = 10, k is 14 and the reduced argument about 0.296, so the result is 2^14 times
            // about 1.344.
            k = (int32_t)(_kInvLn2 * x + (xsb ? -0.5 : 0.5));
            double t = (double)k;
            // _kLn2Hi ends in enough zero bits for its product with any k reached here to be
            // exact; the remainder of ln2 goes into lo.
            hi = x - t * _kLn2Hi;
            lo = t * _kLn2Lo;
        }
        x = hi - lo;
    } else if (hx < 0x3E300000) { // |x| < 2^-28
        return 1.0 + x;
    }
    double t = x * x;
    double c = x - t * (_kExpP1 + t * (_kExpP2 + t * (_kExpP3 + t * (_kExpP4 + t * _kExpP5))));
    if (k == 0)
        return 1.0 - ((x * c) / (c - 2.0) - x);
    // hi and lo enter separately rather than through x, because x = hi - lo has already been
    // rounded.
    double y = 1.0 - ((lo - (x * c) / (2.0 - c)) - hi);
    return _detScale(y, k);
}

double DetLog(double x)
{
    const double lg1 = 6.666666666666735130e-01;
    const double lg2 = 3.999999999940941908e-01;
    const double lg3 = 2.857142874366239149e-01;
    const double lg4 = 2.222219843214978396e-01;
    const double lg5 = 1.818357216161805012e-01;
    const double lg6 = 1.531383769920937332e-01;
    const double lg7 = 1.479819860511658591e-01;
    int32_t hx = _detHigh(x);
    uint32_t lx = _detLow(x);
    int32_t k = 0;
    // The signed comparison lets in negative numbers as well as zeros and subnormals, so the next
    // two tests sort those out.
    if (hx < 0x00100000) { // x < 2^-1022
        if (((hx & 0x7FFFFFFF) | (int32_t)lx) == 0)
            return -_detInf();
        if (hx < 0)
            return _detNan();
        k -= 54;
        // A subnormal has no usable exponent field; scaling makes it normal, and the 54 taken from
        // k pays the factor back.
        x *= 18014398509481984.0; // 2^54
        hx = _detHigh(x);
    }
    if (hx >= 0x7FF00000)
        return x + x;
    k += (hx >> 20) - 1023;
    hx &= 0x000FFFFF;
    // The addition carries into bit 20 when the significand is about sqrt(2) or more; x is then
    // halved and k raised. For x = 3 the significand 1.5 becomes 0.75 and k becomes 2, so ln 3 = 2
    // ln2 + ln 0.75.
    int32_t i = (hx + 0x95F64) & 0x100000;
    x = _detWithHigh(x, hx | (i ^ 0x3FF00000)); // normalise x or x / 2
    k += i >> 20;
    double f = x - 1.0;
    double dk = (double)k;
    // Adding 2 and masking wraps the two largest fraction words to 0 and 1, so one comparison
    // finds values just below 1 as well as just above it.
    if ((0x000FFFFF & (2 + hx)) < 3) { // |f| < 2^-20
        if (f == 0.0) {
            if (k == 0)
                return 0.0;
            return dk * _kLn2Hi + dk * _kLn2Lo;
        }
        double r = f * f * (0.5 - 0.33333333333333333 * f);
        if (k == 0)
            return f - r;
        return dk * _kLn2Hi - ((r - dk * _kLn2Lo) - f);
    }
    // With s = f / (2 + f), ln(1 + f) equals ln(1 + s) - ln(1 - s), a series in odd powers of s
    // that converges faster than one in f.
    double s = f / (2.0 + f);
    double z = s * s;
    i = hx - 0x6147A;
    double w = z * z;
    int32_t j = 0x6B851 - hx;
    double t1 = w * (lg2 + w * (lg4 + w * lg6));
    double t2 = z * (lg1 + w * (lg3 + w * (lg5 + w * lg7)));
    i |= j;
    double r = t2 + t1;
    // i | j is negative when either difference is, so this holds just for hx from 0x6147A to
    // 0x6B851, significands of about 1.38 to 1.42. There f*f/2 is split off to limit the rounding
    // error.
    if (i > 0) {
        double hfsq = 0.5 * f * f;
        if (k == 0)
            return f - (hfsq - s * (hfsq + r));
        return dk * _kLn2Hi - ((hfsq - (s * (hfsq + r) + dk * _kLn2Lo)) - f);
    }
    if (k == 0)
        return f - s * (f - r);
    return dk * _kLn2Hi - ((s * (f - r) - dk * _kLn2Lo) - f);
}

double DetPow(double x, double y)
{
    static const double bp[] = {1.0, 1.5};
    static const double dpHi[] = {0.0, 5.84962487220764160156e-01}; // log2(1.5) head
    static const double dpLo[] = {0.0, 1.35003920212974897128e-08}; // and tail
    const double l1 = 5.99999999999994648725e-01;
    const double l2 = 4.28571428578550184252e-01;
    const double l3 = 3.33333329818377432918e-01;
    const double l4 = 2.72728123808534006489e-01;
    const double l5 = 2.30660745775561754067e-01;
    const double l6 = 2.06975017800338417784e-01;
    const double lg2 = 6.93147180559945286227e-01;
    const double lg2Hi = 6.93147182464599609375e-01;
    const double lg2Lo = -1.90465429995776804525e-09;
    const double ovt = 8.0085662595372944372e-17; // -(1024 - log2(ovfl + .5ulp))
    const double cp = 9.61796693925975554329e-01; // 2 / (3 ln2)
    const double cpHi = 9.61796700954437255859e-01;
    const double cpLo = -7.02846165095275826516e-09;
    const double ivln2 = 1.44269504088896338700e+00;
    const double ivln2Hi = 1.44269502162933349609e+00;
    const double ivln2Lo = 1.92596299112661746887e-08;

    int32_t hx = _detHigh(x);
    uint32_t lx = _detLow(x);
    int32_t hy = _detHigh(y);
    uint32_t ly = _detLow(y);
    int32_t ix = hx & 0x7FFFFFFF;
    int32_t iy = hy & 0x7FFFFFFF;

    // This must precede the NaN test: a zero exponent or a base of 1 gives 1 even when the other
    // operand is NaN.
    if ((iy | (int32_t)ly) == 0 || x == 1.0)
        return 1.0;
    if (x != x || y != y)
        return x + y;
    if (x < 0.0)
        return _detNan(); // only a positive base is served
    if (ly == 0) {
        if (iy == 0x7FF00000) { // y is an infinity
            // A base of exactly 1 has already returned, so this means a base above 1. An infinite
            // exponent then gives infinity or zero by its sign, and the other way round for
            // smaller bases.
            if (ix >= 0x3FF00000)
                return hy >= 0 ? y : 0.0;
            return hy < 0 ? -y : 0.0;
        }
        if (iy == 0x3FF00000)
            return hy < 0 ? 1.0 / x : x;
        if (hy == 0x40000000)
            return x * x;
        if (hy == 0x3FE00000)
            return _detSqrt(x);
    }
    double ax = _detAbs(x);
    if (lx == 0 && (ix == 0x7FF00000 || ix == 0)) // +-0 or infinity
        return hy < 0 ? 1.0 / ax : ax;

    double t1;
    double t2;
    if (iy > 0x41E00000) { // |y| > 2^31
        if (iy > 0x43F00000) { // |y| > 2^64
            if (ix <= 0x3FEFFFFF)
                return hy < 0 ? _detInf() : 0.0;
            return hy > 0 ? _detInf() : 0.0;
        }
        // With an exponent this large, just bases next to 1 can give a finite nonzero result; the
        // others overflow or vanish according to the signs of log2(x) and y.
        if (ix < 0x3FEFFFFF)
            return hy < 0 ? _detInf() : 0.0;
        if (ix > 0x3FF00000)
            return hy > 0 ? _detInf() : 0.0;
        // |1 - x| <= 2^-20: log2(x) by its series.
        double t = ax - 1.0;
        double w = (t * t) * (0.5 - t * (0.3333333333333333333333 - t * 0.25));
        double u = ivln2Hi * t;
        double v = t * ivln2Lo - w * ivln2;
        t1 = _detWithLow(u + v, 0);
        // t1 is the head of log2(x) with a cleared low word, and t2 holds what that cut off. Both
        // branches leave this pair for the product with y.
        t2 = v - (t1 - u);
    } else {
        int32_t n = 0;
        if (ix < 0x00100000) {
            ax *= 9007199254740992.0; // 2^53
            n -= 53;
            ix = _detHigh(ax);
        }
        n += (ix >> 20) - 0x3FF;
        int32_t j = ix & 0x000FFFFF;
        ix = j | 0x3FF00000;
        int32_t k;
        // The significand is compared with 1 or 1.5, whichever keeps the ratio near 1; above
        // sqrt(3) it is halved and n raised. For x = 3 the significand is 1.5, so k is 1, the
        // difference is 0, and log2(x) is 1 + log2(1.5).
        if (j <= 0x3988E) { // |x| < sqrt(3/2)
            k = 0;
        } else if (j < 0xBB67A) { // |x| < sqrt(3)
            k = 1;
        } else {
            k = 0;
            n += 1;
            ix -= 0x00100000;
        }
        ax = _detWithHigh(ax, ix);
        // ss = sHi + sLo = (x - 1) / (x + 1) or (x - 1.5) / (x + 1.5)
        double u = ax - bp[k];
        double v = 1.0 / (ax + bp[k]);
        double ss = u * v;
        double sHi = _detWithLow(ss, 0);
        double tHi = _detFromBits((uint64_t)(uint32_t)(((ix >> 1) | 0x20000000) + 0x00080000 + (k << 18)) << 32);
        double tLo = ax - (tHi - bp[k]);
        // The low part of the quotient: u minus sHi times the split divisor is what the truncated
        // sHi left over.
        double sLo = v * ((u - sHi * tHi) - sHi * tLo);
        // log(ax)
        double s2 = ss * ss;
        double r = s2 * s2 * (l1 + s2 * (l2 + s2 * (l3 + s2 * (l4 + s2 * (l5 + s2 * l6)))));
        r += sLo * (sHi + ss);
        s2 = sHi * sHi;
        tHi = _detWithLow(3.0 + s2 + r, 0);
        tLo = r - ((tHi - 3.0) - s2);
        u = sHi * tHi;
        v = sLo * tHi + tLo * ss;
        double pHi = _detWithLow(u + v, 0);
        double pLo = v - (pHi - u);
        double zHi = cpHi * pHi;
        double zLo = cpLo * pHi + pLo * cp + dpLo[k];
        // log2(ax) = n + dpHi + zHi + zLo
        double t = (double)n;
        t1 = _detWithLow(((zHi + zLo) + dpHi[k]) + t, 0);
        // Subtracting the summands back out of t1 in reverse order finds what truncation lost and
        // puts it into t2.
        t2 = zLo - (((t1 - t) - dpHi[k]) - zHi);
    }

    // (y1 + y2) * (t1 + t2), y1 the head of y
    double y1 = _detWithLow(y, 0);
    double pLo = (y - y1) * t1 + y * t2;
    // Both factors have cleared low words, so this product is exact; the remaining cross terms are
    // in pLo.
    double pHi = y1 * t1;
    double z = pLo + pHi;
    int32_t j = _detHigh(z);
    int32_t i = (int32_t)_detLow(z);
    if (j >= 0x40900000) { // z >= 1024
        // Any z above 1024 overflows. At exactly 1024 the rounded sum cannot decide, so the low
        // part is checked against the limit; the test at -1075 works likewise for underflow.
        if (((j - 0x40900000) | i) != 0 || pLo + ovt > z - pHi)
            return _detInf();
    } else if ((j & 0x7FFFFFFF) >= 0x4090CC00) { // z <= -1075
        if (((j - (int32_t)0xC090CC00) | i) != 0 || pLo <= z - pHi)
            return 0.0;
    }
    // 2^(pHi + pLo)
    i = j & 0x7FFFFFFF;
    int32_t k = (i >> 20) - 0x3FF;
    int32_t n = 0;
    if (i > 0x3FE00000) { // |z| > 0.5: n = [z + 0.5]
        // This adds one half in the exponent position of z, and the mask then cuts the fraction
        // off. For 3 to the power 3, z is about 4.755, so n is 5, and the remainder of about
        // -0.245 gives 0.84375 * 32 = 27.
        n = j + (0x00100000 >> (k + 1));
        k = ((n & 0x7FFFFFFF) >> 20) - 0x3FF;
        double t = _detFromBits((uint64_t)(uint32_t)(n & ~(0x000FFFFF >> k)) << 32);
        n = ((n & 0x000FFFFF) | 0x00100000) >> (20 - k);
        if (j < 0)
            n = -n;
        pHi -= t;
    }
    double t = _detWithLow(pLo + pHi, 0);
    // The fraction is multiplied by ln2 in head and tail, turning the power of two into an
    // exponential that uses the same polynomial as DetExp.
    double u = t * lg2Hi;
    double v = (pLo - (t - pHi)) * lg2 + t * lg2Lo;
    z = u + v;
    double w = v - (z - u);
    t = z * z;
    t1 = z - t * (_kExpP1 + t * (_kExpP2 + t * (_kExpP3 + t * (_kExpP4 + t * _kExpP5))));
    double r = (z * t1) / (t1 - 2.0) - (w + z * w);
    z = 1.0 - (r - z);
    return _detScale(z, n);
}

double DetSqrt(double x)
{
    return _detSqrt(x);
}

// Saturating conversion of a value that already has no fraction.
static int32_t _detIntegralToInt32(double v)
{
    // The tests come before the cast because converting NaN or an out-of-range double to an
    // integer is undefined in C++. The upper bound is 2^31 itself, so 2147483647.0 still converts
    // normally.
    if (v != v)
        return 0;
    if (v >= 2147483648.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return (int32_t)v;
}

int32_t DetDoubleToInt32Trunc(double x)
{
    return _detIntegralToInt32(std::trunc(x));
}

int32_t DetDoubleToInt32Floor(double x)
{
    // floor goes toward negative infinity, so -1.5 gives -2 here and -1 in the truncating version.
    return _detIntegralToInt32(std::floor(x));
}
