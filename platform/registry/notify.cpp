// Registry change notification. Each notification watches one value by path
// and remembers the value as last seen: its data, its place and version (how
// often its data changed), and the latest removal of it on record; a check
// finds a change by any of them. A write of this process checks every
// notification at once; another process's commits are noticed through the
// hive's data version when the message loop polls, and through the versions
// and removals even when the value was changed and changed back before the
// poll. Callbacks run with no lock held, so they may use the registry, and a
// notification closed by an earlier callback is not called.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "registry/hive.h"
#include "registry/internal.h"

namespace {

struct Seen {
  bool present = false;
  DWORD type = 0;
  std::vector<BYTE> data;
  int64_t order = 0, version = 0;  // of the value when present
  int64_t removal = 0;             // its latest removal on record; 0 when none
};

struct Condition {
  REG_COMPARISONTYPE comparison = REG_CT_ANYCHANGE;
  DWORD mask = 0;
  DWORD number = 0;
  std::optional<std::u16string> text;  // copied: the caller's string need not outlive the call
};

struct Watch {
  int64_t base = 0;
  std::vector<std::u16string> path;
  std::u16string valueName;
  std::u16string logPath;  // the folded path of the watched key, as the removals name it
  REGISTRYNOTIFYCALLBACK callback = nullptr;
  DWORD userData = 0;
  std::optional<Condition> condition;
  Seen seen;
};

struct Call {
  HREGNOTIFY id;
  REGISTRYNOTIFYCALLBACK callback;
  DWORD userData;
  std::optional<std::vector<BYTE>> data;
};

struct Watches {
  std::map<HREGNOTIFY, Watch> byId;  // ordered: callbacks run in registration order
  HREGNOTIFY next = 1;
};

// Guarded by the hive lock; never destroyed, like the hive.
Watches& TheWatches() {
  static Watches* watches = new Watches;
  return *watches;
}

Seen Look(const Watch& watch) {
  Seen now;
  vt::reg::LastRemoval(watch.logPath, watch.valueName, now.removal);
  vt::reg::KeyId key = watch.base;
  for (const std::u16string& name : watch.path) {
    if (vt::reg::FindSubkey(key, name, key) != ERROR_SUCCESS) return now;
  }
  vt::reg::ValueRecord value;
  if (vt::reg::ReadValue(key, watch.valueName, value) == ERROR_SUCCESS) {
    now.present = true;
    now.type = value.type;
    now.data = std::move(value.data);
    now.order = value.order;
    now.version = value.version;
  }
  return now;
}

// The same data can hide changes that were undone: a value changed and
// changed back has another version, one removed and made again another place,
// and a removal is on record. One that has left the record (0) tells nothing.
bool Changed(const Seen& was, const Seen& now) {
  if (now.present != was.present || now.type != was.type || now.data != was.data) return true;
  if (now.present && (now.order != was.order || now.version != was.version)) return true;
  return now.removal != 0 && now.removal != was.removal;
}

std::u16string TextOf(const std::vector<BYTE>& data) {
  std::u16string text(data.size() / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  text.resize(std::char_traits<char16_t>::length(text.c_str()));
  return vt::reg::FoldName(text);
}

template <class T>
bool Compare(REG_COMPARISONTYPE comparison, const T& value, const T& target) {
  switch (comparison) {
    case REG_CT_EQUAL: return value == target;
    case REG_CT_NOT_EQUAL: return value != target;
    case REG_CT_GREATER: return value > target;
    case REG_CT_GREATER_OR_EQUAL: return value >= target;
    case REG_CT_LESS: return value < target;
    case REG_CT_LESS_OR_EQUAL: return value <= target;
    default: return false;
  }
}

// A deleted value meets only "any change"; a DWORD condition applies to
// DWORD values and a string condition to string values.
bool Meets(const Condition& condition, const Seen& now) {
  if (condition.comparison == REG_CT_ANYCHANGE) return true;
  if (!now.present) return false;
  if (now.type == REG_DWORD && now.data.size() == 4 && condition.comparison <= REG_CT_LESS_OR_EQUAL) {
    DWORD value = static_cast<DWORD>(now.data[0] | (now.data[1] << 8) | (now.data[2] << 16)) |
                  (static_cast<DWORD>(now.data[3]) << 24);
    return Compare(condition.comparison, value & condition.mask, condition.number);
  }
  if ((now.type == REG_SZ || now.type == REG_EXPAND_SZ) && condition.text) {
    std::u16string value = TextOf(now.data);
    const std::u16string& target = *condition.text;
    switch (condition.comparison) {
      case REG_CT_CONTAINS: return value.find(target) != std::u16string::npos;
      case REG_CT_STARTS_WITH: return value.starts_with(target);
      case REG_CT_ENDS_WITH: return value.ends_with(target);
      default: return Compare(condition.comparison, value, target);
    }
  }
  return false;
}

// Compares every watched value with what its notification saw last and
// collects the calls due. Expects the hive lock.
std::vector<Call> CollectCalls() {
  std::vector<Call> calls;
  for (auto& [id, watch] : TheWatches().byId) {
    Seen now = Look(watch);
    const bool changed = Changed(watch.seen, now);
    watch.seen = now;
    if (!changed) continue;
    if (watch.condition && !Meets(*watch.condition, now)) continue;
    calls.push_back(Call{id, watch.callback, watch.userData,
                         now.present ? std::optional<std::vector<BYTE>>(now.data) : std::nullopt});
  }
  return calls;
}

void Run(std::vector<Call>& calls) {
  for (Call& call : calls) {
    {
      auto lock = vt::reg::HiveLock();
      if (!TheWatches().byId.count(call.id)) continue;
    }
    static BYTE empty = 0;
    PBYTE data = call.data ? (call.data->empty() ? &empty : call.data->data()) : nullptr;
    UINT bytes = call.data ? static_cast<UINT>(call.data->size()) : 0;
    try {
      call.callback(call.id, call.userData, data, bytes);
    } catch (...) {
      // A callback's exception must not unwind into the writer that notified.
    }
  }
}

HRESULT StartWatch(HKEY root, LPCWSTR subKey, LPCWSTR valueName, REGISTRYNOTIFYCALLBACK callback, DWORD userData,
                   NOTIFICATIONCONDITION* condition, HREGNOTIFY* notify) {
  if (!callback || !notify) return E_INVALIDARG;
  auto lock = vt::reg::HiveLock();
  Watch watch;
  if (!vt::reg::KeyIdOfHandle(root, watch.base)) return E_INVALIDARG;
  if (subKey) {
    std::u16string_view path(subKey);
    while (!path.empty()) {
      size_t cut = path.find(u'\\');
      std::u16string_view name = path.substr(0, cut);
      if (!name.empty()) watch.path.emplace_back(name);
      if (cut == std::u16string_view::npos) break;
      path.remove_prefix(cut + 1);
    }
  }
  if (valueName) watch.valueName = valueName;
  // A base key deleted meanwhile has no path; its values never come back.
  vt::reg::KeyLogPath(watch.base, watch.logPath);
  for (const std::u16string& name : watch.path) watch.logPath += u'\\' + vt::reg::FoldName(name);
  watch.callback = callback;
  watch.userData = userData;
  if (condition) {
    Condition c;
    c.comparison = condition->ctComparisonType;
    if (c.comparison < REG_CT_ANYCHANGE || c.comparison > REG_CT_ENDS_WITH) return E_INVALIDARG;
    c.mask = condition->dwMask;
    c.number = condition->TargetValue.dw;
    watch.condition = std::move(c);
  }
  watch.seen = Look(watch);
  if (condition) {
    // Which member of the union the caller set shows only in the comparison
    // and the value: the text comparisons need a string; the others read the
    // string when the watched value is a string as the watch starts.
    bool isText = watch.seen.present && (watch.seen.type == REG_SZ || watch.seen.type == REG_EXPAND_SZ);
    if (watch.condition->comparison >= REG_CT_CONTAINS || (isText && watch.condition->comparison != REG_CT_ANYCHANGE)) {
      if (!condition->TargetValue.psz) return E_INVALIDARG;
      watch.condition->text = vt::reg::FoldName(condition->TargetValue.psz);
    }
  }
  Watches& watches = TheWatches();
  while (watches.next == 0 || watches.byId.count(watches.next)) ++watches.next;
  HREGNOTIFY id = watches.next++;
  watches.byId.emplace(id, std::move(watch));
  *notify = id;
  return S_OK;
}

}  // namespace

namespace vt::reg {

void NotifyAfterWrite() {
  try {
    std::vector<Call> calls;
    {
      auto lock = HiveLock();
      if (TheWatches().byId.empty() || OpenHive() != ERROR_SUCCESS) return;
      calls = CollectCalls();
    }
    Run(calls);
  } catch (...) {
    // Out of memory: the change is written; its notifications come at the next check.
  }
}

}  // namespace vt::reg

extern "C" {

void VtPollRegistryNotifications() {
  try {
    std::vector<Call> calls;
    {
      auto lock = vt::reg::HiveLock();
      if (TheWatches().byId.empty() || vt::reg::OpenHive() != ERROR_SUCCESS) return;
      if (!vt::reg::HiveChangedElsewhere()) return;
      calls = CollectCalls();
    }
    Run(calls);
  } catch (...) {
    // Out of memory: the changes are noticed at a later poll or write.
  }
}

HRESULT RegistryNotifyCallback(HKEY root, LPCWSTR subKey, LPCWSTR valueName, REGISTRYNOTIFYCALLBACK callback,
                               DWORD userData, NOTIFICATIONCONDITION* condition, HREGNOTIFY* notify) {
  try {
    return StartWatch(root, subKey, valueName, callback, userData, condition, notify);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

HRESULT RegistryCloseNotification(HREGNOTIFY notify) {
  auto lock = vt::reg::HiveLock();
  return TheWatches().byId.erase(notify) ? S_OK : E_INVALIDARG;
}

}  // extern "C"
