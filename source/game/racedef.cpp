// The file image of a race record, shared by the race database and the
// resource builder that writes "race.rst".
#include "source/game/race.h"

#include "source/util/fieldtab.h"

// Ties the in-memory race record to its 108-byte file image, so that code can find a field's file
// position by name. Offsets are file positions: the description pointer takes only 56-59, and the
// last field ends at 104 + 4 = 108.
static const FieldDesc_t _raceDefFields[] = {
    FT_BYTES(RaceDef_t, name, 0),
    FT_POINTER("description", 56, 0),
    FT_INT(RaceDef_t, descriptionOffset, 60),
    FT_INT(RaceDef_t, homePlanetKey, 64),
    FT_INT(RaceDef_t, startPopulation, 66),
    FT_FLOAT(RaceDef_t, habitFactor, 68),
    FT_INTS(RaceDef_t, moraleAdjust, 72),
    FT_PAD("pad77", 77, 1),
    FT_INT(RaceDef_t, hasShips, 78),
    FT_PAD("reserved80", 80, 4),
    FT_INT(RaceDef_t, baseMorale, 84),
    FT_INT(RaceDef_t, researchBase, 88),
    FT_INT(RaceDef_t, researchIncrement, 90),
    FT_BYTES(RaceDef_t, pictureName, 92),
    FT_FLOAT(RaceDef_t, combatFactor, 104),
};
const FieldTable_t GRaceDefTable = FT_TABLE(RaceDef_t, "RaceDef_t", RACE_RECORD_SIZE, _raceDefFields);

size_t RaceRecordFileOffset(int32_t race, const char *field)
{
    // The baseMorale of race 2 lies at 2 + 2 * 108 + 84 = 302.
    return RACE_FILE_HEADER_SIZE + (size_t)race * RACE_RECORD_SIZE + FieldTableFind(&GRaceDefTable, field)->fileOffset;
}
