/*
 * Runs a first-in, first-out message queue in which posting appends and wakes waiters, and getting
 * loops over wait and peek. Wait and peek call the pump first, so outside events enter the queue
 * before it is examined. One mutex guards the queue, the registered names and both callbacks.
 * Callbacks are copied under the lock and called after its release.
 */
#include "platform/os/osmsg.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <vector>



namespace {
std::mutex _osMsgLock;
std::condition_variable _osMsgWake;
std::deque<OsMsg_t> _osMsgQueue;
std::vector<std::string> _osMsgNames;
OsWindowProc_t _osMsgProc = nullptr;
OsMsgPump_t _osMsgPump = nullptr;
std::chrono::steady_clock::time_point _osMsgEpoch = std::chrono::steady_clock::now();

uint32_t _OsMsgTime() {
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now() - _osMsgEpoch)
                                   .count());
}

// The pump runs unlocked because it may post messages, and the mutex is not recursive.
void _OsMsgPumpOnce() {
  OsMsgPump_t pump;
  {
    std::lock_guard<std::mutex> lock(_osMsgLock);
    pump = _osMsgPump;
  }
  if (pump != nullptr) pump();
}
}  // namespace

int OsPostMessage(OsWindow_t hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  {
    std::lock_guard<std::mutex> lock(_osMsgLock);
    _osMsgQueue.push_back(OsMsg_t{hwnd, message, wParam, lParam, _OsMsgTime()});
  }
  _osMsgWake.notify_all();
  return 1;
}

int OsPeekMessage(OsMsg_t *msg, int removeFlag) {
  _OsMsgPumpOnce();
  std::lock_guard<std::mutex> lock(_osMsgLock);
  if (_osMsgQueue.empty()) return 0;
  // A null msg with OS_PM_REMOVE still discards the front message.
  if (msg != nullptr) *msg = _osMsgQueue.front();
  if (removeFlag == OS_PM_REMOVE) _osMsgQueue.pop_front();
  return 1;
}

int OsWaitMessage(int32_t timeoutMs) {
  // A negative timeout makes this deadline meaningless, so each later use tests timeoutMs first.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    _OsMsgPumpOnce();
    std::unique_lock<std::mutex> lock(_osMsgLock);
    if (!_osMsgQueue.empty()) return 1;
    // With a pump installed, wake now and then to pull its events in.
    auto slice = std::chrono::steady_clock::now() + std::chrono::milliseconds(10);
    // A timeout of 25 ms gives waits of about 10, 10 and 5 ms, with the pump run before each.
    auto until = (timeoutMs >= 0 && deadline < slice) ? deadline : slice;
    if (_osMsgPump == nullptr && timeoutMs < 0) {
      // Without a pump or a deadline there is nothing to poll for, so the thread sleeps until a
      // post.
      _osMsgWake.wait(lock, [] { return !_osMsgQueue.empty(); });
      return 1;
    }
    _osMsgWake.wait_until(lock, until, [] { return !_osMsgQueue.empty(); });
    if (!_osMsgQueue.empty()) return 1;
    if (timeoutMs >= 0 && std::chrono::steady_clock::now() >= deadline) return 0;
  }
}

int OsGetMessage(OsMsg_t *msg) {
  OsMsg_t local;
  OsMsg_t *out = msg != nullptr ? msg : &local;
  for (;;) {
    OsWaitMessage(-1);
    // Another thread may take the message between the wait and this peek; an empty peek therefore
    // waits again.
    if (OsPeekMessage(out, OS_PM_REMOVE)) return out->message == WM_QUIT ? 0 : 1;
  }
}

void OsPostQuitMessage(int32_t exitCode) {
  // Going through uint32_t keeps an exit code of -1 as 0xFFFFFFFF instead of sign-extending it to
  // a wider wParam.
  OsPostMessage(nullptr, WM_QUIT, static_cast<uintptr_t>(static_cast<uint32_t>(exitCode)), 0);
}

uint32_t OsRegisterWindowMessage(const char *name) {
  if (name == nullptr || name[0] == '\0') return 0;
  std::lock_guard<std::mutex> lock(_osMsgLock);
  for (size_t i = 0; i < _osMsgNames.size(); ++i)
    if (_osMsgNames[i] == name) return OS_REGISTERED_MSG_FIRST + static_cast<uint32_t>(i);
  // A name's number is its index plus the first number. At 0x3FFF names one more still fits and
  // gets 0xFFFF; at 0x4000 the range is full.
  if (_osMsgNames.size() > OS_REGISTERED_MSG_LAST - OS_REGISTERED_MSG_FIRST) return 0;
  _osMsgNames.emplace_back(name);
  return OS_REGISTERED_MSG_FIRST + static_cast<uint32_t>(_osMsgNames.size() - 1);
}

void OsSetWindowProc(OsWindowProc_t proc) {
  std::lock_guard<std::mutex> lock(_osMsgLock);
  _osMsgProc = proc;
}

intptr_t OsDispatchMessage(const OsMsg_t *msg) {
  if (msg == nullptr) return 0;
  OsWindowProc_t proc;
  {
    std::lock_guard<std::mutex> lock(_osMsgLock);
    proc = _osMsgProc;
  }
  if (proc == nullptr) return 0;
  return proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void OsSetMessagePump(OsMsgPump_t pump) {
  std::lock_guard<std::mutex> lock(_osMsgLock);
  _osMsgPump = pump;
}

void OsMsgReset(void) {
  std::lock_guard<std::mutex> lock(_osMsgLock);
  _osMsgQueue.clear();
  _osMsgNames.clear();
  _osMsgProc = nullptr;
  _osMsgPump = nullptr;
}
