// The movement evaluation and the manoeuvre driver.
#include "lib/tactical/ai/aigen.h"

#include "platform/os/osassert.h"

const int32_t TC_ORDER_DELAY[AIGEN_ORDER_CODES] = {0, 300, 300, 200, 200, 200, 200, 500, 500, 600, 100, 100, 100, 100};

int32_t AigenStateAt(TcEntity_t *entity, double t, TcOrientedPfs_t *out)
{
    (void)entity;
    (void)t;
    (void)out;
    GASSERT_MSG(0, "not yet");
    return 0;
}

int32_t AigenSplineStateAt(const TcEntity_t *entity, const AigenWayPointList_t *wayPoints, const AigenSplineInfo_t *spline, double t, TcOrientedPfs_t *out, double *pathParameter)
{
    (void)entity;
    (void)wayPoints;
    (void)spline;
    (void)t;
    (void)out;
    (void)pathParameter;
    GASSERT_MSG(0, "not yet");
    return 0;
}

int32_t AigenLineStateAt(double t, TcOrientedPfs_t *out, const AigenWayPointList_t *wayPoints)
{
    (void)t;
    (void)out;
    (void)wayPoints;
    GASSERT_MSG(0, "not yet");
    return 0;
}

double AigenBufferStateAt(const TcEntity_t *entity, double t, TcOrientedPfs_t *out)
{
    (void)entity;
    (void)t;
    (void)out;
    GASSERT_MSG(0, "not yet");
    return 0;
}

void AigenMoveEntityTo(TcEntity_t *entity, double t)
{
    (void)entity;
    (void)t;
    GASSERT_MSG(0, "not yet");
}

void AigenSetState(const TCPfs_t *state, TcEntity_t *entity)
{
    (void)state;
    (void)entity;
    GASSERT_MSG(0, "not yet");
}

void AigenRecordPath(TcEntity_t *entity)
{
    (void)entity;
    GASSERT_MSG(0, "not yet");
}

void AigenReplayMoveEntityTo(int32_t entity, double time, uint32_t tick)
{
    (void)entity;
    (void)time;
    (void)tick;
    GASSERT_MSG(0, "not yet");
}

void AigenPlanTurn(double budget)
{
    (void)budget;
    GASSERT_MSG(0, "not yet");
}

void AigenPlanManoeuvre(TcEntity_t *entity, double budget)
{
    (void)entity;
    (void)budget;
    GASSERT_MSG(0, "not yet");
}

void AigenGroupInitiative(int32_t group)
{
    (void)group;
    GASSERT_MSG(0, "not yet");
}

void AigenShipInitiative(TcEntity_t *ship)
{
    (void)ship;
    GASSERT_MSG(0, "not yet");
}

int32_t AigenPlanningOrder(int32_t *list)
{
    (void)list;
    GASSERT_MSG(0, "not yet");
    return 0;
}
