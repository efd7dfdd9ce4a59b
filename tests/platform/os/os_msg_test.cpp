/*
 * Drives the message queue from posting through peeking, waiting and getting to dispatch, with a
 * pump and a window procedure installed where needed. The functions take no queue handle, so the
 * tests share one state and the fixture resets it before and after each. Some expectations rely on
 * that clean start, such as the first registered id.
 */
#include "platform/os/osmsg.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class OsMsgTest : public testing::Test {
 protected:
  void SetUp() override { OsMsgReset(); }
  void TearDown() override { OsMsgReset(); }
};

TEST_F(OsMsgTest, MessagesComeOutInPostOrderAndPeekCanLeaveThem) {
  OsMsg_t msg{};
  EXPECT_EQ(OsPeekMessage(&msg, OS_PM_REMOVE), 0);
  OsPostMessage(nullptr, WM_KEYDOWN, 0x41, 1);
  OsPostMessage(nullptr, WM_CHAR, 'a', 2);
  OsPostMessage(nullptr, WM_USER + 3, 7, -5);

  ASSERT_EQ(OsPeekMessage(&msg, OS_PM_NOREMOVE), 1);
  EXPECT_EQ(msg.message, WM_KEYDOWN);
  ASSERT_EQ(OsPeekMessage(&msg, OS_PM_NOREMOVE), 1);
  EXPECT_EQ(msg.message, WM_KEYDOWN);

  const struct {
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
  } expected[] = {{WM_KEYDOWN, 0x41, 1}, {WM_CHAR, 'a', 2}, {WM_USER + 3, 7, -5}};
  for (const auto &e : expected) {
    ASSERT_EQ(OsGetMessage(&msg), 1);
    EXPECT_EQ(msg.message, e.message);
    EXPECT_EQ(msg.wParam, e.wParam);
    EXPECT_EQ(msg.lParam, e.lParam);
  }
  EXPECT_EQ(OsPeekMessage(&msg, OS_PM_REMOVE), 0);
}

TEST_F(OsMsgTest, PostFromAnotherThreadWakesWaitingGetMessage) {
  std::thread poster([] {
    // The delay lets the main thread block in OsGetMessage first; the result is the same if it
    // arrives late.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    OsPostMessage(nullptr, WM_USER + 1, 99, 0);
  });
  OsMsg_t msg{};
  EXPECT_EQ(OsGetMessage(&msg), 1);
  EXPECT_EQ(msg.message, WM_USER + 1);
  EXPECT_EQ(msg.wParam, 99u);
  poster.join();
}

TEST_F(OsMsgTest, WaitMessageTimesOutWhenEmptyAndReturnsAtOnceWhenNot) {
  EXPECT_EQ(OsWaitMessage(20), 0);
  OsPostMessage(nullptr, WM_PAINT, 0, 0);
  // With -1 there is no time limit, but the pending message ends the wait at once and stays queued
  // for the peek below.
  EXPECT_EQ(OsWaitMessage(-1), 1);
  OsMsg_t msg{};
  EXPECT_EQ(OsPeekMessage(&msg, OS_PM_REMOVE), 1);
  EXPECT_EQ(msg.message, WM_PAINT);
}

TEST_F(OsMsgTest, QuitEndsTheLoopWithItsExitCode) {
  OsPostMessage(nullptr, WM_USER, 0, 0);
  OsPostQuitMessage(-1);
  OsMsg_t msg{};
  int seen = 0;
  while (OsGetMessage(&msg)) ++seen;
  // Only WM_USER is counted: OsGetMessage returns 0 for the quit message but still fills msg with
  // it.
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(msg.message, WM_QUIT);
  // Cutting wParam to 32 bits first yields -1 whether or not the exit code was sign-extended to
  // pointer width.
  EXPECT_EQ(static_cast<int32_t>(static_cast<uint32_t>(msg.wParam)), -1);
}

TEST_F(OsMsgTest, RegisteredMessagesAreStablePerName) {
  uint32_t wheel = OsRegisterWindowMessage("MSWHEEL_ROLLMSG");
  uint32_t other = OsRegisterWindowMessage("OTHER");
  EXPECT_EQ(wheel, OS_REGISTERED_MSG_FIRST);
  EXPECT_EQ(other, OS_REGISTERED_MSG_FIRST + 1);
  EXPECT_EQ(OsRegisterWindowMessage("MSWHEEL_ROLLMSG"), wheel);
  EXPECT_EQ(OsRegisterWindowMessage(""), 0u);
  EXPECT_EQ(OsRegisterWindowMessage(nullptr), 0u);
}

std::atomic<int> _seenMessage{0};
// Doubling wParam shows that the argument arrives and the result is handed back: 21 gives 42.
intptr_t _TestProc(OsWindow_t, uint32_t message, uintptr_t wParam, intptr_t) {
  _seenMessage = static_cast<int>(message);
  return static_cast<intptr_t>(wParam) * 2;
}

TEST_F(OsMsgTest, DispatchCallsTheInstalledProc) {
  OsMsg_t msg{nullptr, WM_CLOSE, 21, 0, 0};
  // Without an installed procedure, dispatch returns 0.
  EXPECT_EQ(OsDispatchMessage(&msg), 0);
  OsSetWindowProc(_TestProc);
  EXPECT_EQ(OsDispatchMessage(&msg), 42);
  EXPECT_EQ(_seenMessage.load(), WM_CLOSE);
}

int _pumpCalls = 0;
void _TestPump() {
  // Posting on the third call means OsGetMessage has to run the pump repeatedly while the queue is
  // empty.
  if (++_pumpCalls == 3) OsPostMessage(nullptr, WM_ACTIVATEAPP, 1, 0);
}

TEST_F(OsMsgTest, PumpFeedsTheQueueWhileWaiting) {
  _pumpCalls = 0;
  OsSetMessagePump(_TestPump);
  OsMsg_t msg{};
  EXPECT_EQ(OsGetMessage(&msg), 1);
  EXPECT_EQ(msg.message, WM_ACTIVATEAPP);
  EXPECT_GE(_pumpCalls, 3);
}

}  // namespace
