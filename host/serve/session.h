// The server's side of the device process (serve/device.h): starting it on a
// device folder, sending it requests and waiting for their answers, and
// passing its events on. A device process that ends or stops answering is
// started again by the next request.
#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>
#include <sys/types.h>

namespace host {

struct SessionReply {
  nlohmann::ordered_json body;  // {"reply": N, "ok": ..., ...}
  std::string png;              // the image that followed it, if any
};

class DeviceSession {
 public:
  using EventObserver = std::function<void(const nlohmann::ordered_json& event)>;
  // program: this tool; deviceDir: the device folder the process attaches to.
  DeviceSession(std::string program, std::string deviceDir, EventObserver onEvent);
  ~DeviceSession();
  DeviceSession(const DeviceSession&) = delete;
  DeviceSession& operator=(const DeviceSession&) = delete;

  // Starts the process and waits for its first line; false with a message.
  bool Start(std::string& error);
  // Asks the process to quit and waits for it (killing it after a grace time).
  void Stop();
  bool Running() const;
  // The first line of the running process: the device's kind.
  nlohmann::ordered_json Hello() const;

  // One request; starts the process first when it is not running. The
  // answer, or none with a message when it did not come within the time.
  std::optional<SessionReply> Call(nlohmann::ordered_json request, std::chrono::milliseconds timeout,
                                   std::string& error);

 private:
  void ReadOutput(int fd);
  void Ended();

  const std::string program_;
  const std::string deviceDir_;
  const EventObserver onEvent_;

  mutable std::mutex lock_;
  std::condition_variable changed_;
  pid_t pid_ = -1;
  int input_ = -1;  // the process's stdin
  bool running_ = false;
  uint64_t generation_ = 0;  // counts starts, so that an old reader's end is told apart
  int nextId_ = 1;
  std::map<int, SessionReply> replies_;
  nlohmann::ordered_json hello_;
  std::thread reader_;
};

}  // namespace host
