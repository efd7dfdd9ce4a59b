/*
 * Builds the inputs of the technology tests: a structure database image with its description text,
 * the technology sources as editable strings, and the archive made from them. A typical test reads
 * the sources, finds and replaces a line, compiles the three texts against an edifice image, and
 * opens the resulting members as an archive, closing it afterwards. Memory is initialised once for
 * the whole test program, not for each test. The assertion recorder keeps its count and text in
 * globals, so one recorder at a time gives meaningful results.
 */
#include "tests/support/techfixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "lib/archive/unzip.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/game/building/edifformat.h"
#include "source/system/memory.h"
#include "tests/support/testarchive.h"

namespace {

class TechEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        MemoryInit();
        OsAssertSetHandler(nullptr);
    }
};

// Registered while static objects are initialised, so it is in place before the tests start. The
// variable exists only to make that call happen; googletest takes ownership of the environment and
// deletes it.
const ::testing::Environment *const gTechEnvironment = ::testing::AddGlobalTestEnvironment(new TechEnvironment);

int gRecordedCount;
std::string gRecordedText;

// Has to be a plain function to serve as the handler, hence the globals it writes to. A null text
// is kept as an empty string, since a std::string cannot be built from null.
int RecordFailure(const char *, int, const char *text)
{
    gRecordedCount++;
    gRecordedText = text ? text : "";
    return 0;
}

}  // namespace

std::vector<uint8_t> TechFixtureEdifice(const std::vector<TechFixtureStructure> &list, std::vector<uint8_t> *desc)
{
    // Records in field order, then level order, then id order.
    std::vector<const TechFixtureStructure *> order;
    for (const TechFixtureStructure &s : list)
        order.push_back(&s);
    // Insertion sort of pointers, leaving the caller's list untouched. Field decides first, then
    // level, then id: field 1 level 2 id 9 comes before field 1 level 3 id 4. The inner loop stops
    // at the first pair already in order.
    for (size_t i = 1; i < order.size(); i++)
        for (size_t j = i; j > 0; j--) {
            const TechFixtureStructure *a = order[j - 1];
            const TechFixtureStructure *b = order[j];
            bool after = a->field != b->field ? a->field > b->field
                                              : a->level != b->level ? a->level > b->level : a->id > b->id;
            if (!after)
                break;
            std::swap(order[j - 1], order[j]);
        }
    const size_t count = order.size();
    const size_t table = EDIF_RECORDS + count * EDIF_RECORD_SIZE;
    // The id table follows the last record and has one 4-byte entry per possible id, not per
    // listed structure. Ids absent from the list keep the entry 0.
    std::vector<uint8_t> image(table + 4 * STRUCTURE_ID_COUNT, 0);
    LeWrite32(image.data() + EDIF_ID_TABLE_OFFSET, (uint32_t)table);
    desc->clear();
    for (size_t i = 0; i < count; i++) {
        const TechFixtureStructure &s = *order[i];
        StructureDef_t def;
        // Clears the padding and the fields not set below, so the same list gives the same image
        // bytes.
        std::memset(&def, 0, sizeof(def));
        std::string name = s.name.empty() ? "Structure " + std::to_string(s.id) : s.name;
        std::memcpy(def.name, name.data(), name.size());
        def.id = (uint16_t)s.id;
        def.replaces = (int16_t)s.replaces;
        def.techField = (uint8_t)s.field;
        def.techLevel = (uint8_t)s.level;
        def.excludedEmpires = (uint8_t)s.excluded;
        for (int r : s.races)
            RaceSetAdd(&def.races, r);
        for (int r = 0; s.races.empty() && r < RACE_MAX; r++)
            RaceSetAdd(&def.races, r);
        def.membership = STRUCTURE_MEMBERSHIP_ANY;
        def.requiredResource = STRUCTURE_RESOURCE_ANY;
        def.buildType = BUILD_TYPE_SELF;
        // Taken before the text is appended, so it is where this description starts. With ids 5
        // and 6 first in order, "About structure 5" and its zero byte fill 18 bytes, and the
        // second offset is 18.
        def.descOffset = (uint32_t)desc->size();
        std::string text = "About structure " + std::to_string(s.id);
        desc->insert(desc->end(), text.begin(), text.end());
        desc->push_back(0);
        const size_t at = EDIF_RECORDS + i * EDIF_RECORD_SIZE;
        std::memcpy(image.data() + at, &def, sizeof(def));
        LeWrite32(image.data() + table + 4 * (size_t)s.id, (uint32_t)at);
        // The counts live in the image itself and start at 0; each record adds one to its field
        // and one to its level within that field, so they agree with the records written.
        uint16_t fieldCount = LeRead16(image.data() + EDIF_FIELD_COUNTS + 2 * s.field);
        LeWrite16(image.data() + EDIF_FIELD_COUNTS + 2 * s.field, (uint16_t)(fieldCount + 1));
        uint8_t *levelCount = image.data() + EDIF_LEVEL_BLOCKS + EDIF_LEVEL_BLOCK_SIZE * s.field + 2 * s.level;
        LeWrite16(levelCount, (uint16_t)(LeRead16(levelCount) + 1));
        // Each empire has its own bit set indexed by structure id. With keepMask 5 and id 10,
        // empires 0 and 2 get bit 2 of byte 1 in their sets.
        for (int e = 0; e < MAX_EMPIRES; e++)
            if ((s.keepMask >> e) & 1)
                image[EDIF_KEEP_SETS + EDIF_KEEP_SET_SIZE * e + s.id / 8] |= (uint8_t)(1u << (s.id % 8));
    }
    return image;
}

TechFixtureStructure TechStructure(int id, int field, int level, int excluded, int replaces, int keepMask,
                                   const std::vector<int> &races)
{
    TechFixtureStructure s;
    s.id = id;
    s.field = field;
    s.level = level;
    s.excluded = excluded;
    s.replaces = replaces;
    s.keepMask = keepMask;
    s.races = races;
    return s;
}

std::vector<TechFixtureStructure> TechFixtureAllStructures(const std::vector<int> &missing)
{
    std::vector<TechFixtureStructure> list;
    // Id 20 lands in field 6 at level 9. As 7 and 11 share no factor, a field and level pair comes
    // back only after 77 ids.
    for (int id = 0; id < STRUCTURE_ID_COUNT; id++) {
        bool skip = false;
        for (int m : missing)
            skip = skip || m == id;
        if (!skip)
            list.push_back(TechStructure(id, id % 7, id % 11));
    }
    return list;
}

std::string TechFixtureSourceText(const std::string &name)
{
    std::ifstream in(std::string(HV_DATA_DIR) + "/tech/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_FALSE(s.str().empty()) << name;
    return s.str();
}

// Each line written ends in a newline, even if the last one of the text had none. An n outside the
// text changes no line, so a 0 from TechFixtureFindLine leaves the lines as they were.
std::string TechFixtureReplaceLine(const std::string &text, int n, const std::string &replacement)
{
    std::string out;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        number++;
        if (number == n) {
            if (!replacement.empty())
                out += replacement + "\n";
        } else {
            out += line + "\n";
        }
    }
    return out;
}

// The result counts from 1, as TechFixtureReplaceLine expects. A line shorter than the prefix does
// not match.
int TechFixtureFindLine(const std::string &text, const std::string &prefix)
{
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        number++;
        if (line.compare(0, prefix.size(), prefix) == 0)
            return number;
    }
    return 0;
}

int TechFixtureCompile(const std::string &tree, const std::string &fields, const std::string &race,
                       const std::vector<uint8_t> *edifice, std::vector<ResMember_t> *members,
                       std::vector<std::string> *errors)
{
    SrcFile_t treeFile, fieldFile, raceFile;
    std::vector<TechDef_t> techs;
    std::vector<TechFieldDef_t> fieldDefs;
    std::vector<RaceTechDef_t> records;
    int ok = SrcFileFromText("tech/techtree.txt", tree, &treeFile, errors);
    // The call stands before "&& ok" so that it runs even after an earlier failure; the messages
    // of all three texts are then collected. Parsing begins only when each text was split, and
    // building only when each one parsed.
    ok = SrcFileFromText("tech/tecfield.txt", fields, &fieldFile, errors) && ok;
    ok = SrcFileFromText("tech/racetech.txt", race, &raceFile, errors) && ok;
    if (!ok)
        return 0;
    ok = TechParseTree(treeFile, &techs, errors);
    ok = TechParseFields(fieldFile, &fieldDefs, errors) && ok;
    ok = TechParseRaceTech(raceFile, &records, errors) && ok;
    if (!ok)
        return 0;
    return TechBuildFiles(techs, fieldDefs, records, edifice, members, errors);
}

void TechFixtureOpenArchive(const std::vector<ResMember_t> &members)
{
    ASSERT_NE(TestArchiveOpen("techtest.res", members), "");
}

void TechFixtureCloseArchive(void) { UnzipCloseArchive(); }

// Clears what an earlier recorder left before the handler goes in, so Count and Last speak only of
// this one's lifetime.
TechAssertRecorder::TechAssertRecorder()
{
    gRecordedCount = 0;
    gRecordedText.clear();
    OsAssertSetHandler(RecordFailure);
}

// Puts back the null handler that the environment set, not whichever handler was active before the
// recorder.
TechAssertRecorder::~TechAssertRecorder() { OsAssertSetHandler(nullptr); }
int TechAssertRecorder::Count() const { return gRecordedCount; }
std::string TechAssertRecorder::Last() const { return gRecordedText; }

std::string TechFixtureJoined(const std::vector<std::string> &lines)
{
    std::string out;
    for (const std::string &l : lines)
        out += l + "\n";
    return out;
}
