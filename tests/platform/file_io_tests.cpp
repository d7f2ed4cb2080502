#include "platform/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <thread>
#include <vector>

#include "temp_dir.h"

namespace {

// Sorted because directory_iterator promises no order; it does return names that begin with a dot,
// so hidden leftovers are seen too.
std::vector<std::string> Listing(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

mode_t ModeOf(const std::string& path) {
  struct stat st;
  EXPECT_EQ(stat(path.c_str(), &st), 0);
  return st.st_mode & 07777;
}

// Repeatable test data that runs through all 256 byte values, since 131 is odd; seed 1 begins 1,
// 132, 7. Zero bytes and line ends are therefore covered in longer data.
std::string Bytes(size_t n, unsigned seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + seed) & 0xFF);
  return s;
}

TEST(WriteFileReplacing, NewFileGetsExactBytesAndUsualMode) {
  TempDir d;
  const std::string data = Bytes(70000, 1);
  ASSERT_EQ(WriteFileReplacing(d / "out.txt", data), WriteResult::Ok);
  EXPECT_EQ(ReadFileBytes(d / "out.txt"), data);
  // The mask can only be read by setting it, so it is put back at once. With a mask of 022 the
  // expected mode is 0644.
  mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(ModeOf(d / "out.txt"), 0666 & ~mask);
  EXPECT_EQ(Listing(d.path()), std::vector<std::string>{"out.txt"});
}

TEST(WriteFileReplacing, ReplacesAndKeepsMode) {
  TempDir d;
  WriteFileBytes(d / "f", "old contents");
  // Differs from the 0644 a new file would get under a mask of 022, so there the check below shows
  // that the old mode was carried over.
  chmod((d / "f").c_str(), 0640);
  ASSERT_EQ(WriteFileReplacing(d / "f", "new"), WriteResult::Ok);
  EXPECT_EQ(ReadFileBytes(d / "f"), "new");
  EXPECT_EQ(ModeOf(d / "f"), 0640u);
  // Empty data is a valid new content and must leave an empty file, not the old one.
  ASSERT_EQ(WriteFileReplacing(d / "f", ""), WriteResult::Ok);
  EXPECT_EQ(ReadFileBytes(d / "f"), "");
  EXPECT_EQ(Listing(d.path()), std::vector<std::string>{"f"});
}

TEST(WriteFileReplacing, SymbolicLinkStaysAndItsTargetIsReplaced) {
  TempDir d;
  WriteFileBytes(d / "real", "old");
  // The target is relative, so it has to be resolved from the link's own folder and not from the
  // working folder.
  std::filesystem::create_symlink("real", d / "link");
  ASSERT_EQ(WriteFileReplacing(d / "link", "new"), WriteResult::Ok);
  EXPECT_TRUE(std::filesystem::is_symlink(d / "link"));
  EXPECT_EQ(ReadFileBytes(d / "real"), "new");
}

TEST(WriteFileReplacing, CannotCreate) {
  TempDir d;
  EXPECT_EQ(WriteFileReplacing(d / "missing/f", "x"), WriteResult::CreateFailed);
  std::filesystem::create_directory(d / "dir");
  EXPECT_EQ(WriteFileReplacing(d / "dir", "x"), WriteResult::CreateFailed);
  EXPECT_TRUE(std::filesystem::is_directory(d / "dir"));
  // The missing parent folder was not created, and neither attempt left a file behind.
  EXPECT_EQ(Listing(d.path()), std::vector<std::string>{"dir"});
}

// A write that fails half-way (file size limit): the old file stays byte for byte, nothing is left.
TEST(WriteFileReplacing, FailedWriteLeavesOldFileAndNoTemporary) {
  TempDir d;
  const std::string old = Bytes(5000, 7);
  WriteFileBytes(d / "f", old);
  for (bool replacing : {true, false}) {
    // The size limit is set in a child process, because a lowered hard limit would otherwise stay
    // in force for the tests that follow.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // By default SIGXFSZ would kill the child at the limit; when it is ignored, the write fails
      // with an error that the function can report.
      signal(SIGXFSZ, SIG_IGN);
      struct rlimit lim = {4096, 4096};
      setrlimit(RLIMIT_FSIZE, &lim);
      WriteResult r = replacing ? WriteFileReplacing(d / "f", Bytes(100000, 3))
                                : WriteFileNew(d / "g", Bytes(100000, 3));
      // _exit skips destructors, so the child does not run the one of its copy of the TempDir
      // while the parent still needs the folder. Exit code 0 stands for the expected WriteFailed.
      _exit(r == WriteResult::WriteFailed ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFileBytes(d / "f"), old);
    // Holds for both rounds: the second one writes to "g", which must be gone again after the
    // failure.
    EXPECT_EQ(Listing(d.path()), std::vector<std::string>{"f"});
  }
}

TEST(WriteFileNew, WritesOnlyWhereNothingIs) {
  TempDir d;
  // Starts as true so that the first call has to clear it.
  bool existed = true;
  ASSERT_EQ(WriteFileNew(d / "a", "one", &existed), WriteResult::Ok);
  EXPECT_FALSE(existed);
  EXPECT_EQ(ReadFileBytes(d / "a"), "one");
  EXPECT_EQ(WriteFileNew(d / "a", "two", &existed), WriteResult::CreateFailed);
  EXPECT_TRUE(existed);
  EXPECT_EQ(ReadFileBytes(d / "a"), "one");
  // The name is taken even though the link leads nowhere; following it would create a file in
  // another place.
  std::filesystem::create_symlink("nowhere", d / "dangling");
  EXPECT_EQ(WriteFileNew(d / "dangling", "x", &existed), WriteResult::CreateFailed);
  EXPECT_TRUE(existed);
  EXPECT_EQ(Listing(d.path()), (std::vector<std::string>{"a", "dangling"}));
}

// A chain of links that never ends in a file is an error; the links are not replaced.
TEST(WriteFileReplacing, SymbolicLinkLoopIsRefused) {
  TempDir d;
  std::filesystem::create_symlink("b", d / "a");
  std::filesystem::create_symlink("a", d / "b");
  int error = 0;
  EXPECT_EQ(WriteFileReplacing(d / "a", "x", &error), WriteResult::CreateFailed);
  EXPECT_EQ(error, ELOOP);
  EXPECT_TRUE(std::filesystem::is_symlink(d / "a"));
  EXPECT_TRUE(std::filesystem::is_symlink(d / "b"));
  EXPECT_EQ(Listing(d.path()), (std::vector<std::string>{"a", "b"}));
}

// Written block by block; the old file stays until Commit, and an abandoned result leaves nothing.
TEST(OutputFile, ReplacesOnlyAtCommit) {
  TempDir d;
  WriteFileBytes(d / "f", "old");
  {
    OutputFile out;
    ASSERT_TRUE(out.Open(d / "f", OutputFile::Mode::Replace, true));
    EXPECT_FALSE(out.isDirect());
    ASSERT_TRUE(out.Write("new "));
    ASSERT_TRUE(out.Write("text"));
    // Both blocks have been accepted, yet a reader of the name still sees the old text.
    EXPECT_EQ(ReadFileBytes(d / "f"), "old");
  }  // abandoned
  EXPECT_EQ(ReadFileBytes(d / "f"), "old");
  EXPECT_EQ(Listing(d.path()), std::vector<std::string>{"f"});
  OutputFile out;
  ASSERT_TRUE(out.Open(d / "f", OutputFile::Mode::Replace, true));
  ASSERT_TRUE(out.Write("new text"));
  ASSERT_TRUE(out.Commit());
  EXPECT_EQ(ReadFileBytes(d / "f"), "new text");
  OutputFile again;
  // Mode::New refuses a name in use already at Open, before any block is written.
  EXPECT_FALSE(again.Open(d / "f", OutputFile::Mode::New, false));
  EXPECT_EQ(again.error(), EEXIST);
}

// Anything but a regular file is written into as it is when that is allowed, and refused otherwise.
TEST(OutputFile, WritesIntoWhatIsNoRegularFile) {
  TempDir d;
  const std::string fifo = d / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The reading end is opened first without waiting, so that a failed open here cannot hang.
  const int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  OutputFile out;
  const bool opened = out.Open(fifo, OutputFile::Mode::Replace, true);
  EXPECT_TRUE(opened);
  EXPECT_TRUE(out.isDirect());
  // These 16 bytes fit into the pipe's buffer, so the write ends although nobody is reading yet.
  EXPECT_TRUE(out.Write("through the pipe"));
  EXPECT_TRUE(out.Commit());
  char buf[64];
  // Reads only after a successful open; otherwise n is -1 and the comparison below sees an empty
  // string.
  const ssize_t n = opened ? read(fd, buf, sizeof buf) : -1;
  close(fd);
  EXPECT_EQ(std::string(buf, n > 0 ? static_cast<size_t>(n) : 0), "through the pipe");
  OutputFile null;
  ASSERT_TRUE(null.Open("/dev/null", OutputFile::Mode::Replace, true));
  EXPECT_TRUE(null.Write("gone") && null.Commit());
  OutputFile refused;
  // The same device as above, but with the last argument false, which forbids writing into it
  // directly.
  EXPECT_FALSE(refused.Open("/dev/null", OutputFile::Mode::Replace, false));
  EXPECT_EQ(Listing(d.path()), std::vector<std::string>{"fifo"});
}

// Told not to wait, opening never waits on a FIFO without a writer; a folder is EISDIR.
TEST(OpenInput, NeverWaitsAndTellsWhatItOpened) {
  TempDir d;
  ASSERT_EQ(mkfifo((d / "fifo").c_str(), 0600), 0);
  WriteFileBytes(d / "f", "12345");
  int error = 0;
  InputFile fifo, file, folder, missing;
  ASSERT_TRUE(OpenInput(d / "fifo", fifo, &error, false));
  EXPECT_FALSE(fifo.regular);
  ASSERT_TRUE(OpenInput(d / "f", file, &error));
  EXPECT_TRUE(file.regular);
  EXPECT_EQ(file.size, 5);
  char buf[8];
  EXPECT_EQ(ReadFull(file.fd, buf, sizeof buf), 5);
  EXPECT_FALSE(OpenInput(d.path(), folder, &error));
  EXPECT_EQ(error, EISDIR);
  EXPECT_FALSE(OpenInput(d / "missing", missing, &error));
  EXPECT_EQ(error, ENOENT);
}

// By default a FIFO is opened once a writer has it open, so that its text is read, not an empty input.
TEST(OpenInput, AFifoWaitsForItsWriter) {
  TempDir d;
  const std::string fifo = d / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] {
    // Opening for writing waits for the reader in its turn: the two meet.
    const int fd = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return;
    EXPECT_EQ(write(fd, "late text", 9), 9);
    close(fd);
  });
  InputFile in;
  int error = 0;
  ASSERT_TRUE(OpenInput(fifo, in, &error));
  char buf[16];
  EXPECT_EQ(ReadFull(in.fd, buf, sizeof buf), 9);
  EXPECT_EQ(std::string(buf, 9), "late text");
  writer.join();
}

// The old file is kept under the backup's name (a hard link: the same bytes and mode), replacing an
// older backup; the temporary file's name is short whatever the target's length.
TEST(OutputFile, KeepsTheOldFileAsABackup) {
  TempDir d;
  const std::string name = d / std::string(255, 'f');
  WriteFileBytes(name, "old");
  ASSERT_EQ(chmod(name.c_str(), 0640), 0);
  WriteFileBytes(d / "backup", "older");
  OutputFile out;
  ASSERT_TRUE(out.Open(name, OutputFile::Mode::Replace, false));
  out.KeepOldAs(d / "backup");
  ASSERT_TRUE(out.Write("new"));
  EXPECT_EQ(Listing(d.path()).size(), 3u);  // the temporary file beside them
  for (const std::string& n : Listing(d.path()))
    if (n[0] == '.') {
      EXPECT_EQ(n.size(), 16u) << n;
    }
  ASSERT_TRUE(out.Commit());
  EXPECT_EQ(ReadFileBytes(name), "new");
  EXPECT_EQ(ReadFileBytes(d / "backup"), "old");
  EXPECT_EQ(ModeOf(d / "backup"), 0640u);
  EXPECT_EQ(ModeOf(name), 0640u);
  EXPECT_EQ(Listing(d.path()), (std::vector<std::string>{"backup", std::string(255, 'f')}));
}

// A file with other hard links is replaced under its own name only; the others keep the old text,
// and the count says so.
TEST(OutputFile, ReplacingAHardLinkSaysSo) {
  TempDir d;
  WriteFileBytes(d / "f", "old");
  ASSERT_EQ(link((d / "f").c_str(), (d / "g").c_str()), 0);
  OutputFile out;
  ASSERT_TRUE(out.Open(d / "f", OutputFile::Mode::Replace, false));
  EXPECT_EQ(out.otherLinks(), 1u);
  ASSERT_TRUE(out.Write("new") && out.Commit());
  EXPECT_EQ(ReadFileBytes(d / "f"), "new");
  EXPECT_EQ(ReadFileBytes(d / "g"), "old");
}

// A writable file in a folder that is not: rewritten in place where direct writing is allowed (as a
// shell's redirection would), refused otherwise. Run as a user for whom permissions count.
TEST(OutputFile, AWritableFileInAReadOnlyFolder) {
  TempDir d;
  const std::string folder = d / "ro";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  const uid_t nobody = 65534;
  if (geteuid() == 0) {
    ASSERT_EQ(chown(d.path().c_str(), nobody, nobody), 0);
    ASSERT_EQ(chown(folder.c_str(), nobody, nobody), 0);
  }
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0)) _exit(10);
    const std::string f = folder + "/f";
    WriteFileBytes(f, "the old text, longer than the new");
    if (chmod(folder.c_str(), 0555) != 0) _exit(11);
    OutputFile refused;
    if (refused.Open(f, OutputFile::Mode::Replace, false) || refused.error() != EACCES) _exit(12);
    OutputFile out;
    if (!out.Open(f, OutputFile::Mode::Replace, true) || !out.inPlace()) _exit(13);
    if (ReadFileBytes(f) != "the old text, longer than the new") _exit(14);  // nothing changed yet
    if (!out.Write("new text") || !out.Commit()) _exit(15);
    if (ReadFileBytes(f) != "new text") _exit(16);
    chmod(folder.c_str(), 0755);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(MappedFile, RegularEmptyMissingAndFolder) {
  TempDir d;
  const std::string data = Bytes(12345, 9);
  WriteFileBytes(d / "f", data);
  WriteFileBytes(d / "empty", "");
  MappedFile f(d / "f");
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(f.bytes(), data);
  MappedFile e(d / "empty");
  // mmap refuses a length of zero, yet an empty file must count as opened, with no bytes.
  ASSERT_TRUE(e.ok());
  EXPECT_EQ(e.bytes().size(), 0u);
  EXPECT_FALSE(MappedFile(d / "missing").ok());
  EXPECT_EQ(MappedFile(d / "missing").error(), ENOENT);
  EXPECT_FALSE(MappedFile(d.path()).ok());
  EXPECT_EQ(MappedFile(d.path()).error(), EISDIR);
}

TEST(MappedFile, PipeIsReadToTheEnd) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string data = Bytes(300000, 5);  // more than a pipe holds at once
  // Needs its own thread: the pipe fills up long before 300000 bytes, and write then waits until
  // someone reads.
  std::thread writer([&] {
    size_t done = 0;
    while (done < data.size()) {
      // write may take only a part, so the loop goes on from what has been accepted.
      ssize_t n = write(fds[1], data.data() + done, data.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    // Gives the reader its end of file; with this end still open, MappedFile would wait for more.
    close(fds[1]);
  });
  MappedFile m(fds[0]);
  // Joined only after the reading, since the writer cannot finish before the pipe has been
  // drained.
  writer.join();
  close(fds[0]);
  ASSERT_TRUE(m.ok());
  EXPECT_EQ(m.bytes(), data);
}

}  // namespace
