/*
 * Records file operations in a list and replays them from the start for each simulated power cut.
 * The recording methods only append; AfterCut does the work, keeping for each file and folder a
 * stored state and a queue of pending changes. A sync moves the queue into the stored state, and
 * at the cut the random generator decides what becomes of each change still queued. File bytes and
 * folder entries are tracked apart, so a file's content can survive while its name does not.
 */
#include "power_cut_disk.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <stdexcept>

namespace vt::test {
namespace {

constexpr uint64_t kSector = 512;

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

using FileId = size_t;

// A change of a file's bytes that is not on storage yet.
struct DataChange {
  bool truncation = false;
  uint64_t offset = 0;  // or the new size
  std::string bytes;
};

// A change of a folder's entries, kept or lost as one: names set to a file,
// or removed (nullopt). A rename within a folder is one such change.
struct EntryChange {
  std::vector<std::pair<std::string, std::optional<FileId>>> entries;
};

// Applies one change to the content; a null sectorsKept applies it whole. For a torn write,
// sectorsKept holds one flag for each sector the write touches. A write of 600 bytes at offset 500
// touches sectors 0 to 2; with flags yes, no, yes it sets bytes 500-511 and 1024-1099, and the gap
// keeps its old bytes, or zeros where the file was shorter.
void Apply(std::string& content, const DataChange& change, const std::vector<bool>* sectorsKept) {
  if (change.truncation) {
    // The size may exceed the content, for instance when an earlier write was dropped; the file
    // then grows with zeros.
    content.resize(change.offset, '\0');
    return;
  }
  const uint64_t end = change.offset + change.bytes.size();
  if (!sectorsKept) {
    if (content.size() < end) content.resize(end, '\0');
    content.replace(change.offset, change.bytes.size(), change.bytes);
    return;
  }
  // Sectors are counted from the start of the file; the first and the last
  // may hold bytes outside the write, which stay as they were.
  const uint64_t firstSector = change.offset / kSector;
  for (uint64_t sector = firstSector; sector * kSector < end; ++sector) {
    if (!(*sectorsKept)[sector - firstSector]) continue;
    const uint64_t from = std::max(change.offset, sector * kSector);
    const uint64_t to = std::min(end, (sector + 1) * kSector);
    if (content.size() < to) content.resize(to, '\0');
    content.replace(from, to - from, change.bytes, from - change.offset, to - from);
  }
}

// The files and folders while the operations are replayed: what is on
// storage, what is pending, and where each path leads now.
struct Replay {
  struct File {
    std::string stored;
    std::vector<DataChange> pending;
  };
  struct Folder {
    std::map<std::string, FileId> stored;
    std::vector<EntryChange> pending;
  };
  // A FileId is an index into this list. Nothing is taken out of it, so ids stay valid after a
  // removal, and a removed file can still come back if its removal is lost.
  std::vector<File> files;
  std::map<std::string, Folder> folders;
  std::map<std::string, FileId> live;  // path -> file, with every change applied

  // Throws when the path leads to no file at this point of the replay, which means the recording
  // lacks a Seed or a Create for it.
  FileId At(const std::string& path) const {
    auto it = live.find(path);
    if (it == live.end()) throw std::logic_error("power-cut disk: an operation on a missing file: " + path);
    return it->second;
  }
  // Sets or removes the entries of paths in one folder, as one change.
  void Change(std::initializer_list<std::pair<std::string, std::optional<FileId>>> paths) {
    EntryChange change;
    for (const auto& [path, file] : paths) {
      change.entries.emplace_back(NameOf(path), file);
      if (file) live[path] = *file;
      else live.erase(path);
    }
    // The folder is taken from the first path alone, so the paths of one call must share a folder.
    // The change waits here until that folder is synced, while live already shows it to later
    // operations.
    folders[FolderOf(paths.begin()->first)].pending.push_back(std::move(change));
  }
};

}  // namespace

// Seeds are kept apart from the operations: they take no place in the count of a cut and are on
// storage before the first operation, whenever they are added.
void PowerCutDisk::Seed(const std::string& path, std::string bytes) { seeded_[path] = std::move(bytes); }

void PowerCutDisk::Create(const std::string& path) { operations_.push_back({Kind::Create, path, {}, 0, {}}); }

void PowerCutDisk::Write(const std::string& path, uint64_t offset, std::string_view bytes) {
  // The bytes are copied, so the caller may reuse its buffer.
  operations_.push_back({Kind::Write, path, {}, offset, std::string(bytes)});
}

void PowerCutDisk::Truncate(const std::string& path, uint64_t size) {
  operations_.push_back({Kind::Truncate, path, {}, size, {}});
}

void PowerCutDisk::SyncFile(const std::string& path) { operations_.push_back({Kind::SyncFile, path, {}, 0, {}}); }

void PowerCutDisk::Remove(const std::string& path) { operations_.push_back({Kind::Remove, path, {}, 0, {}}); }

void PowerCutDisk::Rename(const std::string& from, const std::string& to) {
  operations_.push_back({Kind::Rename, from, to, 0, {}});
}

void PowerCutDisk::SyncFolder(const std::string& folder) {
  operations_.push_back({Kind::SyncFolder, folder, {}, 0, {}});
}

std::string PowerCutDisk::Describe(size_t first, size_t count) const {
  // Indexed by the value of Kind, so the names must stay in the order of its enumerators.
  static constexpr const char* kNames[] = {"create", "write", "truncate", "sync", "remove", "rename", "sync folder"};
  std::string text;
  for (size_t i = first; i < std::min(operations_.size(), first + count); ++i) {
    const Operation& op = operations_[i];
    // Numbers count from 1, so the line numbered n is the last operation that a cut of n still
    // replays.
    text += std::to_string(i + 1) + ": " + kNames[static_cast<int>(op.kind)] + " " + op.path;
    if (op.kind == Kind::Rename) text += " -> " + op.target;
    if (op.kind == Kind::Write) text += " at " + std::to_string(op.offset) + ", " + std::to_string(op.bytes.size()) + " bytes";
    if (op.kind == Kind::Truncate) text += " to " + std::to_string(op.offset);
    text += "\n";
  }
  return text;
}

std::map<std::string, std::string> PowerCutDisk::AfterCut(size_t cut, std::mt19937& random) const {
  Replay replay;
  for (const auto& [path, bytes] : seeded_) {
    replay.files.push_back({bytes, {}});
    replay.folders[FolderOf(path)].stored[NameOf(path)] = replay.files.size() - 1;
    replay.live[path] = replay.files.size() - 1;
  }
  for (size_t i = 0; i < std::min(cut, operations_.size()); ++i) {
    const Operation& op = operations_[i];
    switch (op.kind) {
      case Kind::Create:
        // A path that already has a file gets a new one with a new id. The old file stays in the
        // list and shows again if the cut loses this change of the folder.
        replay.files.push_back({});
        replay.Change({{op.path, replay.files.size() - 1}});
        break;
      case Kind::Write:
        replay.files[replay.At(op.path)].pending.push_back({false, op.offset, op.bytes});
        break;
      case Kind::Truncate:
        replay.files[replay.At(op.path)].pending.push_back({true, op.offset, {}});
        break;
      case Kind::SyncFile: {
        Replay::File& file = replay.files[replay.At(op.path)];
        // Pending changes are applied in the order they were made, as later ones may overwrite
        // earlier ones. The folder is not touched: a file that was created and synced, but whose
        // folder was not, can still be missing after the cut.
        for (const DataChange& change : file.pending) Apply(file.stored, change, nullptr);
        file.pending.clear();
        break;
      }
      case Kind::Remove:
        // Called only for its check that the file exists.
        replay.At(op.path);
        replay.Change({{op.path, std::nullopt}});
        break;
      case Kind::Rename: {
        // Looked up first, because Change takes the old path out of live.
        const FileId file = replay.At(op.path);
        if (FolderOf(op.path) == FolderOf(op.target)) {
          replay.Change({{op.path, std::nullopt}, {op.target, file}});
        } else {
          // Two folders sync separately, so these are two changes with separate fates: the cut may
          // leave the file under both names or under neither.
          replay.Change({{op.path, std::nullopt}});
          replay.Change({{op.target, file}});
        }
        break;
      }
      case Kind::SyncFolder: {
        // The folder must be written as FolderOf gives it, without a closing slash, to find its
        // pending changes.
        Replay::Folder& folder = replay.folders[op.path];
        for (const EntryChange& change : folder.pending)
          for (const auto& [name, file] : change.entries) {
            if (file) folder.stored[name] = *file;
            else folder.stored.erase(name);
          }
        folder.pending.clear();
        break;
      }
    }
  }

  // The cut: every pending change is dropped, kept or torn.
  std::uniform_int_distribution<int> fate(0, 2);
  std::bernoulli_distribution coin(0.5);
  std::vector<std::string> contents;
  for (const Replay::File& file : replay.files) {
    std::string content = file.stored;
    for (const DataChange& change : file.pending) {
      // 0 drops the change, 1 keeps it whole and 2 tears it. Each change draws for itself, so a
      // later write can survive an earlier one that is lost.
      const int chosen = fate(random);
      if (chosen == 0) continue;
      // A truncation or an empty write has no sectors to tear, so 2 keeps it whole as well. This
      // also keeps end - 1 below from wrapping for an empty write at offset 0.
      if (chosen == 1 || change.truncation || change.bytes.empty()) {
        Apply(content, change, nullptr);
        continue;
      }
      const uint64_t end = change.offset + change.bytes.size();
      // Counts the sectors from the first byte written to the last: 600 bytes at offset 500 give
      // 1099 / 512 - 500 / 512 + 1 = 3, and 512 bytes at offset 512 give 1.
      std::vector<bool> kept((end - 1) / kSector - change.offset / kSector + 1);
      for (size_t k = 0; k < kept.size(); ++k) kept[k] = coin(random);
      Apply(content, change, &kept);
    }
    // One content for each file, named or not, so that a FileId indexes this list too.
    contents.push_back(std::move(content));
  }
  std::map<std::string, std::string> result;
  for (auto& [folderPath, folder] : replay.folders) {
    std::map<std::string, FileId> entries = folder.stored;
    for (const EntryChange& change : folder.pending) {
      // One draw covers the whole change, so a rename within a folder happens fully or not at all.
      if (!coin(random)) continue;
      for (const auto& [name, file] : change.entries) {
        if (file) entries[name] = *file;
        else entries.erase(name);
      }
    }
    // Only files with an entry left are returned; a file with two entries appears twice with the
    // same bytes.
    for (const auto& [name, file] : entries) result[folderPath + "/" + name] = contents[file];
  }
  return result;
}

}  // namespace vt::test
