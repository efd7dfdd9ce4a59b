// The assault manoeuvre.
#include "lib/tactical/ai/aiassault.h"

#include "platform/os/osassert.h"

int32_t AssaultPlanPath(TcEntity_t *entity, double budget, int32_t close)
{
    (void)entity;
    (void)budget;
    (void)close;
    GASSERT_MSG(0, "not yet");
    return 0;
}

void AssaultPlanAttack(TcEntity_t *entity, TcEntity_t *target, double standoff, double budget)
{
    (void)entity;
    (void)target;
    (void)standoff;
    (void)budget;
    GASSERT_MSG(0, "not yet");
}

double AssaultPlanDirectRun(TcEntity_t *entity, const TcVector_t *aim, double standoff, double budgetEnd, int32_t record)
{
    (void)entity;
    (void)aim;
    (void)standoff;
    (void)budgetEnd;
    (void)record;
    GASSERT_MSG(0, "not yet");
    return 0;
}

double AssaultPlanCurvedRun(TcEntity_t *entity, const TcVector_t *aim, double radius, double standoff)
{
    (void)entity;
    (void)aim;
    (void)radius;
    (void)standoff;
    GASSERT_MSG(0, "not yet");
    return 0;
}

void AssaultRetimePath(TcEntity_t *entity)
{
    (void)entity;
    GASSERT_MSG(0, "not yet");
}
