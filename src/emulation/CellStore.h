// The cell store of one session: 261 storage lines (five pages of 52 and the
// status line) of 140 cells, each cell with its repaint mark and selected-area
// mark. A storage line names one row of cells and marks through a table, so moving
// lines within a region (scrolling, line insertion and deletion) turns row
// references round instead of copying cells; the mover marks every line it turned.
// Selected marks belong to the line, not to the row.
#pragma once

#include <cstdint>
#include <cstring>

#include "emulation/ParserBytes.h"

namespace pxterm {

constexpr int kStoreColumns = 140;   // columns of storage per line
constexpr int kUsedColumns = 80;     // columns the terminal uses
constexpr int kPageLines = 52;       // lines of storage per page
constexpr int kPageCount = 5;
constexpr int kStatusLine = 260;     // storage line of the status line
constexpr int kStoreLines = 261;
constexpr int kStoreCells = kStoreLines * kStoreColumns;

constexpr std::uint8_t kMarkChanged = 'x';
constexpr std::uint8_t kMarkPainted = ' ';
constexpr std::uint8_t kSetSpecial = '0';
constexpr std::uint8_t kSetNormal = 'B';

// The rendition of one cell, and the session's current rendition that each written
// character takes. "protected" is a keyword, hence protected_. Eight bytes, so a
// cell's rendition is stored or compared as one word.
struct CellAttributes {
  std::uint8_t underline = 0;
  std::uint8_t reverse = 0;
  std::uint8_t bold = 0;
  std::uint8_t blink = 0;
  std::uint8_t invisible = 0;
  std::uint8_t foreground = 0;  // 0 or the SGR code 30..37 that set it
  std::uint8_t background = 0;  // 0 or the SGR code 40..47
  std::uint8_t protected_ = 0;  // DECSCA
  bool operator==(const CellAttributes& o) const {
    return underline == o.underline && reverse == o.reverse && bold == o.bold && blink == o.blink &&
           invisible == o.invisible && foreground == o.foreground && background == o.background &&
           protected_ == o.protected_;
  }
  bool operator!=(const CellAttributes& o) const { return !(*this == o); }
};

// What a cell shows. A cell never written (the status line until the host writes
// it) holds zeros: character 0 is painted, printed and sent as a space.
struct Cell {
  std::uint8_t character = 0;  // 0x20..0x7F
  std::uint8_t set = 0;        // kSetSpecial (line drawing) or kSetNormal
  CellAttributes attributes;
};

class CellStore {
 public:
  CellStore();

  // Lines 0..260 and columns 0..139; the callers hold their indexes inside.
  const Cell& At(int line, int column) const { return RowOf(line).cells[column]; }
  Cell& At(int line, int column) { return RowOf(line).cells[column]; }
  std::uint8_t Mark(int line, int column) const { return RowOf(line).marks[column]; }
  // Any used column of the line marked changed.
  bool LineChanged(int line) const {
    return std::memchr(RowOf(line).marks, kMarkChanged, kUsedColumns) != nullptr;
  }
  void SetMark(int line, int column, std::uint8_t mark) { RowOf(line).marks[column] = mark; }
  // One written cell: its contents replaced at once and marked changed.
  void Put(int line, int column, std::uint8_t character, std::uint8_t set,
           const CellAttributes& attributes) {
    Row& row = RowOf(line);
    Cell& cell = row.cells[column];
    cell.character = character;
    cell.set = set;
    cell.attributes = attributes;
    row.marks[column] = kMarkChanged;
  }
  // Put for each character from the first up to the first that is not printable
  // (0x20..0x7E) or up to limit characters, from column on, all in one set and
  // rendition; returns how many were stored. The first must be printable.
  int PutPrintableRun(int line, int column, const std::uint8_t* characters, int limit,
                      std::uint8_t set, const CellAttributes& attributes) {
    Row& row = RowOf(line);
    Cell* cell = row.cells + column;
    std::uint8_t* mark = row.marks + column;
    int i = 0;
    do {
      cell->character = characters[i];
      cell->set = set;
      cell->attributes = attributes;
      *mark = kMarkChanged;
      ++cell;
      ++mark;
    } while (++i < limit && IsPrintable(characters[i]));
    return i;
  }
  // The used columns of one line: one fixed-size fill, inlined where lines are marked
  // by the dozen on every scroll.
  void MarkUsedColumns(int line, std::uint8_t mark) {
    std::memset(RowOf(line).marks, mark, kUsedColumns);
  }
  // The selected-area mark belongs to the position: it stays when cells move.
  std::uint8_t Selected(int line, int column) const { return selected_[line][column]; }
  void SetSelected(int line, int column, std::uint8_t mark) { selected_[line][column] = mark; }

  // count cells from column first made blank (space, normal set, plain rendition)
  // and marked changed; their selected marks stay. Ranges are checked by the caller.
  void Blank(int line, int first, int count);
  // count cells of one line copied from column from to column to (the ranges may
  // overlap), the destinations marked changed.
  void MoveCells(int line, int from, int to, int count);
  // Lines first..last take the rows of the lines shift below them (shift > 0: the
  // region moves up) or above them (shift < 0: down); the rows pushed out of one
  // end come back in at the other, still holding their old cells and marks.
  void RotateLines(int first, int last, int shift);

  // Empty when every repaint mark is 'x', ' ' or 0 and every selected mark 0 or 1.
  const char* CheckMarks() const;
  // Empty when both stores show the same cells and marks on every line, whichever
  // rows hold them; else what differs first.
  const char* Difference(const CellStore& other) const;

 private:
  // A row's cells with their repaint marks: one address for both on the byte path.
  // Every row starts on a cache line, so that clearing and moving cells costs the
  // same on every row, wherever the store lies in its session.
  struct alignas(64) Row {
    Cell cells[kStoreColumns];
    std::uint8_t marks[kStoreColumns];
  };
  const Row& RowOf(int line) const { return rows_[rowOfLine_[line]]; }
  Row& RowOf(int line) { return rows_[rowOfLine_[line]]; }

  Row rows_[kStoreLines];
  std::uint8_t selected_[kStoreLines][kStoreColumns];
  std::uint16_t rowOfLine_[kStoreLines];
};

}  // namespace pxterm
