// The empires' turn steps: the tabulation of their resources and the
// sharing of knowledge between allies and peace partners.
#include "source/game/empire.h"

#include "platform/os/osassert.h"
#include "source/game/diplo/treaty.h"
#include "source/game/empirepriv.h"
#include "source/game/gameinfo.h"
#include "source/game/shipfleet.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"

// ---------------------------------------------------------------------------
// Turn steps

// Benefit types summed into the six research-field bonus totals, in order.
static const int32_t _empireFieldBenefits[EMPIRE_FIELD_BONUSES] = {22, 23, 24, 28, 25, 26};

// The computer empires' treasury bonus of a difficulty for an income b.
static int32_t _EmpireDifficultyBonus(int32_t difficulty, int32_t b)
{
    // Levels 3 to 5 pay the income times 1, 2 or 4, with a floor of 100, 125 or 175. At level 4 an
    // income of 60 gives 120 and is raised to 125, while 70 gives 140. Level 2 pays half, rounded
    // towards zero, and other levels nothing.
    switch (difficulty) {
    case 2: return b / 2;
    case 3: return b <= 100 ? 100 : b;
    case 4: return 2 * b < 125 ? 125 : 2 * b;
    case 5: return 4 * b < 175 ? 175 : 4 * b;
    default: return 0;
    }
}

void EmpireClearOutputSums(int32_t empireId, int32_t mode)
{
    if (!_EmpireIsValid(empireId) || mode < 0 || mode >= EMPIRE_MODES)
        return;
    // Clears one mode's words and leaves the other modes alone. The kept word carries its value
    // across the clearing.
    for (int32_t w = 0; w < EMPIRE_BONUS_WORDS; w++)
        if (w != EMPIRE_KEPT_BONUS_WORD)
            GEmpires[empireId].bonusWords[mode][w] = 0;
}

// Rebuilds one mode's tally from the empire's provinces. Income and credits are not among the sums
// reset here: income is read as it stands and credits accumulate.
void EmpireTabulateResources(int32_t empireId, int32_t mode)
{
    if (empireId != GCurrentGame.playerEmpire && !GASSERT(empireId < MAX_EMPIRES))
        return;
    if (!_EmpireIsValid(empireId) || mode < 0 || mode >= EMPIRE_MODES)
        return;
    EmpireInfo_t *empire = &GEmpires[empireId];
    EmpireTally_t *tally = &empire->tally[mode];
    const int32_t reportValue = tally->reportValue;
    // The sums below are added up system by system, so they must start from zero or each call
    // would add to the last one's totals.
    tally->shipyardSlots = 0;
    tally->shipBuilds = 0;
    tally->research = 0;
    tally->population = 0;
    tally->moraleEvents = 0;
    tally->intel = 0;
    for (int32_t f = 0; f < EMPIRE_FIELD_BONUSES; f++)
        tally->fieldBonus[f] = 0;
    tally->fleetAllowance = 0;
    tally->reportValue = reportValue;

    if (GEmpires[empireId].provinceList != NULL) {
        for (int16_t *item = (int16_t *)GdlListGetFirst(GEmpires[empireId].provinceList); item != NULL;
             item = (int16_t *)GdlListGetNext(item)) {
            SolarSystem_t *system = GalaxyGetSystem(*item);
            // A listed system whose owner is not an empire adds nothing to the tally, but the walk
            // goes on with the next.
            if (!GASSERT(system->owner < MAX_EMPIRES))
                continue;
            const SolarOutput_t *output = &system->output[mode];
            tally->shipyardSlots += output->shipyardSlots;
            tally->research += output->research;
            tally->intel += output->intel;
            tally->population += (int32_t)system->population;
            for (int32_t f = 0; f < EMPIRE_FIELD_BONUSES; f++)
                tally->fieldBonus[f] += *SolarBenefitSum(&system->benefits[mode], _empireFieldBenefits[f]);
        }
    }
    // Added once to each of the field totals after the loop, so it doesn't grow with the number of
    // systems. It is read as unsigned, so a word of 0xFFFF counts as 65535, not -1.
    const int32_t bonusWord = (uint16_t)empire->bonusWords[mode][EMPIRE_FIELD_BONUS_WORD];
    for (int32_t f = 0; f < EMPIRE_FIELD_BONUSES; f++)
        tally->fieldBonus[f] += bonusWord;
    // An income of zero is raised to 1 before the bonus below is worked out from it.
    if ((uint32_t)tally->income == 0)
        tally->income = 1;

    // Only mode 1 updates fleet strength and pays computer empires. The bonus is added to the
    // credits on each call, so a second mode 1 call in the same turn would pay it again.
    if (mode == 1) {
        empire->fleetStrength = ShipFleetStrength(empireId);
        if (!_EmpireIsHuman(empireId))
            tally->credits += _EmpireDifficultyBonus(GCurrentGame.difficulty, tally->income);
    }
}

// Every system of empire i becomes explored by empire j.
static void _EmpireShareSystems(int32_t i, int32_t j)
{
    // An empire without a province list has nothing to share.
    if (GEmpires[i].provinceList == NULL)
        return;
    for (int16_t *item = (int16_t *)GdlListGetFirst(GEmpires[i].provinceList); item != NULL;
         item = (int16_t *)GdlListGetNext(item))
        _EmpireMarkExplored(*item, j, 0);
}

// Goes through ordered pairs: each pass gives what i has to j, and the opposite direction follows
// when the indices are swapped, judged by the other empire's own relation entry.
void EmpireTurnExpose(void)
{
    for (int32_t i = 0; i < MAX_EMPIRES; i++) {
        for (int32_t j = 0; j < MAX_EMPIRES; j++) {
            const int32_t relation = GEmpires[i].relation[j];
            // Allies always share both the explored sectors and the systems of the province list.
            if (relation == EMPIRE_RELATION_ALLIANCE) {
                SectorShareExplored(i, j);
                _EmpireShareSystems(i, j);
            } else if (relation == EMPIRE_RELATION_PEACE) {
                SectorShareExplored(i, j);
                // Peace alone shares the sectors. The systems follow only if the treaty found is a
                // peace treaty with a non-zero level; a missing treaty leaves it at the sectors.
                const Treaty_t *treaty = TreatyGet(TreatyFindBetween(i, j));
                if (treaty != NULL && treaty->type == TREATY_PEACE && treaty->peaceLevel != 0)
                    _EmpireShareSystems(i, j);
            }
        }
    }
}
