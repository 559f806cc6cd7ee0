// Loading and saving the tab-stop table. A row's field may be shorter than the
// row; the rest of the row then has no stops.
#include "setup/TabFile.h"

#include <cstring>

#include "platform/Files.h"
#include "setup/FieldReader.h"

namespace pxterm {

void LoadTabFile(const RootFolder& root, TabStopTable& table) {
  File file = File::OpenRead(root, DataFile(kTabFileName));
  LoadTabFile(file, table);
}

void LoadTabFile(File& file, TabStopTable& table) {
  std::memset(table.rows, ' ', sizeof table.rows);
  if (!file.IsOpen()) return;
  char field[kTabFieldMax];
  for (int row = 0; row < kTabRows; ++row) {
    if (ReadField(field, file, kTabFieldMax) == FieldEndOfFile) return;
    std::size_t length = std::strlen(field);
    if (length > static_cast<std::size_t>(kTabColumns)) length = kTabColumns;
    std::memcpy(table.Row(row), field, length);
  }
}

bool SaveTabFile(const RootFolder& root, const TabStopTable& table) {
  ReplacingFile file(root, DataFile(kTabFileName));
  for (int row = 0; row < kTabRows; ++row) {
    char line[kTabColumns + 2];
    std::memcpy(line, table.Row(row), kTabColumns);
    line[kTabColumns] = '\r';
    line[kTabColumns + 1] = '\n';
    file.Write(line, sizeof line);
  }
  return file.Commit();
}

}  // namespace pxterm
