// Structure upgrade tracks.
#include "source/game/building/upgrade.h"

#include <cstring>

#include "platform/os/osassert.h"
#include "source/game/building/edifformat.h"
#include "source/game/building/edifice.h"

#define UPGRADE_FAMILY_COUNT 5
#define UPGRADE_TRACKS_PER_FAMILY 5
#define UPGRADE_FAMILY_SPAN 6          // build types of a family: five tracks and the shared value
#define UPGRADE_SPECIAL_BUILD_TYPE 30

// The first structure of track 0 of each family, in build-type order: farms
// (0-4), factories (6-10), power plants (12-16), intelligence (18-22) and
// research (24-28). Track t starts EDIF_TRACK_STRIDE x t ids later.
static constexpr uint16_t _upgradeFamilyBase[UPGRADE_FAMILY_COUNT] = {
    EDIF_FARM_TRACK_0, EDIF_FACTORY_TRACK_0, EDIF_POWER_TRACK_0, EDIF_INTEL_TRACK_0,
    EDIF_RESEARCH_TRACK_0,
};

typedef struct UpgradeTables_t {
    uint16_t track[UPGRADE_FAMILY_COUNT][UPGRADE_TRACKS_PER_FAMILY][UPGRADE_TRACK_LEVELS];
} UpgradeTables_t;

static constexpr UpgradeTables_t _upgradeMakeTables()
{
    UpgradeTables_t tables = {};
    for (int f = 0; f < UPGRADE_FAMILY_COUNT; f++)
        for (int t = 0; t < UPGRADE_TRACKS_PER_FAMILY; t++)
            for (int l = 0; l < UPGRADE_TRACK_LEVELS; l++)
                tables.track[f][t][l] = (uint16_t)(_upgradeFamilyBase[f] + EDIF_TRACK_STRIDE * t + l);
    return tables;
}

static constexpr UpgradeTables_t _upgradeTables = _upgradeMakeTables();

// The scanner group in upgrade order.
static const uint16_t _upgradeSpecialList[UPGRADE_SPECIAL_COUNT] = {12, 13, 24, 14};

static_assert(MAX_FARM_TRACKS == UPGRADE_TRACKS_PER_FAMILY && MAX_FACTORY_TRACKS == UPGRADE_TRACKS_PER_FAMILY &&
              MAX_POWER_TRACKS == UPGRADE_TRACKS_PER_FAMILY);
static_assert(_upgradeTables.track[4][4][8] == 317, "the last research track ends at the last structure");

// The nine ids of the track of a build type, NULL for a build type without
// one (the shared values, 30 and everything outside 0-28).
static const uint16_t *_upgradeTrack(int32_t buildType)
{
    if (buildType < 0 || buildType >= UPGRADE_FAMILY_COUNT * UPGRADE_FAMILY_SPAN)
        return NULL;
    int32_t track = buildType % UPGRADE_FAMILY_SPAN;
    if (track >= UPGRADE_TRACKS_PER_FAMILY)
        return NULL;
    return _upgradeTables.track[buildType / UPGRADE_FAMILY_SPAN][track];
}

// The position of an id in a list of count ids, -1 when absent.
static int32_t _upgradePosition(const uint16_t *list, int32_t count, int32_t structureId)
{
    for (int32_t i = 0; i < count; i++)
        if (list[i] == structureId)
            return i;
    return -1;
}

// The tech level of a structure record; 0 for an id without one.
static int32_t _upgradeTechLevel(int32_t structureId)
{
    if (structureId < 0 || structureId > MAX_STRUCTURE_ID)
        return 0;
    StructureDef_t def;
    memset(&def, 0, sizeof(def));
    if (!EdificeGet((uint16_t)structureId, &def))
        return 0;
    return def.techLevel;
}

static int32_t _upgradeSign(int32_t a, int32_t b)
{
    return a > b ? 1 : (a < b ? -1 : 0);
}

int32_t UpgradeCompare(int32_t structureA, int32_t structureB, int32_t buildType)
{
    if (buildType == UPGRADE_SPECIAL_BUILD_TYPE) {
        return _upgradeSign(_upgradePosition(_upgradeSpecialList, UPGRADE_SPECIAL_COUNT, structureA),
                            _upgradePosition(_upgradeSpecialList, UPGRADE_SPECIAL_COUNT, structureB));
    }
    const uint16_t *track = _upgradeTrack(buildType);
    if (track == NULL) {
        GASSERT(0);
        return 0;
    }
    int32_t levelA = -1, levelB = -1;
    for (int32_t l = 0; l < UPGRADE_TRACK_LEVELS && (levelA < 0 || levelB < 0); l++) {
        if (track[l] == structureA)
            levelA = l;
        if (track[l] == structureB)
            levelB = l;
    }
    if (levelA >= 0 && levelB >= 0)
        return _upgradeSign(levelA, levelB);
    return _upgradeSign(_upgradeTechLevel(structureA), _upgradeTechLevel(structureB));
}

int32_t UpgradeNext(int32_t structureId, int32_t buildType)
{
    const uint16_t *list;
    int32_t count;
    if (buildType == UPGRADE_SPECIAL_BUILD_TYPE) {
        list = _upgradeSpecialList;
        count = UPGRADE_SPECIAL_COUNT;
    } else {
        list = _upgradeTrack(buildType);
        count = UPGRADE_TRACK_LEVELS;
        if (list == NULL) {
            GASSERT(0);
            return UPGRADE_NONE;
        }
    }
    if (structureId == UPGRADE_NONE)
        return list[0];
    int32_t position = _upgradePosition(list, count, structureId);
    if (position < 0 || position + 1 >= count)
        return UPGRADE_NONE;
    return list[position + 1];
}

int32_t UpgradeTrackEntry(int32_t level, int32_t buildType)
{
    if (buildType == UPGRADE_SPECIAL_BUILD_TYPE)
        return level >= 0 && level < UPGRADE_SPECIAL_COUNT ? _upgradeSpecialList[level] : UPGRADE_NONE;
    const uint16_t *track = _upgradeTrack(buildType);
    if (track == NULL || level < 0 || level >= UPGRADE_TRACK_LEVELS)
        return UPGRADE_NONE;
    return track[level];
}
