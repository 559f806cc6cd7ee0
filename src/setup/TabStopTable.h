// The tab-stop table: six rows of 140 bytes, 'T' marking a stop. Rows 0 and 1
// are the live stops of sessions 1 and 2, rows 2 and 3 their saved copies,
// rows 4 and 5 are only loaded and saved.
#pragma once

namespace pxterm {

constexpr int kTabRows = 6;
constexpr int kTabColumns = 140;
constexpr char kTabStop = 'T';

struct TabStopTable {
  char rows[kTabRows][kTabColumns] = {};

  char* Row(int row) { return rows[row]; }
  const char* Row(int row) const { return rows[row]; }
};

}  // namespace pxterm
