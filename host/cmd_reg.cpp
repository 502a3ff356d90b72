// `vantalo reg get|set|delete|list`: the device registry from the command line.
//
// Values print as TYPE:DATA: `dword:0000001e` (eight hex digits), `string:`,
// `expand:` (the text up to its first terminator), `multi:A|B` (the strings
// joined by "|"), `binary:0a0bff` (two lower-case hex digits a byte). `list`
// prints one JSON object; its `value` is a number for a dword, a string for
// string and expand, an array of strings for multi, and hex text for binary.
// A value of another type, or a dword not four bytes long, shows as binary.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "command.h"
#include "registry_health.h"
#include "vt/device.h"
#include "vt/registry.h"

namespace {

// Reads, writes, deletes and lists device registry values for the reg command. Each subcommand's
// callback calls its Run function, which parses the key, and for set the data, before attaching
// the device, so malformed input returns the usage code early. Get and list open the key through
// OpenCommandKey and turn raw bytes into text or JSON with Show, while set goes the other way
// through ParseData. Set and delete flush the registry once their change has succeeded. The
// subcommands share one RegArgs object, which the callbacks keep alive.
struct RegArgs {
  std::string key;
  std::string name;
  std::string data;
  // The NAME option of delete, owned by its CLI::App. It is null until SetupReg fills it in, and
  // RunDelete relies on that having happened.
  CLI::Option* deleteName = nullptr;
};

// A root handle plus the path below it, without a leading backslash. HKLM\Software\Foo gives the
// root HKEY_LOCAL_MACHINE and the path Software\Foo; an empty path means the root itself.
struct KeyPath {
  HKEY root = nullptr;
  std::u16string path;
  std::string shown;  // the key as the user wrote it, for messages and output
};

constexpr struct {
  const char* name;
  // Held by address, so the table can be constexpr without the handle values being constants;
  // ParseKey reads the handle when a name matches.
  const HKEY* root;
} kRoots[] = {
    /* short and full root names      key */
    {"HKLM", &HKEY_LOCAL_MACHINE},
    {"HKEY_LOCAL_MACHINE", &HKEY_LOCAL_MACHINE},
    {"HKCU", &HKEY_CURRENT_USER},
    {"HKEY_CURRENT_USER", &HKEY_CURRENT_USER},
    {"HKCR", &HKEY_CLASSES_ROOT},
    {"HKEY_CLASSES_ROOT", &HKEY_CLASSES_ROOT},
    {"HKU", &HKEY_USERS},
    {"HKEY_USERS", &HKEY_USERS},
};

// Folds only the letters of a to upper case, so b must already be upper case, as the names in
// kRoots are. The last test needs both texts to end together: "hklm" matches "HKLM", but "HKL"
// does not.
bool SameLetters(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 32) : a[i];
    if (x != b[i]) return false;
  }
  return i == a.size() && !b[i];
}

// Splits the text at its first backslash and looks the left part up in kRoots. The key is filled
// in only on success; on failure the reason has already been printed.
bool ParseKey(const std::string& text, KeyPath& key) {
  std::string trimmed = text;
  while (!trimmed.empty() && trimmed.back() == '\\') trimmed.pop_back();
  // Without a backslash cut is npos, so substr takes the whole text as the root name and the path
  // stays empty.
  size_t cut = trimmed.find('\\');
  std::string rootName = trimmed.substr(0, cut);
  // Checked after the trailing backslashes are gone, so a doubled one at the end is accepted while
  // one between two names is refused.
  if (trimmed.find("\\\\") != std::string::npos) {
    host::Fail("KEY \"" + text + "\" has an empty name between two backslashes; remove the doubled backslash");
    return false;
  }
  for (const auto& root : kRoots) {
    if (SameLetters(rootName, root.name)) {
      key.root = *root.root;
      key.path = cut == std::string::npos ? std::u16string() : vt::FromUtf8(trimmed.substr(cut + 1));
      key.shown = trimmed;
      return true;
    }
  }
  host::Fail("KEY \"" + text + "\" does not start with a root; write it as HKLM\\..., HKCU\\..., HKCR\\..., HKU\\... "
             "or with a full root name such as HKEY_LOCAL_MACHINE\\...");
  return false;
}

// Returns -1 for a character that is no hex digit; callers must test for it before using the
// result.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Hex(const std::vector<BYTE>& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (BYTE b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// Writes each UTF-16 unit low byte first, so "A" becomes 41 00. No terminator is added; ParseData
// appends the ones its type needs.
std::vector<BYTE> TextBytes(std::u16string_view text) {
  std::vector<BYTE> out;
  for (char16_t c : text) {
    out.push_back(static_cast<BYTE>(c & 0xFF));
    out.push_back(static_cast<BYTE>(c >> 8));
  }
  return out;
}

// Reverses TextBytes. An odd last byte is dropped, so five bytes give two units, and terminators
// stay in the text for the callers to cut at.
std::u16string BytesText(const std::vector<BYTE>& data) {
  std::u16string text;
  for (size_t i = 0; i + 1 < data.size(); i += 2) text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
  return text;
}

// The strings of a multi-string, up to the empty string that ends it.
std::vector<std::string> MultiStrings(const std::vector<BYTE>& data) {
  std::vector<std::string> out;
  std::u16string all = BytesText(data);
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find(u'\0', start);
    // For A, 0, B, 0, 0 the strings start at units 0 and 2; at unit 4 the terminator is found at
    // once, which is the closing empty string. Data that lacks its last terminator still yields
    // its last string, through the next line.
    if (end == start) break;
    if (end == std::u16string::npos) end = all.size();
    out.push_back(vt::ToUtf8(std::u16string_view(all).substr(start, end - start)));
    start = end + 1;
  }
  return out;
}

// Going through c_str() measures the text again up to its first terminator; converting the whole
// string would carry the terminator and anything after it into the output.
std::string FirstText(const std::vector<BYTE>& data) {
  std::u16string text = BytesText(data);
  return vt::ToUtf8(std::u16string_view(text.c_str()));
}

// The type points at a string literal supplied by Show, so nothing has to free it.
struct Shown {
  const char* type;
  std::string text;     // after "TYPE:" in `get`
  nlohmann::json json;  // `value` in `list`
};

Shown Show(DWORD type, const std::vector<BYTE>& data) {
  switch (type) {
    case REG_DWORD:
      if (data.size() == 4) {
        // The lowest byte comes first: 1e 00 00 00 gives 0x1e, printed as 0000001e. The top byte
        // is widened to DWORD before its shift, because shifting it by 24 as an int could reach
        // the sign bit.
        DWORD v = static_cast<DWORD>(data[0] | (data[1] << 8) | (data[2] << 16)) | (static_cast<DWORD>(data[3]) << 24);
        // Eight digits and the terminator.
        char buf[9];
        std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(v));
        return {"dword", buf, v};
      }
      break;
    case REG_SZ:
    case REG_EXPAND_SZ: {
      std::string text = FirstText(data);
      return {type == REG_SZ ? "string" : "expand", text, text};
    }
    case REG_MULTI_SZ: {
      std::vector<std::string> strings = MultiStrings(data);
      std::string joined;
      for (size_t i = 0; i < strings.size(); ++i) joined += (i ? "|" : "") + strings[i];
      return {"multi", joined, strings};
    }
    default:
      break;
  }
  return {"binary", Hex(data), Hex(data)};
}

// Parses TYPE:DATA as `set` takes it; false with a message for bad input.
bool ParseData(const std::string& written, DWORD& type, std::vector<BYTE>& bytes) {
  // Only the first colon separates the type, so string:a:b keeps "a:b" as its text.
  size_t colon = written.find(':');
  std::string kind = written.substr(0, colon);
  std::string body = colon == std::string::npos ? std::string() : written.substr(colon + 1);
  const char* usage = "; write the data as dword:HEX, string:TEXT, expand:TEXT, multi:A|B or binary:HEX";
  if (colon == std::string::npos) {
    host::Fail("data \"" + written + "\" has no type" + usage);
    return false;
  }
  if (kind == "dword") {
    // The prefix is removed only when something follows it; a bare "0x" stays whole and is then
    // refused because of its x.
    std::string digits = body.size() > 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X') ? body.substr(2) : body;
    DWORD v = 0;
    // Eight hex digits fill a DWORD; with more, the shifts below would silently push the leading
    // ones out.
    bool ok = !digits.empty() && digits.size() <= 8;
    for (char c : digits) {
      if (HexDigit(c) < 0) ok = false;
      else v = (v << 4) | static_cast<DWORD>(HexDigit(c));
    }
    if (!ok) {
      host::Fail("dword data \"" + body + "\" is not 1 to 8 hex digits; write it as dword:0000001e");
      return false;
    }
    type = REG_DWORD;
    // Stored low byte first, the order Show reads: dword:1e gives v = 30 and the bytes 1e 00 00
    // 00.
    bytes = {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 24)};
    return true;
  }
  if (kind == "string" || kind == "expand") {
    type = kind == "string" ? REG_SZ : REG_EXPAND_SZ;
    bytes = TextBytes(vt::FromUtf8(body));
    // Two zero bytes are one UTF-16 terminator, and they count in the stored size. An empty text
    // is therefore stored as two bytes, not none.
    bytes.insert(bytes.end(), {0, 0});
    return true;
  }
  if (kind == "multi") {
    // Every string with its terminator, then the empty string that ends the list.
    type = REG_MULTI_SZ;
    bytes.clear();
    size_t start = 0;
    // The bound includes body.size() so that a trailing separator is noticed: for "A|" the second
    // pass starts at 2, finds end == start and is refused. After a normal last string start is one
    // past the size, which ends the loop. An empty body skips the loop and stores just the closing
    // terminator.
    while (!body.empty() && start <= body.size()) {
      size_t end = body.find('|', start);
      if (end == std::string::npos) end = body.size();
      if (end == start) {
        // An empty string would end the list early and lose what follows.
        host::Fail("multi data \"" + body + "\" has an empty string; write non-empty strings joined by |, as multi:A|B");
        return false;
      }
      std::vector<BYTE> piece = TextBytes(vt::FromUtf8(body.substr(start, end - start)));
      bytes.insert(bytes.end(), piece.begin(), piece.end());
      bytes.insert(bytes.end(), {0, 0});
      start = end + 1;
    }
    // A|B comes to five units, ten bytes: A, 0, B, 0, 0.
    bytes.insert(bytes.end(), {0, 0});
    return true;
  }
  if (kind == "binary") {
    type = REG_BINARY;
    bytes.clear();
    // An odd length is refused before the loop, which keeps body[i + 1] in range. An empty body
    // passes and gives a value with no data.
    bool ok = body.size() % 2 == 0;
    for (size_t i = 0; ok && i < body.size(); i += 2) {
      int hi = HexDigit(body[i]), lo = HexDigit(body[i + 1]);
      ok = hi >= 0 && lo >= 0;
      if (ok) bytes.push_back(static_cast<BYTE>(hi * 16 + lo));
    }
    if (!ok) {
      host::Fail("binary data \"" + body + "\" is not pairs of hex digits; write it as binary:0a0bff");
      return false;
    }
    return true;
  }
  host::Fail("unknown type \"" + kind + "\"" + usage);
  return false;
}

std::string Describe(LONG rc) {
  switch (rc) {
    case ERROR_CANTOPEN:
      return "the device's registry cannot be opened; create the device with `vantalo init` or pass --device DIR";
    case ERROR_BADDB:
      return host::DamagedRegistryMessage(vt::DeviceDir());
    case ERROR_ACCESS_DENIED:
      return "a root key cannot be deleted; name a key below it";
    default:
      return "the registry reported error " + std::to_string(rc) + "; check the device folder and try again";
  }
}

// Opens KEY, explaining a failure; a missing key is the caller's to explain.
LONG OpenKey(const KeyPath& key, HKEY& out) {
  // KEY_READ covers querying a value and enumerating values and subkeys, which is what get and
  // list do with the handle.
  LONG rc = RegOpenKeyExW(key.root, key.path.c_str(), 0, KEY_READ, &out);
  if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND) host::Fail(Describe(rc));
  return rc;
}

void MissingKey(const KeyPath& key) {
  host::Fail("no key " + key.shown + "; create it with `vantalo reg set " + key.shown + " NAME TYPE:DATA`");
}

// Asks for the size first, then for the data into a buffer of that size. When it returns false, rc
// holds the reason, ERROR_FILE_NOT_FOUND for a missing value.
bool ReadValue(HKEY key, const std::u16string& name, DWORD& type, std::vector<BYTE>& data, LONG& rc) {
  DWORD size = 0;
  for (;;) {
    rc = RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size);
    if (rc != ERROR_SUCCESS) return false;
    data.resize(size);
    rc = RegQueryValueExW(key, name.c_str(), nullptr, &type, data.data(), &size);
    if (rc == ERROR_SUCCESS) {
      // The value may have shrunk between the two calls, so the buffer is cut to what was really
      // written.
      data.resize(size);
      return true;
    }
    // ERROR_MORE_DATA means the value grew after its size was asked, so the loop starts over with
    // the new size; other errors are final.
    if (rc != ERROR_MORE_DATA) return false;
  }
}

// The command's key parsed and opened on the attached device, or the exit
// code of the failure, whose reason is already said.
int OpenCommandKey(const host::GlobalOptions& global, const RegArgs& args, KeyPath& key, HKEY& open) {
  if (!ParseKey(args.key, key)) return host::kExitUsage;
  if (!host::AttachOrExplain(global)) return host::kExitFailed;
  const LONG rc = OpenKey(key, open);
  if (rc == ERROR_FILE_NOT_FOUND) MissingKey(key);
  // On kExitOk the caller owns the open handle and must close it. With any other result no handle
  // was opened, so the caller can return at once.
  return rc == ERROR_SUCCESS ? host::kExitOk : host::kExitFailed;
}

int RunGet(const host::GlobalOptions& global, const RegArgs& args) {
  KeyPath key;
  HKEY open = nullptr;
  if (int failed = OpenCommandKey(global, args, key, open); failed != host::kExitOk) return failed;
  LONG rc = ERROR_SUCCESS;
  DWORD type = 0;
  std::vector<BYTE> data;
  bool found = ReadValue(open, vt::FromUtf8(args.name), type, data, rc);
  // Closed before the result is examined, so both the failure and the success path leave no handle
  // open; rc still holds the outcome of the read.
  RegCloseKey(open);
  if (!found) {
    if (rc == ERROR_FILE_NOT_FOUND)
      host::Fail("no value \"" + args.name + "\" under " + key.shown + "; see its values with `vantalo reg list " +
                 key.shown + "`");
    else
      host::Fail(Describe(rc));
    return host::kExitFailed;
  }
  Shown shown = Show(type, data);
  std::printf("%s:%s\n", shown.type, shown.text.c_str());
  return host::kExitOk;
}

int RunSet(const host::GlobalOptions& global, const RegArgs& args) {
  KeyPath key;
  DWORD type = 0;
  std::vector<BYTE> data;
  if (!ParseKey(args.key, key) || !ParseData(args.data, type, data)) return host::kExitUsage;
  if (!host::AttachOrExplain(global)) return host::kExitFailed;
  HKEY open = nullptr;
  // Opens the key if it exists and creates it otherwise, so set needs no separate check for a
  // missing key.
  LONG rc = RegCreateKeyExW(key.root, key.path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                            &open, nullptr);
  if (rc == ERROR_SUCCESS) {
    std::u16string name = vt::FromUtf8(args.name);
    rc = RegSetValueExW(open, name.c_str(), 0, type, data.data(), static_cast<DWORD>(data.size()));
    // rc keeps the first failure, from create, write or flush, for the single report below.
    if (rc == ERROR_SUCCESS) rc = RegFlushKey(open);
    RegCloseKey(open);
  }
  if (rc != ERROR_SUCCESS) {
    host::Fail(Describe(rc));
    return host::kExitFailed;
  }
  return host::kExitOk;
}

int RunDelete(const host::GlobalOptions& global, const RegArgs& args) {
  KeyPath key;
  if (!ParseKey(args.key, key)) return host::kExitUsage;
  // The name is empty both when NAME is left out and when it is given as "", so the count decides:
  // `delete KEY` removes the key, `delete KEY ""` its default value.
  bool wholeKey = args.deleteName->count() == 0;
  if (wholeKey && key.path.empty()) {
    host::Fail("a root key cannot be deleted; name a key below " + key.shown);
    return host::kExitUsage;
  }
  if (!host::AttachOrExplain(global)) return host::kExitFailed;
  LONG rc = ERROR_SUCCESS;
  // ERROR_FILE_NOT_FOUND can mean a missing key or a missing value. This flag records that the key
  // was the one, so the right message is chosen at the end.
  bool keyMissing = false;
  if (wholeKey) {
    rc = RegDeleteKeyW(key.root, key.path.c_str());
    keyMissing = rc == ERROR_FILE_NOT_FOUND;
  } else {
    HKEY open = nullptr;
    // Does not use OpenKey, which asks for read access and prints failures itself; deleting a
    // value needs KEY_SET_VALUE, and errors here are reported together below.
    rc = RegOpenKeyExW(key.root, key.path.c_str(), 0, KEY_SET_VALUE, &open);
    keyMissing = rc == ERROR_FILE_NOT_FOUND;
    if (rc == ERROR_SUCCESS) {
      rc = RegDeleteValueW(open, vt::FromUtf8(args.name).c_str());
      RegCloseKey(open);
    }
  }
  // Flushed through the root because no handle to the key is left at this point: it was deleted or
  // has been closed.
  if (rc == ERROR_SUCCESS) rc = RegFlushKey(key.root);
  if (rc == ERROR_SUCCESS) return host::kExitOk;
  if (keyMissing)
    MissingKey(key);
  else if (rc == ERROR_FILE_NOT_FOUND)
    host::Fail("no value \"" + args.name + "\" under " + key.shown + "; see its values with `vantalo reg list " +
               key.shown + "`");
  else
    host::Fail(Describe(rc));
  return host::kExitFailed;
}

int RunList(const host::GlobalOptions& global, const RegArgs& args) {
  KeyPath key;
  HKEY open = nullptr;
  if (int failed = OpenCommandKey(global, args, key, open); failed != host::kExitOk) return failed;
  LONG rc = ERROR_SUCCESS;
  // The ordered type prints members in the order they were added; plain nlohmann::json would sort
  // them by name.
  nlohmann::ordered_json out;
  out["key"] = key.shown;
  out["values"] = nlohmann::json::array();
  out["subkeys"] = nlohmann::json::array();
  std::vector<WCHAR> name(256);
  std::vector<BYTE> data(1024);
  // A name or data too large for the buffers: grow them and ask for the same index again.
  for (DWORD i = 0;;) {
    // Set anew on each pass because the call overwrites both with the lengths it found; reusing
    // them would make the buffers look smaller than they are.
    DWORD chars = static_cast<DWORD>(name.size()), size = static_cast<DWORD>(data.size()), type = 0;
    rc = RegEnumValueW(open, i, name.data(), &chars, nullptr, &type, data.data(), &size);
    // The code does not say which buffer was too small, so both grow. Data takes the reported size
    // when doubling is not enough: from 1024 bytes with 5000 reported it goes to 5000, not 2048.
    if (rc == ERROR_MORE_DATA) {
      name.resize(name.size() * 2);
      data.resize(std::max<size_t>(data.size() * 2, size));
      continue;
    }
    if (rc != ERROR_SUCCESS) break;
    // Only the first size bytes belong to this value; the rest of the buffer may still hold an
    // earlier, longer one.
    Shown shown = Show(type, std::vector<BYTE>(data.begin(), data.begin() + size));
    nlohmann::ordered_json value;
    value["name"] = vt::ToUtf8(std::u16string_view(name.data(), chars));
    value["type"] = shown.type;
    value["value"] = shown.json;
    out["values"].push_back(value);
    ++i;
  }
  // Subkeys are read only if the values ended normally. Otherwise rc keeps the error for the check
  // below, and no partial object is printed.
  if (rc == ERROR_NO_MORE_ITEMS) {
    for (DWORD i = 0;;) {
      DWORD chars = static_cast<DWORD>(name.size());
      rc = RegEnumKeyExW(open, i, name.data(), &chars, nullptr, nullptr, nullptr, nullptr);
      if (rc == ERROR_MORE_DATA) {
        name.resize(name.size() * 2);
        continue;
      }
      if (rc != ERROR_SUCCESS) break;
      out["subkeys"].push_back(vt::ToUtf8(std::u16string_view(name.data(), chars)));
      ++i;
    }
  }
  RegCloseKey(open);
  // Running out of items is the successful end here: each loop leaves only on a code other than
  // ERROR_SUCCESS.
  if (rc != ERROR_NO_MORE_ITEMS) {
    host::Fail(Describe(rc));
    return host::kExitFailed;
  }
  // An indent of -1 keeps the object on one line. The replace handler matters for text that is not
  // valid UTF-8, on which dump would otherwise throw.
  std::printf("%s\n", out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
  return host::kExitOk;
}

void SetupReg(CLI::App& app, host::GlobalOptions& global, int& exitCode) {
  // Each callback captures a copy of this pointer, so the bound strings outlive this function.
  // Sharing them between subcommands relies on require_subcommand(1) letting one of them run per
  // command.
  auto args = std::make_shared<RegArgs>();
  CLI::App* reg = app.add_subcommand("reg", "Read and change the device registry");
  reg->require_subcommand(1);
  const char* keyHelp = "Key: HKLM\\..., HKCU\\..., HKCR\\..., HKU\\... or a full root name";
  const char* nameHelp = "Value name (\"\" for the key's default value)";

  CLI::App* get = reg->add_subcommand("get", "Print a value as dword:HEX, string:TEXT, expand:TEXT, multi:A|B or "
                                             "binary:HEX; exit 1 when it is missing");
  get->add_option("KEY", args->key, keyHelp)->required();
  get->add_option("NAME", args->name, nameHelp)->required();
  // global and exitCode are captured by reference, so the caller must keep both alive until
  // parsing has finished.
  get->callback([&global, &exitCode, args] { exitCode = RunGet(global, *args); });

  CLI::App* set = reg->add_subcommand("set", "Write a value, creating the key");
  set->add_option("KEY", args->key, keyHelp)->required();
  set->add_option("NAME", args->name, nameHelp)->required();
  set->add_option("DATA", args->data, "dword:HEX, string:TEXT, expand:TEXT, multi:A|B or binary:HEX")->required();
  set->callback([&global, &exitCode, args] { exitCode = RunSet(global, *args); });

  CLI::App* del = reg->add_subcommand("delete", "Delete a value, or without NAME the key with all its subkeys");
  del->add_option("KEY", args->key, keyHelp)->required();
  // Not required, unlike in get and set: its absence is what selects deletion of the whole key.
  args->deleteName = del->add_option("NAME", args->name, nameHelp);
  del->callback([&global, &exitCode, args] { exitCode = RunDelete(global, *args); });

  CLI::App* list = reg->add_subcommand("list", "Print a key's values and subkeys in order as one JSON object");
  list->add_option("KEY", args->key, keyHelp)->required();
  list->callback([&global, &exitCode, args] { exitCode = RunList(global, *args); });
}

}  // namespace

VT_COMMAND(20, SetupReg);
