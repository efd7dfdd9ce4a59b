#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/os/osassert.h"
#include "source/system/sysassert.h"

namespace {

std::string BlockFor(SysCrashInfoProvider_t provider, const char *file, int line, const char *message)
{
    SysSetCrashInfoProvider(provider);
    FILE *f = tmpfile();
    SysCrashLogWriteBlock(f, file, line, message);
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
    EXPECT_NE(text.find("File: main.cpp, Line: 5, Cannot retrieve binary dictionary data\n\n"
                        "Initialize State: 31\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Turn State"), std::string::npos) << text;
    EXPECT_EQ(text.find("Turn Number"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 31), "Galaxy shape: 0\tGalaxy Size: 2\n");
}

std::string _exitFile;
int _exitLine;
std::string _exitMessage;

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

}  // namespace
