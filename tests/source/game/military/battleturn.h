// The world of the battle-phase tests: the fleet tests' small galaxy with
// the combat engine's fixture classes (tests/lib/tactical/battlefixture.h:
// warship 0, patrol ship 1, command ship 2, starbase 3, monster 121), task
// forces a test places in sectors it engages, and the battle phase run over
// them as the military step runs it.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "lib/containers/gheap.h"
#include "platform/os/ospath.h"
#include "source/game/gameai.h"
#include "source/game/military/battle.h"
#include "source/game/military/milresult.h"
#include "source/game/view.h"
#include "source/universe/galaxy.h"
#include "tests/lib/tactical/battlefixture.h"
#include "tests/source/game/military/fleetworld.h"
#include "tests/support/testwork.h"

// The fixture classes with the accuracy to hit one another and lighter
// shields, so that battles do harm.
inline std::vector<ShipClassRecord_t> BattleTurnClasses(void)
{
    std::vector<ShipClassRecord_t> classes = BattleClasses();
    for (int32_t id : {(int32_t)kWarshipClass, (int32_t)kPatrolClass, (int32_t)kCommandClass, (int32_t)kMonsterClass}) {
        ShipClassRecord_t *c = &classes[(size_t)id];
        c->beamBase += 60, c->thirdBase += 60, c->torpedoBase += 60;
        c->classValue = 40;
    }
    return classes;
}

class BattleTurnWorld : public FleetWorld {
protected:
    std::vector<FleetClass> Classes() const override { return {}; }

    void SetUp() override
    {
        FleetWorld::SetUp();
        ASSERT_TRUE(OsSetCurrentDirectory(TestWorkFolder().c_str()));
        FleetFreeClasses();
        UnzipCloseArchive();
        ASSERT_NE(TestArchiveOpen("battleturn.res",
                                  std::vector<TestArchiveMember_t>{
                                      TestArchiveMember_t("shiplist.sst", BattleClassImage(BattleTurnClasses())),
                                      TestArchiveMember_t("shiptech.sst", FleetClassTech({})),
                                      TestArchiveMember_t("shipname.bin", FleetNameFile())}),
                  "");
        ASSERT_EQ(ShipClassLoadList("shiplist.sst"), 1);
        ASSERT_EQ(ShipClassLoadTech("shiptech.sst"), 1);
        EmpireStylesReset();
        for (int32_t e = 0; e < MAX_EMPIRES; e++)
            MeetEveryone(&GEmpires[e].racesMet);
        GCurrentGame.playerEmpire = 0;
        GCurrentGame.humanMask = 0;
        GCurrentGame.turn = 12;
        GCurrentGame.turnState = TURN_PROCESS;
        GCurrentGame.tacticalMode = BATTLE_MODE_ABSTRACT;
        RandomSeedGame(77, 1);
        GameAISetHooks(nullptr);
        ViewSetServices(nullptr);
        BattleStartup();
    }

    void TearDown() override
    {
        BattleShutdown();
        ViewSetServices(nullptr);
        FleetWorld::TearDown();
    }

    // Every race met already: a battle posts no first contact.
    static void MeetEveryone(RaceSet *met) { met->words[0] = met->words[1] = 0xFFFFFFFFu; }

    // A minor race of the galaxy that has met everyone.
    static void MinorRace(int32_t race)
    {
        AlienInit(race);
        MeetEveryone(&GAliens[race].racesMet);
    }

    // A task force of the owner with a new ship of each class, on the
    // mission, in the sector's lists: its id.
    static int32_t Force(int32_t owner, int32_t ownerKind, SectorPos_t at, std::initializer_list<int32_t> classes,
                         int32_t mission = TF_MISSION_ENGAGE)
    {
        TaskForce_t record;
        ShipTaskForceInit(&record);
        record.owner = (uint16_t)owner;
        record.ownerKind = ownerKind;
        record.sectorPos = at;
        const int32_t id = ShipTaskForceCreate(&record);
        for (int32_t classId : classes)
            ShipTaskForceAddShip(id, NewShip(owner, classId));
        TaskForce_t *taskForce = ShipTaskForceGet(id, 0);
        taskForce->mission = mission;
        ShipTaskForceAddToSector(taskForce);
        return id;
    }
    static int32_t Fleet(int32_t empire, SectorPos_t at, std::initializer_list<int32_t> classes,
                         int32_t mission = TF_MISSION_ENGAGE)
    {
        return Force(empire, TASKFORCE_OWNER_EMPIRE, at, classes, mission);
    }
    // A monster of the kind, entered in the galaxy's monster list.
    static int32_t Monster(int32_t kind, SectorPos_t at)
    {
        const int32_t id = Force(kind, TASKFORCE_OWNER_MONSTER, at, {kMonsterClass}, 0);
        int16_t *item = (int16_t *)GdlListAllocItem(GGalaxy.monsters, sizeof(int16_t));
        *item = (int16_t)id;
        GdlListAppend(GGalaxy.monsters, item);
        return id;
    }

    static void Relate(int32_t a, int32_t b, int32_t relation)
    {
        GEmpires[a].relation[b] = relation;
        GEmpires[b].relation[a] = relation;
    }

    static void Engage(SectorPos_t at) { GHeapInsertUnique(MilitaryEngagedSectors(), &at); }

    // The battle phase over the engaged sectors, in their order.
    static int32_t RunPhase(void)
    {
        GHeapSort(MilitaryEngagedSectors(), SectorPosCompare);
        return BattleProcessTurn();
    }

    // The ids of the task force's ships.
    static std::vector<int32_t> ShipsOf(int32_t taskForceId)
    {
        std::vector<int32_t> ids;
        const TaskForce_t *taskForce = ShipTaskForceFind(taskForceId, 0);
        for (int32_t i = 0; taskForce != nullptr && i < taskForce->shipCount; i++)
            ids.push_back(taskForce->ships[i]);
        return ids;
    }

    // The military results of the sub-kind in the turn's list.
    static std::vector<const Result_t *> ResultsOf(int32_t subKind)
    {
        std::vector<const Result_t *> found;
        for (const Result_t *r = (const Result_t *)GdlListGetFirst(ResultsGetList()); r != nullptr;
             r = (const Result_t *)GdlListGetNext(r))
            if (r->resultClass == RESULT_MILITARY && MilitaryResultSubKind(r) == subKind)
                found.push_back(r);
        return found;
    }

    static int32_t MonsterListed(int32_t taskForceId) { return InList(GGalaxy.monsters, taskForceId); }
};
