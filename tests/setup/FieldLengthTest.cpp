// The longest field each column of the settings and menu definition files takes:
// a field of exactly that many characters loads and the next line still loads;
// one character more ends the file at that line.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "support/TempRoot.h"
#include "setup/MenuDefinitions.h"
#include "setup/SettingsFiles.h"

namespace pxterm {
namespace {

// A field widened to length characters without changing what it means: a number
// gets leading zeros after its sign, a text more of its last letter.
std::string Widened(const std::string& field, int length) {
  const bool number = field.find_first_not_of("-0123456789") == std::string::npos;
  std::string widened = field;
  while (static_cast<int>(widened.size()) < length) {
    if (number) widened.insert(widened[0] == '-' ? 1 : 0, "0");
    else widened += widened.back();
  }
  return widened;
}

std::string Line(const std::vector<std::string>& fields) {
  std::string line;
  for (const std::string& field : fields) line += (line.empty() ? "" : ",") + field;
  return line + "\r\n";
}

struct Loaded {
  bool first;   // the line with the widened field took effect, with that field
  bool second;  // the line after it took effect
};

// One file: its first line (every field as short as it comes), the line after it,
// each column's longest field, and how to load it and see what took effect.
struct LoaderFile {
  const char* name;
  std::vector<std::string> first;
  std::vector<std::string> second;
  std::vector<int> longest;
  std::function<Loaded(const RootFolder&, const std::vector<std::string>& first)> load;
};

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

Loaded LoadSettingsFile(const RootFolder& root, const std::vector<std::string>& first) {
  auto parameters = std::make_unique<ParameterSet>();
  LoadSettings(root, *parameters, "eiavals.txt", 0);
  const ParameterRecord& record = parameters->records[0][0];
  return {record.name == Wide(first[0]) && record.value == std::stoi(first[1]) &&
              record.text == Wide(first[2]),
          parameters->records[0][1].name == L"Second"};
}

Loaded LoadDefinitionsFile(const RootFolder& root, const std::vector<std::string>& first) {
  auto menus = std::make_unique<MenuDefinitions>();
  LoadDefinitions(root, *menus);
  const ParameterDefinition* definition = menus->Definition(std::stoi(first[1]));
  return {definition != nullptr && definition->record == std::stoi(first[2]) &&
              definition->list == std::stoi(first[3]) && definition->label == Wide(first[4]) &&
              definition->kind == std::stoi(first[5]) && definition->shared == std::stoi(first[6]),
          menus->Definition(9) != nullptr};
}

Loaded LoadPageLayoutFile(const RootFolder& root, const std::vector<std::string>& first) {
  auto menus = std::make_unique<MenuDefinitions>();
  LoadPageLayout(root, *menus);
  return {menus->Place(std::stoi(first[2]), std::stoi(first[3]), std::stoi(first[4])) ==
              std::stoi(first[5]),
          menus->Place(0, 0, 0) == 9};
}

Loaded LoadChoiceListsFile(const RootFolder& root, const std::vector<std::string>& first) {
  auto menus = std::make_unique<MenuDefinitions>();
  LoadChoiceLists(root, *menus);
  const Choice* choice = menus->ChoiceAt(std::stoi(first[2]), std::stoi(first[3]));
  return {choice != nullptr && choice->text == Wide(first[4]) &&
              choice->width == std::stoi(first[5]),
          menus->ChoiceAt(0, 0) != nullptr};
}

TEST(FieldLengthTest, AFieldOfTheColumnsLengthLoadsAndOneMoreEndsTheFile) {
  const LoaderFile files[] = {
      {"eiavals.txt", {"N", "-100", "T"}, {"Second", "1000", "U"}, {29, 4, 39}, LoadSettingsFile},
      {"DISPPRMS.txt", {"N", "114", "5", "6", "L", "2", "1"},
       {"Other", "9", "0", "0", "M", "0", "0"}, {29, 4, 4, 4, 39, 3, 3}, LoadDefinitionsFile},
      {"pagedefs.txt", {"N", "T", "12", "1", "2", "114"}, {"Other", "T", "0", "0", "0", "9"},
       {29, 39, 4, 4, 4, 3}, LoadPageLayoutFile},
      {"dispopts.txt", {"N", "S", "29", "0", "C", "5"}, {"Other", "S", "0", "0", "D", "4"},
       {29, 29, 4, 4, 49, 5}, LoadChoiceListsFile},
  };
  for (const LoaderFile& file : files) {
    for (std::size_t column = 0; column < file.first.size(); ++column) {
      for (int extra : {0, 1}) {
        testing::TempRoot temp;
        std::vector<std::string> first = file.first;
        first[column] = Widened(first[column], file.longest[column] + extra);
        temp.Write(std::string("HARD DISK/PXTERM/") + file.name, Line(first) + Line(file.second));
        const Loaded loaded = file.load(RootFolder(temp.Dir()), first);
        const bool fits = extra == 0;
        const std::string where =
            std::string(file.name) + " column " + std::to_string(column + 1) + ": " + first[column];
        EXPECT_EQ(loaded.first, fits) << where;
        EXPECT_EQ(loaded.second, fits) << where;
      }
    }
  }
}

}  // namespace
}  // namespace pxterm
