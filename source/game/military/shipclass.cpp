// The ship class database.
#include "source/game/military/shipclass.h"

#include <cstdio>
#include <cstring>

#include "lib/archive/unzip.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/game/dbfile.h"
#include "source/lexicon/lexicon.h"
#include "source/system/memory.h"


// Loads four ship data files into memory, checks them and answers lookups by class id, race or
// role. Class and tech files are decoded into arrays indexed by class id, while the race index and
// the descriptions are read straight from the held bytes. The class file has to be loaded before
// the descriptions, since their check walks the offsets in the class records. Lookups test whether
// the file is held before they use its data, and the text functions at the end turn roles and
// range classes into lexicon words.
#define SHIP_TEXT_COUNT_FAIL "num ships in binary not same as SHIPLIST.H\n"
#define SHIP_TEXT_RACE_HELD "shipRaceIndexMem is not NULL\n"
#define SHIP_TEXT_RACE_FAIL "Cannot retrieve ship race index binary data\n"
#define SHIP_TEXT_DESC_FAIL "Cannot retrieve ship description binary data\n"
#define SHIP_TEXT_DESC_FIRST "Need to open ship class database before ship description\n"
#define SHIP_TEXT_CLASS_NULL "shipClassMem is NULL\n"
#define SHIP_TEXT_TECH_NULL "shipTechMem is NULL\n"

// Dictionary words of the texts.
#define SHIP_WORD_ROLE_OTHER 553
#define SHIP_WORD_CLOAK 116
#define SHIP_WORD_RANGE_OTHER 797

// One file held whole.
typedef DbFileHeld_t ShipFile_t;

// A non-NULL mem marks a file as loaded, and the loaders and lookups go by it. The decoded arrays
// below have no such mark of their own, so their contents mean nothing while mem is NULL.
static ShipFile_t _shipClassMem;
static ShipFile_t _shipTechMem;
static ShipFile_t _shipRaceIndexMem;
static ShipFile_t _shipDescMem;
// The records of the held class and tech files, decoded once when read.
static ShipClassRecord_t _shipClasses[SHIP_CLASS_COUNT];
static ShipTechRecord_t _shipTechs[SHIP_CLASS_COUNT];


// Name and description words of roles 0-9 (role 8 has the word of any other).
static const int32_t _shipRoleNameWords[SHIP_CLASS_ROLE_COUNT] = {1105, 232, 204, 1184, 60, 166, 893, 1174, 553, 1367};
static const int32_t _shipRoleDescWords[SHIP_CLASS_ROLE_COUNT] = {1104, 973, 1436, 42, 172, 165, 895, 1175, 553, 1368};
// Words of range classes 0, 1 and 2.
static const int32_t _shipRangeWords[3] = {1148, 627, 611};

// Member names compare without regard to ASCII letter case.
static int _shipSameMember(const char *a, const char *b)
{
    // Both characters are folded before the compare, so "Ab" equals "aB". A name that is a prefix
    // of the other fails at its terminator, where 0 meets a letter, so neither string is read past
    // its end.
    for (;; a++, b++) {
        char ca = (*a >= 'A' && *a <= 'Z') ? (char)(*a - 'A' + 'a') : *a;
        char cb = (*b >= 'A' && *b <= 'Z') ? (char)(*b - 'A' + 'a') : *b;
        if (ca != cb)
            return 0;
        if (ca == 0)
            return 1;
    }
}

// The start of a load: 1 when file already holds the member (nothing more to
// do), 0 to go on reading it.
static int32_t _shipHeld(const ShipFile_t *file, const char *name)
{
    // A NULL name never matches, so the load goes on to the caller's check that nothing is held
    // yet.
    return file->mem != NULL && name != NULL && _shipSameMember(file->name, name);
}

// Loading the same file again succeeds without reading it. A different name while one is held is
// asserted and refused, so the held file must be freed before switching. The other three loaders
// follow the same pattern.
int32_t ShipClassLoadList(const char *fileName)
{
    if (_shipHeld(&_shipClassMem, fileName))
        return 1;
    if (!GASSERT_MSG(_shipClassMem.mem == NULL, "shipClassMem is not NULL\n"))
        return 0;
    if (!DbFileReadHeld(&_shipClassMem, fileName, SHIP_TEXT_COUNT_FAIL))
        return 0;
    char reason[160];
    // The size must match exactly, because the decode below walks SHIP_CLASS_COUNT records without
    // looking at the size again.
    if (_shipClassMem.size != SHIP_CLASS_COUNT * SHIP_CLASS_RECORD_SIZE) {
        std::snprintf(reason, sizeof(reason), "%d bytes, not %d class records of %d\n", (int)_shipClassMem.size,
                      SHIP_CLASS_COUNT, SHIP_CLASS_RECORD_SIZE);
        return DbFileRefuseHeld(&_shipClassMem, SHIP_TEXT_COUNT_FAIL, reason);
    }
    FieldTableDecodeArray(&GShipClassTable, _shipClassMem.mem, SHIP_CLASS_COUNT, _shipClasses);
    for (int32_t id = 0; id < SHIP_CLASS_COUNT; id++) {
        const ShipClassRecord_t *record = &_shipClasses[id];
        // ShipClassGetName hands out the name as a C string, so a text field without a zero inside
        // its own bounds would let a reader run on into the next fields.
        if (std::memchr(record->name, 0, sizeof(record->name)) == NULL ||
            std::memchr(record->altName, 0, sizeof(record->altName)) == NULL ||
            std::memchr(record->pictureStem, 0, sizeof(record->pictureStem)) == NULL) {
            std::snprintf(reason, sizeof(reason), "a text of class record %d is not terminated\n", (int)id);
            return DbFileRefuseHeld(&_shipClassMem, SHIP_TEXT_COUNT_FAIL, reason);
        }
    }
    return 1;
}

int32_t ShipClassLoadTech(const char *fileName)
{
    if (_shipHeld(&_shipTechMem, fileName))
        return 1;
    if (!GASSERT_MSG(_shipTechMem.mem == NULL, "shipTechMem is not NULL\n"))
        return 0;
    if (!DbFileReadHeld(&_shipTechMem, fileName, SHIP_TEXT_COUNT_FAIL))
        return 0;
    if (_shipTechMem.size != SHIP_CLASS_COUNT * SHIP_TECH_RECORD_SIZE) {
        char reason[160];
        std::snprintf(reason, sizeof(reason), "%d bytes, not %d tech records of %d\n", (int)_shipTechMem.size,
                      SHIP_CLASS_COUNT, SHIP_TECH_RECORD_SIZE);
        return DbFileRefuseHeld(&_shipTechMem, SHIP_TEXT_COUNT_FAIL, reason);
    }
    // The ids in the records are not checked here. ShipClassGetTech treats a slot whose id differs
    // from its index as absent.
    FieldTableDecodeArray(&GShipTechTable, _shipTechMem.mem, SHIP_CLASS_COUNT, _shipTechs);
    return 1;
}

int32_t ShipClassLoadRaces(const char *fileName)
{
    if (_shipHeld(&_shipRaceIndexMem, fileName))
        return 1;
    if (!GASSERT_MSG(_shipRaceIndexMem.mem == NULL, SHIP_TEXT_RACE_HELD))
        return 0;
    if (!DbFileReadHeld(&_shipRaceIndexMem, fileName, SHIP_TEXT_RACE_FAIL))
        return 0;
    char reason[160];
    if (_shipRaceIndexMem.size != SHIP_RACE_FILE_SIZE) {
        std::snprintf(reason, sizeof(reason), "%d bytes, not %d first classes of 4\n", (int)_shipRaceIndexMem.size,
                      SHIP_RACE_COUNT);
        return DbFileRefuseHeld(&_shipRaceIndexMem, SHIP_TEXT_RACE_FAIL, reason);
    }
    for (int32_t race = 0; race < SHIP_RACE_COUNT; race++) {
        // Entries are 4-byte little-endian numbers, so race 3 is read from byte 12. A value of -1
        // means the race has no classes; checking the upper bound here lets ShipClassListForRace
        // start its walk at the value as it stands.
        int32_t first = (int32_t)LeRead32(_shipRaceIndexMem.mem + race * 4);
        if (first < -1 || first >= SHIP_CLASS_COUNT) {
            std::snprintf(reason, sizeof(reason), "the first class of race %d is %d, neither -1 nor 0 to %d\n",
                          (int)race, (int)first, SHIP_CLASS_COUNT - 1);
            return DbFileRefuseHeld(&_shipRaceIndexMem, SHIP_TEXT_RACE_FAIL, reason);
        }
    }
    return 1;
}

int32_t ShipClassLoadDescriptions(const char *fileName)
{
    if (_shipHeld(&_shipDescMem, fileName))
        return 1;
    if (!GASSERT_MSG(_shipDescMem.mem == NULL, "shipDescMem is not NULL\n"))
        return 0;
    // The offsets checked below come from the class records, so without the class file there is
    // nothing to check against.
    if (_shipClassMem.mem == NULL)
        return DbFileRefuse(SHIP_TEXT_DESC_FIRST, fileName, "the class file is not loaded");
    if (!DbFileReadHeld(&_shipDescMem, fileName, SHIP_TEXT_DESC_FAIL))
        return 0;
    char reason[160];
    // The zero as last byte guarantees that a text starting anywhere inside the file ends inside
    // it. The size is tested first, as an empty file has no last byte to look at.
    if (_shipDescMem.size == 0 || _shipDescMem.mem[_shipDescMem.size - 1] != 0)
        return DbFileRefuseHeld(&_shipDescMem, SHIP_TEXT_DESC_FAIL, "the last text is not terminated\n");
    for (int32_t id = 0; id < SHIP_CLASS_COUNT; id++) {
        const uint32_t offset = _shipClasses[id].descOffset;
        // With a file of 100 bytes, offset 99 passes and gives an empty text, while offset 100 is
        // refused.
        if (offset >= (uint32_t)_shipDescMem.size) {
            std::snprintf(reason, sizeof(reason), "the description of class %d (at %u) lies past its %d bytes\n",
                          (int)id, (unsigned)offset, (int)_shipDescMem.size);
            return DbFileRefuseHeld(&_shipDescMem, SHIP_TEXT_DESC_FAIL, reason);
        }
    }
    return 1;
}

// ShipClassDescription returns pointers into this file's memory, so they must not be used after
// this call.
void ShipClassFreeDescriptions(void) { DbFileReleaseHeld(&_shipDescMem); }
void ShipClassFreeTech(void) { DbFileReleaseHeld(&_shipTechMem); }
void ShipClassFreeList(void) { DbFileReleaseHeld(&_shipClassMem); }
void ShipClassFreeRaces(void) { DbFileReleaseHeld(&_shipRaceIndexMem); }

// ---------------------------------------------------------------------------
// Lookups

// The held class record of an id that carries it, NULL otherwise (nothing
// asserted).
static const ShipClassRecord_t *_shipClassRecord(int32_t classId)
{
    if (classId < 0 || classId >= SHIP_CLASS_COUNT || _shipClassMem.mem == NULL)
        return NULL;
    // A record counts as present when it carries its own index as id: slot 5 holding id 0 is a
    // gap, not class 5.
    return _shipClasses[classId].classId == classId ? &_shipClasses[classId] : NULL;
}

// On failure out is left untouched, so the result must be checked before it is read. A file that
// is not loaded is asserted, while an unknown id just gives 0.
int32_t ShipClassGet(int32_t classId, ShipClassRecord_t *out)
{
    if (!GASSERT_MSG(_shipClassMem.mem != NULL, SHIP_TEXT_CLASS_NULL))
        return 0;
    const ShipClassRecord_t *record = _shipClassRecord(classId);
    if (record == NULL)
        return 0;
    *out = *record;
    return 1;
}

int32_t ShipClassGetTech(int32_t classId, ShipTechRecord_t *out)
{
    if (!GASSERT_MSG(_shipTechMem.mem != NULL, SHIP_TEXT_TECH_NULL))
        return 0;
    if (classId < 0 || classId >= SHIP_CLASS_COUNT || _shipTechs[classId].classId != classId)
        return 0;
    *out = _shipTechs[classId];
    return 1;
}

const char *ShipClassDescription(const ShipClassRecord_t *record)
{
    // The offset is checked again because the record is the caller's own and need not be one that
    // passed the load check.
    if (record == NULL || _shipDescMem.mem == NULL || record->descOffset >= (uint32_t)_shipDescMem.size)
        return "";
    return (const char *)_shipDescMem.mem + record->descOffset;
}

int32_t ShipClassFirstOfRace(int32_t race)
{
    if (race < 0 || race >= SHIP_RACE_COUNT || _shipRaceIndexMem.mem == NULL)
        return -1;
    // This -1 from the file and the -1 for a bad race or an unloaded index look the same to the
    // caller.
    return (int32_t)LeRead32(_shipRaceIndexMem.mem + race * 4);
}

// Appends to the given list, or to a new one when list is NULL, and returns it. A race without a
// first class gives NULL even when a list was passed in, so the caller must not overwrite its only
// pointer with the result.
GdlList_t *ShipClassListForRace(GdlList_t *list, int32_t race)
{
    const int32_t first = ShipClassFirstOfRace(race);
    if (first < 0)
        return NULL;
    if (list == NULL)
        list = GdlListCreate(NULL, NULL);
    if (!GASSERT(list != NULL))
        return NULL;
    for (int32_t id = first; id < SHIP_CLASS_COUNT; id++) {
        ShipTechRecord_t tech;
        // A gap in the ids is skipped rather than ending the walk.
        if (!ShipClassGetTech(id, &tech))
            continue;
        // The walk relies on a race's classes standing together in the tech file: the first class
        // of another race ends it, and later classes of this race would not be found.
        if (tech.race != race)
            break;
        void *item = GdlListAllocItemCopy(list, &tech, sizeof(tech));
        if (!GASSERT(item != NULL))
            break;
        GdlListAppend(list, item);
    }
    return list;
}

// The field accessors read the held record.
static const ShipClassRecord_t *_shipAccess(int32_t classId)
{
    // Using an accessor before the class file is loaded is asserted; an id without a record is
    // not, and the accessors then answer zero.
    if (!GASSERT_MSG(_shipClassMem.mem != NULL, SHIP_TEXT_CLASS_NULL))
        return NULL;
    return _shipClassRecord(classId);
}

// Role 0 is also a real role, so this result cannot tell it from a missing class.
// ShipClassGetRoleAndAbilities reports the difference in its return value.
int32_t ShipClassGetRole(int32_t classId)
{
    const ShipClassRecord_t *r = _shipAccess(classId);
    return r != NULL ? r->role : 0;
}

double ShipClassGetRange(int32_t classId)
{
    const ShipClassRecord_t *r = _shipAccess(classId);
    return r != NULL ? r->rangeClass : 0.0;
}

double ShipClassGetMove(int32_t classId)
{
    const ShipClassRecord_t *r = _shipAccess(classId);
    return r != NULL ? r->move : 0.0;
}

int32_t ShipClassGetMaxValue(int32_t classId)
{
    const ShipClassRecord_t *r = _shipAccess(classId);
    return r != NULL ? r->scanRange : 0;
}

int32_t ShipClassGetCapacity(int32_t classId)
{
    const ShipClassRecord_t *r = _shipAccess(classId);
    return r != NULL ? r->capacity : 0;
}

int32_t ShipClassGetWeaponBaseSum(int32_t classId)
{
    const ShipClassRecord_t *r = _shipAccess(classId);
    return r != NULL ? r->beamBase + r->torpedoBase + r->thirdBase : 0;
}

// Writes both outputs or neither.
int32_t ShipClassGetRoleAndAbilities(int32_t classId, int32_t *role, uint32_t *abilityFlags)
{
    const ShipClassRecord_t *r = _shipAccess(classId);
    if (r == NULL)
        return 0;
    *role = r->role;
    *abilityFlags = r->abilityFlags;
    return 1;
}

// Unlike the accessors above, this asserts nothing and gives 0 while the class file is not loaded;
// ShipClassGetName likewise gives an empty string.
int32_t ShipClassBuildCost(int32_t classId)
{
    const ShipClassRecord_t *r = _shipClassRecord(classId);
    return r != NULL ? r->buildCost : 0;
}

const char *ShipClassGetName(int32_t classId)
{
    const ShipClassRecord_t *r = _shipClassRecord(classId);
    return r != NULL ? r->name : "";
}

// ---------------------------------------------------------------------------
// Texts

int32_t ShipClassRoleNameWord(int32_t role)
{
    return role >= 0 && role < SHIP_CLASS_ROLE_COUNT ? _shipRoleNameWords[role] : SHIP_WORD_ROLE_OTHER;
}

int32_t ShipClassRoleDescriptionWord(int32_t role)
{
    return role >= 0 && role < SHIP_CLASS_ROLE_COUNT ? _shipRoleDescWords[role] : SHIP_WORD_ROLE_OTHER;
}

// Compares against intervals instead of casting, since converting NaN or a huge double to an
// integer is undefined in C++. So -0.5 gives word 1148, 1.9 gives 627, and 3.0 or NaN gives 797.
int32_t ShipClassRangeNameWord(double range)
{
    // Truncated toward zero; whatever is not 0, 1 or 2 (NaN included) is other.
    if (range > -1.0 && range < 1.0)
        return _shipRangeWords[0];
    if (range >= 1.0 && range < 2.0)
        return _shipRangeWords[1];
    if (range >= 2.0 && range < 3.0)
        return _shipRangeWords[2];
    return SHIP_WORD_RANGE_OTHER;
}

// A text that is too long is cut and still terminated; without a buffer nothing is written.
static void _shipCopyWord(int32_t word, char *text, int32_t textSize)
{
    if (text == NULL || textSize <= 0)
        return;
    std::snprintf(text, (size_t)textSize, "%s", LexiconGetWord(word));
}

void ShipClassRoleName(int32_t role, char *text, int32_t textSize)
{
    _shipCopyWord(ShipClassRoleNameWord(role), text, textSize);
}

// The role word comes from the role argument and the cloak word from the class's ability flags;
// the two are not checked against each other.
void ShipClassRoleDescription(int32_t role, int32_t classId, char *text, int32_t textSize)
{
    _shipCopyWord(ShipClassRoleDescriptionWord(role), text, textSize);
    const ShipClassRecord_t *r = _shipAccess(classId);
    // The buffer is tested again because the copy above returns silently without one, and strlen
    // must not see a NULL or unwritten text.
    if (r == NULL || !(r->abilityFlags & SHIP_CLASS_ABILITY_CLOAK) || text == NULL || textSize <= 0)
        return;
    const size_t used = std::strlen(text);
    // The copy left a terminated text, so used is below textSize and at least one byte remains.
    // With a size of 20 and 12 characters used, 8 bytes are left: two spaces, up to five
    // characters of the word and the terminator.
    std::snprintf(text + used, (size_t)textSize - used, "  %s", LexiconGetWord(SHIP_WORD_CLOAK));
}

void ShipClassRangeName(double range, char *text, int32_t textSize)
{
    _shipCopyWord(ShipClassRangeNameWord(range), text, textSize);
}
