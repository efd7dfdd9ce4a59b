// The whole program: a headless start in a copy of the install folder runs
// the start-up in its order to the opening menu, draws it (a PNG for a
// person to look at), and a close goes through the whole exit path; under
// Xvfb the built program opens its window on the opening menu, a second
// start in the same folder ends at once with 0, and the end by the window
// system's quit leaves status 255 and the preferences written back. Folders
// the program cannot run in as it should (its lock, its first screen, a
// picture or a font the menu needs) are each said within a second.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/osmsg.h"
#include "platform/os/window/oswindow.h"
#include "source/main/main.h"
#include "source/main/mainexit.h"
#include "source/ui/screens.h"
#include "tests/source/main/maintestutil.h"

namespace fs = std::filesystem;

namespace {

// A frame of the menu compresses to tens of kilobytes; a black or empty one
// to a few.
#define MIN_MENU_PNG_BYTES 8000

void RecordStep(const char *step)
{
    FILE *file = std::fopen("steps.txt", "a");
    if (file == nullptr)
        return;
    if (std::string(step) == "PrefWrite")
        std::fprintf(file, "screen %d\n", (int)ScreensGetCurrentScreen());
    std::fprintf(file, "%s\n", step);
    std::fclose(file);
}

TEST(Startup, HeadlessStartShowsTheOpeningMenuAndClosesThroughTheExitPath)
{
    MainTestFolder folder("headless");
    MainTestCopyInstallFolder(folder.Path());
    auto before = fs::last_write_time("HVVKR.INI");
    EXPECT_EXIT(
        {
            setenv("HVVKR_INSTALLPATH", folder.Path().c_str(), 1);
            setenv("HVVKR_VIDEO", "headless", 1);
            setenv("HVVKR_CAPTURE_PNG", (folder.Path() + "/menu.png").c_str(), 1);
            MainExitSetTrace(RecordStep);
            // The window is closed once the menu has been drawn.
            std::string png = folder.Path() + "/menu.png";
            std::thread closer([png] {
                MainTestWaitForFile(png, 30.0);
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                OsPostMessage(nullptr, WM_CLOSE, 0, 0);
            });
            closer.detach();
            WinMain(nullptr, nullptr, "", 1);
            std::exit(0);
        },
        testing::ExitedWithCode(255), "");
    std::vector<std::string> expected = {"screen 10",         "PrefWrite",        "ScreensShutdown",
                                         "TmrPause",          "MainFreeDatabases", "MovieShutdown",
                                         "SoundShutdown",     "Display3DShutdown", "GCursorShutdown",
                                         "DisplayShutdown",   "ShowCursor",       "TmrShutdown",
                                         "MemoryShutdown",    "exit"};
    EXPECT_EQ(MainTestReadLines("steps.txt"), expected);
    EXPECT_FALSE(MainTestFileExists("crash.log")) << MainTestReadFile("crash.log");
    EXPECT_GT(fs::last_write_time("HVVKR.INI"), before);
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(MainTestPngSize("menu.png", &width, &height)) << "no picture of the menu in " << folder.Path();
    EXPECT_EQ(width, 800u);
    EXPECT_EQ(height, 600u);
    EXPECT_GT(MainTestReadFile("menu.png").size(), (size_t)MIN_MENU_PNG_BYTES);
}

TEST(Startup, ADisplayThatCannotStartIsLoggedAndEndsWithZero)
{
    MainTestFolder folder("nodisplay");
    MainTestCopyInstallFolder(folder.Path());
    EXPECT_EXIT(
        {
            setenv("HVVKR_INSTALLPATH", folder.Path().c_str(), 1);
            setenv("HVVKR_VIDEO", "sdl", 1);
            setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
            std::exit(WinMain(nullptr, nullptr, "", 1));
        },
        testing::ExitedWithCode(0), "the display could not be started");
    EXPECT_NE(MainTestReadFile("display.log").find("the display could not be started"), std::string::npos);
    EXPECT_FALSE(MainTestFileExists("crash.log"));
}


// Over a connection with no window system (no DISPLAY, no Wayland, nothing
// chosen): the program does not run on unseen, it says it has no display,
// logs it and ends at once with 0.
TEST(Startup, WithNoDisplayTheProgramSaysSoAndEndsWithinASecond)
{
    MainTestFolder folder("nowindowsystem");
    MainTestCopyInstallFolder(folder.Path());
    auto before = fs::last_write_time("HVVKR.INI");
    const std::string log = folder.Path() + "/hvvkr.log";
    pid_t game = MainTestStart({HV_TEST_HVVKR}, folder.Path(), log, nullptr,
                               {{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"SDL_VIDEODRIVER", nullptr}});
    EXPECT_EQ(MainTestWaitFor(game, 1.0), 0) << MainTestReadFile(log);
    EXPECT_NE(MainTestReadFile(log).find("the display could not be started"), std::string::npos)
        << MainTestReadFile(log);
    EXPECT_NE(MainTestReadFile("display.log").find("the display could not be started"), std::string::npos);
    EXPECT_EQ(fs::last_write_time("HVVKR.INI"), before);
    EXPECT_FALSE(MainTestFileExists("crash.log")) << MainTestReadFile("crash.log");
}

// With the capture sink there is no window system to turn the signals into
// a close: they still end the program through its exit path, as the window
// system's quit does (status 255, the preferences written back).
TEST(Startup, HeadlessTheSignalsToEndCloseThroughTheExitPath)
{
    for (int signal : {SIGTERM, SIGINT}) {
        MainTestFolder folder("headless-signal-" + std::to_string(signal));
        MainTestCopyInstallFolder(folder.Path());
        auto before = fs::last_write_time("HVVKR.INI");
        const std::string png = folder.Path() + "/menu.png", log = folder.Path() + "/hvvkr.log";
        pid_t game =
            MainTestStart({HV_TEST_HVVKR}, folder.Path(), log, "headless", {{"HVVKR_CAPTURE_PNG", png.c_str()}});
        ASSERT_TRUE(MainTestWaitForFile(png, 20.0)) << MainTestReadFile(log);
        kill(game, signal);
        EXPECT_EQ(MainTestWaitFor(game, 10.0), 255) << "signal " << signal << ":\n" << MainTestReadFile(log);
        EXPECT_GT(fs::last_write_time("HVVKR.INI"), before) << "signal " << signal;
        EXPECT_FALSE(MainTestFileExists("crash.log")) << MainTestReadFile("crash.log");
    }
}

TEST(Startup, ASecondStartInTheSameFolderEndsAtOnceWithZero)
{
    MainTestFolder folder("second");
    MainTestCopyInstallFolder(folder.Path());
    auto before = fs::last_write_time("HVVKR.INI");
    // This process plays the first instance.
    ASSERT_EQ(OsInstanceLock(folder.Path().c_str()), 1);
    pid_t second = MainTestStart({HV_TEST_HVVKR}, folder.Path(), folder.Path() + "/second.log", "headless");
    int status = MainTestWaitFor(second, 5.0);
    OsInstanceUnlock();
    EXPECT_EQ(status, 0) << MainTestReadFile(folder.Path() + "/second.log");
    EXPECT_EQ(fs::last_write_time("HVVKR.INI"), before);
    EXPECT_FALSE(MainTestFileExists("crash.log"));
}

// Install folders the program cannot start or go on in as it should, each
// said on the standard error within a second: the lock that cannot be
// taken (a folder named like the lock file: no user, root included, can
// open that for writing; a read-only folder and a lock file the game may
// not write, which root writes all the same) ends the start with 0 and the
// reason in the start-up log; a first screen that cannot be built or a
// picture the menu needs ends through the exit path (255, a crash-log block
// naming the file); a font the menu's captions ask for goes on, and says so.
struct BadFolder {
    const char *what;
    void (*damage)(const std::string &folder);
    bool needsNonRoot;   // root writes wherever it likes
    int status;          // -1: the program goes on
    const char *message;
    const char *log;     // the file that holds the message too, NULL for none
};

void LockIsAFolder(const std::string &folder)
{
    fs::create_directory(fs::path(folder) / OS_INSTANCE_LOCK_FILE);
}

void FolderIsReadOnly(const std::string &folder)
{
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
}

void LockIsNotWritable(const std::string &folder)
{
    const fs::path lock = fs::path(folder) / OS_INSTANCE_LOCK_FILE;
    std::FILE *file = std::fopen(lock.c_str(), "w");
    if (file != nullptr)
        std::fclose(file);
    fs::permissions(lock, fs::perms::owner_read);
}

void WithoutMember(const std::string &folder, const char *name)
{
    MainTestUseOwnArchive(folder);
    MainTestEditArchive(folder + "/HVVKR.RES", name, nullptr);
}

void Replaced(const std::string &folder, const char *name, const std::vector<uint8_t> &bytes)
{
    MainTestUseOwnArchive(folder);
    MainTestEditArchive(folder + "/HVVKR.RES", name, &bytes);
}

void MenuMissing(const std::string &folder)
{
    WithoutMember(folder, "opening.wdf");
}

void MenuGarbage(const std::string &folder)
{
    Replaced(folder, "opening.wdf", std::vector<uint8_t>(300, 'x'));
}

void MenuCutShort(const std::string &folder)
{
    Replaced(folder, "opening.wdf", {2, 0, 0, 0, 5, 0, 0, 0});
}

void MenuPictureMissing(const std::string &folder)
{
    WithoutMember(folder, "opening.tga");
}

void CaptionFontMissing(const std::string &folder)
{
    WithoutMember(folder, "vasr20.fnt");
}

const BadFolder kBadFolders[] = {
    {"a folder named like the lock file", LockIsAFolder, false, 0,
     "hvvkr.lock cannot be opened for writing: Is a directory", "display.log"},
    {"a read-only folder", FolderIsReadOnly, true, 0, "hvvkr.lock cannot be opened for writing: Permission denied",
     nullptr},
    {"a lock file the game may not write", LockIsNotWritable, true, 0,
     "hvvkr.lock cannot be opened for writing: Permission denied", "display.log"},
    {"no opening menu", MenuMissing, false, 255, "screen 10 cannot be shown: opening.wdf: not in the resource archive",
     "crash.log"},
    {"an opening menu of garbage", MenuGarbage, false, 255,
     "screen 10 cannot be shown: opening.wdf: version 2021161080, not 2", "crash.log"},
    {"an opening menu cut short", MenuCutShort, false, 255,
     "screen 10 cannot be shown: opening.wdf: damaged file: 8 bytes, shorter than the 105-byte header", "crash.log"},
    {"no picture for the menu", MenuPictureMissing, false, 255,
     "opening.tga: missing picture: not in the resource archive", "crash.log"},
    {"no font for the menu's captions", CaptionFontMissing, false, -1,
     "vasr20.fnt: missing font file: not in the resource archive", nullptr},
};

TEST(Startup, AFolderTheProgramCannotRunInAsItShouldIsSaidWithinASecond)
{
    for (const BadFolder &bad : kBadFolders) {
        SCOPED_TRACE(bad.what);
        if (bad.needsNonRoot && geteuid() == 0) {
            std::printf("skipped as root (root writes where others may not): %s\n", bad.what);
            continue;
        }
        const std::string name = "bad-" + std::to_string(&bad - kBadFolders);
        MainTestFolder folder(name);
        MainTestCopyInstallFolder(folder.Path());
        // Beside the folder: a read-only one takes no log.
        const std::string log = fs::path(folder.Path()).parent_path() / (name + ".log");
        std::remove(log.c_str());
        bad.damage(folder.Path());
        auto before = fs::last_write_time("HVVKR.INI");
        const std::string ini = MainTestReadFile("HVVKR.INI");
        pid_t game = MainTestStart({HV_TEST_HVVKR}, folder.Path(), log, "headless");
        if (bad.status >= 0) {
            EXPECT_EQ(MainTestWaitFor(game, 1.0), bad.status) << MainTestReadFile(log);
        } else {
            EXPECT_TRUE(MainTestWaitForText(log, bad.message, 1.0)) << MainTestReadFile(log);
            kill(game, SIGTERM);
            EXPECT_EQ(MainTestWaitFor(game, 10.0), 255) << MainTestReadFile(log);
        }
        fs::permissions(folder.Path(), fs::perms::owner_all);
        const std::string said = MainTestReadFile(log);
        EXPECT_NE(said.find(bad.message), std::string::npos) << said;
        if (bad.log != nullptr) {
            EXPECT_NE(MainTestReadFile(bad.log).find(bad.message), std::string::npos) << MainTestReadFile(bad.log);
        }
        if (bad.status == 0) {
            // The start ended before anything: the preferences stay as they were.
            EXPECT_EQ(fs::last_write_time("HVVKR.INI"), before);
            EXPECT_EQ(MainTestReadFile("HVVKR.INI"), ini);
            EXPECT_FALSE(MainTestFileExists("crash.log"));
        }
    }
}

TEST(Startup, UnderXvfbTheWindowShowsTheMenuAndASecondStartEndsAtOnce)
{
    if (system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    MainTestFolder folder("xvfb");
    MainTestCopyInstallFolder(folder.Path());
    auto before = fs::last_write_time("HVVKR.INI");
    const std::string png = folder.Path() + "/menu.png";
    const std::string pidFile = folder.Path() + "/hvvkr.pid";
    // The program's own process id, so the test can end it as a window
    // system would; xvfb-run hands back its exit status.
    const std::string command = "echo $$ > '" + pidFile + "'; HVVKR_CAPTURE_PNG='" + png + "' exec '" +
                                HV_TEST_HVVKR + "'";
    pid_t run = MainTestStart({"xvfb-run", "-a", "-s", "-screen 0 1024x768x24", "sh", "-c", command}, folder.Path(),
                      folder.Path() + "/first.log");
    ASSERT_GT(run, 0);
    bool drawn = MainTestWaitForFile(png, 20.0);
    if (!drawn) {
        MainTestWaitFor(run, 0.0);
        FAIL() << "no frame within 20 s; the program said:\n" << MainTestReadFile(folder.Path() + "/first.log");
    }
    // Let the menu settle, then keep its picture for a person to look at.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    // A second start in the same folder stops before any display work.
    pid_t second = MainTestStart({HV_TEST_HVVKR}, folder.Path(), folder.Path() + "/second.log");
    EXPECT_EQ(MainTestWaitFor(second, 5.0), 0) << MainTestReadFile(folder.Path() + "/second.log");

    ASSERT_TRUE(MainTestWaitForFile(pidFile, 1.0));
    pid_t game = (pid_t)std::atoi(MainTestReadFile(pidFile).c_str());
    ASSERT_GT(game, 0);
    kill(game, SIGTERM);
    EXPECT_EQ(MainTestWaitFor(run, 10.0), 255) << MainTestReadFile(folder.Path() + "/first.log");

    EXPECT_GT(fs::last_write_time("HVVKR.INI"), before);
    EXPECT_FALSE(MainTestFileExists("crash.log")) << MainTestReadFile("crash.log");
    std::string log = MainTestReadFile(folder.Path() + "/first.log");
    EXPECT_EQ(log.find("is not available"), std::string::npos) << log;
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(MainTestPngSize(png, &width, &height));
    EXPECT_EQ(width, 800u);
    EXPECT_EQ(height, 600u);
    EXPECT_GT(MainTestReadFile(png).size(), (size_t)MIN_MENU_PNG_BYTES);
    fs::copy_file(png, fs::path(folder.Path()).parent_path() / "main-menu-xvfb.png",
                  fs::copy_options::overwrite_existing);
}

}  // namespace
