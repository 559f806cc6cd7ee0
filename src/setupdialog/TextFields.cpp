// The text fields of the AnsBk and Prog pages: the answerback message (shown
// concealed while AnswerbackConcealed says so) and the screen title of the session being
// edited, and the Text and Label of the function-key entry that the Prog page's
// key and variant choices select. Typing appends at the end and Backspace removes
// from the end; every change goes straight to the field's storage.
#include <algorithm>

#include "setupdialog/SetupDialog.h"

namespace pxterm {

namespace {

// Rows, columns, lines, maximum length and width by field kind. The function-key
// Text keeps at most what the function-key file holds, so what the operator sees
// is what a restart brings back.
constexpr TextFieldGeometry kFieldGeometry[kTextFieldKinds + 1] = {
    {0, 0, 1, 0, 1},                  // no kind 0
    {7, 23, 1, 30, 30},               // answerback message
    {7, 9, 5, kKeyTextMaxChars, 54},  // function-key Text
    {13, 9, 1, 6, 6},                 // function-key Label
    {10, 6, 1, 66, 66},               // tab ruler, first line
    {11, 6, 1, 14, 14},               // tab ruler, second line
    {13, 23, 1, 20, 20},              // screen title
};

constexpr wchar_t kConcealedText[] = L" < CONCEALED > ";
constexpr int kProgTextRow = 1;  // the Prog page's Text field; other rows hold the Label

int FieldIndex(int kind) { return IsTextKind(kind) ? kind : 0; }

const TextFieldGeometry& FieldGeometry(int kind) { return kFieldGeometry[FieldIndex(kind)]; }

}  // namespace

bool SetupDialog::AnswerbackConcealed() const {
  return links_.parameters.Value(currentSet_, Param::AnswerbackConcealed) == 1;
}

// The function-key entry the Prog page edits: key (ProgKeyNumber) and variant
// (ProgKeyVariant) of the set being edited, in the live keys of the session being
// edited; none when either number is outside the table.
FunctionKeyEntry* SetupDialog::ProgEntry() {
  return links_.functionKeys.Entry(currentSet_, links_.parameters.Value(currentSet_, Param::ProgKeyNumber),
                                   links_.parameters.Value(currentSet_, Param::ProgKeyVariant));
}

std::wstring* SetupDialog::FieldStorage(int row, const ParameterDefinition& definition) {
  if (page_ == SetupPage::AnsBk) return &links_.parameters.Text(currentSet_, definition.record);
  if (page_ != SetupPage::Prog) return nullptr;
  FunctionKeyEntry* entry = ProgEntry();
  if (entry == nullptr) return nullptr;
  return row == kProgTextRow ? &entry->text : &entry->label;
}

void SetupDialog::ClearField(const TextFieldGeometry& field) {
  screen_.FillArea(field.column, field.row, field.column + field.width - 1,
                   field.row + field.lines - 1, SetupColour::FieldBackground);
}

// Fills the field from its storage and draws it, in lines of the field's width.
void SetupDialog::DrawField(int row, ParameterDefinition& definition) {
  const TextFieldGeometry& field = FieldGeometry(definition.kind);
  ClearField(field);
  const std::wstring* storage = FieldStorage(row, definition);
  definition.editText = storage != nullptr ? *storage : std::wstring();
  if (page_ == SetupPage::AnsBk && definition.record == Param::AnswerbackMessage &&
      AnswerbackConcealed()) {
    definition.editText = kConcealedText;
  }
  const std::wstring& text = definition.editText;
  for (int line = 0; line < field.lines; ++line) {
    const std::size_t start = static_cast<std::size_t>(line) * field.width;
    if (start >= text.size()) break;
    screen_.DrawCells(field.row + line, field.column, SetupColour::FieldText,
                      SetupColour::FieldBackground, std::wstring_view(text).substr(start, field.width));
  }
}

void SetupDialog::DrawTextFields() {
  for (int row = 1; row < kMenuRows; ++row) {
    ParameterDefinition* definition = PlaceAt(0, row);
    if (definition != nullptr && IsTextKind(definition->kind)) DrawField(row, *definition);
  }
}

// The cursor follows the end of the text; in a full field it rests on the last cell.
void SetupDialog::PlaceEditCursor(const ParameterDefinition& definition) {
  const TextFieldGeometry& field = FieldGeometry(definition.kind);
  const int cells = field.lines * field.width;
  const int index = std::min(static_cast<int>(definition.editText.size()), cells - 1);
  memory_.fields[FieldIndex(definition.kind)] = EditCursor{index / field.width, index % field.width};
}

// One cell of a field: light grey with the text's character at that index, if any.
void SetupDialog::DrawFieldCell(const TextFieldGeometry& field, const std::wstring& text, int index) {
  if (index < 0 || index >= field.lines * field.width) return;
  const int row = field.row + index / field.width, column = field.column + index % field.width;
  screen_.FillCells(row, column, 1, SetupColour::FieldBackground);
  if (static_cast<std::size_t>(index) < text.size()) {
    screen_.DrawCells(row, column, SetupColour::FieldText, SetupColour::FieldBackground,
                      std::wstring_view(text).substr(index, 1));
  }
}

void SetupDialog::DrawEditCursor(const ParameterDefinition& definition, bool hide) {
  const TextFieldGeometry& field = FieldGeometry(definition.kind);
  const EditCursor& cursor = memory_.fields[FieldIndex(definition.kind)];
  DrawFieldCell(field, definition.editText, cursor.line * field.width + cursor.column);
  if (!hide) screen_.DrawEditCursorLine(field.row + cursor.line, field.column + cursor.column);
}

// A character typed into the selected field (Space comes from its key press).
void SetupDialog::TypeInField(int character) {
  ParameterDefinition& definition = *Selected();
  const TextFieldGeometry& field = FieldGeometry(definition.kind);
  const bool shift = links_.window.ShiftPressed();
  const bool answerback = page_ == SetupPage::AnsBk && definition.record == Param::AnswerbackMessage;
  if (answerback && character == '\b' && shift) {
    // Shift+Backspace empties the answerback message and shows it again.
    links_.parameters.Text(currentSet_, Param::AnswerbackMessage).clear();
    links_.parameters.Value(currentSet_, Param::AnswerbackConcealed) = 0;
    Redraw();
    return;
  }
  std::wstring* storage = FieldStorage(row_, definition);
  if ((answerback && AnswerbackConcealed()) || storage == nullptr) return;
  std::wstring& text = definition.editText;
  DrawEditCursor(definition, true);
  // The files are comma-separated without quoting: a comma would split the field
  // when the file is read back and shift every field after it.
  const bool printable = character >= 0x20 && character <= 0x7E && character != ',';
  if (printable && static_cast<int>(text.size()) < field.maxLength) {
    text += static_cast<wchar_t>(character);
    *storage = text;
    DrawFieldCell(field, text, static_cast<int>(text.size()) - 1);
  } else if (character == '\b' && !text.empty()) {
    text.pop_back();
    *storage = text;
    DrawFieldCell(field, text, static_cast<int>(text.size()));
  }
  PlaceEditCursor(definition);
  DrawEditCursor(definition, false);
}

// Where Shift+Backspace puts the field back rather than deleting one character:
// the Prog page's fields (one space) and the answerback message (emptied).
bool SetupDialog::ShiftBackspaceResets(const ParameterDefinition& definition) const {
  return page_ == SetupPage::Prog ||
         (page_ == SetupPage::AnsBk && definition.record == Param::AnswerbackMessage);
}

// Shift+Backspace released on a Prog field: the field back to a single space.
void SetupDialog::ResetProgField() {
  std::wstring* storage = FieldStorage(row_, *Selected());
  if (storage != nullptr) *storage = L" ";
  DrawPlaces();
}

// After the key or variant changed: the fields and the number show the entry now selected.
void SetupDialog::RefreshProgFields() {
  SyncProgNumber();
  DrawPlaceText(2, 0, column_ == 2 && row_ == 0);
  DrawTextFields();
}

// The place at column 2 of row 0 of the Prog page chooses the entry's number. Its
// parameter is set from the selected entry, so the place shows that entry's number
// and not the one chosen for another key.
void SetupDialog::SyncProgNumber() {
  const ParameterDefinition* number = PlaceAt(2, 0);
  const FunctionKeyEntry* entry = ProgEntry();
  if (number == nullptr || !IsChoiceKind(number->kind) || entry == nullptr) return;
  links_.parameters.Value(ShownSet(*number), number->record) = entry->number;
}

void SetupDialog::StoreProgNumber() {
  FunctionKeyEntry* entry = ProgEntry();
  if (entry != nullptr) entry->number = choice_;
}

}  // namespace pxterm
