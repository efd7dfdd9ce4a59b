// The weapons phase on battles built from the records directly: the damage
// rule through shields to hulls, chances and damage at range, mount arcs and
// ranges just inside and just outside, banks without shots, holding fire,
// torpedo launch distances, arcs and hits, a target destroyed with its later
// shots cancelled, the energy rules and reproducible draws.
//
// Every entity here stands still (it follows no path), so its state at any
// time is its current movement state.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "lib/detmath/detmath.h"
#include "lib/tactical/tc.h"
#include "lib/tactical/tcinfo.h"
#include "lib/tactical/tcmath/vector.h"
#include "lib/tactical/tcutil/tcutil.h"
#include "lib/tactical/weapons/energy.h"
#include "lib/tactical/weapons/weapons.h"
#include "source/game/empireids.h"
#include "source/util/random.h"
#include "source/util/randomtest.h"

namespace {

// ---------------------------------------------------------------------------
// A small battle: entities and groups made from the records, the replay
// applying what the weapons record (damage outcomes, destruction, launches,
// the turn's opening states).

struct Battle {
    std::vector<TcEntity_t> entities;
    std::vector<TcGroup_t> groups;
    OrderOfBattle_t oob;
    TcSpline_t spline;
};

Battle *battle;

TcEntity_t *E(int32_t index)
{
    return &GTcEntity[index];
}

void ResetEntity(int32_t entity, int32_t forValidation)
{
    TcEntity_t *e = E(entity);
    e->pfs = e->planState;
    e->pathKind = TC_PATH_NONE;
    if (forValidation)
        e->eventTick = -1;
}

void Outcome(int32_t target, int32_t destroyed, const TcOutcome_t *outcome)
{
    TcEntity_t *e = E(target);
    TcHull_t *hull = TcEntityHull(e);
    if (destroyed) {
        e->pfs = outcome->finalState;
        hull->shields = 0;
        hull->hitPoints = 0;
        e->flags = TC_FLAG_DESTROYED;
    } else {
        hull->shields = outcome->damage.shields;
        hull->hitPoints = outcome->damage.hitPoints;
    }
}

void ApplyEvent(const TcEvent_t *event, const uint8_t *payload)
{
    switch (event->type) {
    case TC_EVENT_IS_IN_COMBAT: {
        int32_t entity, value;
        std::memcpy(&entity, payload, 4);
        std::memcpy(&value, payload + 4, 4);
        E(entity)->flags = value ? TC_FLAG_ACTIVE : 0;
        break;
    }
    case TC_EVENT_PFS: {
        int32_t entity;
        std::memcpy(&entity, payload, 4);
        std::memcpy(&E(entity)->pfs, payload + 4, sizeof(TCPfs_t));
        break;
    }
    case TC_EVENT_SHIP_STATUS: {
        int32_t entity, shields, hitPoints;
        std::memcpy(&entity, payload, 4);
        std::memcpy(&shields, payload + 4, 4);
        std::memcpy(&hitPoints, payload + 8, 4);
        TcEntityHull(E(entity))->shields = shields;
        TcEntityHull(E(entity))->hitPoints = hitPoints;
        break;
    }
    case TC_EVENT_BEAM_FIRED: {
        TCBeamFired_t beam;
        std::memcpy(&beam, payload, sizeof(beam));
        if (beam.damage != 0)
            Outcome(beam.target, (beam.flags & TC_BEAM_DESTROYED) != 0, &beam.outcome);
        break;
    }
    case TC_EVENT_PROJ_FIRED: {
        TCProjFired_t fired;
        std::memcpy(&fired, payload, sizeof(fired));
        TcEntity_t *missile = E(fired.missile);
        missile->flags = TC_FLAG_ACTIVE;
        missile->missile.launchTime = event->time / TC_TICKS_PER_SECOND;
        missile->missile.aimPoint = fired.aimPoint;
        missile->missile.missileFlags = 0;
        missile->pfs = missile->planState;
        break;
    }
    case TC_EVENT_PROJ_HITS: {
        TCProjHit_t hit;
        std::memcpy(&hit, payload, sizeof(hit));
        E(hit.missile)->flags = 0;
        Outcome(hit.target, (hit.flags & TC_HIT_DESTROYED) != 0, &hit.outcome);
        break;
    }
    case TC_EVENT_THRENNEL_HITS: {
        TCThrennelHit_t hit;
        std::memcpy(&hit, payload, sizeof(hit));
        Outcome(hit.target, (hit.flags & TC_HIT_DESTROYED) != 0, &hit.outcome);
        break;
    }
    default:
        break;
    }
}

int32_t IsActive(int32_t entity)
{
    return (E(entity)->flags & TC_FLAG_ACTIVE) != 0;
}

uint32_t GetEventTick(int32_t entity)
{
    return (uint32_t)E(entity)->eventTick;
}

void SetEventTick(int32_t entity, uint32_t tick)
{
    E(entity)->eventTick = (int32_t)tick;
}

const TcReplayHooks_t hooks = {ResetEntity, ApplyEvent, IsActive, nullptr, GetEventTick, SetEventTick};

// A view record per view object index (set by the tests).
std::vector<std::vector<uint8_t>> mounts;
std::vector<TcViewObject_t> views;

const TcViewObject_t *GetView(int32_t viewObject)
{
    if (viewObject < 0 || viewObject >= (int32_t)views.size())
        return nullptr;
    return &views[(size_t)viewObject];
}

void SetMounts(int32_t entity, std::vector<uint8_t> codes)
{
    int32_t index = (int32_t)mounts.size();
    mounts.push_back(std::move(codes));
    views.clear();
    for (auto &m : mounts)
        views.push_back(TcViewObject_t{(int32_t)m.size(), m.data()});
    E(entity)->viewObject = index;
    WeaponsSetObjViewGetObject(GetView);
}

TcBeamWeapon_t Beam(double range, int32_t accuracy, int32_t shots, int32_t damage, int32_t interval)
{
    TcBeamWeapon_t beam;
    std::memset(&beam, 0, sizeof(beam));
    beam.cosHalfArc = 0.5;
    beam.range = range;
    beam.accuracy = accuracy;
    beam.shots = shots;
    beam.multiplier = 1;
    beam.damage = damage;
    beam.interval = interval;
    return beam;
}

TcHull_t Hull(int32_t shields, int32_t hitPoints)
{
    TcHull_t hull;
    std::memset(&hull, 0, sizeof(hull));
    hull.shieldMax = shields;
    hull.shields = shields;
    hull.hitPoints = hitPoints;
    hull.hitPointMax = hitPoints;
    hull.damageConductance = 100;
    return hull;
}

class WeaponsTest : public ::testing::Test {
protected:
    Battle b;

    void SetUp() override
    {
        battle = &b;
        std::memset(&b.oob, 0, sizeof(b.oob));
        b.oob.numberOfSides = 2;
        std::memset(&b.spline, 0, sizeof(b.spline));
        GSpline = &b.spline;
        GOrderOfBattle = &b.oob;
        // Group 0 (side 0) and group 1 (side 1), both warship groups.
        b.groups.resize(2);
        for (int32_t g = 0; g < 2; g++) {
            std::memset(&b.groups[(size_t)g], 0, sizeof(TcGroup_t));
            b.groups[(size_t)g].side = g;
            b.groups[(size_t)g].kind = 0;
            b.groups[(size_t)g].leader = -1;
        }
        GTcGroup = b.groups.data();
        GTcGroupCount = 2;
        GTcEntity = nullptr;
        GTcEntityCount = 0;
        mounts.clear();
        views.clear();
        WeaponsSetObjViewGetObject(nullptr);
        RandomReset();
        RandomSeedCombat(12345, 1);
        TcEventListFree();
        TcEventListSetReplayHooks(&hooks);
        GTcTurnStart = 0.0;
        GTcTurnEnd = GTcTurnLength;
        GTcViewTime = -1.0;
        GTcTick = 0;
    }

    void TearDown() override
    {
        TcEventListFree();
        TcEventListSetReplayHooks(nullptr);
        TcEventListSetCounts(0, 0);
        WeaponsSetObjViewGetObject(nullptr);
        GTcEntity = nullptr;
        GTcEntityCount = 0;
        GTcGroup = nullptr;
        GTcGroupCount = 0;
        GOrderOfBattle = nullptr;
        GSpline = nullptr;
    }

    // Ships (each followed by `torpedoes` missile slots), at x along the x
    // axis facing +x, in the given groups.
    struct ShipPlan {
        double x, y;
        int32_t group;
        int32_t torpedoes;
    };

    std::vector<int32_t> Build(const std::vector<ShipPlan> &plans)
    {
        std::vector<int32_t> index;
        size_t count = 0;
        for (const ShipPlan &s : plans)
            count += 1 + (size_t)s.torpedoes;
        b.entities.assign(count, TcEntity_t{});
        std::memset(b.entities.data(), 0, count * sizeof(TcEntity_t));
        GTcEntity = b.entities.data();
        GTcEntityCount = (int32_t)count;
        int32_t at = 0;
        for (const ShipPlan &s : plans) {
            TcEntity_t *e = E(at);
            e->type = TC_ENTITY_SHIP;
            e->flags = TC_FLAG_ACTIVE;
            e->radius = 10.0;
            e->pfs.position = TcVector_t{s.x, s.y, 0.0};
            e->planState = e->pfs;
            e->turnStartState = e->pfs;
            e->group = s.group;
            e->next = e->previous = at;
            e->viewObject = 0;
            e->eventTick = -1;
            e->ship.shipData.target = -1;
            e->ship.shipData.order = TACTIC_CLOSE_ASSAULT;
            e->ship.shipData.flags = TC_SHIP_TARGET_IS_ENTITY;
            e->ship.shipData.experienceLevel = 0;
            e->ship.hull = Hull(0, 100);
            e->ship.launcher.torpedoes = s.torpedoes;
            e->ship.launcher.salvo = 1;
            index.push_back(at);
            for (int32_t k = 1; k <= s.torpedoes; k++) {
                TcEntity_t *m = E(at + k);
                m->type = TC_ENTITY_MISSILE;
                m->maxSpeed = TC_MISSILE_SPEED;
                m->next = m->previous = at + k;
                m->group = -1;
                m->viewObject = -1;
                m->missile.target = -1;
                m->missile.launcher = at;
            }
            at += 1 + s.torpedoes;
        }
        TcEventListSetCounts(GTcEntityCount, GTcGroupCount);
        return index;
    }

    // The opening of the turn as the combat turn records it: every unit in
    // combat with its shields and hit points, every missile out.
    void OpenTurn()
    {
        for (int32_t i = 0; i < GTcEntityCount; i++) {
            TcEntity_t *e = E(i);
            TcEventArgs_t in = {i, e->type == TC_ENTITY_MISSILE ? 0 : 1, 0, nullptr};
            TcEventRecordAt(0, TC_EVENT_IS_IN_COMBAT, &in);
            if (e->type != TC_ENTITY_MISSILE) {
                TcHull_t *hull = TcEntityHull(e);
                TcEventArgs_t status = {i, hull->shields, hull->hitPoints, nullptr};
                TcEventRecordAt(0, TC_EVENT_SHIP_STATUS, &status);
            }
        }
        TcEventRecordAt(0, TC_EVENT_TURNINITEND, nullptr);
    }

    // Turns an entity to face heading (its plan state too, which every
    // replay starts from). The stand-in's all-round mount holds no target
    // straight behind: the arc test weighs the surfaces' distance.
    void Face(int32_t entity, double heading)
    {
        E(entity)->pfs.angles.heading = heading;
        E(entity)->planState = E(entity)->pfs;
    }

    // A crew-level-4 ship (0) at 200 from a target (1) of hitPoints: a
    // chance of 58.0 percent, two shots of 5.
    std::vector<int32_t> PatientFirer(int32_t hitPoints)
    {
        std::vector<int32_t> s = Build({{0, 0, 0, 0}, {220, 0, 1, 0}});
        E(s[0])->ship.shipData.experienceLevel = 4;
        E(s[0])->ship.beamBank0 = Beam(1000.0, 60, 2, 5, 0);
        E(s[1])->ship.hull = Hull(0, hitPoints);
        E(s[0])->ship.shipData.target = s[1];
        OpenTurn();
        return s;
    }

    // The entity's launcher: range 975, launch distance 80, multiplier 1.
    static void ArmLauncher(int32_t entity, int32_t accuracy, int32_t torpedoes, int32_t damage)
    {
        TcTorpedoLauncher_t *launcher = TcInfoGetTorpedoLauncher(E(entity));
        launcher->range = 975.0;
        launcher->launchDistance = 80.0;
        launcher->accuracy = accuracy;
        launcher->torpedoes = torpedoes;
        launcher->multiplier = 1;
        launcher->damage = damage;
    }

    void Aim(int32_t firer, int32_t target)
    {
        E(firer)->ship.shipData.target = target;
    }

    struct Found {
        uint32_t time;
        uint32_t type;
        std::vector<uint8_t> payload;
    };

    std::vector<Found> Events(uint32_t type)
    {
        std::vector<Found> out;
        for (uint32_t i = 0; i < GEventIndex; i++) {
            TcEvent_t event;
            const uint8_t *payload;
            TcEventGet(i, &event, &payload);
            if (event.type != type)
                continue;
            uint32_t size = type == TC_EVENT_BEAM_FIRED ? sizeof(TCBeamFired_t)
                            : type == TC_EVENT_PROJ_FIRED ? sizeof(TCProjFired_t)
                            : type == TC_EVENT_PROJ_HITS || type == TC_EVENT_NOEVENT ? sizeof(TCProjHit_t)
                                                                                      : 0;
            out.push_back({event.time, event.type, std::vector<uint8_t>(payload, payload + size)});
        }
        return out;
    }

    static TCBeamFired_t AsBeam(const Found &f)
    {
        TCBeamFired_t beam;
        std::memcpy(&beam, f.payload.data(), sizeof(beam));
        return beam;
    }
};

// ---------------------------------------------------------------------------
// The damage rule

TEST(WeaponsDamage, ShieldsAndHulls)
{
    struct Case {
        int32_t shields, threshold, flags, hitPoints, conductance;
        int32_t damage, multiplier, penetration;
        int32_t result, shieldsAfter, hitPointsAfter, markedHit;
    } cases[] = {
        // Threshold 10 with penetration 4 absorbs 6 of every hit.
        {100, 10, 0, 100, 100, 5, 3, 4, 0, 100, 100, 0},
        {100, 10, 0, 100, 100, 20, 3, 4, 0, 58, 100, 1},
        {42, 10, 0, 100, 100, 20, 3, 4, 0, 0, 100, 1},
        {30, 10, 0, 100, 100, 20, 3, 4, 12, 0, 88, 1},
        // Penetration above the threshold takes nothing off.
        {30, 4, 0, 100, 100, 10, 1, 9, 0, 20, 100, 1},
        // Shields at 0 absorb nothing: everything overflows.
        {0, 10, 0, 100, 100, 20, 2, 0, 40, 0, 60, 1},
        // Shields down: the hull takes damage x multiplier.
        {100, 10, TC_HULL_SHIELDS_DOWN, 100, 100, 7, 3, 0, 21, 100, 79, 1},
        // Conductance 25: 40 loses 10; 150 destroys at once.
        {0, 0, TC_HULL_SHIELDS_DOWN, 100, 25, 40, 1, 0, 10, 0, 90, 1},
        {0, 0, TC_HULL_SHIELDS_DOWN, 100, 25, 150, 1, 0, 150, 0, 0, 1},
        {0, 0, TC_HULL_SHIELDS_DOWN, 100, 25, 100, 1, 0, 100, 0, 0, 1},
    };
    for (const Case &c : cases) {
        TcHull_t hull = Hull(c.shields, c.hitPoints);
        hull.shieldThreshold = c.threshold;
        hull.hullFlags = (uint32_t)c.flags;
        hull.damageConductance = c.conductance;
        int32_t result = WeaponsApplyDamage(&hull, c.damage, c.multiplier, c.penetration);
        EXPECT_EQ(result, c.result) << c.shields << " " << c.damage;
        EXPECT_EQ(hull.shields, c.shieldsAfter) << c.shields << " " << c.damage;
        EXPECT_EQ(hull.hitPoints, c.hitPointsAfter) << c.shields << " " << c.damage;
        EXPECT_EQ((hull.hullFlags & TC_HULL_HIT) != 0, c.markedHit != 0) << c.shields << " " << c.damage;
    }
}

TEST(WeaponsDamage, HullRule)
{
    struct Case {
        int32_t hitPoints, conductance, amount, result, after;
    } cases[] = {
        {100, 25, 40, 10, 90}, {100, 25, 150, 150, 0}, {100, 60, 99, 59, 41}, {100, 100, 0, 0, 100},
    };
    for (const Case &c : cases) {
        TcHull_t hull = Hull(0, c.hitPoints);
        hull.damageConductance = c.conductance;
        EXPECT_EQ(WeaponsApplyHullDamage(&hull, c.amount), c.result) << c.amount;
        EXPECT_EQ(hull.hitPoints, c.after) << c.amount;
        EXPECT_NE(hull.hullFlags & TC_HULL_HIT, 0u);
    }
}

TEST(WeaponsDamage, DamageAtRange)
{
    TcBeamWeapon_t beam = Beam(1000.0, 0, 1, 30, 0);
    struct Case {
        double range;
        int32_t damage;
    } cases[] = {{0.0, 30}, {500.0, 30}, {750.0, 15}, {900.0, 6}, {1000.0, 0}, {1000.5, 0}, {2000.0, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(WeaponsBeamDamageAtRange(&beam, c.range), c.damage) << c.range;
    TcBeamWeapon_t none = Beam(0.0, 0, 1, 30, 0);
    EXPECT_EQ(WeaponsBeamDamageAtRange(&none, 0.0), 0);
}

TEST(WeaponsDamage, HitChances)
{
    TcBeamWeapon_t beam = Beam(2000.0, 80, 1, 1, 0);
    TcHull_t hull = Hull(0, 1);
    hull.defence = 20;
    struct Case {
        double range;
        int32_t chance;
    } cases[] = {{0.0, 600}, {49.0, 600}, {50.0, 590}, {1000.0, 500}, {1049.0, 500}, {1050.0, 490}, {7000.0, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(WeaponsBeamHitChance(&beam, &hull, c.range), c.chance) << c.range;

    TcTorpedoLauncher_t launcher;
    std::memset(&launcher, 0, sizeof(launcher));
    struct Torpedo {
        int32_t accuracy, defence, chance;
    } torpedoes[] = {{50, 20, 300}, {20, 20, 0}, {10, 20, 0}, {120, 0, 1200}};
    for (const Torpedo &t : torpedoes) {
        launcher.accuracy = t.accuracy;
        hull.defence = t.defence;
        EXPECT_EQ(WeaponsTorpedoHitChance(&launcher, &hull), t.chance) << t.accuracy;
    }
}

TEST(WeaponsDamage, RollsInThousandths)
{
    struct Case {
        int32_t draw, roll;
    } cases[] = {{1, 0}, {2147483646, 999}, {1073741824, 500}, {2147484, 1}, {2147483, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(WeaponsRollThousandths(c.draw), c.roll) << c.draw;
}

// ---------------------------------------------------------------------------
// Mounts, arcs and ranges

TEST(WeaponsMounts, DirectionsAndArcs)
{
    const double r = std::sqrt(0.5);
    struct Case {
        int32_t code;
        double x, y, z, arcCos;
    } cases[] = {
        {192, 1, 0, 0, -1.0},      {1, 1, 0, 0, 0.5},          {2, -1, 0, 0, 0.5},     {8, 0, 1, 0, 0.5},
        {4, 0, -1, 0, 0.5},        {64 | 1, 1, 0, 0, 0.866},   {128 | 2, -1, 0, 0, 0.0}, {192 | 8, 0, 1, 0, 0.5},
        {16, 0, 0, 1, 0.5},        {32, 0, 0, -1, 0.5},        {128 | 16, 0, 0, 1, 0.0}, {9, r, r, 0, 0.5},
        {16 | 1, r, 0, r, 0.5},    {32 | 2, -r, 0, -r, 0.5},   {3, 1, 0, 0, 0.5},      {64 | 15, 1, 0, 0, 0.866},
    };
    for (const Case &c : cases) {
        TcVector_t d;
        double arcCos = WeaponsMountArc(c.code, &d);
        EXPECT_DOUBLE_EQ(arcCos, c.arcCos) << c.code;
        EXPECT_NEAR(d.x, c.x, 1e-12) << c.code;
        EXPECT_NEAR(d.y, c.y, 1e-12) << c.code;
        EXPECT_NEAR(d.z, c.z, 1e-12) << c.code;
    }
}

TEST_F(WeaponsTest, MountsWithoutViewHoldNothing)
{
    std::vector<int32_t> s = Build({{0, 0, 0, 0}, {100, 0, 1, 0}});
    // The stand-in view: one all-round mount for every entity.
    EXPECT_EQ(WeaponsMountMask(E(s[0]), E(s[1])), 1u);
    SetMounts(s[0], {});
    EXPECT_EQ(WeaponsMountMask(E(s[0]), E(s[1])), 0u);
    E(s[0])->viewObject = 7;  // no record
    EXPECT_EQ(WeaponsMountMask(E(s[0]), E(s[1])), 0u);
    SetMounts(s[0], {2, 8, 1, 4});  // back, left, forward, right
    EXPECT_EQ(WeaponsMountMask(E(s[0]), E(s[1])), 4u);
}

TEST_F(WeaponsTest, ArcsJustInsideAndJustOutside)
{
    // Centres 520 apart, surfaces 500: a forward mount of 60 degrees holds
    // the target while cos(angle) x 520 >= 0.5 x 500.
    std::vector<int32_t> s = Build({{0, 0, 0, 0}, {0, 0, 1, 0}});
    SetMounts(s[0], {1});
    double edge = std::acos(250.0 / 520.0);
    struct Case {
        double angle;
        uint32_t mask;
    } cases[] = {{0.0, 1}, {edge - 1e-6, 1}, {edge + 1e-6, 0}, {-(edge - 1e-6), 1}, {-(edge + 1e-6), 0}};
    for (const Case &c : cases) {
        E(s[1])->pfs.position = TcVector_t{520.0 * std::cos(c.angle), 520.0 * std::sin(c.angle), 0.0};
        EXPECT_EQ(WeaponsMountMask(E(s[0]), E(s[1])), c.mask) << c.angle;
    }
    // The firer turned a quarter to the left: the forward mount follows.
    E(s[0])->pfs.angles.heading = TC_HALF_PI;
    E(s[1])->pfs.position = TcVector_t{0.0, 520.0, 0.0};
    EXPECT_EQ(WeaponsMountMask(E(s[0]), E(s[1])), 1u);
    E(s[1])->pfs.position = TcVector_t{520.0, 0.0, 0.0};
    EXPECT_EQ(WeaponsMountMask(E(s[0]), E(s[1])), 0u);
}

TEST_F(WeaponsTest, RangesJustInsideAndJustOutside)
{
    std::vector<int32_t> s = Build({{0, 0, 0, 0}, {0, 0, 1, 0}});
    E(s[1])->ship.hull.defence = 10;
    struct Case {
        double surface;
        int32_t chance;
    } cases[] = {{500.0 - 1e-3, 650}, {500.0, 650}, {500.0 + 1e-3, 0}, {1e-6, 0}, {1.0, 700}};
    for (const Case &c : cases) {
        TcBeamWeapon_t beam = Beam(500.0, 80, 1, 10, 0);
        E(s[1])->pfs.position = TcVector_t{c.surface + 20.0, 0.0, 0.0};
        double d = VectorDistance(&E(s[0])->pfs.position, &E(s[1])->pfs.position) - 20.0;
        WeaponsBeamTrack(E(s[0]), &beam, E(s[1]), d, 1.5);
        EXPECT_EQ(beam.lastChance, c.chance) << c.surface;
        EXPECT_EQ(beam.firstChance, c.chance) << c.surface;
        EXPECT_DOUBLE_EQ(beam.lastTime, c.chance ? 1.5 : 0.0) << c.surface;
    }
}

TEST_F(WeaponsTest, SolutionsFirstBestAndLatest)
{
    std::vector<int32_t> s = Build({{0, 0, 0, 0}, {220, 0, 1, 0}});
    TcBeamWeapon_t beam = Beam(1000.0, 50, 1, 10, 0);
    struct Step {
        double x, t;
        int32_t first, best, last;
        double firstTime, bestTime;
    } steps[] = {
        {220, 1.0, 480, 480, 480, 1.0, 1.0},  // 200 apart: 50 - 2
        {120, 1.1, 480, 490, 490, 1.0, 1.1},  // 100 apart: better
        {520, 1.2, 480, 490, 450, 1.0, 1.1},  // 500 apart: worse, the best stays
    };
    for (const Step &st : steps) {
        E(s[1])->pfs.position.x = st.x;
        WeaponsBeamTrack(E(s[0]), &beam, E(s[1]), st.x - 20.0, st.t);
        EXPECT_EQ(beam.firstChance, st.first) << st.t;
        EXPECT_EQ(beam.bestChance, st.best) << st.t;
        EXPECT_EQ(beam.lastChance, st.last) << st.t;
        EXPECT_DOUBLE_EQ(beam.firstTime, st.firstTime) << st.t;
        EXPECT_DOUBLE_EQ(beam.bestTime, st.bestTime) << st.t;
        EXPECT_DOUBLE_EQ(beam.lastTime, st.t);
    }
}

// ---------------------------------------------------------------------------
// Tactic bonuses

TEST_F(WeaponsTest, TacticBonus)
{
    std::vector<int32_t> s = Build({{0, 0, 0, 0}, {100, 0, 1, 0}});
    struct Case {
        int32_t firerKind, firerOrder, targetKind, targetOrder, bonus;
    } cases[] = {
        {0, 5, 0, 1, 150 + 250},    // attack of kind 0 order 5, and 5 against 1
        {0, 1, 0, 5, -200},         // 5 against 1 seen from the target: its malus
        {0, 7, 0, 7, -150},         // the target evades: defence 150
        {0, 11, 0, 10, 50},         // a retreating target is easier to hit
        {1, 4, 3, 10, 150 + 150},
        {2, 1, 2, 3, 150 + 250},
        {3, 11, 3, 11, 0},
        {2, 3, 1, 2, -200},         // 2 against 3 from the target
    };
    for (const Case &c : cases) {
        GTcGroup[0].kind = c.firerKind;
        GTcGroup[1].kind = c.targetKind;
        E(s[0])->ship.shipData.order = c.firerOrder;
        E(s[1])->ship.shipData.order = c.targetOrder;
        EXPECT_EQ(WeaponsTacticBonus(E(s[0]), E(s[1])), c.bonus) << c.firerOrder << " " << c.targetOrder;
    }
}

// ---------------------------------------------------------------------------
// Firing

TEST_F(WeaponsTest, BankWithoutShotsNeverFires)
{
    // A bank of range 0 has 0 shots (the set-up's rule), as has the launcher.
    std::vector<int32_t> s = Build({{0, 0, 0, 0}, {100, 0, 1, 0}});
    E(s[0])->ship.beamBank0 = Beam(0.0, 90, 0, 10, 0);
    E(s[0])->ship.beamBank1 = Beam(0.0, 90, 0, 10, 0);
    Aim(s[0], s[1]);
    OpenTurn();
    int32_t seed = RandomGetCombatSeed();
    uint32_t before = GEventIndex;
    WeaponsStep(WEAPONS_START_TICK, TC_TURN_TICKS);
    EXPECT_EQ(GEventIndex, before);
    EXPECT_EQ(RandomGetCombatSeed(), seed);
    EXPECT_EQ(E(s[0])->ship.beamBank0.shotsFired, 0);
    EXPECT_EQ(E(s[1])->ship.hull.hitPoints, 100);
    EXPECT_EQ(WeaponsEntityFire(s[0], 1.0), 0);
}

TEST_F(WeaponsTest, StepsEndWhenEverythingIsSpent)
{
    // Crew level 4: interval 0, every shot at the first step.
    std::vector<int32_t> s = Build({{0, 0, 0, 0}, {100, 0, 1, 0}});
    E(s[0])->ship.shipData.experienceLevel = 4;
    E(s[0])->ship.beamBank0 = Beam(1000.0, 100, 3, 1, 0);
    E(s[1])->ship.hull = Hull(0, 1000);
    Aim(s[0], s[1]);
    OpenTurn();
    WeaponsClearSolutions();
    WeaponsBeamSteps(WEAPONS_START_TICK, TC_TURN_TICKS, 1);
    std::vector<Found> shots = Events(TC_EVENT_BEAM_FIRED);
    ASSERT_EQ(shots.size(), 1u);
    TCBeamFired_t beam = AsBeam(shots[0]);
    EXPECT_EQ(shots[0].time, WEAPONS_START_TICK);
    EXPECT_EQ(beam.hits + beam.misses, 3);
    EXPECT_EQ(E(s[0])->ship.beamBank0.shotsFired, 3);
    // Spent: the second step ran no more (its elapsed was never raised).
    EXPECT_EQ(E(s[0])->ship.beamBank0.elapsed, (int32_t)WEAPONS_STEP_TICKS);
}

TEST_F(WeaponsTest, ReproducibleDraws)
{
    auto fight = [&](int32_t seed) {
        RandomSeedCombat(seed, 1);
        TcEventListFree();
        std::vector<int32_t> s = Build({{0, 0, 0, 0}, {300, 0, 1, 0}});
        E(s[0])->ship.beamBank0 = Beam(1000.0, 60, 12, 5, 6554);
        E(s[1])->ship.beamBank0 = Beam(1000.0, 55, 12, 5, 6554 * 2);
        E(s[1])->ship.hull = Hull(0, 1000);
        E(s[0])->ship.hull = Hull(0, 1000);
        Face(s[1], TC_PI);
        Aim(s[0], s[1]);
        Aim(s[1], s[0]);
        OpenTurn();
        WeaponsStep(WEAPONS_START_TICK, TC_TURN_TICKS);
        return std::vector<uint8_t>(GEventList, GEventList + GEventMax);
    };
    std::vector<uint8_t> first = fight(777);
    std::vector<TCBeamFired_t> beams;
    for (const Found &f : Events(TC_EVENT_BEAM_FIRED))
        beams.push_back(AsBeam(f));
    int32_t seedAfter = RandomGetCombatSeed();
    std::vector<uint8_t> second = fight(777);
    EXPECT_EQ(first, second);
    EXPECT_EQ(RandomGetCombatSeed(), seedAfter);

    // The draws are the combat generator's, one per shot in step order, the
    // first ship before the second: replay them by hand.
    ASSERT_FALSE(beams.empty());
    RandomSeedCombat(777, 1);
    int32_t total = 0;
    for (const TCBeamFired_t &beam : beams) {
        int32_t hits = 0;
        int32_t chance = beam.firer == 0 ? (60 - 3) * 10 : (55 - 3) * 10;
        for (int32_t k = 0; k < beam.hits + beam.misses; k++)
            hits += WeaponsRollThousandths(RandomCombatInt("t", 1)) <= chance;
        EXPECT_EQ(beam.hits, hits);
        EXPECT_EQ(beam.seed, RandomGetCombatSeed());
        EXPECT_EQ(beam.damage, beam.hits * 5);
        total += beam.hits + beam.misses;
    }
    EXPECT_EQ(total, 24);
    EXPECT_NE(fight(778), first);
}

TEST_F(WeaponsTest, HealthyShipWaitsItsPatience)
{
    // Crew level 4 at a survivable target with under 90 percent: tracked
    // for 4 seconds before the first shot, the patience cut at the turn's
    // end; a target that a full volley destroys is fired at at once.
    struct Case {
        int32_t hitPoints;
        double turnEnd;
        double firstShot;
    } cases[] = {{1000, 10.0, 5.0}, {1000, 6.0, 3.5}, {10, 6.0, 1.0}};
    for (const Case &c : cases) {
        TcEventListFree();
        GTcTurnEnd = c.turnEnd;
        PatientFirer(c.hitPoints);
        WeaponsStep(WEAPONS_START_TICK, (uint32_t)(c.turnEnd * 65536.0));
        std::vector<Found> shots = Events(TC_EVENT_BEAM_FIRED);
        ASSERT_EQ(shots.size(), 1u) << c.turnEnd;
        // The first step at which the target has been tracked for the
        // (cut) patience.
        uint32_t tick = WEAPONS_START_TICK;
        while (tick < WEAPONS_START_TICK + 65536u * 10u) {
            double t = tick / TC_TICKS_PER_SECOND;
            double patience = t + 4.0 > c.turnEnd ? c.turnEnd - t : 4.0;
            if (t - 1.0 >= patience || c.hitPoints < 100)
                break;
            tick += WEAPONS_STEP_TICKS;
        }
        EXPECT_EQ(shots[0].time, tick) << c.turnEnd;
        EXPECT_NEAR(shots[0].time / TC_TICKS_PER_SECOND, c.firstShot, 0.1) << c.turnEnd;
    }
}

TEST_F(WeaponsTest, DamageThroughShieldsToHull)
{
    // Every shot hits (chance 1000); damage 20, multiplier 3, penetration 4
    // against threshold 10: 42 a shot off the shields, then the hull.
    std::vector<int32_t> s = Build({{0, 0, 0, 0}, {100, 0, 1, 0}});
    E(s[0])->ship.shipData.experienceLevel = 4;
    TcBeamWeapon_t beam = Beam(1000.0, 200, 2, 20, 0);
    beam.multiplier = 3;
    beam.penetration = 4;
    E(s[0])->ship.beamBank0 = beam;
    TcHull_t hull = Hull(50, 100);
    hull.shieldThreshold = 10;
    hull.damageConductance = 75;
    E(s[1])->ship.hull = hull;
    Aim(s[0], s[1]);
    OpenTurn();
    WeaponsStep(WEAPONS_START_TICK, TC_TURN_TICKS);
    std::vector<Found> shots = Events(TC_EVENT_BEAM_FIRED);
    ASSERT_EQ(shots.size(), 1u);
    TCBeamFired_t fired = AsBeam(shots[0]);
    EXPECT_EQ(fired.hits, 2);
    EXPECT_EQ(fired.damage, 120);
    // The resolution applies the total in one: (120 - 10) x 1 off 50
    // shields, 60 over, 45 through the crew's conductance.
    EXPECT_EQ(E(s[1])->ship.hull.shields, 0);
    EXPECT_EQ(E(s[1])->ship.hull.hitPoints, 55);
    EXPECT_NE(fired.flags & TC_BEAM_SHIELDS_DOWN, 0u);
    EXPECT_EQ(fired.flags & TC_BEAM_DESTROYED, 0u);
    EXPECT_EQ(fired.outcome.damage.hitPoints, 55);
    EXPECT_NE(E(s[1])->ship.hull.hullFlags & TC_HULL_HIT, 0u);
    EXPECT_EQ(b.oob.side[0].damage, 120);
    EXPECT_EQ(b.oob.side[1].damage, 0);
}

TEST_F(WeaponsTest, DestroyedShipLosesItsLaterShots)
{
    // Ship 0 destroys ship 1 with its first shot at 2.0 seconds; ship 1
    // fires every step and shoots in that step too, after it.
    std::vector<int32_t> s = Build({{0, 0, 0, 0}, {100, 0, 1, 0}});
    E(s[0])->ship.beamBank0 = Beam(1000.0, 200, 1, 500, 6554 * 11);
    E(s[1])->ship.beamBank0 = Beam(1000.0, 200, 40, 1, 6554);
    E(s[0])->ship.hull = Hull(0, 1000);
    Face(s[1], TC_PI);
    Aim(s[0], s[1]);
    Aim(s[1], s[0]);
    OpenTurn();
    WeaponsStep(WEAPONS_START_TICK, TC_TURN_TICKS);
    uint32_t kill = WEAPONS_START_TICK + 10 * WEAPONS_STEP_TICKS;
    int32_t killed = 0, before = 0, cancelled = 0;
    for (uint32_t i = 0; i < GEventIndex; i++) {
        TcEvent_t event;
        const uint8_t *payload;
        TcEventGet(i, &event, &payload);
        if (event.type != TC_EVENT_BEAM_FIRED && event.type != TC_EVENT_NOEVENT)
            continue;
        TCBeamFired_t beam;
        std::memcpy(&beam, payload, sizeof(beam));
        if (beam.firer == s[0]) {
            EXPECT_EQ(event.type, (uint32_t)TC_EVENT_BEAM_FIRED);
            EXPECT_EQ(event.time, kill);
            EXPECT_NE(beam.flags & TC_BEAM_DESTROYED, 0u);
            killed++;
        } else if (event.time < kill) {
            EXPECT_EQ(event.type, (uint32_t)TC_EVENT_BEAM_FIRED) << event.time;
            before++;
        } else {
            EXPECT_EQ(event.type, (uint32_t)TC_EVENT_NOEVENT) << event.time;
            cancelled++;
        }
    }
    EXPECT_EQ(killed, 1);
    EXPECT_EQ(before, 10);
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(E(s[1])->flags & TC_FLAG_ACTIVE, 0);
    EXPECT_EQ(E(s[1])->ship.hull.hitPoints, 0);
    EXPECT_EQ(E(s[0])->ship.hull.hitPoints, 1000 - 10);
}

TEST_F(WeaponsTest, HiddenOrMissingTargetsAreNotFiredAt)
{
    std::vector<int32_t> s = Build({{0, 0, 0, 0}, {100, 0, 1, 0}});
    E(s[0])->ship.beamBank0 = Beam(1000.0, 200, 5, 5, 6554 * 100);
    struct Case {
        int32_t target, cloaked;
        uint16_t flags;
        int32_t result;
    } cases[] = {
        {-1, 0, TC_FLAG_ACTIVE, 0},
        {1, 1, TC_FLAG_ACTIVE, 0},
        {1, 0, TC_FLAG_ACTIVE | TC_FLAG_CLOAKED_THIS_TURN, 0},
        {1, 0, TC_FLAG_ACTIVE, 1},
    };
    for (const Case &c : cases) {
        E(s[0])->ship.beamBank0.shotsFired = 0;
        Aim(s[0], c.target);
        E(s[1])->pfs.cloaked = c.cloaked;
        E(s[1])->flags = c.flags;
        EXPECT_EQ(WeaponsEntityFire(s[0], 1.0), c.result) << c.target << c.cloaked << c.flags;
    }
}

// ---------------------------------------------------------------------------
// Starbases

TEST_F(WeaponsTest, StarbaseFirePermission)
{
    struct Case {
        int32_t order0, order1;
        int32_t baseSide;
        uint32_t baseFlags;
        int32_t mayFire;
    } cases[] = {
        {1, 1, 0, 0, 1},                    // attacking ships clear the hold
        {11, 11, 1, 0, 0},                  // holding ships; the base is of the last side seen
        {11, 11, 0, 0, 1},                  // a base of another side clears the hold
        {1, 1, 1, TC_BASE_HOLD_FIRE, 0},    // told to hold fire
        {11, 1, 1, 0, 1},
        {1, 13, 0, 0, 1},
        {1, 13, 1, 0, 0},
    };
    for (const Case &c : cases) {
        std::vector<int32_t> s = Build({{0, 0, 0, 0}, {100, 0, 1, 0}, {200, 0, 1, 0}});
        TcEntity_t *base = E(s[2]);
        base->type = TC_ENTITY_STARBASE;
        base->group = -1;
        base->base.side = c.baseSide;
        base->base.target = -1;
        base->base.baseFlags = c.baseFlags;
        E(s[0])->ship.shipData.order = c.order0;
        E(s[1])->ship.shipData.order = c.order1;
        EXPECT_EQ(WeaponsStarbaseMayFire(), c.mayFire) << c.order0 << " " << c.order1 << " " << c.baseSide;
    }
}

TEST_F(WeaponsTest, StarbaseChoosesAVisibleEnemy)
{
    std::vector<int32_t> s = Build({{0, 0, 0, 0}, {100, 0, 1, 0}, {200, 0, 1, 0}, {300, 0, 0, 0}});
    TcEntity_t *base = E(s[3]);
    base->type = TC_ENTITY_STARBASE;
    base->group = -1;
    base->base.side = 0;
    base->base.target = -1;
    E(s[1])->pfs.cloaked = 1;
    EXPECT_EQ(WeaponsStarbaseFire(s[3]), s[2]);
    EXPECT_EQ(base->base.target, s[2]);
    base->base.target = -1;
    E(s[2])->flags |= TC_FLAG_CLOAKED_THIS_TURN;
    EXPECT_EQ(WeaponsStarbaseFire(s[3]), -1);
}

// ---------------------------------------------------------------------------
// Torpedoes

class WeaponsTorpedoTest : public WeaponsTest {
protected:
    std::vector<int32_t> s;

    void Arm(double x, double y, int32_t accuracy)
    {
        s = Build({{0, 0, 0, 2}, {x, y, 1, 0}});
        ArmLauncher(s[0], accuracy, 2, 30);
        E(s[1])->ship.hull = Hull(0, 100);
        Aim(s[0], s[1]);
        OpenTurn();
    }
};

TEST_F(WeaponsTorpedoTest, LaunchDistancesAndArc)
{
    // Both radii 10, launch distance 80, range 975: targets from 100 to
    // 995 away; a torpedo's flight of 50 per step must end within the
    // target's radius.
    const double degree = TC_PI / 180.0;
    struct Case {
        double distance, angle;
        int32_t launched;
    } cases[] = {
        {300.0, 0.0, 2},
        {100.5, 0.0, 2},             // just beyond both radii + the launch distance
        {99.5, 0.0, 0},              // just inside it
        {994.0, 0.0, 2},             // just inside the range and both radii
        {996.0, 0.0, 0},             // just beyond
        {310.0, 0.0, 2},             // the flight's end at its radius
        {311.0, 0.0, 0},             // beyond the radius of every flight's end
        {300.0, 29.99 * degree, 2},  // just within 30 degrees of the heading
        {300.0, 30.01 * degree, 0},  // just beyond
        {300.0, -30.01 * degree, 0},
        {300.0, 180.0 * degree, 0},
    };
    for (const Case &c : cases) {
        TcEventListFree();
        Arm(c.distance * std::cos(c.angle), c.distance * std::sin(c.angle), 200);
        WeaponsTorpedoDecide(s[0], 1.0, 6.0);
        EXPECT_EQ((int32_t)Events(TC_EVENT_PROJ_FIRED).size(), c.launched) << c.distance << " " << c.angle;
        EXPECT_EQ(E(s[0])->ship.launcher.fired, c.launched) << c.distance << " " << c.angle;
    }
}

TEST_F(WeaponsTorpedoTest, LaunchAndHit)
{
    Arm(300.0, 0.0, 200);
    WeaponsTorpedoDecide(s[0], 1.0, 6.0);
    std::vector<Found> fired = Events(TC_EVENT_PROJ_FIRED);
    ASSERT_EQ(fired.size(), 2u);
    TCProjFired_t first;
    std::memcpy(&first, fired[0].payload.data(), sizeof(first));
    EXPECT_EQ(first.firer, s[0]);
    EXPECT_EQ(first.target, s[1]);
    EXPECT_EQ(first.missile, s[0] + 1);
    // Launched at 1.0 s: the target 300 - 0 away is reached by 0.6 s of
    // flight (f = 500 x (tau - t - 0.1) at tau = 1.7).
    EXPECT_EQ(fired[0].time, WEAPONS_START_TICK);
    EXPECT_NEAR(first.aimPoint.x, 300.0, 1e-9);
    EXPECT_LE(std::fabs(first.aimPoint.y), 9.0);
    // The second torpedo at the next step, from the next slot.
    TCProjFired_t second;
    std::memcpy(&second, fired[1].payload.data(), sizeof(second));
    EXPECT_EQ(second.missile, s[0] + 2);
    EXPECT_EQ(fired[1].time, WEAPONS_START_TICK + 6554u);

    std::vector<Found> hits = Events(TC_EVENT_PROJ_HITS);
    ASSERT_EQ(hits.size(), 2u);
    TCProjHit_t hit;
    std::memcpy(&hit, hits[0].payload.data(), sizeof(hit));
    EXPECT_EQ(hit.target, s[1]);
    EXPECT_EQ(hit.damage, 30);
    EXPECT_EQ(hits[0].time, (uint32_t)std::floor(1.6 * 65536.0 + 0.5));
    EXPECT_EQ(hit.outcome.damage.hitPoints, 70);
    EXPECT_NEAR(hit.impact.x, -1.0, 1e-3);

    // The resolution and the flight: both hits land, each missile's path is
    // recorded once, and no missile stays in combat.
    WeaponsResolveDamage();
    EXPECT_EQ(E(s[1])->ship.hull.hitPoints, 40);
    WeaponsMissileFlight();
    EXPECT_EQ(Events(TC_EVENT_LINE).size(), 2u);
    for (const Found &f : Events(TC_EVENT_IS_IN_COMBAT))
        EXPECT_LT(f.time, WEAPONS_START_TICK);  // the opening's only: both missiles hit
}

TEST_F(WeaponsTorpedoTest, MissesFlyOnAndLeaveAtTheEnd)
{
    // A chance of 0 launches nothing; a miss needs a chance below the roll.
    Arm(300.0, 0.0, 0);
    WeaponsTorpedoDecide(s[0], 1.0, 6.0);
    EXPECT_TRUE(Events(TC_EVENT_PROJ_FIRED).empty());

    TcEventListFree();
    RandomSeedCombat(100000, 1);
    Arm(300.0, 0.0, 1);  // chance 10: the first roll of this seed misses
    ASSERT_GT(WeaponsRollThousandths(16807 * 100000), 10);
    WeaponsTorpedoDecide(s[0], 1.0, 6.0);
    std::vector<Found> fired = Events(TC_EVENT_PROJ_FIRED);
    ASSERT_FALSE(fired.empty());
    TCProjFired_t first;
    std::memcpy(&first, fired[0].payload.data(), sizeof(first));
    // A miss is aimed 1.1 radii off the fire point.
    EXPECT_NEAR(std::hypot(first.aimPoint.y, first.aimPoint.z), 11.0, 1e-9);
    WeaponsMissileFlight();
    std::vector<Found> lines = Events(TC_EVENT_LINE);
    EXPECT_EQ(lines.size(), fired.size());
    uint32_t out = 0;
    for (uint32_t i = 0; i < GEventIndex; i++) {
        TcEvent_t event;
        const uint8_t *payload;
        TcEventGet(i, &event, &payload);
        if (event.type == TC_EVENT_IS_IN_COMBAT && event.time >= TC_TURN_TICKS)
            out++;
    }
    EXPECT_EQ(out, (uint32_t)(fired.size() - Events(TC_EVENT_PROJ_HITS).size()));
}

// ---------------------------------------------------------------------------
// The energy rules

TEST_F(WeaponsTest, ShieldRecharge)
{
    struct Case {
        int32_t shields, max, recharge, after;
    } cases[] = {{50, 100, 20, 70}, {95, 100, 20, 100}, {0, 100, 20, 0}, {1, 100, 20, 21}, {100, 100, 5, 100}};
    for (const Case &c : cases) {
        TcHull_t hull = Hull(c.max, 10);
        hull.shields = c.shields;
        hull.shieldRecharge = c.recharge;
        TcEnergyRechargeShields(&hull);
        EXPECT_EQ(hull.shields, c.after) << c.shields;
    }
    std::vector<int32_t> s = Build({{0, 0, 0, 1}});
    TcEntity_t *ship = E(s[0]);
    ship->ship.hull = Hull(100, 10);
    ship->ship.hull.shields = 40;
    ship->ship.hull.shieldRecharge = 15;
    TcEnergyStep(ship);
    EXPECT_EQ(ship->ship.hull.shields, 55);
    EXPECT_EQ(ship->ship.beamBank0.elapsed, -1);
    EXPECT_EQ(ship->ship.beamBank1.elapsed, -1);
    EXPECT_EQ(ship->ship.launcher.reload, -1);
    TcEntity_t missile = *E(s[0] + 1);
    TcEnergyStep(E(s[0] + 1));
    EXPECT_EQ(std::memcmp(&missile, E(s[0] + 1), sizeof(missile)), 0);
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// The living ship's pulse

TEST_F(WeaponsTest, ThrennelPulseReachesOutward)
{
    // The monster at the centre with a beam of range 480 and damage 40: its
    // front grows 20 per 0.1 second over the last 2.4 seconds. Ships at 100
    // (full damage), 400 (falling damage), 1000 (never reached); all
    // without shields.
    std::vector<int32_t> s = Build({{0, 0, 1, 0}, {100, 0, 0, 0}, {0, 400, 0, 0}, {1000, 0, 0, 0}});
    TcEntity_t *monster = E(s[0]);
    monster->type = TC_ENTITY_MONSTER;
    monster->monster.monsterData.owner = MONSTER_RACE_THRENNEL;
    monster->monster.monsterData.order = TACTIC_CLOSE_ASSAULT;
    monster->monster.side = 1;
    monster->monster.beam = Beam(480.0, 0, 0, 40, 1);
    monster->monster.hull = Hull(0, 500);
    monster->monster.hull.hullFlags = TC_HULL_HIT;
    OpenTurn();
    WeaponsThrennelPulse(s[0], TC_TURN_TICKS);

    uint32_t start = TC_TURN_TICKS - 157286u;
    struct Expect {
        int32_t target;
        double seconds;  // when the front reaches it
        int32_t damage;
    } expects[] = {
        {s[1], 0.5, 40},
        {s[2], 2.0, DetDoubleToInt32Trunc((2.0 - 2.0 * 400.0 / 480.0) * 40 + 0.5)},
    };
    std::vector<TCThrennelHit_t> hits;
    uint32_t pulses = 0;
    std::vector<uint32_t> times;
    for (uint32_t i = 0; i < GEventIndex; i++) {
        TcEvent_t event;
        const uint8_t *payload;
        TcEventGet(i, &event, &payload);
        if (event.type == TC_EVENT_THRENNEL_PULSE) {
            EXPECT_EQ(event.time, start);
            pulses++;
        }
        if (event.type == TC_EVENT_THRENNEL_HITS) {
            TCThrennelHit_t hit;
            std::memcpy(&hit, payload, sizeof(hit));
            hits.push_back(hit);
            times.push_back(event.time);
        }
    }
    EXPECT_EQ(pulses, 1u);
    ASSERT_EQ(hits.size(), 2u);
    for (size_t k = 0; k < 2; k++) {
        EXPECT_EQ(hits[k].monster, s[0]);
        EXPECT_EQ(hits[k].target, expects[k].target);
        EXPECT_EQ(hits[k].damage, expects[k].damage);
        EXPECT_EQ(hits[k].outcome.damage.hitPoints, 100 - expects[k].damage);
        double t = start / TC_TICKS_PER_SECOND + expects[k].seconds;
        EXPECT_NEAR(times[k] / TC_TICKS_PER_SECOND, t, 1e-4);
    }
    // The unit vector from the target towards the monster.
    EXPECT_NEAR(hits[0].direction.x, -1.0, 1e-12);
    EXPECT_NEAR(hits[1].direction.y, -1.0, 1e-12);

    // Not hit this turn, or retreating: no pulse.
    for (int32_t retreat = 0; retreat < 2; retreat++) {
        TcEventListFree();
        OpenTurn();
        monster->monster.hull.hullFlags = retreat ? TC_HULL_HIT : 0;
        monster->monster.monsterData.order = retreat ? TACTIC_RETREAT : TACTIC_CLOSE_ASSAULT;
        WeaponsThrennelPulse(s[0], TC_TURN_TICKS);
        for (uint32_t i = 0; i < GEventIndex; i++) {
            TcEvent_t event;
            TcEventGet(i, &event, nullptr);
            EXPECT_NE(event.type, (uint32_t)TC_EVENT_THRENNEL_PULSE);
        }
    }
}

}  // namespace

namespace {

// A seed of the combat generator whose first draw rolls `roll`.
int32_t SeedRolling(int32_t roll)
{
    for (int64_t seed = 1;; seed++) {
        int32_t draw = (int32_t)(seed * 16807 % 2147483647);
        if (WeaponsRollThousandths(draw) == roll)
            return (int32_t)seed;
    }
}

TEST_F(WeaponsTest, RollsAtTheChanceHit)
{
    // Chances (accuracy - 1 for 100 apart) x 10 against a first roll of 500.
    struct Case {
        int32_t accuracy, hits;
    } cases[] = {{51, 1}, {50, 0}, {52, 1}};
    for (const Case &c : cases) {
        TcEventListFree();
        RandomSeedCombat(SeedRolling(500), 1);
        std::vector<int32_t> s = Build({{0, 0, 0, 0}, {120, 0, 1, 0}});
        E(s[0])->ship.beamBank0 = Beam(1000.0, c.accuracy, 1, 5, 0);
        E(s[1])->ship.hull = Hull(0, 1000);
        Aim(s[0], s[1]);
        OpenTurn();
        WeaponsClearSolutions();
        WeaponsBeamSteps(WEAPONS_START_TICK, WEAPONS_START_TICK, 1);
        std::vector<Found> shots = Events(TC_EVENT_BEAM_FIRED);
        ASSERT_EQ(shots.size(), 1u) << c.accuracy;
        EXPECT_EQ(AsBeam(shots[0]).hits, c.hits) << c.accuracy;
    }
}

TEST_F(WeaponsTest, WorseningChancesEndTheWait)
{
    // Crew level 4 would track for its patience; the target moving away at
    // 2.0 seconds makes the chance worse than the best, and the bank fires.
    std::vector<int32_t> s = PatientFirer(1000);
    TCPfs_t away = E(s[1])->pfs;
    away.position.x = 620.0;
    TcEventArgs_t move = {s[1], 0, 0, &away};
    uint32_t at = 2 * 65536u;
    TcEventRecordAt(at, TC_EVENT_PFS, &move);
    WeaponsStep(WEAPONS_START_TICK, TC_TURN_TICKS);
    std::vector<Found> shots = Events(TC_EVENT_BEAM_FIRED);
    ASSERT_EQ(shots.size(), 1u);
    uint32_t tick = WEAPONS_START_TICK;
    while (tick < at)
        tick += WEAPONS_STEP_TICKS;
    EXPECT_EQ(shots[0].time, tick);
}

TEST_F(WeaponsTest, TorpedoRollAtTheChanceHits)
{
    struct Case {
        int32_t accuracy, hits;
    } cases[] = {{50, 1}, {49, 0}};
    for (const Case &c : cases) {
        TcEventListFree();
        RandomSeedCombat(SeedRolling(500), 1);
        std::vector<int32_t> s = Build({{0, 0, 0, 1}, {300, 0, 1, 0}});
        ArmLauncher(s[0], c.accuracy, 1, 30);
        Aim(s[0], s[1]);
        OpenTurn();
        WeaponsTorpedoDecide(s[0], 1.0, 6.0);
        EXPECT_EQ(Events(TC_EVENT_PROJ_FIRED).size(), 1u) << c.accuracy;
        EXPECT_EQ((int32_t)Events(TC_EVENT_PROJ_HITS).size(), c.hits) << c.accuracy;
    }
}

}  // namespace

namespace {

TEST_F(WeaponsTest, SatisfiedNeedTurnsTorpedoesToTheGroup)
{
    // The target needs (10 + 20) x 1500 / 1000 = 45 of damage; one torpedo
    // of 50 covers it (though its shields, threshold 40, save its hull),
    // and the second goes to the other ship of its group.
    std::vector<int32_t> s = Build({{0, 0, 0, 2}, {300, 0, 1, 0}, {300, 40, 1, 0}});
    ArmLauncher(s[0], 200, 2, 50);
    E(s[1])->ship.hull = Hull(10, 20);
    E(s[1])->ship.hull.shieldThreshold = 40;
    E(s[2])->ship.hull = Hull(0, 1000);
    Aim(s[0], s[1]);
    OpenTurn();
    WeaponsTorpedoDecide(s[0], 1.0, 6.0);
    std::vector<Found> fired = Events(TC_EVENT_PROJ_FIRED);
    ASSERT_EQ(fired.size(), 2u);
    std::vector<int32_t> targets;
    for (const Found &f : fired) {
        TCProjFired_t p;
        std::memcpy(&p, f.payload.data(), sizeof(p));
        targets.push_back(p.target);
    }
    EXPECT_EQ(targets, (std::vector<int32_t>{s[1], s[2]}));
    WeaponsResolveDamage();
    EXPECT_EQ(E(s[1])->ship.hull.shields, 0);
    EXPECT_EQ(E(s[1])->ship.hull.hitPoints, 20);
}

}  // namespace

namespace {

TEST_F(WeaponsTest, RamsTakeTheHullRule)
{
    // Shields play no part in a ram: the rammer loses 30 through
    // conductance 50, the rammed ship takes 80 of its 50 and is destroyed.
    std::vector<int32_t> s = Build({{0, 0, 0, 0}, {15, 0, 1, 0}});
    E(s[0])->ship.hull = Hull(40, 100);
    E(s[0])->ship.hull.damageConductance = 50;
    E(s[1])->ship.hull = Hull(40, 50);
    OpenTurn();
    TCRam_t ram;
    std::memset(&ram, 0, sizeof(ram));
    ram.rammer = s[0];
    ram.rammed = s[1];
    ram.rammerDamage = 30;
    ram.rammedDamage = 80;
    TcEventArgs_t args = {0, 0, 0, &ram};
    uint32_t index = TcEventRecordAt(2 * 65536u, TC_EVENT_RAM, &args);
    WeaponsResolveDamage();
    TcEvent_t event;
    const uint8_t *payload;
    TcEventGet(index, &event, &payload);
    TCRam_t after;
    std::memcpy(&after, payload, sizeof(after));
    EXPECT_EQ(E(s[0])->ship.hull.hitPoints, 85);
    EXPECT_EQ(E(s[0])->ship.hull.shields, 40);
    EXPECT_EQ(E(s[1])->ship.hull.hitPoints, 0);
    EXPECT_EQ(after.flags, TC_RAM_RAMMED_DESTROYED);
    EXPECT_EQ(after.rammerOutcome.damage.hitPoints, 85);
    EXPECT_EQ(after.rammerOutcome.damage.shields, 40);
    EXPECT_DOUBLE_EQ(after.rammedOutcome.finalState.position.x, 15.0);

    // A ram whose rammed entity left the fight before it is skipped.
    TcEventListFree();
    E(s[0])->ship.hull = Hull(40, 100);
    E(s[1])->ship.hull = Hull(40, 50);
    OpenTurn();
    TcEventArgs_t out = {s[1], 0, 0, nullptr};
    TcEventRecordAt(65536u, TC_EVENT_IS_IN_COMBAT, &out);
    index = TcEventRecordAt(2 * 65536u, TC_EVENT_RAM, &args);
    WeaponsResolveDamage();
    TcEventGet(index, &event, &payload);
    std::memcpy(&after, payload, sizeof(after));
    EXPECT_EQ(E(s[0])->ship.hull.hitPoints, 100);
    EXPECT_EQ(E(s[1])->ship.hull.hitPoints, 50);
    EXPECT_EQ(after.flags, 0u);
}

}  // namespace
