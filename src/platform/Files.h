// Files under the terminal's root folder. The terminal names its files with the
// panel's Windows paths ("\HARD DISK\PXTERM\eiavals.txt"); RootFolder maps them onto
// one folder of the Linux file system, resolving each component case-insensitively.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace pxterm {

// Maps panel paths onto ROOT: '\' becomes '/', and each component is matched
// case-insensitively against what exists; a component that does not exist keeps
// the spelling it was given (so a new file keeps the name it was created with).
// A "." or ".." component would leave or bypass the folder structure: such a path
// resolves to the empty string, which no file operation accepts.
class RootFolder {
 public:
  explicit RootFolder(std::string rootDir);
  const std::string& Dir() const { return rootDir_; }
  // The Linux path for a panel path such as "\Hard Disk\PXTERM\logs\".
  std::string Resolve(std::string_view panelPath) const;

  // Puts a top-level panel folder such as "\USB Storage" somewhere of its own
  // (where a USB stick is mounted): paths inside it resolve under dir, matched
  // case-insensitively as everywhere else.
  void MapFolder(std::string_view panelFolder, std::string dir);
  // True when the path exists and, with symbolic links followed, lies inside the
  // root folder or a mapped folder (or is one of them).
  bool Contains(std::string_view panelPath) const;

 private:
  struct MappedFolder {
    std::string name;  // the top-level panel folder, without separators
    std::string dir;
  };
  // Where a panel path starts: the mapped folder its first component names, or the
  // root. *rest is what follows that component.
  const std::string& BaseFor(std::string_view panelPath, std::string_view* rest) const;
  friend bool MakeDirectory(const RootFolder& root, std::string_view panelPath);
  friend class File;

  std::string rootDir_;
  std::vector<MappedFolder> mapped_;
};

// One open file. Closed when destroyed or by Close(); a File that failed to open
// is the none handle and every operation on it does nothing (reads return 0 / -1).
// A File may also stand for a byte buffer (OverMemory): the same readers then take
// their input from memory, as the fuzz targets feed them.
constexpr unsigned kDefaultFileMode = 0644;

class File {
 public:
  File() = default;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

  // Opens an existing regular file for reading, without ever blocking: anything
  // else in its place (a folder, a FIFO, a device, a socket) is said once on
  // standard error, with the path and what it is, and does not open, as if the
  // file were missing.
  static File OpenRead(const RootFolder& root, std::string_view panelPath);
  // The same, but no component of the path below the root (or the mapped folder it
  // lies in) may be a symbolic link: for files on a USB stick, where a link could
  // point anywhere.
  static File OpenReadWithoutLinks(const RootFolder& root, std::string_view panelPath);
  // Creates or truncates a file for writing, binary ("wb"). A new file gets the
  // permission bits mode (less the process umask); an existing file keeps its own.
  static File Create(const RootFolder& root, std::string_view panelPath,
                     unsigned mode = kDefaultFileMode);
  // Opens a regular file by its Linux path (already resolved), as OpenRead does. A
  // file that does not open leaves errno saying why.
  static File OpenReadPath(const std::string& path);
  static File CreatePath(const std::string& path, unsigned mode = kDefaultFileMode);
  // Opens size bytes at data for reading as if they were a file's contents. The
  // bytes are not copied: they must outlive the File. Writing to it fails.
  static File OverMemory(const void* data, std::size_t size);

  bool IsOpen() const { return file_ != nullptr || memory_ != nullptr; }
  int ReadByte();                                  // next byte 0..255, or -1 at end or on error
  int PeekByte();                                  // the next byte without taking it, or -1
  std::size_t Read(void* buffer, std::size_t count);  // bytes read, 0 at end of file
  std::size_t Write(const void* buffer, std::size_t count);  // bytes written
  bool WriteText(std::string_view text) { return Write(text.data(), text.size()) == text.size(); }
  void Rewind();
  // True when no byte is left to read (end of file or a read error): unlike the C
  // library's end-of-file flag it does not wait for a read to fail first.
  bool AtEnd() const;
  long WritePosition() const;                      // bytes from the start, -1 on error
  bool Flush();                                    // flushes and syncs to the disk
  bool WriteOut();                                 // hands buffered bytes to the system, no sync
  // Every Write goes to the system at once, so that its count says what reached
  // the file (a full disk shows at the write that met it). Call before any I/O.
  void Unbuffered();
  bool HasError() const;                           // a read or write has failed
  void Close();
  bool CloseChecked();                             // Close(); false when buffered data was lost

 private:
  friend class ReplacingFile;
  explicit File(std::FILE* file) : file_(file) {}
  static File FromDescriptor(int fd, const std::string& path);
  std::FILE* file_ = nullptr;
  // The byte buffer of a File over memory (nullptr otherwise) and the read position.
  const unsigned char* memory_ = nullptr;
  std::size_t memorySize_ = 0;
  std::size_t memoryPosition_ = 0;
};

// Writes a file so that a power cut or a full disk never leaves it cut short:
// the data goes to a temporary file in the same folder, which Commit() flushes,
// syncs and renames over the target. Without a successful Commit() the temporary
// file is removed and the old file stays as it was.
class ReplacingFile {
 public:
  // The new file takes over the permissions of the one it replaces, as a file
  // truncated in place would keep them; a new one gets mode (less the umask).
  // With ModeOfCopy::Given it gets mode whatever was there before.
  enum class ModeOfCopy { KeepOld, Given };
  ReplacingFile(const RootFolder& root, std::string_view panelPath,
                unsigned mode = kDefaultFileMode, ModeOfCopy modeOfCopy = ModeOfCopy::KeepOld);
  // The same for a Linux path that is already resolved.
  ReplacingFile(const std::string& path, unsigned mode = kDefaultFileMode,
                ModeOfCopy modeOfCopy = ModeOfCopy::KeepOld);
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  bool IsOpen() const { return file_.IsOpen(); }
  // Writes all of buffer; a short write makes Commit() fail.
  void Write(const void* buffer, std::size_t count);
  void WriteText(std::string_view text) { Write(text.data(), text.size()); }
  bool Commit();  // true when the target now holds exactly what was written
  // The system's error number of the first failure (0 when none): why a full disk
  // or a missing folder made Commit() fail.
  int Error() const { return error_; }

 private:
  void Fail();
  File file_;
  std::string targetPath_;
  std::string tempPath_;
  bool failed_ = false;
  bool committed_ = false;
  int error_ = 0;
};

// Attribute word bits of a directory entry (the panel's values).
constexpr std::uint32_t kAttributeReadOnly = 0x01;
constexpr std::uint32_t kAttributeDirectory = 0x10;
constexpr std::uint32_t kAttributeNormal = 0x80;

struct DirectoryEntry {
  std::string name;               // file name without folder
  std::uint32_t attributes = 0;   // kAttribute… bits
  std::uint64_t lastWriteTime = 0;  // 100 ns units since 1601-01-01 (the panel's file time)
  std::uint64_t size = 0;           // bytes
};

// What a path names, the path itself: a symbolic link is Other, never followed.
enum class PathKind { Missing, RegularFile, Directory, Other };
PathKind KindOfPath(const RootFolder& root, std::string_view panelPath);

bool DeleteFile(const RootFolder& root, std::string_view panelPath);
// Copies source over target, replacing it once the whole copy is on disk; the copy
// gets the permission bits mode. False when anything failed.
bool CopyFile(const RootFolder& root, std::string_view sourcePath, std::string_view targetPath,
              unsigned mode = kDefaultFileMode);
// The same for Linux paths: the regular file source over target, the copy keeping
// the permissions of a file it replaces. False, with the system's error number in
// *error, when anything failed.
bool CopyFilePath(const std::string& sourcePath, const std::string& targetPath, int* error);
// True when the path exists; *isDirectory tells whether it is a folder.
bool PathAttributes(const RootFolder& root, std::string_view panelPath, bool* isDirectory);
// Creates a folder (and its parents) if missing.
bool MakeDirectory(const RootFolder& root, std::string_view panelPath);
// Entries of a folder whose names match a pattern with '*' and '?' (case-insensitive),
// such as "\Hard Disk\PXTERM\logs\*.txt". Empty when the folder does not exist.
std::vector<DirectoryEntry> ListDirectory(const RootFolder& root, std::string_view panelPattern);

// What stands at a Linux path when it is not a regular file, in a few words ("a
// FIFO", "a folder", "a character device"); "missing" when nothing is there.
std::string WhatIsAt(const std::string& path);

// Says "pxterm: text" on standard error, once for each key in the program's life:
// a file that cannot be read is said at the first attempt, not at every reload.
void SayOnce(const std::string& key, const std::string& text);

// True for the name ReplacingFile gives its temporary file: ".NAME.tmp" and six
// letters or digits.
bool IsTemporaryFileName(const std::string& name);

// Removes the temporary files that an interrupted save or copy left under dir
// (".NAME.tmp" and six letters, the names ReplacingFile gives them), never
// following a link. Returns how many went; *bytes gets what they held.
int RemoveStaleTemporaries(const std::string& dir, std::uint64_t* bytes);

// The system's reason for an error number (errno), starting in lower case, to be
// said after a colon: "permission denied".
std::string ErrorText(int error);

}  // namespace pxterm
