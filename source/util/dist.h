// Distributions and small maths of the game: Poisson deviates drawn from the
// game generator, the log-gamma function and its table of log factorials, the
// game's float rounding rule and the prime lookup that sizes hash tables.
#pragma once

#include <cstdint>

#define MATH_LOG_FACTORIAL_COUNT 101
#define MATH_PRIME_COUNT 167

// A Poisson-distributed count for the mean, drawn from the game generator
// (RandomReal). The values derived from the mean are cached until the mean
// changes. A mean of 0 or less gives 0 (after one draw).
int32_t DistPoisson(float mean);
// ln Gamma(x) for x > 0 (Lanczos approximation).
double DistLogGamma(double x);

// Fills the table of ln(n!) for n = 0 to 100; called once at start-up.
void MathInitLogFactorials(void);
// ln(n!) from the table, n = 0 to 100 (0 until the table is filled).
float MathGetLogFactorial(int32_t n);
// The game's rounding: x >= 0.5 rounds half up (x + 0.5 truncated); anything
// smaller, negatives included, is truncated toward zero (-1.7 -> -1,
// -2.5 -> -2, 0.4 -> 0). Out-of-range values saturate (see detmath).
int32_t MathRoundFloat(float x);
// The largest odd prime from 3 to 997 not above n (997 for n >= 997); -1 when
// n is below 3.
int32_t MathLargestPrime(int32_t n);
