// The race database and the race-set queries.
#include "source/game/race.h"

#include <cstdio>
#include <cstring>

#include "lexwords.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "lib/archive/unzip.h"
#include "source/game/dbfile.h"
#include "source/game/monsterkind.h"
#include "source/game/planet.h"
#include "source/lexicon/lexicon.h"
#include "source/system/memory.h"
#include "source/util/fieldtab.h"

// The records of the races of the game, in id order, and the set they were
// loaded for.
static RaceDef_t *race_arry = NULL;
static int32_t _raceCount = 0;
// Must always describe race_arry: _raceIndex derives a record's position from this set alone, so
// the two change together in RaceLoad and RaceFree.
static RaceSet _raceLoadedSet = {{0, 0}};
// The description file has a lifetime of its own. RaceFree leaves it loaded, and the records'
// description pointers point into its data.
static DbFile_t _raceDescriptionFile;

static const char _raceRaiderName[] = "Ossuan Raider";

// The empires' race names while no record is held.
static const int32_t _raceEmpireWords[MAX_EMPIRES] = {
    WORD_RACE_0, WORD_RACE_1, WORD_RACE_2, WORD_RACE_3, WORD_RACE_4,
};

static int32_t _raceIndex(int32_t race);

// Has to run after each change of the records or of the description file, or the pointers go
// stale. Without a file every description becomes NULL; without records the loop does nothing.
static void _raceResolveDescriptions(void)
{
    for (int32_t i = 0; i < _raceCount; i++)
        race_arry[i].description = RaceDescriptionText(race_arry[i].descriptionOffset);
}

int32_t RaceCheckImage(const uint8_t *data, int32_t size, char *message, int32_t messageSize)
{
    const size_t msgSize = (size_t)messageSize;
    // A missing or too short image counts as -1, so its header is never read and it fails the
    // comparison below with the same message.
    int32_t stored = data != NULL && size >= RACE_FILE_HEADER_SIZE ? (int32_t)LeRead16(data) : -1;
    if (stored != RACE_MAX || size != RACE_FILE_HEADER_SIZE + RACE_MAX * RACE_RECORD_SIZE) {
        std::snprintf(message, msgSize,
                      "the total number of binary records does not correspond to max # of races (%d records counted "
                      "in %d bytes, %d of %d bytes wanted)",
                      (int)stored, (int)size, (int)RACE_MAX, (int)RACE_RECORD_SIZE);
        return 0;
    }
    for (int32_t race = 0; race < RACE_MAX; race++) {
        RaceDef_t record = {};
        FieldTableDecode(&GRaceDefTable, data + RACE_FILE_HEADER_SIZE + race * RACE_RECORD_SIZE, &record);
        // The home planet can be checked only against a loaded catalogue, so the catalogue should
        // be loaded before the races for this test to take effect.
        if (PlanetCatalogueLoaded() && !PlanetCatalogueHasRaceLink(record.homePlanetKey)) {
            std::snprintf(message, msgSize, "race %d: its home planet key %d is no planet of %s", (int)race,
                          (int)record.homePlanetKey, PLANET_CATALOGUE_FILE);
            return 0;
        }
        // Applies only when a description file is already held. RaceLoad loads that file after
        // this check, so on a first load the offsets go untested here and a bad one simply
        // resolves to NULL.
        if (_raceDescriptionFile.data != NULL && RaceDescriptionText(record.descriptionOffset) == NULL) {
            std::snprintf(message, msgSize, "race %d: its description (at %d) is no text of %s", (int)race,
                          (int)record.descriptionOffset, RACE_DESCRIPTION_FILE);
            return 0;
        }
    }
    return 1;
}

void RaceLoad(const RaceSet *raceSet, int32_t *count)
{
    // The old records go first, so every early return below leaves no records and a count of 0
    // rather than those of the previous set.
    RaceFree();
    if (count != NULL)
        *count = 0;
    // Without the file (or without an archive) there are no records to hold.
    if (!UnzipFileExists(RACE_RECORD_FILE))
        return;
    int32_t size = 0;
    const char *failText = "Cannot retrieve race binary file\n";
    const uint8_t *bytes = (const uint8_t *)DbFileLoadChecked(RACE_RECORD_FILE, RaceCheckImage, failText, &size);
    if (bytes == NULL)
        return;
    int32_t members = RaceSetCount(raceSet);
    if (members > 0) {
        race_arry = (RaceDef_t *)MemoryAllocDB((size_t)members * sizeof(RaceDef_t));
        if (!GASSERT(race_arry != NULL)) {
            UnzipFreeFile((void *)bytes);
            RaceFree();
            return;
        }
        int32_t n = 0;
        // Ascending id order is a requirement, not a convenience: _raceIndex finds a record by
        // counting the set's members below its id.
        for (int32_t race = 0; race < RACE_MAX; race++) {
            if (!RaceSetHas(raceSet, race))
                continue;
            std::memset(&race_arry[n], 0, sizeof(RaceDef_t));
            FieldTableDecode(&GRaceDefTable, bytes + RACE_FILE_HEADER_SIZE + race * RACE_RECORD_SIZE, &race_arry[n]);
            // A name in the file may fill its whole field, so the last byte is forced to zero
            // before the field is used as a string.
            race_arry[n].name[RACE_NAME_SIZE - 1] = '\0';
            race_arry[n].pictureName[RACE_PICTURE_SIZE - 1] = '\0';
            n++;
        }
        // The count must be set before the descriptions are loaded, since resolving them loops up
        // to _raceCount.
        _raceCount = n;
        _raceLoadedSet = *raceSet;
        RaceDescriptionLoad(RACE_DESCRIPTION_FILE);
        _raceResolveDescriptions();
    }
    UnzipFreeFile((void *)bytes);
    if (count != NULL)
        *count = _raceCount;
}

void RaceFree(void)
{
    if (race_arry != NULL)
        MemoryFree(race_arry);
    race_arry = NULL;
    _raceCount = 0;
    RaceSetClear(&_raceLoadedSet);
}

int32_t RaceRecordsLoaded(void) { return race_arry != NULL; }

int32_t RaceRecordHeld(int32_t race) { return race_arry != NULL && _raceIndex(race) >= 0; }

// The index of a race in the record array, -1 outside the loaded set.
static int32_t _raceIndex(int32_t race)
{
    // The range test comes first, so the set is asked only about ids from 0 to RACE_MAX - 1.
    if (race < 0 || race >= RACE_MAX || !RaceSetHas(&_raceLoadedSet, race))
        return -1;
    // The array has no gaps for absent races. With races 0, 3 and 7 loaded, race 7 has two members
    // below it and so index 2.
    int32_t index = 0;
    for (int32_t r = 0; r < race; r++)
        if (RaceSetHas(&_raceLoadedSet, r))
            index++;
    return index;
}

// Asking for a race that is not held is an assertion failure; RaceRecordHeld answers that question
// quietly. The pointer leads into race_arry and is valid only until the next RaceLoad or RaceFree.
RaceDef_t *RaceRecord(int32_t race)
{
    if (!GASSERT(race_arry != NULL))
        return NULL;
    int32_t index = _raceIndex(race);
    if (index < 0) {
        GASSERT(0);
        return NULL;
    }
    return &race_arry[index];
}

// On failure out is left unchanged. The copy is shallow: its description still points into the
// description file and must not be used after that file is freed.
int32_t RaceGet(int32_t race, RaceDef_t *out)
{
    const RaceDef_t *record = RaceRecord(race);
    if (record == NULL)
        return 0;
    std::memcpy(out, record, sizeof(RaceDef_t));
    return 1;
}

// Never returns NULL: a race without a record or without a text gives an empty string.
const char *RaceDescription(int32_t race)
{
    if (RaceRecord(race) == NULL)
        return "";
    const char *text = race_arry[_raceIndex(race)].description;
    return text != NULL ? text : "";
}

const char *RaceName(int32_t race)
{
    // Monster kinds are asked first, so their name wins even over a loaded record. A kind without
    // a dictionary word gets the fixed raider name.
    const MonsterKind_t *kind = MonsterKindOfRace(race);
    if (kind != NULL)
        return kind->raceWord != MONSTER_KIND_NO_WORD ? LexiconGetWord(kind->raceWord) : _raceRaiderName;
    // A race without a record of this game falls back to the dictionary
    // (the empires) rather than failing the record lookup.
    if (race_arry != NULL && _raceIndex(race) >= 0)
        return race_arry[_raceIndex(race)].name;
    if (race >= 0 && race < MAX_EMPIRES)
        return LexiconGetWord(_raceEmpireWords[race]);
    return NULL;
}

int32_t RaceGetName(int32_t race, char *buffer, size_t size)
{
    const char *name = RaceName(race);
    // Without a buffer the call only tells whether the race has a name.
    if (buffer == NULL || size == 0)
        return name != NULL;
    buffer[0] = '\0';
    if (name == NULL)
        return 0;
    size_t length = std::strlen(name);
    // A long name is cut to leave room for the terminator, and the call still returns 1: "Ossuan
    // Raider" in a buffer of 8 keeps its first 7 characters.
    if (length >= size)
        length = size - 1;
    std::memcpy(buffer, name, length);
    buffer[length] = '\0';
    return 1;
}

int32_t RaceSetCount(const RaceSet *set)
{
    int32_t count = 0;
    for (int32_t race = 0; race < RACE_MAX; race++)
        if (RaceSetHas(set, race))
            count++;
    return count;
}

// Succeeds only for a set of exactly one race, and leaves *race unchanged otherwise. Empty and
// crowded sets raise different assertions. race may be NULL when only the test matters.
int32_t RaceSetSingleMember(const RaceSet *set, int32_t *race)
{
    int32_t count = RaceSetCount(set);
    if (!GASSERT_MSG(count != 0, "There are no race in the RaceSet\n"))
        return 0;
    if (!GASSERT_MSG(count == 1, "There are more than one race in the RaceSet\n"))
        return 0;
    for (int32_t r = 0; r < RACE_MAX; r++) {
        if (RaceSetHas(set, r)) {
            if (race != NULL)
                *race = r;
            return 1;
        }
    }
    return 0;
}

int32_t RaceDescriptionLoad(const char *fileName)
{
    int32_t held = DbFileLoad(&_raceDescriptionFile, fileName);
    // Runs whatever the load returned, so the records' pointers match the file's present state.
    _raceResolveDescriptions();
    return held;
}

void RaceDescriptionFree(void)
{
    DbFileFree(&_raceDescriptionFile);
    // The records' texts pointed into the file.
    _raceResolveDescriptions();
}

const char *RaceDescriptionText(int32_t offset)
{
    // In a file of 100 bytes, offset 100 is refused, and offset 99 passes only if that last byte
    // is the zero of an empty text.
    if (_raceDescriptionFile.data == NULL || offset < 0 || offset >= _raceDescriptionFile.size)
        return NULL;
    const char *text = (const char *)_raceDescriptionFile.data + offset;
    // Only a text that ends inside the file.
    if (std::memchr(text, 0, (size_t)(_raceDescriptionFile.size - offset)) == NULL)
        return NULL;
    return text;
}
