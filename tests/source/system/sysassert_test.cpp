/*
 * Checks the text of a crash log block and the path a failed assertion takes. The block tests feed
 * fixed values through a provider, write to a temporary file and compare what was written. The
 * assertion tests go two ways: with an exit handler set, the failure is recorded in this process
 * and execution goes on; without one, the process ends, so the failure runs in a death test child
 * and the parent reads the log file it left. Providers and handlers are shared settings, so they
 * are set back to null after use.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/os/osassert.h"
#include "source/system/sysassert.h"

namespace {

// Returns the block exactly as written, byte for byte. The provider is set only for the duration
// of the call, so a later test starts without one.
std::string BlockFor(SysCrashInfoProvider_t provider, const char *file, int line, const char *message)
{
    SysSetCrashInfoProvider(provider);
    FILE *f = tmpfile();
    SysCrashLogWriteBlock(f, file, line, message);
    // The position after writing is the block's length. The rewind is also what allows a read to
    // follow a write on the same stream.
    long size = ftell(f);
    rewind(f);
    std::string text(size, '\0');
    size_t got = fread(text.data(), 1, size, f);
    text.resize(got);
    fclose(f);
    SysSetCrashInfoProvider(nullptr);
    return text;
}

void InTurn(SysCrashInfo_t *out)
{
    *out = {17, 3, 12345, 2, 1, 1, 42};
}

// Turn state is 0 while the turn number is 7, so leaving out the turn lines must depend on the
// state, not on an empty number.
void BeforeGame(SysCrashInfo_t *out)
{
    *out = {31, 1, 99, 0, 2, 0, 7};
}

TEST(CrashLog, BlockHasBannerAndFieldsInOrder)
{
    std::string text = BlockFor(InTurn, "empire.cpp", 210, "count > 0");
    // Banner: an empty line, 37 dashes, the title with a ctime stamp and an empty line.
    ASSERT_EQ(text.rfind("\n-------------------------------------\nHV:VKR ", 0), 0u) << text;
    size_t stampEnd = text.find("\n\nVersion Under Test: 53\n");
    ASSERT_NE(stampEnd, std::string::npos) << text;
    // The stamp starts after 1 line feed, 37 dashes, 1 line feed and the 7 characters of "HV:VKR
    // ": 1 + 37 + 1 + 7 = 46.
    std::string stamp = text.substr(46, stampEnd - 46);
    EXPECT_EQ(stamp.size(), 24u) << stamp;   // "Sat Dec 26 05:20:53 2026"
    EXPECT_NE(text.find("Version Under Test: 53\n"
                        "File: empire.cpp, Line: 210, count > 0\n"
                        "Initialize State: 17\n"
                        "Player Empire: 3\tStarting Seed: 12345\n"
                        "Galaxy shape: 2\tGalaxy Size: 1\n"
                        "Turn State: 1\n"
                        "Turn Number: 42\n"),
              std::string::npos)
        << text;
}

TEST(CrashLog, TurnLinesOnlyDuringATurn)
{
    std::string text = BlockFor(BeforeGame, "main.cpp", 5, "Cannot retrieve binary dictionary data\n");
    // The message brings its own line feed and the block adds another, hence the empty line before
    // the state.
    EXPECT_NE(text.find("File: main.cpp, Line: 5, Cannot retrieve binary dictionary data\n\n"
                        "Initialize State: 31\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Turn State"), std::string::npos) << text;
    EXPECT_EQ(text.find("Turn Number"), std::string::npos) << text;
    // The expected ending is 31 characters long, so this also proves that nothing follows the
    // galaxy line.
    EXPECT_EQ(text.substr(text.size() - 31), "Galaxy shape: 0\tGalaxy Size: 2\n");
}

std::string _exitFile;
int _exitLine;
std::string _exitMessage;

// Returns instead of ending the process, which lets the failed assertion hand its result back to
// the test.
void RecordingExit(const char *file, int line, const char *message)
{
    _exitFile = file;
    _exitLine = line;
    _exitMessage = message;
}

TEST(AssertFailed, GoesToTheExitPathAndReturnsZeroWhileItRuns)
{
    SysAssertInstall();
    SysSetExitHandler(RecordingExit);
    int value = 0;
    int result = GASSERT(value == 1);
    // Both handlers are cleared before the checks, so the passing assertion below runs without
    // them.
    SysSetExitHandler(nullptr);
    OsAssertSetHandler(nullptr);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(_exitFile, "sysassert_test.cpp");
    EXPECT_GT(_exitLine, 0);
    EXPECT_EQ(_exitMessage, "value == 1");
    EXPECT_EQ(GASSERT(value == 0), 1);
}

TEST(AssertFailed, WithoutExitPathWritesCrashLogAndEndsWithMinusOne)
{
    std::remove("crash.log");
    // The handler is installed in the child only; the log file outlives it. An exit code of -1 is
    // seen by the parent as 255, its low eight bits.
    EXPECT_EXIT(
        {
            SysAssertInstall();
            GASSERT_MSG(false, "Freeing DB Pool");
        },
        testing::ExitedWithCode(255), "");
    FILE *f = fopen("crash.log", "r");
    ASSERT_NE(f, nullptr);
    char buffer[1024] = {};
    size_t got = fread(buffer, 1, sizeof(buffer) - 1, f);
    fclose(f);
    std::string text(buffer, got);
    EXPECT_NE(text.find("File: sysassert_test.cpp, Line: "), std::string::npos) << text;
    EXPECT_NE(text.find(", Freeing DB Pool\nInitialize State: 0\n"), std::string::npos) << text;
}

// The reason reaches the standard error whatever becomes of the log: the
// message line as the block has it (a message of several lines whole), then
// where the block went or why it could not be written.
TEST(AssertFailed, MessageGoesToTheStandardErrorAndTheLogItIsGiven)
{
    struct Case {
        const char *log;        // SysCrashLogSetPath; NULL: the default
        const char *written;    // the file that gets the block; NULL: none
        const char *message;
        // Searched for anywhere in the child's error output, so a pattern may start in the middle
        // of a line.
        const char *stderrPattern;
    } cases[] = {
        {nullptr, "crash.log", "Freeing DB Pool",
         "HV:VKR: File: sysassert_test.cpp, Line: [0-9]+, Freeing DB Pool\nHV:VKR: the report is in crash.log\n"},
        {"other.log", "other.log", "Cannot retrieve planet binary file\nplanet.pst: the file is short\n",
         "Line: [0-9]+, Cannot retrieve planet binary file\nplanet.pst: the file is short\n"
         "HV:VKR: the report is in other.log\n"},
        {"nofolder/crash.log", nullptr, "size > 0",
         "Line: [0-9]+, size > 0\nHV:VKR: the crash log nofolder/crash.log cannot be written: No such file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        // Without this, the log left by the first case would make the last one, which expects no
        // crash.log, fail.
        std::remove("crash.log");
        std::remove("other.log");
        EXPECT_EXIT(
            {
                SysCrashLogSetPath(c.log);
                SysAssertInstall();
                GASSERT_MSG(false, c.message);
            },
            testing::ExitedWithCode(255), c.stderrPattern);
        if (c.written == nullptr) {
            // A log path that cannot be opened must not fall back to the default file.
            FILE *none = fopen("crash.log", "r");
            EXPECT_EQ(none, nullptr);
            if (none != nullptr)
                fclose(none);
            continue;
        }
        FILE *f = fopen(c.written, "r");
        // Not ASSERT: a death test's child runs this code too, on its way to
        // the next case.
        EXPECT_NE(f, nullptr);
        if (f == nullptr)
            continue;
        // Reading one byte less than the zeroed buffer holds keeps it terminated for the failure
        // message.
        char buffer[1024] = {};
        size_t got = fread(buffer, 1, sizeof(buffer) - 1, f);
        fclose(f);
        EXPECT_NE(std::string(buffer, got).find(std::string(", ") + c.message), std::string::npos) << buffer;
    }
    std::remove("other.log");
}

}  // namespace
