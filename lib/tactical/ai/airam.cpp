// The ram manoeuvre.
#include "lib/tactical/ai/airam.h"

int32_t RamPlanPath(TcEntity_t *ship, double budget)
{
    (void)ship;
    (void)budget;
    return 1;
}
