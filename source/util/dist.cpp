#include "source/util/dist.h"

#include <cmath>

#include "lib/detmath/detmath.h"
#include "platform/os/osassert.h"
#include "source/util/random.h"

// The source the Poisson draws name in the draw log.
#define DIST_SOURCE "..\\..\\source\\util\\dist"
#define DIST_LINE_SMALL 299
#define DIST_LINE_TANGENT 316
#define DIST_LINE_ACCEPT 333

// Means from here on use the rejection method.
#define DIST_POISSON_REJECT_MEAN 12.0f

static const double _distPi = 3.141592653589793;

static float _mathLogFactorial[MATH_LOG_FACTORIAL_COUNT];

static const uint16_t _mathPrimes[MATH_PRIME_COUNT] = {
    3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61, 67, 71, 73, 79, 83, 89, 97,
    101, 103, 107, 109, 113, 127, 131, 137, 139, 149, 151, 157, 163, 167, 173, 179, 181, 191, 193,
    197, 199, 211, 223, 227, 229, 233, 239, 241, 251, 257, 263, 269, 271, 277, 281, 283, 293, 307,
    311, 313, 317, 331, 337, 347, 349, 353, 359, 367, 373, 379, 383, 389, 397, 401, 409, 419, 421,
    431, 433, 439, 443, 449, 457, 461, 463, 467, 479, 487, 491, 499, 503, 509, 521, 523, 541, 547,
    557, 563, 569, 571, 577, 587, 593, 599, 601, 607, 613, 617, 619, 631, 641, 643, 647, 653, 659,
    661, 673, 677, 683, 691, 701, 709, 719, 727, 733, 739, 743, 751, 757, 761, 769, 773, 787, 797,
    809, 811, 821, 823, 827, 829, 839, 853, 857, 859, 863, 877, 881, 883, 887, 907, 911, 919, 929,
    937, 941, 947, 953, 967, 971, 977, 983, 991, 997,
};

// Values derived from the mean of the previous call; recomputed only when the
// mean changes.
static float _distOldMean = -1.0f;
static float _distSq;
static float _distAlxm;
static float _distG;

int32_t DistPoisson(float mean)
{
    float em;
    float t;
    float y;

    if (mean < DIST_POISSON_REJECT_MEAN) {
        if (mean != _distOldMean) {
            _distOldMean = mean;
            _distG = (float)DetExp(-mean);
        }
        int32_t count = -1;
        t = 1.0f;
        do {
            count++;
            t = t * RandomReal(DIST_SOURCE, DIST_LINE_SMALL);
        } while (t > _distG);
        return count;
    }

    if (mean != _distOldMean) {
        _distOldMean = mean;
        _distSq = (float)DetSqrt(2.0 * mean);
        _distAlxm = (float)DetLog(mean);
        _distG = (float)(mean * _distAlxm - DistLogGamma(mean + 1.0));
    }
    do {
        do {
            y = (float)DetTan(_distPi * RandomReal(DIST_SOURCE, DIST_LINE_TANGENT));
            em = _distSq * y + mean;
        } while (em < 0.0f);
        em = std::floor(em);
        t = (float)(0.9 * (1.0 + y * y) * DetExp(em * _distAlxm - DistLogGamma(em + 1.0) - _distG));
    } while (RandomReal(DIST_SOURCE, DIST_LINE_ACCEPT) > t);
    return DetDoubleToInt32Trunc(em);
}

double DistLogGamma(double x)
{
    static const double cof[6] = {76.18009172947146,     -86.50532032941678,
                                  24.01409824083091,     -1.231739572450155,
                                  0.001208650973866179, -5.395239384953e-6};
    double y = x;
    double tmp = x + 5.5;
    tmp = tmp - (x + 0.5) * DetLog(tmp);
    double ser = 1.000000000190015;
    for (int k = 0; k < 6; k++) {
        y = y + 1.0;
        ser = ser + cof[k] / y;
    }
    return -tmp + DetLog(2.5066282746310002 * ser / x);
}

void MathInitLogFactorials(void)
{
    for (int n = 0; n < MATH_LOG_FACTORIAL_COUNT; n++)
        _mathLogFactorial[n] = (float)DistLogGamma(n + 1.0);
}

float MathGetLogFactorial(int32_t n)
{
    if (!GASSERT(n >= 0 && n < MATH_LOG_FACTORIAL_COUNT))
        return 0.0f;
    return _mathLogFactorial[n];
}

int32_t MathRoundFloat(float x)
{
    if (x >= 0.5f)
        return DetDoubleToInt32Trunc((double)x + 0.5);
    return DetDoubleToInt32Trunc(x);
}

int32_t MathLargestPrime(int32_t n)
{
    if (n < _mathPrimes[0])
        return -1;
    // Binary search for the last entry not above n.
    int lo = 0;
    int hi = MATH_PRIME_COUNT - 1;
    while (lo < hi) {
        int mid = (lo + hi + 1) / 2;
        if (_mathPrimes[mid] <= n)
            lo = mid;
        else
            hi = mid - 1;
    }
    return _mathPrimes[lo];
}
