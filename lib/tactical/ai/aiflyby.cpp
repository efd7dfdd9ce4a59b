// The fly-by, hail and hold manoeuvres.
#include "lib/tactical/ai/aiflyby.h"

int32_t FlybyPlanPath(TcEntity_t *entity, double budget, int32_t close)
{
    (void)entity;
    (void)budget;
    (void)close;
    return 1;
}

int32_t HailPlanPath(TcEntity_t *entity, double budget)
{
    (void)entity;
    (void)budget;
    return 1;
}

int32_t HoldPlanPath(TcEntity_t *entity, double budget)
{
    (void)entity;
    (void)budget;
    return 1;
}
