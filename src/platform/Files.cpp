// Files under the terminal's root folder on Linux: the case-insensitive mapping of
// panel paths, byte-wise file access (to a file or to a byte buffer read as one),
// crash-safe replacement of a file, and the folder operations (delete, copy,
// attributes, listing by pattern).
#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <utility>

namespace pxterm {

namespace {

// Turns panel paths into Linux paths through RootFolder::Resolve and does the terminal's file work
// on the result; a path that Resolve refuses comes back empty and then counts as missing or as a
// failure. Descriptors opened for reading pass through FromDescriptor, which lets only a regular
// file become a File. A File holds either a stdio stream or a view of memory, and memory_ decides
// which one its reads use. ReplacingFile fills a temporary beside the target; Commit must be
// called to put it in place, otherwise the destructor removes it.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The name under which `component` exists in folder `dir`: the exact spelling when
// that exists, else the first case-insensitive match, else `component` itself.
std::string MatchComponent(const std::string& dir, const std::string& component, bool* found) {
  struct stat st;
  // lstat, so a symbolic link counts as existing under its own name even when its target is gone.
  if (::lstat((dir + "/" + component).c_str(), &st) == 0) {
    *found = true;
    return component;
  }
  *found = false;
  DIR* folder = ::opendir(dir.c_str());
  if (folder == nullptr) return component;
  std::string match = component;
  while (dirent* entry = ::readdir(folder)) {
    // The first match in readdir order wins, so if both LOG and Log exist and log is asked for,
    // the folder's own order decides.
    if (EqualsIgnoringCase(entry->d_name, component)) {
      match = entry->d_name;
      *found = true;
      break;
    }
  }
  ::closedir(folder);
  return match;
}

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A rename is an entry in the folder, so the folder itself has to be synced before the new name is
// sure to survive a crash.
void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// '*' matches any run of characters, '?' any one character; letters ignore case.
bool MatchPattern(const char* pattern, const char* name) {
  // The position after the latest '*' and the place in the name where its run ends. Going back to
  // that one star is enough; earlier stars never need another try.
  const char* starPattern = nullptr;
  const char* starName = nullptr;
  while (*name != '\0') {
    if (*pattern == '*') {
      starPattern = ++pattern;
      starName = name;
    } else if (*pattern == '?' || (*pattern != '\0' && LowerAscii(*pattern) == LowerAscii(*name))) {
      ++pattern;
      ++name;
    } else if (starPattern != nullptr) {
      // Lets the star take one more character and tries again. With "a*b" and "axbb" the star
      // first takes "x", the pattern then ends with a "b" left over, and on the retry the star
      // takes "xb" and the match succeeds.
      pattern = starPattern;
      name = ++starName;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  // As on the panel, a final ".*" also matches a name without a dot ("*.*" is all).
  if (*pattern == '.') {
    // The name is used up here, so "readme.*" accepts "readme", while "readme." fails because no
    // star follows the dot.
    ++pattern;
    if (*pattern != '*') return false;
    while (*pattern == '*') ++pattern;
  }
  return *pattern == '\0';
}

unsigned SeedFromClockAndProcess() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<unsigned>(now.tv_nsec) ^ static_cast<unsigned>(now.tv_sec) ^
         (static_cast<unsigned>(::getpid()) << 16);
}

// Creates a new file named prefix + six random letters with the permission bits
// mode (less the umask, unlike mkstemp's fixed 0600). Returns its descriptor.
int CreateTemporary(const std::string& prefix, unsigned mode, std::string* path) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // Seeded once per process from the time and the process number, so that two terminals started
  // together are unlikely to try the same names.
  static std::minstd_rand random(SeedFromClockAndProcess());
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = prefix;
    for (int i = 0; i < 6; ++i) candidate += kLetters[random() % (sizeof kLetters - 1)];
    // O_EXCL makes the open fail when the name already exists, so another writer's temporary is
    // never opened or truncated.
    int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd >= 0) {
      *path = candidate;
      return fd;
    }
    // Only a name already taken is worth another try. Other errors, such as a missing folder or no
    // permission, would come back for each new name, so errno goes to the caller at once.
    if (errno != EEXIST) return -1;
  }
  return -1;
}

// Seconds from 1601-01-01 to 1970-01-01.
constexpr std::uint64_t kFileTimeEpochOffset = 11644473600ULL;

// The modification time as a Windows FILETIME: 100 ns units since 1601. The start of 1970 gives
// 116444736000000000, and each second after it adds 10000000.
std::uint64_t FileTimeOf(const struct stat& st) {
  std::uint64_t seconds = static_cast<std::uint64_t>(st.st_mtim.tv_sec) + kFileTimeEpochOffset;
  return seconds * 10000000ULL + static_cast<std::uint64_t>(st.st_mtim.tv_nsec) / 100;
}

// The absolute path with every symbolic link, "." and ".." resolved; false when
// the path does not exist.
bool RealPath(const std::string& path, std::string* real) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return false;
  *real = resolved;
  std::free(resolved);
  return true;
}

std::string KindText(mode_t mode) {
  if (S_ISREG(mode)) return "a file";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "not a file";
}

// Something other than a regular file where one is read: said once, and it does
// not open, as if the file were missing.
void RefuseNotAFile(const std::string& path, mode_t mode) {
  SayOnce(path, path + " is " + KindText(mode) + ", not a file: it is read as if it were missing");
  // Set after SayOnce, whose output may change errno; callers read the reason for the failed open
  // from here.
  errno = S_ISDIR(mode) ? EISDIR : EINVAL;
}

// ".NAME.tmp" and six letters or digits: the name CreateTemporary gives.
bool IsTemporaryName(const char* name) {
  const std::size_t length = std::strlen(name);
  constexpr std::size_t kSuffix = 4 + 6;  // ".tmp" and the letters
  // The shortest name accepted has 12 characters: the dot, one character of NAME, ".tmp" and six
  // more, as in ".a.tmpXy12Z9". This test has to stay in step with the name the ReplacingFile
  // constructor builds.
  if (name[0] != '.' || length < 2 + kSuffix) return false;
  if (std::strncmp(name + length - kSuffix, ".tmp", 4) != 0) return false;
  for (std::size_t i = length - 6; i < length; ++i) {
    const char c = name[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

constexpr int kDeepestTemporarySearch = 16;

void RemoveTemporariesIn(const std::string& dir, int depth, int* count, std::uint64_t* bytes) {
  DIR* folder = ::opendir(dir.c_str());
  if (folder == nullptr) return;
  while (dirent* entry = ::readdir(folder)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    const std::string path = dir + "/" + entry->d_name;
    struct stat st;
    // lstat keeps the search inside the tree: a link to a folder is neither a folder nor a regular
    // file here, so it is not entered and cannot lead into a loop.
    if (::lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      if (depth < kDeepestTemporarySearch) RemoveTemporariesIn(path, depth + 1, count, bytes);
    } else if (S_ISREG(st.st_mode) && IsTemporaryName(entry->d_name) && ::unlink(path.c_str()) == 0) {
      // Counted only after unlink succeeded, so the totals tell what was really removed.
      ++*count;
      *bytes += static_cast<std::uint64_t>(st.st_size);
    }
  }
  ::closedir(folder);
}

}  // namespace

RootFolder::RootFolder(std::string rootDir) : rootDir_(std::move(rootDir)) {
  while (rootDir_.size() > 1 && rootDir_.back() == '/') rootDir_.pop_back();
  // The base must never be empty: Resolve looks at its last character. MapFolder turns away an
  // empty dir for the same reason.
  if (rootDir_.empty()) rootDir_ = ".";
}

// Picks the folder a panel path is resolved in, by its first component. With "Card" mapped to
// /mnt/card, "\card\a.txt" gives /mnt/card and the rest "\a.txt"; with no mapping the root and the
// whole path come back. If a name is mapped twice, the first mapping is used.
const std::string& RootFolder::BaseFor(std::string_view panelPath, std::string_view* rest) const {
  std::size_t start = 0;
  while (start < panelPath.size() && IsSeparator(panelPath[start])) ++start;
  std::size_t end = start;
  while (end < panelPath.size() && !IsSeparator(panelPath[end])) ++end;
  for (const MappedFolder& folder : mapped_) {
    if (EqualsIgnoringCase(panelPath.substr(start, end - start), folder.name)) {
      *rest = panelPath.substr(end);
      return folder.dir;
    }
  }
  *rest = panelPath;
  return rootDir_;
}

// Walks the path one component at a time and takes the spelling found on disk. With root /srv/px
// and an existing folder logs, "\LOGS\Day.txt" becomes /srv/px/logs/Day.txt if no such file exists
// yet, so new files keep the spelling asked for.
std::string RootFolder::Resolve(std::string_view panelPath) const {
  std::string_view rest;
  std::string result = BaseFor(panelPath, &rest);
  bool parentExists = true;
  std::size_t pos = 0;
  while (pos < rest.size()) {
    while (pos < rest.size() && IsSeparator(rest[pos])) ++pos;
    std::size_t end = pos;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    if (end == pos) break;
    std::string component(rest.substr(pos, end - pos));
    // Refused outright, since ".." could climb out of the base folder. Callers have to test for
    // the empty result.
    if (component == "." || component == "..") return std::string();
    // Clears parentExists at the first missing component; nothing can exist below it, so the rest
    // is appended as given without searching.
    if (parentExists) component = MatchComponent(result, component, &parentExists);
    if (result.back() != '/') result += '/';
    result += component;
    pos = end;
  }
  // A trailing separator is kept, because CreatePath and ReplacingFile use it to refuse a path
  // that names a folder.
  if (!panelPath.empty() && IsSeparator(panelPath.back()) && result.back() != '/') result += '/';
  return result;
}

void RootFolder::MapFolder(std::string_view panelFolder, std::string dir) {
  while (!panelFolder.empty() && IsSeparator(panelFolder.front())) panelFolder.remove_prefix(1);
  while (!panelFolder.empty() && IsSeparator(panelFolder.back())) panelFolder.remove_suffix(1);
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  // An empty name would match a path made up of separators alone and take the root's place.
  // BaseFor compares a single component, so the name must not contain a separator.
  if (panelFolder.empty() || dir.empty()) return;
  mapped_.push_back({std::string(panelFolder), std::move(dir)});
}

// Compares real paths, so a link below the root that leads elsewhere counts as outside. A path
// that does not exist gives false too.
bool RootFolder::Contains(std::string_view panelPath) const {
  const std::string path = Resolve(panelPath);
  std::string real;
  if (path.empty() || !RealPath(path, &real)) return false;
  auto inside = [&real](const std::string& dir) {
    std::string realDir;
    if (!RealPath(dir, &realDir)) return false;
    // The slash stops a mere common beginning from matching: /srv/px2/a does not start with
    // /srv/px/.
    if (realDir.back() != '/') realDir += '/';
    return real + '/' == realDir || real.compare(0, realDir.size(), realDir) == 0;
  };
  if (inside(rootDir_)) return true;
  for (const MappedFolder& folder : mapped_) {
    if (inside(folder.dir)) return true;
  }
  return false;
}

File::File(File&& other) noexcept { *this = std::move(other); }

// Takes over the stream or the memory view and leaves the other File closed, so that a stream has
// one owner and is closed once.
File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    file_ = std::exchange(other.file_, nullptr);
    memory_ = std::exchange(other.memory_, nullptr);
    memorySize_ = std::exchange(other.memorySize_, 0);
    memoryPosition_ = std::exchange(other.memoryPosition_, 0);
  }
  return *this;
}

File::~File() { Close(); }

File File::OpenRead(const RootFolder& root, std::string_view panelPath) {
  return OpenReadPath(root.Resolve(panelPath));
}

File File::Create(const RootFolder& root, std::string_view panelPath, unsigned mode) {
  return CreatePath(root.Resolve(panelPath), mode);
}

File File::OpenReadWithoutLinks(const RootFolder& root, std::string_view panelPath) {
  std::string_view rest;
  const std::string& base = root.BaseFor(panelPath, &rest);
  const std::string path = root.Resolve(panelPath);
  if (path.empty() || path.compare(0, base.size(), base) != 0) return File();
  // Each folder below the base is opened from the one above it, refusing a link.
  int dir = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::size_t pos = base.size();
  while (dir >= 0) {
    while (pos < path.size() && path[pos] == '/') ++pos;
    std::size_t end = path.find('/', pos);
    // No further slash: what is left is the last component, which is opened below as a file rather
    // than as a folder.
    if (end == std::string::npos) break;
    const int next = ::openat(dir, path.substr(pos, end - pos).c_str(),
                              O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(dir);
    dir = next;
    pos = end;
  }
  if (dir < 0) return File();
  // O_NONBLOCK keeps the open from waiting for a writer if the name is a FIFO, and O_NOCTTY keeps
  // a terminal device from becoming the controlling one. FromDescriptor then turns away both.
  const int fd = ::openat(dir, path.substr(pos).c_str(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  // Saved because close and the message below may change errno before the caller reads it.
  const int error = errno;
  ::close(dir);
  if (fd < 0) {
    if (error == ELOOP) SayOnce(path, path + " is a symbolic link: not followed, not read");
    errno = error;
    return File();
  }
  return FromDescriptor(fd, path);
}

// The regular file is looked at before it is opened, so that a FIFO or a device is
// never opened at all, and again once open, in case something took its place.
File File::OpenReadPath(const std::string& path) {
  struct stat st;
  if (path.empty()) {
    errno = ENOENT;
    return File();
  }
  if (::stat(path.c_str(), &st) != 0) return File();
  if (!S_ISREG(st.st_mode)) {
    RefuseNotAFile(path, st.st_mode);
    return File();
  }
  return FromDescriptor(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC), path);
}

// Owns fd from here on: it is either closed or handed to the File returned. A negative fd gives a
// closed File and leaves errno as the failed open set it.
File File::FromDescriptor(int fd, const std::string& path) {
  if (fd < 0) return File();
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const mode_t mode = st.st_mode;
    ::close(fd);
    RefuseNotAFile(path, mode);
    return File();
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* file = ::fdopen(fd, "rb");
  if (file == nullptr) {
    ::close(fd);
    return File();
  }
  return File(file);
}

// An existing file is emptied as soon as it is opened; ReplacingFile is the way to keep the old
// contents until the new ones are complete.
File File::CreatePath(const std::string& path, unsigned mode) {
  if (path.empty() || path.back() == '/') return File();
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(mode));
  if (fd < 0) return File();
  std::FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    ::close(fd);
    return File();
  }
  return File(file);
}

// The bytes are not copied, so the buffer must outlive the File and whatever it is moved to. Such
// a File can only be read: Write finds no stream and returns 0.
File File::OverMemory(const void* data, std::size_t size) {
  // An empty buffer may come without an address; the File must still be open.
  static const unsigned char kNoBytes = 0;
  File file;
  file.memory_ = data != nullptr ? static_cast<const unsigned char*>(data) : &kNoBytes;
  file.memorySize_ = data != nullptr ? size : 0;
  return file;
}

int File::ReadByte() {
  if (memory_ != nullptr) return memoryPosition_ < memorySize_ ? memory_[memoryPosition_++] : -1;
  if (file_ == nullptr) return -1;
  int c = std::fgetc(file_);
  return c == EOF ? -1 : c;
}

int File::PeekByte() {
  if (memory_ != nullptr) return memoryPosition_ < memorySize_ ? memory_[memoryPosition_] : -1;
  if (file_ == nullptr) return -1;
  int c = std::fgetc(file_);
  if (c == EOF) return -1;
  std::ungetc(c, file_);
  return c;
}

std::size_t File::Read(void* buffer, std::size_t count) {
  if (memory_ != nullptr) {
    // Cut to what is left, so a read near the end is short and one at the end returns 0. The
    // position never passes memorySize_, which keeps this subtraction from wrapping.
    count = std::min(count, memorySize_ - memoryPosition_);
    if (count > 0) std::memcpy(buffer, memory_ + memoryPosition_, count);
    memoryPosition_ += count;
    return count;
  }
  if (file_ == nullptr || count == 0) return 0;
  return std::fread(buffer, 1, count, file_);
}

std::size_t File::Write(const void* buffer, std::size_t count) {
  if (file_ == nullptr || count == 0) return 0;
  return std::fwrite(buffer, 1, count, file_);
}

void File::Rewind() {
  memoryPosition_ = 0;
  if (file_ != nullptr) std::rewind(file_);
}

bool File::AtEnd() const {
  if (memory_ != nullptr) return memoryPosition_ >= memorySize_;
  if (file_ == nullptr) return true;
  int c = std::fgetc(file_);
  // stdio reports the end only after a read has failed, so one byte is read and pushed back. This
  // way a loop on AtEnd stops before the end, not one read after it.
  if (c == EOF) return true;
  std::ungetc(c, file_);
  return false;
}

long File::WritePosition() const {
  if (memory_ != nullptr) return static_cast<long>(memoryPosition_);
  if (file_ == nullptr) return -1;
  return std::ftell(file_);
}

bool File::Flush() {
  if (memory_ != nullptr) return true;  // nothing is ever waiting to be written
  if (file_ == nullptr) return false;
  // Two steps: fflush moves stdio's buffer to the kernel and fsync moves the kernel's copy to the
  // disk. WriteOut does only the first, which is enough for other processes to see the data.
  if (std::fflush(file_) != 0) return false;
  return ::fsync(::fileno(file_)) == 0;
}

bool File::WriteOut() { return file_ != nullptr && std::fflush(file_) == 0; }

void File::Unbuffered() {
  // setvbuf has to come before any other operation on the stream, so call this right after
  // opening.
  if (file_ != nullptr) std::setvbuf(file_, nullptr, _IONBF, 0);
}

bool File::HasError() const { return file_ != nullptr && std::ferror(file_) != 0; }

bool File::CloseChecked() {
  if (memory_ != nullptr) {
    Close();
    return true;
  }
  if (file_ == nullptr) return false;
  // Asked before closing: an earlier write may have failed even though fclose itself succeeds.
  bool ok = std::ferror(file_) == 0;
  // fclose stands first in the condition so that it runs, and releases the stream, even when ok is
  // already false.
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  return ok;
}

void File::Close() {
  memory_ = nullptr;
  memorySize_ = memoryPosition_ = 0;
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
}

ReplacingFile::ReplacingFile(const RootFolder& root, std::string_view panelPath, unsigned mode,
                             ModeOfCopy modeOfCopy)
    : ReplacingFile(root.Resolve(panelPath), mode, modeOfCopy) {}

ReplacingFile::ReplacingFile(const std::string& path, unsigned mode, ModeOfCopy modeOfCopy)
    : targetPath_(path) {
  if (path.empty() || path.back() == '/') {
    failed_ = true;
    error_ = ENOENT;
    return;
  }
  struct stat existing;
  if (modeOfCopy == ModeOfCopy::KeepOld && ::stat(path.c_str(), &existing) == 0 &&
      S_ISREG(existing.st_mode)) {
    mode = existing.st_mode & 07777;
  }
  // The temporary lies in the target's own folder because rename cannot cross file systems. For
  // /srv/px/a.cfg it is /srv/px/.a.cfg.tmp and six letters or digits.
  int fd = CreateTemporary(FolderOf(path) + "/." + BaseName(path) + ".tmp", mode, &tempPath_);
  if (fd < 0) {
    Fail();
    return;
  }
  std::FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    // Called before close and unlink, which could replace the errno left by fdopen.
    Fail();
    ::close(fd);
    ::unlink(tempPath_.c_str());
    tempPath_.clear();
    return;
  }
  file_ = File(file);
}

ReplacingFile::~ReplacingFile() {
  file_.Close();
  if (!committed_ && !tempPath_.empty()) ::unlink(tempPath_.c_str());
}

void ReplacingFile::Fail() {
  // The first error is the one kept; later failures mostly follow from it. EIO stands in when a
  // call failed without setting errno, which is why Write and Commit clear errno beforehand.
  if (error_ == 0) error_ = errno != 0 ? errno : EIO;
  failed_ = true;
}

void ReplacingFile::Write(const void* buffer, std::size_t count) {
  // After a failure further writes do nothing, so a caller may write everything and check only the
  // result of Commit.
  if (failed_ || count == 0) return;
  errno = 0;
  if (file_.Write(buffer, count) != count) Fail();
}

bool ReplacingFile::Commit() {
  if (committed_) return true;
  errno = 0;
  // The data must be on the disk before the rename. In the other order a crash could leave the
  // target's name on an empty or partial file.
  bool written = file_.IsOpen() && !failed_ && file_.Flush();
  if (!written) Fail();
  // CloseChecked comes first so that the file is closed in any case, also when the flush has
  // failed.
  written = file_.CloseChecked() && written;
  if (written && ::rename(tempPath_.c_str(), targetPath_.c_str()) != 0) written = false;
  if (!written) {
    // The old file stays; the temporary goes at once rather than at destruction.
    Fail();
    if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
    tempPath_.clear();
    return false;
  }
  committed_ = true;
  SyncFolder(FolderOf(targetPath_));
  return true;
}

PathKind KindOfPath(const RootFolder& root, std::string_view panelPath) {
  std::string path = root.Resolve(panelPath);
  struct stat st;
  // lstat, so a symbolic link is reported as Other, whatever it points to; PathAttributes follows
  // links instead.
  if (path.empty() || ::lstat(path.c_str(), &st) != 0) return PathKind::Missing;
  if (S_ISREG(st.st_mode)) return PathKind::RegularFile;
  return S_ISDIR(st.st_mode) ? PathKind::Directory : PathKind::Other;
}

bool DeleteFile(const RootFolder& root, std::string_view panelPath) {
  std::string path = root.Resolve(panelPath);
  struct stat st;
  // Looks at the link and not its target, so a link to a folder can be deleted, and unlink then
  // removes the link alone.
  if (path.empty() || ::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return ::unlink(path.c_str()) == 0;
}

namespace {

bool CopyInto(File& source, ReplacingFile& target, int* error) {
  if (!source.IsOpen()) {
    *error = errno != 0 ? errno : ENOENT;
    return false;
  }
  char buffer[8192];
  while (std::size_t count = source.Read(buffer, sizeof buffer)) target.Write(buffer, count);
  // Read returns 0 both at the end and on an error. Leaving without Commit makes the target's
  // destructor drop the partial copy, and the old file stays.
  if (source.HasError()) {
    *error = EIO;
    return false;
  }
  if (target.Commit()) return true;
  *error = target.Error();
  return false;
}

}  // namespace

bool CopyFile(const RootFolder& root, std::string_view sourcePath, std::string_view targetPath,
              unsigned mode) {
  File source = File::OpenRead(root, sourcePath);
  ReplacingFile target(root, targetPath, mode, ReplacingFile::ModeOfCopy::Given);
  int error = 0;
  return CopyInto(source, target, &error);
}

bool CopyFilePath(const std::string& sourcePath, const std::string& targetPath, int* error) {
  errno = 0;
  File source = File::OpenReadPath(sourcePath);
  ReplacingFile target(targetPath);
  return CopyInto(source, target, error);
}

bool PathAttributes(const RootFolder& root, std::string_view panelPath, bool* isDirectory) {
  std::string path = root.Resolve(panelPath);
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
  if (isDirectory != nullptr) *isDirectory = S_ISDIR(st.st_mode);
  return true;
}

bool MakeDirectory(const RootFolder& root, std::string_view panelPath) {
  std::string path = root.Resolve(panelPath);
  if (path.empty()) return false;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // Create each missing folder below the root (or the mapped folder the path lies
  // in), outermost first.
  std::string_view rest;
  // Starts at the end of the base, so folders above it are not created. For base /srv/px and path
  // /srv/px/a/b the loop makes /srv/px/a and then /srv/px/a/b.
  std::size_t pos = root.BaseFor(panelPath, &rest).size();
  while (pos <= path.size()) {
    std::size_t next = path.find('/', pos + 1);
    if (next == std::string::npos) next = path.size();
    std::string prefix = path.substr(0, next);
    if (::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) return false;
    if (next == path.size()) break;
    pos = next;
  }
  struct stat st;
  // EEXIST was let through above also when the name belongs to a file, so the end result is
  // checked here.
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<DirectoryEntry> ListDirectory(const RootFolder& root, std::string_view panelPattern) {
  std::vector<DirectoryEntry> entries;
  std::size_t cut = panelPattern.find_last_of("\\/");
  // The separator stays with the folder part: "\logs\*.txt" splits into "\logs\" and "*.txt".
  // Without one the folder part is empty and Resolve gives the root.
  std::string_view folderPart = cut == std::string_view::npos ? std::string_view() : panelPattern.substr(0, cut + 1);
  std::string pattern(cut == std::string_view::npos ? panelPattern : panelPattern.substr(cut + 1));
  if (pattern.empty()) return entries;
  std::string folder = root.Resolve(folderPart);
  if (folder.empty()) return entries;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return entries;
  if (folder.back() != '/') folder += '/';
  while (dirent* entry = ::readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    if (!MatchPattern(pattern.c_str(), entry->d_name)) continue;
    struct stat st;
    // Follows links, so an entry shows the attributes, time and size of its target; a link to
    // nothing is left out.
    if (::stat((folder + entry->d_name).c_str(), &st) != 0) continue;
    DirectoryEntry item;
    item.name = entry->d_name;
    if (S_ISDIR(st.st_mode)) item.attributes |= kAttributeDirectory;
    if ((st.st_mode & S_IWUSR) == 0) item.attributes |= kAttributeReadOnly;
    // Normal stands alone: it is set only when neither the folder nor the read-only bit is.
    if (item.attributes == 0) item.attributes = kAttributeNormal;
    item.lastWriteTime = FileTimeOf(st);
    if (S_ISREG(st.st_mode)) item.size = static_cast<std::uint64_t>(st.st_size);
    entries.push_back(std::move(item));
  }
  ::closedir(dir);
  // readdir promises no order. Names are compared byte by byte, so "Zeta" comes before "alpha".
  std::sort(entries.begin(), entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  return entries;
}

std::string WhatIsAt(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return KindText(st.st_mode);
  // stat failed but the name itself is there, so it is a link whose target cannot be reached.
  if (::lstat(path.c_str(), &st) == 0) return "a symbolic link to nothing";
  return "missing";
}

void SayOnce(const std::string& key, const std::string& text) {
  static std::set<std::string> said;
  // The key decides, not the text: a second message about the same path is dropped even if it says
  // something else.
  if (!said.insert(key).second) return;
  std::fprintf(stderr, "pxterm: %s\n", text.c_str());
}

bool IsTemporaryFileName(const std::string& name) { return IsTemporaryName(name.c_str()); }

// Call it while no ReplacingFile is open below dir: the search cannot tell a temporary in use from
// a stale one, and a Commit whose temporary is gone fails at the rename.
int RemoveStaleTemporaries(const std::string& dir, std::uint64_t* bytes) {
  int count = 0;
  *bytes = 0;
  RemoveTemporariesIn(dir, 0, &count, bytes);
  return count;
}

std::string ErrorText(int error) {
  std::string text = std::strerror(error);
  // Lowers only an ASCII capital at the start: "Permission denied" becomes "permission denied".
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') {
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  }
  return text;
}

}  // namespace pxterm
