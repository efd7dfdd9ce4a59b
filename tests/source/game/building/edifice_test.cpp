// The structure database and the build sets, loaded from archives that the
// structure compiler writes from the real sources (or from damaged copies).
#include <gtest/gtest.h>

#include <cstring>

#include "platform/os/osbytes.h"
#include "source/game/building/buildset.h"
#include "source/game/building/edifice.h"
#include "tests/support/buildingfixture.h"

// SetUpTestSuite writes this archive once and the tests only open it. Changed copies go to
// archives of other names, so it stays as the compiler wrote it.
#define REAL_ARCHIVE "structures_test.res"

namespace {

// The sources are compiled on the first call and the same vector is shared by the tests after
// that. Callers copy what they want to change, since a change made here would reach the later
// tests.
std::vector<ResMember_t> &RealMembers()
{
    static std::vector<ResMember_t> members = BuildingCompileReal();
    return members;
}

// Hands back a copy, so a test can damage the bytes freely. An unknown name is recorded as a
// failure of the test and gives an empty vector.
std::vector<uint8_t> MemberData(const char *name)
{
    for (const ResMember_t &m : RealMembers())
        if (m.name == name)
            return m.data;
    ADD_FAILURE() << "no member " << name;
    return {};
}

// The real members with one of them replaced (or left out when data is null).
std::vector<ResMember_t> MembersWith(const char *name, const std::vector<uint8_t> *data)
{
    std::vector<ResMember_t> out;
    for (const ResMember_t &m : RealMembers()) {
        // The other members keep their order and contents. With a null data pointer the named one
        // matches here but falls through both branches, which leaves it out.
        if (m.name != name)
            out.push_back(m);
        else if (data != nullptr)
            out.push_back(ResMember_t{m.name, *data});
    }
    return out;
}

// Each test starts with memory up and nothing loaded, and opens the archive it needs itself: the
// real one, or one built from altered members.
class StructureDb : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(TestArchiveWrite(REAL_ARCHIVE, RealMembers()), 1); }

    void SetUp() override
    {
        MemoryInit();
        OsAssertSetHandler(nullptr);
    }
    void TearDown() override
    {
        // Runs after each test, also after those that loaded one database or none. The databases
        // and the archive are released before memory is shut down, the reverse of the order in
        // which they came up.
        EdificeFree();
        EdificeBenefitFree();
        BuildSetFree();
        UnzipCloseArchive();
        MemoryShutdown();
    }
    void OpenReal() { ASSERT_EQ(UnzipOpenArchiveChecked(REAL_ARCHIVE), 0); }
    void LoadReal()
    {
        OpenReal();
        // The archive has to be open by now. This call also needs the descriptions in edifdesc.bst
        // from the same archive, though only the structure file is named.
        ASSERT_EQ(EdificeLoad("edifice.bst"), 1);
        ASSERT_EQ(EdificeBenefitLoad("edifbnft.bst"), 1);
    }
    // Opens an archive of the given members under its own name.
    void OpenMembers(const char *path, const std::vector<ResMember_t> &members)
    {
        ASSERT_NE(TestArchiveOpen(path, members), "");
    }
};

// Every record read back equals its row of the sources, and its description
// is the row's text.
TEST_F(StructureDb, RecordsAndDescriptionsMatchTheSources)
{
    LoadReal();
    SrcFile_t table, desc, benefits, sets;
    std::vector<std::string> errors;
    // The expected values come from parsing the source texts again, so new or changed rows are
    // picked up without touching this test.
    ASSERT_TRUE(SrcFileFromText("t", BuildingSourceText(EDIF_SOURCE_TABLE), &table, &errors));
    ASSERT_TRUE(SrcFileFromText("d", BuildingSourceText(EDIF_SOURCE_DESC), &desc, &errors));
    ASSERT_TRUE(SrcFileFromText("b", BuildingSourceText(EDIF_SOURCE_BENEFITS), &benefits, &errors));
    ASSERT_TRUE(SrcFileFromText("s", BuildingSourceText(EDIF_SOURCE_BUILDSETS), &sets, &errors));
    EdifSource_t source;
    ASSERT_EQ(EdifParseSources(table, desc, benefits, sets, &source, &errors), 1);
    ASSERT_EQ(source.rows.size(), (size_t)STRUCTURE_ID_COUNT);
    for (const EdifRowDef_t &row : source.rows) {
        StructureDef_t got;
        ASSERT_EQ(EdificeGet(row.def.id, &got), 1) << row.def.id;
        EXPECT_STREQ(EdificeDescriptionOf(&got), row.description.c_str()) << row.def.id;
        // After loading, the description field still holds the offset of the text, not the text
        // itself; EdificeDescriptionOf turns it into a string.
        EXPECT_EQ(got.description, got.descOffset);
        StructureDef_t want = row.def;
        // A parsed row cannot know where its text ended up in the description file, so both offset
        // fields are taken from the record read back. The byte comparison below then covers the
        // rest of the structure, padding included.
        want.description = got.description;
        want.descOffset = got.descOffset;
        EXPECT_EQ(std::memcmp(&got, &want, sizeof(got)), 0) << "record " << row.def.id << " differs";
    }
    for (int t = 0; t < STRUCTURE_BENEFIT_COUNT; t++)
        EXPECT_EQ(EdificeBenefitText(t), source.benefits[(size_t)t]) << t;
    // The leading space belongs to the text and must survive both the compiler and the loader.
    EXPECT_STREQ(EdificeBenefitText(0), " Food");
    EXPECT_STREQ(EdificeBenefitText(45), "");
}

TEST_F(StructureDb, FieldViewsHoldTheirRecordsInOrder)
{
    LoadReal();
    int total = 0;
    for (int f = 0; f < STRUCTURE_FIELD_COUNT; f++) {
        int sum = 0;
        for (int l = 0; l < STRUCTURE_LEVEL_COUNT; l++) {
            // The count and the first pointer together describe one view: the records of a field
            // and level lie next to each other, so first[0] to first[n - 1] may be read. An empty
            // view has a null pointer.
            int n = EdificeCountInField(f, l);
            const StructureDef_t *first = EdificeFirstInField(f, l);
            sum += n;
            if (n == 0) {
                EXPECT_EQ(first, nullptr) << f << "/" << l;
                continue;
            }
            ASSERT_NE(first, nullptr);
            for (int i = 0; i < n; i++) {
                EXPECT_EQ(first[i].techField, f);
                EXPECT_EQ(first[i].techLevel, l);
                // Ids rise strictly within a view, so none can appear twice there.
                if (i > 0) {
                    EXPECT_LT(first[i - 1].id, first[i].id);
                }
            }
        }
        EXPECT_EQ(EdificeFieldCount(f), sum);
        total += sum;
    }
    // A record has one field and one level, so it cannot sit in two views. With no repeats inside
    // a view, a total equal to the id count means that no record was left out.
    EXPECT_EQ(total, STRUCTURE_ID_COUNT);
    // Field 0 has nothing at level 7 (its tracks jump from 6 to 8).
    EXPECT_EQ(EdificeCountInField(0, 7), 0);
    EXPECT_EQ(EdificeFirstInField(0, 7), nullptr);
    // Each pair breaks one bound: fields run from 0 to 6 and levels from 0 to 10. Such a request
    // reads as empty and does not end the program.
    struct { int field, level; } outside[] = {{7, 0}, {0, 11}, {-1, 0}, {3, -1}};
    for (auto o : outside) {
        EXPECT_EQ(EdificeCountInField(o.field, o.level), 0);
        EXPECT_EQ(EdificeFirstInField(o.field, o.level), nullptr);
    }
    EXPECT_EQ(EdificeFieldCount(7), 0);
}

TEST_F(StructureDb, BestOfTypeMatchesFamiliesAndFallsBackDownward)
{
    LoadReal();
    // Types below 30 come in groups of six: type / 6 is the family and type % 6 the empire, with 5
    // for the shared type. So 23 = 3 * 6 + 5 is shared intelligence. Ids follow the tracks: empire
    // 1's farm for level 3 is 98 + 46 + 3 = 147. At level 7 the search drops to level 6, which
    // gives 98 + 46 + 6 = 150.
    struct Case {
        int buildType, level, race;
        int want;  // structure id, -1 for none
    } cases[] = {
        {5, 3, 1, 147},    // shared farm: empire 1 skips empire 0's farm and its food-bonus building
        {5, 3, 10, 101},   // a minor race takes the first farm of the level
        {5, 3, 6, 101},    // races 5 to 7 are not named by the empire bits
        {1, 7, 1, 150},    // nothing at level 7: level 6 of empire 1's track
        {0, 3, 1, -1},     // empire 0's type excludes empire 1 at every level
        {30, 2, 0, 12},    // the scanner group, one level down
        {17, 0, 20, 116},  // shared power
        {11, 10, 3, 234},  // shared factory for empire 3
        {23, 5, 2, 204},   // shared intelligence (field 6) for empire 2
        {29, 10, 12, 133}, // shared research
        {5, 12, 10, 106},  // a level above 10 starts at 10
        {33, 5, 0, -1},    // 33 and above match nothing
        {34, 5, 0, -1},
        {31, 10, 0, -1},   // field 6, exact: no record has it
    };
    for (const Case &c : cases) {
        const StructureDef_t *got = EdificeBestOfType(c.buildType, c.level, c.race);
        if (c.want < 0) {
            EXPECT_EQ(got, nullptr) << "type " << c.buildType << " level " << c.level << " race " << c.race;
            continue;
        }
        // The null test is part of the condition, so a missing structure is reported with id -1 in
        // the message instead of being dereferenced.
        EXPECT_TRUE(got != nullptr && got->id == c.want)
                << "type " << c.buildType << " level " << c.level << " race " << c.race << ": got "
                << (got ? (int)got->id : -1);
    }
    // Every race finds a farm and a factory and a power plant at every level.
    for (int race = 0; race < RACE_MAX; race++)
        for (int level = 0; level < STRUCTURE_LEVEL_COUNT; level++)
            for (int type : {5, 11, 17})
                EXPECT_NE(EdificeBestOfType(type, level, race), nullptr) << type << " " << level << " " << race;
}

TEST_F(StructureDb, KeepSetsHoldEachEmpiresBasicStructures)
{
    LoadReal();
    // A set is a bit array of 32-bit words indexed by structure id. Id 98 is bit 2 of word 3, as
    // 98 = 3 * 32 + 2.
    auto has = [](const uint32_t *set, int id) { return (set[id / 32] >> (id % 32)) & 1u; };
    for (int e = 0; e < MAX_EMPIRES; e++) {
        const uint32_t *set = EdificeEmpireKeepSet(e);
        ASSERT_NE(set, nullptr);
        for (int first : {EDIF_FACTORY_TRACK_0, EDIF_FARM_TRACK_0, EDIF_INTEL_TRACK_0, EDIF_POWER_TRACK_0,
                          EDIF_RESEARCH_TRACK_0}) {
            // Only the start of the empire's own track is kept. For the farms of empire 1 that is
            // 98 + 46 = 144; neither 145, the next step, nor 190, where empire 2 starts, may be in
            // the set. The modulo brings empire 4 round to empire 0.
            EXPECT_TRUE(has(set, first + EDIF_TRACK_STRIDE * e)) << e << " " << first;
            EXPECT_FALSE(has(set, first + EDIF_TRACK_STRIDE * e + 1)) << e << " " << first;
            EXPECT_FALSE(has(set, first + EDIF_TRACK_STRIDE * ((e + 1) % 5)));
        }
    }
    // With the database loaded, an empire out of range gives null; without it the same function
    // ends the program.
    EXPECT_EQ(EdificeEmpireKeepSet(5), nullptr);
}

TEST_F(StructureDb, SingledOutStructuresKeepTheirRoles)
{
    LoadReal();
    StructureDef_t d;
    ASSERT_EQ(EdificeGet(STRUCTURE_ID_DEFENSE_BATTERY, &d), 1);
    EXPECT_EQ(d.benefitType, SB_GROUND_DEFENSE);
    for (int e = 0; e < MAX_EMPIRES; e++) {
        ASSERT_EQ(EdificeGet(EDIF_EMPIRE_SHIPYARD[e], &d), 1);
        EXPECT_EQ(d.benefitType, SB_SHIPYARD);
        // The low five bits hold one bit per empire, set when that empire may not build the
        // structure. For empire 2 the expected value is 0x1F & ~4 = 0x1B, everyone but itself.
        EXPECT_EQ(d.excludedEmpires & 0x1F, 0x1F & ~(1 << e));
        ASSERT_EQ(EdificeGet(EDIF_EMPIRE_UNREST[e], &d), 1);
        EXPECT_EQ(d.benefitType, SB_UNREST_MEASURE);
    }
    ASSERT_EQ(EdificeGet(STRUCTURE_ID_MINOR_SHIPYARD, &d), 1);
    EXPECT_EQ(d.benefitType, SB_SHIPYARD);
    // All five empires are shut out here, which leaves the structure to the minor races.
    EXPECT_EQ(d.excludedEmpires & 0x1F, 0x1F);
    ASSERT_EQ(EdificeGet(STRUCTURE_ID_MINOR_FARM, &d), 1);
    EXPECT_EQ(d.benefitType, SB_FOOD_INCREMENTAL);
    for (uint16_t id : EDIF_SCANNER_GROUP) {
        ASSERT_EQ(EdificeGet(id, &d), 1);
        EXPECT_EQ(d.buildType, BUILD_TYPE_SPECIAL);
        EXPECT_EQ(d.techField, 1);
    }
}

TEST_F(StructureDb, IdWithoutRecordReadsAsNone)
{
    // The real file with the id-table entry of structure 30 cleared (no
    // structure replaces 30, so nothing refers to the id).
    std::vector<uint8_t> file = MemberData("edifice.bst");
    // The header holds the file offset of the id table. The table has one 4-byte file offset per
    // id, so the entry of structure 30 lies 120 bytes in, and zero there means that the id has no
    // record.
    uint32_t table = LeRead32(file.data() + EDIF_ID_TABLE_OFFSET);
    LeWrite32(file.data() + table + 4 * 30, 0);
    OpenMembers("no30.res", MembersWith("edifice.bst", &file));
    ASSERT_EQ(EdificeLoad("edifice.bst"), 1);
    StructureDef_t d;
    // The fill pattern shows whether a failed EdificeGet writes to the caller's structure. The
    // 16-bit id must still read 0xABAB afterwards.
    std::memset(&d, 0xAB, sizeof(d));
    EXPECT_EQ(EdificeGet(30, &d), 0);
    EXPECT_EQ(d.id, 0xABAB);
    EXPECT_EQ(EdificeGet(31, &d), 1);
    EXPECT_EQ(d.id, 31);
}

TEST_F(StructureDb, DamagedFilesAreRefused)
{
    const std::vector<uint8_t> good = MemberData("edifice.bst");
    const std::vector<uint8_t> desc = MemberData("edifdesc.bst");
    char message[200];
    // The undamaged pair has to pass first; otherwise the refusals below would prove nothing about
    // the damage.
    ASSERT_EQ(EdificeCheckImage(good.data(), (int32_t)good.size(), desc.data(), (int32_t)desc.size(), message,
                                sizeof(message)),
              1);
    const uint32_t table = LeRead32(good.data() + EDIF_ID_TABLE_OFFSET);
    struct Case {
        const char *what;
        // The table offset is passed in because only a lambda without captures converts to a plain
        // function pointer.
        void (*damage)(std::vector<uint8_t> *file, uint32_t table);
        const char *expect;
    } cases[] = {
        {"field count", [](std::vector<uint8_t> *f, uint32_t) { LeWrite16(f->data() + EDIF_FIELD_COUNTS, 3); },
         "field 0 counts 3 records"},
        {"table outside", [](std::vector<uint8_t> *f, uint32_t) { LeWrite32(f->data() + EDIF_ID_TABLE_OFFSET, 0xFFFFFF); },
         "the id table"},
        {"entry to another record",
         [](std::vector<uint8_t> *f, uint32_t t) { LeWrite32(f->data() + t + 4 * 7, LeRead32(f->data() + t + 4 * 8)); },
         "the record of id 7 holds id 8"},
        {"entry between records", [](std::vector<uint8_t> *f, uint32_t t) { LeWrite32(f->data() + t, EDIF_RECORDS + 4); },
         "the record of id 0"},
        {"description outside",
         [](std::vector<uint8_t> *f, uint32_t) {
             // Sends the first record's description far past the end of the description file.
             LeWrite32(f->data() + EDIF_RECORDS + offsetof(StructureDef_t, descOffset), 0x7FFFFFF);
         },
         "description of record 0"},
        {"cut short", [](std::vector<uint8_t> *f, uint32_t) { f->resize(600); }, "too short"},
    };
    for (const Case &c : cases) {
        // Damage is done to a fresh copy each time, so one case cannot hide behind another.
        std::vector<uint8_t> bad = good;
        c.damage(&bad, table);
        EXPECT_EQ(EdificeCheckImage(bad.data(), (int32_t)bad.size(), desc.data(), (int32_t)desc.size(), message,
                                    sizeof(message)),
                  0)
            << c.what;
        // A refusal alone is not enough: the text shows that the intended check caught the damage
        // and not an earlier one.
        EXPECT_NE(std::strstr(message, c.expect), nullptr) << c.what << ": " << message;
    }
}

TEST_F(StructureDb, DamagedFileEndsTheProgramAtLoad)
{
    std::vector<uint8_t> bad = MemberData("edifice.bst");
    // Field counts are 16 bits wide, so this clears the count of field 6. The load runs the image
    // check and must end the program, not return a failure code.
    LeWrite16(bad.data() + EDIF_FIELD_COUNTS + 2 * 6, 0);
    OpenMembers("damaged.res", MembersWith("edifice.bst", &bad));
    EXPECT_EXIT(EdificeLoad("edifice.bst"), testing::ExitedWithCode(255), "Damaged structure database");
}

TEST_F(StructureDb, FailuresEndTheProgramWithTheirTexts)
{
    StructureDef_t d;
    // EXPECT_EXIT runs its statement in a child process, so the test goes on with its own state
    // unchanged. These four calls need the database unloaded and therefore come before LoadReal.
    EXPECT_EXIT(EdificeGet(3, &d), testing::ExitedWithCode(255), "Cannot read the file; edificeMem is null");
    EXPECT_EXIT(EdificeCountInField(0, 0), testing::ExitedWithCode(255), "structure database not open");
    EXPECT_EXIT(EdificeBestOfType(5, 0, 0), testing::ExitedWithCode(255), "structure database not open");
    EXPECT_EXIT(EdificeEmpireKeepSet(0), testing::ExitedWithCode(255), "structure databae not open");
    LoadReal();
    // Valid ids end at 317, so 318 is the first one refused. Unlike an id without a record, which
    // returns 0, it ends the program.
    EXPECT_EXIT(EdificeGet(318, &d), testing::ExitedWithCode(255),
                "The id 318 is bigger than the max StructureId of 317");
    EXPECT_EXIT(EdificeLoad("edifice.bst"), testing::ExitedWithCode(255), "edificeMem is not null");
}

TEST_F(StructureDb, MissingMembersEndTheProgram)
{
    // The structure file is there, its descriptions are not.
    OpenMembers("nodesc.res", MembersWith("edifdesc.bst", nullptr));
    // The load fails in the child process only, so nothing is loaded here and the next archive can
    // be opened once this one is closed.
    EXPECT_EXIT(EdificeLoad("edifice.bst"), testing::ExitedWithCode(255), "Cannot retrieve edifice binary data");
    // The descriptions are there, the named structure file is not.
    UnzipCloseArchive();
    OpenReal();
    EXPECT_EXIT(EdificeLoad("other.bst"), testing::ExitedWithCode(255), "Cannot retrieve edifice binary data");
    EXPECT_EXIT(EdificeBenefitLoad("other.bst"), testing::ExitedWithCode(255), "Cannot retrieve edifice benefit data");
}

TEST_F(StructureDb, FreeAllowsAFreshLoad)
{
    LoadReal();
    // A second load without a free in between ends the program, so the free must really reset the
    // loaded state.
    EdificeFree();
    EXPECT_EQ(EdificeIsLoaded(), 0);
    EdificeFree();  // nothing loaded: nothing happens
    ASSERT_EQ(EdificeLoad("edifice.bst"), 1);
    StructureDef_t d;
    EXPECT_EQ(EdificeGet(317, &d), 1);
    EXPECT_EQ(d.id, 317);
}

// ---------------------------------------------------------------------------
// Build sets.

TEST_F(StructureDb, BuildSetsReadTheirFiles)
{
    // Build sets load without the structure database; the open archive is enough.
    OpenReal();
    ASSERT_EQ(BuildSetLoad("bldset.bin"), 1);
    for (int s = 0; s < BUILD_SET_COUNT; s++) {
        char name[32];
        // Sets are indexed from 0 but their files are numbered from 1, so set 0 is read from
        // bldset1.bin. An entry takes 8 bytes, which gives the expected count.
        BuildSetMemberName("bldset.bin", s + 1, name, sizeof(name));
        EXPECT_EQ(BuildSetCount(s), (int32_t)(MemberData(name).size() / 8)) << name;
        EXPECT_GT(BuildSetCount(s), 0);
    }
    // The first row of the sources: level 1, empire 0, six of its first farms.
    BuildSetEntry_t e;
    ASSERT_EQ(BuildSetGetEntry(0, 0, &e), 1);
    EXPECT_EQ(e.race, 0);
    EXPECT_EQ(e.structureId, EDIF_FARM_TRACK_0);
    EXPECT_EQ(e.count, 6);
    // The count itself is the first index outside. A bad index or set returns 0 as long as the
    // sets are loaded.
    EXPECT_EQ(BuildSetGetEntry(0, BuildSetCount(0), &e), 0);
    EXPECT_EQ(BuildSetGetEntry(0, -1, &e), 0);
    EXPECT_EQ(BuildSetGetEntry(5, 0, &e), 0);
    EXPECT_EQ(BuildSetCount(5), 0);
}

TEST_F(StructureDb, BuildSetFileSizeGivesTheEntries)
{
    // (A size that is not a whole number of entries is refused: see the
    // damaged build sets in buildsetdamage_test.cpp.)
    std::vector<ResMember_t> members;
    // 96 bytes make 12 entries of 8 bytes: race at offset 0, structure id at 2 and count at 4,
    // with the last two bytes left zero.
    std::vector<uint8_t> set1(96, 0);
    for (int n = 0; n < 12; n++) {
        LeWrite16(set1.data() + 8 * n, (uint16_t)(n % 5));
        LeWrite16(set1.data() + 8 * n + 2, (uint16_t)(200 + n));
        LeWrite16(set1.data() + 8 * n + 4, (uint16_t)n);
    }
    members.push_back(ResMember_t{"sets1.dat", set1});
    // File s gets s entries. It is read as set s - 1, hence the s + 1 in the check by set index
    // below.
    for (int s = 2; s <= 5; s++)
        members.push_back(ResMember_t{"sets" + std::to_string(s) + ".dat", std::vector<uint8_t>(8 * s, 0)});
    OpenMembers("sets.res", members);
    ASSERT_EQ(BuildSetLoad("sets.dat"), 1);
    EXPECT_EQ(BuildSetCount(0), 12);
    for (int s = 1; s < 5; s++)
        EXPECT_EQ(BuildSetCount(s), s + 1);
    BuildSetEntry_t e;
    ASSERT_EQ(BuildSetGetEntry(0, 11, &e), 1);
    // Entry 11 was written with race 11 % 5 = 1, id 200 + 11 = 211 and count 11.
    EXPECT_EQ(e.race, 1);
    EXPECT_EQ(e.structureId, 211);
    EXPECT_EQ(e.count, 11);
    EXPECT_EQ(BuildSetGetEntry(0, 12, &e), 0);
}

TEST_F(StructureDb, BuildSetNamesTakeTheNumberBeforeTheFirstDot)
{
    // The number goes in front of the first dot even when more follow, and at the end of a name
    // that has none.
    struct { const char *name; int number; const char *want; } cases[] = {
        {"bldset.bin", 1, "bldset1.bin"}, {"bldset.bin", 5, "bldset5.bin"}, {"a.b.c", 3, "a3.b.c"}, {"plain", 2, "plain2"},
    };
    for (auto c : cases) {
        char out[32];
        BuildSetMemberName(c.name, c.number, out, sizeof(out));
        EXPECT_STREQ(out, c.want);
    }
}

TEST_F(StructureDb, BuildSetFailuresEndTheProgram)
{
    BuildSetEntry_t e;
    // Nothing is loaded yet, and asking for a count or an entry then ends the program instead of
    // returning 0.
    EXPECT_EXIT(BuildSetCount(0), testing::ExitedWithCode(255), "buildSetDBMem is NULL");
    EXPECT_EXIT(BuildSetGetEntry(0, 0, &e), testing::ExitedWithCode(255), "buildSetDBMem is NULL");
    OpenReal();
    ASSERT_EQ(BuildSetLoad("bldset.bin"), 1);
    EXPECT_EXIT(BuildSetLoad("bldset.bin"), testing::ExitedWithCode(255), "buildSetDBMem is not NULL");
    // The sets must be freed first, or the next load would stop at the check for sets already
    // loaded and not reach the missing member.
    BuildSetFree();
    EXPECT_EQ(BuildSetIsLoaded(), 0);
    EXPECT_EXIT(BuildSetLoad("nosuch.bin"), testing::ExitedWithCode(255), "Cannot retrieve build set data");
}

}  // namespace
