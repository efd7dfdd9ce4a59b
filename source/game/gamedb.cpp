// The game's databases in their fixed order.
#include "source/game/gamedb.h"

#include "source/game/building/edifice.h"
#include "source/game/economy/morale.h"
#include "source/game/empire.h"
#include "source/game/gameai.h"
#include "source/game/military/mileval.h"
#include "source/game/military/shipclass.h"
#include "source/game/planet.h"
#include "source/game/planval.h"
#include "source/game/race.h"
#include "source/game/tech/techdb.h"
#include "source/lexicon/lexicon.h"
#include "source/universe/placement.h"
#include "source/universe/starname.h"
#include "source/universe/stellar.h"
#include "source/util/dist.h"

// Loads the game's tables at start-up, proves that the ones read later by a new game can be
// loaded, and frees the lasting ones at the end. The check below keeps nothing: each table is
// released straight after its loader returns, and only if that loader reported success where it
// reports at all. It runs as the last step of GameLoadDatabases, since it leans on tables loaded
// there.
void GameCheckNewGameDatabases(void)
{
    int32_t kinds = 0;
    StellarFreeTable(StellarLoadTable(STELLAR_TABLE_FILE_NAME, &kinds));
    if (StarNameLoad(STARNAME_FILE_NAME))
        StarNameRelease();
    int32_t provinces[PLACE_CIV_LEVELS];
    PlaceLoadProvinceCounts(provinces);
    if (EnvironLoad(PLANET_ENVIRON_FILE, NULL, NULL))
        EnvironFree();
    // Every race's record, so that the home planets are checked against
    // every empire's race name.
    RaceSet all;
    RaceSetClear(&all);
    for (int32_t race = 0; race < RACE_MAX; race++)
        RaceSetAdd(&all, race);
    int32_t races = 0;
    RaceLoad(&all, &races);
    if (MajorPlanetsLoad(PLANET_MAJOR_FILE))
        MajorPlanetsFree();
    // The race records are released last because the home planets just loaded are checked against
    // their names.
    RaceFree();
}

// No result is looked at here, as a loader that fails does not return. Keep the order when adding
// a table: a loader may only rely on those above it.
void GameLoadDatabases(void)
{
    LexiconLoad();
    EmpireStylesLoad(EMPIRE_STYLE_FILE);
    EdificeLoad("edifice.bst");
    EdificeBenefitLoad("edifbnft.bst");
    PlanetLoadCatalogue("planet.pst");
    TechTreeLoad("techtree.tec");
    TechDescLoad("techdesc.tec");
    TechFieldLoad("tecfield.tec");
    RaceDescriptionLoad("racedesc.rst");
    ShipClassLoadRaces("shiprace.sst");
    ShipClassLoadList("shiplist.sst");
    ShipClassLoadTech("shiptech.sst");
    ShipClassLoadDescriptions("shipdesc.sst");
    HabitLoad("habit.bin");
    PlanetBonusLoad("planboni.bin");
    PlanetSpaceLoad("planspac.bin");
    PopGrowthLoad("ppgrowth.bin");
    // Answers 0 and reads nothing when no AI table is installed, which is not treated as an error.
    GameAIBuildReqDBLoad("aibldreq.bin");
    MoraleLoad();
    MilEvalLoad();
    TechHashCreate();
    TechHashBuild();
    MathInitLogFactorials();
    GameCheckNewGameDatabases();
}

void GameFreeDatabases(void)
{
    LexiconFree();
    EdificeFree();
    EdificeBenefitFree();
    PlanetFreeCatalogue();
    TechTreeFree();
    TechDescFree();
    TechFieldFree();
    // The four ship class tables go in the reverse of their load order, descriptions first and
    // races last.
    ShipClassFreeDescriptions();
    ShipClassFreeTech();
    ShipClassFreeList();
    ShipClassFreeRaces();
    MajorPlanetsFree();
    RaceDescriptionFree();
    HabitFree();
    PlanetBonusFree();
    PlanetSpaceFree();
    PopGrowthFree();
    GameAIBuildReqDBFree();
    TechHashFree();
}
