// Preparing the terminal's root folder: the delivered data is copied in where a
// file is missing (an operator's settings are never overwritten), the logs folder
// is made and the system's monospaced TrueType font becomes the terminal's font file.
#pragma once

#include <string>
#include <vector>

namespace pxterm {

struct PrepareResult {
  bool ok = true;
  std::vector<std::string> copied;    // root-relative names of files copied in
  std::vector<std::string> problems;  // one line each; empty when everything worked
};

// Where the delivered data of this build lives: $PXTERM_DATA_DIR, else the data/
// folder beside the build folder that holds the running program, else the source
// tree's data/ folder the build was made from. Empty when none exists.
std::string FindDeliveredData(const std::string& programPath);

// The root folder: rootOption when given, else $XDG_DATA_HOME/pxterm, else
// ~/.local/share/pxterm.
std::string DefaultRootFolder();

// True when every delivered file and the font file are present under the root.
bool DataFolderComplete(const std::string& deliveredData, const std::string& rootDir);

PrepareResult PrepareDataFolder(const std::string& deliveredData, const std::string& rootDir);

}  // namespace pxterm
