// Galaxy generation: the shape bitmaps, the refusal of settings no galaxy can
// be made of, and whole galaxies of every shape and size built from the
// build's resource archive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lib/archive/unzip.h"
#include "platform/os/osassert.h"
#include "source/game/gameinfo.h"
#include "source/game/planet.h"
#include "source/game/planval.h"
#include "source/game/race.h"
#include "source/lexicon/lexicon.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/universe/galgen.h"
#include "source/universe/placement.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/universe/starname.h"
#include "source/universe/stellar.h"
#include "source/util/dist.h"
#include "source/util/random.h"
#include "source/util/randomtest.h"
#include "tests/support/gamefixture.h"
#include "tests/support/testwork.h"
#include "tests/support/recordimage.h"

namespace fs = std::filesystem;

namespace {

const double kPi = 3.14159265358979323846;

// A bitmap of the current parameters that frees itself.
struct Bitmap {
    // GenNew sizes the block from the current parameters, so GalaxySetParameters must come first
    // and must not change the map size while the bitmap is in use.
    uint8_t *cells = GenNew();
    // Each Bitmap owns its cells. A copy would share them and free them a second time, so hand on
    // the cells pointer instead. As a local of the test body it is gone before TearDown shuts
    // memory down.
    ~Bitmap() { GenFree(cells); }
    // Cells are stored row by row. On the small map, 65 columns by 50 rows, column 3 of row 2 is
    // cell 2 * 65 + 3 = 133.
    uint8_t &At(int32_t col, int32_t row) { return cells[row * GalaxyGetParameters()->mapCols + col]; }
    std::vector<uint8_t> Image() const { return std::vector<uint8_t>(cells, cells + GenCellCount()); }
};

// With 65 columns this is 32, the exact middle; 50 rows have no middle one, and CentreRow gives
// 25, the later of the two candidates. Mask and rotation cases are offsets from this cell.
int32_t CentreCol()
{
    return GalaxyGetParameters()->mapCols / 2;
}

int32_t CentreRow()
{
    return GalaxyGetParameters()->mapRows / 2;
}

// Shape 100's switch, set for one scope.
struct DumpSwitch {
    explicit DumpSwitch(const char *value)
    {
        // A null value stands for an unset variable, which the cases keep apart from a variable
        // that is set to some text.
        if (value != nullptr)
            setenv(GEN_DUMP_ENV, value, 1);
        else
            unsetenv(GEN_DUMP_ENV);
    }
    // The variable is removed, not put back to an earlier value, so a setting from outside the
    // test run does not outlast the first scope.
    ~DumpSwitch() { unsetenv(GEN_DUMP_ENV); }
};

// A fresh folder that is the current one for one scope.
struct ScratchFolder {
    // Initialised before the constructor body runs, so it holds the folder that was current before
    // the switch.
    fs::path previous = fs::current_path();
    fs::path path;
    ScratchFolder()
    {
        std::string pattern = TestWorkPath("galgen-XXXXXX");
        // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated copy
        // of the pattern.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        path = mkdtemp(buffer.data());
        fs::current_path(path);
    }
    ~ScratchFolder()
    {
        // The folder is left before it is removed, so the process is not left with a deleted
        // current folder.
        fs::current_path(previous);
        fs::remove_all(path);
    }
};

class GenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MemoryInit();
        OsAssertSetHandler(nullptr);
        RandomReset();
        // A fixed seed gives each test the same draws on every run, which keeps expectations about
        // random bitmaps, such as their density, repeatable.
        RandomSeedGame(4242, 1);
        // Gives the tests a map size before they create their first Bitmap. Those that need
        // another size set it themselves.
        GalaxySetParameters(GALAXY_SIZE_SMALL, GALAXY_SHAPE_IRREGULAR);
    }
    void TearDown() override
    {
        RandomReset();
        MemoryShutdown();
    }
};

TEST_F(GenTest, CombiningBitmaps)
{
    Bitmap a, b, c;
    a.At(1, 1) = 1;
    a.At(2, 2) = 1;
    b.At(2, 2) = 1;
    b.At(3, 3) = 1;
    EXPECT_EQ(GenCount(a.cells), 2);

    GenCopy(a.cells, c.cells);
    EXPECT_EQ(c.Image(), a.Image());
    // The second argument is the one that changes, as in GenCopy. Two cells joined with two give
    // three because (2, 2) is in both.
    GenOr(b.cells, c.cells);
    EXPECT_EQ(GenCount(c.cells), 3);
    EXPECT_EQ(c.At(3, 3), 1);

    // c holds all of b's cells after the GenOr, so the intersection must be exactly b.
    GenAnd(b.cells, c.cells);   // keeps what b also has
    EXPECT_EQ(c.Image(), b.Image());
    EXPECT_EQ(GenCount(b.cells), 2);   // the mask is left alone
}

TEST_F(GenTest, PrintWritesOneTextLinePerRow)
{
    Bitmap bitmap;
    bitmap.At(0, 0) = 1;
    bitmap.At(4, 2) = 1;
    FILE *file = tmpfile();
    ASSERT_NE(file, nullptr);
    GenPrint(bitmap.cells, file);
    // A stream that was written to has to be repositioned before it can be read.
    rewind(file);
    std::vector<std::string> lines;
    // fgets would split a longer row in two and spoil the line count. A row of the small map takes
    // 65 * 2 + 1 = 131 characters, well within the buffer.
    char line[512];
    while (fgets(line, sizeof(line), file) != nullptr)
        lines.push_back(line);
    fclose(file);

    const int32_t cols = GalaxyGetParameters()->mapCols;
    ASSERT_EQ((int32_t)lines.size(), GalaxyGetParameters()->mapRows);
    // Each cell prints as two characters, a set one as a zero and a space, a clear one as two
    // spaces; the extra character is the newline.
    for (const std::string &text : lines)
        EXPECT_EQ((int32_t)text.size(), cols * 2 + 1);
    EXPECT_EQ(lines[0].substr(0, 4), "0   ");
    EXPECT_EQ(lines[1], std::string((size_t)cols * 2, ' ') + "\n");
    // Characters 6 to 9 are columns 3 and 4, so the clear cell comes first and the set one after
    // it.
    EXPECT_EQ(lines[2].substr(6, 4), "  0 ");
}

TEST_F(GenTest, Distances)
{
    // Cells is the larger of the two coordinate differences, and sectors is the same measure after
    // dividing each coordinate by 5. From (3, 7) to (6, 2) the differences are 3 and 5, giving 5
    // cells; the sectors are (0, 1) and (1, 0), giving 1. Neighbouring cells such as (4, 4) and
    // (5, 5) can lie in different sectors, and cells 4 apart can share one.
    struct Case {
        int32_t x1, y1, x2, y2;
        int32_t cells, sectors;
    } cases[] = {
        {0, 0, 0, 0, 0, 0},   {3, 7, 6, 2, 5, 1},     {4, 4, 5, 5, 1, 1},
        {0, 0, 4, 4, 4, 0},   {12, 30, 2, 31, 10, 2}, {64, 49, 0, 0, 64, 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
        EXPECT_EQ(GenChebyshev(c.x1, c.y1, c.x2, c.y2), c.cells);
        EXPECT_EQ(GenChebyshev(c.x2, c.y2, c.x1, c.y1), c.cells);
        EXPECT_EQ(GenSectorDistance(c.x1, c.y1, c.x2, c.y2), c.sectors);
    }
}

// The function takes absolute map cells and measures around the centre. Angles run from 0 up to 2
// pi, not from -pi to pi as atan2 gives them, so (0, -2) is 3 pi / 2. Larger rows count as up, and
// the centre itself, which has no direction, gives 0.
TEST_F(GenTest, PolarAngleRunsCounterClockwiseFromTheRight)
{
    struct Case {
        int32_t dx, dy;
        double angle;
    } cases[] = {
        {0, 0, 0.0},          {5, 0, 0.0},          {0, 3, kPi / 2},      {-4, 0, kPi},
        {0, -2, 3 * kPi / 2}, {2, 2, kPi / 4},      {-2, 2, 3 * kPi / 4}, {-3, -3, 5 * kPi / 4},
        {1, -1, 7 * kPi / 4}, {3, 1, std::atan(1.0 / 3.0)},
        {-1, 3, kPi / 2 + std::atan(1.0 / 3.0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        // The result comes from floating-point arithmetic, so the last bits may differ from the
        // expected expression.
        EXPECT_NEAR(GenPolarAngle(CentreCol() + c.dx, CentreRow() + c.dy), c.angle, 1e-12);
    }
}

TEST_F(GenTest, RotatingSingleCells)
{
    // The landing cells follow u = dx cos a + dy sin a and v = dy cos a - dx sin a, added to the
    // centre. A positive angle therefore lowers the polar angle: (3, 0) turned by pi / 2 lands on
    // (0, -3). Positive results are rounded and negative ones truncated toward zero, so the same
    // distance can end on different cells: 3.54 gives 4 while -3.54 gives -3.
    struct Case {
        int32_t dx, dy;
        double angle;
        int32_t col, row;   // where the cell lands (absolute)
    } cases[] = {
        {5, 3, 0.0, 32 + 5, 25 + 3},
        {3, 0, kPi / 2, 32, 25 - 3},
        {3, 0, kPi, 32 - 3, 25},
        {0, 3, kPi, 32, 25 - 3},
        // u = 3.54 rounds up, u = 8.49 down; v = -3.54 and -8.49 are truncated.
        {5, 0, kPi / 4, 32 + 4, 25 - 3},
        {12, 0, kPi / 4, 32 + 8, 25 - 8},
        // v = -0.707: a negative value is only truncated, never rounded.
        {2, 1, kPi / 4, 32 + 2, 25},
        // u = -40.3 clamps to column 0; v = 4.95 rounds up to 5.
        {-32, -25, kPi / 4, 0, 25 + 5},
    };
    // The table spells the centre out as 32 and 25, so a change to the small map must stop the
    // test here instead of failing case by case.
    ASSERT_EQ(CentreCol(), 32);
    ASSERT_EQ(CentreRow(), 25);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << " by " << c.angle);
        Bitmap bitmap;
        bitmap.At(32 + c.dx, 25 + c.dy) = 1;
        GenRotate(bitmap.cells, c.angle);
        // The cell has to move, not be copied: its old place must be cleared unless it lands there
        // again.
        EXPECT_EQ(GenCount(bitmap.cells), 1);
        EXPECT_EQ(bitmap.At(c.col, c.row), 1);
    }
}

TEST_F(GenTest, RotatingByZeroLeavesADrawnBitmap)
{
    Bitmap bitmap;
    // A drawn shape has cells on many sides of the centre, so negative and positive offsets both
    // pass through the rounding. With whole numbers neither rounding nor truncation may shift
    // them.
    GalShapeBuild(bitmap.cells, GALAXY_SHAPE_IRREGULAR);
    ASSERT_GT(GenCount(bitmap.cells), 0);
    std::vector<uint8_t> before = bitmap.Image();
    GenRotate(bitmap.cells, 0.0);
    EXPECT_EQ(bitmap.Image(), before);
}

TEST_F(GenTest, MaskBoundaries)
{
    struct Case {
        const char *what;
        int32_t kind;   // 0 ellipse, 1 disc, 2 ring, 3 spiral arm
        // The meaning depends on the kind: half axes for the ellipse; the radius for the disc,
        // which ignores b; middle radius and half width for the ring, so 10 and 2 cover distances
        // 8 to 12; growth per radian and width for the arm.
        double a, b;
        int32_t dx, dy;
        bool inside;
    } cases[] = {
        {"ellipse on its x axis", 0, 10, 5, 10, 0, true},
        {"ellipse past x", 0, 10, 5, 11, 0, false},
        {"ellipse on its y axis", 0, 10, 5, 0, -5, true},
        {"ellipse past y", 0, 10, 5, 0, 6, false},
        {"ellipse corner", 0, 10, 5, 7, 4, false},
        {"disc edge", 1, 5, 0, 3, 4, true},
        {"disc outside", 1, 4.99, 0, 3, 4, false},
        {"ring inner edge", 2, 10, 2, 8, 0, true},
        {"ring hole", 2, 10, 2, 7, 0, false},
        {"ring outer edge", 2, 10, 2, 0, 12, true},
        {"ring outside", 2, 10, 2, 12, 1, false},
        {"arm start", 3, 7.0, 2, 2, 0, true},
        {"arm beside its start", 3, 7.0, 2, 3, 0, false},
        {"arm at a quarter turn", 3, 7.0, 2, 0, 12, true},   // 7 x pi / 2 = 11.0
        {"arm inside a quarter turn", 3, 7.0, 2, 0, 8, false},
    };
    for (const Case &c : cases) {
        // Edges count as inside. The disc case uses a 3-4-5 triangle, so radius 5 just reaches the
        // cell and 4.99 does not. The ring misses (12, 1) because its distance is about 12.04. The
        // arm's middle lies at 11.0 after a quarter turn, so a cell at 12 is within the width of 2
        // and one at 8 is not.
        SCOPED_TRACE(c.what);
        Bitmap bitmap;
        switch (c.kind) {
        case 0: GenEllipseMask(bitmap.cells, c.a, c.b); break;
        case 1: GenDiscMask(bitmap.cells, c.a); break;
        case 2: GenRingMask(bitmap.cells, c.a, c.b); break;
        default: GenSpiralArm(bitmap.cells, c.a, c.b); break;
        }
        EXPECT_EQ(bitmap.At(CentreCol() + c.dx, CentreRow() + c.dy) == 1, c.inside);
    }
}

TEST_F(GenTest, ScatteredCellsKeepFourCellsApart)
{
    for (int32_t size = GALAXY_SIZE_SMALL; size <= GALAXY_SIZE_LARGE; size++) {
        SCOPED_TRACE(size);
        GalaxySetParameters(size, GALAXY_SHAPE_IRREGULAR);
        Bitmap bitmap;
        GenScatter(bitmap.cells);
        const int32_t cols = GalaxyGetParameters()->mapCols;
        std::vector<int32_t> set;
        for (int32_t i = 0; i < GenCellCount(); i++) {
            // Cells hold 0 or 1; other tests compare with 1 and would overlook a larger value.
            ASSERT_LE(bitmap.cells[i], 1);
            if (bitmap.cells[i] == 1)
                set.push_back(i);
        }
        // Dense enough to make a galaxy of: well over the object target.
        EXPECT_GT((int32_t)set.size(), 2 * GalaxyGetParameters()->objectTarget);
        // Compares each pair once, turning an index back into column and row. A distance of at
        // least 4 means a 4 by 4 block holds at most one cell, while a 5 by 5 sector can still
        // hold one in each corner.
        for (size_t i = 0; i < set.size(); i++)
            for (size_t j = i + 1; j < set.size(); j++)
                ASSERT_GE(GenChebyshev(set[i] % cols, set[i] / cols, set[j] % cols, set[j] / cols), 4)
                    << "cells " << set[i] << " and " << set[j];
    }
}

TEST_F(GenTest, ThinAndSprinkleAtTheirExtremes)
{
    Bitmap scattered;
    GenScatter(scattered.cells);
    const int32_t scatteredCount = GenCount(scattered.cells);
    ASSERT_GT(scatteredCount, 0);

    // Thinning works in place, so it runs on a copy and the scattered original stays available for
    // the comparison.
    Bitmap kept;
    GenCopy(scattered.cells, kept.cells);
    // The second argument acts as the chance of a set cell to stay: 1.0 must keep all of them and
    // 0.0 none.
    GenThin(kept.cells, 1.0);   // every draw lies below 1
    EXPECT_EQ(kept.Image(), scattered.Image());
    GenThin(kept.cells, 0.0);   // and above 0
    EXPECT_EQ(GenCount(kept.cells), 0);

    Bitmap sprinkled;
    // A factor of 0 adds nothing, so the same bitmap is still empty for the next call.
    GenSprinkle(sprinkled.cells, 0.0, 1.0);
    EXPECT_EQ(GenCount(sprinkled.cells), 0);
    // The huge factor lifts the chance past certainty wherever the distance term is above 0. On
    // the small map that is 65 * 50 - 1 = 3249 cells.
    GenSprinkle(sprinkled.cells, 1e9, 1.0);
    // Every cell but the centre, whose distance term is 0.
    EXPECT_EQ(GenCount(sprinkled.cells), GenCellCount() - 1);
    EXPECT_EQ(sprinkled.At(CentreCol(), CentreRow()), 0);
}

TEST_F(GenTest, EveryShapeAndSizeIsDrawnTheSameFromTheSameSeed)
{
    for (int32_t size = GALAXY_SIZE_SMALL; size <= GALAXY_SIZE_LARGE; size++) {
        for (int32_t shape = GALAXY_SHAPE_IRREGULAR; shape <= GALAXY_SHAPE_SPIRAL; shape++) {
            SCOPED_TRACE(testing::Message() << "size " << size << " shape " << shape);
            GalaxySetParameters(size, shape);
            // The generator is reseeded before each drawing, because any draw moves it on. With
            // seed 777 this scatter reproduces the candidates that the irregular and spiral shapes
            // start from, which the subset check below depends on.
            RandomSeedGame(777, 1);
            Bitmap scatter;
            GenScatter(scatter.cells);

            RandomSeedGame(777, 1);
            Bitmap first;
            GalShapeBuild(first.cells, shape);
            RandomSeedGame(777, 1);
            Bitmap second;
            GalShapeBuild(second.cells, shape);
            // A neighbouring seed must change the drawing, which rules out a shape that ignores
            // the generator.
            RandomSeedGame(778, 1);
            Bitmap other;
            GalShapeBuild(other.cells, shape);

            EXPECT_GT(GenCount(first.cells), 0);
            EXPECT_EQ(first.Image(), second.Image());
            EXPECT_NE(first.Image(), other.Image());
            if (shape == GALAXY_SHAPE_IRREGULAR || shape == GALAXY_SHAPE_SPIRAL) {
                // These only take cells away from the scattered candidates.
                Bitmap both;
                // Masking a copy with the scatter leaves it unchanged if all its cells are in the
                // scatter. A cell drawn elsewhere would be lost and the images would differ.
                GenCopy(first.cells, both.cells);
                GenAnd(scatter.cells, both.cells);
                EXPECT_EQ(both.Image(), first.Image());
            }
        }
    }
}

TEST_F(GenTest, SpiralKeepsToItsArmsAndCore)
{
    // The large map gives the bound something to exclude: its far corner is about 77 cells from
    // the centre, while the arms reach about 44 plus their width. On the small map the farthest
    // cell is about 41 away, so the check could not fail there.
    GalaxySetParameters(GALAXY_SIZE_LARGE, GALAXY_SHAPE_SPIRAL);
    const GalaxyParameters_t *p = GalaxyGetParameters();
    Bitmap bitmap;
    GalShapeBuild(bitmap.cells, GALAXY_SHAPE_SPIRAL);
    // Nothing lies beyond the arms' reach (7 x 2 pi plus the width) of the centre.
    const double reach = GEN_SPIRAL_PITCH * 2 * kPi + p->spiralArmWidth + 2;
    for (int32_t row = 0; row < p->mapRows; row++)
        for (int32_t col = 0; col < p->mapCols; col++)
            if (bitmap.At(col, row) == 1) {
                EXPECT_LE(std::hypot(col - CentreCol(), row - CentreRow()), reach) << col << "," << row;
            }
}

TEST_F(GenTest, OtherShapesLeaveTheBitmapEmpty)
{
    // Any file written by mistake would land in this folder, where the last check looks for it,
    // and not in the folder the tests were started from.
    ScratchFolder folder;
    DumpSwitch off(nullptr);
    for (int32_t shape : {4, -1, 99, 101, GALAXY_SHAPE_DUMP}) {
        SCOPED_TRACE(shape);
        Bitmap bitmap;
        // Filled with ones first, so a count of zero proves that GalShapeBuild cleared the bitmap
        // and did not just leave it alone.
        memset(bitmap.cells, 1, (size_t)GenCellCount());
        int32_t seed = RandomGetSeed();
        GalShapeBuild(bitmap.cells, shape);
        EXPECT_EQ(GenCount(bitmap.cells), 0);
        // An unknown shape must not use up random numbers, or the draws that follow it would
        // change.
        EXPECT_EQ(RandomGetSeed(), seed);
    }
    EXPECT_FALSE(fs::exists("s1.dat"));
}

TEST_F(GenTest, DevelopmentDumpOnlyWhenSwitchedOn)
{
    struct Case {
        const char *value;
        bool written;
    } cases[] = {{nullptr, false}, {"0", false}, {"", false}, {"1", true}, {"yes", true}};
    // Any text other than "0" switches the dump on, as "yes" shows, so the variable is not read as
    // a number or compared with "1".
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value == nullptr ? "(unset)" : c.value);
        // Each case needs a folder of its own, since the files written for "1" would otherwise
        // satisfy the check for "yes".
        ScratchFolder folder;
        DumpSwitch dump(c.value);
        Bitmap bitmap;
        GalShapeBuild(bitmap.cells, GALAXY_SHAPE_DUMP);
        // The dump goes to the files alone; the caller's bitmap stays empty whether the switch is
        // on or off.
        EXPECT_EQ(GenCount(bitmap.cells), 0);
        for (const char *name : {"s1.dat", "s2.dat", "s3.dat", "s4.dat"}) {
            EXPECT_EQ(fs::exists(name), c.written) << name;
            if (!c.written)
                continue;
            std::ifstream in(name);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // The files have GenPrint's layout, one line per map row, and at least one set cell is
            // required in each.
            EXPECT_EQ((int32_t)std::count(text.begin(), text.end(), '\n'), GalaxyGetParameters()->mapRows);
            EXPECT_NE(text.find("0 "), std::string::npos);
        }
    }
}

TEST_F(GenTest, SettingsNoGalaxyCanBeMadeOfAreRefused)
{
    // The accepted ranges are shapes 0 to 3, sizes 0 to 2 and minor race settings 1 to 3. The
    // refused rows break one value at a time, so each check is tested separately.
    struct Case {
        int32_t shape, size, races;
        bool valid;
    } cases[] = {
        {0, 0, 1, true},   {3, 2, 3, true},    {2, 1, 2, true},     {4, 1, 2, false}, {-1, 1, 2, false},
        {100, 1, 2, false}, {1, 3, 2, false},  {1, -1, 2, false},   {1, 1, 0, false}, {1, 1, 4, false},
    };
    ScratchFolder folder;
    DumpSwitch dump("1");
    GalaxyFree();
    // The record is emptied first, so finding it unchanged also means that no array was left
    // behind by a refused call.
    const GalaxyInfo_t before = GGalaxy;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.shape << " " << c.size << " " << c.races);
        EXPECT_EQ(GalaxySettingsValid(c.shape, c.size, c.races) != 0, c.valid);
        if (c.valid)
            continue;
        // A refusal has to come before the first random draw, so that a failed call does not alter
        // the galaxy made next.
        int32_t seed = RandomGetSeed();
        EXPECT_EQ(GalMakeGalaxy(9, c.shape, c.size, c.races), 0);
        EXPECT_EQ(memcmp(&GGalaxy, &before, sizeof(before)), 0);
        EXPECT_EQ(GGalaxy.systems, nullptr);
        EXPECT_EQ(GGalaxy.sectors, nullptr);
        // Only the dump of shape 100 draws anything.
        EXPECT_EQ(RandomGetSeed() == seed, c.shape != GALAXY_SHAPE_DUMP);
    }
    // Shape 100 is refused as a galaxy but its dump still runs on the way, here through
    // GalMakeGalaxy.
    EXPECT_TRUE(fs::exists("s4.dat"));
}

// ---------------------------------------------------------------------------
// Whole galaxies

#ifdef HV_TEST_INSTALL_DIR

// 32-bit FNV-1a over the galaxy's records as a saved game holds them.
struct RecordHash {
    // The standard FNV-1a starting value. The running value carries over from one Add to the next,
    // so the order of the calls is part of the result.
    uint32_t value = 2166136261u;
    void Add(const void *data, size_t size)
    {
        const uint8_t *bytes = (const uint8_t *)data;
        for (size_t i = 0; i < size; i++) {
            // The byte goes in before the multiplication, which is what makes this the 1a variant.
            // Unsigned arithmetic wraps at 32 bits, as the hash requires.
            value ^= bytes[i];
            value *= 16777619u;
        }
    }
    // The file images of count records (the pointers stay out).
    void AddRecords(const FieldTable_t *table, const void *records, size_t count)
    {
        const std::vector<uint8_t> image = RecordImage(table, records, count);
        Add(image.data(), image.size());
    }
};

// Hashes contents in a fixed order and leaves out addresses, so two galaxies built in different
// memory compare equal if their records do. A new kind of record has to be added here, or the seed
// tests will not notice when it varies.
uint32_t HashGalaxyRecords()
{
    RecordHash hash;
    hash.AddRecords(&GGalaxyInfoTable, &GGalaxy, 1);
    // The home table is a separate global and not part of the galaxy record, so it is added on its
    // own.
    hash.Add(GRaceHomeSystem, sizeof(GRaceHomeSystem));
    for (int32_t id = 0; id < GGalaxy.systemCount; id++) {
        const SolarSystem_t *system = GalaxyGetSystem(id);
        hash.AddRecords(&GSolarSystemTable, system, 1);
        // Planets sit in a block of their own behind a pointer, so they have to be followed
        // explicitly; a system without planets has a null pointer here.
        if (system->planets != nullptr)
            hash.AddRecords(&GPlanetTable, system->planets, system->planetCount);
    }
    hash.AddRecords(&GStellarObjectTable, GGalaxy.stellarObjects, GGalaxy.stellarCount);
    hash.AddRecords(&GSectorTable, GGalaxy.sectors, GGalaxy.sectorCount);
    return hash.value;
}

SectorPos_t SectorOf(int32_t systemId)
{
    SectorPos_t position;
    SectorPosOfSystem((int16_t)systemId, &position);
    return position;
}

class GalaxyMake : public ::testing::Test {
protected:
    void SetUp() override
    {
        MemoryInit();
        OsAssertSetHandler(nullptr);
        RandomReset();
        const std::string archive = std::string(HV_TEST_INSTALL_DIR) + "/HVVKR.RES";
        // This call reports success with 0, unlike the loaders around it, which return 1.
        ASSERT_EQ(UnzipOpenArchiveChecked(archive.c_str()), 0) << archive;
        // Googletest calls TearDown even when an assertion in SetUp fails. The flag keeps TearDown
        // from freeing tables and closing an archive if the archive could not be opened.
        _open = true;
        // Checked up front so that a missing resource is reported by name, and not as a failure
        // somewhere inside the loaders or the generator.
        for (const char *member : {"objstruc.smt", "starname.bin", "planet.pst", "environ.est", "meplanet.bin",
                                   "race.rst", "racedesc.rst", "meprvnum.bin", "planspac.bin"})
            ASSERT_TRUE(UnzipFileExists(member)) << "the resource archive has no " << member;
        // The loaders take bare member names, so the archive must be open by now, and it stays
        // open because making a galaxy needs further members.
        ASSERT_EQ(LexiconLoad(), 1);
        PlanetLoadCatalogue("planet.pst");
        HabitLoad("habit.bin");
        PlanetBonusLoad("planboni.bin");
        PlanetSpaceLoad("planspac.bin");
        PopGrowthLoad("ppgrowth.bin");
        RaceDescriptionLoad("racedesc.rst");
        MathInitLogFactorials();
        GameFixtureReset();
        // Empires 0 to 4 get levels 0 to 4, so the province test can check a different starting
        // level for each of them in one galaxy.
        for (int32_t empire = 0; empire < 5; empire++)
            GCurrentGame.civLevel[empire] = (uint8_t)empire;   // every starting level once
    }
    void TearDown() override
    {
        // Everything loaded from the archive is released while memory is still up, and
        // MemoryShutdown comes last. EnvironFree and MajorPlanetsFree have no load call in SetUp
        // to pair with.
        GameFixtureReset();
        RaceFree();
        if (_open) {
            RaceDescriptionFree();
            PopGrowthFree();
            PlanetSpaceFree();
            PlanetBonusFree();
            HabitFree();
            MajorPlanetsFree();
            EnvironFree();
            PlanetFreeCatalogue();
            LexiconFree();
            UnzipCloseArchive();
        }
        RandomReset();
        MemoryShutdown();
    }
    // A new galaxy as GameNew makes it: the generator seeded first.
    static int32_t Make(int32_t seed, int32_t shape, int32_t size, int32_t races)
    {
        // Lets a test call Make repeatedly without leaking the previous galaxy. On the first call
        // the record is already empty, which GalaxyFree allows.
        GalaxyFree();
        // The settings go into the game record as well as into the arguments, and the two must
        // agree, as they would in a real game.
        GCurrentGame.galaxyShape = shape;
        GCurrentGame.galaxySize = size;
        GCurrentGame.minorRaces = races;
        RandomSeedGame(seed, 1);
        return GalMakeGalaxy(seed, shape, size, races);
    }
    bool _open = false;
};

TEST_F(GalaxyMake, EveryShapeAndSizeGivesTheSameGalaxyFromTheSameSeed)
{
    std::vector<uint32_t> hashes;
    for (int32_t size = GALAXY_SIZE_SMALL; size <= GALAXY_SIZE_LARGE; size++) {
        for (int32_t shape = GALAXY_SHAPE_IRREGULAR; shape <= GALAXY_SHAPE_SPIRAL; shape++) {
            SCOPED_TRACE(testing::Message() << "size " << size << " shape " << shape);
            ASSERT_EQ(Make(31337, shape, size, 2), 1);
            const uint32_t first = HashGalaxyRecords();
            const int32_t systems = GGalaxy.systemCount;
            EXPECT_GT(systems, 5);
            EXPECT_EQ(GGalaxy.seed, 31337);
            EXPECT_EQ(GGalaxy.sectorCount, GalaxyGetNumRows() * GalaxyGetNumCols());
            // The second galaxy is made in a process that has already made one, so anything left
            // over from the first that affects the result shows as a different hash.
            ASSERT_EQ(Make(31337, shape, size, 2), 1);
            EXPECT_EQ(HashGalaxyRecords(), first);
            EXPECT_EQ(GGalaxy.systemCount, systems);
            ASSERT_EQ(Make(31338, shape, size, 2), 1);
            EXPECT_NE(HashGalaxyRecords(), first);
            // Three sizes by four shapes give 12 hashes, compared below in 66 pairs.
            hashes.push_back(first);
        }
    }
    // No two shapes or sizes came out alike.
    for (size_t i = 0; i < hashes.size(); i++)
        for (size_t j = i + 1; j < hashes.size(); j++)
            EXPECT_NE(hashes[i], hashes[j]) << i << " " << j;
}

TEST_F(GalaxyMake, EmpiresHaveTheirHomesAndProvinces)
{
    int32_t provinces[PLACE_CIV_LEVELS];
    for (int32_t size = GALAXY_SIZE_SMALL; size <= GALAXY_SIZE_LARGE; size++) {
        for (int32_t shape = GALAXY_SHAPE_IRREGULAR; shape <= GALAXY_SHAPE_SPIRAL; shape++) {
            SCOPED_TRACE(testing::Message() << "size " << size << " shape " << shape);
            ASSERT_EQ(Make(2024 + shape, shape, size, 3), 1);
            ASSERT_EQ(PlaceLoadProvinceCounts(provinces), 1);
            for (int32_t empire = 0; empire < 5; empire++) {
                SCOPED_TRACE(empire);
                const int32_t home = GRaceHomeSystem[empire];
                ASSERT_GE(home, 0);
                ASSERT_LT(home, GGalaxy.systemCount);
                const SolarSystem_t *system = GalaxyGetSystem(home);
                EXPECT_EQ(system->inhabitants, empire);
                EXPECT_EQ(system->owner, empire);
                EXPECT_EQ(system->status, SOLAR_STATUS_HOME);
                EXPECT_GT(system->population, 0u);
                EXPECT_GT(system->planetCount, 0);
                EXPECT_NE(system->name[0], '\0');
                // Empire 1 alone has a required star type for its home.
                if (empire == 1) {
                    EXPECT_EQ(system->starType, STELLAR_KIND_YELLOW_STAR);
                }

                int32_t owned = 0;
                int32_t neighbours = 0;
                for (int32_t id = 0; id < GGalaxy.systemCount; id++) {
                    const SolarSystem_t *other = GalaxyGetSystem(id);
                    const SectorPos_t a = SectorOf(id), b = SectorOf(home);
                    // The larger of the row and column differences, so a value below 2 means the
                    // home's own sector or one of the eight around it.
                    const int32_t apart = std::max(std::abs(a.row - b.row), std::abs(a.col - b.col));
                    // Counted before the owner test below, so systems of any owner count as
                    // neighbours, the empire's own provinces included.
                    if (id != home && apart < 2)
                        neighbours++;
                    // From here on the loop looks at the empire's own systems other than its home,
                    // which are its provinces.
                    if (other->owner != empire || id == home)
                        continue;
                    owned++;
                    EXPECT_EQ(other->status, SOLAR_STATUS_COLONY) << "system " << id;
                    EXPECT_EQ(other->inhabitants, empire) << "system " << id;
                    EXPECT_LE(apart, 1) << "province " << id << " lies off its home";
                }
                // The count must match exactly: the table gives the number of provinces for the
                // empire's starting level, not an upper limit.
                EXPECT_EQ(owned, provinces[GCurrentGame.civLevel[empire]]);
                EXPECT_GE(neighbours, 2);
            }
        }
    }
}

TEST_F(GalaxyMake, MinorRacesFollowTheSettingAndKeepTheirDistance)
{
    for (int32_t size = GALAXY_SIZE_SMALL; size <= GALAXY_SIZE_LARGE; size++) {
        for (int32_t setting = 1; setting <= 3; setting++) {
            // Varies the shape along with size and setting, so the nine galaxies cover all four
            // shapes without the cost of 36.
            const int32_t shape = (size + setting) % 4;
            SCOPED_TRACE(testing::Message() << "size " << size << " setting " << setting << " shape " << shape);
            ASSERT_EQ(Make(555 + setting, shape, size, setting), 1);
            int32_t minimum = 0, figure = 0;
            PlaceMinorRaceAmounts(size, setting, &minimum, &figure);
            const int32_t spacing = PlaceMinorRaceSpacing(size, shape);

            std::vector<int32_t> races;
            // Races 0 to 4 are the empires, so minor races start at 5. One without a home is not
            // in this galaxy and is skipped.
            for (int32_t race = 5; race < GALAXY_RACE_HOME_COUNT; race++) {
                const int32_t home = GRaceHomeSystem[race];
                if (home == GALAXY_NO_HOME)
                    continue;
                races.push_back(race);
                ASSERT_LT(home, GGalaxy.systemCount);
                const SolarSystem_t *system = GalaxyGetSystem(home);
                EXPECT_EQ(system->inhabitants, race);
                EXPECT_EQ(system->status, SOLAR_STATUS_INDEPENDENT);
                EXPECT_EQ(system->owner, SOLAR_OWNER_NONE);
                EXPECT_GT(system->population, 0u);
                // Every other home lies farther than the spacing.
                for (int32_t other = 0; other < GALAXY_RACE_HOME_COUNT; other++) {
                    if (other == race || GRaceHomeSystem[other] == GALAXY_NO_HOME)
                        continue;
                    const SectorPos_t a = SectorOf(home), b = SectorOf(GRaceHomeSystem[other]);
                    // Distance here is the sum of the row and column differences, not the larger
                    // one as for provinces, and it must exceed the spacing. With a spacing of 4,
                    // an offset of (2, 2) would be too close and (2, 3) would pass.
                    EXPECT_GT(std::abs(a.row - b.row) + std::abs(a.col - b.col), spacing)
                        << "races " << race << " and " << other;
                }
            }
            const int32_t placed = (int32_t)races.size();
            EXPECT_GE(placed, minimum);
            // Up to a figure of 4 the limit is the figure itself, above that one less: 3 allows 3,
            // 4 allows 4, 5 allows 4 and 8 allows 7.
            EXPECT_LE(placed, std::max(std::min(figure, 4), figure - 1));
            // The game's set holds the empires and exactly these races.
            EXPECT_EQ(RaceSetCount(&GCurrentGame.racesInGame), 5 + placed);
            for (int32_t race : races)
                EXPECT_TRUE(RaceSetHas(&GCurrentGame.racesInGame, race)) << race;
        }
    }
}

TEST_F(GalaxyMake, MinorHomesTakeTheirRacesWorth)
{
    int32_t worth[RACE_MAX];
    ASSERT_EQ(Make(4321, GALAXY_SHAPE_SPIRAL, GALAXY_SIZE_LARGE, 3), 1);
    ASSERT_EQ(PlaceLoadHomeWorths(worth), 1);
    int32_t homes = 0;
    for (int32_t id = 0; id < GGalaxy.systemCount; id++) {
        const SolarSystem_t *system = GalaxyGetSystem(id);
        const int32_t race = system->inhabitants;
        // The range check comes first because inhabitants may hold a value that is no race index.
        // The last part tells a race's home from any other system with the same inhabitants.
        const bool minorHome = race >= 5 && race < RACE_MAX && GRaceHomeSystem[race] == id;
        // Only a minor race's home is worth anything.
        EXPECT_EQ(system->homeWorth, minorHome ? worth[race] : 0) << "system " << id << " race " << race;
        if (minorHome) {
            homes++;
            EXPECT_GT(system->homeWorth, 0) << race;
        }
    }
    // Without a single minor home the loop would have checked nothing but zeros.
    EXPECT_GT(homes, 0);
}

TEST_F(GalaxyMake, SectorGridHoldsEverySystemAndObject)
{
    ASSERT_EQ(Make(99, GALAXY_SHAPE_ELLIPTICAL, GALAXY_SIZE_MEDIUM, 2), 1);
    // A sector holds at most two systems; its record names the later one.
    std::vector<int32_t> last(GGalaxy.sectorCount, -1);
    std::vector<int32_t> held(GGalaxy.sectorCount, 0);
    for (int32_t id = 0; id < GGalaxy.systemCount; id++) {
        const SolarSystem_t *system = GalaxyGetSystem(id);
        ASSERT_GE(system->mapX, 0);
        ASSERT_GE(system->mapY, 0);
        ASSERT_LT(system->mapX, GalaxyGetParameters()->mapCols);
        ASSERT_LT(system->mapY, GalaxyGetParameters()->mapRows);
        EXPECT_EQ(system->id, id);
        const int32_t index = SectorIndexOfSystem((int16_t)id);
        // Ids are visited in rising order, so a second system in the same sector replaces the
        // first, just as the sector record is expected to name the later one.
        last[index] = id;
        EXPECT_LE(++held[index], 2) << "sector " << index;
    }
    for (int32_t index = 0; index < GGalaxy.sectorCount; index++)
        EXPECT_EQ(GGalaxy.sectors[index].systemId, last[index]) << "sector " << index;
    for (int32_t i = 0; i < GGalaxy.stellarCount; i++) {
        const StellarObject_t *object = GalaxyGetStellarObject(i);
        EXPECT_NE(object->name[0], '\0') << i;
        // A spread object covers a rectangle of sectors, so the single-sector check below does not
        // fit it. The others are looked up by their first corner, divided by 5 to get row and
        // column.
        if (object->kind == STELLAR_KIND_SPREAD)
            continue;
        // Its sector names it, or a spread object whose rectangle covers it too.
        const int32_t named = GalaxyGetSector({object->y1 / 5, object->x1 / 5})->stellarIndex;
        // A negative index would mean that the sector names no object, and the next line uses it
        // for a lookup, so the test must stop here.
        ASSERT_GE(named, 0) << i;
        EXPECT_TRUE(named == i || GalaxyGetStellarObject(named)->kind == STELLAR_KIND_SPREAD) << i;
    }
}

#endif  // HV_TEST_INSTALL_DIR

}  // namespace
