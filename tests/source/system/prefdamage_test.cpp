// The preferences file when it is damaged or cannot be read: every case is
// refused or handled with its message, and nothing of the user's is lost (a
// file that cannot be read is never written over, a damaged line costs no
// other line).
//
// The file is made unreadable in ways that hold also for root, who reads
// any file whatever its mode: a folder, a pipe or a link loop in its place,
// a link to a file whose reading fails (/proc/self/mem has no page at offset
// 0, so reading it fails with EIO), and a file of mode 000 read by a child
// process that runs as an ordinary user (uid 65534 when the test runs as
// root).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/os/osmemory.h"
#include "source/system/pref.h"

namespace {

#define PREF_TEST_USER 65534   // "nobody"

std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// The type bits of a path itself (a link is not followed); 0 when absent.
mode_t TypeOf(const char *path)
{
    struct stat st;
    return lstat(path, &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// A text with NUL bytes in it, whole.
template <size_t N>
std::string Bytes(const char (&text)[N])
{
    return std::string(text, N - 1);
}

void RemoveAll(const char *path)
{
    if (TypeOf(path) == S_IFDIR)
        rmdir(path);
    else
        unlink(path);
}

// What a read prints on each stream.
struct Output_t {
    std::string out;
    std::string err;
};

class PrefDamage : public ::testing::Test {
protected:
    void SetUp() override
    {
        OsMemorySetOverride(256u << 20);
        PrefSetLobbyLaunched(0);
        PrefSetGameSettingsProvider(nullptr);
        Clean();
        PrefRead();   // no file: the settings are the program's own again
        memset(&GPreferences, 0, sizeof(GPreferences));
        PrefSetDefaults();
    }
    void TearDown() override
    {
        Clean();
        PrefRead();
        OsMemorySetOverride(0);
    }
    static void Clean()
    {
        RemoveAll("HVVKR.INI");
        unlink("HVVKR.INI.tmp");
    }
    static Output_t Read()
    {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        PrefRead();
        Output_t output;
        output.err = testing::internal::GetCapturedStderr();
        output.out = testing::internal::GetCapturedStdout();
        return output;
    }
    static Output_t Write(int *result)
    {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        *result = PrefWrite(PREF_FILE_NAME);
        Output_t output;
        output.err = testing::internal::GetCapturedStderr();
        output.out = testing::internal::GetCapturedStdout();
        return output;
    }
};

// Something that is not a readable file stands where the file should be:
// the read reports it on both streams, the defaults stand, the writer
// refuses, and the thing is left exactly as it was.
TEST_F(PrefDamage, WhatCannotBeReadIsReportedAndNeverWrittenOver)
{
    struct Case {
        const char *what;
        std::function<bool()> make;
        mode_t type;          // what stays in the file's place
        const char *reason;   // part of the message
    } cases[] = {
        {"a folder", [] { return mkdir("HVVKR.INI", 0777) == 0; }, S_IFDIR, "it is a folder"},
        {"a pipe", [] { return mkfifo("HVVKR.INI", 0666) == 0; }, S_IFIFO, "it is not a regular file"},
        {"a link to itself", [] { return symlink("HVVKR.INI", "HVVKR.INI") == 0; }, S_IFLNK,
         "symbolic links"},
        {"a link to a file whose reading fails", [] { return symlink("/proc/self/mem", "HVVKR.INI") == 0; },
         S_IFLNK, "Input/output error"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Clean();
        ASSERT_TRUE(c.make());
        memset(&GPreferences, 0, sizeof(GPreferences));
        PrefSetDefaults();
        const std::string defaults((const char *)&GPreferences, sizeof(GPreferences));

        Output_t read = Read();
        std::string message = "Can't read the HVVKR.INI file (";
        EXPECT_NE(read.err.find(message), std::string::npos) << read.err;
        EXPECT_NE(read.err.find(c.reason), std::string::npos) << read.err;
        EXPECT_NE(read.out.find(message), std::string::npos) << read.out;
        EXPECT_EQ(PrefReadFailed(), 1);
        EXPECT_EQ(std::string((const char *)&GPreferences, sizeof(GPreferences)), defaults);

        int result = 1;
        Output_t write = Write(&result);
        EXPECT_EQ(result, 0);
        EXPECT_NE(write.err.find("The HVVKR.INI file was not written"), std::string::npos) << write.err;
        EXPECT_NE(write.out.find("The HVVKR.INI file was not written"), std::string::npos) << write.out;
        EXPECT_EQ(TypeOf("HVVKR.INI"), c.type);
        EXPECT_EQ(TypeOf("HVVKR.INI.tmp"), 0u);
    }

    // Once the file can be read again, the writer writes again.
    Clean();
    WriteFile("HVVKR.INI", "SHAPE=2\n");
    Output_t read = Read();
    EXPECT_EQ(read.err, "");
    EXPECT_EQ(PrefReadFailed(), 0);
    EXPECT_EQ(GPreferences.galaxyShape, 2);
    int result = 0;
    Write(&result);
    EXPECT_EQ(result, 1);
    EXPECT_NE(ReadFile("HVVKR.INI").find("\nSHAPE=2\n"), std::string::npos);
}

TEST_F(PrefDamage, OnlyAMissingFileMeansNoPreferences)
{
    Output_t read = Read();
    EXPECT_EQ(read.out, "");
    EXPECT_EQ(read.err, "");
    EXPECT_EQ(PrefReadFailed(), 0);
    // A link to nothing is a missing file too.
    ASSERT_EQ(symlink("NOWHERE.INI", "HVVKR.INI"), 0);
    read = Read();
    EXPECT_EQ(read.err, "");
    EXPECT_EQ(PrefReadFailed(), 0);
}

// The user's own file, mode 000, read by an ordinary user: the start reads
// nothing, reports why, and the exit path's write leaves the file byte for
// byte as it was (the folder would let the writer replace it).
TEST_F(PrefDamage, UnreadableFileIsKeptByteForByte)
{
    char pattern[] = "/tmp/hv-pref-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
    const std::string file = dir + "/HVVKR.INI";
    const std::string errors = dir + "/output.txt";   // both streams of the child
    const std::string users = "CDPATH=D:\\\nHDPATH=C:\\Games\\\nSHAPE=0\nSIZE=2\nSOUNDON=ON\nVOICEVOLUME=200\n";
    WriteFile(file, users);
    ASSERT_EQ(chmod(file.c_str(), 0), 0);

    fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (fd < 0 || dup2(fd, STDERR_FILENO) < 0 || dup2(fd, STDOUT_FILENO) < 0 || chdir(dir.c_str()) != 0)
            _exit(10);
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(PREF_TEST_USER) != 0 || setuid(PREF_TEST_USER) != 0))
            _exit(11);
        PrefSetDefaults();
        PrefRead();
        if (PrefReadFailed() != 1)
            _exit(1);
        if (GPreferences.galaxyShape != 3 || GPreferences.soundOn != 0)
            _exit(2);
        if (PrefWrite(PREF_FILE_NAME) != 0)
            _exit(3);
        fflush(nullptr);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the read did not fail, 2: it changed settings, 3: it was written over";
    std::string text = ReadFile(errors);
    EXPECT_NE(text.find("Can't read the HVVKR.INI file (Permission denied)"), std::string::npos) << text;
    EXPECT_NE(text.find("The HVVKR.INI file was not written"), std::string::npos) << text;

    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    EXPECT_EQ(ReadFile(file), users);
    EXPECT_EQ(TypeOf((dir + "/HVVKR.INI.tmp").c_str()), 0u);
    unlink(file.c_str());
    unlink(errors.c_str());
    rmdir(dir.c_str());
}

// Damaged lines: each is refused or cut with its message, and costs no
// other line (the line after it is always read).
TEST_F(PrefDamage, DamagedLinesCostNoOtherLine)
{
    struct Case {
        const char *what;
        std::string text;
        std::function<bool()> holds;   // the settings the file must give
        const char *message;           // on the standard output; "" none
    } cases[] = {
        {"a NUL inside a line", Bytes("SOUNDON=ON\0junk\nSHAPE=2\n"),
         [] { return GPreferences.soundOn == 1 && GPreferences.galaxyShape == 2; }, ""},
        {"a NUL at the start of a line", Bytes("\0SIZE=0\nSHAPE=2\n"),
         [] { return GPreferences.galaxySize == 1 && GPreferences.galaxyShape == 2; }, ""},
        {"a line of NULs only", Bytes("SIZE=2\n\0\0\0\0\n\0\0SHAPE=1\nRACENUM=1\n"),
         [] { return GPreferences.galaxySize == 2 && GPreferences.galaxyShape == 3 && GPreferences.raceNum == 1; },
         ""},
        {"a NUL inside a value cuts the value", Bytes("HDPATH=C:\\Ga\0mes\nSHAPE=2\n"),
         [] { return std::strcmp(GPreferences.hdPath, "C:\\Ga") == 0 && GPreferences.galaxyShape == 2; }, ""},
        {"the last line without its line feed", "SIZE=0\nSHAPE=2",
         [] { return GPreferences.galaxySize == 0 && GPreferences.galaxyShape == 2; }, ""},
        {"a line cut inside its key", "SIZE=0\nSHA",
         [] { return GPreferences.galaxySize == 0 && GPreferences.galaxyShape == 3; }, ""},
        {"a line cut after its equals sign", "SHAPE=\nSIZE=0\n",
         [] { return GPreferences.galaxyShape == 3 && GPreferences.galaxySize == 0; }, ""},
        {"a line cut inside a name", "VICTORY=KILL\nSIZE=0\n",
         [] { return GPreferences.victory == 0 && GPreferences.galaxySize == 0; }, "is undefined"},
        {"a number too large for its field", "TIMELIMIT=99999999999999999999\nSHAPE=2\n",
         [] { return GPreferences.timeLimit == 0 && GPreferences.galaxyShape == 2; }, "out of range"},
        {"a value over the line limit", "CDPATH=" + std::string(400, 'x') + "\nSHAPE=2\n",
         [] { return std::strlen(GPreferences.cdPath) == 247 && GPreferences.galaxyShape == 2; },
         "longer than 254 characters"},
        {"a line over the limit that hides a key", std::string(254, 'y') + "SHAPE=0\nSIZE=2\n",
         [] { return GPreferences.galaxyShape == 3 && GPreferences.galaxySize == 2; },
         "longer than 254 characters"},
        {"a line of exactly the limit", "CDPATH=" + std::string(247, 'z') + "\nSHAPE=2\n",
         [] { return std::strlen(GPreferences.cdPath) == 247 && GPreferences.galaxyShape == 2; }, ""},
        {"CR LF line ends", "SOUNDON=ON\r\nSHAPE=2\r\n",
         [] { return GPreferences.soundOn == 1 && GPreferences.galaxyShape == 2; }, ""},
        {"an empty file", "", [] { return GPreferences.galaxyShape == 3; }, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Clean();
        memset(&GPreferences, 0, sizeof(GPreferences));
        PrefSetDefaults();
        WriteFile("HVVKR.INI", c.text);
        Output_t read = Read();
        EXPECT_TRUE(c.holds());
        EXPECT_EQ(read.err, "");
        if (*c.message == '\0')
            EXPECT_EQ(read.out, "");
        else
            EXPECT_NE(read.out.find(c.message), std::string::npos) << read.out;
        // A file that was read, however damaged, may be written back.
        EXPECT_EQ(PrefReadFailed(), 0);
        EXPECT_EQ(ReadFile("HVVKR.INI"), c.text);
    }
}

// The writer syncs the temporary file before it takes the target's place;
// what it leaves is the whole new file and no temporary one.
TEST_F(PrefDamage, WriteReplacesTheFileWhole)
{
    WriteFile("HVVKR.INI", "SHAPE=1\n");
    Read();
    GPreferences.galaxyShape = 2;
    int result = 0;
    Write(&result);
    ASSERT_EQ(result, 1);
    std::string text = ReadFile("HVVKR.INI");
    EXPECT_EQ(text.rfind("CDPATH=", 0), 0u) << text;
    EXPECT_NE(text.find("\nSHAPE=2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nSTARTINGSEED=0\n"), std::string::npos) << text;
    EXPECT_EQ(TypeOf("HVVKR.INI.tmp"), 0u);
}

}  // namespace
