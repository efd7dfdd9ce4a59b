// Damaged structure databases: "edifice.bst" with its descriptions, the
// benefit names and the build sets, each cut at its fields, with counts too
// large, offsets out of the file and values and references out of their
// range. Every one is refused at load with the loader's text, the member's
// name and the reason, and nothing of it is held after.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "source/game/building/buildset.h"
#include "source/game/building/edifice.h"
#include "tests/support/buildingfixture.h"
#include "tests/support/dbdamage.h"
#include "tests/support/testarchive.h"

namespace {

#define DAMAGE_ARCHIVE "buildingdamage_test.res"

// The real databases are compiled on the first call and kept for the whole run, so later tests
// reuse them. Callers take copies before changing anything; the shared list has to stay as
// compiled, since each damage is measured against it.
const std::vector<ResMember_t> &RealMembers()
{
    static std::vector<ResMember_t> members = BuildingCompileReal();
    return members;
}

// Copies the real members with one exception: the named member gets the given data, or is left out
// when data is null. The other members stay intact, so a refusal can be traced to the one that was
// changed.
std::vector<ResMember_t> MembersWith(const char *name, const std::vector<uint8_t> *data)
{
    std::vector<ResMember_t> out;
    for (const ResMember_t &m : RealMembers()) {
        if (m.name != name)
            out.push_back(m);
        else if (data != nullptr)
            out.push_back(ResMember_t{m.name, *data});
    }
    return out;
}

// Returns a copy that the caller may damage freely. An unknown name records a test failure and
// gives an empty image.
std::vector<uint8_t> RealData(const char *name)
{
    for (const ResMember_t &m : RealMembers())
        if (m.name == name)
            return m.data;
    ADD_FAILURE() << "no member " << name;
    return {};
}

bool Open(const std::vector<ResMember_t> &members)
{
    // Each case uses the same archive name, so the previous archive is closed before the next one
    // is set up.
    UnzipCloseArchive();
    // An empty string from TestArchiveOpen means that the archive could not be opened.
    return TestArchiveOpen(DAMAGE_ARCHIVE, members) != "";
}

// Finds out whether the benefit names are loaded by asking for the text of type 0. They count as
// held only if that call reports nothing and returns a non-empty text. The local recorder catches
// the report, so that probing an unloaded table doesn't disturb the test.
int32_t BenefitsHeld()
{
    DbDamageRecorder quiet;
    const char *text = EdificeBenefitText(0);
    return quiet.All().empty() && *text != '\0';
}

// Ties a member to the way it gets loaded. The load function returns 1 on success, failText is the
// message expected on a refusal, and held tells whether any of the data is still in memory. The
// member need not be the name passed to the loader.
struct Loader_t {
    const char *member;
    const char *failText;
    std::function<int32_t()> load;
    std::function<int32_t()> held;
};

// Damage to "edifdesc.bst" shows when "edifice.bst" is loaded, so both rows share one loader. The
// build sets need the structures first because their entries are checked against the structure
// records; if the structures fail, -1 is returned and BuildSetLoad is not called.
const Loader_t kLoaders[] = {
    {"edifice.bst", "Cannot retrieve edifice binary data\n", [] { return EdificeLoad("edifice.bst"); },
     EdificeIsLoaded},
    {"edifdesc.bst", "Cannot retrieve edifice binary data\n", [] { return EdificeLoad("edifice.bst"); },
     EdificeIsLoaded},
    {"edifbnft.bst", "Cannot retrieve edifice benefit data\n", [] { return EdificeBenefitLoad("edifbnft.bst"); },
     BenefitsHeld},
    // The build sets of a new game, read once the structures are.
    {"bldset3.bin", "Cannot retrieve build set data\n",
     [] { return EdificeLoad("edifice.bst") ? BuildSetLoad("bldset.bin") : -1; }, BuildSetIsLoaded},
};

// Finds the row for a member by name. An unknown name records a failure and returns the first row,
// so that the reference stays valid.
const Loader_t &LoaderOf(const char *member)
{
    for (const Loader_t &l : kLoaders)
        if (std::strcmp(l.member, member) == 0)
            return l;
    ADD_FAILURE() << "no loader of " << member;
    return kLoaders[0];
}

// REC counts records by their position in the file, from 0, whereas RecordOf below goes through
// the id table. The two are not interchangeable: REC(5) is the sixth record, whatever id it holds.
#define REC(n) (EDIF_RECORDS + EDIF_RECORD_SIZE * (n))

// The id table's offset, and the offset of the record of an id.
uint32_t TableOf(const std::vector<uint8_t> &d) { return LeRead32(d.data() + EDIF_ID_TABLE_OFFSET); }
// The table has one 4-byte file offset per id, and an entry of 0 means that the id has no record.
// The result is therefore only usable for an id that has one.
uint32_t RecordOf(const std::vector<uint8_t> &d, int id) { return LeRead32(d.data() + TableOf(d) + 4 * id); }
// Adds up the counts of the fields, so REC(RecordCount(d)) is the first byte after the last
// record. One of the cases uses it as an offset just out of range.
int32_t RecordCount(const std::vector<uint8_t> &d)
{
    int32_t total = 0;
    for (int f = 0; f < STRUCTURE_FIELD_COUNT; f++)
        total += LeRead16(d.data() + EDIF_FIELD_COUNTS + 2 * f);
    return total;
}

// Each row holds a title, the member to damage, the change and a part of the expected reason. The
// rows for "edifdesc.bst" add "edifice.bst", because its loading is what finds the bad
// description. A change should break one rule and leave the checks before it satisfied; otherwise
// the loader refuses the file for a different reason and the row fails.
const DbDamage_t kDamage[] = {
    // "edifice.bst": the header, the counts, the records, the id table.
    {"the structures empty", "edifice.bst", DbDamageCut(0), "too short for its header"},
    {"the structures cut inside the field counts", "edifice.bst", DbDamageCut(EDIF_FIELD_COUNTS + 3),
     "too short for its header"},
    {"the structures cut inside the level counts", "edifice.bst", DbDamageCut(EDIF_LEVEL_BLOCKS + 30),
     "too short for its header"},
    {"the structures cut inside the keep sets", "edifice.bst", DbDamageCut(EDIF_KEEP_SETS + 100),
     "too short for its header"},
    {"the structures cut inside a record", "edifice.bst", DbDamageCut(REC(3) + 101), "run past the end of the file"},
    {"the structures cut inside the id table", "edifice.bst", DbDamageCutBy(4), "the id table"},
    {"a field counting one record too many", "edifice.bst", DbDamageAdd16(EDIF_FIELD_COUNTS + 2 * 2, 1),
     "field 2 counts"},
    {"a level counting one record too many", "edifice.bst", DbDamageAdd16(EDIF_LEVEL_BLOCKS + 2 * 4, 1),
     "field 0 counts"},
    {"every count far too large", "edifice.bst",
     [](std::vector<uint8_t> *d) {
         // Field count and level counts have to agree, or the loader would stop at "field 0
         // counts". Each field therefore gets 0xFFFF at level 0 and 0 at the other levels, which
         // keeps the sum equal to the field's count, and only the size of the file is left to
         // object to.
         for (int f = 0; f < STRUCTURE_FIELD_COUNT; f++) {
             LeWrite16(d->data() + EDIF_FIELD_COUNTS + 2 * f, 0xFFFF);
             LeWrite16(d->data() + EDIF_LEVEL_BLOCKS + EDIF_LEVEL_BLOCK_SIZE * f, 0xFFFF);
             for (int l = 1; l < STRUCTURE_LEVEL_COUNT; l++)
                 LeWrite16(d->data() + EDIF_LEVEL_BLOCKS + EDIF_LEVEL_BLOCK_SIZE * f + 2 * l, 0);
         }
     },
     "records run past the end of the file"},
    {"a record moved into the level before", "edifice.bst",
     [](std::vector<uint8_t> *d) {
         // Field 0: one record more at its first level with records, one
         // fewer at the next: the sums agree, the first of the next level
         // now lies in the wrong block.
         uint8_t *levels = d->data() + EDIF_LEVEL_BLOCKS;
         // Looks for the first two neighbouring levels that both hold records. With counts of 0, 4
         // and 3 it stops at l = 1, and the writes below turn 4 and 3 into 5 and 2. The sum is
         // still 7, but the fifth record now belongs to the wrong level.
         int l = 0;
         while (LeRead16(levels + 2 * l) == 0 || LeRead16(levels + 2 * (l + 1)) == 0)
             l++;
         LeWrite16(levels + 2 * l, (uint16_t)(LeRead16(levels + 2 * l) + 1));
         LeWrite16(levels + 2 * (l + 1), (uint16_t)(LeRead16(levels + 2 * (l + 1)) - 1));
     },
     "lies among field 0, level"},
    {"the id table outside the file", "edifice.bst", DbDamageWrite32(EDIF_ID_TABLE_OFFSET, 0xFFFFFF), "the id table"},
    {"the id table past its end", "edifice.bst",
     [](std::vector<uint8_t> *d) { LeWrite32(d->data() + EDIF_ID_TABLE_OFFSET, (uint32_t)d->size() - 4); },
     "the id table"},
    {"an id entry pointing between records", "edifice.bst",
     [](std::vector<uint8_t> *d) { LeWrite32(d->data() + TableOf(*d) + 4 * 9, REC(2) + 4); },
     "the record of id 9 (at"},
    {"an id entry pointing into the header", "edifice.bst",
     [](std::vector<uint8_t> *d) { LeWrite32(d->data() + TableOf(*d) + 4 * 9, 100); }, "the record of id 9 (at 100)"},
    {"an id entry pointing past the records", "edifice.bst",
     [](std::vector<uint8_t> *d) { LeWrite32(d->data() + TableOf(*d) + 4 * 9, REC(RecordCount(*d))); },
     "the record of id 9 (at"},
    {"an id entry pointing at another record", "edifice.bst",
     [](std::vector<uint8_t> *d) { LeWrite32(d->data() + TableOf(*d) + 4 * 7, RecordOf(*d, 8)); },
     "the record of id 7 holds id 8"},
    {"a record with an id above the last", "edifice.bst",
     [](std::vector<uint8_t> *d) {
         // The offset is read before the table entry is cleared, since RecordOf uses that same
         // entry. Clearing it keeps id 30 from pointing at a record that now says 400, so the
         // check against the highest id, 317, is the one that answers.
         uint32_t at = RecordOf(*d, 30);
         LeWrite32(d->data() + TableOf(*d) + 4 * 30, 0);
         LeWrite16(d->data() + at + offsetof(StructureDef_t, id), 400);
     },
     "holds id 400, above 317"},
    {"a record of another tech field", "edifice.bst", DbDamageWrite8(REC(0) + offsetof(StructureDef_t, techField), 3),
     "record 0 (field 3, level 0) lies among field 0, level 0"},
    {"a record of another tech level", "edifice.bst", DbDamageWrite8(REC(0) + offsetof(StructureDef_t, techLevel), 11),
     "record 0 (field 0, level 11)"},
    {"a benefit type out of range", "edifice.bst",
     [](std::vector<uint8_t> *d) { (*d)[RecordOf(*d, 12) + offsetof(StructureDef_t, benefitType)] = 45; },
     "has benefit type 45"},
    {"a limit kind out of range", "edifice.bst",
     [](std::vector<uint8_t> *d) { (*d)[RecordOf(*d, 12) + offsetof(StructureDef_t, limitKind)] = 3; },
     "limit kind 3"},
    {"a record replacing an id above the last", "edifice.bst",
     [](std::vector<uint8_t> *d) { LeWrite16(d->data() + RecordOf(*d, 12) + offsetof(StructureDef_t, replaces), 318); },
     "(id 12) replaces structure 318, which has no record"},
    {"a record replacing a negative id", "edifice.bst",
     [](std::vector<uint8_t> *d) {
         // Read as a signed 16-bit number, 0xFFFE is -2, the value named in the expected text.
         LeWrite16(d->data() + RecordOf(*d, 12) + offsetof(StructureDef_t, replaces), 0xFFFE);
     },
     "(id 12) replaces structure -2"},
    {"a record replacing one without a record", "edifice.bst",
     [](std::vector<uint8_t> *d) {
         // 201 replaces 200; the id table no longer names 200's record.
         LeWrite32(d->data() + TableOf(*d) + 4 * 200, 0);
     },
     "(id 201) replaces structure 200, which has no record"},
    {"a description outside its file", "edifice.bst",
     DbDamageWrite32(REC(5) + offsetof(StructureDef_t, descOffset), 0x7FFFFFF),
     "the description of record 5 (at 134217727) is not in edifdesc.bst"},
    {"a name without its end", "edifice.bst", DbDamageFill(REC(6), 40, 'x'), "a text of record 6 is not terminated"},
    {"a plural without its end", "edifice.bst", DbDamageFill(REC(6) + 40, 40, 'x'), "a text of record 6"},
    {"a picture stem without its end", "edifice.bst",
     DbDamageFill(REC(6) + offsetof(StructureDef_t, pictureStem), 13, 'x'), "a text of record 6"},
    // "edifdesc.bst": the structures' descriptions must lie in it.
    {"the descriptions empty", "edifdesc.bst", DbDamageCut(0), "is not in edifdesc.bst", "edifice.bst"},
    {"the descriptions cut short", "edifdesc.bst", DbDamageCut(10), "is not in edifdesc.bst", "edifice.bst"},
    {"the last description without its end", "edifdesc.bst", [](std::vector<uint8_t> *d) { d->back() = 'x'; },
     "is not in edifdesc.bst", "edifice.bst"},

    // "edifbnft.bst": a table pointer, 45 name offsets, the names.
    {"the benefit names empty", "edifbnft.bst", DbDamageCut(0), "too short for its header"},
    {"the benefit names cut inside the pointer", "edifbnft.bst", DbDamageCut(3), "too short for its header"},
    {"the benefit names cut inside the table", "edifbnft.bst",
     [](std::vector<uint8_t> *d) { d->resize(LeRead32(d->data()) + 4 * 20); }, "the table (at"},
    {"the benefit table outside the file", "edifbnft.bst", DbDamageWrite32(0, 0x7FFFFFFF),
     "the table (at 2147483647) lies outside the file"},
    {"the benefit table over its own pointer", "edifbnft.bst", DbDamageWrite32(0, 0), "the table (at 0)"},
    {"a benefit name outside the file", "edifbnft.bst",
     [](std::vector<uint8_t> *d) { LeWrite32(d->data() + LeRead32(d->data()) + 4 * 17, 0x10000000); },
     "the name of benefit type 17 (at 268435456) is not in the file"},
    {"the last benefit name without its end", "edifbnft.bst", [](std::vector<uint8_t> *d) { d->back() = 'x'; },
     "is not in the file"},

    // "bldset3.bin": 8-byte entries (race, structure, count).
    {"a build set cut inside an entry", "bldset3.bin", DbDamageCutBy(3), "not a whole number of 8-byte entries"},
    {"a build set a half entry long", "bldset3.bin", DbDamageAppend(4), "not a whole number of 8-byte entries"},
    {"a build set entry of race 35", "bldset3.bin", DbDamageWrite16(0, 35), "entry 0: race 35"},
    {"a build set entry of race -1", "bldset3.bin", DbDamageWrite16(8, 0xFFFF), "entry 1: race -1"},
    {"a build set entry of a negative count", "bldset3.bin", DbDamageWrite16(4, 0xFFF0), "count -16"},
    {"a build set entry of structure 318", "bldset3.bin", DbDamageWrite16(2, 318),
     "entry 0: structure 318 has no record"},
    {"a build set entry of structure -1", "bldset3.bin", DbDamageWrite16(18, 0xFFFF),
     "entry 2: structure -1 has no record"},
};

class BuildingDamage : public testing::Test {
protected:
    void SetUp() override
    {
        MemoryInit();
        OsAssertSetHandler(nullptr);
    }
    void TearDown() override
    {
        // The databases are freed before the memory system shuts down. The tests with loops have
        // already released everything by then, so Release has to work with nothing loaded too.
        Release();
        MemoryShutdown();
    }
    // Drops whatever a case may have loaded, then the archive. SetUp runs once per test, not once
    // per case, so the loops call this at the end of each pass to keep one case's data from
    // passing for the next one's.
    static void Release()
    {
        BuildSetFree();
        EdificeBenefitFree();
        EdificeFree();
        UnzipCloseArchive();
    }
};

// The control for the other tests: undamaged data loads without any message, so a refusal
// elsewhere comes from the damage and not from the compiled databases.
TEST_F(BuildingDamage, TheRealDatabasesLoad)
{
    for (const Loader_t &l : kLoaders) {
        SCOPED_TRACE(l.member);
        ASSERT_TRUE(Open(RealMembers()));
        DbDamageRecorder recorder;
        EXPECT_EQ(l.load(), 1);
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(recorder.All().empty()) << recorder.All().front();
        EXPECT_EQ(l.held(), 1);
        Release();
    }
}

TEST_F(BuildingDamage, EveryDamageIsRefusedAtLoadWithItsNameAndReason)
{
    for (const DbDamage_t &c : kDamage) {
        // Each case starts from a fresh copy, so damages don't add up.
        std::vector<uint8_t> image = RealData(c.member);
        c.damage(&image);
        ASSERT_TRUE(Open(MembersWith(c.member, &image))) << c.what;
        const Loader_t &loader = LoaderOf(c.member);
        {
            // This recorder covers the load alone. It is gone before held() is asked, which for
            // the benefit names sets up a recorder of its own.
            DbDamageRecorder recorder;
            int32_t result = loader.load();
            DbDamageExpectRefused(c, result, recorder, loader.failText);
        }
        // A refused load must not leave a partly filled database behind. For a build set this
        // concerns only the set; the structures loaded before it are freed by Release.
        EXPECT_EQ(loader.held(), 0) << c.what;
        Release();
    }
}

TEST_F(BuildingDamage, AMissingMemberIsRefusedWithItsName)
{
    for (const Loader_t &l : kLoaders) {
        SCOPED_TRACE(l.member);
        ASSERT_TRUE(Open(MembersWith(l.member, nullptr)));
        DbDamageRecorder recorder;
        // There is no change to apply, so the damage function is null and the row only describes
        // the expected report. For "edifdesc.bst" no second member is given here, unlike in its
        // damage rows.
        DbDamage_t c = {"missing", l.member, nullptr, "the resource archive holds no such member"};
        DbDamageExpectRefused(c, l.load(), recorder, l.failText);
        EXPECT_EQ(l.held(), 0);
        Release();
    }
}

// A build set may name only a structure that has a record.
TEST_F(BuildingDamage, ABuildSetOfAStructureWithoutRecordIsRefused)
{
    std::vector<uint8_t> structures = RealData("edifice.bst");
    // Clearing the entry takes id 30 out of the table while its record stays in the file. The
    // structures must still load, which is asserted below, so that the build set is what gets
    // refused.
    LeWrite32(structures.data() + TableOf(structures) + 4 * 30, 0);
    std::vector<uint8_t> set = RealData("bldset2.bin");
    // Entries are 8 bytes long with the structure at offset 2, so entry 1 has its structure at
    // byte 10. The offsets in the damage table follow the same rule: byte 18 is the structure of
    // entry 2.
    LeWrite16(set.data() + 8 * 1 + 2, 30);
    std::vector<ResMember_t> members = MembersWith("edifice.bst", &structures);
    // MembersWith changes a single member, so the second one is swapped in by hand.
    for (ResMember_t &m : members)
        if (m.name == "bldset2.bin")
            m.data = set;
    ASSERT_TRUE(Open(members));
    ASSERT_EQ(EdificeLoad("edifice.bst"), 1);
    DbDamageRecorder recorder;
    DbDamage_t c = {"structure 30 without a record", "bldset2.bin", nullptr, "entry 1: structure 30 has no record"};
    // The loader is given "bldset.bin" although the damage is in "bldset2.bin"; the same call also
    // covers "bldset3.bin" in the table above.
    DbDamageExpectRefused(c, BuildSetLoad("bldset.bin"), recorder, "Cannot retrieve build set data\n");
    EXPECT_EQ(BuildSetIsLoaded(), 0);
}

}  // namespace
