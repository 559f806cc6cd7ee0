// The tab-stop file: the six rows of the tab-stop table, one line of 140 bytes
// each, ended by CR LF.
#pragma once

#include "setup/TabStopTable.h"

namespace pxterm {

class File;
class RootFolder;

constexpr char kTabFileName[] = "termtabs.txt";
constexpr int kTabFieldMax = 150;  // the reader's max for one row's field

// Fills every row with spaces, then copies each field of the file (its first 140
// characters) into the next row, until six rows are filled or a field does not
// end properly. Without the file no row has a stop.
void LoadTabFile(const RootFolder& root, TabStopTable& table);
// The same from a file already open.
void LoadTabFile(File& file, TabStopTable& table);

// Writes all six rows, replacing the file only once the new one is safely on disk.
// True when it was; on failure the old file stays as it was.
bool SaveTabFile(const RootFolder& root, const TabStopTable& table);

}  // namespace pxterm
