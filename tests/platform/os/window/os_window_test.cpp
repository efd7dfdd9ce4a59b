/*
 * Tests the window layer through its lock file and its message queue. The lock tests open the same
 * file through descriptors of their own and use flock to hold it or to see whether it is held, and
 * they release the lock before deleting the scratch folders. The event test pushes SDL events by
 * hand and reads back the messages they turn into, in the same order. Queue and attached window
 * are shared state, so it resets them at both ends.
 */
#include "platform/os/window/oswindow.h"

#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/os/osmsg.h"
#include "tests/support/testwork.h"

namespace {

TEST(OsWindowTest, InstanceLockHeldPerFolder) {
  namespace fs = std::filesystem;
  fs::path a = fs::path(TestWorkPath("oslock_a"));
  fs::path b = fs::path(TestWorkPath("oslock_b"));
  fs::create_directories(a);
  fs::create_directories(b);
  ASSERT_EQ(OsInstanceLock(a.c_str()), 1);
  // A second holder of the same folder (another open file description, as a
  // second process would have) must fail; another folder is free.
  int other = open((a / "hvvkr.lock").c_str(), O_RDWR);
  // Opened without O_CREAT, so this also shows that OsInstanceLock has created the file.
  ASSERT_GE(other, 0);
  EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
  close(other);
  int freeFd = open((b / "hvvkr.lock").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(freeFd, 0);
  EXPECT_EQ(flock(freeFd, LOCK_EX | LOCK_NB), 0);
  close(freeFd);
  OsInstanceUnlock();
  // The file stays after the unlock; only the lock on it is gone.
  int again = open((a / "hvvkr.lock").c_str(), O_RDWR);
  ASSERT_GE(again, 0);
  EXPECT_EQ(flock(again, LOCK_EX | LOCK_NB), 0);
  close(again);
  fs::remove_all(a);
  fs::remove_all(b);
}

// Another holder and a lock that cannot be taken are told apart; only the
// second has a reason, which names the file.
struct LockCase {
  const char *what;
  void (*prepare)(const std::filesystem::path &folder);
  bool needsNonRoot;  // root opens what others may not
  int expected;
  const char *reason;  // in OsInstanceLockGetError, after the file's path
};

// At file scope because only a lambda that captures nothing converts to the plain function pointer
// in prepare; -1 means no descriptor to close.
int _heldFd = -1;

const LockCase kLockCases[] = {
    {"a free folder", [](const std::filesystem::path &) {}, false, OS_INSTANCE_LOCKED, ""},
    {"held by another open file",
     [](const std::filesystem::path &f) {
       _heldFd = open((f / OS_INSTANCE_LOCK_FILE).c_str(), O_RDWR | O_CREAT, 0644);
       flock(_heldFd, LOCK_EX | LOCK_NB);
     },
     false, OS_INSTANCE_HELD, ""},
    {"a folder of the lock's name",
     [](const std::filesystem::path &f) { std::filesystem::create_directory(f / OS_INSTANCE_LOCK_FILE); }, false,
     OS_INSTANCE_FAILED, " cannot be opened for writing: Is a directory"},
    {"a folder that is not there",
     [](const std::filesystem::path &f) { std::filesystem::remove_all(f); }, false, OS_INSTANCE_FAILED,
     " cannot be opened for writing: No such file or directory"},
    {"a read-only folder",
     [](const std::filesystem::path &f) {
       // Execute permission stays so that the path can still be searched; creating the file is
       // what fails.
       std::filesystem::permissions(f, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
     },
     true, OS_INSTANCE_FAILED, " cannot be opened for writing: Permission denied"},
};

TEST(OsWindowTest, InstanceLockTellsAnotherHolderFromALockThatCannotBeTaken) {
  namespace fs = std::filesystem;
  for (const LockCase &c : kLockCases) {
    SCOPED_TRACE(c.what);
    if (c.needsNonRoot && geteuid() == 0) continue;
    fs::path folder = fs::temp_directory_path() / ("oslock_case_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    c.prepare(folder);
    EXPECT_EQ(OsInstanceLock(folder.c_str()), c.expected);
    const std::string error = OsInstanceLockGetError();
    if (c.reason[0] == '\0') {
      EXPECT_EQ(error, "");
    } else {
      EXPECT_EQ(error, (folder / OS_INSTANCE_LOCK_FILE).string() + c.reason);
    }
    OsInstanceUnlock();
    // Closing the one descriptor of that open file also drops its flock, so the next case starts
    // free.
    if (_heldFd >= 0) close(_heldFd);
    _heldFd = -1;
    std::error_code ignored;
    // Gives the read-only folder its owner rights back before the removal. The error_code forms do
    // not throw when a case has already deleted the folder.
    fs::permissions(folder, fs::perms::owner_all, ignored);
    fs::remove_all(folder, ignored);
  }
  EXPECT_EQ(OsInstanceLock(nullptr), OS_INSTANCE_FAILED);
  EXPECT_NE(std::string(OsInstanceLockGetError()), "");
}


TEST(OsWindowTest, SdlEventsBecomeWindowMessages) {
  OsMsgReset();
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window *win = SDL_CreateWindow("t", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
  ASSERT_NE(win, nullptr) << SDL_GetError();
  OsWindowAttachSdl(win);
  // Creating the window can queue events of its own; they are dropped here so that the first
  // message read below comes from the first pushed event.
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  OsMsgReset();
  OsWindowAttachSdl(win);
  uint32_t wheelMsg = OsRegisterWindowMessage(OS_WHEEL_MSG_NAME);

  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_F5;
  SDL_PushEvent(&e);
  e = SDL_Event{};
  e.type = SDL_KEYUP;
  e.key.keysym.sym = SDLK_q;
  SDL_PushEvent(&e);
  e = SDL_Event{};
  e.type = SDL_TEXTINPUT;
  // UTF-8 for four characters, but three WM_CHAR are expected: 'a', 0xE9 and 0x80, the last being
  // the euro sign in Windows-1252. The fourth, U+4E2D, has no place in that code page and gives no
  // message.
  std::snprintf(e.text.text, sizeof(e.text.text), "a\xC3\xA9\xE2\x82\xAC\xE4\xB8\xAD");
  SDL_PushEvent(&e);
  e = SDL_Event{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.clicks = 2;
  e.button.x = 10;
  e.button.y = 20;
  SDL_PushEvent(&e);
  e = SDL_Event{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = -1;
  SDL_PushEvent(&e);
  e = SDL_Event{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  e.window.data1 = 1024;
  e.window.data2 = 768;
  SDL_PushEvent(&e);
  e = SDL_Event{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);

  const struct {
    uint32_t message;
    uintptr_t wParam;
  } expected[] = {{WM_KEYDOWN, 0x74},       {WM_KEYUP, 'Q'},  {WM_CHAR, 'a'},
                  {WM_CHAR, 0xE9},          {WM_CHAR, 0x80},  {WM_LBUTTONDBLCLK, 0},
                  {wheelMsg, 0xFF880000u},  {WM_SIZE, 0},     {WM_CLOSE, 0}};
  OsMsg_t msg{};
  for (const auto &x : expected) {
    ASSERT_EQ(OsGetMessage(&msg), 1);
    EXPECT_EQ(msg.message, x.message);
    // Compares the low 32 bits without their lowest four, where mouse messages carry button flags.
    // One wheel step down is -120 in the high word: 0xFF88.
    EXPECT_EQ(msg.wParam & 0xFFFFFFFFu & ~0xFu, x.wParam & ~0xFu) << std::hex << msg.message;
    if (msg.message == WM_LBUTTONDBLCLK) {
      EXPECT_EQ(msg.lParam, (20 << 16) | 10);
    }
    if (msg.message == WM_SIZE) {
      EXPECT_EQ(msg.lParam, (768 << 16) | 1024);
    }
  }
  int32_t x = 0, y = 0;
  OsGetCursorPos(&x, &y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
  // An empty queue proves that no event gave a message beyond the nine listed.
  EXPECT_EQ(OsPeekMessage(&msg, OS_PM_REMOVE), 0);
  OsWindowAttachSdl(nullptr);
  OsMsgReset();
  SDL_DestroyWindow(win);
  SDL_Quit();
}

}  // namespace
