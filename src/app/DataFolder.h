// Preparing the terminal's root folder: the delivered data is copied in where a
// file is missing (an operator's settings are never overwritten), the logs folder
// is made and the system's monospaced TrueType font becomes the terminal's font
// file. The glyph atlases are drawn by the terminal as it runs; those that an
// earlier version wrote here are removed.
#pragma once

#include <string>
#include <vector>

namespace pxterm {

struct PrepareResult {
  bool ok = true;
  std::vector<std::string> copied;    // root-relative names of files copied in
  std::vector<std::string> removed;   // what was taken away, one line each
  std::vector<std::string> problems;  // one line each; empty when everything worked
  // Files found damaged and copied again (said, but no failure): one line each.
  std::vector<std::string> notes;
};

// Where the delivered data of this build lives: $PXTERM_DATA_DIR, else where an
// installation put it (share/pxterm/data beside the bin folder that holds the
// program), else the data/ folder beside the build folder that holds the program,
// else the source tree's data/ folder the build was made from. Empty when none exists.
std::string FindDeliveredData(const std::string& programPath);

// The root folder: rootOption when given, else $XDG_DATA_HOME/pxterm, else
// ~/.local/share/pxterm.
std::string DefaultRootFolder();

// True when files can be made in folder (one is made and removed to find out),
// which is created first when missing; false with the reason in *reason.
bool FolderWritable(const std::string& folder, std::string* reason);

// True when every delivered file and the font file are present under the root
// and no glyph atlases of an earlier version are left to remove. A delivered file
// that is empty, cut short (the first bytes of the delivered one only) or not a
// file at all counts as missing.
bool DataFolderComplete(const std::string& deliveredData, const std::string& rootDir);

// Copies what is missing (or damaged, as above), each through a temporary file and
// a rename, so that a full disk never leaves an empty or cut copy, and removes the
// glyph atlas files that an earlier version's preparing wrote (the ones its size
// record names; atlas files made with pxterm-mkatlas have no record and stay).
PrepareResult PrepareDataFolder(const std::string& deliveredData, const std::string& rootDir);

}  // namespace pxterm
