// The planet catalogue, the environments and the empires' home planets.
#include "source/game/planet.h"

#include <cstdio>
#include <cstring>

#include "lib/archive/unzip.h"
#include "lib/detmath/detmath.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/game/dbfile.h"
#include "source/game/planval.h"
#include "source/game/race.h"
#include "source/system/memory.h"

// Keeps three data files in memory for the rest of the game: the planet catalogue, the
// environments and the empires' home planets. They are read through _planetLoadMember, which has
// an image checked before it is copied into the database pool; a non-NULL static pointer then
// marks the file as loaded. The lookups lean on what those checks proved about counts, ranges and
// ended names, and they copy or decode records into the caller's buffer. The home planets refer to
// the catalogue and the race records, so their cross-check is complete when both are held before
// MajorPlanetsLoad. PlanetFinish needs the environments as well, since it settles a planet's
// terraforming cost by climate, atmosphere and environment name.
static uint8_t *planetMem = NULL;        // the catalogue file, whole
static int32_t _planetMemSize = 0;
static uint8_t *environMem = NULL;       // the environment file, whole
static int32_t _environMemSize = 0;
static uint8_t *_majorMem = NULL;        // the empires' home planets, whole
// Bounds the walk from header to header in _majorFindHeader, so it has to be set and cleared
// together with _majorMem.
static int32_t _majorMemSize = 0;

// Returns 0 so that a check can report and fail in one statement. A caller that wants no reason
// may pass NULL or a size of 0; a longer text is cut to fit the buffer.
static int32_t _planetFail(char *message, int32_t messageSize, const char *text)
{
    if (message != NULL && messageSize > 0)
        std::snprintf(message, (size_t)messageSize, "%s", text);
    return 0;
}

// A copy (database pool) of a checked member; NULL (after reporting
// failText with the reason) when missing or broken.
static uint8_t *_planetLoadMember(const char *fileName, DbFileCheck_t check, const char *failText, int32_t *size)
{
    void *buffer = DbFileLoadChecked(fileName, check, failText, size);
    if (buffer == NULL)
        return NULL;
    // The loaded buffer and the copy have different owners: the buffer goes back through
    // UnzipFreeFile on both paths below, while the copy lives in the database pool until its
    // module function hands it to MemoryFree.
    uint8_t *copy = (uint8_t *)MemoryAllocDB((size_t)*size);
    if (!GASSERT_MSG(copy != NULL, failText)) {
        UnzipFreeFile(buffer);
        return NULL;
    }
    std::memcpy(copy, buffer, (size_t)*size);
    UnzipFreeFile(buffer);
    return copy;
}

// ---------------------------------------------------------------------------
// Image checks

int32_t PlanetCheckCatalogueImage(const uint8_t *data, int32_t size, char *message, int32_t messageSize)
{
    char text[160];
    if (data == NULL || size < PLANET_CATALOGUE_HEADER_SIZE)
        return _planetFail(message, messageSize, "the file is shorter than its 260-byte header");
    PlanetCatalogueHeader_t header;
    std::memcpy(&header, data, sizeof(header));
    if (header.count <= 0)
        return _planetFail(message, messageSize, "the catalogue holds no planet");
    // The product is taken in 64 bits so that a large count cannot wrap round to a size that
    // happens to match. The test is for equality, so trailing bytes are refused as well as missing
    // ones.
    if ((int64_t)size != PLANET_CATALOGUE_HEADER_SIZE + (int64_t)header.count * PLANET_RECORD_SIZE) {
        std::snprintf(text, sizeof(text), "%d records need %d bytes, the file has %d", (int)header.count,
                      (int)(PLANET_CATALOGUE_HEADER_SIZE + header.count * PLANET_RECORD_SIZE), (int)size);
        return _planetFail(message, messageSize, text);
    }
    // The climate groups must tile the records in climate order without gap or overlap. With
    // counts 3, 5 and 2 the groups have to start at 0, 3 and 8, and next ends at 10.
    int32_t next = 0;
    for (int32_t c = 0; c < PLANET_CLIMATE_COUNT; c++) {
        const PlanetClimateGroup_t &group = header.climates[c];
        if (group.count < 0 || group.first != next) {
            std::snprintf(text, sizeof(text), "climate %d: %d records from %d, expected from %d", (int)c,
                          (int)group.count, (int)group.first, (int)next);
            return _planetFail(message, messageSize, text);
        }
        next += group.count;
    }
    // If the groups ended at 10 while the header counted 12, the last two records would belong to
    // no climate and PlanetByClimate could never return them.
    if (next != header.count) {
        std::snprintf(text, sizeof(text), "the climates hold %d records, the header counts %d", (int)next,
                      (int)header.count);
        return _planetFail(message, messageSize, text);
    }
    // This pass may index by group because the first loop and the total have shown that each first
    // + n lies inside the file. Run earlier, a bad group could make it read past the data.
    for (int32_t c = 0; c < PLANET_CLIMATE_COUNT; c++) {
        for (int32_t n = 0; n < header.climates[c].count; n++) {
            Planet_t planet;
            int32_t index = header.climates[c].first + n;
            FieldTableDecode(&GPlanetTable, data + PLANET_CATALOGUE_HEADER_SIZE + index * PLANET_RECORD_SIZE, &planet);
            // Each record has to carry the climate of the group it lies in, since PlanetByClimate
            // picks by group alone. The memchr tests make sure both texts end inside their fields,
            // so later string calls stay within them.
            if (planet.climate != c || planet.atmosphere < PLANET_ATMOSPHERE_FIRST ||
                planet.atmosphere > PLANET_ATMOSPHERE_LAST || planet.sizeClass >= PLANET_SIZE_COUNT ||
                std::memchr(planet.name, 0, sizeof(planet.name)) == NULL ||
                std::memchr(planet.animation, 0, sizeof(planet.animation)) == NULL) {
                std::snprintf(text, sizeof(text),
                              "record %d (climate group %d) has a climate, atmosphere, size or text out of range",
                              (int)index, (int)c);
                return _planetFail(message, messageSize, text);
            }
        }
    }
    return 1;
}

int32_t EnvironCheckImage(const uint8_t *data, int32_t size, char *message, int32_t messageSize)
{
    char text[160];
    if (data == NULL || size < ENVIRON_RECORDS_OFFSET)
        return _planetFail(message, messageSize, "the file is shorter than its 130-byte header");
    // Read as a signed 16-bit value, so a stored 0xFFFF counts as -1 and is refused by the next
    // test. More types than the game needs are accepted, fewer are not.
    int32_t count = (int16_t)LeRead16(data);
    if (count < ENVIRON_TYPE_COUNT) {
        std::snprintf(text, sizeof(text), "%d environment types, the game needs %d", (int)count,
                      (int)ENVIRON_TYPE_COUNT);
        return _planetFail(message, messageSize, text);
    }
    if ((int64_t)size != ENVIRON_RECORDS_OFFSET + (int64_t)count * ENVIRON_RECORD_SIZE) {
        std::snprintf(text, sizeof(text), "%d records need %d bytes, the file has %d", (int)count,
                      (int)(ENVIRON_RECORDS_OFFSET + count * ENVIRON_RECORD_SIZE), (int)size);
        return _planetFail(message, messageSize, text);
    }
    for (int32_t t = 0; t < count; t++) {
        const uint8_t *p = data + ENVIRON_RECORDS_OFFSET + t * ENVIRON_RECORD_SIZE;
        if (std::memchr(p, 0, ENVIRON_NAME_SIZE) == NULL) {
            std::snprintf(text, sizeof(text), "environment %d: the name is not ended", (int)t);
            return _planetFail(message, messageSize, text);
        }
    }
    return 1;
}

// The file is a run of groups, each a header record followed by its planets, with the planet count
// at byte 84 of the header. Five records could be a header of 1, its planet, a header of 2 and its
// two planets: r goes 0, 2, 5 and the walk ends exactly at the end.
int32_t MajorPlanetsCheckImage(const uint8_t *data, int32_t size, char *message, int32_t messageSize)
{
    char text[160];
    if (data == NULL || size <= 0 || size % MAJOR_RECORD_SIZE != 0)
        return _planetFail(message, messageSize, "the file is not a whole number of 88-byte records");
    int32_t records = size / MAJOR_RECORD_SIZE;
    int32_t r = 0;
    while (r < records) {
        const uint8_t *p = data + r * MAJOR_RECORD_SIZE;
        int32_t count = LeReadI32(p + 84);
        // A count of at least 1 and a group that fits in the file are what let later walks step by
        // 1 + count without bounds tests of their own.
        if (std::memchr(p, 0, MAJOR_NAME_SIZE) == NULL || count < 1 || count > PLANET_MAX_PER_SYSTEM ||
            r + 1 + count > records) {
            std::snprintf(text, sizeof(text), "record %d: not a header of 1 to %d planets that the file holds",
                          (int)r, (int)PLANET_MAX_PER_SYSTEM);
            return _planetFail(message, messageSize, text);
        }
        for (int32_t n = 1; n <= count; n++)
            if (std::memchr(data + (r + n) * MAJOR_RECORD_SIZE, 0, MAJOR_NAME_SIZE) == NULL) {
                std::snprintf(text, sizeof(text), "record %d: the planet name is not ended", (int)(r + n));
                return _planetFail(message, messageSize, text);
            }
        r += 1 + count;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// The catalogue

int32_t PlanetLoadCatalogue(const char *fileName)
{
    // A second load without PlanetFreeCatalogue is refused, which keeps the first copy from being
    // lost.
    if (!GASSERT_MSG(planetMem == NULL, "planetMem is not NULL\n"))
        return 0;
    int32_t size = 0;
    uint8_t *data =
        _planetLoadMember(fileName, PlanetCheckCatalogueImage, "Cannot retrieve planet binary file\n", &size);
    if (data == NULL)
        return 0;
    planetMem = data;
    _planetMemSize = size;
    return 1;
}

int32_t PlanetCatalogueLoaded(void) { return planetMem != NULL; }

// Without a catalogue the caller gets an all-zero header, so its counts read as empty rather than
// undefined.
void PlanetCatalogueHeader(PlanetCatalogueHeader_t *out)
{
    if (planetMem == NULL) {
        std::memset(out, 0, sizeof(*out));
        return;
    }
    std::memcpy(out, planetMem, sizeof(*out));
}

// Does no checking: the caller must have made sure that the catalogue is loaded and that index is
// below _planetCount.
static void _planetCopyRecord(int32_t index, Planet_t *out)
{
    FieldTableDecode(&GPlanetTable, planetMem + PLANET_CATALOGUE_HEADER_SIZE + index * PLANET_RECORD_SIZE, out);
}

// The 0 for a missing catalogue matters to the searches: their loops then run no step and never
// touch planetMem.
static int32_t _planetCount(void) { return planetMem != NULL ? (int16_t)LeRead16(planetMem) : 0; }

// n counts within the climate's group, not the whole catalogue: with a group starting at 8, n = 1
// gives record 9. A missing catalogue is an assertion, but a climate or n out of range is a quiet
// 0 that leaves out untouched.
int32_t PlanetByClimate(int32_t climate, int32_t n, Planet_t *out)
{
    if (!GASSERT_MSG(planetMem != NULL, "Cannot read the file; planetMem is null"))
        return 0;
    if (climate < 0 || climate >= PLANET_CLIMATE_COUNT)
        return 0;
    PlanetCatalogueHeader_t header;
    PlanetCatalogueHeader(&header);
    if (n < 0 || n >= header.climates[climate].count)
        return 0;
    _planetCopyRecord(header.climates[climate].first + n, out);
    return 1;
}

int32_t PlanetByIndex(int32_t n, Planet_t *out)
{
    if (planetMem == NULL || n < 0 || n >= _planetCount())
        return 0;
    _planetCopyRecord(n, out);
    return 1;
}

int32_t PlanetCatalogueHasRaceLink(int32_t raceLink)
{
    int32_t count = _planetCount();
    for (int32_t i = 0; i < count; i++) {
        Planet_t planet;
        _planetCopyRecord(i, &planet);
        if (planet.raceLink == raceLink)
            return 1;
    }
    return 0;
}

// Finds the first record whose raceLink equals the race's homePlanetKey. It decodes into a local,
// so out changes only on success; a race without a record returns 0 quietly, while a key that no
// planet carries is an assertion.
int32_t PlanetOfRace(int32_t race, Planet_t *out)
{
    if (!GASSERT_MSG(planetMem != NULL, "Cannot read the file;  PlanetMem is null\n"))
        return 0;
    const RaceDef_t *record = RaceRecord(race);
    if (record == NULL)
        return 0;
    int32_t count = _planetCount();
    for (int32_t i = 0; i < count; i++) {
        Planet_t planet;
        _planetCopyRecord(i, &planet);
        if (planet.raceLink == record->homePlanetKey) {
            *out = planet;
            // Overwrites the catalogue's cost with the home mark. PlanetFinish takes a nonzero
            // value here as a sign to set the cost to 0 instead of computing it.
            out->terraformCost = PLANET_HOME_MARK;
            return 1;
        }
    }
    GASSERT_MSG(0, "Cannot find the planet specified by race");
    return 0;
}

// The index of the first catalogue record whose name begins with the first
// length bytes of name, -1 when none (or no catalogue).
static int32_t _planetFindByName(const char *name, size_t length)
{
    int32_t count = _planetCount();
    for (int32_t i = 0; i < count; i++) {
        // Compares against the raw record without decoding it, which works only while the name is
        // the record's first field.
        const char *record = (const char *)(planetMem + PLANET_CATALOGUE_HEADER_SIZE + i * PLANET_RECORD_SIZE);
        if (std::strncmp(record, name, length) == 0)
            return i;
    }
    return -1;
}

// The name in planet is both the search key and part of the result: on a match the whole record
// replaces it, so the caller's name may come back longer than it went in. On failure planet is
// unchanged. The name need not be ended, as strnlen stops at the field's size.
int32_t PlanetByName(Planet_t *planet)
{
    if (planetMem == NULL)
        return 0;
    int32_t index = _planetFindByName(planet->name, strnlen(planet->name, sizeof(planet->name)));
    if (index < 0)
        return 0;
    _planetCopyRecord(index, planet);
    return 1;
}

// Terraforming effort by climate, in tenths of the maximum population.
static double _planetClimateFactor(int32_t climate)
{
    switch (climate) {
    case PLANET_CLIMATE_ARCTIC: return 8.0;
    case PLANET_CLIMATE_BARREN: return 10.0;
    case PLANET_CLIMATE_DESERT: return 7.0;
    case PLANET_CLIMATE_GAS_GIANT: return 0.0;
    case PLANET_CLIMATE_OCEANIC: return 6.0;
    case PLANET_CLIMATE_TUNDRA: return 4.0;
    case PLANET_CLIMATE_TERRAN: return 0.0;
    case PLANET_CLIMATE_VOLCANIC: return 12.0;
    default: return 1.0;
    }
}

// Meant to run once on a freshly copied record, because terraformCost is input as well as output.
// A second call would find the cost computed by the first, take it for a mark and clear it to 0.
void PlanetFinish(Planet_t *planet)
{
    double factor = _planetClimateFactor(planet->climate);
    // The atmosphere shifts the climate's factor: a thin one over desert gives 7.0 + 1.0 = 8.0, a
    // breathable one over tundra 4.0 - 1.5 = 2.5. The two that lower it stop at 0, so breathable
    // terran stays 0.0 instead of falling to -1.5.
    switch (planet->atmosphere) {
    case PLANET_ATMOSPHERE_CAUSTIC: factor += 1.5; break;
    case PLANET_ATMOSPHERE_THIN: factor += 1.0; break;
    case PLANET_ATMOSPHERE_BREATHABLE: factor = factor > 1.5 ? factor - 1.5 : 0.0; break;
    case PLANET_ATMOSPHERE_REDUCING: factor += 1.25; break;
    case PLANET_ATMOSPHERE_HUMID: factor = factor > 1.0 ? factor - 1.0 : 0.0; break;
    default: break;
    }
    if (planet->terraformCost != 0) {
        planet->terraformCost = 0;
    } else {
        // The factor is in tenths, hence the 0.1: a maximum population of 50 with factor 8.0 costs
        // 40 points.
        double points = (double)PlanetSpaceMaxPopulation(planet->climate, planet->sizeClass, planet->bonusA,
                                                         planet->bonusB) *
                        factor * 0.1;
        int32_t cost = DetDoubleToInt32Trunc(points);
        // The field is 16 bits wide, so the cost is clamped before the cast; 70000 becomes 65535
        // instead of wrapping to 4464.
        planet->terraformCost = (uint16_t)(cost < 0 ? 0 : (cost > 0xFFFF ? 0xFFFF : cost));
    }
    EnvironRecord_t environ;
    // The climate factor alone does not keep a gas giant free: it starts at 0.0, but a caustic
    // atmosphere would raise it to 1.5. The environment's name therefore decides, and it is
    // compared only after EnvironGet has filled the record.
    if (EnvironGet(planet->climate, &environ) && std::strcmp(environ.name, ENVIRON_GAS_GIANT_NAME) == 0)
        planet->terraformCost = 0;
    planet->terraformProgress = 0;
}

void PlanetFreeCatalogue(void)
{
    if (planetMem != NULL)
        MemoryFree(planetMem);
    // The pointer has to return to NULL, as PlanetLoadCatalogue refuses to load while it is set.
    // This also makes a repeated free harmless.
    planetMem = NULL;
    _planetMemSize = 0;
}

// ---------------------------------------------------------------------------
// The environments

int32_t EnvironLoad(const char *fileName, int16_t *count, float probabilities[PLANET_CLIMATE_COUNT])
{
    // Like the catalogue, the environments must be freed before they can be loaded again. Both
    // count and probabilities may be NULL when the caller does not want them.
    if (!GASSERT_MSG(environMem == NULL, "environMem is not NULL\n"))
        return 0;
    int32_t size = 0;
    uint8_t *data = _planetLoadMember(fileName, EnvironCheckImage, "Cannot retrieve environment binary file\n", &size);
    if (data == NULL)
        return 0;
    environMem = data;
    _environMemSize = size;
    if (count != NULL)
        *count = (int16_t)LeRead16(environMem);
    if (probabilities != NULL)
        std::memcpy(probabilities, environMem + ENVIRON_PROBABILITIES_OFFSET, PLANET_CLIMATE_COUNT * sizeof(float));
    return 1;
}

int32_t EnvironLoaded(void) { return environMem != NULL; }

int32_t EnvironGet(int32_t type, EnvironRecord_t *out)
{
    if (!GASSERT_MSG(environMem != NULL, "environMem is NULL"))
        return 0;
    // The bound is the file's own count, which may exceed ENVIRON_TYPE_COUNT, so types beyond
    // those the game needs can be read too.
    if (type < 0 || type >= (int16_t)LeRead16(environMem))
        return 0;
    std::memcpy(out, environMem + ENVIRON_RECORDS_OFFSET + type * ENVIRON_RECORD_SIZE, sizeof(*out));
    return 1;
}

void EnvironFree(void)
{
    if (environMem != NULL)
        MemoryFree(environMem);
    environMem = NULL;
    _environMemSize = 0;
}

// ---------------------------------------------------------------------------
// The empires' home planets

// The record index of the header named raceName in a checked image, -1
// when none has it.
static int32_t _majorFindHeaderIn(const uint8_t *data, int32_t size, const char *raceName)
{
    int32_t records = size / MAJOR_RECORD_SIZE;
    int32_t r = 0;
    // Steps from header to header over the planets between them, so a planet that shares its name
    // with a race is never taken for a header. The step relies on counts that
    // MajorPlanetsCheckImage has accepted.
    while (r < records) {
        const uint8_t *p = data + r * MAJOR_RECORD_SIZE;
        if (std::strcmp((const char *)p, raceName) == 0)
            return r;
        r += 1 + LeReadI32(p + 84);
    }
    return -1;
}

// What the home planets refer to, in a checked image: every planet names a
// planet of the catalogue (while one is loaded), and every empire whose race
// record is held has its header. 1, or 0 with the reason in message.
static int32_t _majorCheckReferences(const uint8_t *data, int32_t size, char *message, int32_t messageSize)
{
    char text[200];
    int32_t records = size / MAJOR_RECORD_SIZE;
    for (int32_t r = 0; r < records && planetMem != NULL;) {
        int32_t count = LeReadI32(data + r * MAJOR_RECORD_SIZE + 84);
        for (int32_t n = 1; n <= count; n++) {
            const char *name = (const char *)data + (r + n) * MAJOR_RECORD_SIZE;
            // The game looks a planet up by the first 39 bytes of its name.
            size_t length = strnlen(name, PLANET_NAME_SIZE - 1);
            // An empty name is refused by itself because a comparison of zero bytes would match
            // the first catalogue record.
            if (length == 0 || _planetFindByName(name, length) < 0) {
                std::snprintf(text, sizeof(text), "record %d: the planet \"%.39s\" of %.40s is not in %s",
                              (int)(r + n), name, (const char *)data + r * MAJOR_RECORD_SIZE, PLANET_CATALOGUE_FILE);
                return _planetFail(message, messageSize, text);
            }
        }
        r += 1 + count;
    }
    for (int32_t empire = 0; empire < MAX_EMPIRES; empire++) {
        if (!RaceRecordHeld(empire))
            continue;
        const char *raceName = RaceName(empire);
        if (_majorFindHeaderIn(data, size, raceName) < 0) {
            std::snprintf(text, sizeof(text), "no header for empire %d (race \"%.56s\")", (int)empire, raceName);
            return _planetFail(message, messageSize, text);
        }
    }
    return 1;
}

int32_t MajorPlanetsLoad(const char *fileName)
{
    // Unlike the other two loaders, a repeated call succeeds and keeps the data already held,
    // without repeating the cross-check against the catalogue and races.
    if (_majorMem != NULL)
        return 1;
    const char *failText = "Cannot retrieve major empire binary file\n";
    int32_t size = 0;
    uint8_t *data = _planetLoadMember(fileName, MajorPlanetsCheckImage, failText, &size);
    if (data == NULL)
        return 0;
    char message[200];
    // The checked copy is not stored in _majorMem until its references hold, so a refused file
    // leaves the module unloaded. The reason was formatted into message, which is why data can be
    // freed before it is reported.
    if (!_majorCheckReferences(data, size, message, (int32_t)sizeof(message))) {
        MemoryFree(data);
        return DbFileRefuse(failText, fileName, message);
    }
    _majorMem = data;
    _majorMemSize = size;
    return 1;
}

int32_t MajorPlanetsLoaded(void) { return _majorMem != NULL; }

// The record index of the empire's header, -1 when none has its race name.
static int32_t _majorFindHeader(int32_t empire)
{
    if (_majorMem == NULL || empire < 0 || empire >= MAX_EMPIRES)
        return -1;
    const char *raceName = RaceName(empire);
    if (raceName == NULL)
        return -1;
    return _majorFindHeaderIn(_majorMem, _majorMemSize, raceName);
}

int32_t MajorPlanetCount(int32_t empire)
{
    int32_t header = _majorFindHeader(empire);
    // -1 stands for no data, an empire out of range or no matching header, and trips the assertion
    // below. A loaded header counts at least 1 planet, so a returned 0 means failure.
    int32_t planetNumber = header >= 0 ? LeReadI32(_majorMem + header * MAJOR_RECORD_SIZE + 84) : -1;
    if (!GASSERT(planetNumber>=0))
        return 0;
    return planetNumber;
}

// The caller's array must hold MajorPlanetCount records, at most PLANET_MAX_PER_SYSTEM. On failure
// nothing is written to it.
int32_t MajorPlanetsCopy(int32_t empire, MajorPlanetRecord_t *planets)
{
    int32_t header = _majorFindHeader(empire);
    int32_t planetNumber = header >= 0 ? LeReadI32(_majorMem + header * MAJOR_RECORD_SIZE + 84) : -1;
    if (!GASSERT(planetNumber>=0))
        return 0;
    // The planets follow their header directly, so one copy starting at header + 1 takes them all:
    // a header at record 2 with 2 planets copies records 3 and 4.
    std::memcpy(planets, _majorMem + (header + 1) * MAJOR_RECORD_SIZE, (size_t)planetNumber * MAJOR_RECORD_SIZE);
    return 1;
}

// After this MajorPlanetsLoad reads the file anew and checks it against the catalogue and race
// records held at that time.
void MajorPlanetsFree(void)
{
    if (_majorMem != NULL)
        MemoryFree(_majorMem);
    _majorMem = NULL;
    _majorMemSize = 0;
}
