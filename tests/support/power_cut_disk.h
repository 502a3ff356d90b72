// A disk that loses power, for crash trials. The operations a writer makes on
// a set of host files are recorded in order; the files can then be rebuilt as
// a power cut after any number of those operations would have left them.
// What was synced stays. Each write or truncation of a file since its last
// sync, and each change of a folder (a file made, renamed or removed) since
// its last sync, is dropped or kept, and a write may also be torn: each of its
// 512-byte sectors kept or not. The mix is drawn from a random generator, so
// a seed reproduces it.
//
// Files are named by host path at the time of each operation; a file keeps
// its identity when renamed. Folders themselves are taken as they are.
#pragma once
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace vt::test {

class PowerCutDisk {
 public:
  // A file that is on storage, synced, before the first operation.
  void Seed(const std::string& path, std::string bytes);

  void Create(const std::string& path);  // a new, empty file
  void Write(const std::string& path, uint64_t offset, std::string_view bytes);
  void Truncate(const std::string& path, uint64_t size);
  void SyncFile(const std::string& path);
  void Remove(const std::string& path);
  void Rename(const std::string& from, const std::string& to);  // replaces a file at `to`
  void SyncFolder(const std::string& folder);

  size_t Operations() const { return operations_.size(); }
  // The operations as lines, for a failure message.
  std::string Describe(size_t first, size_t count) const;

  // Every file (path -> bytes) as a power cut after the first `cut`
  // operations leaves it.
  std::map<std::string, std::string> AfterCut(size_t cut, std::mt19937& random) const;

 private:
  enum class Kind { Create, Write, Truncate, SyncFile, Remove, Rename, SyncFolder };
  struct Operation {
    Kind kind;
    std::string path;
    std::string target;  // of a rename
    uint64_t offset = 0;  // of a write; the size of a truncation
    std::string bytes;
  };
  std::map<std::string, std::string> seeded_;
  std::vector<Operation> operations_;
};

}  // namespace vt::test
