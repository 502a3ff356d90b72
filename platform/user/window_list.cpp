// The device's window list, DIR/windows.db: one row per published top-level
// window with its class, title and the endpoint of its process. A process
// that publishes listens on an abstract local datagram socket of a name of
// its own; a row whose endpoint no longer answers belongs to a process that
// has ended and is removed when a lookup meets it. A request to bring a
// window forward arrives there and runs on the UI thread.
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "vt/device.h"
#include "vt/program_runner.h"
#include "user/window_manager.h"
#include "user/window_list.h"

namespace vt::wm {
namespace {

// A request names the window in hex: "F 0x00010010".
constexpr size_t kMaxRequestBytes = 32;
// Handles of other processes' windows in this process: above every handle
// the window manager gives out, stepping by 4 as those do.
constexpr uintptr_t kFirstRemoteHandle = 0x7F000000;

struct Remote {
  std::string endpoint;
  uint32_t window;
};

struct Registry {
  std::mutex lock;
  bool publishing = false;
  std::string endpoint;  // this process's socket name, without the leading NUL; empty until bound
  std::map<uintptr_t, Remote> remotes;
  uintptr_t nextRemote = kFirstRemoteHandle;
};

Registry& TheRegistry() {
  static Registry* registry = new Registry;  // the listener thread outlives static destruction
  return *registry;
}

sockaddr_un AddressOf(const std::string& endpoint, socklen_t& length) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  size_t bytes = std::min(endpoint.size(), sizeof(address.sun_path) - 1);
  std::memcpy(address.sun_path + 1, endpoint.data(), bytes);  // sun_path[0] = 0: abstract name
  length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + bytes);
  return address;
}

// Sends a datagram; false when nobody listens there any more.
bool SendTo(const std::string& endpoint, const std::string& text) {
  int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  socklen_t length;
  sockaddr_un address = AddressOf(endpoint, length);
  ssize_t sent = sendto(fd, text.data(), text.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&address), length);
  close(fd);
  return sent == static_cast<ssize_t>(text.size());
}

bool Answers(const std::string& endpoint) {
  int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return true;  // cannot tell: keep the row
  socklen_t length;
  sockaddr_un address = AddressOf(endpoint, length);
  bool live = connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 || errno != ECONNREFUSED;
  close(fd);
  return live;
}

void Listen(int fd) {
  char buffer[kMaxRequestBytes + 1];
  for (;;) {
    ssize_t got = recv(fd, buffer, kMaxRequestBytes, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return;
    }
    buffer[got] = '\0';
    if (got < 3 || buffer[0] != 'F' || buffer[1] != ' ') continue;
    char* rest = nullptr;
    errno = 0;
    unsigned long value = std::strtoul(buffer + 2, &rest, 16);
    if (errno != 0 || rest == buffer + 2 || *rest != '\0' || value > UINT32_MAX) continue;
    auto window = reinterpret_cast<HWND>(static_cast<uintptr_t>(value) | 1);
    RunOnUiThread([window] { SetForegroundWindow(window); });  // dropped when out of memory, as a lost tap
  }
}

// Binds this process's endpoint and starts its listener; registry lock held.
bool EnsureEndpoint(Registry& r) {
  if (!r.endpoint.empty()) return true;
  int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  std::random_device random;
  char name[64];
  std::snprintf(name, sizeof name, "vantalo-windows-%d-%08x%08x", static_cast<int>(getpid()), random(), random());
  socklen_t length;
  sockaddr_un address = AddressOf(name, length);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
    close(fd);
    return false;
  }
  try {
    std::thread(Listen, fd).detach();
  } catch (const std::system_error&) {
    close(fd);
    return false;
  }
  r.endpoint = name;
  return true;
}

// One connection per use: windows come and go rarely, and several processes
// share the file.
class WindowList {
 public:
  explicit WindowList(bool create) {
    std::string path = DeviceDir() + "/windows.db";
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
      sqlite3_close(db_);
      db_ = nullptr;
      return;
    }
    sqlite3_busy_timeout(db_, 5000);
    if (sqlite3_exec(db_,
                     "CREATE TABLE IF NOT EXISTS windows (endpoint TEXT NOT NULL, window INTEGER NOT NULL, "
                     "class TEXT NOT NULL, title TEXT NOT NULL)",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
      sqlite3_close(db_);
      db_ = nullptr;
    }
  }
  ~WindowList() { sqlite3_close(db_); }
  WindowList(const WindowList&) = delete;
  WindowList& operator=(const WindowList&) = delete;

  explicit operator bool() const { return db_ != nullptr; }

  void Insert(const std::string& endpoint, uint32_t window, const std::string& className, const std::string& title) {
    Run("INSERT INTO windows (endpoint, window, class, title) VALUES (?1, ?2, ?3, ?4)", endpoint, window, &className,
        &title);
  }
  void Delete(const std::string& endpoint, uint32_t window) {
    Run("DELETE FROM windows WHERE endpoint = ?1 AND window = ?2", endpoint, window, nullptr, nullptr);
  }
  void DeleteEndpoint(const std::string& endpoint) {
    Run("DELETE FROM windows WHERE endpoint = ?1", endpoint, std::nullopt, nullptr, nullptr);
  }

  struct Row {
    std::string endpoint;
    uint32_t window;
    std::u16string className;
    std::u16string title;
  };
  // Newest first, as the latest window is on top.
  std::vector<Row> Rows() {
    std::vector<Row> rows;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT endpoint, window, class, title FROM windows ORDER BY rowid DESC", -1,
                           &statement, nullptr) != SQLITE_OK)
      return rows;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      auto text = [&](int column) {
        const unsigned char* value = sqlite3_column_text(statement, column);
        return value ? std::string(reinterpret_cast<const char*>(value)) : std::string();
      };
      rows.push_back(Row{text(0), static_cast<uint32_t>(sqlite3_column_int64(statement, 1)), FromUtf8(text(2)),
                         FromUtf8(text(3))});
    }
    sqlite3_finalize(statement);
    return rows;
  }

 private:
  void Run(const char* sql, const std::string& endpoint, std::optional<uint32_t> window, const std::string* className,
           const std::string* title) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) return;
    sqlite3_bind_text(statement, 1, endpoint.c_str(), -1, SQLITE_TRANSIENT);
    if (window) sqlite3_bind_int64(statement, 2, *window);
    if (className) sqlite3_bind_text(statement, 3, className->c_str(), -1, SQLITE_TRANSIENT);
    if (title) sqlite3_bind_text(statement, 4, title->c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(statement);
    sqlite3_finalize(statement);
  }

  sqlite3* db_ = nullptr;
};

uint32_t HandleValue(HWND window) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window)); }

// Asks the window's process to bring it forward; a process that no longer
// answers loses its rows.
bool ForegroundRemote(HWND window) {
  Registry& r = TheRegistry();
  std::optional<Remote> remote;
  {
    std::lock_guard<std::mutex> guard(r.lock);
    auto it = r.remotes.find(reinterpret_cast<uintptr_t>(window));
    if (it != r.remotes.end()) remote = it->second;
  }
  char request[kMaxRequestBytes];
  if (remote) std::snprintf(request, sizeof request, "F 0x%08x", static_cast<unsigned>(remote->window));
  if (!remote || !SendTo(remote->endpoint, request)) {
    if (remote && !Answers(remote->endpoint)) {
      std::lock_guard<std::mutex> guard(r.lock);
      if (WindowList list(false); list) list.DeleteEndpoint(remote->endpoint);
    }
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  return true;
}

}  // namespace

// The window list is a convenience of the device: when it cannot be written,
// the window works on and is only not found from outside.
void PublishCreated(HWND window, std::u16string_view className, std::u16string_view title) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  try {
    if (!r.publishing || !EnsureEndpoint(r)) return;
    if (WindowList list(true); list) list.Insert(r.endpoint, HandleValue(window), ToUtf8(className), ToUtf8(title));
  } catch (const std::bad_alloc&) {
  }
}

void PublishDestroyed(HWND window) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  if (!r.publishing || r.endpoint.empty()) return;
  try {
    if (WindowList list(false); list) list.Delete(r.endpoint, HandleValue(window));
  } catch (const std::bad_alloc&) {
  }
}

HWND FindPublishedWindow(LPCWSTR className, LPCWSTR windowName) {
  if (className && IS_INTRESOURCE(className)) return nullptr;  // atoms are this process's own
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  try {
    WindowList list(false);
    if (!list) return nullptr;
    for (const WindowList::Row& row : list.Rows()) {
      if (row.endpoint == r.endpoint) continue;
      if (className && !SameClassName(row.className, className)) continue;
      if (windowName && row.title != windowName) continue;
      if (!Answers(row.endpoint)) {
        list.DeleteEndpoint(row.endpoint);
        continue;
      }
      for (const auto& [handle, remote] : r.remotes)
        if (remote.endpoint == row.endpoint && remote.window == row.window) return reinterpret_cast<HWND>(handle);
      uintptr_t handle = r.nextRemote;
      r.nextRemote += 4;
      r.remotes.emplace(handle, Remote{row.endpoint, row.window});
      return reinterpret_cast<HWND>(handle);
    }
  } catch (const std::bad_alloc&) {
  }
  return nullptr;
}

bool ForegroundPublishedWindow(HWND window) {
  try {
    return ForegroundRemote(window);
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
}

}  // namespace vt::wm

namespace vt {

void PublishWindows() {
  wm::Registry& r = wm::TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  r.publishing = true;
}

}  // namespace vt
