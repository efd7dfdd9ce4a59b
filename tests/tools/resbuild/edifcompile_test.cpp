// The structure compiler: the real sources compile; a source that breaks a
// rule the game relies on is refused with a message naming the fault.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "tests/support/buildingfixture.h"

namespace {

// Each default initialiser reads one source text afresh, so a plain `Sources s;` is already a full
// input that compiles. A test spoils one field of its own copy and hands the whole struct to
// Compile; the next object starts from the real texts again.
struct Sources {
    std::string table = BuildingSourceText(EDIF_SOURCE_TABLE);
    std::string desc = BuildingSourceText(EDIF_SOURCE_DESC);
    std::string benefits = BuildingSourceText(EDIF_SOURCE_BENEFITS);
    std::string sets = BuildingSourceText(EDIF_SOURCE_BUILDSETS);
};

// Keeps comment and blank lines, so index i is always line i + 1 of the text;
// MessagesNameTheFileAndLine relies on this. The newlines are dropped, and a newline at the very
// end makes no extra empty line.
std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// Puts a newline after each line, the last one too: "a" and "b" give "a\nb\n". With Lines as its
// inverse, an edit leaves all untouched lines at their old numbers.
std::string Join(const std::vector<std::string> &lines)
{
    std::string out;
    for (const std::string &l : lines)
        out += l + "\n";
    return out;
}

// Splits at each comma and knows nothing of quotes, which stay part of the cell; that is why new
// names are passed with their quotes on. "a,,b" gives three cells, the middle one empty, while
// "a,b," gives only two, as getline finds nothing after the last comma.
std::vector<std::string> Cells(const std::string &line)
{
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, ','))
        cells.push_back(cell);
    return cells;
}

// Blank lines and # lines count neither as the header nor as a row, so the first line that passes
// here is the header.
bool IsData(const std::string &line) { return !line.empty() && line[0] != '#'; }

// Sets the cell of column of the row whose first cell is key (the structure
// tables hold no commas inside cells).
void SetCell(std::string *text, const std::string &key, const std::string &column, const std::string &value)
{
    std::vector<std::string> lines = Lines(*text);
    std::vector<std::string> header;
    bool done = false;
    for (std::string &line : lines) {
        if (!IsData(line))
            continue;
        // The header must be met before any row, since its cell positions are the only link from a
        // column name to an index.
        if (header.empty()) {
            header = Cells(line);
            continue;
        }
        std::vector<std::string> cells = Cells(line);
        // The whole first cell is compared, so key 9 does not hit row 99. Only this line is then
        // rebuilt.
        if (cells.empty() || cells[0] != key)
            continue;
        // The index comes from the header but is used on the row, so the row must have a cell at
        // that position. The key cell can be changed too: key 201, column id, value 200 makes a
        // second row 200.
        for (size_t c = 0; c < header.size(); c++)
            if (header[c] == column)
                cells[c] = value, done = true;
        line.clear();
        for (size_t c = 0; c < cells.size(); c++)
            line += (c ? "," : "") + cells[c];
        break;
    }
    // A key or column that isn't in the text fails here, before the text is written back, so a
    // case can't pass for an edit that never took place. The ASSERT macros return from the
    // function, which has to be void for that; hence the edit through a pointer.
    ASSERT_TRUE(done) << key << " " << column;
    *text = Join(lines);
}

// Removes the rows (or description entries) whose line starts with prefix.
void RemoveLine(std::string *text, const std::string &prefix)
{
    std::vector<std::string> lines = Lines(*text);
    std::vector<std::string> kept;
    size_t removed = 0;
    for (size_t i = 0; i < lines.size(); i++) {
        // Matches at the start of a line only, so the prefix has to carry its separator: "7: "
        // leaves entry 17 alone, and "200," can't hit a longer id.
        if (lines[i].compare(0, prefix.size(), prefix) == 0) {
            removed++;
            // A description goes on over its indented lines.
            while (i + 1 < lines.size() && !lines[i + 1].empty() && lines[i + 1][0] == ' ')
                i++;
            // By now i rests on the last indented line of the entry, and the loop's own step moves
            // on to the next entry.
            continue;
        }
        kept.push_back(lines[i]);
    }
    // Exactly one entry must go. With none removed the sources would still be whole, and with two
    // the case would test more than the fault it names.
    ASSERT_EQ(removed, 1u) << prefix;
    *text = Join(kept);
}

// The first argument is only a label here: the texts are already in memory, and the label comes
// back as the start of the messages, as in "data/structures/edifice.csv:". The tests expect 1 for
// success and 0 for a refusal.
int Compile(const Sources &s, std::vector<ResMember_t> *members, std::vector<std::string> *errors)
{
    return EdifCompileTexts("data/structures", s.table, s.desc, s.benefits, s.sets, members, errors);
}

TEST(StructureCompiler, RealSourcesCompileIntoEightFiles)
{
    Sources s;
    std::vector<ResMember_t> members;
    std::vector<std::string> errors;
    ASSERT_EQ(Compile(s, &members, &errors), 1) << (errors.empty() ? "" : errors[0]);
    std::vector<std::string> names;
    for (const ResMember_t &m : members)
        names.push_back(m.name);
    // Comparing the whole vector checks count, names and order at once. The order matters to the
    // next check, which takes member 0 to be edifice.bst.
    EXPECT_EQ(names, (std::vector<std::string>{"edifice.bst", "edifdesc.bst", "edifbnft.bst", "bldset1.bin",
                                               "bldset2.bin", "bldset3.bin", "bldset4.bin", "bldset5.bin"}));
    // 740 header bytes, 318 records, the id table.
    EXPECT_EQ(members[0].data.size(), 740u + 176u * 318u + 4u * 318u);
    // The same sources give the same bytes.
    std::vector<ResMember_t> again;
    ASSERT_EQ(Compile(s, &again, &errors), 1);
    for (size_t i = 0; i < members.size(); i++)
        EXPECT_EQ(members[i].data, again[i].data) << members[i].name;
}

// One edit that spoils good sources and a piece of the message it must cause. The label what
// appears only in failure output.
struct BrokenCase {
    const char *what;
    std::function<void(Sources *)> edit;
    const char *expect;
};

TEST(StructureCompiler, RefusesBrokenSources)
{
    // Since the unedited sources compile, a refusal must come from the edit. Several cases sit
    // right on a limit: id 318 is one past the last id 317, and benefit type 45 one past 44, the
    // last one used in the benefit case below.
    const BrokenCase cases[] = {
        {"missing id", [](Sources *s) { RemoveLine(&s->table, "200,"); }, "structure id 200 is missing"},
        {"duplicate id", [](Sources *s) { SetCell(&s->table, "201", "id", "200"); },
         "structure id 200 is defined twice"},
        {"duplicate name (case apart)", [](Sources *s) { SetCell(&s->table, "1", "name", "\"TRADE goods\""); },
         "is the name of structure 0 too"},
        {"empty name", [](Sources *s) { SetCell(&s->table, "1", "name", "\"\""); }, "name: empty"},
        {"name too long",
         [](Sources *s) { SetCell(&s->table, "1", "name", "\"A Name Far Too Long For The Forty Byte Field\""); },
         "longer than 39 bytes"},
        {"id out of range", [](Sources *s) { SetCell(&s->table, "317", "id", "318"); }, "id: 318 is out of range"},
        {"tech level", [](Sources *s) { SetCell(&s->table, "9", "techLevel", "11"); }, "techLevel: 11 is out of range"},
        {"tech field", [](Sources *s) { SetCell(&s->table, "9", "techField", "7"); }, "techField: 7 is out of range"},
        {"benefit type", [](Sources *s) { SetCell(&s->table, "9", "benefitType", "45"); },
         "benefitType: 45 is out of range"},
        {"build type", [](Sources *s) { SetCell(&s->table, "9", "buildType", "31"); }, "31 is no build type"},
        {"category", [](Sources *s) { SetCell(&s->table, "9", "category", "5"); }, "category: 5 is out of range"},
        {"limit kind", [](Sources *s) { SetCell(&s->table, "9", "limitKind", "3"); }, "limitKind: 3 is out of range"},
        {"membership", [](Sources *s) { SetCell(&s->table, "9", "membership", "7"); }, "7 is no membership kind"},
        {"cost", [](Sources *s) { SetCell(&s->table, "9", "buildCost", "70000"); }, "buildCost: 70000 is out of range"},
        {"cost without room for a turn", [](Sources *s) { SetCell(&s->table, "9", "buildCost", "49152"); },
         "leaves no room for a turn of industry"},
        {"unrest measure that calms nobody", [](Sources *s) { SetCell(&s->table, "39", "ownerValue1", "0"); },
         "structure 39 is empire 1's unrest measure: its value for empire 1"},
        {"not a number", [](Sources *s) { SetCell(&s->table, "9", "space", "ten"); }, "'ten' is not a whole number"},
        {"empire letters", [](Sources *s) { SetCell(&s->table, "9", "excludedEmpires", "KX"); },
         "must be empire letters"},
        {"race list", [](Sources *s) { SetCell(&s->table, "9", "races", "3-40"); }, "races: '3-40'"},
        {"picture stem", [](Sources *s) { SetCell(&s->table, "9", "pictureStem", "Agronomy"); },
         "pictureStem: 'Agronomy'"},
        {"replaces nothing", [](Sources *s) { SetCell(&s->table, "99", "replaces", "99"); }, "which is no other structure"},
        {"replacement loop", [](Sources *s) { SetCell(&s->table, "98", "replaces", "106"); },
         "replacement chain comes back to it"},
        {"defence battery role", [](Sources *s) { SetCell(&s->table, "5", "benefitType", "19"); },
         "structure 5 is the defence batteries"},
        {"defence batteries without a second name", [](Sources *s) { SetCell(&s->table, "5", "altName", "\"\""); },
         "the reports count them by their second name"},
        {"fleet command unpowered", [](Sources *s) { SetCell(&s->table, "6", "energyCost", "0"); },
         "it needs an energy cost"},
        {"shipyard for all", [](Sources *s) { SetCell(&s->table, "54", "excludedEmpires", "-"); },
         "structure 54 is empire 1's basic shipyard"},
        {"minor shipyard open to empires", [](Sources *s) { SetCell(&s->table, "15", "excludedEmpires", "KV"); },
         "it must exclude every empire"},
        {"unrest measure", [](Sources *s) { SetCell(&s->table, "44", "benefitType", "20"); },
         "structure 44 is empire 3's unrest measure"},
        {"track build type", [](Sources *s) { SetCell(&s->table, "145", "buildType", "2"); },
         "farm track 1) must have build type 1"},
        {"family benefit", [](Sources *s) { SetCell(&s->table, "145", "benefitType", "2"); },
         "needs benefit type 0"},
        {"track out of order", [](Sources *s) { SetCell(&s->table, "146", "techLevel", "0"); },
         "below the level before it"},
        {"track start", [](Sources *s) { SetCell(&s->table, "88", "techLevel", "1"); },
         "must be available at tech level 0"},
        {"family field", [](Sources *s) { SetCell(&s->table, "116", "techField", "2"); },
         "belongs to tech field 3, not 2"},
        {"family empire", [](Sources *s) { SetCell(&s->table, "125", "excludedEmpires", "VPD"); },
         "build type 24 is empire 0's"},
        {"scanner group only", [](Sources *s) { SetCell(&s->table, "8", "buildType", "30"); },
         "build type 30 is kept for the scanner group"},
        {"scanner order", [](Sources *s) { SetCell(&s->table, "24", "techLevel", "2"); },
         "tech levels must rise in the order 12, 13, 24, 14"},
        {"jobs on a non-worker", [](Sources *s) { SetCell(&s->table, "1", "jobSlots", "10"); },
         "only worker structures"},
        {"worker without jobs", [](Sources *s) { SetCell(&s->table, "98", "jobSlots", "0"); }, "needs job slots"},
        {"farm worth nothing to an owner", [](Sources *s) { SetCell(&s->table, "98", "ownerValue3", "0"); },
         "a food structure needs a value for every owner (ownerValue3 is 0)"},
        {"power plant worth nothing to others", [](Sources *s) { SetCell(&s->table, "116", "ownerValue5", "0"); },
         "an energy structure needs a value"},
        {"missing column",
         [](Sources *s) {
             // Cuts the last column name out of the header but puts the newline back, or the
             // header would run into the first row. The 6 is the length of ",keep\n". The rows
             // keep their cells, so only the header is at fault.
             std::string &t = s->table;
             t.replace(t.find(",keep\n"), 6, "\n");
         },
         "the column 'keep' is missing"},
        {"missing description", [](Sources *s) { RemoveLine(&s->desc, "7: "); }, "structure 7 has no description"},
        {"description of no structure", [](Sources *s) { s->desc += "400: Nothing.\n"; }, "key 400 is no structure id"},
        {"described twice", [](Sources *s) { s->desc += "7: Again.\n"; }, "structure 7 is described twice"},
        {"benefit name missing", [](Sources *s) { RemoveLine(&s->benefits, "44,"); }, "benefit type 44 has no name"},
        {"benefit named twice", [](Sources *s) { s->benefits += "3,\"Again\"\n"; }, "benefit type 3 is named twice"},
        {"build set of an excluded empire", [](Sources *s) { s->sets += "1,1,21,1\n"; }, "excludes empire 1"},
        {"build set number", [](Sources *s) { s->sets += "6,1,5,1\n"; }, "set: 6 is out of range"},
        {"build set structure", [](Sources *s) { s->sets += "1,1,318,1\n"; }, "structureId: 318 is out of range"},
    };
    for (const BrokenCase &c : cases) {
        // Built inside the loop, so that no case sees the edit of the one before it.
        Sources s;
        c.edit(&s);
        std::vector<ResMember_t> members;
        std::vector<std::string> errors;
        EXPECT_EQ(Compile(s, &members, &errors), 0) << c.what;
        // A refused compile must hand out no members at all, not even those of the sources that
        // were sound.
        EXPECT_TRUE(members.empty()) << c.what;
        bool found = false;
        // Any message may match, not just the first, because one edit can break more than one
        // rule.
        for (const std::string &e : errors)
            found = found || e.find(c.expect) != std::string::npos;
        EXPECT_TRUE(found) << c.what << ": no message with \"" << c.expect << "\"; first: "
                           << (errors.empty() ? "(none)" : errors[0]);
    }
}

TEST(StructureCompiler, MessagesNameTheFileAndLine)
{
    Sources s;
    SetCell(&s.table, "9", "techLevel", "11");
    std::vector<ResMember_t> members;
    std::vector<std::string> errors;
    ASSERT_EQ(Compile(s, &members, &errors), 0);
    ASSERT_FALSE(errors.empty());
    // Row of id 9 sits on the line after the comment block, the header and ids 0 to 8.
    std::vector<std::string> lines = Lines(s.table);
    size_t line = 0;
    // The line is searched for instead of written down as a number, so the test holds when the
    // comment block grows. The comma in "9," keeps rows such as 99 out, and the + 1 turns the
    // index into a line number counted from 1.
    for (size_t i = 0; i < lines.size(); i++)
        if (lines[i].compare(0, 2, "9,") == 0)
            line = i + 1;
    EXPECT_EQ(errors[0].rfind("data/structures/edifice.csv:" + std::to_string(line) + ": ", 0), 0u) << errors[0];
}

TEST(StructureCompiler, FolderWithoutASourceIsRefused)
{
    std::vector<ResMember_t> members;
    std::vector<std::string> errors;
    EXPECT_EQ(EdifCompileFolder("no/such/folder", "data/structures", &members, &errors), 0);
    // One message for each of the four sources: the check goes on after the first missing file, so
    // a single run names them all.
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_NE(errors[0].find("edifice.csv: missing"), std::string::npos) << errors[0];
}

}  // namespace
