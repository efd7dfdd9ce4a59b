// The circle manoeuvre.
#include "lib/tactical/ai/aicircle.h"

int32_t CirclePlanPath(TcEntity_t *ship, double budget, int32_t close)
{
    (void)ship;
    (void)budget;
    (void)close;
    return 1;
}
