// Message queues and power notifications: what a reader sees, waits on a
// queue, and the power button of the programs' runner.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "device_fixture.h"
#include "vt/power.h"
#include "vt/program_runner.h"
#include "vt/windows.h"

namespace {

using namespace std::chrono_literals;

// Fills the options by position: size, no flags, message limit, byte limit per message, then the
// end to open. A maxMessages of 0 sets no limit, and the default of 44 bytes matches the 44-byte
// buffers the power tests read into. Two ends meet only when both calls pass the same name; a null
// name makes a queue of its own.
HANDLE MakeQueue(BOOL read, DWORD maxBytes = 44, DWORD maxMessages = 0, LPCWSTR name = nullptr) {
  MSGQUEUEOPTIONS options{sizeof(MSGQUEUEOPTIONS), 0, maxMessages, maxBytes, read};
  return CreateMsgQueue(name, &options);
}

class MsgQueueTest : public vt::test::DeviceTest {};

TEST_F(MsgQueueTest, BadOptionsAreRefused) {
  struct Case {
    DWORD size;
    DWORD maxBytes;
  };
  const Case cases[] = {
      /* dwSize                       cbMaxMessage */
      {sizeof(MSGQUEUEOPTIONS) - 4, 44},
      {sizeof(MSGQUEUEOPTIONS), 0},
  };
  for (const Case& c : cases) {
    MSGQUEUEOPTIONS options{c.size, 0, 0, c.maxBytes, TRUE};
    // Clears the code left by the previous case, which expects the same error and would otherwise
    // satisfy the check below.
    SetLastError(0);
    EXPECT_EQ(CreateMsgQueue(nullptr, &options), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  EXPECT_EQ(CreateMsgQueue(nullptr, nullptr), nullptr);
}

TEST_F(MsgQueueTest, NamedEndsShareOneQueueAndKeepTheOrder) {
  // The writer comes first, so opening the reader under the same name finds the queue there. That
  // still gives a valid handle, and only the last error tells that the queue already existed.
  HANDLE writer = MakeQueue(FALSE, 8, 0, u"q");
  HANDLE reader = MakeQueue(TRUE, 8, 0, u"q");
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  for (DWORD value : {1u, 2u}) ASSERT_TRUE(WriteMsgQueue(writer, &value, sizeof value, 0, 0));

  // A reader cannot write and a writer cannot read.
  DWORD value = 0, bytes = 0, flags = 0xBD;
  EXPECT_FALSE(WriteMsgQueue(reader, &value, sizeof value, 0, 0));
  EXPECT_FALSE(ReadMsgQueue(writer, &value, sizeof value, &bytes, 0, &flags));
  // Tells of the read alone, since that was the later of the two refused calls.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

  for (DWORD expected : {1u, 2u}) {
    ASSERT_TRUE(ReadMsgQueue(reader, &value, sizeof value, &bytes, 0, &flags));
    EXPECT_EQ(value, expected);
    EXPECT_EQ(bytes, sizeof value);
    // flags began as 0xBD, so a zero shows that a read call stored it.
    EXPECT_EQ(flags, 0u);
  }
  // Both messages are gone, and with a timeout of 0 an empty queue fails at once instead of
  // blocking.
  EXPECT_FALSE(ReadMsgQueue(reader, &value, sizeof value, &bytes, 0, &flags));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
  EXPECT_TRUE(CloseMsgQueue(reader));
  EXPECT_TRUE(CloseMsgQueue(writer));
  EXPECT_FALSE(CloseMsgQueue(reader));
}

TEST_F(MsgQueueTest, SizeLimitsRefuseWithoutLosingMessages) {
  HANDLE writer = MakeQueue(FALSE, 4, 1, u"small");
  HANDLE reader = MakeQueue(TRUE, 4, 1, u"small");
  BYTE big[5] = {};
  // Five bytes against a limit of four: refused for its size while the queue is still empty, so
  // the later ERROR_TIMEOUT can only come from the message count.
  EXPECT_FALSE(WriteMsgQueue(writer, big, sizeof big, 0, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  DWORD value = 0x01020304;
  ASSERT_TRUE(WriteMsgQueue(writer, &value, sizeof value, 0, 0));
  EXPECT_FALSE(WriteMsgQueue(writer, &value, sizeof value, 0, 0));  // full: one message at most
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));

  BYTE small[2] = {0xBD, 0xBD};
  DWORD bytes = 0;
  EXPECT_FALSE(ReadMsgQueue(reader, small, sizeof small, &bytes, 0, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // The message's first byte in memory is 0x04, so 0xBD here means the refused read copied
  // nothing. The next read, with room for four bytes, must still find the whole message.
  EXPECT_EQ(small[0], 0xBD);
  DWORD out = 0;
  ASSERT_TRUE(ReadMsgQueue(reader, &out, sizeof out, &bytes, 0, nullptr));
  EXPECT_EQ(out, value);
}

// The reading end is signalled while a message waits; EventModify wakes one
// wait on an empty queue, as the screen saver's clean-up does.
TEST_F(MsgQueueTest, WaitsSeeMessagesAndEventSet) {
  HANDLE writer = MakeQueue(FALSE, 8, 0, u"w");
  HANDLE reader = MakeQueue(TRUE, 8, 0, u"w");
  EXPECT_EQ(WaitForSingleObject(reader, 0), WAIT_TIMEOUT);

  // Written by the waiter thread and read only after join, which orders the two accesses, so it
  // need not be atomic.
  DWORD result = WAIT_FAILED;
  std::thread waiter([&] { result = WaitForSingleObject(reader, INFINITE); });
  // Gives the thread time to block, so that the event has a sleeping wait to wake.
  std::this_thread::sleep_for(20ms);
  EXPECT_TRUE(EventModify(reader, EVENT_SET));
  waiter.join();
  EXPECT_EQ(result, WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(reader, 0), WAIT_TIMEOUT);  // the wake-up was taken

  DWORD value = 7;
  ASSERT_TRUE(WriteMsgQueue(writer, &value, sizeof value, 0, 0));
  EXPECT_EQ(WaitForSingleObject(reader, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(reader, 0), WAIT_OBJECT_0);  // a wait leaves the message queued
}

TEST_F(MsgQueueTest, PowerTransitionsReachTheQueuesThatAskedForThem) {
  HANDLE transitions = MakeQueue(TRUE);
  HANDLE others = MakeQueue(TRUE);
  HANDLE tooSmall = MakeQueue(TRUE, 12);
  HANDLE writer = MakeQueue(FALSE);
  // Notifications are written into the queue for its owner to read, so a handle opened for writing
  // is refused and does not count as a listener in the next check.
  EXPECT_EQ(RequestPowerNotifications(writer, PBT_TRANSITION), nullptr);
  EXPECT_FALSE(vt::WaitForPowerListener(0ms));
  HANDLE request = RequestPowerNotifications(transitions, PBT_TRANSITION);
  ASSERT_NE(request, nullptr);
  ASSERT_NE(RequestPowerNotifications(others, PBT_POWERSTATUSCHANGE), nullptr);
  // Asks for every notification, but its 12-byte limit is used up by the three leading DWORDs,
  // leaving no room for a state name.
  ASSERT_NE(RequestPowerNotifications(tooSmall, POWER_NOTIFY_ALL), nullptr);
  EXPECT_TRUE(vt::WaitForPowerListener(0ms));

  struct Case {
    bool on;
    DWORD flags;
    std::u16string state;
  };
  const Case cases[] = {{false, POWER_STATE_SUSPEND, u"suspend"}, {true, POWER_STATE_ON, u"on"}};
  for (const Case& c : cases) {
    // The result counts the queues that took the message. Of the three requests, one asked for
    // another kind and one is too small, which leaves 1.
    EXPECT_EQ(vt::SwitchPower(c.on), 1);  // the 12-byte queue cannot take the state's name
    BYTE message[44];
    DWORD bytes = 0;
    ASSERT_TRUE(ReadMsgQueue(transitions, message, sizeof message, &bytes, 0, nullptr));
    DWORD words[3];
    // Copies the three leading DWORDs out, because a byte array has no promised alignment for
    // reading them in place.
    std::memcpy(words, message, sizeof words);
    EXPECT_EQ(words[0], PBT_TRANSITION);
    EXPECT_EQ(words[1], c.flags);
    // The length is in bytes and includes the terminator: "suspend" gives (7 + 1) * 2 = 16, so the
    // message is 28 bytes; "on" gives 6 and 18. The string built from message + 12 below relies on
    // that terminator to end.
    EXPECT_EQ(words[2], (c.state.size() + 1) * 2);
    EXPECT_EQ(bytes, 12 + words[2]);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(message + 12)), c.state);
  }
  EXPECT_EQ(WaitForSingleObject(others, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(tooSmall, 0), WAIT_TIMEOUT);

  EXPECT_TRUE(StopPowerNotifications(request));
  EXPECT_FALSE(StopPowerNotifications(request));
  // The requests of the other two queues still stand, but neither can take a transition, so the
  // count falls to 0.
  EXPECT_EQ(vt::SwitchPower(true), 0);
}

// The runner's power line ends once the reader has read and waits again.
TEST_F(MsgQueueTest, WaitForPowerReadersFollowsTheReader) {
  HANDLE queue = MakeQueue(TRUE);
  ASSERT_NE(RequestPowerNotifications(queue, PBT_TRANSITION), nullptr);
  EXPECT_FALSE(vt::WaitForPowerReaders(10ms));  // nobody waits on it yet

  std::atomic<int> transitions{0};
  // The thread uses queue and transitions by reference, so it must be joined before either goes
  // away.
  std::thread reader([&] {
    for (;;) {
      WaitForSingleObject(queue, INFINITE);
      BYTE message[44];
      DWORD bytes = 0;
      // EVENT_SET wakes the wait without queuing a message, so this read with timeout 0 fails and
      // ends the loop. A real transition is read, counted and followed by another wait.
      if (!ReadMsgQueue(queue, message, sizeof message, &bytes, 0, nullptr)) return;  // woken to stop
      ++transitions;
    }
  });
  // Power may be switched only once the thread is waiting; before that, the test could not tell a
  // reader that has finished from one that has not started.
  EXPECT_TRUE(vt::WaitForPowerReaders(2000ms));
  vt::SwitchPower(false);
  // Returns true after the reader has taken the message and gone back to waiting, so the count is
  // already 1 on the next line without a sleep.
  EXPECT_TRUE(vt::WaitForPowerReaders(2000ms));
  EXPECT_EQ(transitions, 1);
  EventModify(queue, EVENT_SET);
  // Joined before the queue is closed, so the thread is not left waiting on a closed handle.
  reader.join();
  CloseMsgQueue(queue);
  EXPECT_TRUE(vt::WaitForQueuesClosed(0ms));
}

}  // namespace
