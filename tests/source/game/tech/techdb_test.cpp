// The technology databases as the game reads them: loaded from an archive
// that the compiler filled, looked up by field and level, index, id and name.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

#include "lib/archive/unzip.h"
#include "platform/os/osbytes.h"
#include "source/game/building/edifice.h"
#include "source/game/tech/techdb.h"
#include "tests/support/techfixture.h"

namespace {

// The result points into the caller's vector, so it stays good only while that vector is neither
// changed nor destroyed. The first member of the name wins, and an unknown name gives nullptr. The
// tests dereference the result at once, so they must ask for a member that BuildMembers put there.
const std::vector<uint8_t> *FindData(const std::vector<ResMember_t> &members, const std::string &name)
{
    for (const ResMember_t &m : members)
        if (m.name == name)
            return &m.data;
    return nullptr;
}

// The real technology sources compiled against a structure database of
// every id (or every id but those missing).
std::vector<ResMember_t> BuildMembers(const std::vector<int> &missing = {})
{
    std::vector<uint8_t> desc;
    // The structure file and its descriptions come from one call, because the description offsets
    // in the first count into the second. Pairing either with the output of another call would
    // break the lookups of "About structure N".
    std::vector<uint8_t> edifice = TechFixtureEdifice(TechFixtureAllStructures(missing), &desc);
    std::vector<ResMember_t> members;
    std::vector<std::string> errors;
    // EXPECT rather than ASSERT: a fatal gtest assertion returns without a value, which a function
    // returning a vector can't do. After a failed compile the caller therefore still gets whatever
    // members there are.
    EXPECT_EQ(TechFixtureCompile(TechFixtureSourceText("techtree.txt"), TechFixtureSourceText("tecfield.txt"),
                                 TechFixtureSourceText("racetech.txt"), &edifice, &members, &errors),
              1)
        << TechFixtureJoined(errors);
    members.push_back(ResMember_t{"edifice.bst", edifice});
    members.push_back(ResMember_t{"edifdesc.bst", desc});
    return members;
}

// Parses the tree's source text into the expected values, so that the tests compare the binary
// lookups with the text and not with other bytes of the compiled file.
std::vector<TechDef_t> SourceTechs()
{
    SrcFile_t file;
    std::vector<std::string> errors;
    std::vector<TechDef_t> techs;
    EXPECT_EQ(SrcFileFromText("techtree.txt", TechFixtureSourceText("techtree.txt"), &file, &errors), 1);
    EXPECT_EQ(TechParseTree(file, &techs, &errors), 1) << TechFixtureJoined(errors);
    return techs;
}

// Every test gets its own compiled members and an open archive. The loaders hold their files in
// state that outlives a test, so TearDown empties all the slots; a tree left over from one test
// would make the next test's load of another name fail.
class TechDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        members = BuildMembers();
        TechFixtureOpenArchive(members);
    }
    void TearDown() override
    {
        // These run whatever the test loaded, so each has to accept an empty slot. The archive is
        // closed last, after everything read from it has been given up.
        TechHashFree();
        RaceTechClose();
        TechTreeFree();
        TechDescFree();
        TechFieldFree();
        EdificeFree();
        TechFixtureCloseArchive();
    }
    // Reopens the resource archive with extra members.
    void ReopenWith(const std::vector<ResMember_t> &extra)
    {
        TechFixtureCloseArchive();
        // The extras go into a copy, so `members` keeps the undamaged bytes that later steps and
        // FindData rely on. Files already loaded are not freed here; a test that wants a slot
        // empty frees it itself.
        std::vector<ResMember_t> all = members;
        all.insert(all.end(), extra.begin(), extra.end());
        TechFixtureOpenArchive(all);
    }
    std::vector<ResMember_t> members;
};

TEST_F(TechDb, TreeAnswersByFieldLevelAndIndex)
{
    ASSERT_EQ(TechTreeLoad(TECH_TREE_FILE), 1);
    ASSERT_EQ(TechDescLoad(TECH_DESC_FILE), 1);
    std::vector<TechDef_t> techs = SourceTechs();
    // 77 records of 72 bytes make the 5544 bytes of the tree file; the damage table below counts
    // on the same size.
    ASSERT_EQ(techs.size(), 77u);
    for (const TechDef_t &t : techs) {
        TechTreeRecord_t byField, byIndex;
        ASSERT_EQ(TechTreeGet(t.field, t.level, &byField), 1);
        ASSERT_EQ(TechTreeGetByIndex(t.index, &byIndex), 1);
        // Compares the whole record, including any bytes between fields, so both lookups must
        // deliver the same stored record and not just equal members.
        EXPECT_EQ(std::memcmp(&byField, &byIndex, sizeof(byField)), 0) << t.index;
        EXPECT_EQ(byField.index, t.index);
        EXPECT_EQ(byField.techField, t.field);
        EXPECT_EQ(byField.techLevel, t.level);
        EXPECT_EQ(byField.cost, t.cost) << t.name;
        EXPECT_STREQ(byField.name, t.name.c_str());
        EXPECT_STREQ(byField.pictureStem, t.picture.c_str());
        EXPECT_EQ(byField.description, byField.descOffset);
        EXPECT_STREQ(TechTreeRecordDescription(&byField), t.description.c_str()) << t.name;
        EXPECT_STREQ(TechTreeDescriptionText(byField.descOffset), t.description.c_str());
    }
}

// The three start-up loaders keep their file; another file for the same slot
// is refused with the slot's text; the free empties the slot.
struct LoaderCase {
    const char *member;
    // Plain function pointers, so one test body can drive all three slots. The held text is
    // compared as a whole, with its closing newline.
    int32_t (*load)(const char *);
    void (*release)(void);
    const char *otherMember;
    const char *heldText;
};

// Each otherMember does exist in the archive. A missing one would end the program, as the test
// after next shows, and the refusal for an occupied slot would never be reached.
const LoaderCase kLoaders[] = {
    {TECH_TREE_FILE, TechTreeLoad, TechTreeFree, TECH_DESC_FILE, "techtreeMem is not NULL\n"},
    {TECH_DESC_FILE, TechDescLoad, TechDescFree, TECH_TREE_FILE, "techdescMem is not NULL\n"},
    {TECH_FIELD_FILE, TechFieldLoad, TechFieldFree, TECH_TREE_FILE, "tech field_and_manifestation_Mem is not NULL\n"},
};

TEST_F(TechDb, LoadersKeepTheirFile)
{
    for (const LoaderCase &c : kLoaders) {
        TechAssertRecorder recorder;
        ASSERT_EQ(c.load(c.member), 1) << c.member;
        // The slot remembers which member it holds without regard to case: the upper-cased name
        // counts as the same file, so the load succeeds and reports nothing.
        std::string upper = c.member;
        for (char &ch : upper)
            ch = (char)std::toupper((unsigned char)ch);
        EXPECT_EQ(c.load(upper.c_str()), 1) << "the same member again does nothing";
        EXPECT_EQ(recorder.Count(), 0) << c.member;
        EXPECT_EQ(c.load(c.otherMember), 0);
        EXPECT_EQ(recorder.Count(), 1) << c.member;
        EXPECT_EQ(recorder.Last(), c.heldText);
        c.release();
        c.release();  // nothing held: nothing happens
        EXPECT_EQ(c.load(c.member), 1) << "free for a new load";
        c.release();
        // Still the one report from the refused file: neither the second release nor the load
        // after it added another.
        EXPECT_EQ(recorder.Count(), 1);
    }
}

TEST_F(TechDb, MissingMemberEndsTheProgram)
{
    // EXPECT_EXIT runs the call in a child process, so the exit with code 255 does not end the
    // test run, and matches the text against the child's stderr. A missing member is thus handled
    // more harshly than a damaged one, for which the loader returns 0.
    EXPECT_EXIT(TechTreeLoad("absent.tec"), ::testing::ExitedWithCode(255),
                "Cannot retrieve the tech tree binary data");
    EXPECT_EXIT(RaceTechOpen("absent.tec"), ::testing::ExitedWithCode(255),
                "Cannot retrieve the race research binary data");
}

// Damaged files: the loader refuses them with what is wrong and holds
// nothing.
struct DamageCase {
    const char *what;
    const char *source;                     // the member the bytes come from
    // Works on a copy of the source member's bytes and may change their number.
    void (*damage)(std::vector<uint8_t> *);
    int32_t (*load)(const char *);
    int32_t (*held)(void);
    // Only a part of the report; the test searches for it, so the text around it may vary.
    const char *expected;
};

int32_t TreeHeld(void) { return TechTreeIsLoaded(); }
int32_t RaceHeld(void) { return RaceTechIsOpen(); }
// There is no query for the descriptions, so this asks for the text at offset 0. With nothing
// held, that lookup reports and gives an empty text, hence both conditions. The left side of ||
// runs first, so the count is read after the lookup. The recorder catches the report that is
// expected here.
int32_t DescHeld(void)
{
    TechAssertRecorder quiet;
    return *TechTreeDescriptionText(0) != 0 || quiet.Count() == 0;
}
// Same idea for the field names: asking for a name while no file is held makes a report, so a
// lookup without one means that a file is held.
int32_t FieldHeld(void)
{
    TechAssertRecorder quiet;
    char name[TECH_FIELD_NAME_SIZE];
    TechFieldName(0, name);
    return quiet.Count() == 0;
}

// Each row breaks one rule of one format. The field file is a 16-bit count followed by 41-byte
// records: 14 records take 2 + 14 * 41 = 576 bytes, so a count of 15 needs 617 and does not fit,
// while one byte added leaves a remainder. The race file starts with a table of 4-byte offsets,
// 1300 bytes long, so 1299 cuts into it and an entry of 1296 points back at its last slot.
const DamageCase kDamage[] = {
    {"a tree one byte short", TECH_TREE_FILE, [](std::vector<uint8_t> *d) { d->pop_back(); }, TechTreeLoad, TreeHeld,
     "Damaged tech tree: 5543 bytes"},
    {"two tree records swapped", TECH_TREE_FILE,
     [](std::vector<uint8_t> *d) {
         // Exchanges bytes 216 to 287 with 288 to 359. Both records stay well formed, but place 3
         // now holds the one that says index 4, so only the check of index against place can
         // notice.
         std::swap_ranges(d->begin() + 72 * 3, d->begin() + 72 * 4, d->begin() + 72 * 4);
     },
     TechTreeLoad, TreeHeld, "record 3 says index 4, field 0, level 4"},
    {"a tree name without its end", TECH_TREE_FILE,
     [](std::vector<uint8_t> *d) { std::memset(d->data() + 72 * 9, 'x', 40); }, TechTreeLoad, TreeHeld,
     "a text of record 9 is not terminated"},
    {"descriptions without their last end", TECH_DESC_FILE, [](std::vector<uint8_t> *d) { d->back() = 'x'; },
     TechDescLoad, DescHeld, "the last text is not terminated"},
    {"field records past the end", TECH_FIELD_FILE,
     [](std::vector<uint8_t> *d) { LeWrite16(d->data(), (uint16_t)(LeRead16(d->data()) + 1)); }, TechFieldLoad,
     FieldHeld, "15 records do not fit"},
    {"a race file without room for its table", RACETECH_FILE, [](std::vector<uint8_t> *d) { d->resize(1299); },
     RaceTechOpen, RaceHeld, "1299 bytes, no room for its table"},
    {"a race entry pointing past the end", RACETECH_FILE,
     [](std::vector<uint8_t> *d) { LeWrite32(d->data() + 4 * 7, (uint32_t)d->size() - 107); }, RaceTechOpen, RaceHeld,
     "entry 7 points at"},
    {"a race entry pointing into the table", RACETECH_FILE,
     [](std::vector<uint8_t> *d) { LeWrite32(d->data() + 4 * 7, 1296); }, RaceTechOpen, RaceHeld,
     "entry 7 points at 1296"},
    {"field records with a piece of one more", TECH_FIELD_FILE, [](std::vector<uint8_t> *d) { d->push_back(0); },
     TechFieldLoad, FieldHeld, "bytes are no whole number of 41-byte records"},
    {"a field count far too large", TECH_FIELD_FILE, [](std::vector<uint8_t> *d) { LeWrite16(d->data(), 0xFFFF); },
     TechFieldLoad, FieldHeld, "65535 records do not fit"},
    {"a start level past the tree", RACETECH_FILE,
     [](std::vector<uint8_t> *d) {
         // Entry 30 is race 5 at level 5: the five races before it take 25 entries. The table
         // gives the record's offset, and the 16-bit write lands on the level that opens the
         // fourth field entry. The offset itself stays good, so the loader has to look inside the
         // record.
         uint32_t at = LeRead32(d->data() + 4 * 30);
         LeWrite16(d->data() + at + offsetof(ResearchRecord_t, fields) + 3 * sizeof(ResearchFieldEntry_t), 11);
     },
     RaceTechOpen, RaceHeld, "the record of entry 30 has level 11 in field 3"},
};

TEST_F(TechDb, DamagedFilesAreRefused)
{
    std::vector<ResMember_t> extra;
    // All damaged copies go into one archive under names of their own, and the number in the name
    // is the row's index, which the second loop uses to pair member and row.
    for (size_t i = 0; i < sizeof(kDamage) / sizeof(kDamage[0]); i++) {
        std::vector<uint8_t> bytes = *FindData(members, kDamage[i].source);
        kDamage[i].damage(&bytes);
        extra.push_back(ResMember_t{"bad" + std::to_string(i) + ".tec", bytes});
    }
    ReopenWith(extra);
    for (size_t i = 0; i < sizeof(kDamage) / sizeof(kDamage[0]); i++) {
        const DamageCase &c = kDamage[i];
        TechAssertRecorder recorder;
        EXPECT_EQ(c.load(extra[i].name.c_str()), 0) << c.what;
        // Exactly one report also shows that the row before left its slot empty: a file still held
        // would bring the text about the occupied slot instead of the expected one.
        EXPECT_EQ(recorder.Count(), 1) << c.what;
        EXPECT_NE(recorder.Last().find(c.expected), std::string::npos) << c.what << ": " << recorder.Last();
        // The refusal names the member on a line of its own.
        EXPECT_NE(recorder.Last().find("\n" + extra[i].name + ": "), std::string::npos) << recorder.Last();
        // Asked last, because the held functions for descriptions and fields provoke reports
        // themselves; the count and text above must have been read by then.
        EXPECT_EQ(c.held(), 0) << c.what;
    }
}

// The tree's descriptions lie in the description file, whichever of the two
// is loaded second.
TEST_F(TechDb, DescriptionsOutsideTheirFileAreRefused)
{
    std::vector<uint8_t> tree = *FindData(members, TECH_TREE_FILE);
    // 0x00FFFFFF is the 16777215 in the expected text. Nothing but this offset changes, so the
    // tree fails only when it is measured against the descriptions.
    LeWrite32(tree.data() + 72 * 40 + offsetof(TechTreeRecord_t, descOffset), 0x00FFFFFF);
    // Sixteen empty texts, the last one properly ended, so the file is sound by itself and is
    // refused only because the loaded tree points past it.
    std::vector<uint8_t> shortDesc(16, 0);
    ReopenWith({ResMember_t{"far.tec", tree}, ResMember_t{"short.tec", shortDesc}});
    struct Case {
        const char *first;      // loaded and kept
        int32_t (*loadFirst)(const char *);
        const char *second;     // refused
        int32_t (*loadSecond)(const char *);
        const char *expected;
    } cases[] = {
        {TECH_DESC_FILE, TechDescLoad, "far.tec", TechTreeLoad,
         "Cannot retrieve the tech tree binary data\nfar.tec: the description of far.tec record 40 (at 16777215) "
         "lies past the end of techdesc.tec"},
        {TECH_TREE_FILE, TechTreeLoad, "short.tec", TechDescLoad,
         "Cannot retrieve the tech description binary data\nshort.tec: the description of techtree.tec record "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.second);
        ASSERT_EQ(c.loadFirst(c.first), 1);
        {
            TechAssertRecorder recorder;
            EXPECT_EQ(c.loadSecond(c.second), 0);
            EXPECT_EQ(recorder.Count(), 1);
            // rfind with position 0 finds the text only at the very start, so this is a prefix
            // check. The second case stops after "record ", leaving open which record is named
            // first.
            EXPECT_EQ(recorder.Last().rfind(c.expected, 0), 0u) << recorder.Last();
        }
        // The first file is still held after the refusal. Without both frees the next case would
        // meet an occupied slot.
        TechTreeFree();
        TechDescFree();
    }
}

TEST_F(TechDb, FieldNamesById)
{
    {
        // No field file is loaded yet, so the lookup must report and return 0 instead of reading.
        // The recorder's scope ends before the load.
        TechAssertRecorder recorder;
        char name[TECH_FIELD_NAME_SIZE] = "unchanged";
        EXPECT_EQ(TechFieldName(0, name), 0);
        EXPECT_EQ(recorder.Last(), "tech field_and_manifestation_Mem is NULL\n");
    }
    ASSERT_EQ(TechFieldLoad(TECH_FIELD_FILE), 1);
    const struct {
        int32_t id;
        int32_t found;
        const char *name;
    } cases[] = {
        {0, 1, "Biotechnology"}, {5, 1, "Weaponry"}, {6, 1, "Convergence"}, {13, 1, "Research and Espionage"},
        {14, 0, "unchanged"},    {255, 0, "unchanged"}, {-1, 0, "unchanged"},
    };
    for (const auto &c : cases) {
        // Filled before each call to show that an id without a record leaves the caller's buffer
        // alone; such a caller sees its old text and has to go by the return value.
        char name[TECH_FIELD_NAME_SIZE] = "unchanged";
        EXPECT_EQ(TechFieldName(c.id, name), c.found) << c.id;
        EXPECT_STREQ(name, c.name) << c.id;
    }
}

TEST_F(TechDb, FieldNameIsTheFirstOfItsId)
{
    // Two records of id 3: the first in file order answers.
    std::vector<uint8_t> image(2 + 3 * 41, 0);
    LeWrite16(image.data(), 3);
    const char *names[3] = {"First", "Second", "Third"};
    const uint8_t ids[3] = {9, 3, 3};
    for (int i = 0; i < 3; i++) {
        // The image is all zeros, so each copied name is terminated without a further write. The
        // id is the last byte of the record, at offset 40.
        std::memcpy(image.data() + 2 + 41 * i, names[i], std::strlen(names[i]));
        image[2 + 41 * i + 40] = ids[i];
    }
    image.resize(image.size() + 41, 0);  // a record beyond the count is not read
    // The count still says 3 although the file now holds four whole records (2 + 4 * 41 = 166
    // bytes). The load accepts that, and id 4, present only in the fourth record, must not be
    // found.
    image[2 + 41 * 3 + 40] = 4;
    ReopenWith({ResMember_t{"twice.tec", image}});
    ASSERT_EQ(TechFieldLoad("twice.tec"), 1);
    char name[TECH_FIELD_NAME_SIZE];
    EXPECT_EQ(TechFieldName(3, name), 1);
    EXPECT_STREQ(name, "Second");
    EXPECT_EQ(TechFieldName(4, name), 0);
}

TEST_F(TechDb, StartRecordsByRaceAndLevel)
{
    // Has to come before RaceTechOpen: asking for a start record with no file open ends the
    // program, which the child process takes on itself.
    EXPECT_EXIT(
        {
            ResearchRecord_t r;
            RaceTechGetStart(0, 0, &r);
        },
        ::testing::ExitedWithCode(255), "raceResearchMem is NULL");

    SrcFile_t file;
    std::vector<std::string> errors;
    std::vector<RaceTechDef_t> defs;
    ASSERT_EQ(SrcFileFromText("racetech.txt", TechFixtureSourceText("racetech.txt"), &file, &errors), 1);
    ASSERT_EQ(TechParseRaceTech(file, &defs, &errors), 1);

    ASSERT_EQ(RaceTechOpen(RACETECH_FILE), 1);
    EXPECT_EQ(RaceTechOpen(RACETECH_FILE), 1);
    // Races 0 to 4 have levels 0 to 4, races 5 to 34 have levels 0 to 9. The refused pairs sit
    // just outside, where the place in the table would belong to somebody else: race 2 at level 5
    // works out as 2 * 5 + 5 = 15, which is race 3 at level 0, and race 5 at level 10 as entry 35,
    // race 6 at level 0.
    const struct {
        int32_t race;
        int32_t level;
        int32_t valid;
    } cases[] = {
        {0, 0, 1},  {0, 4, 1},  {2, 5, 0},  {4, -1, 0}, {5, 0, 1},  {5, 9, 1},
        {5, 10, 0}, {34, 9, 1}, {35, 0, 0}, {-1, 0, 0}, {20, 4, 1}, {36, 1, 0},
    };
    for (const auto &c : cases) {
        ResearchRecord_t r;
        // A pattern no start record should show, so a field that the lookup left unwritten can't
        // pass for a zero from the source.
        std::memset(&r, 0xAB, sizeof(r));
        ASSERT_EQ(RaceTechGetStart(c.race, c.level, &r), c.valid) << c.race << "/" << c.level;
        if (!c.valid)
            continue;
        const RaceTechDef_t *def = nullptr;
        for (const RaceTechDef_t &d : defs)
            if (d.race == c.race && d.level == c.level)
                def = &d;
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(r.raceId, c.race);
        for (int f = 0; f < TECH_FIELD_COUNT; f++) {
            EXPECT_EQ(r.fields[f].level, def->levels[f]) << c.race << "/" << c.level << " field " << f;
            EXPECT_EQ(r.fields[f].points, def->points[f]) << c.race << "/" << c.level << " field " << f;
        }
    }
    // Minor race 5 at level 9 is entry 34 of the table.
    const std::vector<uint8_t> &bytes = *FindData(members, RACETECH_FILE);
    ResearchRecord_t fromFile, looked;
    // Entry 34 is 25 for the first five races, plus 0 for race 5, plus level 9. Following its
    // offset by hand and comparing all bytes shows that the lookup returns the stored record
    // unchanged.
    std::memcpy(&fromFile, bytes.data() + LeRead32(bytes.data() + 4 * 34), sizeof(fromFile));
    ASSERT_EQ(RaceTechGetStart(5, 9, &looked), 1);
    EXPECT_EQ(std::memcmp(&fromFile, &looked, sizeof(looked)), 0);
    RaceTechClose();
    EXPECT_EQ(RaceTechIsOpen(), 0);

    // An entry that names the record of another race is no start record.
    std::vector<uint8_t> swapped = bytes;
    // Entry 3 is race 0 at level 3 and entry 8 is race 1 at level 3. The copied offset is a good
    // one, so the file opens; only the lookup, which knows the race asked for, can refuse. The
    // other entries, race 1's own among them, go on working.
    LeWrite32(swapped.data() + 4 * 3, LeRead32(swapped.data() + 4 * 8));
    ReopenWith({ResMember_t{"swapped.tec", swapped}});
    ASSERT_EQ(RaceTechOpen("swapped.tec"), 1);
    ResearchRecord_t r;
    EXPECT_EQ(RaceTechGetStart(0, 3, &r), 0);
    EXPECT_EQ(RaceTechGetStart(1, 3, &r), 1);
    EXPECT_EQ(RaceTechGetStart(0, 2, &r), 1);
}

TEST_F(TechDb, NameHashFindsTechsUpperCasedAndStructuresAsStored)
{
    ASSERT_EQ(EdificeLoad("edifice.bst"), 1);
    ASSERT_EQ(TechTreeLoad(TECH_TREE_FILE), 1);
    ASSERT_EQ(TechDescLoad(TECH_DESC_FILE), 1);
    TechHashEntry_t entry;
    // The order is create, then build, then find. Before the create a search simply finds nothing.
    EXPECT_EQ(TechHashFind("CULTIVATED BIOMES", &entry), 0) << "no table yet";
    ASSERT_EQ(TechHashCreate(), 1);
    ASSERT_EQ(TechHashBuild(), 1);
    EXPECT_EQ(TechHashCount(), 77 + 318);
    ASSERT_EQ(TechHashBuild(), 1);
    EXPECT_EQ(TechHashCount(), 77 + 318) << "a second build adds nothing";

    for (int32_t i = 0; i < TECH_RECORD_COUNT; i++) {
        TechTreeRecord_t rec;
        ASSERT_EQ(TechTreeGetByIndex(i, &rec), 1);
        char upper[TECH_NAME_SIZE];
        // Techs are stored under their upper-cased name, so a caller has to pass its name through
        // TechUpperName first. Names that are upper case already are skipped in the check below,
        // since they would rightly be found.
        TechUpperName(rec.name, upper);
        std::memset(&entry, 0, sizeof(entry));
        ASSERT_EQ(TechHashFind(upper, &entry), 1) << upper;
        EXPECT_STREQ(entry.name, upper);
        EXPECT_EQ(entry.kind, TECH_HASH_KIND_TECH);
        EXPECT_EQ(entry.index, i);
        EXPECT_EQ(entry.descOffset, (int32_t)rec.descOffset);
        EXPECT_STREQ(TechTreeDescriptionText((uint32_t)entry.descOffset), TechTreeRecordDescription(&rec));
        if (std::strcmp(upper, rec.name) != 0) {
            EXPECT_EQ(TechHashFind(rec.name, &entry), 0) << "the name as written is not stored: " << rec.name;
        }
    }
    // Structures keep their spelling: "Structure 5" is found, its upper- and lower-case forms are
    // not. 317 is the last id, so 318 is the first name without an entry.
    const struct {
        const char *name;
        int32_t found;
        int16_t id;
    } structures[] = {
        {"Structure 0", 1, 0}, {"Structure 317", 1, 317}, {"Structure 5", 1, 5}, {"STRUCTURE 5", 0, 0},
        {"structure 5", 0, 0}, {"Structure 318", 0, 0},   {"", 0, 0},
    };
    for (const auto &c : structures) {
        std::memset(&entry, 0, sizeof(entry));
        ASSERT_EQ(TechHashFind(c.name, &entry), c.found) << c.name;
        if (!c.found)
            continue;
        StructureDef_t def;
        ASSERT_EQ(EdificeGet((uint16_t)c.id, &def), 1);
        EXPECT_EQ(entry.kind, TECH_HASH_KIND_STRUCTURE);
        EXPECT_EQ(entry.index, c.id);
        EXPECT_EQ(entry.descOffset, (int32_t)def.descOffset);
        EXPECT_STREQ(EdificeDescription((uint32_t)entry.descOffset), ("About structure " + std::to_string(c.id)).c_str());
    }
    // 45 characters are more than the 40 bytes a tree record has for a name; the search must
    // answer 0 for such a name.
    std::string longName(45, 'A');
    EXPECT_EQ(TechHashFind(longName.c_str(), &entry), 0);

    // After the free the table counts as empty and searches find nothing; freeing again is
    // allowed, which TearDown depends on.
    TechHashFree();
    EXPECT_EQ(TechHashCount(), 0);
    EXPECT_EQ(TechHashFind("CULTIVATED BIOMES", &entry), 0);
    TechHashFree();
}

TEST_F(TechDb, NameHashNeedsEveryStructure)
{
    std::vector<ResMember_t> holed = BuildMembers({100});
    // ReopenWith won't do here: it would keep the full edifice.bst in the archive beside the one
    // with the hole.
    TechFixtureCloseArchive();
    TechFixtureOpenArchive(holed);
    ASSERT_EQ(EdificeLoad("edifice.bst"), 1);
    ASSERT_EQ(TechTreeLoad(TECH_TREE_FILE), 1);
    ASSERT_EQ(TechHashCreate(), 1);
    TechAssertRecorder recorder;
    // The build goes on past the hole: one report for id 100, then 77 techs and the 317 other
    // structures in the table. The descriptions are not loaded, and the single report shows that
    // the build does not need them.
    TechHashBuild();
    EXPECT_EQ(recorder.Count(), 1);
    EXPECT_EQ(recorder.Last(), "Cannot get the structure by id\nedifice.bst: structure 100 has no record\n");
    EXPECT_EQ(TechHashCount(), 77 + 317);
    TechHashEntry_t entry;
    EXPECT_EQ(TechHashFind("Structure 101", &entry), 1) << "the ids after the hole are there";
}

// Structure sets of twelve words, with a guard word on each side.
TEST(TechSets, BitsOfTwelveWords)
{
    // The set starts one word in, so a write just before or after its twelve words changes a
    // guard.
    uint32_t words[TECH_SET_WORDS + 2];
    uint32_t *set = words + 1;
    std::memset(words, 0x5A, sizeof(words));
    RaceTechClearAll(set);
    EXPECT_EQ(words[0], 0x5A5A5A5Au);
    EXPECT_EQ(words[TECH_SET_WORDS + 1], 0x5A5A5A5Au);
    for (int w = 0; w < TECH_SET_WORDS; w++)
        EXPECT_EQ(set[w], 0u);

    // Bit n lies in word n / 32 under the mask 1 << (n % 32): 317 = 9 * 32 + 29 gives word 9, bit
    // 29. The rows take both ends of a word and of the set. 0 and 31 share word 0, which is why
    // the loop tests the mask and not the whole word.
    const struct {
        int32_t n;
        int word;
        uint32_t mask;
    } bits[] = {{0, 0, 1u}, {31, 0, 0x80000000u}, {32, 1, 1u}, {317, 9, 1u << 29}, {383, 11, 0x80000000u}};
    for (const auto &b : bits) {
        EXPECT_EQ(RaceTechTestBit(set, b.n), 0) << b.n;
        RaceTechSetBit(set, b.n);
        EXPECT_EQ(RaceTechTestBit(set, b.n), 1) << b.n;
        EXPECT_EQ(set[b.word] & b.mask, b.mask) << b.n;
    }
    EXPECT_EQ(set[0], 0x80000001u);
    EXPECT_EQ(RaceTechTestBit(set, 1), 0);
    // Outside the set: never set, nothing written.
    RaceTechSetBit(set, 384);
    // Unchecked, bit 384 would be the lowest bit of the guard after the set, turning 0x5A5A5A5A
    // into 0x5A5A5A5B.
    RaceTechSetBit(set, -1);
    EXPECT_EQ(RaceTechTestBit(set, 384), 0);
    EXPECT_EQ(RaceTechTestBit(set, -1), 0);
    EXPECT_EQ(words[0], 0x5A5A5A5Au);
    EXPECT_EQ(words[TECH_SET_WORDS + 1], 0x5A5A5A5Au);

    uint32_t copyWords[TECH_SET_WORDS + 2];
    // Another guard pattern than the source has, so a copy that took a word too many would show.
    std::memset(copyWords, 0x77, sizeof(copyWords));
    RaceTechCopyBits(copyWords + 1, set);
    EXPECT_EQ(std::memcmp(copyWords + 1, set, TECH_SET_WORDS * 4), 0);
    EXPECT_EQ(copyWords[0], 0x77777777u);
    EXPECT_EQ(copyWords[TECH_SET_WORDS + 1], 0x77777777u);

    RaceTechClearBit(set, 31);
    EXPECT_EQ(set[0], 1u);
    RaceTechClearBit(set, 384);
    EXPECT_EQ(words[TECH_SET_WORDS + 1], 0x5A5A5A5Au);
    EXPECT_EQ(RaceTechTestBit(copyWords + 1, 31), 1) << "the copy is its own";
}

}  // namespace

namespace {

// The game's own sources, built whole as the resource build makes the
// archive: the databases load, the hash holds every tech and structure, and
// every start record is sound against the structure database.
TEST(TechRealData, LoadsFromTheBuiltArchive)
{
    // No fixture here, so the test opens, frees and closes everything itself.
    std::vector<ResMember_t> members;
    std::string header;
    std::vector<std::string> errors;
    ASSERT_EQ(ResBuildCompile(HV_DATA_DIR, &members, &header, &errors), 1) << TechFixtureJoined(errors);
    TechFixtureOpenArchive(members);

    // One recorder spans all the loads, so a failing step can print the loader's reason.
    TechAssertRecorder recorder;
    ASSERT_EQ(EdificeLoad("edifice.bst"), 1) << recorder.Last();
    ASSERT_EQ(TechTreeLoad(TECH_TREE_FILE), 1) << recorder.Last();
    ASSERT_EQ(TechDescLoad(TECH_DESC_FILE), 1) << recorder.Last();
    ASSERT_EQ(TechFieldLoad(TECH_FIELD_FILE), 1) << recorder.Last();
    ASSERT_EQ(TechHashCreate(), 1);
    ASSERT_EQ(TechHashBuild(), 1);
    EXPECT_EQ(recorder.Count(), 0) << recorder.Last();
    EXPECT_EQ(TechHashCount(), 77 + 318);

    // A structure whose stored name equals a tech's upper-cased name would compete for the same
    // entry. Searching every tech and then every structure, and checking kind and index, shows
    // that no name in the real data is taken twice.
    for (int32_t i = 0; i < TECH_RECORD_COUNT; i++) {
        TechTreeRecord_t rec;
        ASSERT_EQ(TechTreeGetByIndex(i, &rec), 1);
        char upper[TECH_NAME_SIZE];
        TechUpperName(rec.name, upper);
        TechHashEntry_t entry;
        ASSERT_EQ(TechHashFind(upper, &entry), 1) << upper;
        EXPECT_EQ(entry.kind, TECH_HASH_KIND_TECH) << upper << " is shadowed by a structure";
        EXPECT_EQ(entry.index, i);
        EXPECT_NE(*TechTreeRecordDescription(&rec), 0) << upper;
    }
    for (int32_t id = 0; id <= 317; id++) {
        StructureDef_t def;
        ASSERT_EQ(EdificeGet((uint16_t)id, &def), 1);
        TechHashEntry_t entry;
        ASSERT_EQ(TechHashFind(def.name, &entry), 1) << def.name;
        EXPECT_EQ(entry.kind, TECH_HASH_KIND_STRUCTURE) << def.name;
        EXPECT_EQ(entry.index, id) << def.name << ": two structures of one name";
    }
    for (int32_t f = 0; f < TECH_FIELD_COUNT; f++) {
        char name[TECH_FIELD_NAME_SIZE];
        EXPECT_EQ(TechFieldName(f, name), 1) << f;
    }

    ASSERT_EQ(RaceTechOpen(RACETECH_FILE), 1);
    // Walks every valid pair: 5 * 5 + 30 * 10 = 325 start records.
    for (int32_t race = 0; race < 35; race++)
        for (int32_t level = 0; level < (race < 5 ? 5 : 10); level++) {
            ResearchRecord_t r;
            ASSERT_EQ(RaceTechGetStart(race, level, &r), 1) << race << "/" << level;
            int known = 0;
            for (int32_t id = 0; id <= 317; id++) {
                if (!RaceTechTestBit(r.structures, id))
                    continue;
                known++;
                StructureDef_t def;
                ASSERT_EQ(EdificeGet((uint16_t)id, &def), 1);
                // A race may start only with structures whose tech level it has reached in the
                // structure's own field, and which the database allows to that race.
                EXPECT_LE(def.techLevel, r.fields[def.techField].level)
                    << "race " << race << " at " << level << " knows " << def.name << " too early";
                EXPECT_TRUE(RaceSetHas(&def.races, race)) << "race " << race << " knows " << def.name;
            }
            // Structure ids end at 317, but the set has room for more. The spare bits must be
            // clear, since a set one would name a structure that does not exist.
            for (int32_t id = 318; id < TECH_SET_BITS; id++)
                EXPECT_EQ(RaceTechTestBit(r.structures, id), 0);
            EXPECT_GT(known, 0) << race << "/" << level;
        }

    RaceTechClose();
    TechHashFree();
    TechTreeFree();
    TechDescFree();
    TechFieldFree();
    EdificeFree();
    TechFixtureCloseArchive();
}

}  // namespace
