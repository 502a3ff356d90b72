/*
 * Checks that the two registration calls, SetHostState and SetHostCallbacks, accept a complete set
 * of pointers and refuse a set with a null in it. Each test first registers a full set, then
 * repeats the call with one argument missing at a time and looks at the global records to see that
 * the earlier registration is still in place. The order matters: without the accepted first call
 * there would be nothing for a refusal to preserve.
 */
#include <array>

#include <gtest/gtest.h>

#include "options/host_interface.h"

namespace {

struct HostInts {
  HMODULE language = nullptr;
  INT ints[8] = {};
  WCHAR text[1] = {};
};

using StateArgs = std::array<void*, 9>;

// The array follows the parameter order of SetHostState, so an index names the argument to blank
// out. ints[3] is the fifth argument, checked as importDone, and ints[6] is the ninth, checked as
// dialogOpen.
StateArgs ArgsOf(HostInts& h) {
  return {&h.language, &h.ints[0], &h.ints[1], &h.ints[2], &h.ints[3], &h.ints[4], &h.ints[5], h.text, &h.ints[6]};
}

INT CallSetHostState(const StateArgs& a) {
  return SetHostState(static_cast<HMODULE*>(a[0]), static_cast<INT*>(a[1]), static_cast<INT*>(a[2]),
                      static_cast<INT*>(a[3]), static_cast<INT*>(a[4]), static_cast<INT*>(a[5]),
                      static_cast<INT*>(a[6]), static_cast<WCHAR*>(a[7]), static_cast<INT*>(a[8]));
}

TEST(HostInterfaceTest, SetHostStateRefusesAnyNullAndKeepsWhatWasRegistered) {
  HostInts first, second;
  ASSERT_EQ(CallSetHostState(ArgsOf(first)), 1);
  for (size_t missing = 0; missing < 9; ++missing) {
    SCOPED_TRACE(missing + 1);
    // Only an accepted registration puts this back to 1, so a refused call must leave the 0 alone.
    gDialog.saveOnClose = 0;  // as after an import
    StateArgs args = ArgsOf(second);
    args[missing] = nullptr;
    EXPECT_EQ(CallSetHostState(args), 0);
    EXPECT_EQ(gDialog.saveOnClose, 0);
    EXPECT_EQ(gHostState.importDone, &first.ints[3]);
    EXPECT_EQ(gHostState.dialogOpen, &first.ints[6]);
  }
  EXPECT_EQ(CallSetHostState(ArgsOf(second)), 1);
  EXPECT_EQ(gDialog.saveOnClose, 1);
  EXPECT_EQ(gHostState.languageLibrary, &second.language);
  EXPECT_EQ(gHostState.reservedText, second.text);
  EXPECT_EQ(gHostState.dialogOpen, &second.ints[6]);
}

INT ReadWord(DWORD*, INT) { return 0; }
INT WriteWord(DWORD, INT, INT) { return 0; }
INT NoArgs() { return 1; }
LPCWSTR Text(INT, LPCWSTR builtIn) { return builtIn; }
INT Saver(LPCWSTR*) { return 1; }
INT OneArg(INT) { return 0; }
INT SetSpeed(HWND, INT, INT, INT) { return 0; }
LONG_PTR Reserved() { return 0; }

TEST(HostInterfaceTest, SetHostCallbacksRefusesAnyNullEntry) {
  // Round 0 leaves nothing out, since entries count from 1, and it must run first to fill
  // gHostCallbacks.
  for (int missing = 0; missing <= 12; ++missing) {
    SCOPED_TRACE(missing);
    // The conditional keeps the type of fn, so a left-out entry arrives as a null of the right
    // function pointer type.
    auto pick = [&](int entry, auto fn) { return entry == missing ? nullptr : fn; };
    INT result = SetHostCallbacks(pick(1, &ReadWord), pick(2, &WriteWord), pick(3, &NoArgs), pick(4, &Text),
                                  pick(5, &Saver), pick(6, &NoArgs), pick(7, &OneArg), pick(8, &NoArgs),
                                  pick(9, &OneArg), pick(10, &OneArg), pick(11, &SetSpeed), pick(12, &Reserved));
    if (missing == 0) {
      EXPECT_EQ(result, 1);
      EXPECT_EQ(gHostCallbacks.LanguageString, &Text);
      EXPECT_EQ(gHostCallbacks.reserved12, &Reserved);
    } else {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(gHostCallbacks.LanguageString, &Text);  // what the first call stored
    }
  }
}

}  // namespace
