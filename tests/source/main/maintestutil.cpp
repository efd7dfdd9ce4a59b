/*
 * Sets up what the tests of the whole program work on and drives that program as a child process.
 * A test usually enters a MainTestFolder, copies the install folder there, may alter the
 * preferences or the archive, starts the program with MainTestStart and collects its end with
 * MainTestWaitFor. The current folder that MainTestFolder changes belongs to the whole process, so
 * tests that run several children from threads pass absolute paths. The waits poll against the
 * steady clock, which a change of the system time does not move.
 */
#include "tests/source/main/maintestutil.h"
#include "tests/support/testwork.h"

#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "lib/archive/unzip.h"
#include "tests/support/testarchive.h"

extern char **environ;

MainTestFolder::MainTestFolder(const std::string &name)
{
    std::error_code error;
    _previous = std::filesystem::current_path(error).string();
    std::filesystem::path base = TestWorkFolder();
    _path = (base / ("main-" + name)).string();
    // Emptied, not removed: a death test's child runs this again while its
    // parent stands in the folder.
    std::filesystem::create_directories(_path, error);
    for (const auto &entry : std::filesystem::directory_iterator(_path, error))
        std::filesystem::remove_all(entry.path(), error);
    std::filesystem::current_path(_path, error);
}

MainTestFolder::~MainTestFolder()
{
    std::error_code error;
    // The overload with an error code does not throw on a filesystem failure; an exception leaving
    // a destructor would end the process. The folder's contents stay behind for the parent of a
    // death test.
    std::filesystem::current_path(_previous, error);
}

// A file that cannot be opened reads as an empty text, so MainTestWaitForText can poll a log that
// does not exist yet.
std::string MainTestReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool MainTestFileExists(const std::string &path)
{
    std::error_code error;
    return std::filesystem::exists(path, error);
}

std::vector<std::string> MainTestReadLines(const std::string &path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

void MainTestCopyInstallFolder(const std::string &to)
{
    namespace fs = std::filesystem;
    for (const char *name : {"HVVKR.RES", "HVVKR.INI"})
        fs::copy_file(fs::path(HV_TEST_INSTALL_DIR) / name, fs::path(to) / name,
                      fs::copy_options::overwrite_existing);
    // The preferences the exit path writes back must be new.
    fs::last_write_time(fs::path(to) / "HVVKR.INI", fs::file_time_type::clock::now() - std::chrono::hours(1));
}

void MainTestUseOwnArchive(const std::string &folder)
{
    // The lines must be in memory before the stream below truncates the same file. The rewrite
    // also renews the modification time that MainTestCopyInstallFolder set back.
    std::vector<std::string> lines = MainTestReadLines(folder + "/HVVKR.INI");
    std::ofstream out(folder + "/HVVKR.INI", std::ios::binary | std::ios::trunc);
    // rfind from position 0 matches only at the start of the line, so "HDPATH=/old/" becomes
    // folder plus a slash and other lines pass unchanged.
    for (const std::string &line : lines)
        out << (line.rfind("HDPATH=", 0) == 0 ? "HDPATH=" + folder + "/" : line) << "\n";
}

bool MainTestEditArchive(const std::string &path, const std::string &name, const std::vector<uint8_t> *replacement)
{
    if (UnzipOpenArchiveChecked(path.c_str()) != 0) {
        ADD_FAILURE() << path << " cannot be opened as an archive";
        return false;
    }
    std::vector<TestArchiveMember_t> members;
    bool found = false;
    for (int i = 0; i < UnzipGetMemberCount(); i++) {
        const std::string member = UnzipGetMemberName(i);
        if (strcasecmp(member.c_str(), name.c_str()) == 0) {
            found = true;
            // The new content keeps the member's place in the order and its spelling in the
            // archive, not the spelling of name.
            if (replacement != nullptr)
                members.emplace_back(member, *replacement);
            continue;
        }
        void *data = nullptr;
        int32_t size = 0;
        if (UnzipLoadFile(member.c_str(), &data, &size) != UNZIP_OK) {
            ADD_FAILURE() << member << " cannot be read from " << path;
            UnzipCloseArchive();
            return false;
        }
        // The bytes are copied, so the loaded buffer can be freed at once.
        members.emplace_back(member, std::vector<uint8_t>((uint8_t *)data, (uint8_t *)data + size));
        UnzipFreeFile(data);
    }
    // Closed before TestArchiveWrite replaces the file at the same path; until then the archive is
    // unchanged.
    UnzipCloseArchive();
    if (!found) {
        ADD_FAILURE() << path << " holds no member " << name;
        return false;
    }
    return TestArchiveWrite(path, members) == 1;
}

bool MainTestWaitForText(const std::string &path, const std::string &text, double seconds)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (MainTestReadFile(path).find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

bool MainTestWaitForFile(const std::string &path, double seconds)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!MainTestFileExists(path)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

bool MainTestPngSize(const std::string &path, uint32_t *width, uint32_t *height)
{
    std::string png = MainTestReadFile(path);
    // The size is checked first, since compare throws when its start lies past the end. Width
    // occupies bytes 16 to 19 and height 20 to 23, hence 24.
    if (png.size() < 24 || png.compare(1, 3, "PNG") != 0 || png.compare(12, 4, "IHDR") != 0)
        return false;
    auto word = [&](size_t at) {
        // Big-endian: 00 00 03 20 gives 800. The cast to uint8_t keeps bytes from 0x80 up from
        // being sign-extended.
        return (uint32_t)(uint8_t)png[at] << 24 | (uint32_t)(uint8_t)png[at + 1] << 16 |
               (uint32_t)(uint8_t)png[at + 2] << 8 | (uint32_t)(uint8_t)png[at + 3];
    };
    *width = word(16);
    *height = word(20);
    return true;
}

pid_t MainTestStart(const std::vector<std::string> &args, const std::string &folder, const std::string &log,
                    const char *video, const MainTestEnv_t &env)
{
    // Everything the child needs is made before the fork: between fork and
    // exec a child of a threaded process may only make plain system calls.
    std::map<std::string, const char *> changes = {{"HVVKR_INSTALLPATH", folder.c_str()}, {"HVVKR_VIDEO", video}};
    for (const auto &c : env)
        changes[c.first] = c.second;
    std::vector<std::string> entries;
    for (char **e = environ; *e != nullptr; e++) {
        const char *equals = std::strchr(*e, '=');
        // Inherited entries named in changes are dropped here, so a changed name does not appear
        // twice and one with a null value vanishes.
        if (equals == nullptr || changes.count(std::string(*e, (size_t)(equals - *e))) == 0)
            entries.push_back(*e);
    }
    for (const auto &c : changes)
        if (c.second != nullptr)
            entries.push_back(c.first + "=" + c.second);
    // These arrays point into entries and args, so neither may change before the exec.
    std::vector<char *> envp, argv;
    for (std::string &e : entries)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);

    pid_t pid = fork();
    if (pid != 0)
        return pid;
    // Only the child changes folder, and a relative log path therefore resolves inside it. _exit
    // skips the exit handlers and stream buffers inherited from the parent; 120 marks a failed
    // chdir, 121 a failed exec.
    if (chdir(folder.c_str()) != 0)
        _exit(120);
    int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (out >= 0) {
        dup2(out, 1);
        dup2(out, 2);
    }
    execvpe(argv[0], argv.data(), envp.data());
    _exit(121);
}

int MainTestWaitFor(pid_t pid, double seconds)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        int status = 0;
        // WNOHANG yields 0 while the child runs. An exit code of -1 arrives as 255, and an end by
        // SIGKILL (9) as 265. The status can be collected only once per process.
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 256 + WTERMSIG(status);
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // Blocks until the killed child is reaped, so no zombie is left.
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
