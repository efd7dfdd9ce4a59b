// The whole program with a resource archive it cannot use: a FIFO (which
// must not block the start), a folder, a file cut short and no file at all.
// Each start ends within a second through the exit path, with the file's
// name and the reason on the standard error and in "resmgr.err", and leaves
// what stands at the archive's path as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/source/main/maintestutil.h"

namespace fs = std::filesystem;

namespace {

// The copied preferences name the build's install folder as the hard-disk
// path; the copy's own folder is made the one the archive is read from.
void PointArchivePathHere(const std::string &folder)
{
    std::vector<std::string> lines = MainTestReadLines("HVVKR.INI");
    std::ofstream out("HVVKR.INI", std::ios::binary | std::ios::trunc);
    for (const std::string &line : lines)
        out << (line.rfind("HDPATH=", 0) == 0 ? "HDPATH=" + folder + "/" : line) << "\n";
}

TEST(ResourceArchive, AStartWithAnArchiveItCannotUseEndsAtOnceWithTheReason)
{
    struct Case {
        const char *what;
        const char *folder;
        std::function<void()> make;   // puts it at "HVVKR.RES"
        const char *reason;
        fs::file_type type;            // what stands there afterwards
    };
    const Case cases[] = {
        {"a FIFO", "fifo", [] { ASSERT_EQ(mkfifo("HVVKR.RES", 0644), 0); }, "not a regular file (a FIFO)",
         fs::file_type::fifo},
        {"a folder", "folder", [] { ASSERT_TRUE(fs::create_directory("HVVKR.RES")); }, "not a regular file (a folder)",
         fs::file_type::directory},
        {"cut short", "short",
         [] {
             fs::copy_file(fs::path(HV_TEST_INSTALL_DIR) / "HVVKR.RES", "HVVKR.RES");
             fs::resize_file("HVVKR.RES", fs::file_size("HVVKR.RES") / 2);
         },
         "no end-of-central-directory record", fs::file_type::regular},
        {"missing", "missing", [] {}, "No such file or directory", fs::file_type::not_found},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MainTestFolder folder(std::string("resarchive-") + c.folder);
        MainTestCopyInstallFolder(folder.Path());
        PointArchivePathHere(folder.Path());
        fs::remove("HVVKR.RES");
        c.make();
        // The standard error goes to a file of its own.
        const std::string log = folder.Path() + "/stdout.txt";
        pid_t game = MainTestStart({"sh", "-c", "exec \"$0\" 2>stderr.txt", HV_TEST_HVVKR}, folder.Path(), log,
                                   "headless");
        const int status = MainTestWaitFor(game, 1.0);
        EXPECT_EQ(status, 255) << "-1: still running after a second\n" << MainTestReadFile(log);

        const std::string lines = "Cannot open res file " + folder.Path() + "/\\HVVKR.RES\nError: " + c.reason;
        const std::string err = MainTestReadFile("stderr.txt");
        EXPECT_NE(err.find(lines), std::string::npos) << err;
        EXPECT_EQ(err.find("Success"), std::string::npos) << err;
        EXPECT_EQ(MainTestReadFile("resmgr.err").rfind(lines, 0), 0u) << MainTestReadFile("resmgr.err");
        EXPECT_EQ(fs::symlink_status("HVVKR.RES").type(), c.type);
    }
}

}  // namespace
