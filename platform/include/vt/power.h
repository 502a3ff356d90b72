// Point-to-point message queues and the power manager's notifications on them.
// A queue handle is waitable: a wait returns while a message is in the queue,
// or once after EventModify(EVENT_SET) on it (a reader asked to wake).
#pragma once
#include "kernel.h"

struct MSGQUEUEOPTIONS {
  DWORD dwSize;         // sizeof(MSGQUEUEOPTIONS)
  DWORD dwFlags;        // MSGQUEUE_ flags
  DWORD dwMaxMessages;  // 0: no limit
  DWORD cbMaxMessage;   // largest message in bytes; must not be 0
  BOOL bReadAccess;     // TRUE for the reading end, FALSE for the writing end
};
using LPMSGQUEUEOPTIONS = MSGQUEUEOPTIONS*;

inline constexpr DWORD MSGQUEUE_NOPRECOMMIT = 0x00000001;
inline constexpr DWORD MSGQUEUE_ALLOW_BROKEN = 0x00000002;
inline constexpr DWORD MSGQUEUE_MSGALERT = 0x00000001;  // ReadMsgQueue flags: an alert message

// Power notification kinds (RequestPowerNotifications and POWER_BROADCAST::Message).
inline constexpr DWORD PBT_TRANSITION = 0x00000001;
inline constexpr DWORD PBT_RESUME = 0x00000002;
inline constexpr DWORD PBT_POWERSTATUSCHANGE = 0x00000004;
inline constexpr DWORD PBT_POWERINFOCHANGE = 0x00000008;
inline constexpr DWORD POWER_NOTIFY_ALL = 0xFFFFFFFF;

// System power state flags (POWER_BROADCAST::Flags of a transition).
inline constexpr DWORD POWER_STATE_ON = 0x00010000;
inline constexpr DWORD POWER_STATE_OFF = 0x00020000;
inline constexpr DWORD POWER_STATE_CRITICAL = 0x00040000;
inline constexpr DWORD POWER_STATE_BOOT = 0x00080000;
inline constexpr DWORD POWER_STATE_IDLE = 0x00100000;
inline constexpr DWORD POWER_STATE_SUSPEND = 0x00200000;
inline constexpr DWORD POWER_STATE_RESET = 0x00800000;

// A notification as it arrives in the queue: for a transition, Length bytes
// of the new state's name (with its terminator) follow the three words.
struct POWER_BROADCAST {
  DWORD Message;
  DWORD Flags;
  DWORD Length;
  WCHAR SystemPowerState[1];
};
using PPOWER_BROADCAST = POWER_BROADCAST*;
static_assert(sizeof(POWER_BROADCAST) == 16);

extern "C" {

// A named queue opens the process's queue of that name (ERROR_ALREADY_EXISTS).
// Fails with ERROR_INVALID_PARAMETER for missing options, a wrong dwSize or a
// cbMaxMessage of 0.
HANDLE CreateMsgQueue(LPCWSTR name, LPMSGQUEUEOPTIONS options);
// Takes the oldest message. Under a virtual clock a finite time-out is spent
// by moving the clock. A buffer smaller than the message fails with
// ERROR_INSUFFICIENT_BUFFER and leaves the message queued; an empty queue
// after the time-out gives ERROR_TIMEOUT.
BOOL ReadMsgQueue(HANDLE queue, LPVOID buffer, DWORD bufferBytes, LPDWORD bytesRead, DWORD timeout, DWORD* flags);
// A message larger than cbMaxMessage gives ERROR_INSUFFICIENT_BUFFER; a full
// queue waits up to the time-out, then ERROR_TIMEOUT.
BOOL WriteMsgQueue(HANDLE queue, LPVOID buffer, DWORD bufferBytes, DWORD timeout, DWORD flags);
BOOL CloseMsgQueue(HANDLE queue);

// Asks for the notification kinds in flags on a reading queue; the result is
// the handle for StopPowerNotifications, null on failure.
HANDLE RequestPowerNotifications(HANDLE queue, DWORD flags);
BOOL StopPowerNotifications(HANDLE notifications);

}  // extern "C"
