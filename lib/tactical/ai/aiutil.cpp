// The shared tools of the manoeuvre planners.
#include "lib/tactical/ai/aiutil.h"

#include "platform/os/osassert.h"

void AiutilPathReset(TcEntity_t *entity)
{
    (void)entity;
    GASSERT_MSG(0, "not yet");
}

void AiutilResetForTurn(TcEntity_t *entity)
{
    (void)entity;
    GASSERT_MSG(0, "not yet");
}

void AiutilPathAddStraight(TcEntity_t *entity, double length, double endSpeed)
{
    (void)entity;
    (void)length;
    (void)endSpeed;
    GASSERT_MSG(0, "not yet");
}

void AiutilPathAddArc(TcEntity_t *entity, double radius, const TcVector_t *centre, double angle, double speed)
{
    (void)entity;
    (void)radius;
    (void)centre;
    (void)angle;
    (void)speed;
    GASSERT_MSG(0, "not yet");
}

void AiutilPathTurnTo(TcEntity_t *entity, double radius, double heading, double pitch, double speed)
{
    (void)entity;
    (void)radius;
    (void)heading;
    (void)pitch;
    (void)speed;
    GASSERT_MSG(0, "not yet");
}

int32_t AiutilPathToPose(TcEntity_t *entity, double speed, double startRadius, double endRadius, const TCPfs_t *target)
{
    (void)entity;
    (void)speed;
    (void)startRadius;
    (void)endRadius;
    (void)target;
    GASSERT_MSG(0, "not yet");
    return 0;
}

void AiutilBuildPath(TcEntity_t *entity, int32_t singleFit)
{
    (void)entity;
    (void)singleFit;
    GASSERT_MSG(0, "not yet");
}

void AiutilFitSpline(TcEntity_t *entity)
{
    (void)entity;
    GASSERT_MSG(0, "not yet");
}

double AiutilSegmentDuration(const TcEntity_t *entity, double length, double startSpeed, double *endSpeed)
{
    (void)entity;
    (void)length;
    (void)startSpeed;
    (void)endSpeed;
    GASSERT_MSG(0, "not yet");
    return 0;
}

double AiutilSegmentDistance(const TcEntity_t *entity, double time, double startSpeed, double *endSpeed)
{
    (void)entity;
    (void)time;
    (void)startSpeed;
    (void)endSpeed;
    GASSERT_MSG(0, "not yet");
    return 0;
}

double AiutilPivotTowards(TcEntity_t *entity, const TcVector_t *point, double minimumDuration)
{
    (void)entity;
    (void)point;
    (void)minimumDuration;
    GASSERT_MSG(0, "not yet");
    return 0;
}

void AiutilFlyStraight(TcEntity_t *entity, double speed)
{
    (void)entity;
    (void)speed;
    GASSERT_MSG(0, "not yet");
}

int32_t AiutilPathBlocked(const TcEntity_t *entity)
{
    (void)entity;
    GASSERT_MSG(0, "not yet");
    return 0;
}

double AiutilChordDistance(const TCPfs_t *state, const TcVector_t *point, double radius)
{
    (void)state;
    (void)point;
    (void)radius;
    GASSERT_MSG(0, "not yet");
    return 0;
}

void AiutilFinalArc(const TCPfs_t *state, const TcVector_t *point, double radius, TcVector_t *outCentre, double *outAngle)
{
    (void)state;
    (void)point;
    (void)radius;
    (void)outCentre;
    (void)outAngle;
    GASSERT_MSG(0, "not yet");
}

double AiutilWeaponStandoff(const TcEntity_t *entity, const TcEntity_t *other)
{
    (void)entity;
    (void)other;
    GASSERT_MSG(0, "not yet");
    return 0;
}

void AiutilEvadeCentre(const TcEntity_t *ship, TcVector_t *outPoint, double *outRadius)
{
    (void)ship;
    (void)outPoint;
    (void)outRadius;
    GASSERT_MSG(0, "not yet");
}

double AiutilAssaultDistance(int32_t close)
{
    (void)close;
    GASSERT_MSG(0, "not yet");
    return 0;
}
