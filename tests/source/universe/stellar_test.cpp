// Star systems and stellar objects: the kind table, drawing and filling the
// map, creating and removing, pushing neighbours apart, pairing wormholes,
// naming, and the same galaxy from the same seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "lib/archive/unzip.h"
#include "platform/os/osbytes.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/universe/solarsys.h"
#include "source/universe/starname.h"
#include "source/universe/stellar.h"
#include "tests/support/starsfixture.h"
#include "tests/support/recordimage.h"

namespace {

const int32_t kSizes[] = {GALAXY_SIZE_SMALL, GALAXY_SIZE_MEDIUM, GALAXY_SIZE_LARGE};

// A table of the twelve kinds with the given weights, named "k<id>".
std::vector<StellarKind_t> Table(const std::vector<float> &weights)
{
    std::vector<StellarKind_t> table(weights.size());
    for (size_t i = 0; i < weights.size(); i++) {
        // Cleared first, so that the bytes not set below hold the same zeros in each table built
        // here.
        std::memset(&table[i], 0, sizeof(table[i]));
        table[i].id = (int16_t)i;
        table[i].weight = weights[i];
        const std::string name = "k" + std::to_string(i);
        std::memcpy(table[i].name, name.c_str(), name.size() + 1);
    }
    return table;
}

std::vector<StellarKind_t> EvenTable() { return Table(std::vector<float>(12, 1.0f / 12.0f)); }

// Tests start with twelve equal weights in _table, and LoadRealTable replaces them where the real
// names or shares matter. The table is each test's own copy, so a test may change it. The helpers
// take x before y, while the functions they call take the row first.
class Stellar : public StarsTest {
protected:
    // The real kind table from the archive.
    void LoadRealTable()
    {
        OpenArchive();
        int32_t count = 0;
        StellarKind_t *t = StellarLoadTable(STELLAR_TABLE_FILE_NAME, &count);
        ASSERT_NE(t, nullptr);
        // Copied before the loaded table is freed, so _table stays valid for the rest of the test.
        _table.assign(t, t + count);
        StellarFreeTable(t);
    }
    // One byte per map cell, row after row, mapCols to a row. The size comes from the current
    // galaxy, so a bitmap has to be made after NewGalaxy, not carried from one map size to
    // another.
    std::vector<uint8_t> Bitmap(uint8_t value)
    {
        const GalaxyParameters_t *p = GalaxyGetParameters();
        return std::vector<uint8_t>((size_t)(p->mapRows * p->mapCols), value);
    }
    void Fill(const std::vector<uint8_t> &bitmap)
    {
        GalFillObjects(bitmap.data(), _table.data(), (int32_t)_table.size());
    }
    // Kind 6 is one of the star kinds, 4 to 9. The result is the index of the new system.
    int32_t AddSystem(int32_t x, int32_t y) { return SolarCreateSystem(6, y, x, _table.data(), 12); }
    int32_t AddObject(int32_t kind, int32_t x, int32_t y)
    {
        return StellarCreate(kind, y, x, _table.data(), (int32_t)_table.size());
    }
    std::vector<StellarKind_t> _table = EvenTable();
};

// The table.

TEST_F(Stellar, TheBuiltTableLoadsAsItsRecords)
{
    LoadRealTable();
    std::vector<uint8_t> image = StarsMemberData(STELLAR_TABLE_FILE_NAME);
    ASSERT_EQ(_table.size(), 12u);
    // The records start after the 2-byte count. Comparing raw bytes holds the loader to the file's
    // exact layout, padding included.
    EXPECT_EQ(std::memcmp(_table.data(), image.data() + 2, 12 * sizeof(StellarKind_t)), 0);
    EXPECT_STREQ(StellarFindKind(_table.data(), 12, STELLAR_KIND_YELLOW_STAR)->name, "Yellow Star");
    EXPECT_STREQ(StellarFindKind(_table.data(), 12, STELLAR_KIND_WORMHOLE)->name, "Wormhole");
    // 12 and -1 are the ids just outside the table on either side; both must give null, not a
    // neighbouring record.
    EXPECT_EQ(StellarFindKind(_table.data(), 12, 12), nullptr);
    EXPECT_EQ(StellarFindKind(_table.data(), 12, -1), nullptr);
}

// A table image of 12 kinds with these weights (ids in order, names "k<i>").
std::vector<uint8_t> TableImage(const std::vector<float> &weights)
{
    // Two bytes of count, then 24 bytes per kind: the id at 0, the weight at 4 and a 16-byte name
    // at 8. Twelve kinds make 2 + 288 = 290 bytes, the size that the expected messages below start
    // from.
    std::vector<uint8_t> image(2 + 24 * weights.size(), 0);
    LeWrite16(image.data(), (uint16_t)weights.size());
    for (size_t i = 0; i < weights.size(); i++) {
        uint8_t *rec = image.data() + 2 + 24 * i;
        LeWrite16(rec, (uint16_t)i);
        std::memcpy(rec + 4, &weights[i], 4);
        std::snprintf((char *)rec + 8, 16, "k%d", (int)i);
    }
    return image;
}

TEST(StellarTableImage, DamagedImagesAreRefused)
{
    const std::vector<float> even(12, 1.0f / 12.0f);
    std::vector<uint8_t> good = TableImage(even);
    std::vector<uint8_t> wrongId = good, negative = good, unterminated = good, extra = good, infinite = good;
    // Record 1 begins at 2 + 24 = 26. Each damaged copy breaks one thing only, so that the message
    // shows which check refused it.
    LeWrite16(wrongId.data() + 2 + 24, 5);
    float minus = -0.5f;
    std::memcpy(negative.data() + 2 + 24 + 4, &minus, 4);
    float huge = INFINITY;
    std::memcpy(infinite.data() + 2 + 24 * 3 + 4, &huge, 4);
    // All 16 name bytes of record 0 are overwritten, so the name has no ending zero within its
    // field.
    std::memset(unterminated.data() + 2 + 8, 'x', 16);
    extra.push_back(0);
    std::vector<uint8_t> cut(good.begin(), good.end() - 1);
    std::vector<uint8_t> countTooLarge = good;
    LeWrite16(countTooLarge.data(), 13);
    // Kinds 4 to 9 are stars; 0 to 3, 10 and 11 are objects. The fill redraws a kind until it fits
    // the wanted group, so a group without any share would keep it drawing for ever. That is why
    // such tables must be refused.
    std::vector<float> noStars = even, noObjects = even, starsOutOfReach = even;
    for (int k = STELLAR_KIND_STAR_FIRST; k <= STELLAR_KIND_STAR_LAST; k++)
        noStars[k] = 0.0f;
    for (int k : {0, 1, 2, 3, STELLAR_KIND_WORMHOLE, STELLAR_KIND_PULSAR})
        noObjects[k] = 0.0f;
    // The first four kinds (objects) take the whole range: no draw is a star.
    for (int k = 0; k < 4; k++)
        starsOutOfReach[k] = 0.25f;
    std::vector<float> eleven(11, 1.0f / 11.0f);
    struct Case {
        const char *what;
        std::vector<uint8_t> image;
        const char *expected;
    } cases[] = {
        {"too short", {2}, "too short for its count"},
        {"a count only", {12, 0}, "12 records do not fill its 2 bytes"},
        {"a byte too many", extra, "12 records do not fill its 291 bytes"},
        {"cut in the last record", cut, "12 records do not fill its 289 bytes"},
        {"a count too large", countTooLarge, "13 records do not fill its 290 bytes"},
        {"an id off its index", wrongId, "record 1 holds kind id 5"},
        {"a negative weight", negative, "kind 1 has no usable weight"},
        {"an infinite weight", infinite, "kind 3 has no usable weight"},
        {"a name not terminated", unterminated, "the name of kind 0 is not terminated"},
        {"fewer kinds than the rules know", TableImage(eleven), "11 kinds, the game's rules know 12"},
        {"no weight for the stars", TableImage(noStars), "the star kinds get no share of the draws"},
        {"no weight for the objects", TableImage(noObjects), "the object kinds get no share of the draws"},
        {"the stars beyond the range", TableImage(starsOutOfReach), "the star kinds get no share of the draws"},
    };
    char message[200];
    EXPECT_EQ(StellarCheckTable(good.data(), (int32_t)good.size(), message, (int32_t)sizeof(message)), 1) << message;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(StellarCheckTable(c.image.data(), (int32_t)c.image.size(), message, (int32_t)sizeof(message)), 0);
        // The damaged images must fail for the expected reason, not merely fail: a wrong id
        // reported as a wrong size would be caught here.
        EXPECT_NE(std::string(message).find(c.expected), std::string::npos) << message;
    }
}

using StellarDeathTest = Stellar;

TEST_F(StellarDeathTest, AMissingTableIsFatal)
{
    ASSERT_TRUE(StarsWriteArchive("stars_notable.res", {}));
    ASSERT_EQ(UnzipOpenArchiveChecked("stars_notable.res"), 0);
    int32_t count = 0;
    EXPECT_EXIT(StellarLoadTable(STELLAR_TABLE_FILE_NAME, &count), testing::ExitedWithCode(255),
                "Cannot retrieve the stellar object table");
    UnzipCloseArchive();
}

TEST_F(StellarDeathTest, ADamagedTableIsFatal)
{
    std::vector<uint8_t> image = StarsMemberData(STELLAR_TABLE_FILE_NAME);
    // The real table is 290 bytes long; one byte less gives the 289 in the expected text. The exit
    // message has to carry both the general failure and the detail from the table check.
    image.pop_back();
    ASSERT_TRUE(StarsWriteArchive("stars_badtable.res", {ResMember_t{STELLAR_TABLE_FILE_NAME, image}}));
    ASSERT_EQ(UnzipOpenArchiveChecked("stars_badtable.res"), 0);
    int32_t count = 0;
    EXPECT_EXIT(StellarLoadTable(STELLAR_TABLE_FILE_NAME, &count), testing::ExitedWithCode(255),
                "Cannot retrieve the stellar object table\nobjstruc.smt: Damaged stellar object table: 12 records do "
                "not fill its 289 bytes\n");
    UnzipCloseArchive();
}

// Drawing kinds and cells.

TEST_F(Stellar, DrawKindFollowsTheCumulativeWeights)
{
    // Kind 5 takes [0.25, 0.75); nothing lies above 0.875, so a draw there
    // gives the record count.
    std::vector<StellarKind_t> table = Table({0.125f, 0.125f, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0, 0.125f});
    // Collects the results of the 399 seeds, to show at the end that each possible outcome did
    // occur.
    std::set<int32_t> seen;
    for (int32_t seed = 1; seed < 400; seed++) {
        RandomSeedGame(seed * 7919, 1);
        StarsDrawReplay replay;
        float u = RandomReal("stars", 63);
        replay.Finish();
        // The limits are the running sums of the weights: 0.125, 0.25, 0.75 for kind 5 and 0.875
        // for kind 11. A draw of 0.3 gives kind 5. A draw of 0.9 passes them all and gives 12,
        // which is no valid index.
        int32_t expected = u < 0.125f ? 0 : u < 0.25f ? 1 : u < 0.75f ? 5 : u < 0.875f ? 11 : 12;
        int32_t got = DrawKind(table.data(), 12);
        ASSERT_EQ(got, expected) << u;
        ASSERT_TRUE(replay.MatchesCurrent());
        seen.insert(got);
    }
    // Kinds with weight 0 must not turn up, as their slice of the range is empty.
    EXPECT_EQ(seen, (std::set<int32_t>{0, 1, 5, 11, 12}));
}

TEST_F(Stellar, CellInSectorTakesAnInnerCellFromTwoDraws)
{
    std::set<std::pair<int32_t, int32_t>> cells;
    for (int32_t i = 0; i < 64; i++) {
        StarsDrawReplay replay;
        // The first draw settles the row and the second the column, though x comes before y in the
        // output. Swapping the two would still give inner cells, but other galaxies from the same
        // seeds.
        int32_t a = RandomInt("galfill", 175);
        int32_t b = RandomInt("galfill", 176);
        replay.Finish();
        int32_t x = -1, y = -1;
        CellInSector(3, 7, &x, &y);
        ASSERT_TRUE(replay.MatchesCurrent());
        // A sector is 5 cells wide and its inner cells have offsets 2 and 3. Sector row 3, column
        // 7 therefore gives x 37 or 38 and y 17 or 18.
        EXPECT_EQ(x, 7 * 5 + b % 2 + 2);
        EXPECT_EQ(y, 3 * 5 + a % 2 + 2);
        cells.insert({x, y});
    }
    // Two columns by two rows make four inner cells, and 64 rounds are expected to reach each of
    // them.
    EXPECT_EQ(cells.size(), 4u);
}

// Filling the map.

TEST_F(Stellar, AnEmptyBitmapFillsNothingAndDrawsNothing)
{
    for (int32_t size : kSizes) {
        NewGalaxy(size);
        const int32_t before = RandomGetSeed();
        Fill(Bitmap(0));
        EXPECT_EQ(GGalaxy.systemCount, 0);
        EXPECT_EQ(GGalaxy.stellarCount, 0);
        // A sector without a marked cell must not even draw whether it takes part; one stray draw
        // would shift the later ones.
        EXPECT_EQ(RandomGetSeed(), before);
    }
}

// Every sector takes at most one occupant on an inner cell (the centre for
// kind 0), stars are star kinds and objects object kinds, on every size.
TEST_F(Stellar, AFullBitmapGivesEachSectorAtMostOneOccupant)
{
    LoadRealTable();
    for (int32_t size : kSizes) {
        for (int32_t seed : {5, 99, 31337}) {
            SCOPED_TRACE(testing::Message() << "size " << size << " seed " << seed);
            NewGalaxy(size, seed);
            Fill(Bitmap(1));
            const GalaxyParameters_t *p = GalaxyGetParameters();
            ASSERT_GT(GGalaxy.systemCount, 0);
            ASSERT_LE(GGalaxy.systemCount, STELLAR_MAX_FILL_SYSTEMS);
            // Shared by the systems and the objects below, so that a system and an object in one
            // sector are caught as well as two of the same sort.
            std::set<int32_t> sectors;
            for (int32_t i = 0; i < GGalaxy.systemCount; i++) {
                const SolarSystem_t *s = GalaxyGetSystem(i);
                EXPECT_EQ(s->id, i);
                EXPECT_GE(s->starType, 4);
                EXPECT_LE(s->starType, 9);
                // The integer division accepts offsets 2 and 3 only: 2 / 2 and 3 / 2 give 1, while
                // offsets 0 and 1 give 0 and offset 4 gives 2.
                EXPECT_EQ(s->mapX % 5 / 2, 1) << s->mapX;
                EXPECT_EQ(s->mapY % 5 / 2, 1) << s->mapY;
                EXPECT_LT(s->mapX, p->mapCols);
                EXPECT_LT(s->mapY, p->mapRows);
                EXPECT_STREQ(s->altName, _table[s->starType].name);
                EXPECT_EQ(s->owner, SOLAR_OWNER_NONE);
                EXPECT_EQ(s->inhabitants, SOLAR_INHABITANTS_NONE);
                // A new system has no name of its own yet; StarsNameAll gives it later.
                EXPECT_EQ(s->name[0], 0);
                // Row times 100 plus column gives each sector its own number, as long as there are
                // fewer than 100 columns. Cell (37, 17) lies in sector 307. The insert reports
                // false when the sector already has an occupant.
                EXPECT_TRUE(sectors.insert(s->mapY / 5 * 100 + s->mapX / 5).second);
            }
            for (int32_t k = 0; k < GGalaxy.stellarCount; k++) {
                const StellarObject_t *o = GalaxyGetStellarObject(k);
                EXPECT_TRUE(o->kind <= 3 || o->kind == 10 || o->kind == 11) << o->kind;
                if (o->kind == 0) {
                    // Kind 0 stands on the centre cell, offset 2 both ways, and not on a drawn
                    // inner cell.
                    EXPECT_EQ(o->x1 % 5, 2);
                    EXPECT_EQ(o->y1 % 5, 2);
                } else {
                    EXPECT_EQ(o->x1 % 5 / 2, 1);
                    EXPECT_EQ(o->y1 % 5 / 2, 1);
                }
                // An object covers the rectangle from corner 1 to corner 2; a newly made one
                // covers a single cell.
                EXPECT_EQ(o->x2, o->x1);
                EXPECT_EQ(o->y2, o->y1);
                EXPECT_EQ(o->link, -1);
                EXPECT_STREQ(o->kindName, _table[o->kind].name);
                EXPECT_TRUE(sectors.insert(o->y1 / 5 * 100 + o->x1 / 5).second);
            }
            // About the object target of the size.
            const int32_t total = GGalaxy.systemCount + GGalaxy.stellarCount;
            // Whether a sector takes part is drawn, so the total varies with the seed. Half to
            // twice the target leaves room for that and still catches a wrong chance.
            EXPECT_GT(total, p->objectTarget / 2);
            EXPECT_LT(total, p->objectTarget * 2);
        }
    }
}

// A sector whose only 1 cell lies on its far corner still takes part; its
// occupant stands on an inner cell whichever corner it was.
TEST_F(Stellar, ASectorTakesPartThroughAnyOneCell)
{
    for (int32_t size : kSizes) {
        for (int32_t corner = 0; corner < 4; corner++) {
            SCOPED_TRACE(testing::Message() << "size " << size << " corner " << corner);
            NewGalaxy(size, 1000 + corner);
            std::vector<uint8_t> bitmap = Bitmap(0);
            const GalaxyParameters_t *p = GalaxyGetParameters();
            // The last sector of the grid, at the map's far edge.
            const int32_t sr = p->mapRows / 5 - 1, sc = p->mapCols / 5 - 1;
            // Bit 0 of the corner picks the column offset, 0 or 4, and bit 1 the row offset.
            // Corner 2 is thus offset 0 across and 4 down. None of these is an inner cell, so the
            // occupant can't simply stand on the marked cell.
            const int32_t x = sc * 5 + (corner & 1) * 4, y = sr * 5 + (corner >> 1) * 4;
            bitmap[(size_t)(y * p->mapCols + x)] = 1;
            // One sector takes part: P = target / 1, so it always draws.
            Fill(bitmap);
            // Exactly one occupant, of either sort, since the seed decides whether a system or an
            // object is drawn.
            ASSERT_EQ(GGalaxy.systemCount + GGalaxy.stellarCount, 1);
            int32_t ox, oy;
            if (GGalaxy.systemCount == 1) {
                ox = GalaxyGetSystem(0)->mapX;
                oy = GalaxyGetSystem(0)->mapY;
            } else {
                ox = GalaxyGetStellarObject(0)->x1;
                oy = GalaxyGetStellarObject(0)->y1;
            }
            EXPECT_EQ(ox / 5, sc);
            EXPECT_EQ(oy / 5, sr);
            // Offsets 2 to 3 cover both the drawn inner cells and the centre used by kind 0.
            EXPECT_GE(ox % 5, 2);
            EXPECT_LE(ox % 5, 3);
            EXPECT_GE(oy % 5, 2);
            EXPECT_LE(oy % 5, 3);
        }
    }
}

// The draws of one sector, in their order: take part, system or object, the
// kind until it fits, the cell.
TEST_F(Stellar, OneSectorDrawsInTheOrderOfTheRules)
{
    int32_t systems = 0, objects = 0;
    for (int32_t seed = 1; seed <= 60; seed++) {
        NewGalaxy(GALAXY_SIZE_SMALL, seed * 104729);
        std::vector<uint8_t> bitmap = Bitmap(0);
        // Rows of the small map are 65 cells wide, so this is row 7, column 12; divided by 5 that
        // is sector row 1, column 2.
        bitmap[(size_t)(7 * 65 + 12)] = 1;   // sector row 1, column 2
        StarsDrawReplay replay;
        float r = RandomReal("galfill", 51);
        // The replay below assumes that the sector takes part. It does so when this draw lies
        // under its chance, here the whole target, as no other sector shares it.
        ASSERT_LT(r, 48.0f);
        float s = RandomReal("galfill", 55);
        int32_t kind;
        // Compared as double, because 5/6 rounded to float could decide a draw next to the limit
        // the other way.
        const bool star = (double)s < 5.0 / 6.0;
        // Each rejected kind costs a draw, so the replay has to repeat the redraws and can't just
        // pick a fitting kind.
        do
            kind = DrawKind(_table.data(), 12);
        while (star ? (kind < 4 || kind > 9) : !(kind <= 3 || kind == 10 || kind == 11));
        // The centre of the sector: 2 * 5 + 2 = 12 and 1 * 5 + 2 = 7. Kind 0 keeps it and makes no
        // cell draws; the others replace both values.
        int32_t x = 12, y = 7;
        if (star || kind != 0)
            CellInSector(1, 2, &x, &y);
        // Creating a wormhole takes one more number, after its cell. Without this draw the states
        // would differ for the seeds that give a wormhole.
        if (!star && kind == STELLAR_KIND_WORMHOLE)
            RandomReal("stars", 254);   // its flag, when it is created
        replay.Finish();
        Fill(bitmap);
        ASSERT_TRUE(replay.MatchesCurrent()) << seed;
        if (star) {
            systems++;
            ASSERT_EQ(GGalaxy.systemCount, 1);
            EXPECT_EQ(GalaxyGetSystem(0)->starType, kind);
            EXPECT_EQ(GalaxyGetSystem(0)->mapX, x);
            EXPECT_EQ(GalaxyGetSystem(0)->mapY, y);
        } else {
            objects++;
            ASSERT_EQ(GGalaxy.stellarCount, 1);
            EXPECT_EQ(GalaxyGetStellarObject(0)->kind, (uint32_t)kind);
            EXPECT_EQ(GalaxyGetStellarObject(0)->x1, kind == 0 ? 12 : x);
            EXPECT_EQ(GalaxyGetStellarObject(0)->y1, kind == 0 ? 7 : y);
        }
    }
    // Proves that the 60 seeds went through both branches above.
    EXPECT_GT(systems, 0);
    EXPECT_GT(objects, 0);
}

// With a target far above the sectors every sector draws, and the fill
// stops once 230 systems are drawn.
TEST_F(Stellar, NoMoreThan230SystemsAreDrawn)
{
    NewGalaxy(GALAXY_SIZE_LARGE);
    // The getter hands out the live parameters as const; the cast lets the test raise the target
    // in place, after NewGalaxy has set up the map and before the fill reads it.
    const_cast<GalaxyParameters_t *>(GalaxyGetParameters())->objectTarget = 100000;
    // Stars only, so that the stop is reached inside the grid.
    _table = Table({0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0, 0.5f, 0});
    Fill(Bitmap(1));
    EXPECT_EQ(GGalaxy.systemCount, STELLAR_MAX_FILL_SYSTEMS);
    EXPECT_GT(GGalaxy.stellarCount, 0);
    // The sectors after the stop stay empty: the last occupant lies in the
    // sector where the 230th system was drawn or before.
    int32_t lastSystemSector = 0;
    for (int32_t i = 0; i < GGalaxy.systemCount; i++) {
        const SolarSystem_t *s = GalaxyGetSystem(i);
        // Numbers the sectors row by row with 25 to a row, the order in which the fill visits
        // them. The highest system number is then the sector where the fill stopped.
        lastSystemSector = std::max(lastSystemSector, s->mapY / 5 * 25 + s->mapX / 5);
    }
    for (int32_t k = 0; k < GGalaxy.stellarCount; k++) {
        const StellarObject_t *o = GalaxyGetStellarObject(k);
        // Strictly before: the stop comes with a system, so no object may lie in that sector or
        // after it.
        EXPECT_LT(o->y1 / 5 * 25 + o->x1 / 5, lastSystemSector);
    }
    // No sector before the stop may be left out. With 230 systems and 46 objects, for example, the
    // last system would be in sector 275, the 276th counting from 0.
    EXPECT_EQ(GGalaxy.systemCount + GGalaxy.stellarCount, lastSystemSector + 1);
}

// Creating and removing.

TEST_F(Stellar, AWormholeDrawsItsFlagAndOtherObjectsDrawNothing)
{
    int32_t flags = 0;
    for (int32_t i = 0; i < 40; i++) {
        StarsDrawReplay replay;
        float r = RandomReal("stars", 254);
        replay.Finish();
        int32_t k = AddObject(STELLAR_KIND_WORMHOLE, 30 + i, 20);
        ASSERT_TRUE(replay.MatchesCurrent());
        const StellarObject_t *o = GalaxyGetStellarObject(k);
        // The limit 0.8 is compared as double, like the draw in the replay, and a draw equal to or
        // above it sets the flag.
        EXPECT_EQ(o->wormholeFlag, (double)r >= 0.8 ? 1 : 0);
        flags += o->wormholeFlag;
    }
    // Both values have to occur in the 40 wormholes, otherwise a constant flag could go unnoticed.
    EXPECT_GT(flags, 0);
    EXPECT_LT(flags, 40);
    const int32_t before = RandomGetSeed();
    int32_t k = AddObject(2, 11, 12);
    EXPECT_EQ(RandomGetSeed(), before);
    const StellarObject_t *o = GalaxyGetStellarObject(k);
    EXPECT_EQ(o->wormholeFlag, 0);
    EXPECT_EQ(o->x1, 11);
    EXPECT_EQ(o->y1, 12);
    EXPECT_EQ(o->x2, 11);
    EXPECT_EQ(o->y2, 12);
    EXPECT_STREQ(o->kindName, "k2");
    // The 40 wormholes and the one plain object.
    EXPECT_EQ(GGalaxy.stellarCount, 41);
}

TEST_F(Stellar, RemovingASystemRenumbersTheLaterOnesAndTheirHomes)
{
    for (int32_t i = 0; i < 5; i++)
        AddSystem(2 + 5 * i, 2);
    GalaxyGetSystem(3)->mapY = 33;   // marks system 3
    // The homes lie before, after and on system 2, which is removed: 1 stays, 3 becomes 2, 4
    // becomes 3, and 2 turns into GALAXY_NO_HOME.
    GRaceHomeSystem[0] = 1;
    GRaceHomeSystem[1] = 3;
    GRaceHomeSystem[7] = 4;
    GRaceHomeSystem[8] = 2;           // the removed system: no home any more
    SolarRemoveSystem(2);
    ASSERT_EQ(GGalaxy.systemCount, 4);
    for (int32_t i = 0; i < 4; i++) {
        EXPECT_EQ(GalaxyGetSystem(i)->id, i);
        // The labor part holds the system's id a second time, and it has to follow the renumbering
        // too.
        EXPECT_EQ(GalaxyGetSystem(i)->labor.systemId, i);
    }
    EXPECT_EQ(GalaxyGetSystem(2)->mapY, 33);
    // This was system 4, created at x = 2 + 5 * 4 = 22.
    EXPECT_EQ(GalaxyGetSystem(3)->mapX, 22);
    EXPECT_EQ(GRaceHomeSystem[0], 1);
    EXPECT_EQ(GRaceHomeSystem[1], 2);
    EXPECT_EQ(GRaceHomeSystem[7], 3);
    EXPECT_EQ(GRaceHomeSystem[8], GALAXY_NO_HOME);
    EXPECT_EQ(GRaceHomeSystem[2], GALAXY_NO_HOME);
    // First the last system goes, which moves nothing but takes the home of race 7. Then the first
    // goes, which moves both that remain: homes 1 and 2 become 0 and 1.
    SolarRemoveSystem(3);
    SolarRemoveSystem(0);
    ASSERT_EQ(GGalaxy.systemCount, 2);
    EXPECT_EQ(GalaxyGetSystem(0)->mapX, 7);
    EXPECT_EQ(GRaceHomeSystem[0], 0);
    EXPECT_EQ(GRaceHomeSystem[1], 1);
    EXPECT_EQ(GRaceHomeSystem[7], GALAXY_NO_HOME);
}

TEST_F(Stellar, RemovingAnObjectMovesTheLaterOnesAndTheirLinks)
{
    for (int32_t i = 0; i < 5; i++)
        AddObject(i == 2 ? 2 : STELLAR_KIND_WORMHOLE, 2 + 5 * i, 2);
    // Two pairs, 0 with 4 and 1 with 3, lie around object 2. Its removal shifts one end of each
    // pair, so both the moved records and the links that point to them must change.
    GalaxyGetStellarObject(0)->link = 4;
    GalaxyGetStellarObject(4)->link = 0;
    GalaxyGetStellarObject(1)->link = 3;
    GalaxyGetStellarObject(3)->link = 1;
    StellarRemove(2);
    ASSERT_EQ(GGalaxy.stellarCount, 4);
    // The former object 3, created at x = 2 + 5 * 3 = 17, has moved down one place.
    EXPECT_EQ(GalaxyGetStellarObject(2)->x1, 17);
    EXPECT_EQ(GalaxyGetStellarObject(0)->link, 3);
    EXPECT_EQ(GalaxyGetStellarObject(3)->link, 0);
    EXPECT_EQ(GalaxyGetStellarObject(1)->link, 2);
    EXPECT_EQ(GalaxyGetStellarObject(2)->link, 1);
    // Object 1 is linked to 2. After the removal its partner moves to index 1 and must lose the
    // link, or it would point at itself. The other pair's link drops from 3 to 2.
    StellarRemove(1);
    EXPECT_EQ(GalaxyGetStellarObject(1)->link, -1);   // its partner is gone
    EXPECT_EQ(GalaxyGetStellarObject(0)->link, 2);
}

TEST_F(StellarDeathTest, RemovingFromAnEmptyGalaxyIsFatal)
{
    // Both removals require at least one record. The expected text is the condition that failed,
    // so each call must stop at its own count.
    EXPECT_EXIT(SolarRemoveSystem(0), testing::ExitedWithCode(255), "galaxy.systemCount>0");
    EXPECT_EXIT(StellarRemove(0), testing::ExitedWithCode(255), "galaxy.stellarCount>0");
}

// Pushing apart.

struct NudgeCase {
    int32_t x1, y1, x2, y2;      // before
    int32_t ex1, ey1, ex2, ey2;  // after
};

// A move shifts one coordinate of one occupant by 2 and keeps it in its own sector. In the first
// row y2 goes from 11 to 13, within rows 10 to 14, and the cells no longer touch. The last two
// rows still touch afterwards: at offset 2 the rule finds no move.
const NudgeCase kNudges[] = {
    {10, 10, 11, 11, 10, 10, 11, 13},   // offsets 0: y, the second moves down
    {13, 10, 13, 11, 13, 10, 11, 11},   // x nearer: offset 3, the second moves left
    {14, 14, 15, 13, 14, 14, 15, 11},   // offset 4 against the next sector: the second moves up
    {11, 13, 12, 12, 11, 13, 12, 10},   // y: offset 3, the second moves up
    {12, 11, 13, 12, 12, 11, 13, 14},   // y: offset 1, the second moves down
    {10, 13, 11, 14, 10, 11, 11, 14},   // y: offset 3, the first moves up
    {11, 10, 11, 11, 13, 10, 11, 11},   // x: offset 1, the first moves right
    {13, 10, 14, 9, 11, 10, 14, 9},     // x: offset 3, the first moves left
    {10, 12, 11, 12, 10, 12, 11, 12},   // y at offset 2: nothing moves
    {12, 10, 12, 11, 12, 10, 12, 11},   // x at offset 2: nothing moves
};

TEST(StarsNudge, MovesTheRuleSaysWhichCoordinate)
{
    for (const NudgeCase &c : kNudges) {
        // Nudge changes the coordinates through pointers, so it works on copies and the row stays
        // intact for the failure message.
        int32_t x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        Nudge(&x1, &y1, &x2, &y2);
        EXPECT_EQ((std::vector<int32_t>{x1, y1, x2, y2}), (std::vector<int32_t>{c.ex1, c.ey1, c.ex2, c.ey2}))
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
}

TEST_F(Stellar, SeparatingMovesSystemsAndObjectsAndTheirCorners)
{
    AddSystem(10, 10);
    AddSystem(11, 11);        // touches system 0
    // Systems and objects are numbered separately: this is object 0, while the next system becomes
    // system 2.
    AddObject(2, 21, 20);     // object 0 touches system 2
    AddSystem(20, 20);
    AddSystem(40, 40);        // alone
    AddObject(3, 41, 45);     // far from system 3
    StarsSeparateNeighbours();
    EXPECT_EQ(GalaxyGetSystem(0)->mapX, 10);
    EXPECT_EQ(GalaxyGetSystem(0)->mapY, 10);
    // Offset 1 in its sector, moved down by 2: from 11 to 13, as in the first row of kNudges.
    EXPECT_EQ(GalaxyGetSystem(1)->mapY, 13);
    // System 2 against object 0 (the system first): offsets 0 against 1,
    // dx = -1, dy = 0, so y at offset 0 with dy >= 0: the system moves down.
    EXPECT_EQ(GalaxyGetSystem(2)->mapX, 20);
    EXPECT_EQ(GalaxyGetSystem(2)->mapY, 22);
    const StellarObject_t *o = GalaxyGetStellarObject(0);
    EXPECT_EQ(o->x1, 21);
    EXPECT_EQ(o->y1, 20);
    EXPECT_EQ(GalaxyGetSystem(3)->mapX, 40);
    EXPECT_EQ(GalaxyGetSystem(3)->mapY, 40);
    // Five rows below system 3, so the two don't touch and neither may move.
    EXPECT_EQ(GalaxyGetStellarObject(1)->y1, 45);
}

TEST_F(Stellar, AMovedObjectTakesBothCornersAlong)
{
    AddObject(2, 20, 20);
    AddObject(3, 21, 21);     // touches object 0; the second moves down by 2
    StarsSeparateNeighbours();
    const StellarObject_t *o = GalaxyGetStellarObject(1);
    EXPECT_EQ(o->x1, 21);
    EXPECT_EQ(o->y1, 23);
    // If only the first corner moved, the object would become a rectangle and would count for
    // cells it doesn't stand on.
    EXPECT_EQ(o->x2, 21);
    EXPECT_EQ(o->y2, 23);
}

// Occupants on sector edges and on the map's edges stay inside the map, on
// every size; no pair the rule can move is left touching.
TEST_F(Stellar, SeparatingKeepsEveryoneInsideTheMapOnEverySize)
{
    for (int32_t size : kSizes) {
        SCOPED_TRACE(size);
        NewGalaxy(size);
        const GalaxyParameters_t *p = GalaxyGetParameters();
        const int32_t W = p->mapCols, H = p->mapRows;
        // Each map corner is paired with its diagonal inner neighbour. (4, 9) and (5, 10) touch
        // across a sector border, and the last pair lies side by side in the middle of the map.
        const int32_t cells[][2] = {{0, 0},         {1, 1},         {W - 1, H - 1}, {W - 2, H - 2},
                                    {W - 1, 0},     {W - 2, 1},     {0, H - 1},     {1, H - 2},
                                    {4, 9},         {5, 10},        {W / 2, H / 2}, {W / 2 + 1, H / 2}};
        for (size_t i = 0; i < sizeof(cells) / sizeof(cells[0]); i++) {
            // Every third cell gets an object, so that both sorts of pairs occur: (0, 0) and (1,
            // 1) are two systems, while the object on (W - 1, H - 1) meets the system on (W - 2, H
            // - 2).
            if (i % 3 == 2)
                AddObject(1, cells[i][0], cells[i][1]);
            else
                AddSystem(cells[i][0], cells[i][1]);
        }
        StarsSeparateNeighbours();
        for (int32_t i = 0; i < GGalaxy.systemCount; i++) {
            const SolarSystem_t *s = GalaxyGetSystem(i);
            EXPECT_GE(s->mapX, 0);
            EXPECT_LT(s->mapX, W);
            EXPECT_GE(s->mapY, 0);
            EXPECT_LT(s->mapY, H);
        }
        for (int32_t k = 0; k < GGalaxy.stellarCount; k++) {
            const StellarObject_t *o = GalaxyGetStellarObject(k);
            EXPECT_GE(o->x1, 0);
            EXPECT_LT(o->x1, W);
            EXPECT_GE(o->y1, 0);
            EXPECT_LT(o->y1, H);
            EXPECT_EQ(o->x2, o->x1);
            EXPECT_EQ(o->y2, o->y1);
        }
        // The map corners were pushed apart.
        EXPECT_NE(std::make_pair(GalaxyGetSystem(1)->mapX, GalaxyGetSystem(1)->mapY), std::make_pair(1, 1));
    }
}

// Wormholes.

TEST_F(Stellar, AWormholeAloneStaysUnlinked)
{
    AddObject(STELLAR_KIND_WORMHOLE, 2, 2);
    AddObject(2, 3, 3);   // too close to become its partner
    // Nothing is far enough away to be converted, so no flag may be drawn either.
    const int32_t before = RandomGetSeed();
    StarsPairWormholes();
    EXPECT_EQ(GalaxyGetStellarObject(0)->link, -1);
    EXPECT_EQ(GalaxyGetStellarObject(1)->kind, 2u);
    EXPECT_EQ(RandomGetSeed(), before);
}

// The least distance by size: 3, 4 and 6 sectors; distance = the larger
// difference plus half the smaller, truncated.
TEST_F(Stellar, WormholesPairOnlyFarEnoughApart)
{
    // On the small map 2 and 1 sectors give 2 + 0 = 2, below 3, while 2 and 2 give 2 + 1 = 3 and
    // pair. On the large map 4 and 3 give 4 + 1 = 5, below 6, and 4 and 4 give exactly 6. The
    // limit itself counts as far enough.
    struct Case {
        int32_t size;
        int32_t dcol, drow;
        bool linked;
    } cases[] = {
        {GALAXY_SIZE_SMALL, 3, 0, true},   {GALAXY_SIZE_SMALL, 2, 1, false}, {GALAXY_SIZE_SMALL, 2, 2, true},
        {GALAXY_SIZE_MEDIUM, 3, 1, false}, {GALAXY_SIZE_MEDIUM, 3, 2, true}, {GALAXY_SIZE_MEDIUM, 0, 4, true},
        {GALAXY_SIZE_LARGE, 5, 1, false},  {GALAXY_SIZE_LARGE, 5, 2, true},  {GALAXY_SIZE_LARGE, 4, 4, true},
        {GALAXY_SIZE_LARGE, 4, 3, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << ": " << c.dcol << "," << c.drow);
        NewGalaxy(c.size);
        AddObject(STELLAR_KIND_WORMHOLE, 2, 2);
        // The second wormhole stands at offset 4 of its sector and the first at offset 2. The two
        // extra cells must not count, because the distance is taken between sectors.
        AddObject(STELLAR_KIND_WORMHOLE, 2 + 5 * c.dcol + 2, 2 + 5 * c.drow + 2);
        StarsPairWormholes();
        // A link has to be set on both ends or on neither.
        EXPECT_EQ(GalaxyGetStellarObject(0)->link, c.linked ? 1 : -1);
        EXPECT_EQ(GalaxyGetStellarObject(1)->link, c.linked ? 0 : -1);
    }
}

TEST_F(Stellar, EachWormholeTakesTheLastFreePartnerInTheList)
{
    AddObject(STELLAR_KIND_WORMHOLE, 2, 2);     // 0
    // Far enough from object 0, but as free wormholes are in reach it must not be converted.
    AddObject(2, 60, 45);                       // 1: not a wormhole
    AddObject(STELLAR_KIND_WORMHOLE, 30, 2);    // 2
    AddObject(STELLAR_KIND_WORMHOLE, 2, 45);    // 3
    // Columns 30 and 32 both lie in sector column 6, so this one is at distance 0 from object 2.
    // Once object 0 has taken it, object 2 is left with object 3, at 9 + 6 / 2 = 12 sectors.
    AddObject(STELLAR_KIND_WORMHOLE, 32, 4);    // 4: too close to 2
    StarsPairWormholes();
    // 0 takes 4 (the last), 2 then finds 3; nothing is left alone.
    EXPECT_EQ(GalaxyGetStellarObject(0)->link, 4);
    EXPECT_EQ(GalaxyGetStellarObject(4)->link, 0);
    EXPECT_EQ(GalaxyGetStellarObject(2)->link, 3);
    EXPECT_EQ(GalaxyGetStellarObject(3)->link, 2);
    EXPECT_EQ(GalaxyGetStellarObject(1)->kind, 2u);
    EXPECT_EQ(GalaxyGetStellarObject(1)->link, -1);
}

TEST_F(Stellar, OfTwoLonelyWormholesOnlyTheFirstGetsAConvertedPartner)
{
    // StarsPairWormholes is given no table, so this name can reach the converted partner only
    // through the wormhole records made from the changed table.
    std::strcpy(_table[STELLAR_KIND_WORMHOLE].name, "Gate");
    AddObject(3, 4, 3);                        // 0: too close to both
    AddObject(STELLAR_KIND_WORMHOLE, 2, 2);    // 1
    AddObject(STELLAR_KIND_WORMHOLE, 7, 2);    // 2: too close to 1
    AddObject(1, 60, 45);                      // 3: far from both
    AddObject(11, 55, 40);                     // 4: far from both
    StarsDrawReplay replay;
    // A single flag draw is replayed. A conversion for the second lonely wormhole would cost
    // another and break the match below.
    float r = RandomReal("stars", 197);
    replay.Finish();
    StarsPairWormholes();
    EXPECT_TRUE(replay.MatchesCurrent());
    const StellarObject_t *partner = GalaxyGetStellarObject(3);
    // Objects 3 and 4 are both far enough; the first in the list is converted, unlike the choice
    // among wormholes, where the last one wins.
    EXPECT_EQ(GalaxyGetStellarObject(1)->link, 3);
    EXPECT_EQ(partner->link, 1);
    EXPECT_EQ(partner->kind, (uint32_t)STELLAR_KIND_WORMHOLE);
    EXPECT_STREQ(partner->kindName, "Gate");
    EXPECT_EQ(partner->wormholeFlag, (double)r >= 0.8 ? 1 : 0);
    // Object 4 would do as a partner, yet it keeps its kind and this wormhole stays unlinked.
    EXPECT_EQ(GalaxyGetStellarObject(2)->link, -1);
    EXPECT_EQ(GalaxyGetStellarObject(4)->kind, 11u);
    EXPECT_EQ(GalaxyGetStellarObject(0)->kind, 3u);
}

// Features.

TEST_F(Stellar, TheFirstObjectOfTheSectorGivesTheFeature)
{
    // Kinds 1, 10 and 11 have a feature of their own; 0, 2 and 3 give 0, the same result as a
    // sector without objects.
    struct Case {
        int32_t kind;
        int32_t feature;
    } cases[] = {{1, 14}, {10, 12}, {11, 13}, {0, 0}, {2, 0}, {3, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        // A galaxy exists already, from the fixture or from the last case, and is freed before the
        // new one is set up. Otherwise the earlier objects would come first in the list.
        GalaxyFree();
        GalaxyInit(1, 0, GALAXY_SIZE_SMALL);
        int32_t id = AddSystem(12, 12);
        // First in the list, so a search that didn't compare sectors would answer 14 for every
        // case.
        AddObject(1, 40, 40);          // another sector
        AddObject(c.kind, 13, 13);     // the system's sector
        // Kind 10 would give 12. For kinds 0, 2 and 3 the result must still be 0: the first object
        // ends the search even when it has no feature.
        AddObject(10, 14, 14);         // second in the sector: does not count
        EXPECT_EQ(StarsFeatureOfSector(id), c.feature);
    }
    GalaxyFree();
    GalaxyInit(1, 0, GALAXY_SIZE_SMALL);
    int32_t id = AddSystem(22, 12);
    EXPECT_EQ(StarsFeatureOfSector(id), 0);
    // A spread object covers every sector of its rectangle.
    int32_t k = AddObject(11, 12, 7);
    GalaxyGetStellarObject(k)->x2 = 27;
    GalaxyGetStellarObject(k)->y2 = 14;
    EXPECT_EQ(StarsFeatureOfSector(id), 13);
}

// Names.

class StellarNames : public Stellar {
protected:
    void SetUp() override
    {
        // The base set-up comes first; the archive must be open before naming, which loads the
        // catalogue from it.
        Stellar::SetUp();
        OpenArchive();
    }
    // n planets in a system.
    void GivePlanets(int32_t id, int32_t n)
    {
        GalaxyGetSystem((int16_t)id)->planets = (Planet_t *)MemoryAllocStrategicZeroed(sizeof(Planet_t) * (size_t)n);
        // The count has to match the array just allocated, as naming goes by it. The placeholder
        // names show later which planets were renamed and which kept theirs.
        GalaxyGetSystem(id)->planetCount = (uint16_t)n;
        for (int32_t p = 0; p < n; p++)
            std::snprintf(GalaxyGetSystem((int16_t)id)->planets[p].name, PLANET_NAME_SIZE, "home planet %d", p);
    }
    std::set<std::string> Catalogue()
    {
        std::set<std::string> names;
        // Read from the raw archive member, not through the catalogue's own functions, so that a
        // loading error can't hide itself.
        std::vector<uint8_t> image = StarsMemberData(STARNAME_FILE_NAME);
        for (uint32_t i = 0; i < LeRead32(image.data()); i++)
            names.insert((const char *)image.data() + 4 + 24 * i);
        return names;
    }
};

TEST_F(StellarNames, SystemsPlanetsAndObjectsAreNamed)
{
    // Thirteen systems to a row, one per sector of the small map's width of 65 cells.
    for (int32_t i = 0; i < 40; i++)
        AddSystem(2 + 5 * (i % 13), 2 + 5 * (i / 13));
    // Empire 2's home; a province of empire 2 (inhabited, not a home).
    GalaxyGetSystem(5)->inhabitants = 2;
    // Systems 5 and 6 have the same inhabitants; this entry alone makes 5 a home.
    GRaceHomeSystem[2] = 5;
    GalaxyGetSystem(6)->inhabitants = 2;
    GivePlanets(5, 3);
    GivePlanets(6, 4);
    GivePlanets(7, 1);
    AddObject(0, 12, 17);
    AddObject(10, 64, 49);
    AddObject(1, 0, 0);
    AddObject(2, 5, 5);
    AddObject(3, 24, 9);
    AddObject(11, 35, 40);
    StarsNameAll();
    // Naming loads the catalogue for itself and must release it again.
    EXPECT_EQ(StarNameIsLoaded(), 0);
    const std::set<std::string> catalogue = Catalogue();
    std::set<std::string> used;
    for (int32_t i = 0; i < GGalaxy.systemCount; i++) {
        const std::string name = GalaxyGetSystem(i)->name;
        if (i == 5) {
            // The home takes a fixed word instead of a catalogue name, so it is left out of the
            // checks for membership and repeats.
            EXPECT_EQ(name, StarsWordText(357));
            continue;
        }
        EXPECT_EQ(catalogue.count(name), 1u) << name;
        EXPECT_TRUE(used.insert(name).second) << "repeated " << name;
    }
    for (int32_t p = 0; p < 3; p++)
        EXPECT_EQ(std::string(GalaxyGetSystem(5)->planets[p].name), "home planet " + std::to_string(p));
    const std::string province = GalaxyGetSystem(6)->name;
    const char *numerals[] = {"I", "II", "III", "IV"};
    for (int32_t p = 0; p < 4; p++)
        EXPECT_EQ(std::string(GalaxyGetSystem(6)->planets[p].name), province + " " + numerals[p]);
    EXPECT_EQ(std::string(GalaxyGetSystem(7)->planets[0].name), std::string(GalaxyGetSystem(7)->name) + " I");
    // The first part depends on the kind. The second is the sector, a letter for the column and
    // the row counted from 1: (12, 17) is column 2, row 3, so C4, and (64, 49) is column 12, row
    // 9, so M10.
    const char *objects[] = {"w94 C4", "w1447 M10", "w1450 A1", "w801 B2", "w809 E2", "w970 H9"};
    for (int32_t k = 0; k < 6; k++)
        EXPECT_STREQ(GalaxyGetStellarObject(k)->name, objects[k]);
}

// Naming loads the catalogue afresh each time, so the same seed draws the
// same names again.
TEST_F(StellarNames, TheSameSeedGivesTheSameNames)
{
    std::vector<std::string> first;
    for (int32_t round = 0; round < 2; round++) {
        // Starts the generator and the galaxy anew; without it the second round would go on from
        // the first one's state and add to its systems.
        NewGalaxy(GALAXY_SIZE_SMALL, 8086);
        for (int32_t i = 0; i < 30; i++)
            AddSystem(2 + 5 * (i % 13), 2 + 5 * (i / 13));
        StarsNameAll();
        for (int32_t i = 0; i < 30; i++) {
            if (round == 0)
                first.push_back(GalaxyGetSystem(i)->name);
            else
                EXPECT_EQ(first[(size_t)i], GalaxyGetSystem(i)->name) << i;
        }
    }
}

// The whole sequence of this module's steps from one seed, twice: the same
// records byte for byte; another seed gives another galaxy.
TEST_F(Stellar, TheSameSeedGivesTheSameGalaxy)
{
    LoadRealTable();
    for (int32_t size : kSizes) {
        SCOPED_TRACE(size);
        std::vector<uint8_t> images[3];
        // Rounds 0 and 1 share a seed and must agree; round 2 shows that the seed has an effect at
        // all.
        const int32_t seeds[3] = {424242, 424242, 99};
        for (int32_t round = 0; round < 3; round++) {
            NewGalaxy(size, seeds[round]);
            // Five cells in a row hold at least one whose index divides by 3, so each sector still
            // takes part.
            std::vector<uint8_t> bitmap = Bitmap(0);
            // A ragged shape: every third cell.
            for (size_t c = 0; c < bitmap.size(); c += 3)
                bitmap[c] = 1;
            // Naming comes last because an object's name depends on its kind and pairing may still
            // turn an object into a wormhole.
            Fill(bitmap);
            StarsSeparateNeighbours();
            StarsPairWormholes();
            StarsNameAll();
            std::vector<uint8_t> &image = images[round];
            const std::vector<uint8_t> s = RecordImage(&GSolarSystemTable, GGalaxy.systems, GGalaxy.systemCount);
            const std::vector<uint8_t> o =
                RecordImage(&GStellarObjectTable, GGalaxy.stellarObjects, GGalaxy.stellarCount);
            image.insert(image.end(), s.begin(), s.end());
            image.insert(image.end(), o.begin(), o.end());
            // The number of systems, at most 230 after a fill, fits in one byte. It marks how the
            // image divides into systems and objects.
            image.push_back((uint8_t)GGalaxy.systemCount);
        }
        EXPECT_FALSE(images[0].empty());
        // The sizes must agree before the loop below, which indexes both images but checks only
        // the length of the first.
        ASSERT_EQ(images[0].size(), images[1].size());
        size_t diff = 0;
        // Finds the first differing byte, so that a failure names a position instead of printing
        // two whole galaxies.
        while (diff < images[0].size() && images[0][diff] == images[1][diff])
            diff++;
        EXPECT_EQ(diff, images[0].size()) << "first difference at byte " << diff;
        EXPECT_NE(images[0], images[2]);
    }
}

}  // namespace
