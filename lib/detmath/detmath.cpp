#include "lib/detmath/detmath.h"

#include <cmath>

double DetExp(double x)
{
    return std::exp(x);
}

double DetLog(double x)
{
    return std::log(x);
}

double DetSin(double x)
{
    return std::sin(x);
}

double DetCos(double x)
{
    return std::cos(x);
}

double DetTan(double x)
{
    return std::tan(x);
}

double DetAtan2(double y, double x)
{
    return std::atan2(y, x);
}

double DetAcos(double x)
{
    return std::acos(x);
}

double DetPow(double x, double y)
{
    return std::pow(x, y);
}

double DetSqrt(double x)
{
    return std::sqrt(x);
}

// Saturating conversion of a value that already has no fraction.
static int32_t _detIntegralToInt32(double v)
{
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
    return _detIntegralToInt32(std::floor(x));
}
