// Damaged databases of galaxy generation: the stellar object table, the
// star names, the starting province counts and the home systems' worth,
// each cut at its fields, with
// counts too large and with values out of their range. Every one is refused
// at load with the loader's text, the member's name and the reason, and
// nothing of it is held after.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "source/universe/placement.h"
#include "source/universe/starname.h"
#include "source/universe/stellar.h"
#include "tests/support/dbdamage.h"
#include "tests/support/planetsfixture.h"
#include "tests/support/starsfixture.h"

namespace {

// Feeds damaged copies of four galaxy generation databases to their loaders and checks that each
// is refused cleanly. A case copies the real bytes of one member, edits them, packs them into an
// archive beside the three intact members and runs the loader found by the member's name. Loaders
// and checks meet in file-level variables, where a load leaves its result and the held test looks
// for remains. Release has to run after each case, since it empties those variables and closes the
// archive before the next one is opened. Loading the undamaged members serves as the control.
#define DAMAGE_ARCHIVE "universedamage_test.res"

// The members the loaders read, from the real sources.
std::vector<ResMember_t> RealMembers()
{
    return {
        ResMember_t{STELLAR_TABLE_FILE_NAME, StarsMemberData(STELLAR_TABLE_FILE_NAME)},
        ResMember_t{STARNAME_FILE_NAME, StarsMemberData(STARNAME_FILE_NAME)},
        ResMember_t{PLACE_PROVINCE_FILE, PlanetsRealMember(PLACE_PROVINCE_FILE)},
        ResMember_t{PLACE_HOME_WORTH_FILE, PlanetsRealMember(PLACE_HOME_WORTH_FILE)},
    };
}

std::vector<ResMember_t> MembersWith(const char *name, const std::vector<uint8_t> *data)
{
    // The members that are not named go in unchanged, so a refusal can only come from the one
    // under test. A null data pointer leaves the named member out altogether.
    std::vector<ResMember_t> out;
    for (const ResMember_t &m : RealMembers()) {
        if (m.name != name)
            out.push_back(m);
        else if (data != nullptr)
            out.push_back(ResMember_t{m.name, *data});
    }
    return out;
}

// A loader: the load (1 when the database is held after it) and what it
// holds afterwards (1 while held).
struct Loader_t {
    const char *member;
    // The general message of the loader, line end included; the particular reason comes from the
    // damage case.
    const char *failText;
    std::function<int32_t()> load;
    std::function<int32_t()> held;
};

// The load and held functions of a loader capture nothing and share their results through these
// variables. gTable is owned here until Release frees it.
StellarKind_t *gTable;
int32_t gKinds;
int32_t gProvinces[PLACE_CIV_LEVELS];
int32_t gWorth[RACE_MAX];

// The held test of the object table also looks at the kind count, so a refused load that returns
// null but leaves a count behind is still caught.
const Loader_t kLoaders[] = {
    {STELLAR_TABLE_FILE_NAME, "Cannot retrieve the stellar object table\n",
     [] {
         gTable = StellarLoadTable(STELLAR_TABLE_FILE_NAME, &gKinds);
         return (int32_t)(gTable != nullptr);
     },
     [] { return (int32_t)(gTable != nullptr || gKinds != 0); }},
    {STARNAME_FILE_NAME, "Cannot retrieve the star name file\n", [] { return StarNameLoad(STARNAME_FILE_NAME); },
     StarNameIsLoaded},
    {PLACE_PROVINCE_FILE, "Cannot read the starting province counts \"meprvnum.bin\"\n",
     [] {
         // Starting from -7 shows whether a refused load really writes zeros: counts left
         // untouched would be taken as held.
         for (int32_t &count : gProvinces)
             count = -7;
         return PlaceLoadProvinceCounts(gProvinces);
     },
     [] {
         // A refused file leaves every count 0.
         for (int32_t count : gProvinces)
             if (count != 0)
                 return 1;
         return 0;
     }},
    {PLACE_HOME_WORTH_FILE, "Cannot read the home systems' worth \"homewrth.bin\"\n",
     [] {
         // The same starting value as for the provinces, so that worths the loader never wrote are
         // not mistaken for cleared ones.
         for (int32_t &worth : gWorth)
             worth = -7;
         return PlaceLoadHomeWorths(gWorth);
     },
     [] {
         // A refused file leaves every worth 0.
         for (int32_t worth : gWorth)
             if (worth != 0)
                 return 1;
         return 0;
     }},
};

const Loader_t &LoaderOf(const char *member)
{
    // Table entries and damage cases carry plain C strings, so the names are compared by content
    // and not by address.
    for (const Loader_t &l : kLoaders)
        if (std::strcmp(l.member, member) == 0)
            return l;
    // ADD_FAILURE marks the test as failed without leaving the function, which must still return a
    // valid reference; the first loader stands in.
    ADD_FAILURE() << "no loader of " << member;
    return kLoaders[0];
}

// Offset of kind k after the 2-byte count. The weight lies 4 bytes into a record and the name 8,
// so the weight of kind 5 is at 2 + 24 * 5 + 4 = 126.
#define KIND_AT(k) (2 + 24 * (k))
// Offset of star name n after the 4-byte count: name 3 starts at 4 + 24 * 3 = 76.
#define NAME_AT(n) (4 + 24 * (n))

// Every kind of a group weighted 0.
DbDamageEdit_t Unweighted(int32_t (*inGroup)(int32_t))
{
    // The function pointer is captured by value, because the edit is stored in the table and runs
    // long after this call has returned. A 32-bit 0 is also the float 0.0, so the weight stays a
    // valid number and only the group's share is lost.
    return [inGroup](std::vector<uint8_t> *image) {
        for (int32_t k = 0; k < STELLAR_KIND_COUNT; k++)
            if (inGroup(k))
                LeWrite32(image->data() + KIND_AT(k) + 4, 0);
    };
}
int32_t IsStar(int32_t k) { return k >= STELLAR_KIND_STAR_FIRST && k <= STELLAR_KIND_STAR_LAST; }
// Every kind that is not a star is an object, so the two groups cover the whole table without
// overlapping.
int32_t IsObject(int32_t k) { return !IsStar(k); }

// Sizes in the reasons follow from the layouts: 2 + 24 * 12 = 290 bytes of kinds, 5 * 4 = 20 of
// province counts and 35 * 4 = 140 of home worths, so one byte less gives 139. Weights are written
// as float bits: 0xBF800000 is -1, 0x7FC00000 not a number, 0x7F800000 infinity and 0x3F800000 is
// 1. Ids and counts are read as signed where a negative figure is expected, so 0x8000 shows as
// -32768.
const DbDamage_t kDamage[] = {
    // "objstruc.smt": a count, then 24-byte kinds (id, weight, name).
    {"the object table empty", STELLAR_TABLE_FILE_NAME, DbDamageCut(0), "too short for its count"},
    {"the object table cut inside its count", STELLAR_TABLE_FILE_NAME, DbDamageCut(1), "too short for its count"},
    {"the object table cut after its count", STELLAR_TABLE_FILE_NAME, DbDamageCut(2),
     "12 records do not fill its 2 bytes"},
    {"the object table cut inside a weight", STELLAR_TABLE_FILE_NAME, DbDamageCut(KIND_AT(11) + 6),
     "12 records do not fill"},
    {"the object table cut inside the last name", STELLAR_TABLE_FILE_NAME, DbDamageCutBy(4), "12 records do not fill"},
    {"the object table a byte long", STELLAR_TABLE_FILE_NAME, DbDamageAppend(1), "12 records do not fill its 291"},
    {"the object table counting one kind too many", STELLAR_TABLE_FILE_NAME, DbDamageAdd16(0, 1),
     "13 records do not fill its 290"},
    {"the object table counting 65535 kinds", STELLAR_TABLE_FILE_NAME, DbDamageWrite16(0, 0xFFFF),
     "65535 records do not fill"},
    {"fewer kinds than the rules know", STELLAR_TABLE_FILE_NAME,
     [](std::vector<uint8_t> *d) {
         LeWrite16(d->data(), 11);
         // The data is cut to 2 + 24 * 11 = 266 bytes to agree with the lowered count. Otherwise
         // the size check would refuse it first and the rule on the number of kinds would not be
         // reached.
         d->resize(KIND_AT(11));
     },
     "11 kinds, the game's rules know 12"},
    {"a kind id off its index", STELLAR_TABLE_FILE_NAME, DbDamageWrite16(KIND_AT(5), 7), "record 5 holds kind id 7"},
    {"a kind id out of range", STELLAR_TABLE_FILE_NAME, DbDamageWrite16(KIND_AT(0), 0x8000),
     "record 0 holds kind id -32768"},
    {"a negative weight", STELLAR_TABLE_FILE_NAME, DbDamageWrite32(KIND_AT(2) + 4, 0xBF800000u),
     "kind 2 has no usable weight"},
    {"a weight that is no number", STELLAR_TABLE_FILE_NAME, DbDamageWrite32(KIND_AT(8) + 4, 0x7FC00000u),
     "kind 8 has no usable weight"},
    {"an endless weight", STELLAR_TABLE_FILE_NAME, DbDamageWrite32(KIND_AT(9) + 4, 0x7F800000u),
     "kind 9 has no usable weight"},
    {"a kind name without its end", STELLAR_TABLE_FILE_NAME, DbDamageFill(KIND_AT(4) + 8, 16, 'x'),
     "the name of kind 4 is not terminated"},
    {"no star kind weighted", STELLAR_TABLE_FILE_NAME, Unweighted(IsStar), "the star kinds get no share"},
    {"no object kind weighted", STELLAR_TABLE_FILE_NAME, Unweighted(IsObject), "the object kinds get no share"},
    {"the first kind taking every draw", STELLAR_TABLE_FILE_NAME, DbDamageWrite32(KIND_AT(0) + 4, 0x3F800000u),
     "the star kinds get no share"},

    // "starname.bin": an int32 count, then 24-byte entries (name, flag).
    {"the star names empty", STARNAME_FILE_NAME, DbDamageCut(0), "too short for its count"},
    {"the star names cut inside their count", STARNAME_FILE_NAME, DbDamageCut(3), "too short for its count"},
    {"the star names cut after their count", STARNAME_FILE_NAME, DbDamageCut(4), "names do not fill its 4 bytes"},
    {"the star names cut inside a flag", STARNAME_FILE_NAME, DbDamageCutBy(2), "names do not fill"},
    {"the star names cut inside a name", STARNAME_FILE_NAME, DbDamageCutBy(14), "names do not fill"},
    {"the star names a byte long", STARNAME_FILE_NAME, DbDamageAppend(1), "names do not fill"},
    {"the star names counting one too many", STARNAME_FILE_NAME,
     [](std::vector<uint8_t> *d) { LeWrite32(d->data(), LeRead32(d->data()) + 1); }, "names do not fill"},
    {"the star names counting below zero", STARNAME_FILE_NAME, DbDamageWrite32(0, 0xFFFFFFFFu),
     "-1 names do not fill"},
    {"the star names counting far too many", STARNAME_FILE_NAME, DbDamageWrite32(0, 0x7FFFFFFFu),
     "2147483647 names do not fill"},
    {"a star name without its end", STARNAME_FILE_NAME, DbDamageFill(NAME_AT(3), STARNAME_NAME_SIZE, 'x'),
     "name 3 is not terminated"},

    // "meprvnum.bin": five int32 counts.
    {"the province counts empty", PLACE_PROVINCE_FILE, DbDamageCut(0), "0 bytes, not 5 counts"},
    {"the province counts cut inside the last", PLACE_PROVINCE_FILE, DbDamageCutBy(1), "19 bytes, not 5 counts"},
    {"the province counts cut by a count", PLACE_PROVINCE_FILE, DbDamageCutBy(4), "16 bytes, not 5 counts"},
    {"the province counts one too many", PLACE_PROVINCE_FILE, DbDamageAppend(4), "24 bytes, not 5 counts"},
    {"more provinces than a home has neighbours", PLACE_PROVINCE_FILE, DbDamageWrite32(8, 9),
     "level 2: 9 provinces, not 0 to 8"},
    {"a negative province count", PLACE_PROVINCE_FILE, DbDamageWrite32(0, 0xFFFFFFFFu), "level 0: -1 provinces"},

    // "homewrth.bin": 35 int32 figures by race id.
    {"the home worths empty", PLACE_HOME_WORTH_FILE, DbDamageCut(0), "0 bytes, not 35 figures"},
    {"the home worths cut inside the last", PLACE_HOME_WORTH_FILE, DbDamageCutBy(1), "139 bytes, not 35 figures"},
    {"the home worths one too many", PLACE_HOME_WORTH_FILE, DbDamageAppend(4), "144 bytes, not 35 figures"},
    {"an empire with a home worth", PLACE_HOME_WORTH_FILE, DbDamageWrite32(4 * 3, 100),
     "race 3: a worth of 100, not 0 to 0"},
    {"a home worth past the limit", PLACE_HOME_WORTH_FILE, DbDamageWrite32(4 * 20, 5001),
     "race 20: a worth of 5001, not 0 to 5000"},
    {"a negative home worth", PLACE_HOME_WORTH_FILE, DbDamageWrite32(4 * 34, 0xFFFFFFFFu),
     "race 34: a worth of -1"},
};

class UniverseDamage : public testing::Test {
protected:
    void SetUp() override
    {
        MemoryInit();
        OsAssertSetHandler(nullptr);
    }
    void TearDown() override
    {
        // Whatever a test still holds is given back while the memory module is running, so this
        // comes before its shutdown.
        Release();
        MemoryShutdown();
    }
    // Runs after each case and again in TearDown, so it must also work when nothing is held;
    // StellarFreeTable then receives a null pointer.
    static void Release()
    {
        StellarFreeTable(gTable);
        // Without this reset the next Release would free the same table twice, and the held test
        // would report a table that is gone.
        gTable = nullptr;
        gKinds = 0;
        StarNameRelease();
        UnzipCloseArchive();
    }
};

TEST_F(UniverseDamage, TheRealDatabasesLoad)
{
    // If this test fails, the refusals in the other tests prove little, since the archive or the
    // loader may be at fault rather than the damage.
    for (const Loader_t &l : kLoaders) {
        SCOPED_TRACE(l.member);
        ASSERT_TRUE(PlanetsOpenArchive(DAMAGE_ARCHIVE, RealMembers()));
        DbDamageRecorder recorder;
        EXPECT_EQ(l.load(), 1);
        EXPECT_EQ(l.held(), 1);
        // The streamed message is evaluated only when the check fails, so front() is never called
        // on an empty list.
        EXPECT_TRUE(recorder.All().empty()) << recorder.All().front();
        Release();
    }
}

TEST_F(UniverseDamage, EveryDamageIsRefusedAtLoadWithItsNameAndReason)
{
    for (const DbDamage_t &c : kDamage) {
        std::vector<uint8_t> image;
        // RealMembers builds its list anew, so the damage is done to a private copy and does not
        // carry over into later cases.
        for (const ResMember_t &m : RealMembers())
            if (m.name == c.member)
                image = m.data;
        c.damage(&image);
        // An assertion is used because a load without an open archive would say nothing about the
        // damage; it ends the whole test, not just this case.
        ASSERT_TRUE(PlanetsOpenArchive(DAMAGE_ARCHIVE, MembersWith(c.member, &image))) << c.what;
        const Loader_t &loader = LoaderOf(c.member);
        {
            // The recorder is set up before the load so that it is there for the loader's
            // messages, and it goes away with the block once they have been checked.
            DbDamageRecorder recorder;
            int32_t result = loader.load();
            DbDamageExpectRefused(c, result, recorder, loader.failText);
        }
        // Refusing is not enough: a loader that reports failure but keeps part of the data fails
        // here.
        EXPECT_EQ(loader.held(), 0) << c.what;
        Release();
    }
}

TEST_F(UniverseDamage, AMissingMemberIsRefusedWithItsName)
{
    for (const Loader_t &l : kLoaders) {
        SCOPED_TRACE(l.member);
        ASSERT_TRUE(PlanetsOpenArchive(DAMAGE_ARCHIVE, MembersWith(l.member, nullptr)));
        DbDamageRecorder recorder;
        // There is no image to edit, so the damage function stays null; the case only supplies the
        // description, the member and the expected reason.
        DbDamage_t c = {"missing", l.member, nullptr, "the resource archive holds no such member"};
        // The load runs while the arguments are being evaluated, after the recorder has been
        // created, so its messages are already recorded when the check begins.
        DbDamageExpectRefused(c, l.load(), recorder, l.failText);
        EXPECT_EQ(l.held(), 0);
        Release();
    }
}

}  // namespace
