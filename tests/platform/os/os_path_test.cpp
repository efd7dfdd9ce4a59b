/*
 * Checks how game paths with backslashes, drive letters and any letter case are mapped to the
 * entries of a case-sensitive file system. Each test runs in its own temporary tree, which SetUp
 * builds and enters and TearDown leaves and deletes, so relative paths refer to that tree. Resolve
 * exercises the path mapping alone and Find the wildcard search; the remaining tests show the same
 * mapping behind opening, removing, renaming and changing folders. Effects on disk are verified
 * with standard calls that need the exact spelling and bypass the resolver.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/os/ospath.h"
#include "tests/support/testwork.h"

namespace {

// A small tree in a fresh temp folder, which is the current folder during
// each test:
//   HVVKR.RES
//   A2.TAC  a1.tac  b1.tac
//   Data/Saves/  GAME1.SAV (10 bytes)  game2.sav (20)  Game3.Sav (3)
//                README (no dot)  notes.txt  Old/
//   Data/dup/    ABC  Abc  abc
class PathTest : public ::testing::Test {
protected:
    std::string root;
    // The folder to return to, recorded before SetUp changes it.
    std::string saved;

    // Creates or truncates the file; the parent folder has to exist already, and a failure is not
    // reported.
    static void Write(const std::string &path, size_t bytes)
    {
        std::ofstream out(path, std::ios::binary);
        out << std::string(bytes, 'x');
    }

    // A file that cannot be opened reads as an empty string, so it shows up as a mismatch with the
    // expected text.
    static std::string ReadAll(const std::string &path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Since lstat does not follow links, a dangling symbolic link counts as existing too.
    static bool Exists(const std::string &path)
    {
        struct stat st;
        return lstat(path.c_str(), &st) == 0;
    }

    void SetUp() override
    {
        saved = std::filesystem::current_path().string();
        std::string tmpl = TestWorkPath("ospathXXXXXX");
        // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated
        // buffer, from which root is then read back.
        std::vector<char> name(tmpl.begin(), tmpl.end());
        name.push_back('\0');
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        root = name.data();
        ASSERT_EQ(chdir(root.c_str()), 0);
        std::filesystem::create_directories("Data/Saves/Old");
        std::filesystem::create_directories("Data/dup");
        Write("HVVKR.RES", 5);
        Write("A2.TAC", 1);
        Write("a1.tac", 1);
        Write("b1.tac", 1);
        Write("Data/Saves/GAME1.SAV", 10);
        Write("Data/Saves/game2.sav", 20);
        Write("Data/Saves/Game3.Sav", 3);
        Write("Data/Saves/README", 4);
        Write("Data/Saves/notes.txt", 6);
        // The three names differ only in case, so they stay separate files only on a
        // case-sensitive file system.
        Write("Data/dup/ABC", 1);
        Write("Data/dup/Abc", 2);
        Write("Data/dup/abc", 3);
    }

    void TearDown() override
    {
        // Leave the tree before deleting it, or the process would remain in a folder that no
        // longer exists.
        EXPECT_EQ(chdir(saved.c_str()), 0);
        std::filesystem::remove_all(root);
    }

    static std::string Resolve(const char *gamePath)
    {
        char out[1024];
        EXPECT_EQ(OsResolvePath(gamePath, out, sizeof(out)), 1) << gamePath;
        return out;
    }

    // Collects the matches in the order they are reported. OsFindFirst already fills data with the
    // first match, hence the loop that tests at its end; a null handle means no match and gives an
    // empty list.
    static std::vector<std::string> Find(const char *pattern)
    {
        std::vector<std::string> names;
        OsFindData_t data;
        OsFind_t *find = OsFindFirst(pattern, &data);
        if (find == nullptr)
            return names;
        do
            names.push_back(data.name);
        while (OsFindNext(find, &data));
        EXPECT_EQ(OsFindNext(find, &data), 0);   // stays at the end
        OsFindClose(find);
        return names;
    }
};

TEST_F(PathTest, ResolvesGamePathsToTheRealEntries)
{
    // The expected text is compared literally, so it also fixes what is not simplified. In the
    // case with "..", Saves is matched, the ".." is kept as written, and DUP is then looked up in
    // Data and becomes dup.
    struct Case {
        const char *game, *real;
    } cases[] = {
        {"data\\saves\\game1.sav", "Data/Saves/GAME1.SAV"},
        {"DATA\\\\SAVES\\\\GAME2.SAV", "Data/Saves/game2.sav"},      // doubled separators
        {"data//saves/\\\\game3.sav", "Data/Saves/Game3.Sav"},       // mixed runs
        {"\\hvvkr.res", "HVVKR.RES"},                                // drive-less root: the current folder
        {"C:\\Data\\saves", "Data/Saves"},                           // drive dropped
        {"d:hvvkr.res", "HVVKR.RES"},
        {"data\\saves\\", "Data/Saves/"},                            // trailing separator kept once
        {"data\\saves\\New.sav", "Data/Saves/New.sav"},              // missing last component
        {"data\\Missing\\SAVES\\x.TXT", "Data/Missing/SAVES/x.TXT"}, // the rest after a miss as given
        {"hvvkr.res\\inside", "HVVKR.RES/inside"},                   // a file is no folder
        {"data\\dup\\aBc", "Data/dup/ABC"},                          // case-only twins: first in byte order
        {"data\\dup\\abc", "Data/dup/abc"},                          // exact spelling preferred
        {"data\\dup\\Abc", "Data/dup/Abc"},
        {".\\data\\saves\\..\\DUP\\ABC", "./Data/Saves/../dup/ABC"},
        {"\\", "."},
        {"C:", "."},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Resolve(c.game), c.real) << c.game;
}

TEST_F(PathTest, ResolvesAbsolutePathsBelowTheirRoot)
{
    std::string game = root + "\\DATA\\saves\\readme";
    EXPECT_EQ(Resolve(game.c_str()), root + "/Data/Saves/README");
    // A forward slash alone stays the file system root, whereas the lone backslash in the table
    // above becomes the current folder.
    EXPECT_EQ(Resolve("/"), "/");
}

TEST_F(PathTest, ResultThatDoesNotFitIsRefused)
{
    // "Data/Saves/GAME1.SAV" is 20 characters.
    char out[21];
    EXPECT_EQ(OsResolvePath("data\\saves\\game1.sav", out, 21), 1);
    EXPECT_STREQ(out, "Data/Saves/GAME1.SAV");
    // The size includes the terminator: 20 characters need 21 bytes, so 20 is refused and the
    // buffer is left as an empty string.
    EXPECT_EQ(OsResolvePath("data\\saves\\game1.sav", out, 20), 0);
    EXPECT_STREQ(out, "");
    // With size 0 there is no room even for a terminator, so only the return value reports the
    // refusal.
    EXPECT_EQ(OsResolvePath("data\\saves\\game1.sav", out, 0), 0);
}

TEST_F(PathTest, FileOperationsGoThroughTheResolver)
{
    FILE *f = OsFileOpen("DATA\\SAVES\\GAME2.SAV", "rb");
    ASSERT_NE(f, nullptr);
    char buffer[64];
    // Up to 64 bytes are requested; getting 20 identifies game2.sav, the one save file of that
    // size.
    EXPECT_EQ(fread(buffer, 1, sizeof(buffer), f), 20u);
    fclose(f);
    EXPECT_EQ(OsFileOpen("data\\saves\\nothere.sav", "rb"), nullptr);
    EXPECT_EQ(OsFileOpen("", "rb"), nullptr);

    // A new file keeps its given name in the real folder.
    f = OsFileOpen("data\\SAVES\\New.SAV", "wb");
    ASSERT_NE(f, nullptr);
    fputs("new", f);
    fclose(f);
    EXPECT_EQ(ReadAll("Data/Saves/New.SAV"), "new");

    EXPECT_EQ(OsFileExists("data\\saves\\NEW.sav"), 1);
    // Folders count as existing too.
    EXPECT_EQ(OsFileExists("DATA\\SAVES"), 1);
    EXPECT_EQ(OsFileExists("data\\saves\\other.sav"), 0);
    EXPECT_EQ(OsRemoveFile("DATA\\saves\\new.sav"), 1);
    EXPECT_FALSE(Exists("Data/Saves/New.SAV"));
    EXPECT_EQ(OsRemoveFile("DATA\\saves\\new.sav"), 0);
    EXPECT_EQ(OsRemoveFile("data\\saves\\old"), 0);   // not a file
    EXPECT_TRUE(Exists("Data/Saves/Old"));
}

TEST_F(PathTest, RenameReplacesTheExistingTargetWhateverItsCase)
{
    { std::ofstream("auto.sav") << "second"; }
    { std::ofstream("LAST.SAV") << "first"; }
    // Both names are resolved: auto.sav is the source and LAST.SAV the target. The target keeps
    // its on-disk spelling and takes the new content; without the lookup a second file, last.sav,
    // would appear beside it.
    EXPECT_EQ(OsRenameFile("AUTO.SAV", "last.sav"), 1);
    EXPECT_EQ(ReadAll("LAST.SAV"), "second");
    EXPECT_FALSE(Exists("last.sav"));
    EXPECT_FALSE(Exists("auto.sav"));
    EXPECT_EQ(OsRenameFile("auto.sav", "last.sav"), 0);   // gone

    // A target that does not exist keeps its spelling.
    EXPECT_EQ(OsRenameFile("last.SAV", "data\\saves\\Game9.sav"), 1);
    EXPECT_EQ(ReadAll("Data/Saves/Game9.sav"), "second");
}

TEST_F(PathTest, DirectoriesAreMadeAndEntered)
{
    EXPECT_EQ(OsMakeDirectory("data\\NewDir"), 1);
    EXPECT_TRUE(std::filesystem::is_directory("Data/NewDir"));
    // NewDir is found despite the different case; otherwise a twin folder would be created.
    EXPECT_EQ(OsMakeDirectory("DATA\\newdir"), 0);                // exists
    EXPECT_EQ(OsMakeDirectory("data\\absent\\child"), 0);        // no parent

    EXPECT_EQ(OsSetCurrentDirectory("data\\SAVES\\"), 1);
    char cwd[4096];
    ASSERT_EQ(OsGetCurrentDirectory(cwd, sizeof(cwd)), 1);
    // The temporary path may lead through a symbolic link, so the comparison uses the path with
    // links resolved.
    std::string real = std::filesystem::canonical(root + "/Data/Saves").string();
    EXPECT_EQ(std::string(cwd), real);
    // Lookups now start in Data/Saves, and the buffer is simply reused for the result.
    EXPECT_EQ(OsResolvePath("..\\dup\\abc", cwd, sizeof(cwd)), 1);
    EXPECT_STREQ(cwd, "../dup/abc");
    EXPECT_EQ(OsFileExists("game1.sav"), 1);

    // One byte short, as the terminator does not fit; the call with one more succeeds.
    EXPECT_EQ(OsGetCurrentDirectory(cwd, real.size()), 0);
    EXPECT_STREQ(cwd, "");
    EXPECT_EQ(OsGetCurrentDirectory(cwd, real.size() + 1), 1);
    EXPECT_EQ(OsSetCurrentDirectory("nowhere"), 0);
}

TEST_F(PathTest, FindMatchesWildcardsWithoutCaseInByteOrder)
{
    using Names = std::vector<std::string>;
    // Byte order puts capitals before small letters, so Game3.Sav comes before game2.sav. A
    // pattern ending in ".*" also accepts names without a dot, such as README, but "*.?" matches
    // nothing here. A plain name lists all its case twins, where the resolver would pick one. An
    // empty pattern after the last separator finds nothing.
    struct Case {
        const char *pattern;
        Names names;
    } cases[] = {
        {"data\\saves\\*.sav", {"GAME1.SAV", "Game3.Sav", "game2.sav"}},
        {"DATA\\SAVES\\game?.SAV", {"GAME1.SAV", "Game3.Sav", "game2.sav"}},
        {"data\\saves\\*", {"GAME1.SAV", "Game3.Sav", "Old", "README", "game2.sav", "notes.txt"}},
        {"data\\saves\\*.*", {"GAME1.SAV", "Game3.Sav", "Old", "README", "game2.sav", "notes.txt"}},
        {"data\\saves\\readme.*", {"README"}},
        {"data\\saves\\*e*", {"GAME1.SAV", "Game3.Sav", "README", "game2.sav", "notes.txt"}},
        {"data\\saves\\g*1*", {"GAME1.SAV"}},
        {"data\\saves\\*.?", {}},
        {"data\\saves\\NOTES.TXT", {"notes.txt"}},
        {"data\\saves\\*.tac", {}},
        {"data\\saves\\", {}},
        {"data\\nothere\\*", {}},
        {"a*.tac", {"A2.TAC", "a1.tac"}},   // the current folder
        {"\\A*.TAC", {"A2.TAC", "a1.tac"}},
        {"C:*.res", {"HVVKR.RES"}},
        {"data\\dup\\abc", {"ABC", "Abc", "abc"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Find(c.pattern), c.names) << c.pattern;
}

TEST_F(PathTest, FindReportsSizesAndFolders)
{
    OsFindData_t data;
    // The filler makes sure that the zeros checked later were written by the search and were not
    // there before.
    memset(&data, 0x55, sizeof(data));
    OsFind_t *find = OsFindFirst("Data\\Saves\\*", &data);
    ASSERT_NE(find, nullptr);
    // The name is copied into a string because each OsFindNext call reuses data.
    struct Entry {
        std::string name;
        int64_t size;
        int32_t isDirectory;
    };
    std::vector<Entry> seen;
    do
        seen.push_back({data.name, data.size, data.isDirectory});
    while (OsFindNext(find, &data));
    OsFindClose(find);
    // The indexes below rely on byte order: GAME1.SAV, Game3.Sav, Old, README, game2.sav,
    // notes.txt.
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0].size, 10);   // GAME1.SAV
    EXPECT_EQ(seen[0].isDirectory, 0);
    EXPECT_EQ(seen[2].name, "Old");
    EXPECT_EQ(seen[2].isDirectory, 1);
    // A folder reports size 0, not the size the file system gives for its entry.
    EXPECT_EQ(seen[2].size, 0);
    EXPECT_EQ(seen[4].size, 20);   // game2.sav

    // Nothing found: no handle and the data untouched.
    memset(&data, 0x55, sizeof(data));
    EXPECT_EQ(OsFindFirst("*.none", &data), nullptr);
    EXPECT_EQ((unsigned char)data.name[0], 0x55);
    // Closing a null handle has to be accepted, so a caller may close after a search that found
    // nothing.
    OsFindClose(nullptr);
}

}   // namespace
