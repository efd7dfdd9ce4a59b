/*
 * Holds the single-instance lock, shows message boxes and turns SDL input and window events into
 * Windows-style messages. OsWindowAttachSdl stores the window and installs OsPumpSdlEvents as the
 * message pump; the pump drains SDL's queue and posts each translated event through OsPostMessage.
 * Text goes through a UTF-8 decoder and an 8-bit code page on the way. The pump also records the
 * cursor position, which OsGetCursorPos and the wheel message read back. Without a window, message
 * boxes fall back to stderr.
 */
#include "platform/os/window/oswindow.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
// The open descriptor carries the lock; -1 means that this process does not hold it.
int _osInstanceFd = -1;
char _osInstanceError[1200];
}
static bool _OsShowSdlBox(const char *caption, const char *text);

// Records why the lock file cannot be used; OS_INSTANCE_FAILED.
static int _OsInstanceFail(const std::string &path, const char *step, int error) {
  // The error number comes in as a parameter, so calls made since the failure cannot have changed
  // it. An overlong text is cut to the buffer.
  std::snprintf(_osInstanceError, sizeof(_osInstanceError), "%s %s: %s", path.c_str(), step,
                std::strerror(error));
  return OS_INSTANCE_FAILED;
}

int OsInstanceLock(const char *folder) {
  _osInstanceError[0] = '\0';
  if (folder == nullptr) {
    std::snprintf(_osInstanceError, sizeof(_osInstanceError), "%s cannot be made: no folder was given", OS_INSTANCE_LOCK_FILE);
    return OS_INSTANCE_FAILED;
  }
  // A flock belongs to one opening of the file, so opening it again here would collide with the
  // process's own lock and report OS_INSTANCE_HELD. A repeated call therefore succeeds at once,
  // whatever folder it names.
  if (_osInstanceFd >= 0) return OS_INSTANCE_LOCKED;
  std::string path(folder);
  // An empty folder gets no slash, which would turn the name into one in the root folder; the file
  // is then relative to the current folder.
  if (!path.empty() && path.back() != '/') path += '/';
  path += OS_INSTANCE_LOCK_FILE;
  // O_CLOEXEC keeps a program started by exec from inheriting the descriptor, and with it the
  // lock.
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return _OsInstanceFail(path, "cannot be opened for writing", errno);
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first because close may overwrite errno.
    int error = errno;
    close(fd);
    // Another holder is an ordinary outcome, so the error text stays empty.
    if (error == EWOULDBLOCK) return OS_INSTANCE_HELD;
    return _OsInstanceFail(path, "cannot be locked", error);
  }
  _osInstanceFd = fd;
  return OS_INSTANCE_LOCKED;
}

const char *OsInstanceLockGetError(void) { return _osInstanceError; }

// The lock file stays in the folder, so its presence alone does not show that the lock is held.
void OsInstanceUnlock(void) {
  if (_osInstanceFd < 0) return;
  flock(_osInstanceFd, LOCK_UN);
  close(_osInstanceFd);
  _osInstanceFd = -1;
}

int OsMessageBox(const char *caption, const char *text) {
  if (_OsShowSdlBox(caption, text)) return 1;
  std::fprintf(stderr, "%s: %s\n", caption != nullptr ? caption : "",
               text != nullptr ? text : "");
  return 1;
}

#include <SDL.h>

#include "platform/os/osmsg.h"

namespace {
SDL_Window *_osSdlWindow = nullptr;
int _osCursorShown = 1;
int32_t _osCursorX = 0;
int32_t _osCursorY = 0;

// Entry i is the code point for byte 0x80 + i; 0 marks a byte without one.
const uint16_t _osCp80[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                              0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                              0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                              0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Packs y into the high and x into the low 16 bits: (3, 2) gives 0x00020003. A negative coordinate
// keeps its low 16 bits, so -1 becomes 0xFFFF and the reader must sign-extend it.
intptr_t _OsPoint(int32_t x, int32_t y) {
  return static_cast<intptr_t>((static_cast<uint32_t>(y & 0xFFFF) << 16) |
                               static_cast<uint32_t>(x & 0xFFFF));
}

uintptr_t _OsMouseKeys() {
  uintptr_t keys = 0;
  uint32_t buttons = SDL_GetMouseState(nullptr, nullptr);
  if (buttons & SDL_BUTTON_LMASK) keys |= 0x0001;
  if (buttons & SDL_BUTTON_RMASK) keys |= 0x0002;
  if (OsIsKeyDown(0x10)) keys |= 0x0004;
  if (OsIsKeyDown(0x11)) keys |= 0x0008;
  return keys;
}

// Posts one WM_CHAR for each character that fits the 8-bit code page and drops the others.
void _OsPostText(const char *utf8) {
  const unsigned char *s = reinterpret_cast<const unsigned char *>(utf8);
  while (*s != 0) {
    uint32_t cp = *s;
    // The lead byte's high bits tell how many continuation bytes follow; -1 marks a byte that
    // cannot start a character.
    int extra = cp < 0x80 ? 0 : (cp >> 5) == 6 ? 1 : (cp >> 4) == 14 ? 2 : (cp >> 3) == 30 ? 3 : -1;
    ++s;
    if (extra < 0) continue;
    // Keeps the lead byte's payload bits. For C3 A9, extra is 1 and the mask 0x1F leaves 3; the
    // loop then makes (3 << 6) | 0x29 = 0xE9.
    cp &= extra == 0 ? 0x7F : (0x3F >> extra);
    bool bad = false;
    for (int i = 0; i < extra; ++i, ++s) {
      // The break leaves s on the offending byte, which is then tried as a new lead byte. The
      // terminating zero fails this test too, so a cut-off sequence never reads past the end.
      if ((*s & 0xC0) != 0x80) { bad = true; break; }
      cp = (cp << 6) | (*s & 0x3F);
    }
    if (bad) continue;
    int32_t ch = OsCodePointTo8Bit(cp);
    if (ch >= 0) OsPostMessage(_osSdlWindow, WM_CHAR, static_cast<uintptr_t>(ch), 1);
  }
}

// A press with a click count of 2 or more posts the double-click message in place of the plain
// one. Buttons other than left and right return before the cursor position is touched.
void _OsPostButton(const SDL_MouseButtonEvent &b, bool down) {
  uint32_t msg;
  if (b.button == SDL_BUTTON_LEFT)
    msg = down ? (b.clicks >= 2 ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
  else if (b.button == SDL_BUTTON_RIGHT)
    msg = down ? (b.clicks >= 2 ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP;
  else
    return;
  _osCursorX = b.x;
  _osCursorY = b.y;
  OsPostMessage(_osSdlWindow, msg, _OsMouseKeys(), _OsPoint(b.x, b.y));
}
}  // namespace

// Returns the byte for a code point, or -1 when there is none. ASCII and 0xA0 to 0xFF map to
// themselves; 0x20AC is found at entry 0 and gives 0x80.
int32_t OsCodePointTo8Bit(uint32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int32_t>(cp);
  for (int i = 0; i < 32; ++i)
    if (_osCp80[i] != 0 && _osCp80[i] == cp) return 0x80 + i;
  return -1;
}

// Letters give their upper-case code whatever the shift state, and F5 gives 0x70 + 4 = 0x74. Left
// and right Shift or Ctrl share one code; 0 means no mapping, and the pump drops such keys.
int32_t OsSdlKeyToVk(int32_t k) {
  if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
  if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
  if (k >= SDLK_F1 && k <= SDLK_F12) return 0x70 + (k - SDLK_F1);
  switch (k) {
    case SDLK_LEFT: return 0x25;
    case SDLK_UP: return 0x26;
    case SDLK_RIGHT: return 0x27;
    case SDLK_DOWN: return 0x28;
    case SDLK_ESCAPE: return 0x1B;
    case SDLK_RETURN: case SDLK_KP_ENTER: return 0x0D;
    case SDLK_TAB: return 0x09;
    case SDLK_BACKSPACE: return 0x08;
    case SDLK_DELETE: return 0x2E;
    case SDLK_INSERT: return 0x2D;
    case SDLK_PAUSE: return 0x13;
    case SDLK_SPACE: return 0x20;
    case SDLK_HOME: return 0x24;
    case SDLK_END: return 0x23;
    case SDLK_PAGEUP: return 0x21;
    case SDLK_PAGEDOWN: return 0x22;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return 0x10;
    case SDLK_LCTRL: case SDLK_RCTRL: return 0x11;
    default: return 0;
  }
}

void OsWindowAttachSdl(void *sdlWindow) {
  _osSdlWindow = static_cast<SDL_Window *>(sdlWindow);
  OsRegisterWindowMessage(OS_WHEEL_MSG_NAME);
  OsSetMessagePump(sdlWindow != nullptr ? OsPumpSdlEvents : nullptr);
  // Applies a choice that OsShowCursor may have stored before there was a window.
  if (sdlWindow != nullptr) SDL_ShowCursor(_osCursorShown ? SDL_ENABLE : SDL_DISABLE);
}

void OsShowCursor(int show) {
  _osCursorShown = show != 0;
  if (_osSdlWindow != nullptr && SDL_WasInit(SDL_INIT_VIDEO) != 0)
    SDL_ShowCursor(_osCursorShown ? SDL_ENABLE : SDL_DISABLE);
}

int OsWindowIsForeground(void) {
  // With no window or no video there is no focus to lose, so the answer is yes.
  if (_osSdlWindow == nullptr || SDL_WasInit(SDL_INIT_VIDEO) == 0) return 1;
  Uint32 flags = SDL_GetWindowFlags(_osSdlWindow);
  return (flags & SDL_WINDOW_MINIMIZED) == 0 && (flags & SDL_WINDOW_INPUT_FOCUS) != 0;
}

int OsDebuggerAttached(void) {
  FILE *status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return 0;
  char line[256];
  int traced = 0;
  while (std::fgets(line, sizeof(line), status) != nullptr) {
    // Linux gives the id of the tracing process on this line, 0 when there is none; atoi skips the
    // blank before the number.
    if (std::strncmp(line, "TracerPid:", 10) == 0) {
      traced = std::atoi(line + 10) != 0;
      break;
    }
  }
  std::fclose(status);
  return traced;
}

void OsPumpSdlEvents(void) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        int32_t vk = OsSdlKeyToVk(e.key.keysym.sym);
        if (vk == 0) break;
        // Bit 0 is a repeat count of 1. A first press gives 1, an auto-repeat 0x40000001 and a
        // release 0xC0000001.
        intptr_t lp = 1 | (e.type == SDL_KEYUP ? static_cast<intptr_t>(0xC0000000u) : 0) |
                      (e.key.repeat ? static_cast<intptr_t>(0x40000000) : 0);
        OsPostMessage(_osSdlWindow, e.type == SDL_KEYDOWN ? WM_KEYDOWN : WM_KEYUP,
                      static_cast<uintptr_t>(vk), lp);
        break;
      }
      case SDL_TEXTINPUT: _OsPostText(e.text.text); break;
      case SDL_MOUSEMOTION:
        _osCursorX = e.motion.x;
        _osCursorY = e.motion.y;
        OsPostMessage(_osSdlWindow, WM_MOUSEMOVE, _OsMouseKeys(), _OsPoint(e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEBUTTONDOWN: _OsPostButton(e.button, true); break;
      case SDL_MOUSEBUTTONUP: _OsPostButton(e.button, false); break;
      case SDL_MOUSEWHEEL: {
        int32_t delta = e.wheel.y * 120;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
        // The cast to 16 bits keeps a negative delta out of the higher bits: one notch of -1 gives
        // -120, stored as 0xFF88 above the key flags.
        uintptr_t wp = (static_cast<uintptr_t>(static_cast<uint16_t>(delta)) << 16) | _OsMouseKeys();
        OsPostMessage(_osSdlWindow, OsRegisterWindowMessage(OS_WHEEL_MSG_NAME), wp,
                      _OsPoint(_osCursorX, _osCursorY));
        break;
      }
      case SDL_QUIT: OsPostMessage(_osSdlWindow, WM_CLOSE, 0, 0); break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
          OsPostMessage(_osSdlWindow, WM_ACTIVATEAPP, 1, 0);
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
          OsPostMessage(_osSdlWindow, WM_ACTIVATEAPP, 0, 0);
        else if (e.window.event == SDL_WINDOWEVENT_EXPOSED)
          OsPostMessage(_osSdlWindow, WM_PAINT, 0, 0);
        else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          OsPostMessage(_osSdlWindow, WM_SIZE, 0, _OsPoint(e.window.data1, e.window.data2));
        else if (e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED ||
                 e.window.event == SDL_WINDOWEVENT_MAXIMIZED) {
          // These events carry no size in data1 and data2, so the window is asked for it.
          int w = 0, h = 0;
          SDL_GetWindowSize(_osSdlWindow, &w, &h);
          OsPostMessage(_osSdlWindow, WM_SIZE, 0, _OsPoint(w, h));
        }
        else if (e.window.event == SDL_WINDOWEVENT_CLOSE)
          OsPostMessage(_osSdlWindow, WM_CLOSE, 0, 0);
        break;
      default: break;
    }
  }
}

// Gives the position last recorded by the pump, so it does not move while no events are pumped.
int OsGetCursorPos(int32_t *x, int32_t *y) {
  if (x != nullptr) *x = _osCursorX;
  if (y != nullptr) *y = _osCursorY;
  return 1;
}

// Answers for Shift (0x10) and Ctrl (0x11) only; other codes give 0 even while the key is down.
int OsIsKeyDown(int32_t vk) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return 0;
  SDL_Keymod mod = SDL_GetModState();
  if (vk == 0x10) return (mod & KMOD_SHIFT) != 0;
  if (vk == 0x11) return (mod & KMOD_CTRL) != 0;
  return 0;
}

void OsFlashWindow(void) {
#if SDL_VERSION_ATLEAST(2, 0, 16)
  if (_osSdlWindow != nullptr) SDL_FlashWindow(_osSdlWindow, SDL_FLASH_UNTIL_FOCUSED);
#endif
}

static bool _OsShowSdlBox(const char *caption, const char *text) {
  // False, here or when SDL fails to show the box, sends OsMessageBox to stderr.
  if (_osSdlWindow == nullptr) return false;
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption != nullptr ? caption : "",
                                  text != nullptr ? text : "", _osSdlWindow) == 0;
}
