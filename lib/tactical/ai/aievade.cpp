// The evade and retreat manoeuvres.
#include "lib/tactical/ai/aievade.h"

int32_t EvadePlanPath(TcEntity_t *ship, double budget)
{
    (void)ship;
    (void)budget;
    return 1;
}

int32_t EvadeCloakedPlanPath(TcEntity_t *ship, double budget)
{
    (void)ship;
    (void)budget;
    return 1;
}

int32_t RetreatPlanPath(TcEntity_t *entity, double budget)
{
    (void)entity;
    (void)budget;
    return 1;
}
