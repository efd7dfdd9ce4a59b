// The one sort of the program.
//
// A stable merge sort: elements that compare equal (compare returns 0) keep
// the order they had in the input. The order of the result depends only on
// the input and on the answers of the compare function, never on the machine,
// the C library or the memory available, so every machine of a game sorts
// alike.
//
// Compare functions return a negative value when a goes before b, 0 when the
// two are equal and a positive value when a goes after b. The sort only ever
// asks compare(a, b) with a taken from earlier in the array being built than
// b, and moves b before a only when the answer is positive.
//
// Any comparator is tolerated, even one whose answers are inconsistent or
// random: the sort always terminates, never reads or writes outside the array
// (the compare function receives pointers into the array or into a private
// copy of part of it), and always leaves a permutation of the input.
#pragma once

#include <cstddef>

typedef int (*GSortCompareFunc_t)(const void *a, const void *b);
typedef int (*GSortCompareCtxFunc_t)(const void *a, const void *b, void *ctx);

void GSort(void *base, size_t count, size_t size, GSortCompareFunc_t compare);
// The same with a context pointer handed to every call of compare.
void GSortCtx(void *base, size_t count, size_t size, GSortCompareCtxFunc_t compare, void *ctx);
