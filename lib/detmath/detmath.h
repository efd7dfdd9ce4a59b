// Deterministic maths: the one door through which game and combat logic
// reaches transcendental functions and float-to-integer conversions, so that
// every machine of a multiplayer game computes the same bits.
//
// For now the transcendental functions wrap the C library of the build
// machine; they will be replaced by implementations of our own that give the
// same bits whatever the CPU and C library. Callers must not depend on more
// than what is written here: double in, double out, IEEE round to nearest.
// Square root is exact under IEEE and is here only so that game code has a
// single place to look.
#pragma once

#include <cstdint>

double DetExp(double x);
double DetLog(double x);
double DetSin(double x);
double DetCos(double x);
double DetTan(double x);
double DetAtan2(double y, double x);
double DetAcos(double x);
double DetPow(double x, double y);
double DetSqrt(double x);

// Float-to-integer conversions with a fixed out-of-range rule (a plain cast
// of an out-of-range value is undefined and differs between compilers):
//   NaN gives 0;
//   values whose integer part lies above INT32_MAX give INT32_MAX, below
//   INT32_MIN give INT32_MIN (infinities included);
//   otherwise the integer the name states.
// A float argument widens to double exactly, so these serve floats as well.

// The value truncated toward zero (1.9 -> 1, -1.9 -> -1).
int32_t DetDoubleToInt32Trunc(double x);
// The largest integer not above the value (1.9 -> 1, -1.1 -> -2).
int32_t DetDoubleToInt32Floor(double x);
