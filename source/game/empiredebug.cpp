// The empires' debug keys: credits, research and the revealed map, with the
// saved exploration state that the reveal-all view puts back.
#include "source/game/empire.h"

#include <cstring>

#include "source/game/empirepriv.h"
#include "source/game/gameinfo.h"
#include "source/game/tech/research.h"
#include "source/game/view.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"

// ---------------------------------------------------------------------------
// Debug keys

static uint8_t *_empireSavedExplored;    // systemCount bytes
static RaceSet *_empireSavedScanned;     // sectorCount sets
// Flat array: empire e in sector k sits at k * MAX_EMPIRES + e, so sector 3, empire 2 is word 17.
static int32_t *_empireSavedStrength;    // sectorCount x 5 words
// The galaxy's size when the buffers were allocated. Saving and restoring both stop when it
// differs from the current size, which keeps their indices inside the buffers.
static int32_t _empireSavedSystems;
static int32_t _empireSavedSectors;

void EmpireDebugAddResearch(int32_t raceId)
{
    // A race without field entries gives NULL, which the loop condition tests, so nothing is
    // added.
    ResearchFieldEntry_t *fields = ResearchFieldEntries(raceId);
    for (int32_t f = 0; fields != NULL && f < TECH_FIELD_COUNT; f++)
        fields[f].points += EMPIRE_DEBUG_RESEARCH;
}

void EmpireDebugAddCredits(int32_t empireId) { EmpireAddCredits(empireId, EMPIRE_DEBUG_CREDITS); }

// Every system explored by the player (labels for the newly explored ones),
// every sector scanned by all five empires at full strength.
static void _EmpireRevealEverything(int32_t markExploredSectors)
{
    const int32_t player = GCurrentGame.playerEmpire;
    // Systems and sectors are tested separately, so a galaxy holding only one of the two still has
    // that part revealed.
    if (GGalaxy.systems != NULL)
        for (int32_t s = 0; s < (int32_t)GGalaxy.systemCount; s++)
            _EmpireMarkExplored((int16_t)s, player, 0);
    if (GGalaxy.sectors == NULL)
        return;
    for (int32_t k = 0; k < (int32_t)GGalaxy.sectorCount; k++) {
        Sector_t *sector = &GGalaxy.sectors[k];
        // Scans are granted to all five empires, while explored marks go to the player alone.
        for (int32_t e = 0; e < MAX_EMPIRES; e++) {
            RaceSetAdd(&sector->scanned, e);
            sector->scanStrength[e] = EMPIRE_REVEAL_SCAN_STRENGTH;
        }
        // The explored set of a sector is not among the saved buffers, so the reveal-all path
        // passes 0 to leave it alone; the reveal-map path, which restores nothing, passes 1.
        if (markExploredSectors)
            RaceSetAdd(&sector->explored, player);
    }
}

void EmpireDebugToggleRevealMap(void)
{
    if (GCurrentGame.debugFlags == GAME_DEBUG_REVEAL_MAP) {
        if (GGalaxy.sectors != NULL) {
            // Switching the map off sets scans and strengths to zero instead of bringing earlier
            // values back. Explored marks and racesMet stay as the reveal left them.
            for (int32_t k = 0; k < (int32_t)GGalaxy.sectorCount; k++) {
                RaceSetClear(&GGalaxy.sectors[k].scanned);
                for (int32_t e = 0; e < MAX_EMPIRES; e++)
                    GGalaxy.sectors[k].scanStrength[e] = 0;
            }
        }
        GCurrentGame.debugFlags = 0;
    } else {
        if (_EmpireIsValid(GCurrentGame.playerEmpire))
            GEmpires[GCurrentGame.playerEmpire].racesMet = GCurrentGame.racesInGame;
        GCurrentGame.debugFlags |= GAME_DEBUG_REVEAL_MAP;
        _EmpireRevealEverything(1);
    }
    ViewMainGalRefresh();
}

// The buffers live as long as the view is on: allocated before the reveal fills them, and freed
// only after the restore has read them.
void EmpireDebugToggleRevealAll(void)
{
    if (GCurrentGame.debugFlags == GAME_DEBUG_REVEAL_ALL) {
        EmpireDebugRestoreExploration();
        EmpireDebugFreeRevealBuffers();
    } else {
        EmpireDebugAllocRevealBuffers();
        EmpireDebugRevealAll();
    }
    GCurrentGame.debugFlags ^= GAME_DEBUG_REVEAL_ALL;
}

void EmpireDebugRevealAll(void)
{
    // Lets the reveal be called without the toggle: with no buffers yet, they are made here.
    if (_empireSavedExplored == NULL && _empireSavedScanned == NULL)
        EmpireDebugAllocRevealBuffers();
    const int32_t systems = GGalaxy.systems != NULL ? (int32_t)GGalaxy.systemCount : 0;
    const int32_t sectors = GGalaxy.sectors != NULL ? (int32_t)GGalaxy.sectorCount : 0;
    // On a size mismatch nothing is saved and nothing is revealed, since a reveal without a
    // snapshot could not be undone.
    if (systems != _empireSavedSystems || sectors != _empireSavedSectors)
        return;
    // The snapshot must come before _EmpireRevealEverything, which overwrites these same marks,
    // sets and strengths.
    for (int32_t s = 0; s < systems; s++)
        _empireSavedExplored[s] = GGalaxy.systems[s].exploredBy;
    for (int32_t k = 0; k < sectors; k++) {
        _empireSavedScanned[k] = GGalaxy.sectors[k].scanned;
        std::memcpy(&_empireSavedStrength[k * MAX_EMPIRES], GGalaxy.sectors[k].scanStrength,
                    sizeof(GGalaxy.sectors[k].scanStrength));
    }
    _EmpireRevealEverything(0);
}

// Writes the whole saved state back, so exploration or scans gained between the reveal and the
// restore are overwritten as well. The buffers are kept; freeing them is a separate call.
void EmpireDebugRestoreExploration(void)
{
    const int32_t systems = GGalaxy.systems != NULL ? (int32_t)GGalaxy.systemCount : 0;
    const int32_t sectors = GGalaxy.sectors != NULL ? (int32_t)GGalaxy.sectorCount : 0;
    if (systems != _empireSavedSystems || sectors != _empireSavedSectors)
        return;
    for (int32_t s = 0; s < systems && _empireSavedExplored != NULL; s++)
        GGalaxy.systems[s].exploredBy = _empireSavedExplored[s];
    // One pointer test covers both sector buffers because they are allocated under the same
    // condition.
    for (int32_t k = 0; k < sectors && _empireSavedScanned != NULL; k++) {
        GGalaxy.sectors[k].scanned = _empireSavedScanned[k];
        std::memcpy(GGalaxy.sectors[k].scanStrength, &_empireSavedStrength[k * MAX_EMPIRES],
                    sizeof(GGalaxy.sectors[k].scanStrength));
    }
}

void EmpireDebugAllocRevealBuffers(void)
{
    // Dropping the old buffers first means a repeated call does not leak them, and lets a galaxy
    // of another size get buffers that fit.
    EmpireDebugFreeRevealBuffers();
    _empireSavedSystems = GGalaxy.systems != NULL ? (int32_t)GGalaxy.systemCount : 0;
    _empireSavedSectors = GGalaxy.sectors != NULL ? (int32_t)GGalaxy.sectorCount : 0;
    // A count of 0 leaves its pointer NULL from the free above, and the copying loops then have no
    // turns to run.
    if (_empireSavedSystems > 0)
        _empireSavedExplored = (uint8_t *)MemoryAllocStrategicZeroed((size_t)_empireSavedSystems);
    if (_empireSavedSectors > 0) {
        _empireSavedScanned = (RaceSet *)MemoryAllocStrategicZeroed((size_t)_empireSavedSectors * sizeof(RaceSet));
        _empireSavedStrength = (int32_t *)MemoryAllocStrategicZeroed((size_t)_empireSavedSectors * MAX_EMPIRES *
                                                                     sizeof(int32_t));
    }
}

void EmpireDebugFreeRevealBuffers(void)
{
    _EmpireFree(_empireSavedExplored);
    _EmpireFree(_empireSavedScanned);
    _EmpireFree(_empireSavedStrength);
    // Clearing pointers and counts together matters: NULL makes EmpireDebugRevealAll allocate
    // again, and counts of 0 make a restore on a populated galaxy return at once.
    _empireSavedExplored = NULL;
    _empireSavedScanned = NULL;
    _empireSavedStrength = NULL;
    _empireSavedSystems = 0;
    _empireSavedSectors = 0;
}
