/*
 * Runs a child process and talks to it in lines of JSON over two pipes: requests go to its stdin,
 * and one reader thread takes replies and events from its stdout. Call starts the process when
 * needed, writes a request with a fresh id and sleeps on changed_ until ReadOutput has stored the
 * reply with that id. lock_ guards the state that both sides touch, and it must be released before
 * the reader is joined, since the reader takes it to store a reply and to end.
 */
#include "serve/session.h"

#include "run_tool.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace host {
namespace {

using Json = nlohmann::ordered_json;

constexpr auto kStartTimeout = std::chrono::seconds(30);
constexpr auto kQuitGrace = std::chrono::seconds(5);
// An image larger than this is no screen of the device.
constexpr size_t kMaxPicture = 64u * 1024 * 1024;

// A pipe may take only part of the text, so the loop goes on from where the last write stopped; an
// interrupted write is tried again.
bool WriteAll(int fd, const std::string& text) {
  const char* data = text.data();
  size_t size = text.size();
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Waits for the process to end within the grace time; kills it after that.
void Reap(pid_t pid) {
  const auto until = std::chrono::steady_clock::now() + kQuitGrace;
  int status = 0;
  // waitpid with WNOHANG gives 0 while the child still runs; its pid or -1 ends the loop.
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace

DeviceSession::DeviceSession(std::string program, std::string deviceDir, EventObserver onEvent)
    : program_(std::move(program)), deviceDir_(std::move(deviceDir)), onEvent_(std::move(onEvent)) {}

DeviceSession::~DeviceSession() { Stop(); }

bool DeviceSession::Running() const {
  std::lock_guard<std::mutex> guard(lock_);
  return running_;
}

Json DeviceSession::Hello() const {
  std::lock_guard<std::mutex> guard(lock_);
  return hello_;
}

bool DeviceSession::Start(std::string& error) {
  std::unique_lock<std::mutex> guard(lock_);
  if (running_) return true;
  // The reader of a process that ended by itself is still joinable, and assigning a new thread to
  // it would call std::terminate.
  if (reader_.joinable()) {
    guard.unlock();
    reader_.join();
    guard.lock();
  }
  int toChild[2], fromChild[2];
  if (::pipe2(toChild, O_CLOEXEC) != 0) {
    error = std::string("cannot start the device process: ") + std::strerror(errno);
    return false;
  }
  if (::pipe2(fromChild, O_CLOEXEC) != 0) {
    error = std::string("cannot start the device process: ") + std::strerror(errno);
    ::close(toChild[0]);
    ::close(toChild[1]);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
  const pid_t pid = StartProgram({program_, "--device", deviceDir_, "serve-device"}, &actions, false);
  // Kept at once, because the calls below may overwrite errno.
  const int spawnError = errno;
  posix_spawn_file_actions_destroy(&actions);
  ::close(toChild[0]);
  ::close(fromChild[1]);
  if (pid < 0) {
    error = "cannot start " + program_ + ": " + std::strerror(spawnError);
    ::close(toChild[1]);
    ::close(fromChild[0]);
    return false;
  }
  pid_ = pid;
  input_ = toChild[1];
  running_ = true;
  hello_ = Json();
  const uint64_t generation = ++generation_;
  reader_ = std::thread([this, fd = fromChild[0]] { ReadOutput(fd); });
  // Waiting releases lock_, so the reader can store the first line, which is kept under id 0;
  // nextId_ starts at 1, so no request shares it.
  const bool ready = changed_.wait_for(guard, kStartTimeout, [&] {
    return generation_ != generation || !running_ || replies_.count(0) != 0;
  });
  if (replies_.count(0)) {
    hello_ = replies_[0].body;
    replies_.erase(0);
    return true;
  }
  error = ready ? "the device process ended before it was ready; see its message above"
                : "the device process did not get ready in time";
  // Stop locks lock_ itself, and a std::mutex cannot be locked twice by one thread.
  guard.unlock();
  Stop();
  return false;
}

void DeviceSession::Stop() {
  std::unique_lock<std::mutex> guard(lock_);
  if (input_ >= 0) {
    WriteAll(input_, "{\"id\":-1,\"op\":\"quit\"}\n");
    ::close(input_);
    input_ = -1;
  }
  // Taken out under the lock, so that a second Stop finds -1 and does not wait for the same
  // process again.
  const pid_t pid = pid_;
  pid_ = -1;
  guard.unlock();
  if (pid > 0) Reap(pid);
  // onEvent_ runs on the reader thread, and a Stop called from there must not join itself.
  if (reader_.joinable() && reader_.get_id() != std::this_thread::get_id()) reader_.join();
}

void DeviceSession::ReadOutput(int fd) {
  FILE* in = ::fdopen(fd, "r");
  if (!in) {
    ::close(fd);
    Ended();
    return;
  }
  char* buffer = nullptr;
  size_t capacity = 0;
  for (;;) {
    const ssize_t length = ::getline(&buffer, &capacity, in);
    if (length <= 0) break;
    Json line = Json::parse(buffer, buffer + length, nullptr, false);
    if (line.is_discarded() || !line.is_object()) continue;
    if (!line.contains("reply")) {
      if (line.contains("event") && onEvent_) onEvent_(line);
      continue;
    }
    SessionReply reply;
    const size_t png = line.value("png", size_t{0});
    if (png > 0 && png <= kMaxPicture) {
      reply.png.resize(png);
      // The image's bytes follow the line directly and are read through the same FILE, whose
      // buffer may already hold some of them.
      if (std::fread(reply.png.data(), 1, png, in) != png) break;
    }
    const int id = line.value("reply", -1);
    reply.body = std::move(line);
    std::lock_guard<std::mutex> guard(lock_);
    replies_[id] = std::move(reply);
    changed_.notify_all();
  }
  std::free(buffer);
  std::fclose(in);
  Ended();
}

void DeviceSession::Ended() {
  std::lock_guard<std::mutex> guard(lock_);
  running_ = false;
  if (input_ >= 0) {
    ::close(input_);
    input_ = -1;
  }
  changed_.notify_all();
}

std::optional<SessionReply> DeviceSession::Call(Json request, std::chrono::milliseconds timeout, std::string& error) {
  if (!Running()) {
    Stop();  // collect what is left of an ended process
    if (!Start(error)) return std::nullopt;
  }
  std::unique_lock<std::mutex> guard(lock_);
  // Ids go on counting over restarts, so a reply left over from an earlier process does not match
  // a new request.
  const int id = nextId_++;
  request["id"] = id;
  const uint64_t generation = generation_;
  // An indent of -1 keeps the request on one line, and the replace handler turns invalid UTF-8
  // into U+FFFD where the default would throw.
  if (input_ < 0 || !WriteAll(input_, request.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n")) {
    error = "the device process is gone; try again";
    return std::nullopt;
  }
  changed_.wait_for(guard, timeout, [&] { return replies_.count(id) != 0 || !running_ || generation_ != generation; });
  auto found = replies_.find(id);
  if (found == replies_.end()) {
    error = running_ ? "the device did not answer in time" : "the device process ended; it starts again with the next request";
    return std::nullopt;
  }
  SessionReply reply = std::move(found->second);
  replies_.erase(found);
  return reply;
}

}  // namespace host
