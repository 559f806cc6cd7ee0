// The setup menus as data: 150 parameter definitions ("DISPPRMS.txt"), the
// layout of 13 pages of 3 columns by 6 rows ("pagedefs.txt") and 200 choice lists
// of up to 20 choices ("dispopts.txt"). Numbers from the files are bounded here.
#pragma once

#include <string>

namespace pxterm {

class File;
class RootFolder;

constexpr int kDefinitionCount = 150;
constexpr int kMenuPages = 13;
constexpr int kMenuColumns = 3;
constexpr int kMenuRows = 6;
constexpr int kChoiceListCount = 200;
constexpr int kChoicesPerList = 20;

constexpr char kDefinitionsFileName[] = "DISPPRMS.txt";
constexpr char kPageLayoutFileName[] = "pagedefs.txt";
constexpr char kChoiceListsFileName[] = "dispopts.txt";

// Definition kinds: 0 a choice parameter, 1 to 6 a text field of that field kind,
// 99 an action whose code is in record.
constexpr int kKindChoice = 0;
constexpr int kKindTextFirst = 1;
constexpr int kKindTextLast = 6;
constexpr int kKindAction = 99;

struct ParameterDefinition {
  std::wstring label;
  std::wstring editText;  // the text being edited while setup runs
  bool defined = false;   // a line of the file named this definition
  int kind = 0;           // as the file gives it; check with IsTextKind before indexing
  int record = 0;         // parameter number 0..149, or the action code
  int list = 0;           // choice list number as the file gives it
  int shared = 0;         // 1: a global parameter
};

struct Choice {
  std::wstring text;
  int width = 0;  // cells taken in the choices area; 0 or less ends the list
};

struct ChoiceList {
  Choice choices[kChoicesPerList];
};

// Every place holds a definition number 0..149 or -1 for an empty place.
struct PageLayout {
  int places[kMenuPages][kMenuColumns][kMenuRows];
};

// About 200 kB: make it once (statically or on the heap), not on the stack.
struct MenuDefinitions {
  ParameterDefinition definitions[kDefinitionCount];
  PageLayout layout;
  ChoiceList lists[kChoiceListCount];

  MenuDefinitions();

  // The definition numbered n, or nullptr when n is out of range or undefined.
  const ParameterDefinition* Definition(int n) const;
  // The definition number at a place, -1 when empty or out of range.
  int Place(int page, int column, int row) const;
  // The number of choices of a list: those before its first choice of width 0 or
  // less. 0 for a list number out of range.
  int ChoiceCount(int list) const;
  // Choice number choice of a list, or nullptr when either number is out of range
  // or the choice lies beyond the end of its list.
  const Choice* ChoiceAt(int list, int choice) const;
};

inline bool IsTextKind(int kind) { return kind >= kKindTextFirst && kind <= kKindTextLast; }

// Each loader first clears its table (definitions: defined and kind 0; layout: all
// places empty; lists: all widths 0), then reads its data-folder file line by line
// up to the first field that does not end properly. Lines with numbers out of range
// are skipped.
void LoadDefinitions(const RootFolder& root, MenuDefinitions& menus);
void LoadPageLayout(const RootFolder& root, MenuDefinitions& menus);
void LoadChoiceLists(const RootFolder& root, MenuDefinitions& menus);
// The same from a file already open.
void LoadDefinitions(File& file, MenuDefinitions& menus);
void LoadPageLayout(File& file, MenuDefinitions& menus);
void LoadChoiceLists(File& file, MenuDefinitions& menus);

}  // namespace pxterm
