// Deployment, the combat turn and the navigation among the turns fought.
#include "lib/tactical/tcturn.h"

#include "lib/detmath/detmath.h"
#include "lib/tactical/ai/aigen.h"
#include "lib/tactical/ai/aitarget.h"
#include "lib/tactical/tcinfo.h"
#include "lib/tactical/tcmath/vector.h"
#include "lib/tactical/tcutil/tcfile.h"
#include "lib/tactical/weapons/energy.h"
#include "lib/tactical/weapons/weapons.h"
#include "platform/os/osassert.h"
#include "source/game/monsterkind.h"
#include "source/util/random.h"

// vector.h defines TC_PI too. The preprocessor accepts a second definition as long as it is
// identical, so a change to one must be made to the other.
#define TC_PI 3.14159265358979323846
// The combat generator's source of the formation offsets.
#define TC_RANDOM_MODULE "tc"
// Fixed labels handed to RandomCombatInt as its line argument, one for each axis, so they do not
// shift when the code moves.
#define TC_RANDOM_LINE_X 620
#define TC_RANDOM_LINE_Y 621
#define TC_RANDOM_LINE_Z 622
// Members closer than the square root of this push apart with weight 1.
#define TC_FORMATION_PUSH 0.15
// The pull towards the leader grows with the square of the distance: an offset of length 2 moves
// back by 0.1 x 2 x 2 = 0.4 in a round.
#define TC_FORMATION_PULL 0.1

// The places of a race's non-empty groups in its frame (forward, lateral,
// up; forward points away from the centre), taken in order.
static const TcVector_t _tcGroupOffset[TC_DEPLOY_GROUP_OFFSETS] = {
    {0.0, 0.0, 0.0}, {0.817, 0.5, -0.289}, {0.817, -0.5, -0.289}, {0.817, 0.0, 0.577}, {1.634, 0.0, 0.0},
};
// The starbase's place, forward of the race's position.
#define TC_STARBASE_FORWARD 1.634

// Seconds to ticks: trunc(seconds x 65536 + 0.5).
static uint32_t _TcTurnTicks(double seconds)
{
    // Adding 0.5 before truncating rounds to the nearest tick: 1.5 seconds are 98304. Zero and
    // negative times give tick 0 rather than a huge unsigned number.
    int32_t tick = DetDoubleToInt32Trunc(seconds * TC_TICKS_PER_SECOND + 0.5);
    return tick > 0 ? (uint32_t)tick : 0;
}

static double _TcTurnSeconds(uint32_t tick)
{
    return tick * (1.0 / TC_TICKS_PER_SECOND);
}

static void _TcTurnRefreshTrig(TcEntity_t *entity)
{
    // The reduced angle that is returned is dropped: this refreshes the stored sines and cosines
    // and leaves the angles as they are. Call it after any change to pfs.angles, or the stored
    // values go stale.
    VectorNormalizeAngle(entity->pfs.angles.heading, &entity->headingTrig);
    VectorNormalizeAngle(entity->pfs.angles.pitch, &entity->pitchTrig);
    VectorNormalizeAngle(entity->pfs.angles.roll, &entity->rollTrig);
}

static void _TcTurnKeepState(TcEntity_t *entity)
{
    // TcCombatTurn begins each turn by copying turnStartState over planState and pfs. A position
    // written to pfs alone would be lost at the next turn, so deployment calls this after every
    // placement.
    entity->planState = entity->pfs;
    entity->turnStartState = entity->pfs;
}

// Records an event with up to three arguments; returns its index.
static uint32_t _TcTurnRecord(uint32_t code, int32_t entity, int32_t value, int32_t hitPoints)
{
    TcEventArgs_t args = {entity, value, hitPoints, nullptr};
    return TcEventRecord(code, &args);
}

static double _TcTurnEventSeconds(uint32_t index)
{
    TcEvent_t event;
    const uint8_t *payload = nullptr;
    // The time is read back from the event list, because the list and not the caller sets it.
    TcEventGet(index, &event, &payload);
    return _TcTurnSeconds(event.time);
}

static void _TcTurnRecordPfs(int32_t index)
{
    TcEventArgs_t args = {index, 0, 0, &GTcEntity[index].pfs};
    TcEventRecord(TC_EVENT_PFS, &args);
}

static void _TcTurnRecordStatus(int32_t index)
{
    const TcHull_t *hull = TcEntityHull(&GTcEntity[index]);
    // GASSERT_MSG yields its condition, so the code can report a broken rule and still back out;
    // the deployment functions use it the same way.
    if (!GASSERT_MSG(hull != nullptr, "0"))
        return;
    _TcTurnRecord(TC_EVENT_SHIP_STATUS, index, hull->shields, hull->hitPoints);
}

static int32_t _TcTurnIsUnit(const TcEntity_t *entity)
{
    return entity->type == TC_ENTITY_SHIP || entity->type == TC_ENTITY_STARBASE || entity->type == TC_ENTITY_MONSTER;
}

static int32_t _TcTurnIsMover(const TcEntity_t *entity)
{
    // Starbases take part in combat but hold their place, so the formation, cloaking, retreat and
    // end-of-turn steps leave them out.
    return entity->type == TC_ENTITY_SHIP || entity->type == TC_ENTITY_MONSTER;
}

// ---------------------------------------------------------------------------
// Formation

static TcVector_t *_TcFormationOffset(TcEntity_t *entity)
{
    if (entity->type == TC_ENTITY_MONSTER)
        return &entity->monster.formationOffset;
    // A starbase or missile has no formation offset and must not be in a group's ring.
    GASSERT_MSG(entity->type == TC_ENTITY_SHIP, "entity->type == TC_ENTITY_SHIP");
    return &entity->ship.formationOffset;
}

static double _TcFormationDraw(int line, double k)
{
    int32_t r = RandomCombatInt(TC_RANDOM_MODULE, line);
    // Maps a draw from 0 to 2^31 linearly onto -k to k: r = 2^30 gives 0.5 x 2k - k = 0.
    return r * (1.0 / 2147483648.0) * 2.0 * k - k;
}

// One relaxation round over the ring; returns the round's largest distance.
static double _TcFormationRelax(int32_t leader)
{
    double largest = 0.0;
    // The leader is skipped, so it stays at offset 0 as the formation's fixed point. Offsets are
    // changed in place, and members later in the ring already see the moves of earlier ones; the
    // result therefore depends on the ring's order.
    for (int32_t p = GTcEntity[leader].next; p != leader; p = GTcEntity[p].next) {
        TcVector_t *offset = _TcFormationOffset(&GTcEntity[p]);
        double pull = -TC_FORMATION_PULL * VectorLength(offset);
        TcVector_t m = {offset->x * pull, offset->y * pull, offset->z * pull};
        // This inner walk includes the leader, so members are pushed away from it as well. It
        // starts on the same element that ends it, hence the do loop.
        int32_t q = GTcEntity[leader].next;
        do {
            if (q != p) {
                const TcVector_t *other = _TcFormationOffset(&GTcEntity[q]);
                TcVector_t d = {offset->x - other->x, offset->y - other->y, offset->z - other->z};
                double dist = VectorLength(&d);
                // The two weights meet at a distance of sqrt(0.15), about 0.387, where 0.15 / 0.15
                // = 1. Beyond it the push is 0.15 / dist and fades; below it the fixed weight
                // avoids dividing by 0 for members at the same place.
                double w = dist >= DetSqrt(TC_FORMATION_PUSH) ? TC_FORMATION_PUSH / (dist * dist) : 1.0;
                m.x += w * d.x;
                m.y += w * d.y;
                m.z += w * d.z;
                // Measured before this member moves, in unscaled offset units, between any two
                // members including the leader.
                if (dist > largest)
                    largest = dist;
            }
            q = GTcEntity[q].next;
        } while (q != GTcEntity[leader].next);
        offset->x += m.x;
        offset->y += m.y;
        offset->z += m.z;
    }
    return largest;
}

// The leader's position, angles and speed must be set beforehand, since every member takes them
// over. Offsets are first drawn and relaxed in a small unit space and then scaled to battle
// distances. planState and turnStartState are not touched; the caller updates them through
// _TcDeployShiftRing.
double TcDeployFormation(int32_t leader)
{
    TcEntity_t *head = &GTcEntity[leader];
    *_TcFormationOffset(head) = TcVector_t{0.0, 0.0, 0.0};
    double r = head->radius;
    double k = 1.0;
    // A group of one keeps this value, so its size is twice its radius: 16 for a radius of 8.
    double largest = head->radius;
    const int32_t ships = GROUP(head)->numberOfShips;
    if (ships > 1) {
        // The cube root lets the volume of the starting cube grow with the number of ships: 8
        // ships give k = 2 and offsets between -2 and 2 on each axis.
        k = DetPow((double)ships, 1.0 / 3.0);
        for (int32_t p = head->next; p != leader; p = GTcEntity[p].next) {
            TcEntity_t *member = &GTcEntity[p];
            if (member->radius > r)
                r = member->radius;
            TcVector_t *offset = _TcFormationOffset(member);
            offset->x = _TcFormationDraw(TC_RANDOM_LINE_X, k);
            offset->y = _TcFormationDraw(TC_RANDOM_LINE_Y, k);
            offset->z = _TcFormationDraw(TC_RANDOM_LINE_Z, k);
        }
        // Each round overwrites largest, so the value of the last round counts.
        for (int32_t round = 0; round < TC_DEPLOY_RELAXATION_ROUNDS; round++)
            largest = _TcFormationRelax(leader);
    }
    const double size = r + largest;
    // One unit of offset becomes the unit distance plus the largest radius in the group, so bigger
    // ships stand further apart.
    const double scale = GTcUnitDistance + r;
    int32_t p = leader;
    do {
        TcEntity_t *member = &GTcEntity[p];
        TcVector_t *offset = _TcFormationOffset(member);
        offset->x *= scale;
        offset->y *= scale;
        offset->z *= scale;
        member->pfs.position = TcVector_t{head->pfs.position.x + offset->x, head->pfs.position.y + offset->y,
                                          head->pfs.position.z + offset->z};
        member->pfs.angles = head->pfs.angles;
        member->pfs.speed = head->pfs.speed;
        _TcTurnRefreshTrig(member);
        // The cloak state comes from the ship record; a monster starts out uncloaked.
        member->pfs.cloaked =
            member->type == TC_ENTITY_SHIP && (member->ship.shipData.flags & TC_SHIP_CLOAKED) != 0 ? 1 : 0;
        p = member->next;
    } while (p != leader);
    // Replaces the half unit distance set at the start of TcDeploy, which is why that assignment
    // must come before the groups are laid out. k is 1 for a single monster.
    if (head->type == TC_ENTITY_MONSTER)
        GTcHalfUnitDistance = (GTcUnitDistance + head->radius) * k;
    return size;
}

// ---------------------------------------------------------------------------
// Deployment

static int32_t _TcDeployFirstOfType(int32_t type)
{
    for (int32_t i = 0; i < GTcEntityCount; i++)
        if (GTcEntity[i].type == type)
            return i;
    return -1;
}

static void _TcDeployShiftRing(int32_t leader, const TcVector_t *shift)
{
    int32_t p = leader;
    do {
        // Moves the whole group by the same vector, so the formation keeps its shape. The states
        // are stored after every shift, and the last shift wins.
        TcEntity_t *member = &GTcEntity[p];
        member->pfs.position.x += shift->x;
        member->pfs.position.y += shift->y;
        member->pfs.position.z += shift->z;
        _TcTurnKeepState(member);
        p = member->next;
    } while (p != leader);
}

// The groups of one race: the leaders placed and their formations laid out
// at P, then each group shifted to its place in the race's frame. Returns
// the race's extent e (the side's so far going in).
static double _TcDeployRace(int32_t s, int32_t r, const TcVector_t *position, double heading, double theta,
                            const TcVector_t *forward, const TcVector_t *lateral, double e, int32_t *groupCursor)
{
    OobRace_t *race = &GOrderOfBattle->side[s].race[r];
    int32_t groups[MAX_SHIPGROUPS];
    int32_t count = 0;
    // Empty groups have no entry in GTcGroup. groupCursor runs on through all races and sides in
    // the order of battle's own order, and the assertion on group->original checks that both lists
    // are still in step.
    for (int32_t g = 0; g < MAX_SHIPGROUPS; g++) {
        if (race->group[g].numberOfShips == 0)
            continue;
        if (!GASSERT_MSG(*groupCursor < GTcGroupCount, "aGroup < GTcGroup + GTcGroupCount"))
            return e;
        TcGroup_t *group = &GTcGroup[*groupCursor];
        GASSERT_MSG(&GOrderOfBattle->side[s].race[r].group[g] == group->original,
                    "&GOrderOfBattle->side[s].race[r].group[g] == aGroup->original");
        if (!GASSERT_MSG(group->leader != -1, "aGroup->leader != -1"))
            return e;
        TcEntity_t *leader = &GTcEntity[group->leader];
        leader->pfs.position = *position;
        leader->pfs.angles = TcAngles_t{heading, 0.0, 0.0};
        leader->pfs.speed = 0.0;
        _TcTurnRefreshTrig(leader);
        // The bearing is the side's direction as seen from the battle centre, not the way the
        // ships face.
        group->bearing = theta;
        group->pitch = 0.0;
        group->roll = 0.0;
        double size = TcDeployFormation(group->leader);
        // e ends as the largest group size plus the unit distance. Shifting has to wait for a
        // second loop, because each place is a multiple of the final e.
        if (size + GTcUnitDistance > e)
            e = size + GTcUnitDistance;
        groups[count++] = *groupCursor;
        *groupCursor += 1;
    }
    const double a = TC_DEPLOY_AXIS_SCALE;
    for (int32_t i = 0; i < count && i < TC_DEPLOY_GROUP_OFFSETS; i++) {
        // Neighbouring places are one unit apart: sqrt(0.817^2 + 0.5^2 + 0.289^2) is about 1, and
        // the three middle places are as far from each other and from the last. Spacing thus grows
        // in step with e.
        const TcVector_t *v = &_tcGroupOffset[i];
        const double f = a * e * v->x * a;
        const double l = a * e * v->y * a;
        // forward and lateral are horizontal, so the height is the table's third value alone.
        TcVector_t shift = {f * forward->x + l * lateral->x, f * forward->y + l * lateral->y,
                            a * e * v->z * a};
        const int32_t leader = GTcGroup[groups[i]].leader;
        // The first group's shift is zero but must still be applied, because this call is what
        // stores its states.
        _TcDeployShiftRing(leader, &shift);
        TcEntity_t *head = &GTcEntity[leader];
        // The push follows the leader's own heading, which points towards the battle centre for an
        // ordinary side, and moves the whole group.
        if (head->type == TC_ENTITY_SHIP && (head->ship.shipFlags & TC_SHIPFLAG_FORWARD) != 0) {
            TcVector_t direction;
            VectorFromAngles(&head->pfs.angles, &direction);
            TcVector_t push = {a * TC_DEPLOY_FORWARD_PUSH * direction.x, a * TC_DEPLOY_FORWARD_PUSH * direction.y,
                               a * TC_DEPLOY_FORWARD_PUSH * direction.z};
            _TcDeployShiftRing(leader, &push);
        }
    }
    return e;
}

static void _TcDeployStarbase(int32_t s, int32_t r, int32_t base, const TcVector_t *position, double heading,
                              const TcVector_t *forward, double e)
{
    TcEntity_t *entity = &GTcEntity[base];
    GASSERT_MSG(entity->base.baseData.starBaseId == GOrderOfBattle->side[s].race[r].starbase->starBaseId,
                "baseEntity->base.baseData.starBaseId == GOrderOfBattle->side[s].race[r].base->starBaseId");
    // forward points away from the centre, so the base stands behind the race's position while
    // facing inwards. The caller has already raised e to cover the base's radius.
    const double f = TC_STARBASE_FORWARD * e * TC_DEPLOY_AXIS_SCALE;
    entity->pfs.position = TcVector_t{position->x + f * forward->x, position->y + f * forward->y, position->z};
    entity->pfs.angles = TcAngles_t{heading, 0.0, 0.0};
    entity->pfs.speed = 0.0;
    entity->pfs.cloaked = 0;
    _TcTurnRefreshTrig(entity);
    _TcTurnKeepState(entity);
    GTcStarbasePosition = entity->pfs.position;
}

// Sides stand on a circle around the origin, facing inwards; a monster takes the centre. Every
// entity needs its radius and the groups their leaders before this runs. The start states are then
// recorded as events, and the turn's start and end times are taken from them.
void TcDeploy(void)
{
    GTcHalfUnitDistance = 0.5 * GTcUnitDistance;
    GTcTick = 0;
    GTcViewTime = 0.0;
    GTcBattleCentre = TcVector_t{0.0, 0.0, 0.0};

    double d = TC_DEPLOY_DISTANCE;
    int32_t sides = (int32_t)GOrderOfBattle->numberOfSides;
    const int32_t monster = _TcDeployFirstOfType(TC_ENTITY_MONSTER);
    if (monster >= 0) {
        // The circle widens by the monster's radius, and its side does not count towards the
        // spacing, since it takes no place on the circle.
        d = GTcEntity[monster].radius + TC_DEPLOY_DISTANCE;
        sides -= 1;
    }
    // Two sides stand pi apart, opposite each other, and three 2pi/3. One side beside a monster
    // needs no step.
    const double step = sides >= 2 ? 2.0 * TC_PI / sides : 0.0;
    const int32_t base = _TcDeployFirstOfType(TC_ENTITY_STARBASE);

    double theta = 0.0;
    int32_t groupCursor = 0;
    for (int32_t s = 0; s < (int32_t)GOrderOfBattle->numberOfSides && s < OOB_MAX_SIDES; s++) {
        const OobSide_t *side = &GOrderOfBattle->side[s];
        const TcVector_t forward = {DetCos(theta), DetSin(theta), 0.0};
        const TcVector_t lateral = {DetCos(theta + TC_PI / 2.0), DetSin(theta + TC_PI / 2.0), 0.0};
        double o = 0.0;
        double e = 0.0;
        int32_t monsterSide = 0;
        for (int32_t r = 0; r < (int32_t)side->numberOfRaces && r < OOB_MAX_RACES; r++) {
            TcVector_t position = {o * lateral.x + d * forward.x, o * lateral.y + d * forward.y, 0.0};
            // One monster race marks the whole side: the races after it also face theta, and the
            // angle does not advance at the end.
            if (side->race[r].id >= RACE_MONSTER_FIRST) {
                position = TcVector_t{0.0, 0.0, 0.0};
                monsterSide = 1;
            }
            const double heading = monsterSide ? theta : theta + TC_PI;
            e = _TcDeployRace(s, r, &position, heading, theta, &forward, &lateral, e, &groupCursor);
            // Places the races alternately to either side of the first. With a constant e the
            // lateral offsets are 0, -3e, 3e, -6e, 6e; since e can grow from race to race, the
            // real steps can be wider.
            if (r % 2 == 0)
                o -= (r + 1) * e * 3.0;
            else
                o += (r + 1) * e * 3.0;
            if (side->race[r].starbase != nullptr && GASSERT_MSG(base >= 0, "baseEntity != NULL")) {
                if (GTcEntity[base].radius + GTcUnitDistance > e)
                    e = GTcEntity[base].radius + GTcUnitDistance;
                _TcDeployStarbase(s, r, base, &position, theta + TC_PI, &forward, e);
            }
        }
        // The monster's side leaves theta for the next side, so the others stay evenly spaced
        // wherever it stands in the list.
        if (!monsterSide)
            theta += step;
    }

    // Runs after all sides are placed, so the recorded positions are final. Missiles are left out.
    for (int32_t i = 0; i < GTcEntityCount; i++) {
        if (!_TcTurnIsUnit(&GTcEntity[i]))
            continue;
        _TcTurnRecordPfs(i);
        _TcTurnRecord(TC_EVENT_IS_IN_COMBAT, i, 1, 0);
        _TcTurnRecordStatus(i);
    }
    TcEventRecord(TC_EVENT_TURNINITEND, nullptr);
    // Must be read between the two events: the time of the first is the turn's start, that of the
    // second its end.
    GTcTurnStart = _TcTurnSeconds(TcEventListLastTime());
    TcEventRecord(TC_EVENT_END_OF_TURN, nullptr);
    GTcTurnEnd = _TcTurnSeconds(TcEventListLastTime());
}

// ---------------------------------------------------------------------------
// The combat turn

// Leaders and tactics of every group.
static void _TcTurnGroups(void)
{
    for (int32_t g = 0; g < GTcGroupCount; g++) {
        TcGroup_t *group = &GTcGroup[g];
        // The election is repeated every turn. A result of -1 is recorded too, so the event list
        // also shows a group left without a leader; such a group, like a monster group, has no
        // tactic event.
        int32_t leader = AiutilElectLeader(group);
        _TcTurnRecord(TC_EVENT_GROUP_LEADER, g, leader, 0);
        if (leader == -1 || group->kind == TC_GROUP_KIND_MONSTER)
            continue;
        GASSERT_MSG(group->tactic > TACTIC_INVALID && group->tactic <= TACTIC_HOLD,
                    "group->tactic > TACTIC_INVALID && group->tactic <= TACTIC_HOLD");
        _TcTurnRecord(TC_EVENT_GROUP_TACTIC, g, group->tactic, 0);
    }
}

// The turn-start state of one entity and its events.
static void _TcTurnStartEntity(int32_t index)
{
    TcEntity_t *entity = &GTcEntity[index];
    entity->eventTick = -1;
    // Entities out of the battle get a single event saying so, and their state and flags stay as
    // they are.
    if (entity->type == TC_ENTITY_MISSILE || (entity->flags & (TC_FLAG_DESTROYED | TC_FLAG_ESCAPED)) != 0) {
        _TcTurnRecord(TC_EVENT_IS_IN_COMBAT, index, 0, 0);
        return;
    }
    entity->pathEndTime = 0.0;
    // Keeps the three lasting flags and drops the rest, such as the mark that _TcTurnCloaking sets
    // later in the turn.
    entity->flags &= (uint16_t)(TC_FLAG_ACTIVE | TC_FLAG_DESTROYED | TC_FLAG_ESCAPED);
    // The order matters: turnStartState holds where the last turn or the deployment left the
    // entity, and both working states are rebuilt from it before the events below record them.
    entity->planState = entity->turnStartState;
    entity->pfs = entity->planState;
    _TcTurnRefreshTrig(entity);
    _TcTurnRecord(TC_EVENT_IS_IN_COMBAT, index, 1, 0);
    _TcTurnRecordPfs(index);
    _TcTurnRecordStatus(index);
    _TcTurnRecord(TC_EVENT_NILPATH, index, 0, 0);
    const int32_t cloakState = entity->pfs.cloaked ? TC_CLOAK_CLOAKED : TC_CLOAK_NONE;
    switch (entity->type) {
    case TC_ENTITY_SHIP: {
        TcShip_t *ship = &entity->ship;
        ship->beamBank0.shotsFired = 0;
        ship->beamBank1.shotsFired = 0;
        ship->launcher.fired = 0;
        ship->hull.hullFlags &= ~TC_HULL_HIT;
        // Cleared for every ship; _TcTurnCloaking sets it again for those that stay hidden.
        ship->shipData.flags &= (uint8_t)~TC_SHIP_OUT_OF_FIGHT;
        if (entity->pfs.cloaked)
            ship->hull.hullFlags |= TC_HULL_SHIELDS_DOWN;
        // A drift order lasts until the next turn begins and then turns into a retreat. This comes
        // before the comparison below, so the event carries the new order.
        if (ship->shipData.order == TACTIC_DRIFT)
            ship->shipData.order = TACTIC_RETREAT;
        ship->hull.cloakState = cloakState;
        // _TcTurnGroups has already recorded the group's tactic; ships that follow it need no
        // event of their own.
        if (ship->shipData.order != GROUP(entity)->tactic)
            _TcTurnRecord(TC_EVENT_TACTIC, index, ship->shipData.order, 0);
        break;
    }
    case TC_ENTITY_STARBASE:
        entity->base.beam.shotsFired = 0;
        entity->base.launcher.fired = 0;
        entity->base.hull.hullFlags &= ~TC_HULL_HIT;
        break;
    case TC_ENTITY_MONSTER:
        // The target of the last turn is forgotten before AiutilChooseTargets runs.
        entity->monster.targetSlot = -1;
        entity->monster.beam.shotsFired = 0;
        entity->monster.launcher.fired = 0;
        entity->monster.hull.hullFlags &= ~TC_HULL_HIT;
        entity->monster.hull.cloakState = cloakState;
        break;
    default:
        GASSERT_MSG(0, "0");
        break;
    }
}

// Cloaked ships and monsters decloak for an attacking order, else stay
// hidden and (but for race 43) out of the fight.
static void _TcTurnCloaking(void)
{
    for (int32_t i = 0; i < GTcEntityCount; i++) {
        TcEntity_t *entity = &GTcEntity[i];
        if (!_TcTurnIsMover(entity) || (entity->flags & TC_FLAG_ACTIVE) == 0 || !entity->pfs.cloaked)
            continue;
        // Remembers that the entity began the turn cloaked, even if it decloaks just below.
        entity->flags |= TC_FLAG_CLOAKED_THIS_TURN;
        Ship_t *record = TcEntityShipRecord(entity);
        TcHull_t *hull = TcEntityHull(entity);
        if (TcInfoIsManoeuvreOrder(record->order)) {
            uint32_t event = _TcTurnRecord(TC_EVENT_CLOAK, i, 0, 0);
            hull->cloakState = TC_CLOAK_DECLOAKING;
            // The fade is timed from the recorded event, so playback and engine use the same
            // moment.
            hull->cloakTime = _TcTurnEventSeconds(event);
        } else {
            hull->cloakState = TC_CLOAK_CLOAKED;
            if (!MonsterKindDoes(TcEntityOwner(entity), MONSTER_KIND_FIGHTS_CLOAKED))
                record->flags |= TC_SHIP_OUT_OF_FIGHT;
        }
    }
}

// Retreats and cloaking at the turn's end.
static void _TcTurnEndOrders(void)
{
    // Runs after planning and weapons, so the orders take effect at the end of the turn that was
    // fought under them.
    for (int32_t i = 0; i < GTcEntityCount; i++) {
        TcEntity_t *entity = &GTcEntity[i];
        if (!_TcTurnIsMover(entity) || (entity->flags & TC_FLAG_ACTIVE) == 0)
            continue;
        const int32_t order = TcEntityShipRecord(entity)->order;
        if (order == TACTIC_RETREAT) {
            _TcTurnRecord(TC_EVENT_RETREATS, i, 0, 0);
        } else if (order == TACTIC_EVADE_CLOAKED) {
            uint32_t event = _TcTurnRecord(TC_EVENT_CLOAK, i, 1, 0);
            TcHull_t *hull = TcEntityHull(entity);
            hull->cloakState = TC_CLOAK_CLOAKING;
            hull->cloakTime = _TcTurnEventSeconds(event);
        }
    }
}

static uint32_t _TcTurnLatest(uint32_t tick)
{
    uint32_t latest = TcEventListLastTime();
    // Keeps the clock from falling behind the last recorded event when events run past the planned
    // tick.
    return latest > tick ? latest : tick;
}

// Fights one whole turn in a fixed order: start states, targets and cloaking, movement plans,
// weapons, energy, closing orders. It then carries the final states over to the next turn and
// writes the events to file, from which TcGotoCombatTurn can load them. Deployment must have run
// before the first turn.
int32_t TcCombatTurn(void)
{
    TcEventListClear();
    // A provisional end; the real one is set from the last event further down.
    GTcTurnEnd = GTcTurnLength;
    const uint32_t endTick = TC_TURN_TICKS;
    GTcTick = 0;
    GTcViewTime = 0.0;
    GTcCombatTurn += 1;

    // Groups come first, so a group's tactic stands in the event list before the ships that depart
    // from it.
    _TcTurnGroups();
    for (int32_t i = 0; i < GTcEntityCount; i++)
        _TcTurnStartEntity(i);

    uint32_t start = TcEventRecord(TC_EVENT_TURNINITEND, nullptr);
    TcEvent_t event;
    const uint8_t *payload = nullptr;
    // The time this event received is the turn's real start, and all entities are moved to it
    // before targets are chosen.
    TcEventGet(start, &event, &payload);
    GTcTick = event.time;
    GTcTurnStart = _TcTurnSeconds(GTcTick);
    for (int32_t i = 0; i < GTcEntityCount; i++)
        AigenMoveEntityTo(&GTcEntity[i], GTcTurnStart);

    AiutilChooseTargets();
    _TcTurnCloaking();

    // The sum is smaller than endTick only if the 32-bit addition wraps; otherwise the turn ends
    // at endTick, however far the start events have moved GTcTick.
    const uint32_t turnEnd = GTcTick + endTick < endTick ? GTcTick + endTick : endTick;
    AigenPlanTurn(GTcTurnLength);
    GTcTick = _TcTurnLatest(turnEnd);
    WeaponsStep((uint32_t)TC_TICKS_PER_SECOND, turnEnd);
    for (int32_t i = 0; i < GTcEntityCount; i++)
        TcEnergyStep(&GTcEntity[i]);
    GTcTick = _TcTurnLatest(endTick);

    _TcTurnEndOrders();
    // Records shields and hit points as the fighting left them, for active entities alone.
    for (int32_t i = 0; i < GTcEntityCount; i++)
        if ((GTcEntity[i].flags & TC_FLAG_ACTIVE) != 0 && GTcEntity[i].type != TC_ENTITY_MISSILE)
            _TcTurnRecordStatus(i);
    TcEventRecord(TC_EVENT_END_OF_TURN, nullptr);
    // The closing event may lie past endTick, so the turn's end is taken from it and not from the
    // nominal length.
    GTcTick = _TcTurnLatest(endTick);
    GTcTurnEnd = _TcTurnSeconds(GTcTick);

    for (int32_t i = 0; i < GTcEntityCount; i++) {
        TcEntity_t *entity = &GTcEntity[i];
        if (!_TcTurnIsMover(entity))
            continue;
        // With the path finished, the state at the turn's end becomes the next turn's start;
        // _TcTurnStartEntity reads it from there.
        entity->eventTick = -1;
        AigenMoveEntityTo(entity, GTcTurnEnd);
        entity->turnStartState = entity->pfs;
    }

    GTcViewTime = -1.0;
    GTcViewTurn = GTcCombatTurn;
    // Comes last, when the event list and the turn's times are complete.
    TcEventFileWrite(GTcCombatTurn);
    return 1;
}

// ---------------------------------------------------------------------------
// Turn navigation

uint32_t TcGotoCombatTurn(int32_t n)
{
    GTcViewTime = -1.0;
    if (n == 0)
        n = 1;
    if (n > GTcCombatTurn)
        n = GTcCombatTurn;
    // The turn is already loaded, so its start tick is enough.
    if (n == GTcViewTurn)
        return _TcTurnTicks(GTcTurnStart);
    // Events can only be played forwards, so going back restarts at turn 1. From turn 5 to 3,
    // turns 1 and 2 are loaded and played to their ends, then turn 3 is loaded and played to its
    // start. Going forwards first plays out the current turn.
    if (n < GTcViewTurn)
        GTcViewTurn = 0;
    else
        TcEventListPlayTo(GTcTurnEnd, nullptr, nullptr);
    uint32_t tick = _TcTurnTicks(GTcTurnStart);
    for (;;) {
        // If a turn cannot be loaded, the view stays on the last one that could, and its start
        // tick is returned.
        if (!TcLoadCombatTurn(GTcViewTurn + 1, &tick)) {
            tick = _TcTurnTicks(GTcTurnStart);
            break;
        }
        GTcViewTurn += 1;
        if (GTcViewTurn == n)
            break;
        // Every turn on the way is played to its end, because the next one builds on the state it
        // leaves.
        TcEventListPlayTo(GTcTurnEnd, nullptr, nullptr);
    }
    TcEventListPlayTo(GTcTurnStart, nullptr, nullptr);
    return tick;
}

uint32_t TcPreviousCombatTurn(void)
{
    // From turn 1 this asks for turn 0, which TcGotoCombatTurn raises to 1, so the view stays on
    // the first turn.
    TcGotoCombatTurn(GTcViewTurn - 1);
    return _TcTurnTicks(GTcTurnStart);
}

uint32_t TcNextCombatTurn(void)
{
    if (GTcViewTurn < GTcCombatTurn)
        return TcGotoCombatTurn(GTcViewTurn + 1);
    // On the last turn fought there is nothing to load; the answer is the end of that turn instead
    // of a start.
    return _TcTurnTicks(GTcTurnEnd);
}
