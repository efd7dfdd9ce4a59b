// autoplay on a damaged resource archive: it ends with 255, prints the
// reason (the loader's text, the member and what is wrong) on the standard
// error and nothing on the standard output, and keeps its crash log beside
// its files: in the --dir folder, or without one in the folder it was
// started from, with no temporary folder left behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "lib/archive/unzip.h"
#include "platform/os/osbytes.h"
#include "source/system/memory.h"
#include "tools/resbuild/zipwrite.h"

namespace fs = std::filesystem;

namespace {

struct Member_t {
    std::string name;
    std::vector<uint8_t> data;
};

std::string ReadFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every member of the build's resource archive.
const std::vector<Member_t> &InstallMembers()
{
    static std::vector<Member_t> members = [] {
        std::vector<Member_t> out;
        std::string path = std::string(HV_TEST_INSTALL_DIR) + "/HVVKR.RES";
        MemoryInit();
        if (UnzipOpenArchiveChecked(path.c_str()) != 0) {
            ADD_FAILURE() << "cannot open " << path;
            return out;
        }
        for (int i = 0; i < UnzipGetMemberCount(); i++) {
            const char *name = UnzipGetMemberName(i);
            void *buffer = nullptr;
            int32_t size = 0;
            if (UnzipLoadFile(name, &buffer, &size) != UNZIP_OK) {
                ADD_FAILURE() << "cannot read " << name;
                continue;
            }
            const uint8_t *bytes = (const uint8_t *)buffer;
            out.push_back(Member_t{name, std::vector<uint8_t>(bytes, bytes + size)});
            UnzipFreeFile(buffer);
        }
        UnzipCloseArchive();
        MemoryShutdown();
        return out;
    }();
    return members;
}

// The build's archive with one member edited, written to path.
bool WriteDamaged(const fs::path &path, const char *member, const std::function<void(std::vector<uint8_t> *)> &edit)
{
    std::string error;
    ZipWriter_t *zip = ZipWriterOpen(path.c_str(), &error);
    if (zip == nullptr)
        return false;
    bool found = false;
    for (const Member_t &m : InstallMembers()) {
        std::vector<uint8_t> data = m.data;
        if (strcasecmp(m.name.c_str(), member) == 0) {
            edit(&data);
            found = true;
        }
        if (!ZipWriterAdd(zip, m.name.c_str(), data.data(), data.size(), 1, &error))
            return false;
    }
    return ZipWriterClose(zip, &error) == 1 && found;
}

// Runs autoplay in folder with the arguments and TMPDIR set; the exit status
// (-1 when it did not end by itself) and both streams.
struct Run_t {
    int status = -1;
    std::string out;
    std::string err;
};

Run_t RunAutoplay(const fs::path &folder, const fs::path &tmp, std::vector<std::string> args)
{
    Run_t run;
    fs::path out = folder.parent_path() / (folder.filename().string() + ".out");
    fs::path err = folder.parent_path() / (folder.filename().string() + ".err");
    args.insert(args.begin(), HV_AUTOPLAY);
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o < 0 || e < 0 || dup2(o, STDOUT_FILENO) < 0 || dup2(e, STDERR_FILENO) < 0 || chdir(folder.c_str()) != 0)
            _exit(120);
        setenv("TMPDIR", tmp.c_str(), 1);
        execv(argv[0], argv.data());
        _exit(121);
    }
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    return run;
}

struct Case {
    const char *what;
    const char *member;
    std::function<void(std::vector<uint8_t> *)> damage;
    const char *reason;   // what the standard error and the crash log say
};

const Case kCases[] = {
    // Databases of the start-up.
    {"a planet catalogue cut short", "planet.pst", [](std::vector<uint8_t> *d) { d->pop_back(); },
     "Cannot retrieve planet binary file\nplanet.pst: "},
    {"a structure of another field", "edifice.bst", [](std::vector<uint8_t> *d) { (*d)[740 + 101] = 4; },
     "Cannot retrieve edifice binary data\nedifice.bst: Damaged structure database: record 0"},
    // Databases a new game reads, looked at by the start-up already.
    {"home planets without an empire's header", "meplanet.bin",
     [](std::vector<uint8_t> *d) { std::memcpy(d->data(), "Nobody\0", 7); },
     "Cannot retrieve major empire binary file\nmeplanet.bin: no header for empire 0"},
    {"an object table without star weights", "objstruc.smt",
     [](std::vector<uint8_t> *d) {
         for (int k = 4; k <= 9; k++)
             LeWrite32(d->data() + 2 + 24 * k + 4, 0);
     },
     "Cannot retrieve the stellar object table\nobjstruc.smt: Damaged stellar object table: the star kinds"},
};

class AutoplayFatal : public testing::Test {
protected:
    void SetUp() override
    {
        base = fs::current_path() / "autoplay_fatal";
        fs::remove_all(base);
        fs::create_directories(base);
    }
    fs::path base;
};

TEST_F(AutoplayFatal, TheReasonGoesToTheStandardErrorAndTheCrashLogBesideItsFiles)
{
    int n = 0;
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.what);
        fs::path folder = base / ("case" + std::to_string(n++));
        fs::path dir = folder / "files";
        fs::path tmp = folder / "tmp";
        fs::create_directories(tmp);
        fs::path archive = folder / "damaged.res";
        ASSERT_TRUE(WriteDamaged(archive, c.member, c.damage));

        for (bool withDir : {true, false}) {
            SCOPED_TRACE(withDir ? "--dir" : "no --dir");
            fs::remove(folder / "crash.log");
            std::vector<std::string> args = {"--res", archive.string(), "--turns", "1"};
            if (withDir) {
                args.push_back("--dir");
                args.push_back(dir.string());
            }
            Run_t run = RunAutoplay(folder, tmp, args);
            EXPECT_EQ(run.status, 255) << run.err;
            EXPECT_EQ(run.out, "");
            EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
            fs::path log = (withDir ? dir : folder) / "crash.log";
            EXPECT_NE(run.err.find("the report is in " + log.string()), std::string::npos) << run.err;
            std::string text = ReadFile(log);
            EXPECT_NE(text.find(c.reason), std::string::npos) << log << ":\n" << text;
            EXPECT_NE(text.find("\nVersion Under Test: "), std::string::npos) << text;
            // The temporary folder of a run without --dir is gone.
            EXPECT_TRUE(fs::is_empty(tmp)) << tmp;
        }
    }
}

// A sound archive still plays to its end and leaves no crash log.
TEST_F(AutoplayFatal, ASoundArchivePlaysWithoutACrashLog)
{
    fs::path tmp = base / "tmp";
    fs::create_directories(tmp);
    fs::path archive = base / "sound.res";
    ASSERT_TRUE(WriteDamaged(archive, "planet.pst", [](std::vector<uint8_t> *) {}));
    Run_t run = RunAutoplay(base, tmp, {"--res", archive.string(), "--turns", "2"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\nturn 2 hash "), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(base / "crash.log"));
    EXPECT_TRUE(fs::is_empty(tmp));
}

}  // namespace
