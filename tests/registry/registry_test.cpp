// The Reg* functions through the device API: names, order, exact bytes,
// sizes, deletion and enumeration.
#include <cstring>
#include <string>
#include <vector>

#include "device_fixture.h"
#include "vt/registry.h"

namespace {

using Bytes = std::vector<BYTE>;

// Lays the text out low byte first, as REG_SZ data is stored: u"x" with a terminator becomes 78 00
// 00 00. The terminator is one UTF-16 unit, hence two zero bytes. Pass false when the text carries
// its own zeros or is meant to have none.
Bytes Utf16Bytes(std::u16string_view text, bool terminator) {
  Bytes out;
  for (char16_t c : text) {
    out.push_back(static_cast<BYTE>(c & 0xFF));
    out.push_back(static_cast<BYTE>(c >> 8));
  }
  if (terminator) out.insert(out.end(), {0, 0});
  return out;
}

// Helpers over the raw Reg* calls, working on the device that the base fixture sets up. Handles
// from Create belong to the test, which closes them itself.
class RegistryTest : public vt::test::DeviceTest {
 protected:
  // Uses EXPECT because gtest's ASSERT macros need a void function. After a failed create the test
  // therefore runs on with whatever handle the call left, so look at the first failure reported.
  HKEY Create(LPCWSTR path, DWORD* disposition = nullptr) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, disposition),
              ERROR_SUCCESS);
    return key;
  }
  // A failed ASSERT here returns from Set alone; the test body carries on unless it checks
  // HasFatalFailure().
  void Set(HKEY key, LPCWSTR name, DWORD type, const Bytes& data) {
    ASSERT_EQ(RegSetValueExW(key, name, 0, type, data.data(), static_cast<DWORD>(data.size())), ERROR_SUCCESS);
  }
  // Walks the indexes from 0 until ERROR_NO_MORE_ITEMS. Any other error is recorded as a failure
  // and also ends the loop, which would otherwise have no exit.
  std::vector<std::u16string> ValueNames(HKEY key) {
    std::vector<std::u16string> names;
    for (DWORD i = 0;; ++i) {
      WCHAR name[256];
      // In: the room in characters, terminator included. Out: the length without the terminator.
      // It has to be set afresh on every round.
      DWORD chars = 256;
      LONG rc = RegEnumValueW(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr);
      if (rc == ERROR_NO_MORE_ITEMS) break;
      EXPECT_EQ(rc, ERROR_SUCCESS);
      if (rc != ERROR_SUCCESS) break;
      names.emplace_back(name, chars);
    }
    return names;
  }
  // Unlike ValueNames, this stops quietly at any error, so a failing enumeration shows up only as
  // a list that is too short in the caller's comparison.
  std::vector<std::u16string> SubkeyNames(HKEY key) {
    std::vector<std::u16string> names;
    for (DWORD i = 0;; ++i) {
      WCHAR name[256];
      DWORD chars = 256;
      LONG rc = RegEnumKeyExW(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr);
      if (rc != ERROR_SUCCESS) break;
      names.emplace_back(name, chars);
    }
    return names;
  }
};

// Cyrillic names stand beside Latin ones, so case folding limited to ASCII would fail here, for
// keys and for values.
TEST_F(RegistryTest, NamesMatchWithoutCaseAndKeepTheirFirstSpelling) {
  HKEY key = Create(u"Software\\Vantalo\\Пример");
  DWORD disposition = 0;
  // Differs from the first path in case alone, so it must open the same key; the writes through
  // both handles below then land in one place.
  HKEY again = Create(u"SOFTWARE\\vantalo\\ПРИМЕР", &disposition);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  Set(key, u"RefreshRate", REG_DWORD, {1, 0, 0, 0});
  Set(again, u"REFRESHRATE", REG_DWORD, {2, 0, 0, 0});  // same value: keeps its first spelling
  Set(again, u"Ёлка", REG_DWORD, {3, 0, 0, 0});
  DWORD value = 0, size = sizeof value;
  EXPECT_EQ(RegQueryValueExW(key, u"refreshrate", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(value, 2u);
  // The query overwrites size with the length of the data, so it is set again before reuse.
  size = sizeof value;
  EXPECT_EQ(RegQueryValueExW(key, u"ёЛКА", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
            ERROR_SUCCESS);
  // Two names for three writes: REFRESHRATE replaced the data of RefreshRate without adding an
  // entry or changing its spelling.
  EXPECT_EQ(ValueNames(key), (std::vector<std::u16string>{u"RefreshRate", u"Ёлка"}));
  HKEY parent = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"software", 0, KEY_READ, &parent), ERROR_SUCCESS);
  // A single entry, spelled as in the first create, shows that neither the second create nor the
  // lower-case open made a twin.
  EXPECT_EQ(SubkeyNames(parent), (std::vector<std::u16string>{u"Vantalo"}));
  RegCloseKey(parent);
  RegCloseKey(again);
  RegCloseKey(key);
}

TEST_F(RegistryTest, ValuesAndSubkeysEnumerateInCreationOrder) {
  HKEY key = Create(u"Order");
  for (LPCWSTR name : {u"zeta", u"alpha", u"Mid"}) Set(key, name, REG_DWORD, {0, 0, 0, 0});
  // The rewrite changes both the spelling and the type, and still neither the place nor the stored
  // name moves.
  Set(key, u"ALPHA", REG_SZ, Utf16Bytes(u"x", true));  // rewriting keeps the place
  EXPECT_EQ(ValueNames(key), (std::vector<std::u16string>{u"zeta", u"alpha", u"Mid"}));
  ASSERT_EQ(RegDeleteValueW(key, u"zeta"), ERROR_SUCCESS);
  Set(key, u"Zeta", REG_DWORD, {0, 0, 0, 0});  // deleted and written again: last
  EXPECT_EQ(ValueNames(key), (std::vector<std::u16string>{u"alpha", u"Mid", u"Zeta"}));
  // The paths start at HKEY_LOCAL_MACHINE, not at `key`. Closing the handles at once leaves the
  // keys in place, to be listed as b, a, c.
  for (LPCWSTR sub : {u"Order\\b", u"Order\\a", u"Order\\c"}) RegCloseKey(Create(sub));
  EXPECT_EQ(SubkeyNames(key), (std::vector<std::u16string>{u"b", u"a", u"c"}));
  RegCloseKey(key);
}

// Data is stored as given, even where it does not suit its type: a string without a terminator,
// one of three bytes, and a value of no bytes come back unchanged. The empty name addresses the
// key's default value.
TEST_F(RegistryTest, EveryTypeKeepsItsExactBytes) {
  struct Case {
    LPCWSTR name;
    DWORD type;
    Bytes data;
  };
  const Case cases[] = {
      /* name          type           data */
      {u"sz", REG_SZ, Utf16Bytes(u"Vantalo", true)},
      {u"szBare", REG_SZ, Utf16Bytes(u"no terminator", false)},
      {u"szOdd", REG_SZ, {0x41, 0x00, 0x42}},
      {u"expand", REG_EXPAND_SZ, Utf16Bytes(u"%windir%\\x", true)},
      {u"multi", REG_MULTI_SZ, Utf16Bytes(std::u16string(u"A\0B\0\0", 5), false)},
      {u"binary", REG_BINARY, {0x0a, 0x00, 0xff, 0x00}},
      {u"empty", REG_BINARY, {}},
      {u"dword", REG_DWORD, {0x1e, 0x00, 0x00, 0x80}},
      {u"", REG_SZ, Utf16Bytes(u"default value", true)},
  };
  HKEY key = Create(u"Types");
  // Everything is written before anything is read, so a value that disturbed another one would be
  // noticed.
  for (const Case& c : cases) Set(key, c.name, c.type, c.data);
  for (const Case& c : cases) {
    SCOPED_TRACE(vt::ToUtf8(c.name));
    DWORD type = 0, size = 0;
    // With no data buffer the call succeeds and reports the type and the size needed.
    ASSERT_EQ(RegQueryValueExW(key, c.name, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, c.type);
    ASSERT_EQ(size, c.data.size());
    // Four spare bytes follow the exact size passed to the call, and read[size] must keep its
    // 0xbd. For the empty value that is read[0], so there nothing at all may be written.
    Bytes read(size + 4, 0xbd);
    ASSERT_EQ(RegQueryValueExW(key, c.name, nullptr, &type, read.data(), &size), ERROR_SUCCESS);
    EXPECT_EQ(Bytes(read.begin(), read.begin() + size), c.data);
    EXPECT_EQ(read[size], 0xbd) << "wrote past the value";
  }
  RegCloseKey(key);
}

TEST_F(RegistryTest, SmallBufferGivesMoreDataAndTheSizeNeeded) {
  HKEY key = Create(u"Sizes");
  Bytes text = Utf16Bytes(u"twelve bytes", true);  // 26 bytes
  Set(key, u"Text", REG_SZ, text);
  Bytes buffer(64, 0xbd);
  // One byte short of the 26 needed, the tightest case that must fail. The size and type are still
  // reported, while the buffer stays untouched.
  DWORD type = 0xdeadbeef, size = 25;
  EXPECT_EQ(RegQueryValueExW(key, u"Text", nullptr, &type, buffer.data(), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, text.size());
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(buffer, Bytes(64, 0xbd)) << "a too small buffer is left alone";
  size = static_cast<DWORD>(text.size());
  EXPECT_EQ(RegQueryValueExW(key, u"Text", nullptr, nullptr, buffer.data(), &size), ERROR_SUCCESS);
  EXPECT_EQ(size, text.size());
  // Enumeration: a name that does not fit, then data that does not fit.
  WCHAR name[8];
  DWORD chars = 4;  // "Text" needs 5 with its terminator
  EXPECT_EQ(RegEnumValueW(key, 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  // Now the name fits exactly, four characters and a terminator, so the failure comes from the two
  // bytes offered for the data.
  chars = 5;
  size = 2;
  EXPECT_EQ(RegEnumValueW(key, 0, name, &chars, nullptr, &type, buffer.data(), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, text.size());
  chars = 5;
  // size needs no reset: the failed call left 26 in it, which fits the buffer of 64. On success
  // chars drops from 5 to 4, as the terminator is not counted.
  EXPECT_EQ(RegEnumValueW(key, 0, name, &chars, nullptr, &type, buffer.data(), &size), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(name, chars), u"Text");
  RegCloseKey(key);
}

TEST_F(RegistryTest, MissingKeysAndValuesLeaveOutputsAlone) {
  HKEY key = Create(u"Present");
  Bytes buffer(8, 0xbd);
  // Recognisable starting values, so that any write to an output during the failing query would
  // show.
  DWORD type = 0xdeadbeef, size = 8;
  EXPECT_EQ(RegQueryValueExW(key, u"absent", nullptr, &type, buffer.data(), &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(type, 0xdeadbeef);
  EXPECT_EQ(size, 8u);
  EXPECT_EQ(buffer, Bytes(8, 0xbd));
  EXPECT_EQ(RegDeleteValueW(key, u"absent"), ERROR_FILE_NOT_FOUND);
  // Starts non-null because a failed open, unlike a failed value query, does write its output: it
  // sets the handle to null.
  HKEY missing = reinterpret_cast<HKEY>(0x1234);
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Present\\Not\\Here", 0, KEY_READ, &missing), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(missing, nullptr);
  EXPECT_EQ(RegQueryValueExW(reinterpret_cast<HKEY>(0x4444), u"x", nullptr, nullptr, nullptr, &size),
            ERROR_INVALID_HANDLE);
  // The path holds two backslashes in a row, so one component is empty. That is a malformed path,
  // reported as such and not as a missing key.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Present\\\\Twice", 0, KEY_READ, &missing), ERROR_BAD_PATHNAME);
  RegCloseKey(key);
  // A handle is dead after its first close, and closing it again is an error.
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
}

// Opening and creating check the result first, then the handle, then the
// path; the result is null after every failure and the disposition is
// written only on success.
TEST_F(RegistryTest, OpeningAndCreatingCheckArgumentsInOrder) {
  // The key has to exist for the rows below that start with Here, so that their errors come from
  // the rest of the path.
  RegCloseKey(Create(u"Here"));
  const HKEY bad = reinterpret_cast<HKEY>(0x4444);
  struct Case {
    bool create;
    HKEY base;
    LPCWSTR path;
    bool withResult;
    LONG expected;
  };
  // The rows peel off one fault at a time. The first two have a null result, a bad handle and a
  // bad path, and the result wins; with a result given the handle wins; with a good handle the
  // path is judged.
  const Case cases[] = {
      // create  base                path           result  expected
      {false, bad, u"A\\\\B", false, ERROR_INVALID_PARAMETER},
      {true, bad, u"A\\\\B", false, ERROR_INVALID_PARAMETER},
      {false, bad, u"A\\\\B", true, ERROR_INVALID_HANDLE},
      {true, bad, u"A\\\\B", true, ERROR_INVALID_HANDLE},
      {false, HKEY_LOCAL_MACHINE, u"Here\\\\B", true, ERROR_BAD_PATHNAME},
      {true, HKEY_LOCAL_MACHINE, u"Here\\\\B", true, ERROR_BAD_PATHNAME},
      {false, HKEY_LOCAL_MACHINE, u"Here\\Missing", true, ERROR_FILE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.create ? "create " : "open ") << vt::ToUtf8(c.path) << " on "
                                    << (c.base == bad ? "a bad handle" : "HKLM"));
    HKEY result = reinterpret_cast<HKEY>(0x1234);
    DWORD disposition = 0xdeadbeef;
    HKEY* out = c.withResult ? &result : nullptr;
    LONG rc = c.create ? RegCreateKeyExW(c.base, c.path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, out, &disposition)
                       : RegOpenKeyExW(c.base, c.path, 0, KEY_READ, out);
    EXPECT_EQ(rc, c.expected);
    // With a result pointer the failure must have nulled it. Without one the local variable was
    // never passed, so it keeps its starting value.
    EXPECT_EQ(result, c.withResult ? nullptr : reinterpret_cast<HKEY>(0x1234));
    EXPECT_EQ(disposition, 0xdeadbeefu);
  }
  DWORD disposition = 0;
  HKEY made = Create(u"Here\\New", &disposition);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  HKEY again = Create(u"Here\\New", &disposition);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  for (HKEY k : {made, again}) RegCloseKey(k);
  EXPECT_EQ(RegFlushKey(bad), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, DeletingAKeyTakesItsSubkeysAndValues) {
  HKEY deep = Create(u"Tree\\Branch\\Leaf");
  Set(deep, u"v", REG_DWORD, {1, 0, 0, 0});
  // Catches a delete that matches by bare text prefix: TreeSibling begins with Tree but is not
  // below it.
  HKEY other = Create(u"TreeSibling");  // a name that starts the same stays
  Set(other, u"keep", REG_DWORD, {1, 0, 0, 0});
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"TREE"), ERROR_SUCCESS);
  HKEY probe = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Tree\\Branch\\Leaf", 0, KEY_READ, &probe), ERROR_FILE_NOT_FOUND);
  // A handle opened before the delete stays recognised but refers to a deleted key, so the error
  // differs from the ERROR_INVALID_HANDLE of an unknown handle.
  EXPECT_EQ(RegSetValueExW(deep, u"late", 0, REG_DWORD, Bytes{1, 0, 0, 0}.data(), 4), ERROR_KEY_DELETED);
  DWORD disposition = 0;
  HKEY again = Create(u"Tree\\Branch\\Leaf", &disposition);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  EXPECT_TRUE(ValueNames(again).empty()) << "a new key with an old name has no old values";
  EXPECT_EQ(ValueNames(other), (std::vector<std::u16string>{u"keep"}));
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Tree\\Nothing"), ERROR_FILE_NOT_FOUND);
  // An empty path names the base key itself, here the root, which may not be deleted.
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u""), ERROR_ACCESS_DENIED);
  for (HKEY k : {deep, other, again}) RegCloseKey(k);
}

// A path opened once leads to the key there now, also after another process
// deleted that key and made a new one under the same path.
TEST_F(RegistryTest, APathOpensTheKeyThatIsThereNow) {
  RegCloseKey(Create(u"Moved\\Key"));
  // Uses the path in this process first, so that anything remembered about it would now point at
  // the key about to be deleted.
  ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"Moved\\Key", u"v", 1), S_OK);
  // The tool runs as a separate process for each step, so this process gets no direct notice of
  // either change. The order matters: the set must recreate the key that the delete removed.
  for (const std::vector<std::string>& step : std::vector<std::vector<std::string>>{
           {"delete", "HKLM\\Moved"}, {"set", "HKLM\\Moved\\Key", "v", "dword:2"}}) {
    std::vector<std::string> args{"--device", dir_, "reg"};
    args.insert(args.end(), step.begin(), step.end());
    auto run = vt::test::RunTool("vantalo", args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
  }
  DWORD v = 0;
  EXPECT_EQ(RegistryGetDWORD(HKEY_LOCAL_MACHINE, u"Moved\\Key", u"v", &v), S_OK);
  EXPECT_EQ(v, 2u);
  DWORD disposition = 0;
  // Another spelling of the path must find the tool's new key too, and so report it as existing.
  HKEY key = Create(u"MOVED\\key", &disposition);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  EXPECT_EQ(ValueNames(key), (std::vector<std::u16string>{u"v"}));
  RegCloseKey(key);
}

TEST_F(RegistryTest, EnumerationStepsOnFromItsCursorAndAlsoJumps) {
  HKEY key = Create(u"Many");
  for (int i = 0; i < 50; ++i) {
    std::u16string name = u"v" + vt::FromUtf8(std::to_string(i));
    Set(key, name.c_str(), REG_DWORD, {static_cast<BYTE>(i), 0, 0, 0});
  }
  // Folds the outcome into one number: the value's data, or the error code negated. Value v<i>
  // holds i, so before any change the result equals the index.
  auto at = [&](DWORD index) {
    WCHAR name[16];
    DWORD chars = 16, value = 0, size = 4;
    LONG rc = RegEnumValueW(key, index, name, &chars, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
    return rc == ERROR_SUCCESS ? static_cast<int>(value) : -static_cast<int>(rc);
  };
  // Covers the first item, a repeat, single steps, jumps forward and back, the last item, one past
  // the end, and a return after that end.
  const std::pair<DWORD, int> steps[] = {
      /* index  value (or -error) */
      {0, 0}, {1, 1}, {1, 1}, {2, 2}, {40, 40}, {41, 41}, {7, 7}, {49, 49}, {50, -ERROR_NO_MORE_ITEMS}, {3, 3},
  };
  for (auto [index, expected] : steps) EXPECT_EQ(at(index), expected) << "index " << index;
  // A value deleted under the cursor: the same index now finds its successor.
  ASSERT_EQ(RegDeleteValueW(key, u"v3"), ERROR_SUCCESS);
  // Without v3 the order is v0, v1, v2, v4, v5, so index 3 gives 4 and index 4 gives 5.
  EXPECT_EQ(at(3), 4);
  EXPECT_EQ(at(4), 5);
  // A write between two steps shows in the next step, read-ahead or not.
  Set(key, u"v21", REG_DWORD, {99, 0, 0, 0});
  // Index 20 is v21, since the deletion moved everything after v3 down by one.
  EXPECT_EQ(at(20), 99);
  RegCloseKey(key);
}

// Long keys are read ahead in pages whose records lend their storage to the
// next pages: names and data of every length must come back whole, with
// nothing of an earlier, longer value left in them.
TEST_F(RegistryTest, EnumerationOfALongKeyGivesEveryValueWhole) {
  constexpr int kValues = 700;  // a few pages
  // Name lengths go up and down with i and reach at most 43 characters (n, three digits, 39 x's),
  // within the 64 that check() offers.
  auto nameOf = [](int i) { return u"n" + vt::FromUtf8(std::to_string(i)) + std::u16string(i * 7 % 40, u'x'); };
  // Sizes mostly shrink by 13 from one value to the next: 100 bytes at i = 0, 87 at i = 1, none at
  // i = 100. A shorter value after a longer one is where leftovers would show. The largest is 299,
  // below the 512 in check().
  auto dataOf = [](int i) { return Bytes(static_cast<size_t>((kValues - i) * 13 % 300), static_cast<BYTE>(i)); };
  HKEY key = Create(u"Long");
  for (int i = 0; i < kValues; ++i) Set(key, nameOf(i).c_str(), REG_BINARY, dataOf(i));
  auto check = [&](int i) {
    WCHAR name[64];
    DWORD chars = 64, type = 0, size = 512;
    Bytes data(size, 0xEE);
    ASSERT_EQ(RegEnumValueW(key, static_cast<DWORD>(i), name, &chars, nullptr, &type, data.data(), &size),
              ERROR_SUCCESS)
        << "index " << i;
    EXPECT_EQ(std::u16string(name, chars), nameOf(i)) << "index " << i;
    // Cuts the buffer to the reported size, so the comparison covers both the length and the
    // bytes.
    data.resize(size);
    EXPECT_EQ(data, dataOf(i)) << "index " << i;
  };
  for (int i = 0; i < kValues; ++i) check(i);
  for (int i : {650, 10, 300, 301, 699}) check(i);  // jumps back and forth, then steps on
  WCHAR name[64];
  DWORD chars = 64;
  EXPECT_EQ(RegEnumValueW(key, kValues, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  RegCloseKey(key);
}

TEST_F(RegistryTest, FlushCommitsAndAnotherDeviceIsAnotherHive) {
  HKEY key = Create(u"Flushed");
  Set(key, u"v", REG_DWORD, {9, 0, 0, 0});
  EXPECT_EQ(RegFlushKey(key), ERROR_SUCCESS);
  UseProfile(vt::DeviceProfile{});  // a fresh device: handles of the old one stop working
  // The handle is not closed at the end, because changing the device has already made it invalid.
  EXPECT_EQ(RegFlushKey(key), ERROR_INVALID_HANDLE);
  HKEY probe = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Flushed", 0, KEY_READ, &probe), ERROR_FILE_NOT_FOUND);
}

}  // namespace
