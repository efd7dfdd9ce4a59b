// Deterministic maths: the one door through which game and combat logic
// reaches transcendental functions and float-to-integer conversions, so that
// every machine of a multiplayer game computes the same bits.
//
// The transcendental functions are our own, built from the exact IEEE
// operations alone, so they give the same bits whatever the CPU, compiler and
// C library (the caller keeps the floating-point state at round to nearest).
// Within one unit in the last place of the true value on the ranges game
// logic uses: sin and cos below 4 pi in magnitude, atan and atan2 of finite
// values, asin and acos on [-1, 1], exp, and pow of a positive base. tan and
// log are deterministic and close, without that bound checked. Special
// values follow the C standard (NaN in, NaN out; sin(-0) = -0; acos(1) = +0;
// atan2 keeps signed zeros and quadrants; exp(-inf) = 0; log(0) = -inf). pow
// serves a positive base only: a negative base gives NaN.
// Square root is exact under IEEE and is here only so that game code has a
// single place to look.
#pragma once

#include <cstdint>

double DetExp(double x);
double DetLog(double x);
double DetSin(double x);
double DetCos(double x);
double DetTan(double x);
double DetAtan(double x);
double DetAtan2(double y, double x);
double DetAsin(double x);
double DetAcos(double x);
double DetPow(double x, double y);
double DetSqrt(double x);

// Sets the SSE control and status register to the state game logic runs
// under: round to nearest, every exception masked, no flush to zero, no
// denormals-are-zero, the exception flags cleared. The shell calls it where
// it sets the control word, and every turn at its start; debug builds check
// that the register took it.
void DetSetFloatState(void);
// 1 when the register's control bits are that state, else 0.
int32_t DetFloatStateIsStandard(void);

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
