// Change notification: at once for this process's writes, at the next poll
// for another process's.
#include <optional>
#include <string>
#include <vector>

#include "registry/internal.h"
#include "device_fixture.h"
#include "vt/registry.h"

namespace {

// Checks when a registry watch calls back and with which data. Most watches use one recording
// callback that appends to a global list, which the tests then count and compare. A write by this
// process must show up there as soon as the call returns. Changes from outside are made by running
// the command line tool on the same device folder, and they must show up only after
// VtPollRegistryNotifications.
constexpr LPCWSTR kState = u"System\\State";

struct Seen {
  HREGNOTIFY notify;
  DWORD userData;
  std::optional<std::vector<BYTE>> data;  // nullopt: the value was deleted
};
// Global because the callback is a plain function whose only caller-supplied argument is a DWORD.
// It outlives each test, so SetUp empties it.
std::vector<Seen> g_seen;

// Copies the bytes, so that tests can compare them after the callback has returned. A null pointer
// is recorded as a deletion, which keeps it apart from a value of zero length.
void Record(HREGNOTIFY notify, DWORD userData, const PBYTE data, const UINT dataBytes) {
  g_seen.push_back({notify, userData, data ? std::optional(std::vector<BYTE>(data, data + dataBytes)) : std::nullopt});
}

// The four bytes of a REG_DWORD, lowest first: 1 becomes 01 00 00 00.
std::vector<BYTE> Dword(DWORD v) { return {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)}; }

class RegistryNotifyTest : public vt::test::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    g_seen.clear();
  }
};

TEST_F(RegistryNotifyTest, OwnWritesNotifyAtOnceWithTheNewData) {
  HREGNOTIFY notify = 0;
  // The key does not exist yet: the value is watched by its path.
  ASSERT_EQ(RegistryNotifyCallback(HKEY_LOCAL_MACHINE, kState, u"Lock", Record, 42, nullptr, &notify), S_OK);
  // Written as LOCK while the watch names Lock: value names match in any letter case.
  ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, kState, u"LOCK", 1), S_OK);
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].notify, notify);
  EXPECT_EQ(g_seen[0].userData, 42u);
  EXPECT_EQ(g_seen[0].data, Dword(1));
  ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, kState, u"Lock", 1), S_OK);    // unchanged: no news
  ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, kState, u"Other", 5), S_OK);   // another value
  EXPECT_EQ(g_seen.size(), 1u);
  ASSERT_EQ(RegistryDeleteValue(HKEY_LOCAL_MACHINE, kState, u"Lock"), S_OK);
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[1].data, std::nullopt);
  // The watch stays in force after its value was deleted and reports the value when it is made
  // again.
  ASSERT_EQ(RegistrySetString(HKEY_LOCAL_MACHINE, kState, u"Lock", u"x"), S_OK);
  // Deletes the parent of the watched key, so the removal has to be noticed for a value further
  // down the tree.
  ASSERT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"System"), ERROR_SUCCESS);  // the key goes: so does the value
  ASSERT_EQ(g_seen.size(), 4u);
  // The string's data are UTF-16 with the terminator: two bytes for x and two zero bytes.
  EXPECT_EQ(g_seen[2].data, (std::vector<BYTE>{'x', 0, 0, 0}));
  EXPECT_EQ(g_seen[3].data, std::nullopt);
  EXPECT_EQ(RegistryCloseNotification(notify), S_OK);
  // A notification handle can be closed once; the second attempt is refused.
  EXPECT_EQ(RegistryCloseNotification(notify), E_INVALIDARG);
  ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, kState, u"Lock", 9), S_OK);
  EXPECT_EQ(g_seen.size(), 4u);
}

TEST_F(RegistryNotifyTest, ConditionFiltersWhichChangesNotify) {
  // The new value is masked with 0x1 before it is compared with 1. Of 2, 3, 4 and 5 only 3 and 5
  // leave 1, so only they are reported.
  NOTIFICATIONCONDITION masked{REG_CT_EQUAL, 0x1, {}};
  masked.TargetValue.dw = 1;
  HREGNOTIFY odd = 0, named = 0;
  ASSERT_EQ(RegistryNotifyCallback(HKEY_LOCAL_MACHINE, kState, u"Lock", Record, 1, &masked, &odd), S_OK);
  // Set before its watch exists, so this write is not among the recorded calls.
  ASSERT_EQ(RegistrySetString(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Current Operator Name", u"none"), S_OK);
  NOTIFICATIONCONDITION startsWith{REG_CT_STARTS_WITH, 0, {}};
  // The prefix matches in any letter case: "vantalo tel" and "Vantel" pass, "Other" does not.
  startsWith.TargetValue.psz = u"VANT";
  ASSERT_EQ(RegistryNotifyCallback(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Current Operator Name", Record, 2,
                                   &startsWith, &named),
            S_OK);
  for (DWORD v : {2u, 3u, 4u, 5u}) ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, kState, u"Lock", v), S_OK);
  for (LPCWSTR op : {u"Other", u"vantalo tel", u"Vantel"})
    ASSERT_EQ(RegistrySetString(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Current Operator Name", op), S_OK);
  std::vector<DWORD> users;
  for (const Seen& s : g_seen) users.push_back(s.userData);
  EXPECT_EQ(users, (std::vector<DWORD>{1, 1, 2, 2})) << "odd locks 3 and 5, then the two operators starting VANT";
  RegistryCloseNotification(odd);
  RegistryCloseNotification(named);
}

TEST_F(RegistryNotifyTest, AWatchThroughAnOpenKeyOutlivesTheHandle) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kState, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  HREGNOTIFY notify = 0;
  // With no subkey name the watch is on the open key itself.
  ASSERT_EQ(RegistryNotifyCallback(key, nullptr, u"Lock", Record, 3, nullptr, &notify), S_OK);
  RegCloseKey(key);
  // Written by path after the handle was closed, so the watch cannot depend on that handle.
  ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, kState, u"Lock", 0), S_OK);
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].data, Dword(0));
  EXPECT_EQ(RegistryNotifyCallback(key, nullptr, u"Lock", Record, 3, nullptr, &notify), E_INVALIDARG)
      << "a closed handle";
  RegistryCloseNotification(notify);
}

// A callback may use the registry and close notifications, its own included.
HREGNOTIFY g_other = 0;
// Closes a watch whose turn has not come, then the one being delivered, then writes to the same
// key, all from inside the delivery. Nothing watches Echo, so the nested write sets off no further
// callback.
void CloseOther(HREGNOTIFY notify, DWORD, const PBYTE, const UINT) {
  RegistryCloseNotification(g_other);
  RegistryCloseNotification(notify);
  RegistrySetDWORD(HKEY_LOCAL_MACHINE, kState, u"Echo", 1);
}

TEST_F(RegistryNotifyTest, CallbacksMayReenterTheRegistry) {
  HREGNOTIFY first = 0;
  ASSERT_EQ(RegistryNotifyCallback(HKEY_LOCAL_MACHINE, kState, u"Lock", CloseOther, 0, nullptr, &first), S_OK);
  // Registered second, so that CloseOther runs first and can close this watch before its turn. The
  // handle goes into g_other, where CloseOther looks for it, and must be there before the write
  // below.
  ASSERT_EQ(RegistryNotifyCallback(HKEY_LOCAL_MACHINE, kState, u"Lock", Record, 0, nullptr, &g_other), S_OK);
  ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, kState, u"Lock", 1), S_OK);
  EXPECT_TRUE(g_seen.empty()) << "closed by the first callback before its turn";
  DWORD echo = 0;
  EXPECT_EQ(RegistryGetDWORD(HKEY_LOCAL_MACHINE, kState, u"Echo", &echo), S_OK);
  // The first callback already closed its own watch, so closing it here is refused.
  EXPECT_EQ(RegistryCloseNotification(first), E_INVALIDARG);
}

TEST_F(RegistryNotifyTest, AnotherProcessesChangeNotifiesAtThePoll) {
  HREGNOTIFY notify = 0;
  ASSERT_EQ(RegistryNotifyCallback(HKEY_LOCAL_MACHINE, kState, u"Lock", Record, 7, nullptr, &notify), S_OK);
  // A poll with nothing changed since the watch was set up must report nothing.
  VtPollRegistryNotifications();
  EXPECT_TRUE(g_seen.empty());
  auto run = vt::test::RunTool("vantalo", {"--device", dir_, "reg", "set", "HKLM\\System\\State", "Lock", "dword:1"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(g_seen.empty()) << "nothing happens before the message loop waits";
  // A notification set up in between does not swallow the pending change.
  HREGNOTIFY later = 0;
  ASSERT_EQ(RegistryNotifyCallback(HKEY_LOCAL_MACHINE, kState, u"Other", Record, 8, nullptr, &later), S_OK);
  VtPollRegistryNotifications();
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].notify, notify);
  EXPECT_EQ(g_seen[0].data, Dword(1));
  // A change is reported by one poll only; the next must not repeat it.
  VtPollRegistryNotifications();
  EXPECT_EQ(g_seen.size(), 1u);
  RegistryCloseNotification(notify);
  RegistryCloseNotification(later);
}

// Another process changes the watched value and changes it back before this
// one polls: the same data again, yet the poll reports the change once, with
// the data as they are now. Each step is a `vantalo reg` process of its own.
TEST_F(RegistryNotifyTest, AChangeUndoneBeforeThePollIsStillReported) {
  using Steps = std::vector<std::vector<std::string>>;
  const std::string state = "HKLM\\System\\State";
  struct Case {
    const char* what;
    bool lockBefore;  // Lock is 0 before the steps, else missing
    Steps steps;
    // Calls expected over both polls. With 0 the data column is not looked at.
    size_t notifications;
    std::optional<std::vector<BYTE>> data;
  };
  const Case cases[] = {
      // what                       Lock 0 before  steps of other processes                   calls  data then
      {"set to 1 and back to 0", true, {{"set", state, "Lock", "dword:1"}, {"set", state, "Lock", "dword:0"}}, 1,
       Dword(0)},
      {"deleted and set again", true, {{"delete", state, "Lock"}, {"set", state, "Lock", "dword:0"}}, 1, Dword(0)},
      {"its key deleted and made again", true, {{"delete", state}, {"set", state, "Lock", "dword:0"}}, 1, Dword(0)},
      {"made and deleted", false, {{"set", state, "Lock", "dword:1"}, {"delete", state, "Lock"}}, 1, std::nullopt},
      {"made with its key, both deleted", false,
       {{"delete", state}, {"set", state, "Lock", "dword:1"}, {"delete", state}}, 1, std::nullopt},
      {"set to the data it has", true, {{"set", state, "Lock", "dword:0"}}, 0, std::nullopt},
      {"another value of its key", true, {{"set", state, "Other", "dword:1"}, {"delete", state, "Other"}}, 0,
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases must not see each other's values: the third ends with Lock at 0, while the fourth
    // needs it missing.
    UseProfile({});
    g_seen.clear();
    // Also creates the key, which the case that begins by deleting it relies on. This and the Lock
    // write come before the watch, so neither is reported.
    ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, kState, u"Other", 5), S_OK);
    if (c.lockBefore) {
      ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, kState, u"Lock", 0), S_OK);
    }
    HREGNOTIFY notify = 0;
    ASSERT_EQ(RegistryNotifyCallback(HKEY_LOCAL_MACHINE, kState, u"Lock", Record, 7, nullptr, &notify), S_OK);
    // Each step's process has ended, with its exit code checked, before the next begins, so the
    // changes happen in the order listed.
    for (const std::vector<std::string>& step : c.steps) {
      std::vector<std::string> args{"--device", dir_, "reg"};
      args.insert(args.end(), step.begin(), step.end());
      auto run = vt::test::RunTool("vantalo", args);
      ASSERT_EQ(run.exitCode, 0) << run.err;
    }
    VtPollRegistryNotifications();
    // The count is taken after a second poll, so a change reported twice would fail the case as
    // well.
    VtPollRegistryNotifications();
    ASSERT_EQ(g_seen.size(), c.notifications);
    if (c.notifications) {
      EXPECT_EQ(g_seen[0].data, c.data);
    }
    // A watch left open would add its own calls to the count of the next case.
    RegistryCloseNotification(notify);
  }
}

}  // namespace
