// Device files: dispositions, reading and writing, share modes, read-only,
// delete, move and replace, copy, folders.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "device_fixture.h"
#include "vt/files.h"
#include "vt/kernel.h"

namespace {

// The tests act through the device's file calls and check the result in the host's file system, so
// a fault in the calls' own reading cannot hide a fault in their writing.
class FilesTest : public vt::test::DeviceTest {
 protected:
  // The host file's bytes, or "<missing>".
  std::string HostBytes(const std::string& devicePath) {
    // The name is looked up with the letter case it is given. The tests of moving use this on a
    // case-sensitive host to see which spelling is really on disk.
    std::ifstream in(HostPath(devicePath), std::ios::binary);
    if (!in) return "<missing>";
    std::ostringstream out;
    // An empty file adds nothing to the stream and gives "", which keeps it apart from
    // "<missing>".
    out << in.rdbuf();
    return out.str();
  }
  // The defaults ask for an existing file and share it with nobody, so a test that wants two
  // handles at once has to pass share flags.
  static HANDLE Open(const char16_t* path, DWORD access, DWORD share = 0, DWORD disposition = OPEN_EXISTING) {
    return CreateFileW(path, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  // A short write counts as a failure, even when the call itself reports success.
  static bool Write(HANDLE file, const std::string& bytes) {
    DWORD put = 0;
    return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) && put == bytes.size();
  }
};

// Runs each of the five dispositions once without the file and once over a file that holds "old".
// The two dispositions ending in ALWAYS report ERROR_ALREADY_EXISTS although the open succeeds,
// which is how a caller learns that the file was there.
TEST_F(FilesTest, CreationDispositions) {
  // disposition       file there  opens  last error after          bytes after
  const struct {
    DWORD disposition;
    bool exists;
    bool opens;
    LONG error;
    const char* after;
  } cases[] = {
      {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
      {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "<missing>"},
      {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
      {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "<missing>"},
      {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("disposition " + std::to_string(c.disposition) + (c.exists ? " over a file" : " on nothing"));
    // Clears what the round before left. The result is ignored because there may be nothing to
    // delete.
    DeleteFileW(u"\\Windows\\f.txt");
    if (c.exists) PutFile("\\Windows\\f.txt", "old");
    // A value that no row expects, so an open that succeeds without setting the last error is
    // caught too.
    SetLastError(0xdeadbeef);
    HANDLE file = Open(u"\\Windows\\f.txt", GENERIC_READ | GENERIC_WRITE, 0, c.disposition);
    EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens);
    // Read before CloseHandle and the other calls, which could set the error anew.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.error));
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    EXPECT_EQ(HostBytes("\\Windows\\f.txt"), c.after);
  }
}

// A file used as a folder counts as a missing path. Opening a folder is denied, but CREATE_NEW on
// one reports that the name is taken. TRUNCATE_EXISTING needs write access, and dispositions 0 and
// 6 lie just outside the valid 1 to 5.
TEST_F(FilesTest, OpenRefusals) {
  PutFile("\\Windows\\sub\\f.txt", "x");
  // path                    access          disposition        error
  const struct {
    const char16_t* path;
    DWORD access;
    DWORD disposition;
    LONG error;
  } cases[] = {
      {u"\\Nowhere\\f.txt", GENERIC_WRITE, CREATE_ALWAYS, ERROR_PATH_NOT_FOUND},
      {u"\\Nowhere\\f.txt", GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
      {u"\\Windows\\sub\\f.txt\\g", GENERIC_READ, OPEN_ALWAYS, ERROR_PATH_NOT_FOUND},
      {u"\\Windows\\sub", GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED},
      {u"\\Windows\\sub", GENERIC_WRITE, CREATE_NEW, ERROR_FILE_EXISTS},
      {u"\\", GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED},
      {u"\\Windows\\sub\\f.txt", GENERIC_READ, TRUNCATE_EXISTING, ERROR_INVALID_PARAMETER},
      {u"\\Windows\\sub\\f.txt", GENERIC_READ, 0, ERROR_INVALID_PARAMETER},
      {u"\\Windows\\sub\\f.txt", GENERIC_READ, 6, ERROR_INVALID_PARAMETER},
      {nullptr, GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path ? vt::ToUtf8(c.path) : "null");
    EXPECT_EQ(Open(c.path, c.access, 0, c.disposition), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.error));
  }
  // The refused truncation in the table must not have emptied the file before it failed.
  EXPECT_EQ(HostBytes("\\Windows\\sub\\f.txt"), "x");
}

TEST_F(FilesTest, AFifoIsNoFileAndNeverBlocksTheOpen) {
  // Nothing holds the other end of the pipe. A plain POSIX open would wait here for a partner, so
  // a missing check would show up as a test that hangs.
  ASSERT_EQ(mkfifo(HostPath("\\pipe").c_str(), 0666), 0);
  for (DWORD access : {GENERIC_READ, GENERIC_WRITE}) {
    EXPECT_EQ(Open(u"\\pipe", access, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  }
}

// One handle goes through the whole sequence, and each step starts at the position the one before
// it left. A step put in between changes the numbers that follow.
TEST_F(FilesTest, ReadWriteSeekAndSize) {
  HANDLE file = Open(u"\\data.bin", GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(Write(file, "hello world"));
  EXPECT_EQ(GetFileSize(file, nullptr), 11u);

  // Offset 6 is the "w" of "hello world", so 5 bytes are left for a buffer of 32.
  EXPECT_EQ(SetFilePointer(file, 6, nullptr, FILE_BEGIN), 6u);
  char buffer[32] = {};
  // A start value that cannot be a real count shows that the call fills it in.
  DWORD got = 0xdeadbeef;
  ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &got, nullptr));
  EXPECT_EQ(std::string(buffer, got), "world") << "a read past the end delivers what is there";
  ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &got, nullptr));
  EXPECT_EQ(got, 0u) << "at the end a read succeeds with 0 bytes";

  // 11 - 5 = 6. The next move asks for 6 - 7 = -1, which lies before the start of the file and is
  // refused.
  EXPECT_EQ(SetFilePointer(file, -5, nullptr, FILE_END), 6u);
  EXPECT_EQ(SetFilePointer(file, -7, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
  EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 6u) << "a failed move leaves the position";
  // With a pointer for the high half the result is a 64-bit position: 6 + 3 = 9 fits in the low
  // half, so the high half comes back as 0.
  LONG high = 0;
  EXPECT_EQ(SetFilePointer(file, 3, &high, FILE_CURRENT), 9u);
  EXPECT_EQ(high, 0);
  // 3 is one past FILE_END, the last valid way to count a move.
  EXPECT_EQ(SetFilePointer(file, 0, nullptr, 3), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  // The file is cut to "hello" at position 5. The cut does not move the position, so the "!" lands
  // right behind it.
  SetFilePointer(file, 5, nullptr, FILE_BEGIN);
  ASSERT_TRUE(SetEndOfFile(file));
  EXPECT_EQ(GetFileSize(file, nullptr), 5u);
  ASSERT_TRUE(Write(file, "!"));
  EXPECT_TRUE(FlushFileBuffers(file));
  EXPECT_TRUE(CloseHandle(file));
  EXPECT_EQ(HostBytes("\\data.bin"), "hello!");

  // The old handle value is used on purpose after the close: it has to be refused.
  EXPECT_FALSE(ReadFile(file, buffer, 1, &got, nullptr)) << "a closed handle";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(GetFileSize(file, nullptr), INVALID_FILE_SIZE);
}

// Both handles share reading and writing, otherwise the second open would fail before the access
// of either could be tested.
TEST_F(FilesTest, AccessOfTheHandleIsEnforced) {
  PutFile("\\f.txt", "abc");
  HANDLE reader = Open(u"\\f.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
  HANDLE writer = Open(u"\\f.txt", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  char c;
  DWORD n = 0xdeadbeef;
  EXPECT_FALSE(WriteFile(reader, "x", 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // A refused write still sets the count to 0, so the caller does not read a stale number.
  EXPECT_EQ(n, 0u);
  // Cutting and flushing both count as writing, so a handle opened just to read may do neither.
  EXPECT_FALSE(SetEndOfFile(reader));
  EXPECT_FALSE(FlushFileBuffers(reader));
  EXPECT_FALSE(ReadFile(writer, &c, 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(reader);
  CloseHandle(writer);
  EXPECT_EQ(HostBytes("\\f.txt"), "abc");
}

TEST_F(FilesTest, ShareModes) {
  PutFile("\\f.txt", "abc");
  HANDLE exclusive = Open(u"\\f.txt", GENERIC_WRITE, 0);
  ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
  // The other spelling means the same file, so it meets the same share mode. The newcomer shares
  // everything, so the refusal comes from the first handle.
  EXPECT_EQ(Open(u"\\F.TXT", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  // Deleting and moving need no handle of the caller's own, yet an open handle that shares nothing
  // blocks both.
  EXPECT_FALSE(DeleteFileW(u"\\f.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_FALSE(MoveFileW(u"\\f.txt", u"\\g.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  CloseHandle(exclusive);

  // A writer that lets others read: readers may come, a second writer may not.
  HANDLE writer = Open(u"\\f.txt", GENERIC_WRITE, FILE_SHARE_READ);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  HANDLE reader = Open(u"\\f.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
  EXPECT_NE(reader, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Open(u"\\f.txt", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE), INVALID_HANDLE_VALUE);
  // The rule works in both directions: the newcomer's share flags also have to allow the access
  // that is already held.
  EXPECT_EQ(Open(u"\\f.txt", GENERIC_READ, FILE_SHARE_READ), INVALID_HANDLE_VALUE)
      << "a reader must let the open writer write";
  CloseHandle(reader);
  CloseHandle(writer);
  // Asking for the file alone succeeds only if both handles above have really given up their
  // share.
  HANDLE again = Open(u"\\f.txt", GENERIC_WRITE, 0);
  EXPECT_NE(again, INVALID_HANDLE_VALUE) << "closing ends the sharing";
  CloseHandle(again);
}

// Another process holds the file open to write, as another program on the
// device may: its share mode binds this process's writing opens, deletions
// and moves, and ends with it. An open that only reads takes no part across
// processes.
TEST_F(FilesTest, ShareModesOfWritersHoldAcrossProcesses) {
  // opens tells whether this process gets its handle while the other holds the file, deletes
  // whether it may then move and delete it.
  struct Case {
    DWORD heldAccess, heldShare;  // the other process's open
    DWORD access, share;          // this process's open
    bool opens, deletes;
  };
  // Two writers get along only if both share writing: the second row opens, and the third fails
  // because the newcomer shares nothing. Even where the open succeeds, moving and deleting stay
  // refused as long as the other process writes. In the last row neither side shares anything, yet
  // nothing is refused, because the holder just reads.
  const Case cases[] = {
      // held access              held share                           access         share           opens  deletes
      {GENERIC_WRITE, 0, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, false, false},
      {GENERIC_WRITE, FILE_SHARE_WRITE, GENERIC_WRITE, FILE_SHARE_WRITE, true, false},
      {GENERIC_WRITE, FILE_SHARE_WRITE, GENERIC_WRITE, 0, false, false},
      {GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, false, false},
      {GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, true,
       false},
      {GENERIC_READ, 0, GENERIC_WRITE, 0, true, true},  // a reader takes no part
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("held " + std::to_string(c.heldAccess) + "/" + std::to_string(c.heldShare) + ", opened " +
                 std::to_string(c.access) + "/" + std::to_string(c.share));
    PutFile("\\held.txt", "held");
    // Two pipes keep the processes in step: over `opened` the child reports that it holds the
    // file, and on `release` it waits until the parent is done.
    int opened[2], release[2];
    ASSERT_EQ(pipe(opened), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t holder = fork();
    if (holder == 0) {
      close(opened[0]);
      // The child has to drop its copy of the write end. Otherwise its own read below would never
      // see the end of the pipe, and it would wait for ever.
      close(release[1]);
      HANDLE file = Open(u"\\held.txt", c.heldAccess, c.heldShare);
      char byte = file != INVALID_HANDLE_VALUE ? 'y' : 'n';
      // The read returns 0 once the parent closes its end, which is the normal way out. _exit
      // skips the test program's own clean-up, which belongs to the parent.
      if (write(opened[1], &byte, 1) != 1 || read(release[0], &byte, 1) < 0) _exit(1);
      _exit(0);
    }
    // Without this close the parent would hold the write end itself, and a child that died early
    // would leave the read below waiting instead of returning 0.
    close(opened[1]);
    close(release[0]);
    char byte = 0;
    ASSERT_EQ(read(opened[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'y');
    HANDLE file = Open(u"\\held.txt", c.access, c.share);
    EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens);
    // This process's own handle has to be gone before the move and the deletion, so that a refusal
    // can come from the other process alone.
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    EXPECT_EQ(MoveFileW(u"\\held.txt", u"\\moved.txt") != FALSE, c.deletes);
    if (c.deletes) {
      // Moves the file back, so that the deletion below finds it under its first name.
      MoveFileW(u"\\moved.txt", u"\\held.txt");
    } else {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    }
    EXPECT_EQ(DeleteFileW(u"\\held.txt") != FALSE, c.deletes);
    close(release[1]);  // the holder ends, and its open with it
    int status = 0;
    // Waits for the child to end before the last deletion. Closing the pipe alone does not mean
    // that its hold on the file is over.
    waitpid(holder, &status, 0);
    close(opened[0]);
    if (!c.deletes) {
      // Shows that the hold ended with the process, and clears the name for the next row.
      EXPECT_TRUE(DeleteFileW(u"\\held.txt"));
    }
  }
}

// The share mode has to be checked before CREATE_ALWAYS empties the file. In the other order a
// refused open would still destroy its content.
TEST_F(FilesTest, SharingViolationDoesNotTruncate) {
  PutFile("\\f.txt", "keep");
  HANDLE reader = Open(u"\\f.txt", GENERIC_READ, FILE_SHARE_READ);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Open(u"\\f.txt", GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
  CloseHandle(reader);
  EXPECT_EQ(HostBytes("\\f.txt"), "keep");
}

TEST_F(FilesTest, ReadOnlyAttribute) {
  PutFile("\\ro.txt", "fixed");
  EXPECT_EQ(GetFileAttributesW(u"\\ro.txt"), FILE_ATTRIBUTE_NORMAL);
  // Set under another spelling and read back under the first, so both names have to reach the same
  // file.
  ASSERT_TRUE(SetFileAttributesW(u"\\RO.TXT", FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(GetFileAttributesW(u"\\ro.txt"), FILE_ATTRIBUTE_READONLY);
  struct stat st {};
  ASSERT_EQ(stat(HostPath("\\ro.txt").c_str(), &st), 0);
  // 0222 is the write bit of owner, group and others together; one bit left over would make the
  // file writable again.
  EXPECT_EQ(st.st_mode & 0222, 0u) << "read-only is the absence of every write bit";

  // The four dispositions that accept an existing file. None of them may get round the attribute
  // when writing is asked for.
  for (DWORD disposition : {OPEN_EXISTING, OPEN_ALWAYS, CREATE_ALWAYS, TRUNCATE_EXISTING}) {
    EXPECT_EQ(Open(u"\\ro.txt", GENERIC_WRITE, 0, disposition), INVALID_HANDLE_VALUE) << disposition;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << disposition;
  }
  EXPECT_EQ(Open(u"\\ro.txt", GENERIC_READ, FILE_SHARE_READ, CREATE_ALWAYS), INVALID_HANDLE_VALUE)
      << "CREATE_ALWAYS would empty it";
  EXPECT_FALSE(DeleteFileW(u"\\ro.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // Reading is still allowed: the attribute bars changes, not access.
  HANDLE reader = Open(u"\\ro.txt", GENERIC_READ, FILE_SHARE_READ);
  EXPECT_NE(reader, INVALID_HANDLE_VALUE);
  CloseHandle(reader);
  EXPECT_EQ(HostBytes("\\ro.txt"), "fixed");

  // Setting the normal attribute gives back the right to write, and with it the right to delete.
  ASSERT_TRUE(SetFileAttributesW(u"\\ro.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributesW(u"\\ro.txt"), FILE_ATTRIBUTE_NORMAL);
  EXPECT_TRUE(DeleteFileW(u"\\ro.txt"));
}

// The attribute applies to later opens. The handle that created the file keeps the write access it
// was given, so a program can fill a file that is read-only from the start.
TEST_F(FilesTest, CreatedReadOnlyStaysWritableThroughItsHandle) {
  HANDLE file = CreateFileW(u"\\new.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_READONLY, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(Write(file, "data"));
  CloseHandle(file);
  EXPECT_EQ(GetFileAttributesW(u"\\new.txt"), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(HostBytes("\\new.txt"), "data");
}

// The root is a folder like the others, and names match in any letter case. A missing last part is
// ERROR_FILE_NOT_FOUND, a missing folder on the way to it ERROR_PATH_NOT_FOUND.
TEST_F(FilesTest, AttributesOfFoldersAndMissingPaths) {
  EXPECT_EQ(GetFileAttributesW(u"\\"), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributesW(u"\\windows"), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributesW(u"\\Windows\\none"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(GetFileAttributesW(u"\\none\\none"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

// A folder is denied, not reported as missing, and stays in place. The deletion that succeeds
// spells both parts of the path in another letter case.
TEST_F(FilesTest, DeleteFile) {
  PutFile("\\Windows\\f.txt", "x");
  EXPECT_FALSE(DeleteFileW(u"\\Windows"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(DeleteFileW(u"\\Windows\\g.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(DeleteFileW(u"\\None\\g.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_TRUE(DeleteFileW(u"\\WINDOWS\\F.TXT"));
  EXPECT_EQ(HostBytes("\\Windows\\f.txt"), "<missing>");
}

TEST_F(FilesTest, MoveFileNeverReplaces) {
  PutFile("\\a.txt", "A");
  PutFile("\\b.txt", "B");
  // \B.TXT is the existing \b.txt, so the target counts as taken although the host has no entry of
  // that spelling.
  EXPECT_FALSE(MoveFileW(u"\\a.txt", u"\\B.TXT"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(HostBytes("\\a.txt"), "A");
  EXPECT_EQ(HostBytes("\\b.txt"), "B");

  EXPECT_FALSE(MoveFileW(u"\\none.txt", u"\\c.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(MoveFileW(u"\\a.txt", u"\\none\\c.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

  ASSERT_TRUE(MoveFileW(u"\\a.txt", u"\\Windows\\c.txt"));
  EXPECT_EQ(HostBytes("\\a.txt"), "<missing>");
  EXPECT_EQ(HostBytes("\\Windows\\c.txt"), "A");
  // Source and target lead to the same entry here, so the check for an existing target has to let
  // a file through when it meets itself.
  ASSERT_TRUE(MoveFileW(u"\\Windows\\c.txt", u"\\Windows\\C.TXT")) << "a change of letter case only";
  EXPECT_EQ(HostBytes("\\Windows\\C.TXT"), "A");
  // The old spelling is gone on the host: the entry was really renamed, and the call did not just
  // report success.
  EXPECT_EQ(HostBytes("\\Windows\\c.txt"), "<missing>");
  ASSERT_TRUE(MoveFileW(u"\\Windows", u"\\System")) << "folders move too";
  EXPECT_EQ(HostBytes("\\System\\C.TXT"), "A");
}

TEST_F(FilesTest, MoveFileExReplacesAtomically) {
  PutFile("\\backup.tmp", "new");
  PutFile("\\backup.reg", "old");
  // The target is spelled with a capital, but the existing entry keeps its own name, backup.reg,
  // and takes the new content.
  ASSERT_TRUE(MoveFileExW(u"\\backup.tmp", u"\\Backup.reg", MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
  EXPECT_EQ(HostBytes("\\backup.reg"), "new");
  EXPECT_EQ(HostBytes("\\backup.tmp"), "<missing>");
  EXPECT_EQ(HostBytes("\\Backup.reg"), "<missing>") << "the existing entry is replaced, not a second one made";

  PutFile("\\fresh.tmp", "fresh");
  // With no target in place the replacing flag does no harm, and the call works as a plain move.
  EXPECT_TRUE(MoveFileExW(u"\\fresh.tmp", u"\\fresh.reg", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(HostBytes("\\fresh.reg"), "fresh");
}

// The set-up makes one target for each kind of refusal. The same source serves each row, which
// works because a refused move leaves it where it was.
TEST_F(FilesTest, MoveFileExRefusals) {
  PutFile("\\src.tmp", "new");
  PutFile("\\ro.reg", "old");
  PutFile("\\open.reg", "old");
  PutFile("\\Folder\\inside.txt", "x");
  SetFileAttributesW(u"\\ro.reg", FILE_ATTRIBUTE_READONLY);
  // Shares both reading and writing, and still keeps the file from being replaced.
  HANDLE open = Open(u"\\open.reg", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
  // target           flags                       error
  const struct {
    const char16_t* target;
    DWORD flags;
    LONG error;
  } cases[] = {
      {u"\\ro.reg", MOVEFILE_REPLACE_EXISTING, ERROR_ACCESS_DENIED},
      {u"\\Folder", MOVEFILE_REPLACE_EXISTING, ERROR_ACCESS_DENIED},
      {u"\\open.reg", MOVEFILE_REPLACE_EXISTING, ERROR_SHARING_VIOLATION},
      {u"\\ro.reg", 0, ERROR_ALREADY_EXISTS},
      {u"\\new.reg", 0x4, ERROR_INVALID_PARAMETER},
      {u"\\", MOVEFILE_REPLACE_EXISTING, ERROR_ACCESS_DENIED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(vt::ToUtf8(c.target));
    EXPECT_FALSE(MoveFileExW(u"\\src.tmp", c.target, c.flags));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.error));
  }
  // The handle has done its work as the obstacle; what follows checks that the source and the
  // targets are as they were.
  CloseHandle(open);
  EXPECT_EQ(HostBytes("\\src.tmp"), "new");
  EXPECT_EQ(HostBytes("\\ro.reg"), "old");
  EXPECT_EQ(HostBytes("\\open.reg"), "old");
  EXPECT_EQ(HostBytes("\\Folder\\inside.txt"), "x");
  EXPECT_EQ(HostBytes("\\new.reg"), "<missing>");
}

TEST_F(FilesTest, CopyFile) {
  // Far longer than the "B" it replaces, so a copy that was cut short or left old content would
  // show in the comparison.
  PutFile("\\a.txt", std::string(100000, 'a'));
  PutFile("\\b.txt", "B");
  // The last argument, TRUE, forbids an existing target. With FALSE the same copy replaces it,
  // here under another spelling.
  EXPECT_FALSE(CopyFileW(u"\\a.txt", u"\\b.txt", TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_EQ(HostBytes("\\b.txt"), "B");
  ASSERT_TRUE(CopyFileW(u"\\a.txt", u"\\B.TXT", FALSE));
  EXPECT_EQ(HostBytes("\\b.txt"), std::string(100000, 'a'));
  // Opening the target to write would empty the source, so this has to be refused before anything
  // is touched, as the next check confirms.
  EXPECT_FALSE(CopyFileW(u"\\a.txt", u"\\a.txt", FALSE)) << "a file is not copied onto itself";
  EXPECT_EQ(HostBytes("\\a.txt"), std::string(100000, 'a'));
  EXPECT_FALSE(CopyFileW(u"\\none.txt", u"\\c.txt", FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  SetFileAttributesW(u"\\a.txt", FILE_ATTRIBUTE_READONLY);
  // The copy ends up read-only but has its content, so the attribute may not get in the way of the
  // call's own writing. It then serves as the protected target below.
  ASSERT_TRUE(CopyFileW(u"\\a.txt", u"\\c.txt", TRUE));
  EXPECT_EQ(GetFileAttributesW(u"\\c.txt"), FILE_ATTRIBUTE_READONLY) << "the copy keeps the attribute";
  EXPECT_FALSE(CopyFileW(u"\\b.txt", u"\\c.txt", FALSE)) << "a read-only target is not overwritten";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST_F(FilesTest, Folders) {
  EXPECT_TRUE(CreateDirectoryW(u"\\Storage Card", nullptr));
  EXPECT_EQ(GetFileAttributesW(u"\\storage card"), FILE_ATTRIBUTE_DIRECTORY);
  // The name is taken in any letter case, so no second folder appears beside the first.
  EXPECT_FALSE(CreateDirectoryW(u"\\STORAGE CARD", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_FALSE(CreateDirectoryW(u"\\none\\sub", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

  PutFile("\\Storage Card\\f.txt", "x");
  // Removing a folder never takes its content along: it succeeds below, once the file is deleted.
  EXPECT_FALSE(RemoveDirectoryW(u"\\Storage Card"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
  // A file given as a folder has an error of its own, ERROR_DIRECTORY, unlike a missing path.
  EXPECT_FALSE(RemoveDirectoryW(u"\\Storage Card\\f.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
  // The root is refused by its nature, whatever it holds.
  EXPECT_FALSE(RemoveDirectoryW(u"\\"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(DeleteFileW(u"\\Storage Card\\f.txt"));
  EXPECT_TRUE(RemoveDirectoryW(u"\\storage card"));
  EXPECT_EQ(GetFileAttributesW(u"\\Storage Card"), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
