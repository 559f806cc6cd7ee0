// Files under the root folder: case-insensitive path mapping, byte access, the
// crash-safe replacement of a file, and the folder operations.
#include "platform/Files.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/TempRoot.h"

namespace pxterm {
namespace {

using testing::FileSizeLimit;
using testing::TempRoot;

// Exercises the file functions on a real folder on disk. Each test gets a fresh temp_ seeded with
// two files, works through root_ with panel paths, which use backslashes and any case, and then
// checks the outcome through the same functions or directly with temp_, Under and system calls.
// Under joins the exact spelling without any matching, so the direct route shows what was really
// created or changed. Tests that check permissions set the umask first, as it belongs to the whole
// process. The tests need a file system that tells upper case from lower.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    temp_.Write("HARD DISK/PXTERM/eiavals.txt", "values\r\n");
    temp_.Write("HARD DISK/PXTERM/Logs/old.txt", "log");
  }
  std::string Under(const std::string& relative) const { return temp_.Dir() + "/" + relative; }

  TempRoot temp_;
  RootFolder root_{temp_.Dir()};
};

// A component found on disk takes the disk's spelling; from the first one that is missing, the
// given spelling stays. So \hard disk\Missing\Sub\x.TXT becomes HARD DISK/Missing/Sub/x.TXT.
// Doubled separators collapse, a trailing one is kept, and a "." or ".." component makes the whole
// path unusable.
TEST_F(FilesTest, ResolveMatchesEachComponentIgnoringCase) {
  struct Case {
    const char* panelPath;
    const char* expected;  // under the root; "" = unusable
  } cases[] = {
      {"\\HARD DISK\\PXTERM\\eiavals.txt", "HARD DISK/PXTERM/eiavals.txt"},
      {"\\hard disk\\pxterm\\EIAVALS.TXT", "HARD DISK/PXTERM/eiavals.txt"},
      {"\\Hard Disk\\PXTERM\\logs\\", "HARD DISK/PXTERM/Logs/"},
      {"/hard disk/pxterm/logs/OLD.txt", "HARD DISK/PXTERM/Logs/old.txt"},
      {"\\hard disk\\pxterm\\New File.txt", "HARD DISK/PXTERM/New File.txt"},
      {"\\hard disk\\Missing\\Sub\\x.TXT", "HARD DISK/Missing/Sub/x.TXT"},
      {"\\\\hard disk\\\\pxterm", "HARD DISK/PXTERM"},
      {"\\HARD DISK\\..\\..\\etc\\passwd", ""},
      {"\\HARD DISK\\.\\PXTERM\\eiavals.txt", ""},
      {"..", ""},
  };
  for (const Case& c : cases) {
    std::string expected = *c.expected ? Under(c.expected) : "";
    EXPECT_EQ(root_.Resolve(c.panelPath), expected) << c.panelPath;
  }
}

TEST_F(FilesTest, ResolvePrefersTheExactSpelling) {
  temp_.Write("HARD DISK/PXTERM/Dup.txt", "upper");
  temp_.Write("HARD DISK/PXTERM/dup.txt", "lower");
  EXPECT_EQ(root_.Resolve("\\hard disk\\pxterm\\dup.txt"), Under("HARD DISK/PXTERM/dup.txt"));
  EXPECT_EQ(root_.Resolve("\\hard disk\\pxterm\\Dup.txt"), Under("HARD DISK/PXTERM/Dup.txt"));
  // No spelling matches exactly here, and which of the two files is met first may depend on the
  // directory's order, so both answers are accepted.
  std::string either = root_.Resolve("\\hard disk\\pxterm\\DUP.TXT");
  EXPECT_TRUE(either == Under("HARD DISK/PXTERM/Dup.txt") || either == Under("HARD DISK/PXTERM/dup.txt")) << either;
}

TEST_F(FilesTest, UnusablePathsOpenNothing) {
  // This path would lead back to an existing file inside the root; the ".." alone gets it refused.
  EXPECT_FALSE(File::OpenRead(root_, "\\HARD DISK\\..\\HARD DISK\\PXTERM\\eiavals.txt").IsOpen());
  EXPECT_FALSE(File::Create(root_, "\\HARD DISK\\..\\escape.txt").IsOpen());
  EXPECT_FALSE(MakeDirectory(root_, "\\..\\outside"));
  // Looked up on disk beside the temporary root, since a false return alone would not show that
  // nothing was created.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(temp_.Dir()).parent_path() / "outside"));
}

TEST_F(FilesTest, ReadsBytesPeeksAndKnowsTheEnd) {
  File file = File::OpenRead(root_, "\\hard disk\\pxterm\\EIAVALS.txt");
  ASSERT_TRUE(file.IsOpen());
  EXPECT_EQ(file.PeekByte(), 'v');
  EXPECT_EQ(file.ReadByte(), 'v');
  char block[16] = {};
  // One of the 8 bytes is already read, so a request for 16 gives the remaining 7, and the end is
  // known at once without another read.
  EXPECT_EQ(file.Read(block, sizeof block), 7u);
  EXPECT_EQ(std::string(block, 7), "alues\r\n");
  EXPECT_TRUE(file.AtEnd());
  EXPECT_EQ(file.ReadByte(), -1);
  EXPECT_EQ(file.PeekByte(), -1);
  EXPECT_EQ(file.Read(block, sizeof block), 0u);
  file.Rewind();
  EXPECT_FALSE(file.AtEnd());
  EXPECT_EQ(file.ReadByte(), 'v');
}

TEST_F(FilesTest, OverMemoryReadsLikeAFileAndWritesNothing) {
  const char bytes[] = {'v', '\xff', '\0', 'x'};  // 0xFF is a byte, not the end
  File file = File::OverMemory(bytes, sizeof bytes);
  ASSERT_TRUE(file.IsOpen());
  EXPECT_EQ(file.PeekByte(), 'v');
  EXPECT_EQ(file.ReadByte(), 'v');
  // The byte must come back as 255; taken through a signed char it would be -1, the value that
  // marks the end.
  EXPECT_EQ(file.ReadByte(), 0xFF);
  EXPECT_EQ(file.WritePosition(), 2);
  // Refused with a count of 0, yet not recorded as an error: HasError is still false below.
  EXPECT_EQ(file.Write("y", 1), 0u);
  char block[8] = {};
  EXPECT_EQ(file.Read(block, sizeof block), 2u);
  EXPECT_EQ(std::string(block, 2), std::string("\0x", 2));
  EXPECT_TRUE(file.AtEnd());
  EXPECT_EQ(file.ReadByte(), -1);
  EXPECT_EQ(file.PeekByte(), -1);
  EXPECT_EQ(file.Read(block, sizeof block), 0u);
  EXPECT_FALSE(file.HasError());
  file.Rewind();
  File moved = std::move(file);  // keeps the buffer and the position
  // The move closes the source handle, so just one of the two has the open file.
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(moved.ReadByte(), 'v');
  EXPECT_EQ(moved.ReadByte(), 0xFF);
  EXPECT_TRUE(moved.CloseChecked());
  EXPECT_FALSE(moved.IsOpen());
  EXPECT_EQ(moved.ReadByte(), -1);
  // An empty buffer, even one without an address, is an open file at its end.
  File empty = File::OverMemory(nullptr, 0);
  EXPECT_TRUE(empty.IsOpen());
  EXPECT_TRUE(empty.AtEnd());
  EXPECT_EQ(empty.ReadByte(), -1);
}

// A handle that failed to open can still be used without a check: reads give -1, writes 0, and
// AtEnd is true, so a read-until-end loop stops before its first pass. Rewind and Close just
// return.
TEST_F(FilesTest, NoneHandleDoesNothing) {
  File missing = File::OpenRead(root_, "\\HARD DISK\\PXTERM\\missing.txt");
  EXPECT_FALSE(missing.IsOpen());
  EXPECT_EQ(missing.ReadByte(), -1);
  EXPECT_EQ(missing.PeekByte(), -1);
  EXPECT_EQ(missing.Write("x", 1), 0u);
  EXPECT_TRUE(missing.AtEnd());
  EXPECT_EQ(missing.WritePosition(), -1);
  EXPECT_FALSE(missing.Flush());
  missing.Rewind();
  missing.Close();
  // A folder is not a file.
  EXPECT_FALSE(File::OpenRead(root_, "\\HARD DISK\\PXTERM\\logs").IsOpen());
}

TEST_F(FilesTest, CreateTruncatesAndKeepsTheGivenSpellingAndMode) {
  ::umask(022);
  File file = File::Create(root_, "\\hard disk\\pxterm\\New.TXT");
  ASSERT_TRUE(file.IsOpen());
  EXPECT_TRUE(file.WriteText("abc"));
  EXPECT_EQ(file.WritePosition(), 3);
  EXPECT_TRUE(file.Flush());
  file.Close();
  EXPECT_EQ(temp_.Read("HARD DISK/PXTERM/New.TXT"), "abc");
  struct stat st;
  ASSERT_EQ(::stat(Under("HARD DISK/PXTERM/New.TXT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);

  // The lower-case name finds New.TXT, so no second file appears. The 0600 mode is tested on a new
  // file, private.txt, because POSIX open applies a mode only when it creates the file.
  File secret = File::Create(root_, "\\hard disk\\pxterm\\new.txt", 0600);
  ASSERT_TRUE(secret.IsOpen());
  secret.Close();
  EXPECT_EQ(temp_.Read("HARD DISK/PXTERM/New.TXT"), "");  // the same file, truncated
  File fresh = File::Create(root_, "\\hard disk\\pxterm\\private.txt", 0600);
  fresh.Close();
  ASSERT_EQ(::stat(Under("HARD DISK/PXTERM/private.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Up to Commit the new text is kept apart from the target, so a reader sees the complete old file;
// destruction without Commit drops the text.
TEST_F(FilesTest, ReplacingFileCommitsOrLeavesTheOldFile) {
  {
    ReplacingFile file(root_, "\\hard disk\\pxterm\\EIAVALS.TXT");
    ASSERT_TRUE(file.IsOpen());
    file.WriteText("new");
    EXPECT_EQ(temp_.Read("HARD DISK/PXTERM/eiavals.txt"), "values\r\n");  // not yet
    EXPECT_TRUE(file.Commit());
  }
  EXPECT_EQ(temp_.Read("HARD DISK/PXTERM/eiavals.txt"), "new");
  {
    ReplacingFile abandoned(root_, "\\hard disk\\pxterm\\eiavals.txt");
    abandoned.WriteText("never committed");
  }
  EXPECT_EQ(temp_.Read("HARD DISK/PXTERM/eiavals.txt"), "new");
  // The listing is compared whole, so a temporary left behind by either writer would show up.
  EXPECT_EQ(temp_.Names("HARD DISK/PXTERM"), "Logs|eiavals.txt");
}

TEST_F(FilesTest, ReplacingFileKeepsTheOldPermissionsOrUsesTheGivenOnes) {
  ::umask(022);
  ::chmod(Under("HARD DISK/PXTERM/eiavals.txt").c_str(), 0600);
  // With umask 022 a newly made file comes out as 0644, as fresh.txt shows, so 0600 here must have
  // been taken over from the file being replaced.
  ReplacingFile kept(root_, "\\hard disk\\pxterm\\eiavals.txt");
  ASSERT_TRUE(kept.Commit());
  ReplacingFile fresh(root_, "\\hard disk\\pxterm\\fresh.txt");
  ASSERT_TRUE(fresh.Commit());
  ReplacingFile secret(root_, "\\hard disk\\pxterm\\secret.txt", 0600);
  ASSERT_TRUE(secret.Commit());
  struct Case {
    const char* path;
    unsigned mode;
  } cases[] = {{"HARD DISK/PXTERM/eiavals.txt", 0600}, {"HARD DISK/PXTERM/fresh.txt", 0644}, {"HARD DISK/PXTERM/secret.txt", 0600}};
  for (const Case& c : cases) {
    struct stat st;
    ASSERT_EQ(::stat(Under(c.path).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.mode) << c.path;
  }
}

TEST_F(FilesTest, ReplacingFileFailureKeepsTheOldFileAndRemovesTheTemporary) {
  std::string big(4096, 'x');
  {
    // 4096 bytes do not fit under the limit of 1000. The inner block ends before the checks on
    // disk, so the writer is destroyed first and the limit after it.
    FileSizeLimit limit(1000);
    ReplacingFile file(root_, "\\hard disk\\pxterm\\eiavals.txt");
    ASSERT_TRUE(file.IsOpen());
    // The result is not looked at: a failed write has to be remembered and make Commit return
    // false.
    file.Write(big.data(), big.size());
    EXPECT_FALSE(file.Commit());
  }
  EXPECT_EQ(temp_.Read("HARD DISK/PXTERM/eiavals.txt"), "values\r\n");
  EXPECT_EQ(temp_.Names("HARD DISK/PXTERM"), "Logs|eiavals.txt");

  // A missing parent folder is not created for the writer; it stays closed, takes the text without
  // effect and fails at Commit.
  ReplacingFile noFolder(root_, "\\hard disk\\nowhere\\eiavals.txt");
  EXPECT_FALSE(noFolder.IsOpen());
  noFolder.WriteText("x");
  EXPECT_FALSE(noFolder.Commit());

  ReplacingFile overFolder(root_, "\\hard disk\\pxterm\\logs");
  overFolder.WriteText("x");
  EXPECT_FALSE(overFolder.Commit());
  // overFolder is still alive here, so no temporary may remain once Commit has failed, even before
  // the destructor runs.
  EXPECT_EQ(temp_.Names("HARD DISK/PXTERM"), "Logs|eiavals.txt");
}

TEST_F(FilesTest, DeleteCopyAttributesAndMakeDirectory) {
  // The target already exists as old.txt: its content is replaced and its spelling stays.
  EXPECT_TRUE(CopyFile(root_, "\\hard disk\\pxterm\\eiavals.txt", "\\hard disk\\pxterm\\logs\\OLD.TXT"));
  EXPECT_EQ(temp_.Read("HARD DISK/PXTERM/Logs/old.txt"), "values\r\n");
  EXPECT_FALSE(CopyFile(root_, "\\hard disk\\pxterm\\missing.txt", "\\hard disk\\pxterm\\copy.txt"));
  EXPECT_FALSE(std::filesystem::exists(Under("HARD DISK/PXTERM/copy.txt")));

  // Starts as the opposite of the first answer, so the check fails if the call leaves it
  // unwritten.
  bool isDirectory = true;
  EXPECT_TRUE(PathAttributes(root_, "\\hard disk\\pxterm\\EIAVALS.TXT", &isDirectory));
  EXPECT_FALSE(isDirectory);
  EXPECT_TRUE(PathAttributes(root_, "\\hard disk\\pxterm\\logs\\", &isDirectory));
  EXPECT_TRUE(isDirectory);
  EXPECT_FALSE(PathAttributes(root_, "\\hard disk\\pxterm\\none", &isDirectory));

  EXPECT_FALSE(DeleteFile(root_, "\\hard disk\\pxterm\\logs"));  // never a folder
  EXPECT_TRUE(DeleteFile(root_, "\\hard disk\\pxterm\\logs\\old.txt"));
  EXPECT_FALSE(DeleteFile(root_, "\\hard disk\\pxterm\\logs\\old.txt"));

  EXPECT_TRUE(MakeDirectory(root_, "\\hard disk\\pxterm\\Update\\Deep\\"));
  EXPECT_TRUE(std::filesystem::is_directory(Under("HARD DISK/PXTERM/Update/Deep")));
  // Success means the folder exists afterwards. Matching ignores case, so no second update folder
  // appears in the listing below.
  EXPECT_TRUE(MakeDirectory(root_, "\\HARD DISK\\PXTERM\\update\\deep"));  // already there
  EXPECT_EQ(temp_.Names("HARD DISK/PXTERM"), "Logs|Update|eiavals.txt");
}

// A top-level panel folder put elsewhere (a mounted USB stick): its paths resolve
// there, case-insensitively, and the root's own folders are untouched.
TEST_F(FilesTest, MappedFolderResolvesElsewhere) {
  TempRoot stick;
  stick.Write("PxtrmUpd/script.UPD", "script");
  // The folder name ends in a separator here and so does the target; resolved paths still have one
  // slash at the join.
  root_.MapFolder("\\USB Storage\\", stick.Dir() + "/");
  EXPECT_EQ(root_.Resolve("\\usb storage\\pxtrmupd\\SCRIPT.upd"), stick.Dir() + "/PxtrmUpd/script.UPD");
  EXPECT_EQ(root_.Resolve("\\USB Storage\\"), stick.Dir() + "/");
  EXPECT_EQ(root_.Resolve("\\USB Storage\\..\\secret"), "");
  // The mapping matches a whole component, not a prefix, so this longer name stays under the root.
  EXPECT_EQ(root_.Resolve("\\USB Storage Old\\x"), Under("USB Storage Old/x"));
  EXPECT_EQ(root_.Resolve("\\hard disk\\pxterm\\eiavals.txt"), Under("HARD DISK/PXTERM/eiavals.txt"));
  EXPECT_TRUE(MakeDirectory(root_, "\\USB Storage\\PXTRMupd\\New\\"));
  EXPECT_TRUE(std::filesystem::is_directory(stick.Path("PxtrmUpd/New")));
}

// Contains follows links: what a link in the root leads to must lie inside the
// root or a mapped folder too.
TEST_F(FilesTest, ContainsOnlyWhatLiesInsideTheRootOrAMappedFolder) {
  TempRoot outside;
  TempRoot stick;
  std::filesystem::create_directory_symlink(outside.Dir(), Under("HARD DISK/out"));
  std::filesystem::create_directory_symlink(Under("HARD DISK/PXTERM"), Under("in"));
  root_.MapFolder("\\USB Storage", stick.Dir());
  EXPECT_TRUE(root_.Contains("\\"));
  EXPECT_TRUE(root_.Contains("\\hard disk\\pxterm\\logs"));
  EXPECT_TRUE(root_.Contains("\\in"));
  EXPECT_TRUE(root_.Contains("\\USB Storage"));
  EXPECT_FALSE(root_.Contains("\\HARD DISK\\out"));
  EXPECT_FALSE(root_.Contains("\\HARD DISK\\missing"));
  EXPECT_FALSE(root_.Contains("\\HARD DISK\\PXTERM\\.."));
  // A folder whose name only starts with the root's is not inside it.
  const std::string sibling = temp_.Dir() + "-sibling";
  std::filesystem::create_directories(sibling);
  std::filesystem::create_directory_symlink(sibling, Under("sib"));
  EXPECT_FALSE(root_.Contains("\\sib"));
  // The sibling lies beside the temporary root, so removing that root does not remove it.
  std::filesystem::remove_all(sibling);
}

// Whatever stands where a file is read, the read never blocks (a hang would end the
// test by its alarm): a FIFO, a folder or a device opens nothing, as a missing file,
// and is said once on standard error with its path and what it is. A link to a
// regular file is read; OpenReadWithoutLinks refuses a link anywhere below the root.
TEST_F(FilesTest, OnlyRegularFilesOpenAndAnythingElseIsSaidOnce) {
  ::alarm(10);
  const std::string fifo = Under("HARD DISK/PXTERM/fkeys.txt");
  // With no writer at the other end, an ordinary open of a FIFO for reading waits, which is the
  // hang the alarm would end.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  std::filesystem::create_directory(Under("HARD DISK/PXTERM/keycodes.txt"));
  std::filesystem::create_symlink("/dev/zero", Under("HARD DISK/PXTERM/termtabs.txt"));
  std::filesystem::create_symlink(Under("HARD DISK/PXTERM/eiavals.txt"), Under("HARD DISK/PXTERM/link.txt"));
  const struct {
    const char* name;
    const char* what;  // nullptr: opens
  } cases[] = {
      {"fkeys.txt", "a FIFO"},
      {"keycodes.txt", "a folder"},
      {"termtabs.txt", "a character device"},
      {"link.txt", nullptr},
      {"eiavals.txt", nullptr},
  };
  for (const auto& c : cases) {
    const std::string panel = std::string("\\hard disk\\pxterm\\") + c.name;
    const std::string path = root_.Resolve(panel);
    ::testing::internal::CaptureStderr();
    const bool opened = File::OpenRead(root_, panel).IsOpen();
    // Both opens fall into one capture, so the exact comparison below also proves the message is
    // not repeated.
    const bool openedAgain = File::OpenRead(root_, panel).IsOpen();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(opened, c.what == nullptr) << c.name;
    EXPECT_EQ(openedAgain, opened) << c.name;
    if (c.what != nullptr) {
      EXPECT_EQ(said, "pxterm: " + path + " is " + c.what +
                          ", not a file: it is read as if it were missing\n");
    } else {
      EXPECT_EQ(said, "");
    }
  }
  EXPECT_TRUE(File::OpenReadWithoutLinks(root_, "\\hard disk\\pxterm\\eiavals.txt").IsOpen());
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(File::OpenReadWithoutLinks(root_, "\\hard disk\\pxterm\\link.txt").IsOpen());
  // Here the link is a folder in the middle of the path, while eiavals.txt itself is a regular
  // file.
  std::filesystem::create_directory_symlink(Under("HARD DISK/PXTERM"), Under("linked"));
  EXPECT_FALSE(File::OpenReadWithoutLinks(root_, "\\linked\\eiavals.txt").IsOpen());
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("link.txt is a symbolic link"), std::string::npos);
  EXPECT_TRUE(File::OpenRead(root_, "\\linked\\eiavals.txt").IsOpen());
  ::alarm(0);
}

TEST_F(FilesTest, KindOfPathNeverFollowsALink) {
  std::filesystem::create_symlink(Under("HARD DISK/PXTERM/eiavals.txt"), Under("HARD DISK/link.txt"));
  EXPECT_EQ(KindOfPath(root_, "\\hard disk\\pxterm\\EIAVALS.TXT"), PathKind::RegularFile);
  EXPECT_EQ(KindOfPath(root_, "\\hard disk\\pxterm\\logs"), PathKind::Directory);
  // link.txt leads to a regular file and still counts as Other, since the link itself is judged.
  EXPECT_EQ(KindOfPath(root_, "\\hard disk\\link.txt"), PathKind::Other);
  EXPECT_EQ(KindOfPath(root_, "\\hard disk\\none.txt"), PathKind::Missing);
}

TEST_F(FilesTest, ListDirectoryByPattern) {
  temp_.Write("HARD DISK/PXTERM/auxvals.txt", "");
  temp_.Write("HARD DISK/PXTERM/EIADEF1.TXT", "");
  temp_.Write("HARD DISK/PXTERM/notes.md", "");
  struct Case {
    const char* pattern;
    const char* names;
  } cases[] = {
      {"\\hard disk\\pxterm\\*.txt", "EIADEF1.TXT|auxvals.txt|eiavals.txt"},
      {"\\hard disk\\pxterm\\EIA*", "EIADEF1.TXT|eiavals.txt"},
      {"\\hard disk\\pxterm\\?ux*.TXT", "auxvals.txt"},
      {"\\hard disk\\pxterm\\eiadef?.txt", "EIADEF1.TXT"},
      {"\\hard disk\\pxterm\\*", "EIADEF1.TXT|Logs|auxvals.txt|eiavals.txt|notes.md"},
      {"\\hard disk\\pxterm\\*s*.*", "Logs|auxvals.txt|eiavals.txt|notes.md"},
      {"\\hard disk\\pxterm\\*.*", "EIADEF1.TXT|Logs|auxvals.txt|eiavals.txt|notes.md"},
      {"\\hard disk\\pxterm\\notes.*", "notes.md"},
      {"\\hard disk\\pxterm\\*.t", ""},
      {"\\hard disk\\missing\\*", ""},
  };
  for (const Case& c : cases) {
    std::string names;
    // The names are joined in the order returned, so the order is checked too: capitals sort
    // before small letters.
    for (const DirectoryEntry& entry : ListDirectory(root_, c.pattern)) names += (names.empty() ? "" : "|") + entry.name;
    EXPECT_EQ(names, c.names) << c.pattern;
  }
}

TEST_F(FilesTest, ListDirectoryGivesAttributesAndFileTimes) {
  ::chmod(Under("HARD DISK/PXTERM/Logs/old.txt").c_str(), 0444);
  // 2020-01-01 00:00:00.5 UTC
  timespec times[2] = {{1577836800, 500000000}, {1577836800, 500000000}};
  ::utimensat(AT_FDCWD, Under("HARD DISK/PXTERM/eiavals.txt").c_str(), times, 0);
  std::vector<DirectoryEntry> logs = ListDirectory(root_, "\\hard disk\\pxterm\\logs\\*.txt");
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].attributes, kAttributeReadOnly);
  std::vector<DirectoryEntry> all = ListDirectory(root_, "\\hard disk\\pxterm\\*");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].name, "Logs");
  EXPECT_EQ(all[0].attributes, kAttributeDirectory);
  EXPECT_EQ(all[1].attributes, kAttributeNormal);
  // Counted in 100 ns steps from the start of 1601: 1577836800 + 11644473600 seconds is
  // 13222310400, times 10,000,000, plus 5,000,000 for the half second.
  EXPECT_EQ(all[1].lastWriteTime, 132223104005000000ULL);
}

}  // namespace
}  // namespace pxterm
