// Star systems and stellar objects: the object table, creating and removing
// systems and objects, pushing neighbours apart, pairing wormholes, naming.
#include "source/universe/stellar.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "lexwords.h"
#include "lib/archive/unzip.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/game/dbfile.h"
#include "source/game/planet.h"
#include "source/lexicon/dchar.h"
#include "source/lexicon/lexicon.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/universe/solarsys.h"
#include "source/universe/starname.h"
#include "source/util/random.h"
#include "source/game/empireids.h"

// Builds and edits the star systems and stellar objects held in GGalaxy, guided by a table of
// weighted kinds. StellarLoadTable delivers the checked table, GalFillObjects draws kinds and
// cells from it, and SolarCreateSystem and StellarCreate append the results.
// StarsSeparateNeighbours, StarsPairWormholes and StarsNameAll then change the stored entries in
// place. Entries are known by their index, which ids, wormhole links and race homes repeat, so the
// removal functions renumber those as well. An object's name contains its kind and sector, so
// naming has to follow the moving and pairing.
static const FieldDesc_t _stellarObjectFields[] = {
    FT_INT(StellarObject_t, kind, 0),
    FT_BYTES(StellarObject_t, name, 4),
    FT_BYTES(StellarObject_t, kindName, 44),
    FT_INT(StellarObject_t, wormholeFlag, 60),
    FT_INT(StellarObject_t, link, 64),
    FT_INT(StellarObject_t, pad66, 66),
    FT_INT(StellarObject_t, x1, 68),
    FT_INT(StellarObject_t, y1, 72),
    FT_INT(StellarObject_t, x2, 76),
    FT_INT(StellarObject_t, y2, 80),
    FT_INT(StellarObject_t, visitedBy, 84),
};
const FieldTable_t GStellarObjectTable =
    FT_TABLE(StellarObject_t, "StellarObject_t", STELLAR_OBJECT_FILE_SIZE, _stellarObjectFields);

#define STELLAR_TABLE_HEADER 2
// The largest count that fits the uint16_t passed to the count setters. It bounds the stellar
// objects as well as the systems.
#define STELLAR_MAX_SYSTEMS 0xFFFF

// Dictionary word of the home system of each empire.
static const int32_t _starsEmpireHomeWord[MAX_EMPIRES] = {
    WORD_EMPIRE_HOME_0, WORD_EMPIRE_HOME_1, WORD_EMPIRE_HOME_2, WORD_EMPIRE_HOME_3, WORD_EMPIRE_HOME_4,
};

// Copies text into a field of size bytes, always terminated.
static void _stellarCopyText(char *to, size_t size, const char *text)
{
    // One byte is kept back for the terminator, so size must be at least 1. With size 4, "Nova"
    // becomes "Nov" and a zero; a NULL text gives an empty field.
    size_t n = text != NULL ? strnlen(text, size - 1) : 0;
    if (n > 0)
        memcpy(to, text, n);
    // Clears the whole rest of the field, so nothing of a longer earlier text stays behind the
    // terminator.
    memset(to + n, 0, size - n);
}

// The object table.

static int32_t _stellarIsStarKind(int32_t kind)
{
    return kind >= STELLAR_KIND_STAR_FIRST && kind <= STELLAR_KIND_STAR_LAST;
}

// Objects are the kinds below the star range plus the wormhole and the pulsar. A kind in neither
// group is drawn again by GalFillObjects.
static int32_t _stellarIsObjectKind(int32_t kind)
{
    return (kind >= 0 && kind < STELLAR_KIND_STAR_FIRST) || kind == STELLAR_KIND_WORMHOLE ||
           kind == STELLAR_KIND_PULSAR;
}

// Stops at the first failure and leaves its reason in message. The later steps read records
// without bounds checks, because the size test has already shown that all of them lie inside the
// image.
int32_t StellarCheckTable(const uint8_t *image, int32_t size, char *message, int32_t messageSize)
{
    const size_t msgSize = (size_t)messageSize;
    if (image == NULL || size < STELLAR_TABLE_HEADER) {
        snprintf(message, msgSize, "Damaged stellar object table: %d bytes, too short for its count\n", size);
        return 0;
    }
    int32_t count = LeRead16(image);
    if ((int64_t)STELLAR_TABLE_HEADER + (int64_t)count * (int64_t)sizeof(StellarKind_t) != size) {
        snprintf(message, msgSize, "Damaged stellar object table: %d records do not fill its %d bytes\n", count,
                 size);
        return 0;
    }
    for (int32_t i = 0; i < count; i++) {
        const uint8_t *rec = image + STELLAR_TABLE_HEADER + (size_t)i * sizeof(StellarKind_t);
        int16_t id = (int16_t)LeRead16(rec + offsetof(StellarKind_t, id));
        // Each record must stand at the position of its own id, because StellarFindKind uses the
        // id as an index.
        if (id != i) {
            snprintf(message, msgSize, "Damaged stellar object table: record %d holds kind id %d\n", i, id);
            return 0;
        }
        float weight;
        // Copied out rather than read through a float pointer, as the records start after a 2-byte
        // count and may be unaligned.
        memcpy(&weight, rec + offsetof(StellarKind_t, weight), sizeof(weight));
        // DrawKind adds the weights up. A negative weight would make its intervals overlap, and a
        // NaN would make every later comparison fail.
        if (!std::isfinite(weight) || weight < 0.0f) {
            snprintf(message, msgSize, "Damaged stellar object table: kind %d has no usable weight\n", i);
            return 0;
        }
        if (memchr(rec + offsetof(StellarKind_t, name), 0, STELLAR_KIND_NAME_SIZE) == NULL) {
            snprintf(message, msgSize, "Damaged stellar object table: the name of kind %d is not terminated\n", i);
            return 0;
        }
    }
    // The rules look kinds up by their ids (the yellow star, the wormhole,
    // the pulsar), and generation draws until it hits a star, or an object:
    // each group needs a share of the draws' range [0, 1) that a draw can
    // hit, summed as DrawKind sums the weights.
    if (count < STELLAR_KIND_COUNT) {
        snprintf(message, msgSize, "Damaged stellar object table: %d kinds, the game's rules know %d\n", count,
                 STELLAR_KIND_COUNT);
        return 0;
    }
    float low = 0.0f;
    float starShare = 0.0f;
    float objectShare = 0.0f;
    for (int32_t i = 0; i < count; i++) {
        float weight;
        memcpy(&weight, image + STELLAR_TABLE_HEADER + (size_t)i * sizeof(StellarKind_t) +
                            offsetof(StellarKind_t, weight), sizeof(weight));
        float high = low + weight;
        // Only the part of the interval below 1 counts, since no draw goes higher. With weights
        // 0.5, 0.7 and 0.2, kind 1 covers 0.5 to 1.2 and gets a share of 0.5, while kind 2 starts
        // at 1.2 and gets none, in spite of its weight. A weight too small to change the float sum
        // also gets none.
        float share = (high < 1.0f ? high : 1.0f) - (low < 1.0f ? low : 1.0f);
        if (_stellarIsStarKind(i))
            starShare += share;
        else if (_stellarIsObjectKind(i))
            objectShare += share;
        low = high;
    }
    if (!(starShare > 0.0f) || !(objectShare > 0.0f)) {
        snprintf(message, msgSize, "Damaged stellar object table: the %s kinds get no share of the draws\n",
                 !(starShare > 0.0f) ? "star" : "object");
        return 0;
    }
    return 1;
}

// The caller owns the returned table and gives it back through StellarFreeTable. On failure the
// result is NULL and the count stays 0.
StellarKind_t *StellarLoadTable(const char *fileName, int32_t *count)
{
    *count = 0;
    int32_t size = 0;
    void *buffer = DbFileLoadChecked(fileName, StellarCheckTable, "Cannot retrieve the stellar object table\n", &size);
    if (buffer == NULL)
        return NULL;
    int32_t n = LeRead16((const uint8_t *)buffer);
    StellarKind_t *table = (StellarKind_t *)MemoryAllocDB(sizeof(StellarKind_t) * (size_t)(n > 0 ? n : 1));
    if (!GASSERT(table != NULL)) {
        UnzipFreeFile(buffer);
        return NULL;
    }
    // The records are copied as raw bytes, so StellarKind_t must keep exactly the layout of the
    // file.
    memcpy(table, (const uint8_t *)buffer + STELLAR_TABLE_HEADER, sizeof(StellarKind_t) * (size_t)n);
    UnzipFreeFile(buffer);
    *count = n;
    return table;
}

void StellarFreeTable(StellarKind_t *table)
{
    if (table != NULL)
        MemoryFree(table);
}

// A plain index, correct because StellarCheckTable insists on ids in order. The creating functions
// turn a NULL result into an empty kind name.
const StellarKind_t *StellarFindKind(const StellarKind_t *table, int32_t count, int32_t kind)
{
    if (table == NULL || kind < 0 || kind >= count)
        return NULL;
    return &table[kind];
}

// Lays the weights end to end from 0 and returns the kind whose interval holds the draw. With
// weights 0.2, 0.3 and 0.5, a draw of 0.4 falls in 0.2 to 0.5 and gives kind 1. If the weights add
// up to less than the draw, the result is count, which is no valid index.
int32_t DrawKind(const StellarKind_t *table, int32_t count)
{
    float u = RandomReal("stars", 63);
    float low = 0.0f;
    for (int32_t i = 0; i < count; i++) {
        float high = low + table[i].weight;
        // The upper end is excluded, so neighbouring intervals never share a value and a kind of
        // weight 0 cannot be drawn.
        if (low <= u && u < high)
            return i;
        low = high;
    }
    return count;
}

// Star systems and stellar objects.

int32_t SolarCreateSystem(int32_t kind, int32_t y, int32_t x, const StellarKind_t *table, int32_t count)
{
    // The new system goes at the end, so the old count is its id. Note that y comes before x in
    // the parameters, here and in StellarCreate.
    int32_t id = GGalaxy.systemCount;
    if (!GASSERT(id < STELLAR_MAX_SYSTEMS))
        return -1;
    // The count has to grow first: the calls below address the new entry by its id.
    if (!GASSERT(GalaxySetSystemCount((uint16_t)(id + 1)) == 1))
        return -1;
    SolarInit((int16_t)id);
    SolarSystem_t *system = GalaxyGetSystem(id);
    system->starType = (uint8_t)kind;
    system->mapX = x;
    system->mapY = y;
    // The name stays empty until StarsNameAll; until then only altName says something, namely the
    // name of the star's kind.
    memset(system->name, 0, sizeof(system->name));
    const StellarKind_t *record = StellarFindKind(table, count, kind);
    _stellarCopyText(system->altName, sizeof(system->altName), record != NULL ? record->name : "");
    system->owner = SOLAR_OWNER_NONE;
    system->inhabitants = SOLAR_INHABITANTS_NONE;
    return id;
}

int32_t StellarCreate(int32_t kind, int32_t y, int32_t x, const StellarKind_t *table, int32_t count)
{
    int32_t index = GGalaxy.stellarCount;
    if (!GASSERT(index < STELLAR_MAX_SYSTEMS))
        return -1;
    if (!GASSERT(GalaxySetStellarCount((uint16_t)(index + 1)) == 1))
        return -1;
    StellarObject_t *object = GalaxyGetStellarObject(index);
    // Clears the name, the flag and visitedBy in one go. The link has to be set afterwards,
    // because 0 is a valid link: it means the first object.
    memset(object, 0, sizeof(*object));
    object->link = STELLAR_NO_LINK;
    object->kind = (uint32_t)kind;
    // Both corners start on the same cell, so a new object covers one cell.
    object->x1 = object->x2 = x;
    object->y1 = object->y2 = y;
    const StellarKind_t *record = StellarFindKind(table, count, kind);
    _stellarCopyText(object->kindName, sizeof(object->kindName), record != NULL ? record->name : "");
    // The extra random number is taken for wormholes only, so the kind decides how many numbers a
    // creation uses up.
    if (kind == STELLAR_KIND_WORMHOLE)
        object->wormholeFlag = (double)RandomReal("stars", 254) >= STELLAR_WORMHOLE_FLAG_DRAW ? 1 : 0;
    return index;
}

void SolarRemoveSystem(int32_t index)
{
    const GalaxyInfo_t &galaxy = GGalaxy;
    if (!GASSERT(galaxy.systemCount>0))
        return;
    int32_t count = galaxy.systemCount;
    if (!GASSERT(index >= 0 && index < count))
        return;
    // Has to run before the shift, which overwrites this entry; afterwards the index belongs to
    // the next system.
    SolarFree((int16_t)index);
    // Closes the gap by moving every later system down one place. Removing 1 of 4 moves 2 to 1 and
    // 3 to 2. The id is stored in the system and again in its labor record, and both must match
    // the new place.
    for (int32_t id = index; id + 1 < count; id++) {
        GGalaxy.systems[id] = GGalaxy.systems[id + 1];
        GGalaxy.systems[id].id = (int16_t)id;
        GGalaxy.systems[id].labor.systemId = (int16_t)id;
    }
    for (int32_t race = 0; race < GALAXY_RACE_HOME_COUNT; race++) {
        // Removing system 5 leaves a home at 3 alone, sets a home at 5 to none and turns a home at
        // 8 into 7.
        int16_t home = GRaceHomeSystem[race];
        if (home == GALAXY_NO_HOME || home < index)
            continue;
        // A race whose home was this system has none now; the homes above
        // it follow their systems down.
        GRaceHomeSystem[race] = home == index ? (int16_t)GALAXY_NO_HOME : (int16_t)(home - 1);
    }
    // The count shrinks last, once the shift has read the final entry.
    GalaxySetSystemCount((uint16_t)(count - 1));
}

void StellarRemove(int32_t index)
{
    const GalaxyInfo_t &galaxy = GGalaxy;
    if (!GASSERT(galaxy.stellarCount>0))
        return;
    int32_t count = galaxy.stellarCount;
    if (!GASSERT(index >= 0 && index < count))
        return;
    // The order of the remaining objects is kept, so every index above the removed one drops by
    // exactly one.
    for (int32_t k = index; k + 1 < count; k++)
        GGalaxy.stellarObjects[k] = GGalaxy.stellarObjects[k + 1];
    // Wormhole links follow their objects; a link to the removed one is cut.
    for (int32_t k = 0; k + 1 < count; k++) {
        StellarObject_t *object = &GGalaxy.stellarObjects[k];
        // Links hold object indexes and must follow the shift. After removing object 2, a link to
        // 2 is cut, a link to 6 becomes 5 and a link to 1 stays.
        if (object->link == index)
            object->link = STELLAR_NO_LINK;
        else if (object->link > index)
            object->link = (int16_t)(object->link - 1);
    }
    GalaxySetStellarCount((uint16_t)(count - 1));
}

// Generation: filling the map.

void CellInSector(int32_t row, int32_t col, int32_t *x, int32_t *y)
{
    // The first draw sets the row and the second the column, and swapping them would change the
    // map a given random sequence produces. For non-negative draws the cell lies 2 or 3 cells from
    // the sector's low edge on both axes.
    int32_t a = RandomInt("galfill", 175);
    int32_t b = RandomInt("galfill", 176);
    *x = col * SECTOR_CELLS + b % 2 + 2;
    *y = row * SECTOR_CELLS + a % 2 + 2;
}

// 1 when the table gives the kinds that pass the test a weight, so that a
// loop of draws waiting for one of them ends.
static int32_t _stellarCanDraw(const StellarKind_t *table, int32_t count, int32_t (*test)(int32_t))
{
    // Looks only for a positive weight. Whether that weight also lies within reach of a draw is
    // settled by StellarCheckTable when the table is loaded.
    for (int32_t i = 0; i < count; i++)
        if (test(i) && table[i].weight > 0.0f)
            return 1;
    return 0;
}

// One drawn occupant of a sector.
typedef struct StellarDraw_t {
    int32_t kind;
    int32_t x;
    int32_t y;
} StellarDraw_t;

// Gives each sector that has a marked cell at most one occupant, a system or an object. The random
// choices are first collected in two lists and the entries created at the end. The bitmap is
// row-major, mapCols cells wide, and only the value 1 counts as marked.
void GalFillObjects(const uint8_t *bitmap, const StellarKind_t *table, int32_t count)
{
    const GalaxyParameters_t *params = GalaxyGetParameters();
    const int32_t cols = params->mapCols;
    const int32_t rows = params->mapRows;
    // The division drops a partial sector at the right or lower edge, so nothing is placed there.
    const int32_t sectorCols = cols / SECTOR_CELLS;
    const int32_t sectorRows = rows / SECTOR_CELLS;
    if (bitmap == NULL || sectorCols <= 0 || sectorRows <= 0)
        return;
    // The redraw loops below end only when a kind of the wanted group comes up, so a table without
    // one would hang them.
    if (!GASSERT_MSG(_stellarCanDraw(table, count, _stellarIsStarKind) &&
                         _stellarCanDraw(table, count, _stellarIsObjectKind),
                     "The stellar object table gives no star or no object kind a weight\n"))
        return;

    // The first 1 cell of each sector in row-major order, -1 when none.
    const int32_t sectorCount = sectorRows * sectorCols;
    // All three arrays have one element per sector. As a sector yields at most one occupant,
    // neither list can overflow.
    int32_t *firstCell = (int32_t *)MemoryAllocStrategic(sizeof(int32_t) * (size_t)sectorCount);
    StellarDraw_t *systems = (StellarDraw_t *)MemoryAllocStrategic(sizeof(StellarDraw_t) * (size_t)sectorCount);
    StellarDraw_t *objects = (StellarDraw_t *)MemoryAllocStrategic(sizeof(StellarDraw_t) * (size_t)sectorCount);
    if (!GASSERT(firstCell != NULL && systems != NULL && objects != NULL)) {
        if (firstCell != NULL)
            MemoryFree(firstCell);
        if (systems != NULL)
            MemoryFree(systems);
        if (objects != NULL)
            MemoryFree(objects);
        return;
    }
    int32_t used = 0;
    for (int32_t sr = 0; sr < sectorRows; sr++) {
        for (int32_t sc = 0; sc < sectorCols; sc++) {
            // Both inner loops stop as soon as a cell is found. Further down only the sign of the
            // stored value is used, to tell marked sectors from empty ones.
            int32_t found = -1;
            for (int32_t y = sr * SECTOR_CELLS; y < (sr + 1) * SECTOR_CELLS && found < 0; y++)
                for (int32_t x = sc * SECTOR_CELLS; x < (sc + 1) * SECTOR_CELLS && found < 0; x++)
                    if (bitmap[y * cols + x] == 1)
                        found = y * cols + x;
            firstCell[sr * sectorCols + sc] = found;
            if (found >= 0)
                used++;
        }
    }
    int32_t systemCount = 0;
    int32_t objectCount = 0;
    if (used > 0) {
        // The chance that a marked sector is filled. A target of 30 with 120 marked sectors gives
        // 0.25, so about 30 are filled. With a target at or above the number of marked sectors p
        // is at least 1 and each sector visited is filled.
        const float p = (float)params->objectTarget / (float)used;
        // Reaching the system limit ends the whole fill, so the sectors after that point get no
        // objects either.
        for (int32_t sr = 0; sr < sectorRows && systemCount < STELLAR_MAX_FILL_SYSTEMS; sr++) {
            for (int32_t sc = 0; sc < sectorCols && systemCount < STELLAR_MAX_FILL_SYSTEMS; sc++) {
                if (firstCell[sr * sectorCols + sc] < 0)
                    continue;
                float r = RandomReal("galfill", 51);
                if (r >= p)
                    continue;
                float s = RandomReal("galfill", 55);
                // Five of six filled sectors get a system on average: of 30 occupants, about 25
                // systems and 5 objects.
                if ((double)s < 5.0 / 6.0) {
                    StellarDraw_t *d = &systems[systemCount++];
                    // Draws until a star comes up, which keeps the proportions among the stars:
                    // weights of 0.3 and 0.1 still come out three to one.
                    do
                        d->kind = DrawKind(table, count);
                    while (!_stellarIsStarKind(d->kind));
                    CellInSector(sr, sc, &d->x, &d->y);
                } else {
                    StellarDraw_t *d = &objects[objectCount++];
                    do
                        d->kind = DrawKind(table, count);
                    while (!_stellarIsObjectKind(d->kind));
                    // This kind has a fixed cell and takes no position draws, unlike the others.
                    if (d->kind == STELLAR_KIND_SECTOR_CENTRE) {
                        d->x = sc * SECTOR_CELLS + 2;
                        d->y = sr * SECTOR_CELLS + 2;
                    } else {
                        CellInSector(sr, sc, &d->x, &d->y);
                    }
                }
            }
        }
    }
    // Creation waits until here, so the flag draw StellarCreate makes for a wormhole comes after
    // all draws of the fill.
    for (int32_t i = 0; i < systemCount; i++)
        SolarCreateSystem(systems[i].kind, systems[i].y, systems[i].x, table, count);
    for (int32_t i = 0; i < objectCount; i++)
        StellarCreate(objects[i].kind, objects[i].y, objects[i].x, table, count);
    MemoryFree(firstCell);
    MemoryFree(systems);
    MemoryFree(objects);
}

// Generation: pushing neighbours apart.

static int32_t _starsAbs(int32_t v) { return v < 0 ? -v : v; }

// The larger of the two axis differences: (3,7) and (5,8) are 2 apart. A distance of 1 means one
// of the eight surrounding cells.
static int32_t _starsChebyshev(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    int32_t dx = _starsAbs(x1 - x2);
    int32_t dy = _starsAbs(y1 - y2);
    return dx > dy ? dx : dy;
}

// Moves one coordinate of the pair by 2 inside the first one's sector row or
// column: a (with its offset in the sector) against b, by their difference.
static void _starsNudgeAxis(int32_t *a, int32_t *b, int32_t offset, int32_t diff)
{
    // Which point moves depends on the side of the sector a is on. With a at offset 1 and b at 2,
    // diff is -1 and b goes to 4; with a at 3 and b at 2, diff is 1 and b goes to 0. Offset 2
    // matches neither branch and moves nothing.
    if (offset == 0 || offset == 1) {
        if (diff < 0)
            *b += 2;
        else
            *a += 2;
    } else if (offset == 3 || offset == 4) {
        if (diff < 0)
            *a -= 2;
        else
            *b -= 2;
    }
}

// Changes only one axis, the one on which the offsets within the sectors differ less; a tie goes
// to y. For offsets (3,3) and (3,2), dx is 0 and dy is 1, so x is chosen and the second point
// moves to offset 1, two cells away.
void Nudge(int32_t *x1, int32_t *y1, int32_t *x2, int32_t *y2)
{
    int32_t c = *x1 % SECTOR_CELLS;
    int32_t dx = c - *x2 % SECTOR_CELLS;
    int32_t d = *y1 % SECTOR_CELLS;
    int32_t dy = d - *y2 % SECTOR_CELLS;
    if (_starsAbs(dx) < _starsAbs(dy))
        _starsNudgeAxis(x1, x2, c, dx);
    else
        _starsNudgeAxis(y1, y2, d, dy);
}

// Nudges a pair when it stands at Chebyshev distance 1.
static void _starsNudgeIfTouching(int32_t *x1, int32_t *y1, int32_t *x2, int32_t *y2)
{
    // Distance 0 is left alone. The loops of StarsSeparateNeighbours rely on this, since they also
    // compare each entry with itself.
    if (_starsChebyshev(*x1, *y1, *x2, *y2) == 1)
        Nudge(x1, y1, x2, y2);
}

// A stellar object's rectangle follows its first corner once moved.
static void _starsObjectMoved(StellarObject_t *object, int32_t x, int32_t y)
{
    // Takes the position before the nudge. Without the update the second corner would stay behind,
    // and the object would stretch between its old and new cells and might reach into sectors it
    // does not belong to. An object that did not move keeps its extent.
    if (object->x1 != x || object->y1 != y) {
        object->x2 = object->x1;
        object->y2 = object->y1;
    }
}

// One pass in which each pair comes up in both orders. Moves are written back at once, so later
// comparisons see the new positions and the result depends on the order of the entries.
void StarsSeparateNeighbours(void)
{
    const int32_t systems = GGalaxy.systemCount;
    const int32_t objects = GGalaxy.stellarCount;
    for (int32_t i = 0; i < systems; i++) {
        SolarSystem_t *outer = GalaxyGetSystem(i);
        for (int32_t j = 0; j < systems; j++) {
            SolarSystem_t *inner = GalaxyGetSystem(j);
            _starsNudgeIfTouching(&outer->mapX, &outer->mapY, &inner->mapX, &inner->mapY);
        }
        for (int32_t j = 0; j < objects; j++) {
            StellarObject_t *inner = GalaxyGetStellarObject(j);
            // Saved first, because the nudge writes straight into the object's corner.
            int32_t x = inner->x1, y = inner->y1;
            _starsNudgeIfTouching(&outer->mapX, &outer->mapY, &inner->x1, &inner->y1);
            _starsObjectMoved(inner, x, y);
        }
    }
    for (int32_t i = 0; i < objects; i++) {
        StellarObject_t *outer = GalaxyGetStellarObject(i);
        for (int32_t j = 0; j < systems; j++) {
            SolarSystem_t *inner = GalaxyGetSystem(j);
            int32_t x = outer->x1, y = outer->y1;
            _starsNudgeIfTouching(&outer->x1, &outer->y1, &inner->mapX, &inner->mapY);
            _starsObjectMoved(outer, x, y);
        }
        for (int32_t j = 0; j < objects; j++) {
            StellarObject_t *inner = GalaxyGetStellarObject(j);
            // Either object may be the one that moves, so both old corners are needed.
            int32_t ox = outer->x1, oy = outer->y1, ix = inner->x1, iy = inner->y1;
            _starsNudgeIfTouching(&outer->x1, &outer->y1, &inner->x1, &inner->y1);
            _starsObjectMoved(outer, ox, oy);
            _starsObjectMoved(inner, ix, iy);
        }
    }
}

// Generation: wormholes.

// Distance of two stellar objects in sectors: the larger of the row and
// column differences plus half the smaller, truncated.
static int32_t _starsSectorDistance(const StellarObject_t *a, const StellarObject_t *b)
{
    // Works on whole sectors, so two objects in the same sector are 0 apart. A difference of 4
    // rows and 3 columns gives 4 + 1.5, truncated to 5.
    int32_t drow = _starsAbs(a->y1 / SECTOR_CELLS - b->y1 / SECTOR_CELLS);
    int32_t dcol = _starsAbs(a->x1 / SECTOR_CELLS - b->x1 / SECTOR_CELLS);
    int32_t large = drow > dcol ? drow : dcol;
    int32_t small = drow > dcol ? dcol : drow;
    return (int32_t)((double)large + 0.5 * (double)small);
}

// The nearest distance at which two objects may be linked.
static int32_t _starsMinWormholeDistance(void)
{
    int32_t rows = GalaxyGetNumRows();
    int32_t cols = GalaxyGetNumCols();
    // A third of the shorter side, truncated: 20 rows and 31 columns give 6.
    return (rows < cols ? rows : cols) / 3;
}

static void _starsLink(int32_t a, int32_t b)
{
    // The arguments are object indexes, not places in the wormhole list. Both ends are set
    // together, so each partner leads back to the other.
    GalaxyGetStellarObject(a)->link = (int16_t)b;
    GalaxyGetStellarObject(b)->link = (int16_t)a;
}

// Works in two rounds: first wormholes are linked with each other, then most of those left over
// get a partner made from another object. Objects are changed in place and none are added, so the
// indexes in the list stay valid throughout.
void StarsPairWormholes(void)
{
    const int32_t objects = GGalaxy.stellarCount;
    const int32_t minDistance = _starsMinWormholeDistance();
    int32_t n = 0;
    for (int32_t k = 0; k < objects; k++)
        if (GalaxyGetStellarObject(k)->kind == STELLAR_KIND_WORMHOLE)
            n++;
    if (n == 0)
        return;
    int32_t *list = (int32_t *)MemoryAllocStrategic(sizeof(int32_t) * (size_t)n);
    int32_t *matrix = (int32_t *)MemoryAllocStrategic(sizeof(int32_t) * (size_t)n * (size_t)n);
    // Zeroed, since 0 means still free; the other two arrays are filled completely before they are
    // read.
    uint8_t *paired = (uint8_t *)MemoryAllocStrategicZeroed((size_t)n);
    if (!GASSERT(list != NULL && matrix != NULL && paired != NULL)) {
        if (list != NULL)
            MemoryFree(list);
        if (matrix != NULL)
            MemoryFree(matrix);
        if (paired != NULL)
            MemoryFree(paired);
        return;
    }
    // The second pass applies the same test to unchanged objects, so it finds exactly as many
    // entries as the list has room for.
    n = 0;
    for (int32_t k = 0; k < objects; k++)
        if (GalaxyGetStellarObject(k)->kind == STELLAR_KIND_WORMHOLE)
            list[n++] = k;
    for (int32_t i = 0; i < n; i++) {
        for (int32_t j = 0; j < n; j++) {
            int32_t d = _starsSectorDistance(GalaxyGetStellarObject(list[i]), GalaxyGetStellarObject(list[j]));
            // -1 marks a pair that is too close. The distance is the same in both directions, so
            // the matrix is symmetric.
            matrix[i * n + j] = d < minDistance ? -1 : d;
        }
    }
    // Pairs among the wormholes: each takes the last one in the list that is
    // far enough and still free.
    for (int32_t i = 0; i < n; i++) {
        if (paired[i])
            continue;
        // Runs from the end of the list. Four wormholes far from each other are linked as 0 with 3
        // and 1 with 2.
        for (int32_t j = n - 1; j >= 0; j--) {
            // The test for j == i is needed where the minimum distance is 0, as the entry's
            // distance to itself then passes.
            if (j == i || paired[j] || matrix[i * n + j] < 0)
                continue;
            _starsLink(list[i], list[j]);
            paired[i] = paired[j] = 1;
            for (int32_t k = 0; k < n; k++) {
                matrix[i * n + k] = matrix[k * n + i] = -1;
                matrix[j * n + k] = matrix[k * n + j] = -1;
            }
            break;
        }
    }
    // The wormholes left alone: while more than one remains, each turns the
    // first far enough stellar object that is no wormhole into its partner.
    int32_t alone = 0;
    for (int32_t i = 0; i < n; i++)
        if (!paired[i])
            alone++;
    // The last one left is not given a partner. Of three left over, the first two convert an
    // object each, which brings alone down to 1, and the third stays without a link. One that
    // finds no object far enough away stays alone too and is still counted.
    for (int32_t i = 0; i < n && alone > 1; i++) {
        if (paired[i])
            continue;
        StellarObject_t *hole = GalaxyGetStellarObject(list[i]);
        for (int32_t k = 0; k < objects; k++) {
            StellarObject_t *object = GalaxyGetStellarObject(k);
            // Objects converted in an earlier turn are wormholes by now, so this test also keeps
            // them from being taken twice.
            if (object->kind == STELLAR_KIND_WORMHOLE || _starsSectorDistance(hole, object) < minDistance)
                continue;
            object->kind = STELLAR_KIND_WORMHOLE;
            // The kind name has to change with the kind, or the object would still carry the text
            // of its former kind.
            memcpy(object->kindName, hole->kindName, sizeof(object->kindName));
            _starsLink(list[i], k);
            object->wormholeFlag = (double)RandomReal("stars", 197) >= STELLAR_WORMHOLE_FLAG_DRAW ? 1 : 0;
            paired[i] = 1;
            alone--;
            break;
        }
    }
    MemoryFree(list);
    MemoryFree(matrix);
    MemoryFree(paired);
}

// Generation: names.

// Dictionary word of a stellar object kind, -1 for a kind without one.
static int32_t _starsObjectWord(uint32_t kind)
{
    // Kinds without a word are named by StarsNameAll from the text in the object's kindName.
    switch (kind) {
    case STELLAR_KIND_SECTOR_CENTRE: return WORD_STAR_TYPE_0;
    case STELLAR_KIND_FLARE: return WORD_STRUCT_RESOURCE_14;
    case STELLAR_KIND_SPREAD: return WORD_STAR_TYPE_2;
    case STELLAR_KIND_DARK: return WORD_STAR_TYPE_3;
    case STELLAR_KIND_WORMHOLE: return WORD_STRUCT_RESOURCE_12;
    case STELLAR_KIND_PULSAR: return WORD_STRUCT_RESOURCE_13;
    default: return -1;
    }
}

// The name of a system: a home takes its race's name for it, any other a
// drawn star name.
static void _starsNameSystem(int32_t id, SolarSystem_t *system)
{
    int32_t race = system->inhabitants;
    // The system's inhabitants and the race's home entry must agree. A system that a race lives in
    // but does not call home gets a drawn name. The range test has to come before the array
    // access.
    if (race != SOLAR_INHABITANTS_NONE && race < GALAXY_RACE_HOME_COUNT && GRaceHomeSystem[race] == id) {
        if (race < MAX_EMPIRES) {
            _stellarCopyText(system->name, sizeof(system->name), LexiconGetWord(_starsEmpireHomeWord[race]));
        } else {
            Planet_t home;
            // Cleared first, so that the name is empty rather than undefined if the call does not
            // fill it in.
            memset(&home, 0, sizeof(home));
            PlanetOfRace(race, &home);
            home.name[sizeof(home.name) - 1] = 0;
            _stellarCopyText(system->name, sizeof(system->name), home.name);
        }
        return;
    }
    // The draw gives "" when no name was found or the catalogue is not loaded. The system then
    // stays nameless, and its planets' names begin with the space before the numeral.
    _stellarCopyText(system->name, sizeof(system->name), StarNameDraw(-1));
}

// Each system is named before its planets, whose names are built from it. All texts are copied
// into the entries, which is why the catalogue can be released at the end.
void StarsNameAll(void)
{
    // The result is not needed: without a catalogue the draws give empty names, while the homes
    // still get theirs.
    StarNameLoad(STARNAME_FILE_NAME);
    for (int32_t id = 0; id < GGalaxy.systemCount; id++) {
        SolarSystem_t *system = GalaxyGetSystem(id);
        _starsNameSystem(id, system);
        int32_t race = system->inhabitants;
        if (race < MAX_EMPIRES && GRaceHomeSystem[race] == id)
            continue;   // an empire's home keeps its planets' own names
        Planet_t *planets = GalaxyGetSystem((int16_t)id)->planets;
        for (int32_t p = 0; p < system->planetCount && planets != NULL; p++) {
            // The buffer has the size of the field and starts as zeros, so copying it whole also
            // clears what follows the text. A name that is too long is cut but still terminated.
            char name[sizeof(planets[p].name)] = {};
            int n = snprintf(name, sizeof(name), "%s %s", system->name, d_charRomanNumeral(p));
            if (n < 0)
                name[0] = 0;
            memcpy(planets[p].name, name, sizeof(name));
        }
    }
    for (int32_t k = 0; k < GGalaxy.stellarCount; k++) {
        StellarObject_t *object = GalaxyGetStellarObject(k);
        int32_t word = _starsObjectWord(object->kind);
        // One byte longer than the kind name, so a name that uses every byte of its field is kept
        // in full and terminated.
        char kindText[STELLAR_KIND_NAME_SIZE + 1];
        _stellarCopyText(kindText, sizeof(kindText), object->kindName);
        const char *text = word >= 0 ? LexiconGetWord(word) : kindText;
        char name[sizeof(object->name)] = {};
        // Adds the sector as a column letter and a row number from 1: column 2 and row 4 give
        // "C5".
        int n = snprintf(name, sizeof(name), "%s %c%d", text != NULL ? text : "",
                         (char)('A' + object->x1 / SECTOR_CELLS), object->y1 / SECTOR_CELLS + 1);
        if (n < 0)
            name[0] = 0;
        memcpy(object->name, name, sizeof(name));
    }
    StarNameRelease();
}

// The first object in index order whose rectangle covers the system's sector decides the result,
// and systemId must name an existing system. The comparison is by sector, not by cell, so the
// object need not touch the system.
int32_t StarsFeatureOfSector(int32_t systemId)
{
    const SolarSystem_t *system = GalaxyGetSystem(systemId);
    const int32_t row = system->mapY / SECTOR_CELLS;
    const int32_t col = system->mapX / SECTOR_CELLS;
    for (int32_t k = 0; k < GGalaxy.stellarCount; k++) {
        const StellarObject_t *object = GalaxyGetStellarObject(k);
        int32_t row0 = object->y1 / SECTOR_CELLS, row1 = object->y2 / SECTOR_CELLS;
        int32_t col0 = object->x1 / SECTOR_CELLS, col1 = object->x2 / SECTOR_CELLS;
        // The two corners may come in either order, and the range test needs the smaller value
        // first.
        if (row1 < row0) { int32_t t = row0; row0 = row1; row1 = t; }
        if (col1 < col0) { int32_t t = col0; col0 = col1; col1 = t; }
        if (row < row0 || row > row1 || col < col0 || col > col1)
            continue;
        // Any other kind ends the search with 0, even if a later object in the same sector would
        // have given a number.
        switch (object->kind) {
        case STELLAR_KIND_FLARE: return 14;
        case STELLAR_KIND_WORMHOLE: return 12;
        case STELLAR_KIND_PULSAR: return 13;
        default: return 0;
        }
    }
    return 0;
}
