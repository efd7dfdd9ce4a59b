// The fixture battle of the combat engine's tests: a class database of a few
// classes with every battle figure set (written into a test archive and
// loaded), and an order of battle built by hand:
//
//   side 0, race 0 (empire 0)
//     group 0   ship A (warship, crew level 0), ship B (warship, level 4)
//     group 1   ship C (patrol ship, cloaked; its class has torpedoes but
//               no torpedo range)
//     starbase
//   side 1, race 0 (empire 1)
//     group 2   ship D, ship E (command ships)
//   side 2, race 0 (monster race 40)
//     group 4   monster M
//
// which the set-up turns into the entities
//   0 A, 1-2 A's missile slots, 3 B, 4-5 B's slots, 6 C, 7 the starbase,
//   8 its slot, 9 D, 10 D's slot, 11 E, 12 E's slot, 13 M, 14 M's slot
// and the groups 0 (A, B), 1 (C), 2 (D, E), 3 (M).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "lib/archive/unzip.h"
#include "lib/tactical/tc.h"
#include "platform/os/osassert.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/military/battleai.h"
#include "source/game/military/shipclass.h"
#include "source/system/memory.h"
#include "tests/support/testarchive.h"

enum {
    kWarshipClass = 0,
    kPatrolClass = 1,
    kCommandClass = 2,
    kStarbaseClass = 3,
    kMonsterClass = 121,
};

// Entity indices of the fixture battle.
enum {
    kShipA = 0,
    kShipB = 3,
    kShipC = 6,
    kStarbase = 7,
    kShipD = 9,
    kShipE = 11,
    kMonster = 13,
    kEntityCount = 15,
    kGroupAB = 0,
    kGroupC = 1,
    kGroupDE = 2,
    kGroupMonster = 3,
};

// A copy of a field: the combat records are 4-byte packed, and a check
// would otherwise bind a reference to a double at an unaligned address.
template <typename T> inline T Value(T value)
{
    return value;
}

inline void BattleSetName(ShipClassRecord_t *r, const char *name)
{
    std::snprintf(r->name, sizeof(r->name), "%s", name);
}

// The class database: every record carries its id; the fixture's classes
// have their battle figures.
inline std::vector<ShipClassRecord_t> BattleClasses(void)
{
    std::vector<ShipClassRecord_t> classes(SHIP_CLASS_COUNT);
    for (int32_t id = 0; id < SHIP_CLASS_COUNT; id++) {
        std::memset(&classes[(size_t)id], 0, sizeof(ShipClassRecord_t));
        classes[(size_t)id].classId = (int16_t)id;
    }
    ShipClassRecord_t *w = &classes[kWarshipClass];
    BattleSetName(w, "Lancer");
    w->role = 1;
    w->beamBase = 10, w->beamCount = 2, w->beamDamage = 5, w->beamShots = 4, w->beamPenetration = 1;
    w->beamArc = 90.0, w->beamRange = 300.0;
    w->thirdBase = 7, w->thirdCount = 1, w->thirdDamage = 3, w->thirdShots = 2, w->thirdPenetration = 2;
    w->thirdRange = 150.0;
    w->torpedoBase = 8, w->torpedoCount = 2, w->torpedoDamage = 20, w->torpedoSalvo = 3;
    w->torpedoSpeed = 40.0, w->torpedoRange = 500.0;
    w->shieldRating = 5, w->classValue = 100, w->shieldRecharge = 10;
    w->hull = 200, w->defence = 12, w->buildCost = 300;

    ShipClassRecord_t *p = &classes[kPatrolClass];
    BattleSetName(p, "Picket");
    p->role = 3;
    p->torpedoBase = 4, p->torpedoCount = 3, p->torpedoDamage = 10, p->torpedoSalvo = 1;
    p->torpedoSpeed = 30.0, p->torpedoRange = 0.0;
    p->beamBase = 3, p->beamCount = 1, p->beamDamage = 2, p->beamShots = 2, p->beamArc = 60.0, p->beamRange = 0.0;
    p->classValue = 40, p->hull = 150, p->defence = 4, p->buildCost = 120;

    ShipClassRecord_t *c = &classes[kCommandClass];
    BattleSetName(c, "Flag Cruiser");
    c->role = 4;
    c->beamBase = 12, c->beamCount = 3, c->beamDamage = 6, c->beamShots = 3, c->beamArc = 120.0, c->beamRange = 350.0;
    c->torpedoBase = 9, c->torpedoCount = 1, c->torpedoDamage = 30, c->torpedoSalvo = 1;
    c->torpedoSpeed = 50.0, c->torpedoRange = 400.0;
    c->classValue = 150, c->shieldRating = 6, c->shieldRecharge = 12, c->hull = 250, c->defence = 15;
    c->buildCost = 500;

    ShipClassRecord_t *b = &classes[kStarbaseClass];
    BattleSetName(b, "Bastion");
    b->role = 7;
    b->beamBase = 15, b->beamCount = 4, b->beamDamage = 8, b->beamShots = 8, b->beamArc = 360.0, b->beamRange = 450.0;
    b->torpedoBase = 11, b->torpedoCount = 1, b->torpedoDamage = 40, b->torpedoSalvo = 2;
    b->torpedoSpeed = 60.0, b->torpedoRange = 700.0;
    b->classValue = 400, b->shieldRating = 10, b->shieldRecharge = 20, b->hull = 1000, b->defence = 30;
    b->buildCost = 900;

    ShipClassRecord_t *m = &classes[kMonsterClass];
    BattleSetName(m, "Star-Beast");
    m->role = 8;
    m->beamBase = 8, m->beamCount = 2, m->beamDamage = 10, m->beamShots = 2, m->beamArc = 120.0, m->beamRange = 300.0;
    m->torpedoBase = 5, m->torpedoCount = 1, m->torpedoDamage = 15, m->torpedoSalvo = 1;
    m->torpedoSpeed = 30.0, m->torpedoRange = 450.0;
    m->classValue = 250, m->shieldRecharge = 8, m->hull = 1100, m->defence = 30, m->buildCost = 900;
    return classes;
}

inline std::vector<uint8_t> BattleClassImage(const std::vector<ShipClassRecord_t> &classes)
{
    std::vector<uint8_t> image(classes.size() * SHIP_CLASS_RECORD_SIZE);
    FieldTableEncodeArray(&GShipClassTable, classes.data(), classes.size(), image.data());
    return image;
}

// Opens an archive of the classes and loads the class file (the one held
// before is freed first).
inline void BattleOpenClasses(const std::vector<ShipClassRecord_t> &classes)
{
    ShipClassFreeList();
    UnzipCloseArchive();
    ASSERT_NE(TestArchiveOpen("battle.res", {TestArchiveMember_t("shiplist.sst", BattleClassImage(classes))}), "");
    ASSERT_EQ(ShipClassLoadList("shiplist.sst"), 1);
}

// The pools once for the suite.
class BattleEnvironment : public ::testing::Environment {
public:
    void SetUp() override { MemoryInit(); }
};

// The ships and starbase of the order of battle and the record itself.
struct BattleWorld {
    Ship_t ships[6];
    StarBase_t starbase;
    std::vector<Ship_t *> groupAB, groupC, groupDE, groupM;
    OrderOfBattle_t oob;
};

inline Ship_t BattleShip(const char *name, int16_t owner, int16_t id, int16_t classId, int32_t level)
{
    Ship_t ship;
    std::memset(&ship, 0, sizeof(ship));
    std::snprintf(ship.name, sizeof(ship.name), "%s", name);
    ship.owner = owner;
    ship.shipId = id;
    ship.classId = classId;
    ship.experienceLevel = level;
    for (int32_t i = 0; i < 3; i++)
        ship.experienceBonus[i] = 5 * level;
    ship.classValue = 1;   // the shield points the set-up overwrites
    ship.hull = 180 - id;
    ship.taskForce = -1;
    return ship;
}

inline void BattleSetGroup(OobGroup_t *group, uint32_t kind, std::vector<Ship_t *> *ships)
{
    group->kind = kind;
    group->numberOfShips = (uint32_t)ships->size();
    group->capacity = (uint32_t)ships->size();
    group->ship = ships->data();
}

// Fills the world with the fixture battle.
inline void BattleMakeWorld(BattleWorld *w)
{
    w->ships[0] = BattleShip("Anvil", 0, 10, kWarshipClass, 0);
    w->ships[1] = BattleShip("Bellwether", 0, 11, kWarshipClass, 4);
    w->ships[1].flags = TC_SHIP_ORDERS_GIVEN | TC_SHIP_OUT_OF_FIGHT | TC_SHIP_TARGET_IS_ENTITY;
    w->ships[1].target = 7;
    w->ships[2] = BattleShip("Cinder", 0, 12, kPatrolClass, 2);
    w->ships[2].flags = TC_SHIP_CLOAKED;
    w->ships[3] = BattleShip("Dawnspire", 1, 20, kCommandClass, 1);
    w->ships[4] = BattleShip("Ember", 1, 21, kCommandClass, 3);
    w->ships[5] = BattleShip("Beast", 40, 30, kMonsterClass, 0);
    std::memset(&w->starbase, 0, sizeof(w->starbase));
    w->starbase.owner = 0;
    w->starbase.starBaseId = 5;
    w->starbase.role = 7;
    w->starbase.classId = kStarbaseClass;
    w->starbase.hull = 900;
    w->groupAB = {&w->ships[0], &w->ships[1]};
    w->groupC = {&w->ships[2]};
    w->groupDE = {&w->ships[3], &w->ships[4]};
    w->groupM = {&w->ships[5]};
    std::memset(&w->oob, 0, sizeof(w->oob));
    w->oob.battleNumber = 3;
    w->oob.numberOfSides = 3;
    w->oob.side[0].numberOfRaces = 1;
    w->oob.side[0].race[0].id = 0;
    BattleSetGroup(&w->oob.side[0].race[0].group[0], 0, &w->groupAB);
    BattleSetGroup(&w->oob.side[0].race[0].group[1], 1, &w->groupC);
    w->oob.side[0].race[0].starbase = &w->starbase;
    w->oob.side[1].numberOfRaces = 1;
    w->oob.side[1].race[0].id = 1;
    BattleSetGroup(&w->oob.side[1].race[0].group[2], 2, &w->groupDE);
    w->oob.side[2].numberOfRaces = 1;
    w->oob.side[2].race[0].id = 40;
    BattleSetGroup(&w->oob.side[2].race[0].group[4], 4, &w->groupM);
}

// The game a battle is fought in (player empire 0, turn 12) with the
// fixture classes loaded and the model's hooks in the combat engine;
// assertions end the test.
inline void BattleStartGame(void)
{
    OsAssertSetHandler(nullptr);
    std::memset(&GCurrentGame, 0, sizeof(GCurrentGame));
    GCurrentGame.playerEmpire = 0;
    GCurrentGame.turn = 12;
    EmpireStylesReset();
    BattleAIInstallHooks();
    BattleOpenClasses(BattleClasses());
}

// A suite over the fixture battle: the classes loaded, the battle set up
// before each test and cleaned up after it.
class BattleTest : public ::testing::Test {
protected:
    BattleWorld world;

    void SetUp() override
    {
        BattleStartGame();
        BattleMakeWorld(&world);
        ASSERT_EQ(TcSetupBattle(&world.oob), 1);
    }

    void TearDown() override
    {
        TcCleanupBattle();
        ShipClassFreeList();
        UnzipCloseArchive();
    }

    static TcEntity_t *E(int32_t index) { return &GTcEntity[index]; }
    static Ship_t *S(int32_t index) { return TcEntityShipRecord(&GTcEntity[index]); }
};
