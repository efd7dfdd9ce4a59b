// The resource builder as a whole: the game's real sources (the word
// contract, loading through the game's own dictionary and text database
// code), reproducible outputs that are only rewritten when they change, the
// install folder's preferences, and the program's fault reports.
#include "tools/resbuild/resbuilder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "lib/archive/unzip.h"
#include "lib/archive/zipformat.h"
#include "platform/os/osbytes.h"
#include "source/lexicon/dchar.h"
#include "source/lexicon/lexicon.h"
#include "source/lexicon/textdb.h"
#include "source/system/memory.h"
#include "tools/resbuild/inidefault.h"
#include "tools/resbuild/lexcompile.h"
#include "tools/resbuild/srctext.h"
#include "tools/resbuild/tdbcompile.h"

namespace fs = std::filesystem;

namespace {

// Tests the resource builder from its compile steps up to the finished program. The real sources
// are built once by RealBuild and shared; the archive is then opened with the game's own reader,
// and its words and tips are compared with the sources and with the numbers in WordContract.
// Further builds in folders of their own check that outputs are reproducible and rewritten only on
// a change, and that a player's preferences survive. The last test runs the program on small
// made-up sources and compares exit codes and messages. Memory is set up once before the tests,
// since they call into game code.
class ResBuildEnvironment : public ::testing::Environment {
public:
    void SetUp() override { MemoryInit(); }
};
// The variable exists so that the call runs during static initialisation, before the tests are
// started. GoogleTest takes ownership of the environment and deletes it, so nothing here may do
// so.
const ::testing::Environment *const gResBuildEnvironment =
    ::testing::AddGlobalTestEnvironment(new ResBuildEnvironment);

// Reads the bytes unchanged, with no line-end conversion. A file that is missing or cannot be
// opened gives an empty string, not an error.
std::string ReadFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const fs::path &path, const std::string &content)
{
    // Parent folders are made first because an ofstream does not create them. An existing file is
    // replaced, and the stream closes on return, so the content is there for the next reader.
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << content;
}

// A fresh, empty folder of the test's working folder.
fs::path FreshFolder(const std::string &name)
{
    // The path is made absolute because the preferences need an absolute install folder. Whatever
    // an earlier run left under the name is deleted, so each name belongs to one use; taking
    // "real" again would delete the build that RealBuild shares.
    fs::path p = fs::absolute(fs::path("scratch") / name);
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// Ends each line with a line break, the last one too, which is also how the program prints its
// errors. The fault test builds its expected output on that.
std::string Joined(const std::vector<std::string> &lines)
{
    std::string s;
    for (const std::string &l : lines)
        s += l + "\n";
    return s;
}

// The words of the real dictionary sources, checked and sorted.
std::vector<LexWordDef_t> RealWords()
{
    std::vector<LexWordDef_t> words;
    std::vector<std::string> errors;
    // A directory iterator gives files in no fixed order. Collecting the paths in a set sorts
    // them, so words and errors come out in the same order on each run.
    std::set<std::string> names;
    for (const fs::directory_entry &e : fs::directory_iterator(fs::path(HV_DATA_DIR) / "lexicon"))
        if (e.path().extension() == ".txt")
            names.insert(e.path().string());
    for (const std::string &name : names) {
        SrcFile_t file;
        EXPECT_EQ(SrcFileRead(name, name, &file, &errors), 1) << Joined(errors);
        EXPECT_EQ(LexParseSource(file, &words, &errors), 1) << Joined(errors);
    }
    // The check runs once over the words of all files, because two files can use the same number
    // or symbol.
    EXPECT_EQ(LexCheckWords(&words, &errors), 1) << Joined(errors);
    return words;
}

// The symbols and numbers that the game's code relies on.
std::vector<std::pair<std::string, uint32_t>> WordContract()
{
    std::vector<std::pair<std::string, uint32_t>> c;
    // Numbers the symbols upwards from first and pairs them with the listed word numbers. The call
    // for WORD_EMPIRE_SHORT_ gives WORD_EMPIRE_SHORT_0 = 122, WORD_EMPIRE_SHORT_1 = 320 and so on.
    auto series = [&c](const char *stem, int first, std::vector<uint32_t> numbers) {
        for (size_t i = 0; i < numbers.size(); i++)
            c.emplace_back(std::string(stem) + std::to_string(first + (int)i), numbers[i]);
    };
    series("WORD_EMPIRE_SHORT_", 0, {122, 320, 324, 560, 1060});
    series("WORD_EMPIRE_NAME_", 0, {124, 322, 326, 562, 1062});
    series("WORD_EMPIRE_PEOPLE_", 0, {1295, 1303, 1307, 1311, 1327});
    series("WORD_EMPIRE_RACE_", 0, {1297, 1305, 1309, 1313, 1329});
    c.emplace_back("WORD_EMPIRE_UNKNOWN", 797);
    // The position in the list decides the symbol, not the size of the number: index 1 is word 371
    // and index 2 is word 370. Sorting these lists would break the contract.
    series("WORD_ESPIONAGE_FRAME_", 0, {369, 371, 370, 372, 373});
    series("WORD_SABOTAGE_FRAME_", 0, {374, 376, 375, 377, 378});
    series("WORD_TECH_FIELD_", 0, {391, 393, 394, 396, 398, 402});
    series("WORD_STRUCT_RESOURCE_", 0, {38, 56, 230, 410, 559, 878, 1260, 1415, 871, 47, 48, 239, 1447, 970, 1450});
    series("WORD_STRUCT_MEMBERSHIP_", 0, {437, 800, 862, 1188, 6, 527, 184});
    // Indexes 7 and 8 have no word, so the series resumes at 9. The loading test leaves out the
    // same two.
    series("WORD_STRUCT_MEMBERSHIP_", 9, {35, 979, 277});
    series("WORD_STRUCT_LIMIT_", 0, {795, 884, 883});
    // The races are split where their numbers jump. The gaps hold words of the empires: 1295 and
    // 1297 lie between races 16 and 17, 1303 to 1313 between races 18 and 19, and 1327 and 1329
    // between races 24 and 25.
    series("WORD_RACE_", 5, {1271, 1273, 1275, 1277, 1279, 1281, 1283, 1285, 1287, 1289, 1291, 1293});
    series("WORD_RACE_", 17, {1299, 1301});
    series("WORD_RACE_", 19, {1315, 1317, 1319, 1321, 1323, 1325});
    series("WORD_RACE_", 25, {1331, 1333, 1335, 1337, 1339, 1341, 1343, 1345, 1347, 1349});
    series("WORD_MONSTER_", 36, {98, 205, 159, 115, 418, 1250, 262, 648});
    series("WORD_MEET_EMPIRE_", 0, {123, 321, 325, 561, 1061});
    // Each empire has 30 consecutive words for meeting minor races 5 to 34, starting at its base.
    // Empire 1 meeting race 34 is word 446 + 29 = 475.
    const uint32_t base[5] = {126, 446, 327, 564, 1064};
    for (int e = 0; e < 5; e++)
        for (int race = 5; race <= 34; race++)
            c.emplace_back("WORD_MEET_MINOR_" + std::to_string(e) + "_" + std::to_string(race),
                           base[e] + (uint32_t)(race - 5));
    c.emplace_back("WORD_LIST_TEMPLATE", 799);
    return c;
}

TEST(ResBuild, RealSourcesKeepTheWordContract)
{
    std::vector<LexWordDef_t> words = RealWords();
    // A word can carry several symbols, so the map is filled by symbol and more than one entry may
    // lead to the same number.
    std::map<std::string, uint32_t> bySymbol;
    for (const LexWordDef_t &w : words)
        for (const std::string &s : w.symbols)
            bySymbol[s] = w.number;
    std::vector<std::pair<std::string, uint32_t>> contract = WordContract();
    // Guards the list itself: 259 entries in the order WordContract adds them, so a line dropped
    // there by accident is noticed. A new series needs its own term here.
    EXPECT_EQ(contract.size(), 5u * 4 + 1 + 10 + 6 + 15 + 10 + 3 + 30 + 8 + 5 + 150 + 1);
    for (const auto &c : contract) {
        auto found = bySymbol.find(c.first);
        if (found == bySymbol.end()) {
            // Records the failure and goes on, so one run names every missing symbol.
            ADD_FAILURE() << c.first << " is missing";
            continue;
        }
        EXPECT_EQ(found->second, c.second) << c.first;
    }
    // Only word 0 may have an empty text.
    for (const LexWordDef_t &w : words)
        EXPECT_FALSE(w.text.empty() && w.number != 0) << w.symbols[0] << " has an empty text";
    // The highest number in the contract is 1450, and counting from 0 makes that 1451 words.
    EXPECT_GE(LexWordCount(words), 1451u);
}

// The real sources built once into the test's folder.
const fs::path &RealBuild()
{
    static fs::path folder;
    // The folder is set before the build starts, so the build is tried once even if it fails;
    // later callers get the same path. Tests can run in any order or alone, because whichever
    // calls first does the building.
    if (folder.empty()) {
        folder = FreshFolder("real");
        ResBuildOptions_t options{HV_DATA_DIR, (folder / "install").string(), (folder / "generated/lexwords.h").string()};
        std::vector<std::string> written;
        std::vector<std::string> errors;
        EXPECT_EQ(ResBuildRun(options, &written, &errors), 1) << Joined(errors);
        // The folder was empty, so all three outputs are new: the archive, the preferences and the
        // generated header.
        EXPECT_EQ(written.size(), 3u);
    }
    return folder;
}

TEST(ResBuild, RealSourcesLoadThroughTheGame)
{
    const fs::path archive = RealBuild() / "install" / "HVVKR.RES";
    ASSERT_EQ(UnzipOpenArchiveChecked(archive.c_str()), 0);
    // The dictionary is a member of the archive, so the archive has to be open before this call.
    ASSERT_EQ(LexiconLoad(), 1);

    std::set<std::string> names;
    for (int e = 0; e < 5; e++) {
        const char *race = LexiconGetEmpireRaceName(e);
        EXPECT_GT(std::strlen(LexiconGetEmpireShortName(e)), 0u) << e;
        EXPECT_GT(std::strlen(LexiconGetEmpirePeopleName(e)), 0u) << e;
        // insert reports false for a text already in the set, which makes this a check that no two
        // empires share a name.
        EXPECT_TRUE(names.insert(LexiconGetEmpireName(e)).second) << e;
        EXPECT_TRUE(std::strstr(LexiconGetEmpireName(e), race) != NULL) << e;
        // First contact with an empire names it, whoever meets it.
        for (int player = 0; player < 5; player++)
            EXPECT_TRUE(std::strstr(LexiconGetMeetRaceText(player, e), race) != NULL) << player << " meets " << e;
    }
    // Index 7 lies past the five empires, and the lookup must answer with the fallback word
    // instead of failing.
    EXPECT_STREQ(LexiconGetEmpireName(7), "Unknown");

    // Every race and monster has a name of its own, and every first-contact
    // text of a minor race speaks of that race.
    std::set<std::string> raceNames;
    std::set<std::string> meetTexts;
    // Covers minor races 5 to 34 and monsters 36 to 43. Id 35 has no entry in the word contract
    // and is skipped, which leaves 30 + 8 = 38 names.
    for (int race = 5; race <= 43; race++) {
        if (race == 35)
            continue;
        EXPECT_TRUE(raceNames.insert(LexiconGetRaceName(race)).second) << race << " " << LexiconGetRaceName(race);
        // Monsters have a name but no first-contact text in the contract.
        if (race > 34)
            continue;
        for (int player = 0; player < 5; player++) {
            const char *text = LexiconGetMeetRaceText(player, race);
            // strstr must not be given a null pointer, so a missing text ends the test here.
            ASSERT_TRUE(text != NULL);
            EXPECT_TRUE(std::strstr(text, LexiconGetRaceName(race)) != NULL) << player << " meets " << race;
            // One set serves all five players, so a text may not be repeated between players
            // either: 5 * 30 = 150 different texts.
            EXPECT_TRUE(meetTexts.insert(text).second) << player << " meets " << race;
        }
    }
    EXPECT_EQ(raceNames.size(), 38u);
    EXPECT_EQ(meetTexts.size(), 150u);

    // The framing questions take the area and the victim's names.
    for (int e = 0; e < 5; e++) {
        for (const char *text : {LexiconGetEspionageFrameText(e), LexiconGetSabotageFrameText(e)}) {
            // The placeholders are searched for literally in the unexpanded text, so a translation
            // or rewording that drops one is caught.
            for (const char *placeholder : {"%l1", "%2", "%3", "%4"})
                EXPECT_TRUE(std::strstr(text, placeholder) != NULL) << e << " " << placeholder << ": " << text;
        }
    }
    for (int f = 0; f < 6; f++)
        EXPECT_GT(std::strlen(LexiconGetTechFieldName(f)), 0u) << f;
    for (int k = 0; k < 15; k++)
        EXPECT_GT(std::strlen(LexiconGetStructureResourceName(k)), 0u) << k;
    for (int k : {0, 1, 2, 3, 4, 5, 6, 9, 10, 11})
        EXPECT_GT(std::strlen(LexiconGetStructureMembershipName(k)), 0u) << k;
    for (int k = 0; k < 3; k++)
        EXPECT_GT(std::strlen(LexiconGetStructureLimitName(k)), 0u) << k;

    // The list template joins names the English way, in the order given.
    const char *texts[] = {"A", "B", "C", "D"};
    const char *lists[] = {"A", "A and B", "A, B and C", "A, B, C and D"};
    for (int n = 1; n <= 4; n++) {
        char out[64];
        // Word 799 is the list template of the word contract. One template has to serve all
        // lengths: a single name without a joining word, two with "and" alone, and commas before
        // that from three names on.
        d_charExpandList(out, LexiconGetWord(799), n, texts);
        EXPECT_STREQ(out, lists[n - 1]) << n;
    }

    // The teaching tips, every one of them, under the keys of the source.
    std::vector<TdbEntryDef_t> tips;
    std::vector<std::string> errors;
    SrcFile_t file;
    ASSERT_EQ(SrcFileRead(std::string(HV_DATA_DIR) + "/text/teachtip.txt", "teachtip.txt", &file, &errors), 1);
    ASSERT_EQ(TdbParseSource(file, &tips, &errors), 1) << Joined(errors);
    EXPECT_GE(tips.size(), 60u);
    TextDB_t *db = TextDBLoad("teachtip.tdb");
    ASSERT_TRUE(db != NULL);
    const char *endTurn = TextDBGetText(db, 1001);
    ASSERT_TRUE(endTurn != NULL);
    // rfind with position 0 can match only at the start, so this asks whether the tip begins with
    // "End Turn.".
    EXPECT_EQ(std::string(endTurn).rfind("End Turn.", 0), 0u) << endTurn;
    for (const TdbEntryDef_t &tip : tips) {
        const char *text = TextDBGetText(db, tip.key);
        ASSERT_TRUE(text != NULL) << tip.key;
        EXPECT_EQ(text, tip.text) << tip.key;
    }
    // A key with no entry must give NULL. The value fits an unsigned 32-bit key but not a signed
    // one.
    EXPECT_TRUE(TextDBGetText(db, 4000000000u) == NULL);
    // The database and the dictionary are released before the archive they were loaded from is
    // closed.
    TextDBFree(db);

    LexiconFree();
    UnzipCloseArchive();
}

TEST(ResBuild, ArchiveHoldsTheCompiledMembersDeflated)
{
    std::vector<ResMember_t> members;
    std::string header;
    std::vector<std::string> errors;
    // Compiles in memory without writing anything, which gives the expected members and header to
    // hold against the files of the shared build.
    ASSERT_EQ(ResBuildCompile(HV_DATA_DIR, &members, &header, &errors), 1) << Joined(errors);
    ASSERT_GE(members.size(), 2u);
    EXPECT_TRUE(std::any_of(members.begin(), members.end(),
                            [](const ResMember_t &m) { return m.name == "lexicon.dic"; }));
    // Strictly ascending names mean a sorted archive and also that no name occurs twice.
    for (size_t i = 1; i < members.size(); i++)
        EXPECT_LT(members[i - 1].name, members[i].name);
    EXPECT_EQ(header, ReadFile(RealBuild() / "generated" / "lexwords.h"));

    // The archive is looked at in two ways: as raw bytes, to see how it is laid out, and through
    // the game's reader, to see that the content comes back.
    const std::string zip = ReadFile(RealBuild() / "install" / "HVVKR.RES");
    ASSERT_EQ(UnzipOpenArchiveChecked((RealBuild() / "install" / "HVVKR.RES").c_str()), 0);
    ASSERT_EQ(UnzipGetMemberCount(), (int)members.size());
    // The local headers follow each other from the start: name, no extra
    // field, the text members deflated.
    size_t at = 0;
    for (size_t i = 0; i < members.size(); i++) {
        // The header must lie inside the file before its fields are read.
        ASSERT_LE(at + ZIP_LOCAL_SIZE, zip.size());
        const uint8_t *local = (const uint8_t *)zip.data() + at;
        EXPECT_EQ(LeRead32(local), ZIP_LOCAL_SIGNATURE);
        uint16_t nameLength = LeRead16(local + ZIP_LOCAL_NAME_LENGTH);
        EXPECT_EQ(std::string((const char *)local + ZIP_LOCAL_SIZE, nameLength), members[i].name);
        EXPECT_EQ(LeRead16(local + ZIP_LOCAL_EXTRA_LENGTH), 0);
        EXPECT_EQ(LeRead16(local + ZIP_LOCAL_METHOD), ZIP_METHOD_DEFLATED) << members[i].name;
        EXPECT_EQ(LeRead32(local + ZIP_LOCAL_UNCOMPRESSED), members[i].data.size());
        // Steps over header, name and packed data to the next header. With the standard header of
        // 30 bytes, the 11 letters of "lexicon.dic" and, say, 1000 packed bytes, the next one is
        // 1041 bytes further on. The extra field needs no term because its length was checked to
        // be 0, and the sizes must stand in the local header itself for this to work.
        at += ZIP_LOCAL_SIZE + nameLength + LeRead32(local + ZIP_LOCAL_COMPRESSED);

        void *buffer = NULL;
        int32_t size = 0;
        ASSERT_EQ(UnzipLoadFile(members[i].name.c_str(), &buffer, &size), UNZIP_OK) << members[i].name;
        EXPECT_EQ(std::vector<uint8_t>((uint8_t *)buffer, (uint8_t *)buffer + size), members[i].data);
        // The reader allocates the buffer for each member, so it has to be given back on each
        // pass.
        UnzipFreeFile(buffer);
    }
    UnzipCloseArchive();
}

TEST(ResBuild, TwoBuildsAreByteIdenticalAndARebuildTouchesNothing)
{
    const fs::path a = FreshFolder("again_a");
    const fs::path b = FreshFolder("again_b");
    std::vector<std::string> written;
    std::vector<std::string> errors;
    for (const fs::path &p : {a, b}) {
        ResBuildOptions_t options{HV_DATA_DIR, (p / "install").string(), (p / "lexwords.h").string()};
        ASSERT_EQ(ResBuildRun(options, &written, &errors), 1) << Joined(errors);
    }
    EXPECT_EQ(ReadFile(a / "install" / "HVVKR.RES"), ReadFile(b / "install" / "HVVKR.RES"));
    EXPECT_EQ(ReadFile(a / "lexwords.h"), ReadFile(b / "lexwords.h"));
    // The shared build is a third one in another folder, so equality here also shows that the
    // archive does not depend on where it is written.
    EXPECT_EQ(ReadFile(a / "install" / "HVVKR.RES"), ReadFile(RealBuild() / "install" / "HVVKR.RES"));
    // The preferences differ only in the folder they name.
    std::string iniA;
    std::string iniB;
    std::string error;
    // The slash is added because IniBuildDefault refuses a folder without one, while the options
    // name the install folder without it.
    ASSERT_EQ(IniBuildDefault((a / "install").string() + "/", &iniA, &error), 1) << error;
    ASSERT_EQ(IniBuildDefault((b / "install").string() + "/", &iniB, &error), 1) << error;
    EXPECT_EQ(ReadFile(a / "install" / "HVVKR.INI"), iniA);
    EXPECT_EQ(ReadFile(b / "install" / "HVVKR.INI"), iniB);

    // Building again writes nothing: the files keep their times.
    const fs::file_time_type old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    const fs::path outputs[] = {a / "install" / "HVVKR.RES", a / "install" / "HVVKR.INI", a / "lexwords.h"};
    for (const fs::path &p : outputs)
        fs::last_write_time(p, old);
    // Emptied first, so the check below sees the names from this run alone.
    written.clear();
    ResBuildOptions_t options{HV_DATA_DIR, (a / "install").string(), (a / "lexwords.h").string()};
    ASSERT_EQ(ResBuildRun(options, &written, &errors), 1) << Joined(errors);
    EXPECT_TRUE(written.empty()) << Joined(written);
    for (const fs::path &p : outputs)
        EXPECT_TRUE(fs::last_write_time(p) == old) << p;
    // New content goes through a file with the ending ".new", and none of these may be left
    // behind.
    for (const fs::directory_entry &e : fs::directory_iterator(a / "install"))
        EXPECT_NE(e.path().extension(), ".new") << e.path();
}

TEST(ResBuild, WriteIfChangedLeavesEqualFilesAlone)
{
    const fs::path dir = FreshFolder("write");
    const std::string path = (dir / "out.bin").string();
    // Starts at a value the function does not report, so the 1 below must have been set by the
    // call.
    int written = -1;
    std::string error;
    ASSERT_EQ(ResBuildWriteIfChanged(path, "abc", 3, &written, &error), 1) << error;
    EXPECT_EQ(written, 1);
    EXPECT_EQ(ReadFile(path), "abc");

    const fs::file_time_type old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(path, old);
    ASSERT_EQ(ResBuildWriteIfChanged(path, "abc", 3, &written, &error), 1) << error;
    EXPECT_EQ(written, 0);
    EXPECT_TRUE(fs::last_write_time(path) == old);

    // Each content is compared with the one written before it. "abd" has the same length as "abc",
    // so size alone cannot decide; "ab" is the beginning of "abd", so comparing just the new bytes
    // would miss the change; the empty content must still shorten the file to nothing.
    for (const std::string &content : {std::string("abd"), std::string("ab"), std::string("")}) {
        ASSERT_EQ(ResBuildWriteIfChanged(path, content.data(), content.size(), &written, &error), 1) << error;
        EXPECT_EQ(written, 1) << content;
        EXPECT_EQ(ReadFile(path), content);
    }
    EXPECT_FALSE(fs::exists(path + ".new"));
    // The function does not create folders: a missing parent gives 0 and an error text.
    EXPECT_EQ(ResBuildWriteIfChanged((dir / "missing" / "x").string(), "a", 1, &written, &error), 0);
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
}

// The preferences file of a freshly started program (the fixture the
// preferences' own tests read) with both path lines naming folder.
std::string DefaultPreferences(const std::string &folder)
{
    const std::string emptyPaths = "CDPATH=\nHDPATH=\n";
    // The fixture has to start with the two empty path lines, since they are cut off and replaced
    // by the filled ones.
    std::string fresh = ReadFile(HV_PREF_DEFAULT_FILE);
    EXPECT_EQ(fresh.compare(0, emptyPaths.size(), emptyPaths), 0) << fresh;
    // The cut is limited to the length of the text, because substr throws when its start lies past
    // the end, as it would for a missing fixture.
    return "CDPATH=" + folder + "\nHDPATH=" + folder + "\n" + fresh.substr(std::min(emptyPaths.size(), fresh.size()));
}

TEST(ResBuild, WritesTheDefaultPreferences)
{
    std::string text;
    std::string error;
    ASSERT_EQ(IniBuildDefault("/games/hv vkr/", &text, &error), 1) << error;
    EXPECT_EQ(text, DefaultPreferences("/games/hv vkr/"));
    EXPECT_EQ(IniNamesFolder(text, "/games/hv vkr/"), 1);
    EXPECT_EQ(IniNamesFolder(text, "/games/other/"), 0);

    // A slash, INI_MAX_PATH - 2 letters and a slash make a path of exactly the permitted length,
    // 246. The first line is then 7 characters of "CDPATH=", the path and a line break, 254 in
    // all.
    const std::string longest = "/" + std::string(INI_MAX_PATH - 2, 'p') + "/";
    ASSERT_EQ(IniBuildDefault(longest, &text, &error), 1) << error;
    EXPECT_EQ(text.substr(0, text.find('\n') + 1).size(), 254u);  // what the game reads in one line

    const struct {
        std::string folder;
        const char *error;
    } refused[] = {
        {"games/hv/", "the install folder 'games/hv/' is not an absolute path"},
        {"", "the install folder '' is not an absolute path"},
        {"/games/hv", "the install folder '/games/hv' does not end in a '/'"},
        {"/a=b/", "the install folder '/a=b/' holds a '=' or a line break, which the preferences file cannot hold"},
        {"/a\nb/", "the install folder '/a\nb/' holds a '=' or a line break, which the preferences file cannot hold"},
        {"/" + std::string(INI_MAX_PATH - 1, 'p') + "/",
         "the install folder path is 247 characters long; the preferences file holds at most 246"},
    };
    for (const auto &r : refused) {
        // The marker shows that a refused folder leaves the output text untouched, so a caller
        // keeps what it had.
        text = "unchanged";
        EXPECT_EQ(IniBuildDefault(r.folder, &text, &error), 0) << r.folder;
        EXPECT_EQ(error, r.error);
        EXPECT_EQ(text, "unchanged");
    }
}

TEST(ResBuild, KeepsThePlayersPreferences)
{
    const fs::path dir = FreshFolder("prefs");
    const fs::path ini = dir / "install" / "HVVKR.INI";
    const std::string folder = (dir / "install").string() + "/";
    ResBuildOptions_t options{HV_DATA_DIR, (dir / "install").string(), (dir / "lexwords.h").string()};
    std::vector<std::string> written;
    std::vector<std::string> errors;
    ASSERT_EQ(ResBuildRun(options, &written, &errors), 1) << Joined(errors);

    // The player's own settings for this folder stay.
    std::string mine = "CDPATH=" + folder + "\nHDPATH=" + folder + "\nSOUNDON=ON\nSHAPE=1\n";
    // The text differs from the defaults in everything but the two path lines, so it can survive
    // only if those lines alone decide whether the file is kept.
    WriteFile(ini, mine);
    written.clear();
    ASSERT_EQ(ResBuildRun(options, &written, &errors), 1) << Joined(errors);
    EXPECT_EQ(ReadFile(ini), mine);
    EXPECT_TRUE(written.empty()) << Joined(written);

    // A file that names another folder (a moved build tree) is made anew.
    std::string defaults;
    std::string error;
    ASSERT_EQ(IniBuildDefault(folder, &defaults, &error), 1) << error;
    // Four ways not to name this folder: a wrong first path, a later HDPATH line that contradicts
    // a correct one, a missing HDPATH line, and a text with no settings at all. One correct line
    // is not enough to keep the file.
    for (const std::string &other : {"CDPATH=/elsewhere/\nHDPATH=" + folder + "\n",
                                     "CDPATH=" + folder + "\nHDPATH=" + folder + "\nHDPATH=/elsewhere/\n",
                                     "CDPATH=" + folder + "\n", std::string("garbage")}) {
        WriteFile(ini, other);
        written.clear();
        ASSERT_EQ(ResBuildRun(options, &written, &errors), 1) << Joined(errors);
        EXPECT_EQ(ReadFile(ini), defaults) << other;
        // The archive and the header have not changed, so the preferences are the one file
        // reported.
        EXPECT_EQ(written, std::vector<std::string>{ini.string()}) << other;
    }
}

// Runs the built program; its exit code, and its output with the error
// output.
int RunProgram(const std::string &arguments, std::string *output)
{
    // The arguments go through the shell as they are and must arrive already quoted. Joining the
    // error output to the normal output lets a test compare everything the program prints as one
    // text.
    std::string command = std::string("'") + HV_RESBUILD_PROGRAM + "' " + arguments + " 2>&1";
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == NULL)
        return -1;
    output->clear();
    char buffer[4096];
    size_t got;
    // The pipe is read to its end before it is closed; a program with a lot to print would
    // otherwise be cut off or wait for a reader.
    while ((got = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        output->append(buffer, got);
    int status = pclose(pipe);
    // pclose gives a wait status, not the exit code, so the code has to be taken out of it. A
    // program ended by a signal gives -1, the same as one that could not be started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Arguments(const fs::path &dir)
{
    // Quotes each path so that a working folder with spaces stays one argument. The sources are
    // expected in "data" under dir, where the tests write them.
    return "--data '" + (dir / "data").string() + "' --out '" + (dir / "install").string() + "' --header '" +
           (dir / "generated" / "lexwords.h").string() + "'";
}

TEST(ResBuild, ProgramBuildsAndReportsFaultsByFileAndLine)
{
    const fs::path good = FreshFolder("program_good");
    WriteFile(good / "data" / "lexicon" / "words.txt", "# words\n122 WORD_EMPIRE_SHORT_0 \"Concord\"\n");
    WriteFile(good / "data" / "text" / "teachtip.txt", "1001: End Turn.\n");
    // Not a picture at all, yet the build must succeed: folders other than the builder's own are
    // left alone.
    WriteFile(good / "data" / "pictures" / "unknown.png", "another builder's business");
    std::string output;
    EXPECT_EQ(RunProgram(Arguments(good), &output), 0) << output;
    EXPECT_NE(output.find("resbuild: wrote " + (good / "install" / "HVVKR.RES").string()), std::string::npos)
        << output;
    EXPECT_TRUE(fs::exists(good / "install" / "HVVKR.INI"));
    EXPECT_NE(ReadFile(good / "generated" / "lexwords.h").find("    WORD_EMPIRE_SHORT_0 = 122,\n"), std::string::npos);
    EXPECT_EQ(RunProgram(Arguments(good), &output), 0) << output;
    EXPECT_EQ(output, "");  // nothing changed, nothing written

    const struct {
        std::vector<std::pair<std::string, std::string>> files;
        std::vector<std::string> messages;
    } cases[] = {
        {{{"lexicon/words.txt", "# words\n122 WORD_A \"a\"\n122 WORD_B \"b\"\n"}},
         {"data/lexicon/words.txt:3: duplicate word number 122 (WORD_A has it at data/lexicon/words.txt:2)"}},
        {{{"lexicon/a.txt", "1 WORD_A \"a\"\n"}, {"lexicon/b.txt", "\n2 WORD_A \"b\"\n"}},
         {"data/lexicon/b.txt:2: duplicate symbol WORD_A (first given to word 1 at data/lexicon/a.txt:1)"}},
        {{{"text/tips.txt", "1: ok\n"}}, {"data/lexicon: missing: the dictionary sources live there"}},
        {{{"lexicon/words.txt", "1 WORD_A \"a\"\n"}, {"lexicon/notes.md", "notes"}},
         {"data/lexicon/notes.md: not a dictionary source (sources are .txt files)"}},
        {{{"lexicon/words.txt", "1 WORD_A \"a\"\n"}, {"text/TeachTip.txt", "1: a\n"}},
         {"data/text/TeachTip.txt: the database name 'TeachTip' must be 1 to 8 lower-case letters, digits or "
          "underscores (an 8.3 member name)"}},
        {{{"lexicon/words.txt", "1 WORD_A \"a\"\n"}, {"text/teachtips.txt", "1: a\n"}},
         {"data/text/teachtips.txt: the database name 'teachtips' must be 1 to 8 lower-case letters, digits or "
          "underscores (an 8.3 member name)"}},
        {{{"lexicon/words.txt", "1 WORD_A \"a\"\n"}, {"text/tips.txt", "1: a\n\n2: b\n1: c\n"}},
         {"data/text/tips.txt:4: duplicate key 1 (first at data/text/tips.txt:1)"}},
        {{{"lexicon/words.txt", "1 WORD_A \"\xE4\xB8\xAD\"\n"}, {"text/tips.txt", "oops\n"}},
         {"data/lexicon/words.txt:1:11: character U+4E2D has no form in the game's code page",
          "data/text/tips.txt:1:1: expected a key (0 to 4294967295, decimal or 0x hexadecimal) followed by ':' and "
          "the text"}},
    };
    int n = 0;
    for (const auto &c : cases) {
        const fs::path dir = FreshFolder("program_bad_" + std::to_string(n++));
        fs::create_directories(dir / "data");
        for (const auto &f : c.files)
            WriteFile(dir / "data" / f.first, f.second);
        // The closing line counts the faults and takes an "s" for any number but one: "1 error,
        // nothing written", "2 errors, nothing written".
        std::string expected = Joined(c.messages) + "resbuild: " + std::to_string(c.messages.size()) + " error" +
                               (c.messages.size() == 1 ? "" : "s") + ", nothing written\n";
        EXPECT_EQ(RunProgram(Arguments(dir), &output), 1) << output;
        // The whole output is compared, so an additional message fails the case as much as a
        // missing one. The messages name files from "data/" on, not by the full path passed in,
        // which keeps them the same in any working folder.
        EXPECT_EQ(output, expected);
        // One fault in any source holds back both the archive and the header.
        EXPECT_FALSE(fs::exists(dir / "install" / "HVVKR.RES"));
        EXPECT_FALSE(fs::exists(dir / "generated" / "lexwords.h"));
    }

    // Faults in the command line end with code 2, apart from 1 for faults in the sources and 0 for
    // success.
    EXPECT_EQ(RunProgram("--data", &output), 2);
    EXPECT_NE(output.find("resbuild: no value after '--data'"), std::string::npos) << output;
    EXPECT_EQ(RunProgram("--frobnicate x", &output), 2);
    EXPECT_NE(output.find("resbuild: unknown argument '--frobnicate'"), std::string::npos) << output;
    // Both given options are well formed, but --header is missing, so the program answers with its
    // usage text.
    EXPECT_EQ(RunProgram("--data x --out y", &output), 2);
    EXPECT_NE(output.find("usage: resbuild"), std::string::npos) << output;
}

}  // namespace
