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
#include "source/util/dist.h"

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
    GameAIBuildReqDBLoad("aibldreq.bin");
    MoraleLoad();
    MilEvalLoad();
    TechHashCreate();
    TechHashBuild();
    MathInitLogFactorials();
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
