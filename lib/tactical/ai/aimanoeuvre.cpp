// What the manoeuvre planners share.
#include "lib/tactical/ai/aimanoeuvre.h"

#include "lib/detmath/detmath.h"
#include "lib/tactical/ai/aigen.h"
#include "lib/tactical/ai/aiutil.h"
#include "platform/os/osassert.h"

// Small helpers that read the shared tick counter and the path buffer GSpline. Planners fill the
// buffer first; the last function here then fits it and records it on the entity.
double ManoeuvreNow(void)
{
    return GTcTick / TC_TICKS_PER_SECOND;
}

uint32_t ManoeuvreTickOf(double t)
{
    // Adding a half before the floor rounds to the nearest tick: 10.4 gives 10 and 10.5 gives 11.
    int32_t tick = DetDoubleToInt32Floor(t * TC_TICKS_PER_SECOND + 0.5);
    return tick > 0 ? (uint32_t)tick : 0;
}

TcVector_t ManoeuvreAddScaled(const TcVector_t *a, double s, const TcVector_t *b)
{
    return TcVector_t{a->x + s * b->x, a->y + s * b->y, a->z + s * b->z};
}

TcVector_t ManoeuvreSub(const TcVector_t *a, const TcVector_t *b)
{
    return TcVector_t{a->x - b->x, a->y - b->y, a->z - b->z};
}

TcVector_t ManoeuvreScale(const TcVector_t *a, double s)
{
    return TcVector_t{a->x * s, a->y * s, a->z * s};
}

int32_t ManoeuvreTargetIndex(const Ship_t *record)
{
    const int32_t target = record->target;
    if (target == -1)
        return -1;
    int32_t index = target;
    if ((record->flags & TC_SHIP_TARGET_IS_ENTITY) == 0) {
        // Without the entity flag the target is a group number, so its range is checked before it
        // indexes GTcGroup.
        if (!GASSERT_MSG(target >= 0 && target < GTcGroupCount, "index < GTcGroupCount"))
            return -1;
        index = GTcGroup[target].leader;
        if (!GASSERT_MSG(index != -1, "GTcGroup[tid].leader != -1"))
            return -1;
    }
    if (!GASSERT_MSG(TcEntityIndexIsValid(index), "entity < GTcEntityCount"))
        return -1;
    return index;
}

double ManoeuvrePlannedLength(void)
{
    double total = 0.0;
    for (uint32_t j = 0; j < GSpline->numWayPoints; j++)
        total += GSpline->wayPoints[j].arcLength;
    return total;
}

void ManoeuvreRecordBuffer(TcEntity_t *entity)
{
    if (GSpline->numWayPoints < 2)
        return;
    // The fit must come first, because AigenRecordPath records what the buffer holds.
    AiutilBuildPath(entity, 0);
    AigenRecordPath(entity);
}
