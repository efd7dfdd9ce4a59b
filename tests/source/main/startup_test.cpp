// The whole program: a headless start in a copy of the install folder runs
// the start-up in its order to the opening menu, draws it (a PNG for a
// person to look at), and a close goes through the whole exit path; under
// Xvfb the built program opens its window on the opening menu, a second
// start in the same folder ends at once with 0, and the end by the window
// system's quit leaves status 255 and the preferences written back.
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
#include "platform/os/oswindow.h"
#include "source/main/main.h"
#include "source/main/mainexit.h"
#include "source/ui/screens.h"
#include "tests/source/main/maintestutil.h"

namespace fs = std::filesystem;

namespace {

void CopyInstallFolder(const std::string &to)
{
    for (const char *name : {"HVVKR.RES", "HVVKR.INI"})
        fs::copy_file(fs::path(HV_TEST_INSTALL_DIR) / name, fs::path(to) / name,
                      fs::copy_options::overwrite_existing);
    // The preferences the exit path writes back must be new.
    fs::last_write_time(fs::path(to) / "HVVKR.INI", fs::file_time_type::clock::now() - std::chrono::hours(1));
}

// A frame of the menu compresses to tens of kilobytes; a black or empty one
// to a few.
#define MIN_MENU_PNG_BYTES 8000

// The width and height in a PNG file's header; false when it is no PNG.
bool PngSize(const std::string &path, uint32_t *width, uint32_t *height)
{
    std::string png = MainTestReadFile(path);
    if (png.size() < 24 || png.compare(1, 3, "PNG") != 0 || png.compare(12, 4, "IHDR") != 0)
        return false;
    auto word = [&](size_t at) {
        return (uint32_t)(uint8_t)png[at] << 24 | (uint32_t)(uint8_t)png[at + 1] << 16 |
               (uint32_t)(uint8_t)png[at + 2] << 8 | (uint32_t)(uint8_t)png[at + 3];
    };
    *width = word(16);
    *height = word(20);
    return true;
}

bool WaitForFile(const std::string &path, double seconds)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!MainTestFileExists(path)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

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
    CopyInstallFolder(folder.Path());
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
                WaitForFile(png, 30.0);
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
    ASSERT_TRUE(PngSize("menu.png", &width, &height)) << "no picture of the menu in " << folder.Path();
    EXPECT_EQ(width, 800u);
    EXPECT_EQ(height, 600u);
    EXPECT_GT(MainTestReadFile("menu.png").size(), (size_t)MIN_MENU_PNG_BYTES);
}

TEST(Startup, ADisplayThatCannotStartIsLoggedAndEndsWithZero)
{
    MainTestFolder folder("nodisplay");
    CopyInstallFolder(folder.Path());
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

// Starts argv in folder with its output into log; returns the process id.
pid_t Start(const std::vector<std::string> &args, const std::string &folder, const std::string &log,
            const char *video = nullptr)
{
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    if (chdir(folder.c_str()) != 0)
        _exit(120);
    int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (out >= 0) {
        dup2(out, 1);
        dup2(out, 2);
    }
    setenv("HVVKR_INSTALLPATH", folder.c_str(), 1);
    if (video != nullptr)
        setenv("HVVKR_VIDEO", video, 1);
    else
        unsetenv("HVVKR_VIDEO");
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(121);
}

// Waits at most seconds for the process; its exit status, or -1 (killed
// then) when it did not end in time.
int WaitFor(pid_t pid, double seconds)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 256 + WTERMSIG(status);
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}


TEST(Startup, ASecondStartInTheSameFolderEndsAtOnceWithZero)
{
    MainTestFolder folder("second");
    CopyInstallFolder(folder.Path());
    auto before = fs::last_write_time("HVVKR.INI");
    // This process plays the first instance.
    ASSERT_EQ(OsInstanceLock(folder.Path().c_str()), 1);
    pid_t second = Start({HV_TEST_HVVKR}, folder.Path(), folder.Path() + "/second.log", "headless");
    int status = WaitFor(second, 5.0);
    OsInstanceUnlock();
    EXPECT_EQ(status, 0) << MainTestReadFile(folder.Path() + "/second.log");
    EXPECT_EQ(fs::last_write_time("HVVKR.INI"), before);
    EXPECT_FALSE(MainTestFileExists("crash.log"));
}

TEST(Startup, UnderXvfbTheWindowShowsTheMenuAndASecondStartEndsAtOnce)
{
    if (system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    MainTestFolder folder("xvfb");
    CopyInstallFolder(folder.Path());
    auto before = fs::last_write_time("HVVKR.INI");
    const std::string png = folder.Path() + "/menu.png";
    const std::string pidFile = folder.Path() + "/hvvkr.pid";
    // The program's own process id, so the test can end it as a window
    // system would; xvfb-run hands back its exit status.
    const std::string command = "echo $$ > '" + pidFile + "'; HVVKR_CAPTURE_PNG='" + png + "' exec '" +
                                HV_TEST_HVVKR + "'";
    pid_t run = Start({"xvfb-run", "-a", "-s", "-screen 0 1024x768x24", "sh", "-c", command}, folder.Path(),
                      folder.Path() + "/first.log");
    ASSERT_GT(run, 0);
    bool drawn = WaitForFile(png, 20.0);
    if (!drawn) {
        WaitFor(run, 0.0);
        FAIL() << "no frame within 20 s; the program said:\n" << MainTestReadFile(folder.Path() + "/first.log");
    }
    // Let the menu settle, then keep its picture for a person to look at.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    // A second start in the same folder stops before any display work.
    pid_t second = Start({HV_TEST_HVVKR}, folder.Path(), folder.Path() + "/second.log");
    EXPECT_EQ(WaitFor(second, 5.0), 0) << MainTestReadFile(folder.Path() + "/second.log");

    ASSERT_TRUE(WaitForFile(pidFile, 1.0));
    pid_t game = (pid_t)std::atoi(MainTestReadFile(pidFile).c_str());
    ASSERT_GT(game, 0);
    kill(game, SIGTERM);
    EXPECT_EQ(WaitFor(run, 10.0), 255) << MainTestReadFile(folder.Path() + "/first.log");

    EXPECT_GT(fs::last_write_time("HVVKR.INI"), before);
    EXPECT_FALSE(MainTestFileExists("crash.log")) << MainTestReadFile("crash.log");
    std::string log = MainTestReadFile(folder.Path() + "/first.log");
    EXPECT_EQ(log.find("is not available"), std::string::npos) << log;
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(PngSize(png, &width, &height));
    EXPECT_EQ(width, 800u);
    EXPECT_EQ(height, 600u);
    EXPECT_GT(MainTestReadFile(png).size(), (size_t)MIN_MENU_PNG_BYTES);
    fs::copy_file(png, fs::path(folder.Path()).parent_path() / "main-menu-xvfb.png",
                  fs::copy_options::overwrite_existing);
}

}  // namespace
