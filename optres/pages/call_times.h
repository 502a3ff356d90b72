// The "CallTimes" page (template 118), on devices with a phone: its settings
// and its commands.
#pragma once
#include "vt/windows.h"

// First step, before the tab exists: the platform's counter values.
int PrepareCallTimes();
// Second step, on the created page.
int LoadCallTimesPage(HWND page);
// Sets bits of the two words being rebuilt; without a page (no phone) it only
// carries over the host's bits.
int SaveCallTimesPage(HWND page, DWORD* flags, DWORD* flags2);
// Frees HourTexts and DayTexts when they exist; called when the dialog closes.
int FreeCallTimesTexts();
// Makes sure a 32-bit value exists (0 when it was missing).
int EnsureDwordValue(HKEY root, LPCWSTR key, LPCWSTR name);

// The day of the month of the last reset, for a reset at resetHour on
// resetDay: today, or yesterday while today's reset hour has not come yet and
// the reset day is not past (on the 1st, the last day of the month before).
unsigned LastResetDay(const SYSTEMTIME& now, unsigned resetHour, unsigned resetDay);
// The length of the month before month (1..12) of year, leap years counted.
unsigned PreviousMonthDays(unsigned month, unsigned year);

// The page's buttons: reset the counters, add and delete numbers. The numbers
// reach the registry only when the dialog closes with saving.
int CallTimesPageCommand(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
