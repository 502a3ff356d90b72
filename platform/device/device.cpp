// The device folder, its profile, clock and event stream.
#include "vt/device.h"
#include "vt/kernel.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "kernel/calendar.h"
#include "kernel/host_clock.h"

namespace vt {
namespace {

struct DeviceState {
  std::mutex lock;
  bool attached = false;
  std::string dir;
  DeviceProfile profile;
  bool virtualClock = false;
  uint64_t virtualMs = 0;  // local time in ms since 1601 while virtual
  EventSink sink;
};

DeviceState& State() {
  static DeviceState state;
  return state;
}

uint64_t HostLocalMs() {
  const int64_t unixMs = HostUtcMs();
  const int64_t localUnixMs = unixMs + HostUtcOffsetSeconds(unixMs / 1000) * 1000;
  return static_cast<uint64_t>(localUnixMs + kUnixEpochMsSince1601);
}

// Takes a number of minDigits to maxDigits digits off the front of text, and
// then the separator when one is given.
bool TakeField(std::string_view& text, size_t minDigits, size_t maxDigits, char separator, unsigned& value) {
  size_t digits = 0;
  while (digits < text.size() && digits <= maxDigits && text[digits] >= '0' && text[digits] <= '9') ++digits;
  if (digits < minDigits || digits > maxDigits) return false;
  std::from_chars(text.data(), text.data() + digits, value);
  text.remove_prefix(digits);
  if (!separator) return true;
  if (text.empty() || text.front() != separator) return false;
  text.remove_prefix(1);
  return true;
}

void DeriveDefaults(DeviceProfile& p, const nlohmann::json& j) {
  bool lowRes = p.screenWidth <= 320 && p.screenHeight <= 320;
  if (!j.contains("dpi")) p.dpi = lowRes ? 96 : 192;
  if (!j.contains("workAreaBottom")) p.workAreaBottom = p.screenHeight - 26 * (lowRes ? 1 : 2);
}

bool AttachLocked(DeviceState& s, const std::string& dir, std::string& error) {
  DeviceProfile profile;
  if (!ReadProfile(dir, profile, error)) return false;
  s.dir = dir;
  s.profile = profile;
  s.attached = true;
  if (s.virtualClock) {
    auto start = profile.clockStart ? ParseClockStart(*profile.clockStart) : std::nullopt;
    s.virtualMs = start ? *start : HostLocalMs();
  }
  return true;
}

DeviceState& Attached() {
  DeviceState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!s.attached) {
    const char* env = std::getenv("VANTALO_DEVICE");
    std::string dir = env && *env ? env : "device";
    std::string error;
    if (!AttachLocked(s, dir, error)) {
      // A device that cannot be read still runs on the default profile.
      s.dir = dir;
      s.attached = true;
    }
  }
  return s;
}

// The fields of device.json: a field that is there must have its type and
// lie in its range; the error names the field, its value and the way out.
struct ProfileReader {
  const std::string& file;
  std::string& error;

  bool Refuse(const char* field, const nlohmann::json& value, const char* wanted) {
    std::string shown = value.dump();
    if (shown.size() > 40) shown = shown.substr(0, 37) + "...";
    error = "device profile " + file + ": \"" + field + "\" must be " + wanted + ", not " + shown +
            "; correct it or run `vantalo init` again";
    return false;
  }
  template <typename T>
  bool Number(const nlohmann::json& object, const char* name, const char* field, int64_t low, int64_t high, T& out) {
    auto it = object.find(name);
    if (it == object.end()) return true;
    const bool inRange = it->is_number_integer() &&
                         (it->is_number_unsigned() ? it->get<uint64_t>() <= static_cast<uint64_t>(high)
                                                   : it->get<int64_t>() >= low && it->get<int64_t>() <= high);
    if (!inRange) {
      const std::string wanted = "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
      return Refuse(field, *it, wanted.c_str());
    }
    out = static_cast<T>(it->get<int64_t>());
    return true;
  }
  bool Flag(const nlohmann::json& object, const char* name, const char* field, bool& out) {
    auto it = object.find(name);
    if (it == object.end()) return true;
    if (!it->is_boolean()) return Refuse(field, *it, "true or false");
    out = it->get<bool>();
    return true;
  }
  // The object or text when present; ok becomes false when it has another type.
  const nlohmann::json* Object(const nlohmann::json& object, const char* name, const char* field, bool& ok) {
    auto it = object.find(name);
    if (it == object.end()) return nullptr;
    if (!it->is_object()) ok = Refuse(field, *it, "an object");
    return ok ? &*it : nullptr;
  }
  bool Text(const nlohmann::json& object, const char* name, const char* field, std::string& out, bool& ok) {
    auto it = object.find(name);
    if (it == object.end()) return false;
    if (!it->is_string()) return ok = Refuse(field, *it, "a text such as \"2007-03-15 07:05:09\"");
    out = it->get<std::string>();
    return true;
  }
};

}  // namespace

std::optional<uint64_t> ParseClockStart(std::string_view text) {
  unsigned year = 0;
  CivilTime t;
  if (!TakeField(text, 4, 5, '-', year) || !TakeField(text, 1, 2, '-', t.month) ||
      !TakeField(text, 1, 2, ' ', t.day) || !TakeField(text, 1, 2, ':', t.hour) ||
      !TakeField(text, 1, 2, ':', t.minute) || !TakeField(text, 1, 2, 0, t.second) || !text.empty())
    return std::nullopt;
  t.year = static_cast<int>(year);
  return MsSince1601(t);
}

bool ReadProfile(const std::string& dir, DeviceProfile& profile, std::string& error) {
  profile = DeviceProfile{};
  std::ifstream in(dir + "/device.json");
  nlohmann::json j = nlohmann::json::object();
  if (in) {
    j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
      error = "device profile " + dir + "/device.json is not a JSON object; run `vantalo init` again";
      return false;
    }
  }
  const std::string file = dir + "/device.json";
  ProfileReader read{file, error};
  bool ok = true;
  if (const nlohmann::json* screen = read.Object(j, "screen", "screen", ok)) {
    ok = ok && read.Number(*screen, "width", "screen.width", 1, 4096, profile.screenWidth) &&
         read.Number(*screen, "height", "screen.height", 1, 4096, profile.screenHeight);
  }
  int languageId = profile.languageId;
  ok = ok && read.Number(j, "dpi", "dpi", 1, 9600, profile.dpi) &&
       read.Number(j, "workAreaBottom", "workAreaBottom", 0, 8192, profile.workAreaBottom) &&
       read.Number(j, "languageId", "languageId", 0, 0xFFFF, languageId) &&
       read.Number(j, "codePage", "codePage", 0, 65535, profile.codePage);
  profile.languageId = static_cast<uint16_t>(languageId);
  if (const nlohmann::json* omap = ok ? read.Object(j, "omap", "omap", ok) : nullptr) {
    ok = ok && read.Flag(*omap, "present", "omap.present", profile.omap.present) &&
         read.Number(*omap, "originalSpeed", "omap.originalSpeed", 0, 10000, profile.omap.originalSpeed);
    profile.omap.currentSpeed = profile.omap.originalSpeed;
    ok = ok && read.Number(*omap, "currentSpeed", "omap.currentSpeed", 0, 10000, profile.omap.currentSpeed);
  }
  std::string clock;
  if (ok && read.Text(j, "clock", "clock", clock, ok)) profile.clockStart = clock;
  if (!ok) return false;
  DeriveDefaults(profile, j);
  return true;
}

bool WriteProfile(const std::string& dir, const DeviceProfile& p, std::string& error) {
  nlohmann::ordered_json j;
  j["screen"] = {{"width", p.screenWidth}, {"height", p.screenHeight}};
  j["dpi"] = p.dpi;
  j["workAreaBottom"] = p.workAreaBottom;
  j["languageId"] = p.languageId;
  j["codePage"] = p.codePage;
  j["omap"] = {{"present", p.omap.present}, {"originalSpeed", p.omap.originalSpeed},
               {"currentSpeed", p.omap.currentSpeed}};
  if (p.clockStart) j["clock"] = *p.clockStart;
  std::string tmp = dir + "/device.json.tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << j.dump(2) << "\n";
    out.flush();
    if (!out) {
      error = "cannot write " + tmp;
      return false;
    }
  }
  if (std::rename(tmp.c_str(), (dir + "/device.json").c_str()) != 0) {
    error = "cannot replace " + dir + "/device.json";
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

bool AttachDevice(const std::string& dir, std::string& error) {
  DeviceState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  return AttachLocked(s, dir, error);
}

const std::string& DeviceDir() { return Attached().dir; }
const DeviceProfile& Profile() { return Attached().profile; }
DeviceProfile& MutableProfile() { return Attached().profile; }

void UseVirtualClock(bool on) {
  DeviceState& s = Attached();
  std::lock_guard<std::mutex> guard(s.lock);
  if (on && !s.virtualClock) {
    auto start = s.profile.clockStart ? ParseClockStart(*s.profile.clockStart) : std::nullopt;
    s.virtualMs = start ? *start : HostLocalMs();
  }
  s.virtualClock = on;
}

bool ClockIsVirtual() {
  DeviceState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.virtualClock;
}

void AdvanceClock(uint64_t milliseconds) {
  DeviceState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  if (s.virtualClock) s.virtualMs += milliseconds;
}

uint64_t ClockMilliseconds() {
  DeviceState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.virtualClock ? s.virtualMs : HostLocalMs();
}

void SetEventSink(EventSink sink) {
  DeviceState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.sink = std::move(sink);
}

void EmitEvent(const std::string& jsonLine) {
  EventSink sink;
  {
    DeviceState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    sink = s.sink;
  }
  if (sink) {
    sink(jsonLine);
  } else {
    std::fwrite(jsonLine.data(), 1, jsonLine.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
}

std::string ToUtf8(const char16_t* text) {
  return text ? ToUtf8(std::u16string_view(text)) : std::string();
}

// Through the platform's own code-page conversions, the one UTF-8 codec of the
// device: a lone surrogate becomes U+FFFD, as does each byte of a bad sequence.
std::string ToUtf8(std::u16string_view text) {
  std::string out;
  Utf16ToUtf8(text, 0, out);
  return out;
}

std::u16string FromUtf8(std::string_view text) {
  std::u16string out;
  if (!Utf8ToUtf16(text, 0, out)) out.clear();
  return out;
}

bool Utf16ToUtf8(std::u16string_view text, unsigned long flags, std::string& out) {
  out.clear();
  if (text.empty()) return true;
  if (text.size() > 0x7FFFFFFF) return false;
  const int units = static_cast<int>(text.size());
  const auto wcFlags = static_cast<DWORD>(flags);
  const int bytes = WideCharToMultiByte(CP_UTF8, wcFlags, text.data(), units, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return false;
  out.resize(static_cast<size_t>(bytes));
  if (WideCharToMultiByte(CP_UTF8, wcFlags, text.data(), units, out.data(), bytes, nullptr, nullptr) == bytes)
    return true;
  out.clear();
  return false;
}

bool Utf8ToUtf16(std::string_view text, unsigned long flags, std::u16string& out) {
  out.clear();
  if (text.empty()) return true;
  if (text.size() > 0x7FFFFFFF) return false;
  const int bytes = static_cast<int>(text.size());
  const auto mbFlags = static_cast<DWORD>(flags);
  const int units = MultiByteToWideChar(CP_UTF8, mbFlags, text.data(), bytes, nullptr, 0);
  if (units <= 0) return false;
  out.resize(static_cast<size_t>(units));
  if (MultiByteToWideChar(CP_UTF8, mbFlags, text.data(), bytes, out.data(), units) == units) return true;
  out.clear();
  return false;
}

}  // namespace vt
