// Placement of the empires and the minor races during galaxy generation.
#include "source/universe/placement.h"

#include <cstdio>
#include <cstring>

#include "lib/archive/unzip.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/game/dbfile.h"
#include "source/game/gameinfo.h"
#include "source/game/race.h"
#include "source/system/memory.h"
#include "source/universe/galgen.h"
#include "source/universe/solarsys.h"
#include "source/util/random.h"

// The random draws name this module.
#define PLACE_MODULE "placrace"

#define PLACE_QUADRANTS 4

// The distance matrix of PlaceEmpireHomes and its size.
static uint8_t *_placeDistance = NULL;
static int32_t _placeDistanceCount = 0;

// Minor-race amounts by galaxy size (rows) and setting 1-3 (columns).
static const int32_t _placeMinorMinimum[3][3] = {{1, 3, 5}, {3, 9, 15}, {6, 12, 24}};
// PlaceMinorRaces ends its scan at this figure + 4 races with the five empires counted, so the
// scan itself stops one minor race short of the figure: 15 stops it at 19 races, 14 of them minor.
static const int32_t _placeMinorFigure[3][3] = {{3, 5, 8}, {8, 15, 21}, {12, 24, 30}};

// Whole division: cells 10 to 14 all belong to sector column 2.
static int32_t _placeSectorCol(const SolarSystem_t *system) { return system->mapX / SECTOR_CELLS; }
static int32_t _placeSectorRow(const SolarSystem_t *system) { return system->mapY / SECTOR_CELLS; }

static int32_t _placeAbs(int32_t v) { return v < 0 ? -v : v; }

// The Chebyshev distance of the sectors of two systems.
static int32_t _placeSectorDistance(int32_t a, int32_t b)
{
    const SolarSystem_t *sa = GalaxyGetSystem(a);
    const SolarSystem_t *sb = GalaxyGetSystem(b);
    return GenSectorDistance(sa->mapX, sa->mapY, sb->mapX, sb->mapY);
}

// The matrix is a snapshot by system id. Systems created after the build are not in it, and
// HomeAttempt and EnsureNeighbours work only while it exists. On no systems or no memory there is
// simply no matrix.
void PlaceBuildDistanceMatrix(void)
{
    PlaceFreeDistanceMatrix();
    int32_t n = GGalaxy.systemCount;
    if (n == 0)
        return;
    _placeDistance = (uint8_t *)MemoryAllocStrategic((size_t)n * (size_t)n);
    if (!GASSERT(_placeDistance != NULL))
        return;
    _placeDistanceCount = n;
    for (int32_t i = 0; i < n; i++) {
        for (int32_t j = 0; j < n; j++) {
            // A distance of 0 on the diagonal would make a system count as its own neighbour in
            // EnsureNeighbours, so PLACE_NO_DISTANCE stands there instead.
            int32_t d = i == j ? PLACE_NO_DISTANCE : _placeSectorDistance(i, j);
            // Held to 255 to fit the byte. The largest grid has 25 columns, so distances between
            // systems on the grid reach 24 at most.
            _placeDistance[(size_t)i * (size_t)n + (size_t)j] = (uint8_t)(d > 255 ? 255 : d);
        }
    }
}

void PlaceFreeDistanceMatrix(void)
{
    if (_placeDistance != NULL)
        MemoryFree(_placeDistance);
    _placeDistance = NULL;
    _placeDistanceCount = 0;
}

// A missing matrix and an id outside the snapshot both answer PLACE_NO_DISTANCE, so callers need
// no check of their own.
int32_t PlaceDistance(int32_t i, int32_t j)
{
    if (_placeDistance == NULL || i < 0 || j < 0 || i >= _placeDistanceCount || j >= _placeDistanceCount)
        return PLACE_NO_DISTANCE;
    return _placeDistance[(size_t)i * (size_t)_placeDistanceCount + (size_t)j];
}

// The systems of each quadrant of the map around its centre cell, in id
// order; systems on an axis belong to none.
typedef struct PlaceQuadrants_t {
    int16_t *members[PLACE_QUADRANTS];
    int32_t size[PLACE_QUADRANTS];
} PlaceQuadrants_t;

// The centre is the same cell as in the shape bitmaps: 13 sector columns give 13 x 5 / 2 = 32, 10
// rows give 25. A system at x 32 has dx 0 and belongs to no quadrant, whatever its y.
static int32_t _placeQuadrantOf(const SolarSystem_t *system)
{
    int32_t dx = system->mapX - GalaxyGetNumCols() * SECTOR_CELLS / 2;
    int32_t dy = system->mapY - GalaxyGetNumRows() * SECTOR_CELLS / 2;
    if (dx > 0 && dy > 0)
        return 0;
    if (dx < 0 && dy > 0)
        return 1;
    if (dx < 0 && dy < 0)
        return 2;
    if (dx > 0 && dy < 0)
        return 3;
    return -1;
}

// Each list has room for every system, so one pass fills them all. After a failure the lists made
// so far remain, and the caller must still call _placeQuadrantsFree; this relies on q starting
// zeroed.
static int32_t _placeQuadrantsBuild(PlaceQuadrants_t *q)
{
    int32_t n = GGalaxy.systemCount;
    for (int32_t k = 0; k < PLACE_QUADRANTS; k++) {
        q->size[k] = 0;
        q->members[k] = (int16_t *)MemoryAllocStrategic((size_t)(n > 0 ? n : 1) * sizeof(int16_t));
        if (!GASSERT(q->members[k] != NULL))
            return 0;
    }
    for (int32_t i = 0; i < n; i++) {
        int32_t k = _placeQuadrantOf(GalaxyGetSystem(i));
        if (k >= 0)
            q->members[k][q->size[k]++] = (int16_t)i;
    }
    return 1;
}

static void _placeQuadrantsFree(PlaceQuadrants_t *q)
{
    for (int32_t k = 0; k < PLACE_QUADRANTS; k++) {
        if (q->members[k] != NULL)
            MemoryFree(q->members[k]);
        q->members[k] = NULL;
        q->size[k] = 0;
    }
}

// Both bounds are inclusive and must hold against every home given. With no homes the answer is 1.
static int32_t _placeInRange(int32_t system, const int16_t *homes, int32_t homeCount, int32_t minimum,
                             int32_t maximum)
{
    for (int32_t h = 0; h < homeCount; h++) {
        int32_t d = PlaceDistance(system, homes[h]);
        if (d < minimum || d > maximum)
            return 0;
    }
    return 1;
}

// Steps 5 and 6 of an attempt: a quadrant and a system in it, repeated
// until the system lies within the spacing of every earlier home; the
// 101st pick fails. Returns the system (its quadrant dropped) or -1.
static int32_t _placePickInQuadrant(PlaceQuadrants_t *q, int32_t quadrantLine, int32_t systemLine,
                                    const int16_t *homes, int32_t homeCount, int32_t minimum, int32_t maximum)
{
    for (int32_t picks = 1;; picks++) {
        int32_t k = RandomInt(PLACE_MODULE, quadrantLine) % PLACE_QUADRANTS;
        int32_t system = -1;
        // An empty or dropped quadrant uses up a pick but takes no system draw, so the number of
        // draws per pick is one or two.
        if (q->size[k] > 0)
            system = q->members[k][RandomInt(PLACE_MODULE, systemLine) % q->size[k]];
        // The limit is tested after the draws, so the failing pick has already advanced the
        // generator; moving the test up would change every later draw.
        if (picks > PLACE_HOME_PICKS)
            return -1;
        if (system >= 0 && _placeInRange(system, homes, homeCount, minimum, maximum)) {
            // Setting the size to 0 is enough to drop the quadrant; the list itself stays
            // allocated for _placeQuadrantsFree.
            q->size[k] = 0;
            return system;
        }
    }
}

// The first three homes go to three different quadrants, with one quadrant barred at random; the
// last two may stand anywhere, the barred quadrant and the axes included. Needs the distance
// matrix and at least one system. On failure homes is not written.
int32_t HomeAttempt(int32_t minimum, int32_t maximum, int16_t homes[MAX_EMPIRES])
{
    PlaceQuadrants_t q = {};
    if (!_placeQuadrantsBuild(&q)) {
        _placeQuadrantsFree(&q);
        return 0;
    }
    // 2. One quadrant takes no home of the first three.
    q.size[RandomInt(PLACE_MODULE, 499) % PLACE_QUADRANTS] = 0;
    // 3. The order in which the empires are placed.
    int32_t order[MAX_EMPIRES];
    int32_t taken[MAX_EMPIRES] = {0, 0, 0, 0, 0};
    static const int32_t orderLines[MAX_EMPIRES - 1] = {505, 508, 511, 514};
    // Four draws with rejection order four empires, and the one left over goes last without a
    // draw. With order 3, 0, 4, 1, 2 the first home placed belongs to empire 3.
    for (int32_t i = 0; i < MAX_EMPIRES - 1; i++) {
        int32_t e;
        do {
            e = RandomInt(PLACE_MODULE, orderLines[i]) % MAX_EMPIRES;
        } while (taken[e]);
        taken[e] = 1;
        order[i] = e;
    }
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        if (!taken[e])
            order[MAX_EMPIRES - 1] = e;

    int16_t placed[MAX_EMPIRES];
    int32_t ok = 1;
    // 4. The first: any system of a quadrant that has one.
    {
        int32_t k = -1;
        // The first home has no earlier one to keep a distance from, so only empty quadrants are
        // rejected here.
        for (int32_t picks = 1; k < 0; picks++) {
            int32_t drawn = RandomInt(PLACE_MODULE, 540) % PLACE_QUADRANTS;
            if (q.size[drawn] > 0)
                k = drawn;
            else if (picks > PLACE_HOME_PICKS)
                break;
        }
        if (k < 0) {
            ok = 0;
        } else {
            placed[0] = q.members[k][RandomInt(PLACE_MODULE, 543) % q.size[k]];
            q.size[k] = 0;
        }
    }
    // 5. and 6. The second and third, each in a quadrant of its own.
    if (ok) {
        // The home count passed on grows with each step, so the second home is measured against
        // one home and the third against two.
        int32_t s = _placePickInQuadrant(&q, 552, 555, placed, 1, minimum, maximum);
        ok = s >= 0;
        if (ok)
            placed[1] = (int16_t)s;
    }
    if (ok) {
        int32_t s = _placePickInQuadrant(&q, 566, 569, placed, 2, minimum, maximum);
        ok = s >= 0;
        if (ok)
            placed[2] = (int16_t)s;
    }
    // 7. The last two anywhere; more than 100 picks for both fail.
    int32_t picks = 0;
    // The pick counter is not reset between the fourth and fifth home; a hard fourth home leaves
    // fewer picks for the fifth.
    for (int32_t i = 3; ok && i < MAX_EMPIRES; i++) {
        for (;;) {
            int32_t s = RandomInt(PLACE_MODULE, 598) % GGalaxy.systemCount;
            // Tested before the range check, so the pick that crosses the limit fails the attempt
            // even if its system would have fitted.
            if (++picks > PLACE_HOME_PICKS) {
                ok = 0;
                break;
            }
            if (_placeInRange(s, placed, i, minimum, maximum)) {
                placed[i] = (int16_t)s;
                break;
            }
        }
    }
    _placeQuadrantsFree(&q);
    if (!ok)
        return 0;
    // The homes were found in placing order; this turns them into an array indexed by empire.
    for (int32_t i = 0; i < MAX_EMPIRES; i++)
        homes[order[i]] = placed[i];
    return 1;
}

// A home is refused only when both its column and its row lie at an edge. On the small grid that
// means the four corner sectors. On the medium grid of 12 x 16 it means columns 0, 1, 14, 15
// combined with rows 0, 1, 10, 11. One such home refuses the whole set.
int32_t PlaceHomesClearOfCorners(const int16_t homes[MAX_EMPIRES])
{
    int32_t a = GGalaxy.size == GALAXY_SIZE_SMALL ? 1 : 2;
    int32_t rows = GalaxyGetNumRows();
    int32_t cols = GalaxyGetNumCols();
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        const SolarSystem_t *home = GalaxyGetSystem(homes[e]);
        int32_t col = _placeSectorCol(home);
        int32_t row = _placeSectorRow(home);
        int32_t edgeCol = col < a || col >= cols - a;
        int32_t edgeRow = row < a || row >= rows - a;
        if (edgeCol && edgeRow)
            return 0;
    }
    return 1;
}

// The sector of a position holds a system / a stellar object.
static int32_t _placeSectorHasSystem(int32_t row, int32_t col)
{
    for (int32_t i = 0; i < GGalaxy.systemCount; i++) {
        const SolarSystem_t *s = GalaxyGetSystem(i);
        if (_placeSectorRow(s) == row && _placeSectorCol(s) == col)
            return 1;
    }
    return 0;
}

static int32_t _placeSectorHasObject(int32_t row, int32_t col)
{
    for (int32_t i = 0; i < GGalaxy.stellarCount; i++) {
        const StellarObject_t *o = GalaxyGetStellarObject(i);
        if (o->y1 / SECTOR_CELLS == row && o->x1 / SECTOR_CELLS == col)
            return 1;
    }
    return 0;
}

// Returns one of the eight sectors around the home that lies on the grid and holds neither a
// system nor an object, or (-1, -1) when there is none. Callers test row < 0 for that.
SectorPos_t FreeAdjacentSector(int32_t homeSystem)
{
    const SolarSystem_t *home = GalaxyGetSystem(homeSystem);
    int32_t row = _placeSectorRow(home);
    int32_t col = _placeSectorCol(home);
    int32_t rows = GalaxyGetNumRows();
    int32_t cols = GalaxyGetNumCols();
    // allowed[dr + 1][dc + 1]; the home's own sector never is.
    int32_t allowed[3][3] = {};
    int32_t fullSects = 0;
    for (int32_t dr = -1; dr <= 1; dr++) {
        for (int32_t dc = -1; dc <= 1; dc++) {
            if (dr == 0 && dc == 0)
                continue;
            int32_t r = row + dr;
            int32_t c = col + dc;
            // Sectors off the grid count as full. The bounds are tested first, so a home in a
            // corner starts with five full neighbours before any search.
            if (r < 0 || c < 0 || r >= rows || c >= cols || _placeSectorHasSystem(r, c) || _placeSectorHasObject(r, c))
                fullSects++;
            else
                allowed[dr + 1][dc + 1] = 1;
        }
    }
    SectorPos_t pos = {-1, -1};
    // The draw loop below ends only on an allowed sector, so it must not be entered when all eight
    // are full.
    if (!GASSERT(fullSects<8))
        return pos;
    for (;;) {
        int32_t c = RandomInt(PLACE_MODULE, 156);
        int32_t r = RandomInt(PLACE_MODULE, 157);
        // The remainder 0, 1 or 2 becomes an offset of -1, 0 or 1. Draws of 7 for the column and 5
        // for the row give dc 0 and dr 1, the sector below. The home's own sector can be drawn too
        // and is then rejected.
        int32_t dc = c % 3 - 1;
        int32_t dr = r % 3 - 1;
        if (allowed[dr + 1][dc + 1]) {
            pos.row = row + dr;
            pos.col = col + dc;
            return pos;
        }
    }
}

// A star kind 4-9 drawn by the object table's weights.
static int32_t _placeDrawStarKind(const StellarKind_t *table, int32_t count)
{
    int32_t kind;
    // Kinds other than stars are drawn and thrown away, so the table must be able to yield a star
    // or this never ends.
    do {
        kind = DrawKind(table, count);
    } while (kind < STELLAR_KIND_STAR_FIRST || kind > STELLAR_KIND_STAR_LAST);
    return kind;
}

// Gives each empire home with fewer than required systems in its own or an adjacent sector one
// more system. The place is taken from a nearby object if there is one, else from a free adjacent
// sector. At most one system is added per home and call.
void EnsureNeighbours(int32_t required, int32_t pass, const StellarKind_t *table, int32_t count)
{
    // The pass number changes only the line named in the two position draws.
    int32_t colLine = pass == 1 ? 300 : 394;
    int32_t rowLine = pass == 1 ? 301 : 395;
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        int32_t home = GRaceHomeSystem[e];
        if (home == GALAXY_NO_HOME)
            continue;
        int32_t near = 0;
        // The count comes from the matrix, so systems added by an earlier pass are not seen. A
        // home with no neighbour gets one in each of the two passes and ends with two; a home with
        // one gets its second in the second pass.
        for (int32_t j = 0; j < _placeDistanceCount; j++)
            if (PlaceDistance(home, j) < 2)
                near++;
        if (near >= required)
            continue;
        const SolarSystem_t *h = GalaxyGetSystem(home);
        int32_t homeRow = _placeSectorRow(h);
        int32_t homeCol = _placeSectorCol(h);
        int32_t x = -1, y = -1;
        for (int32_t i = 0; i < GGalaxy.stellarCount; i++) {
            const StellarObject_t *o = GalaxyGetStellarObject(i);
            if (o->kind == STELLAR_KIND_WORMHOLE)
                continue;
            int32_t dr = _placeAbs(o->y1 / SECTOR_CELLS - homeRow);
            int32_t dc = _placeAbs(o->x1 / SECTOR_CELLS - homeCol);
            if ((dr > dc ? dr : dc) < 2) {
                // The position is copied out before StellarRemove, as o must not be used once its
                // record is gone. The loop then ends, so the changed array is not walked further.
                x = o->x1;
                y = o->y1;
                StellarRemove(i);
                break;
            }
        }
        if (x < 0) {
            SectorPos_t pos = FreeAdjacentSector(home);
            // With no object to replace and no free sector, this home keeps the neighbours it has.
            if (pos.row < 0)
                continue;
            // A random cell inside the sector: column 4 gives x 20 to 24. x is drawn before y, and
            // the order is part of the sequence.
            x = pos.col * SECTOR_CELLS + RandomInt(PLACE_MODULE, colLine) % SECTOR_CELLS;
            y = pos.row * SECTOR_CELLS + RandomInt(PLACE_MODULE, rowLine) % SECTOR_CELLS;
        }
        SolarCreateSystem(_placeDrawStarKind(table, count), y, x, table, count);
    }
}

// Finds five homes, records them, fills up their neighbourhoods and sets the star of empire 1. The
// distance matrix is built and freed here, so HomeAttempt and EnsureNeighbours depend on being
// called between those two points. If the opening check fails, no home is set and nothing is
// drawn.
void PlaceEmpireHomes(const uint8_t *bitmap, int32_t shape, const StellarKind_t *table, int32_t count,
                      int32_t minimum, int32_t maximum)
{
    (void)bitmap;
    (void)shape;
    // Without five systems in three quadrants no attempt could succeed.
    int32_t quadrants[PLACE_QUADRANTS] = {0, 0, 0, 0};
    for (int32_t i = 0; i < GGalaxy.systemCount; i++) {
        int32_t k = _placeQuadrantOf(GalaxyGetSystem(i));
        if (k >= 0)
            quadrants[k] = 1;
    }
    if (!GASSERT_MSG(GGalaxy.systemCount >= MAX_EMPIRES &&
                         quadrants[0] + quadrants[1] + quadrants[2] + quadrants[3] >= 3,
                     "too few star systems for the empire homes"))
        return;
    // 1. and 2.
    PlaceBuildDistanceMatrix();
    int16_t homes[MAX_EMPIRES];
    int32_t attempt = 0;
    int32_t cornersWaived = 0;
    // Attempts repeat until one is accepted. Each time more than PLACE_HOME_ATTEMPTS have failed
    // in a row, the minimum spacing drops by one sector and the search goes on; the maximum is not
    // changed.
    for (;;) {
        int32_t placed = HomeAttempt(minimum, maximum, homes);
        int32_t accepted = placed && (cornersWaived || PlaceHomesClearOfCorners(homes));
        if (accepted)
            break;
        // The corner rule is waived for one attempt only, the first after the spacing was lowered;
        // this line puts it back in force after that attempt.
        cornersWaived = 0;
        if (++attempt > PLACE_HOME_ATTEMPTS) {
            attempt = 0;
            minimum--;
            cornersWaived = 1;
        }
    }
    // 3. The homes.
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        SolarSystem_t *home = GalaxyGetSystem(homes[e]);
        home->inhabitants = (uint16_t)e;
        home->owner = (uint8_t)e;
        home->status = SOLAR_STATUS_HOME;
        // Must be set before EnsureNeighbours, which finds the homes through this array.
        GRaceHomeSystem[e] = homes[e];
    }
    // 4. Neighbours.
    EnsureNeighbours(1, 1, table, count);
    EnsureNeighbours(2, 2, table, count);
    PlaceFreeDistanceMatrix();
    // 5. The second empire's home is a yellow star.
    const StellarKind_t *yellowObj = StellarFindKind(table, count, STELLAR_KIND_YELLOW_STAR);
    // Without a yellow star in the table the homes and neighbours stay as placed, and only the
    // star of empire 1 is left as it was.
    if (!GASSERT(yellowObj != NULL))
        return;
    SolarSystem_t *yellow = GalaxyGetSystem(GRaceHomeSystem[1]);
    yellow->starType = STELLAR_KIND_YELLOW_STAR;
    // The whole field is cleared first and at most its size less one is copied, so the name always
    // ends in a zero byte, even when the table's name fills its own field.
    std::memset(yellow->altName, 0, sizeof(yellow->altName));
    size_t length = strnlen(yellowObj->name, sizeof(yellowObj->name));
    if (length > sizeof(yellow->altName) - 1)
        length = sizeof(yellow->altName) - 1;
    std::memcpy(yellow->altName, yellowObj->name, length);
}

// Accepts only an image of exactly PLACE_CIV_LEVELS four-byte counts, each from 0 to
// PLACE_PROVINCES_MAX. The message is written only on refusal and names the first wrong level.
int32_t PlaceCheckProvinceImage(const uint8_t *data, int32_t size, char *message, int32_t messageSize)
{
    if (data == NULL || size != PLACE_CIV_LEVELS * 4) {
        std::snprintf(message, (size_t)messageSize, "%d bytes, not %d counts of 4 bytes", (int)size,
                      (int)PLACE_CIV_LEVELS);
        return 0;
    }
    for (int32_t level = 0; level < PLACE_CIV_LEVELS; level++) {
        // Read byte by byte in little-endian order, so the file means the same on every machine.
        int32_t count = LeReadI32(data + level * 4);
        if (count < 0 || count > PLACE_PROVINCES_MAX) {
            std::snprintf(message, (size_t)messageSize, "level %d: %d provinces, not 0 to %d", (int)level, (int)count,
                          (int)PLACE_PROVINCES_MAX);
            return 0;
        }
    }
    return 1;
}

// A file of count int32 figures, checked, into out: 1, or 0 with out all 0
// after the refusal.
static int32_t _placeLoadFigures(const char *fileName, DbFileCheck_t check, const char *failText, int32_t *out,
                                 int32_t count)
{
    // Cleared before the load, so a caller that ignores the result, as PlaceSetHomeWorths does,
    // works with zeros and not with leftover memory.
    for (int32_t n = 0; n < count; n++)
        out[n] = 0;
    int32_t size = 0;
    void *buffer = DbFileLoadChecked(fileName, check, failText, &size);
    if (buffer == NULL)
        return 0;
    // The reads rely on the check: both checks used here refuse any size but count x 4 bytes.
    for (int32_t n = 0; n < count; n++)
        out[n] = LeReadI32((const uint8_t *)buffer + n * 4);
    UnzipFreeFile(buffer);
    return 1;
}

int32_t PlaceLoadProvinceCounts(int32_t out[PLACE_CIV_LEVELS])
{
    return _placeLoadFigures(PLACE_PROVINCE_FILE, PlaceCheckProvinceImage,
                             "Cannot read the starting province counts \"meprvnum.bin\"\n", out, PLACE_CIV_LEVELS);
}

int32_t PlaceCheckHomeWorthImage(const uint8_t *data, int32_t size, char *message, int32_t messageSize)
{
    if (data == NULL || size != RACE_MAX * 4) {
        std::snprintf(message, (size_t)messageSize, "%d bytes, not %d figures of 4 bytes", (int)size,
                      (int)RACE_MAX);
        return 0;
    }
    for (int32_t race = 0; race < RACE_MAX; race++) {
        const int32_t worth = LeReadI32(data + race * 4);
        // The file has an entry for the empires too, but theirs must be 0; only race ids from
        // MAX_EMPIRES up may carry a worth.
        const int32_t high = race < MAX_EMPIRES ? 0 : PLACE_HOME_WORTH_MAX;
        if (worth < 0 || worth > high) {
            std::snprintf(message, (size_t)messageSize, "race %d: a worth of %d, not 0 to %d", (int)race, (int)worth,
                          (int)high);
            return 0;
        }
    }
    return 1;
}

int32_t PlaceLoadHomeWorths(int32_t out[RACE_MAX])
{
    return _placeLoadFigures(PLACE_HOME_WORTH_FILE, PlaceCheckHomeWorthImage,
                             "Cannot read the home systems' worth \"homewrth.bin\"\n", out, RACE_MAX);
}

// Fills one flag word per sector, so out needs room for rows x cols words. The order counts:
// contents first, then the empty mark for words still 0, then the home blocks. An empty sector
// beside a home thus carries both marks, which it could not if the blocks came first.
void PlaceBuildSectorFlags(int32_t *out)
{
    int32_t rows = GalaxyGetNumRows();
    int32_t cols = GalaxyGetNumCols();
    for (int32_t i = 0; i < rows * cols; i++)
        out[i] = 0;
    for (int32_t i = 0; i < GGalaxy.systemCount; i++) {
        const SolarSystem_t *s = GalaxyGetSystem(i);
        int32_t r = _placeSectorRow(s), c = _placeSectorCol(s);
        if (r < 0 || c < 0 || r >= rows || c >= cols)
            continue;
        out[r * cols + c] |= PLACE_SECTOR_SYSTEM;
        // Inhabited systems mark their sector as used, and since the empire homes are already set,
        // this includes the home sectors themselves.
        if (s->inhabitants != SOLAR_INHABITANTS_NONE)
            out[r * cols + c] |= PLACE_SECTOR_USED;
    }
    for (int32_t i = 0; i < GGalaxy.stellarCount; i++) {
        const StellarObject_t *o = GalaxyGetStellarObject(i);
        int32_t r = o->y1 / SECTOR_CELLS, c = o->x1 / SECTOR_CELLS;
        if (r < 0 || c < 0 || r >= rows || c >= cols)
            continue;
        out[r * cols + c] |= PLACE_SECTOR_OBJECT;
        if (o->kind == STELLAR_KIND_WORMHOLE)
            out[r * cols + c] |= PLACE_SECTOR_WORMHOLE;
    }
    for (int32_t i = 0; i < rows * cols; i++)
        if (out[i] == 0)
            out[i] = PLACE_SECTOR_EMPTY;
    // The blocks around the empire homes.
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        if (GRaceHomeSystem[e] == GALAXY_NO_HOME)
            continue;
        const SolarSystem_t *home = GalaxyGetSystem(GRaceHomeSystem[e]);
        int32_t row = _placeSectorRow(home), col = _placeSectorCol(home);
        for (int32_t r = row - 1; r <= row + 1; r++) {
            for (int32_t c = col - 1; c <= col + 1; c++) {
                if (r < 0 || c < 0 || r >= rows || c >= cols)
                    continue;
                // The first home to cover a sector sets one flag, a second adds the other. With
                // homes in columns 4 and 6 of one row, the sectors of column 5 beside them carry
                // both.
                int32_t *f = &out[r * cols + c];
                if (*f & PLACE_SECTOR_NEAR_HOME)
                    *f |= PLACE_SECTOR_NEAR_HOMES;
                else
                    *f |= PLACE_SECTOR_NEAR_HOME;
            }
        }
    }
}

// Adds colonies in the 3 x 3 sectors around each empire's home, as many as the file gives for the
// empire's level. It needs the homes set, and empires are served in id order. If the file is
// refused, no province is made.
void PlaceStartingProvinces(const StellarKind_t *table, int32_t count)
{
    int32_t provinces[PLACE_CIV_LEVELS];
    if (!PlaceLoadProvinceCounts(provinces))
        return;
    int32_t rows = GalaxyGetNumRows();
    int32_t cols = GalaxyGetNumCols();
    int32_t *flags = (int32_t *)MemoryAllocStrategic((size_t)(rows * cols) * sizeof(int32_t));
    if (!GASSERT(flags != NULL))
        return;
    // 1.
    PlaceBuildSectorFlags(flags);
    // 2.
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        // Levels above the table use its last entry.
        int32_t level = GCurrentGame.civLevel[e];
        if (level >= PLACE_CIV_LEVELS)
            level = PLACE_CIV_LEVELS - 1;
        if (GRaceHomeSystem[e] == GALAXY_NO_HOME)
            continue;
        for (int32_t n = 0; n < provinces[level]; n++) {
            // The home is looked up again in every round, because the round before removed and
            // created systems and an old pointer may no longer fit the array.
            const SolarSystem_t *home = GalaxyGetSystem(GRaceHomeSystem[e]);
            int32_t row = _placeSectorRow(home), col = _placeSectorCol(home);
            // The free sectors around the home, by what they hold.
            SectorPos_t empty[9], withSystem[9], withObject[9];
            int32_t emptyCount = 0, systemCount = 0, objectCount = 0;
            for (int32_t r = row - 1; r <= row + 1; r++) {
                for (int32_t c = col - 1; c <= col + 1; c++) {
                    if (r < 0 || c < 0 || r >= rows || c >= cols)
                        continue;
                    int32_t f = flags[r * cols + c];
                    // Sectors within reach of two homes go to neither empire, and used ones are
                    // passed over; that also rules out the home's own sector.
                    if (f & (PLACE_SECTOR_NEAR_HOMES | PLACE_SECTOR_USED))
                        continue;
                    SectorPos_t p = {r, c};
                    // A sector holding both a system and an object is listed by its system, since
                    // that test comes first.
                    if (f & PLACE_SECTOR_EMPTY)
                        empty[emptyCount++] = p;
                    else if (f & PLACE_SECTOR_SYSTEM)
                        withSystem[systemCount++] = p;
                    else if (f & PLACE_SECTOR_OBJECT)
                        withObject[objectCount++] = p;
                }
            }
            SectorPos_t pos = {-1, -1};
            // Empty sectors are preferred, then those with a system, then those with only an
            // object, so as little as possible is removed. Only the chosen list takes a draw.
            if (emptyCount > 0)
                pos = empty[RandomInt(PLACE_MODULE, 909) % emptyCount];
            else if (systemCount > 0)
                pos = withSystem[RandomInt(PLACE_MODULE, 912) % systemCount];
            else if (objectCount > 0)
                pos = withObject[RandomInt(PLACE_MODULE, 915) % objectCount];
            // When the neighbourhood is used up, this empire ends with fewer provinces and the
            // next one is served.
            if (!GASSERT(pos.row>=0 && pos.col>=0))
                break;
            // Whatever stands there makes way.
            for (int32_t i = GGalaxy.systemCount - 1; i >= 0; i--) {
                // Counting down keeps the indexes still to be visited valid when a removal closes
                // the gap behind it.
                const SolarSystem_t *s = GalaxyGetSystem(i);
                if (_placeSectorRow(s) == pos.row && _placeSectorCol(s) == pos.col)
                    SolarRemoveSystem(i);
            }
            for (int32_t i = GGalaxy.stellarCount - 1; i >= 0; i--) {
                const StellarObject_t *o = GalaxyGetStellarObject(i);
                if (o->y1 / SECTOR_CELLS == pos.row && o->x1 / SECTOR_CELLS == pos.col)
                    StellarRemove(i);
            }
            // An offset of 2 is the middle of the five cells: sector column 3 gives x 17. The row
            // comes before the column in this call.
            int32_t id = SolarCreateSystem(_placeDrawStarKind(table, count), pos.row * SECTOR_CELLS + 2,
                                           pos.col * SECTOR_CELLS + 2, table, count);
            if (!GASSERT(id >= 0))
                break;
            SolarSystem_t *province = GalaxyGetSystem(id);
            province->status = SOLAR_STATUS_COLONY;
            province->inhabitants = (uint16_t)e;
            province->owner = (uint8_t)e;
            // Keeps later rounds and later empires off the sector. The empty mark may still be
            // set, but the used test comes before it.
            flags[pos.row * cols + pos.col] |= PLACE_SECTOR_USED;
        }
    }
    MemoryFree(flags);
}

// An unknown size counts as small, and a setting outside 1 to 3 is held to the nearer end. Medium
// with setting 2 gives a minimum of 9 and a figure of 15. Either output may be NULL.
void PlaceMinorRaceAmounts(int32_t size, int32_t setting, int32_t *minimum, int32_t *maximumFigure)
{
    int32_t row = size == GALAXY_SIZE_MEDIUM ? 1 : size == GALAXY_SIZE_LARGE ? 2 : 0;
    int32_t column = setting < 1 ? 0 : setting > 3 ? 2 : setting - 1;
    if (minimum != NULL)
        *minimum = _placeMinorMinimum[row][column];
    if (maximumFigure != NULL)
        *maximumFigure = _placeMinorFigure[row][column];
}

int32_t PlaceMinorRaceSpacing(int32_t size, int32_t shape)
{
    return size == GALAXY_SIZE_SMALL && shape == GALAXY_SHAPE_SPIRAL ? 2 : 1;
}

// One minor race of an attempt: its id and system, and what the system was.
typedef struct PlaceMinor_t {
    int16_t race;
    int16_t system;
    uint8_t status;
} PlaceMinor_t;

// The state of the minor-race placement.
typedef struct PlaceMinorState_t {
    // In sectors, rows and columns added together; a minor race must lie farther than this from
    // every home.
    int32_t spacing;
    int32_t count;                         // races placed, the empires included
    int32_t taken[RACE_MAX];    // ids in use
    PlaceMinor_t placed[RACE_MAX];
    // Minor races of this attempt only, unlike count, which starts at MAX_EMPIRES.
    int32_t placedCount;
} PlaceMinorState_t;

// A system is fit when it is uninhabited, is no empire's home and lies beyond the spacing from
// every race's home. Minor races settled earlier in the same attempt count as well, because
// _placeMinorSettle enters them in GRaceHomeSystem.
static int32_t _placeMinorAcceptable(const PlaceMinorState_t *st, int32_t system)
{
    const SolarSystem_t *s = GalaxyGetSystem(system);
    if (s->inhabitants != SOLAR_INHABITANTS_NONE)
        return 0;
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        if (GRaceHomeSystem[e] == system)
            return 0;
    int32_t row = _placeSectorRow(s), col = _placeSectorCol(s);
    for (int32_t race = 0; race < RACE_MAX; race++) {
        if (GRaceHomeSystem[race] == GALAXY_NO_HOME)
            continue;
        const SolarSystem_t *home = GalaxyGetSystem(GRaceHomeSystem[race]);
        // Row and column differences are added, unlike in the distance matrix, which takes the
        // larger. With spacing 1 the four sectors side by side with a home are refused, while a
        // diagonal one, at 2, is allowed.
        int32_t d = _placeAbs(_placeSectorRow(home) - row) + _placeAbs(_placeSectorCol(home) - col);
        if (d <= st->spacing)
            return 0;
    }
    return 1;
}

// The first acceptable system of a sector, -1 when none.
static int32_t _placeMinorSystemIn(const PlaceMinorState_t *st, int32_t row, int32_t col)
{
    for (int32_t i = 0; i < GGalaxy.systemCount; i++) {
        const SolarSystem_t *s = GalaxyGetSystem(i);
        if (_placeSectorRow(s) == row && _placeSectorCol(s) == col && _placeMinorAcceptable(st, i))
            return i;
    }
    return -1;
}

// Takes no account of who lives there; the scan uses it to decide whether a sector gets a draw at
// all.
static int32_t _placeSectorFirstSystem(int32_t row, int32_t col)
{
    for (int32_t i = 0; i < GGalaxy.systemCount; i++) {
        const SolarSystem_t *s = GalaxyGetSystem(i);
        if (_placeSectorRow(s) == row && _placeSectorCol(s) == col)
            return i;
    }
    return -1;
}

static void _placeMinorSettle(PlaceMinorState_t *st, int32_t system)
{
    int32_t race;
    // Needs a free race id to end. The largest figure, 30, stops the scan at 34 races of the 35
    // ids, so one is always left.
    do {
        race = RandomInt(PLACE_MODULE, 1318) % RACE_MAX;
    } while (st->taken[race]);
    st->taken[race] = 1;
    SolarSystem_t *s = GalaxyGetSystem(system);
    PlaceMinor_t *m = &st->placed[st->placedCount++];
    m->race = (int16_t)race;
    m->system = (int16_t)system;
    // The old status is saved before it is overwritten, so that _placeMinorLeave can put it back.
    m->status = s->status;
    s->inhabitants = (uint16_t)race;
    s->status = SOLAR_STATUS_INDEPENDENT;
    s->owner = SOLAR_OWNER_NONE;
    GRaceHomeSystem[race] = (int16_t)system;
    st->count++;
}

// Takes back the races of a failed attempt, so the next one starts with these systems uninhabited
// and their ids free. The empires' ids stay taken and count returns to the empires alone.
static void _placeMinorLeave(PlaceMinorState_t *st)
{
    for (int32_t i = st->placedCount - 1; i >= 0; i--) {
        const PlaceMinor_t *m = &st->placed[i];
        SolarSystem_t *s = GalaxyGetSystem(m->system);
        s->inhabitants = SOLAR_INHABITANTS_NONE;
        s->status = m->status;
        GRaceHomeSystem[m->race] = GALAXY_NO_HOME;
        st->taken[m->race] = 0;
    }
    st->placedCount = 0;
    st->count = MAX_EMPIRES;
}

// The draw lines of the column and row of a sector in each quadrant of the
// sector grid (the quadrants as the homes count them: 0 lower right, 1 lower
// left, 2 upper left, 3 upper right).
static const int32_t _placeQuadrantLines[PLACE_QUADRANTS][2] = {{1234, 1235}, {1238, 1239}, {1242, 1243},
                                                                {1246, 1247}};

// Repeats attempts of two stages, a race in each of several quadrants and then a scan of the grid,
// until the minimum is met. A successful attempt simply stays in place; a failed one is remembered
// if it is the best so far and then undone. The empire homes must be set before.
void PlaceMinorRaces(int32_t minorRaceSetting)
{
    int32_t minimum = 0, figure = 0;
    PlaceMinorRaceAmounts(GGalaxy.size, minorRaceSetting, &minimum, &figure);
    int32_t rows = GalaxyGetNumRows();
    int32_t cols = GalaxyGetNumCols();
    PlaceMinorState_t st = {};
    st.spacing = PlaceMinorRaceSpacing(GGalaxy.size, GGalaxy.shape);
    st.count = MAX_EMPIRES;
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        st.taken[e] = 1;
    PlaceMinor_t best[RACE_MAX];
    int32_t bestCount = 0;
    int32_t done = 0;
    for (int32_t attempt = 0; attempt < PLACE_MINOR_ATTEMPTS && !done; attempt++) {
        // 1. One race in each of up to four quadrants.
        int32_t quadrantRaces = figure < PLACE_QUADRANTS ? figure : PLACE_QUADRANTS;
        int32_t used[PLACE_QUADRANTS] = {0, 0, 0, 0};
        int32_t picks = 0;
        // The pick counter runs across all quadrants of the attempt, so one quadrant without fit
        // systems can use up the picks of the others.
        for (int32_t n = 0; n < quadrantRaces && picks < PLACE_MINOR_QUADRANT_PICKS; n++) {
            int32_t k;
            do {
                k = RandomInt(PLACE_MODULE, 1352) % PLACE_QUADRANTS;
            } while (used[k]);
            used[k] = 1;
            // On the small grid, 13 columns by 10 rows, quadrant 0 covers columns 6 to 11 and rows
            // 5 to 9. Halving 13 leaves column 12 out of every quadrant; only the scan reaches it.
            int32_t colOffset = (k == 0 || k == 3) ? cols / 2 : 0;
            int32_t rowOffset = (k == 0 || k == 1) ? rows / 2 : 0;
            while (picks < PLACE_MINOR_QUADRANT_PICKS) {
                picks++;
                int32_t col = RandomInt(PLACE_MODULE, _placeQuadrantLines[k][0]) % (cols / 2) + colOffset;
                int32_t row = RandomInt(PLACE_MODULE, _placeQuadrantLines[k][1]) % (rows / 2) + rowOffset;
                int32_t system = _placeMinorSystemIn(&st, row, col);
                if (system >= 0) {
                    _placeMinorSettle(&st, system);
                    break;
                }
            }
        }
        // 2. A scan of the grid, column by column.
        for (int32_t col = 0; col < cols && st.count < figure + 4; col++) {
            // The limit is tested in both loops, so the scan stops at once when the last race is
            // settled and takes no more draws.
            for (int32_t row = 0; row < rows && st.count < figure + 4; row++) {
                int32_t first = _placeSectorFirstSystem(row, col);
                if (first < 0)
                    continue;
                float r = RandomReal(PLACE_MODULE, 1398);
                if (r < PLACE_MINOR_SCAN_CHANCE) {
                    // The draw came before this test, so a sector whose systems are all refused
                    // has still advanced the generator.
                    int32_t system = _placeMinorSystemIn(&st, row, col);
                    if (system >= 0)
                        _placeMinorSettle(&st, system);
                }
            }
        }
        // 5.
        if (st.count >= minimum + MAX_EMPIRES) {
            done = 1;
            break;
        }
        // Copied before _placeMinorLeave empties the list. Among equal attempts the earliest is
        // kept.
        if (st.placedCount > bestCount) {
            bestCount = st.placedCount;
            std::memcpy(best, st.placed, sizeof(PlaceMinor_t) * (size_t)bestCount);
        }
        _placeMinorLeave(&st);
    }
    if (done)
        return;
    // No attempt reached the minimum: the best one stands.
    for (int32_t i = 0; i < bestCount; i++) {
        // The last attempt was undone, so the best one is applied again from its copy. Attempts
        // add and remove no systems, so the ids still fit. If no attempt placed a race, nothing
        // happens.
        SolarSystem_t *s = GalaxyGetSystem(best[i].system);
        s->inhabitants = (uint16_t)best[i].race;
        s->status = SOLAR_STATUS_INDEPENDENT;
        s->owner = SOLAR_OWNER_NONE;
        GRaceHomeSystem[best[i].race] = best[i].system;
    }
}

// Homes, provinces and minor races all get the starting population of their race, so this must run
// after the placement. Systems without a valid race id, or whose race has no record, keep what
// they have.
void PlaceSetStartingPopulations(void)
{
    for (int32_t i = 0; i < GGalaxy.systemCount; i++) {
        SolarSystem_t *s = GalaxyGetSystem(i);
        if (s->inhabitants >= RACE_MAX)
            continue;
        const RaceDef_t *record = RaceRecord(s->inhabitants);
        if (record != NULL)
            s->population = record->startPopulation;
    }
}

void PlaceSetHomeWorths(void)
{
    int32_t worth[RACE_MAX];
    // The result may be ignored: a refused file leaves all worths 0, and those are then written to
    // the homes.
    PlaceLoadHomeWorths(worth);
    for (int32_t race = MAX_EMPIRES; race < RACE_MAX; race++) {
        const int16_t home = GRaceHomeSystem[race];
        if (home == GALAXY_NO_HOME || home < 0 || home >= GGalaxy.systemCount)
            continue;
        SolarSystem_t *s = GalaxyGetSystem(home);
        // The worth is stored only when the race really lives in the system its home entry names,
        // so a stale entry cannot give a worth to another race's system.
        if (s != NULL && s->inhabitants == (uint16_t)race)
            s->homeWorth = worth[race];
    }
}
