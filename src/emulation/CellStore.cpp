// The cell store: the row table, blanking and moving cells, turning the rows of a
// region, and the check of every mark.
#include "emulation/CellStore.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace pxterm {

namespace {

// Cells are moved as raw bytes.
static_assert(std::is_trivially_copyable<Cell>::value, "cells move as bytes");
static_assert(sizeof(CellAttributes) == 8, "eight one-byte fields, no padding");
static_assert(kStoreLines <= 65536, "row numbers fit the row table");

// A line's worth of blank cells, copied where cells are cleared.
struct alignas(64) BlankRow {
  Cell cells[kStoreColumns];
  BlankRow() {
    for (Cell& cell : cells) cell = Cell{' ', kSetNormal, CellAttributes{}};
  }
};
const BlankRow kBlankRow;

constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;

// The top bit of each byte of the result is set where the byte of x is 0.
std::uint64_t ZeroBytes(std::uint64_t x) {
  constexpr std::uint64_t low7 = kEveryByte * 0x7F;
  return ~(((x & low7) + low7) | x | low7);
}

// Eight marks at a time: each must be 'x', ' ' or 0 (a line never written).
bool MarksValid(std::uint64_t marks) {
  const std::uint64_t valid =
      ZeroBytes(marks) | ZeroBytes(marks ^ (kEveryByte * kMarkChanged)) |
      ZeroBytes(marks ^ (kEveryByte * kMarkPainted));
  return valid == kEveryByte * 0x80;
}

constexpr const char* kBadMark = "a mark other than 'x' or ' '";
constexpr const char* kBadSelected = "a selected mark other than 0 or 1";

}  // namespace

CellStore::CellStore() : rows_(), selected_() {
  for (int line = 0; line < kStoreLines; ++line) rowOfLine_[line] = static_cast<std::uint16_t>(line);
}

void CellStore::Blank(int line, int first, int count) {
  Row& row = RowOf(line);
  std::memcpy(&row.cells[first], kBlankRow.cells, count * sizeof(Cell));
  std::memset(&row.marks[first], kMarkChanged, count);
}

void CellStore::MoveCells(int line, int from, int to, int count) {
  Row& row = RowOf(line);
  std::memmove(&row.cells[to], &row.cells[from], count * sizeof(Cell));
  std::memset(&row.marks[to], kMarkChanged, count);
}

void CellStore::RotateLines(int first, int last, int shift) {
  const int count = last - first + 1;
  if (shift == 0 || shift >= count || -shift >= count) return;
  std::uint16_t* begin = rowOfLine_ + first;
  std::uint16_t* end = rowOfLine_ + last + 1;
  std::rotate(begin, shift > 0 ? begin + shift : end + shift, end);
}

// Reads the marks eight bytes at a time: the fuzzer runs this after every input.
const char* CellStore::CheckMarks() const {
  static_assert(kStoreColumns % 4 == 0, "the tail of a row is at most one half word");
  static_assert(sizeof selected_ % 4 == 0, "the tail below is at most one half word");
  for (const Row& row : rows_) {
    int i = 0;
    for (; i + 8 <= kStoreColumns; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, row.marks + i, 8);
      if (!MarksValid(word)) return kBadMark;
    }
    for (; i < kStoreColumns; ++i) {
      const std::uint8_t m = row.marks[i];
      if (m != kMarkChanged && m != kMarkPainted && m != 0) return kBadMark;
    }
  }
  const std::uint8_t* selected = &selected_[0][0];
  int i = 0;
  for (; i + 8 <= kStoreCells; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, selected + i, 8);
    if ((word & ~kEveryByte) != 0) return kBadSelected;
  }
  for (; i < kStoreCells; ++i) {
    if (selected[i] > 1) return kBadSelected;
  }
  return "";
}

const char* CellStore::Difference(const CellStore& other) const {
  for (int line = 0; line < kStoreLines; ++line) {
    const Row& mine = RowOf(line);
    const Row& theirs = other.RowOf(line);
    if (std::memcmp(mine.cells, theirs.cells, sizeof mine.cells) != 0) return "cells";
    if (std::memcmp(mine.marks, theirs.marks, sizeof mine.marks) != 0) return "marks";
  }
  if (std::memcmp(selected_, other.selected_, sizeof selected_) != 0) return "selected marks";
  return "";
}

}  // namespace pxterm
