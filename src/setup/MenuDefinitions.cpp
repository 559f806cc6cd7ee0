// Loaders of the three menu definition files. Each line is a fixed run of fields
// read with per-column maxima (the longest field a column takes, in characters); a
// line is used only when all its fields ended with a comma or a line end.
#include "setup/MenuDefinitions.h"

#include "platform/Files.h"
#include "setup/FieldReader.h"
#include "setup/SettingsFiles.h"

namespace pxterm {

namespace {

constexpr int kLongestMenuField = 49;

// Reads the fields of one line, each of at most its column's maximum of characters.
// False when a field did not end properly (a longer one among them): the line is
// then incomplete and reading stops.
template <int Count>
bool ReadLine(File& file, const int (&maxima)[Count],
              char (&fields)[Count][kLongestMenuField + 1]) {
  for (int i = 0; i < Count; ++i) {
    // The reader keeps one character fewer than its max.
    if (ReadField(fields[i], file, maxima[i] + 1) == FieldEndOfFile) return false;
  }
  return true;
}

bool InRange(int value, int count) { return value >= 0 && value < count; }

}  // namespace

MenuDefinitions::MenuDefinitions() {
  for (auto& page : layout.places) {
    for (auto& column : page) {
      for (int& place : column) place = -1;
    }
  }
}

const ParameterDefinition* MenuDefinitions::Definition(int n) const {
  if (!InRange(n, kDefinitionCount) || !definitions[n].defined) return nullptr;
  return &definitions[n];
}

int MenuDefinitions::Place(int page, int column, int row) const {
  if (!InRange(page, kMenuPages) || !InRange(column, kMenuColumns) || !InRange(row, kMenuRows)) return -1;
  int n = layout.places[page][column][row];
  return InRange(n, kDefinitionCount) ? n : -1;
}

int MenuDefinitions::ChoiceCount(int list) const {
  if (!InRange(list, kChoiceListCount)) return 0;
  int count = 0;
  while (count < kChoicesPerList && lists[list].choices[count].width > 0) ++count;
  return count;
}

const Choice* MenuDefinitions::ChoiceAt(int list, int choice) const {
  if (!InRange(choice, ChoiceCount(list))) return nullptr;
  return &lists[list].choices[choice];
}

void LoadDefinitions(const RootFolder& root, MenuDefinitions& menus) {
  File file = File::OpenRead(root, DataFile(kDefinitionsFileName));
  LoadDefinitions(file, menus);
}

void LoadPageLayout(const RootFolder& root, MenuDefinitions& menus) {
  File file = File::OpenRead(root, DataFile(kPageLayoutFileName));
  LoadPageLayout(file, menus);
}

void LoadChoiceLists(const RootFolder& root, MenuDefinitions& menus) {
  File file = File::OpenRead(root, DataFile(kChoiceListsFileName));
  LoadChoiceLists(file, menus);
}

void LoadDefinitions(File& file, MenuDefinitions& menus) {
  for (ParameterDefinition& definition : menus.definitions) {
    definition.defined = false;
    definition.kind = 0;
  }
  if (!file.IsOpen()) return;
  // name, definition number, record or action code, list, label, kind, shared flag
  static constexpr int kMaxima[7] = {29, 4, 4, 4, 39, 3, 3};
  char fields[7][kLongestMenuField + 1];
  while (ReadLine(file, kMaxima, fields)) {
    int number = ParseDecimal(fields[1]);
    if (!InRange(number, kDefinitionCount)) continue;
    ParameterDefinition& definition = menus.definitions[number];
    int record = ParseDecimal(fields[2]);
    definition.record = InRange(record, kDefinitionCount) ? record : 0;
    definition.list = ParseDecimal(fields[3]);
    definition.label = WidenField(fields[4]);
    definition.kind = ParseDecimal(fields[5]);
    definition.shared = ParseDecimal(fields[6]);
    definition.defined = true;
  }
}

void LoadPageLayout(File& file, MenuDefinitions& menus) {
  for (auto& page : menus.layout.places) {
    for (auto& column : page) {
      for (int& place : column) place = -1;
    }
  }
  if (!file.IsOpen()) return;
  // name, title, page, column, row, definition number
  static constexpr int kMaxima[6] = {29, 39, 4, 4, 4, 3};
  char fields[6][kLongestMenuField + 1];
  while (ReadLine(file, kMaxima, fields)) {
    int page = ParseDecimal(fields[2]);
    int column = ParseDecimal(fields[3]);
    int row = ParseDecimal(fields[4]);
    if (!InRange(page, kMenuPages) || !InRange(column, kMenuColumns) || !InRange(row, kMenuRows)) continue;
    int number = ParseDecimal(fields[5]);
    menus.layout.places[page][column][row] = InRange(number, kDefinitionCount) ? number : -1;
  }
}

void LoadChoiceLists(File& file, MenuDefinitions& menus) {
  for (ChoiceList& list : menus.lists) {
    for (Choice& choice : list.choices) choice.width = 0;
  }
  if (!file.IsOpen()) return;
  // name, second name, list number, choice number, text, width
  static constexpr int kMaxima[6] = {29, 29, 4, 4, 49, 5};
  char fields[6][kLongestMenuField + 1];
  while (ReadLine(file, kMaxima, fields)) {
    int list = ParseDecimal(fields[2]);
    int number = ParseDecimal(fields[3]);
    if (!InRange(list, kChoiceListCount) || !InRange(number, kChoicesPerList)) continue;
    Choice& choice = menus.lists[list].choices[number];
    choice.text = WidenField(fields[4]);
    choice.width = ParseDecimal(fields[5]);
  }
}

}  // namespace pxterm
