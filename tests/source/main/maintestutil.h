// What the shell's tests share: a scratch folder per test, and reading a
// file whole.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Makes <work folder>/<name> anew (emptied) and enters it; the destructor
// returns to the folder the test started in. The same name gives the same
// folder in a death test's child, so the parent can look at what the child
// left behind.
class MainTestFolder {
public:
    explicit MainTestFolder(const std::string &name);
    ~MainTestFolder();
    const std::string &Path() const { return _path; }

private:
    std::string _path;
    std::string _previous;
};

std::string MainTestReadFile(const std::string &path);
bool MainTestFileExists(const std::string &path);
// The lines of a file, without their line feeds.
std::vector<std::string> MainTestReadLines(const std::string &path);

// The game's install folder (its archive and preferences) copied into to,
// the preferences made an hour old so that a write-back shows.
void MainTestCopyInstallFolder(const std::string &to);
// The preferences of the copy in folder made to read the resource archive
// of that folder (its hard-disk path), not the one they were copied from.
void MainTestUseOwnArchive(const std::string &folder);
// Rewrites the resource archive at path with the member name replaced by
// replacement, or left out when replacement is NULL (names compared without
// regard to case); false (with the reason as a test failure) when it cannot.
bool MainTestEditArchive(const std::string &path, const std::string &name, const std::vector<uint8_t> *replacement);
// Waits at most seconds for the file to exist.
bool MainTestWaitForFile(const std::string &path, double seconds);
// The width and height in a PNG file's header; false when it is no PNG.
bool MainTestPngSize(const std::string &path, uint32_t *width, uint32_t *height);

// Changes to a child's environment: a name and its value, or NULL to remove
// the name.
typedef std::vector<std::pair<std::string, const char *>> MainTestEnv_t;
// Starts argv (looked up on PATH) in folder with its output into log, its
// HVVKR_INSTALLPATH the folder, HVVKR_VIDEO video (removed when NULL) and
// the changes of env after that; returns the process id. Safe to call from
// several threads at once.
pid_t MainTestStart(const std::vector<std::string> &args, const std::string &folder, const std::string &log,
                    const char *video = nullptr, const MainTestEnv_t &env = {});
// Waits at most seconds for the file to hold text; true when it does.
bool MainTestWaitForText(const std::string &path, const std::string &text, double seconds);
// Waits at most seconds for the process; its exit status (256 + the signal
// when a signal ended it), or -1 (killed then) when it did not end in time.
int MainTestWaitFor(pid_t pid, double seconds);
