// The delivered menu definitions against the parameters and the setup screen:
// every parameter the operator sets has a placed definition whose choice list
// covers its codes, globals are shared, delivered values lie inside their lists,
// the pages carry their actions and text fields, and every text fits its area.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "DeliveredData.h"
#include "setup/MenuDefinitions.h"
#include "setup/ParameterSet.h"
#include "setup/SettingsFiles.h"

namespace pxterm {
namespace {

constexpr int kTabsPage = 9;
constexpr int kAnswerbackPage = 10;
constexpr int kProgPage = 11;
constexpr int kExecPage = 12;
constexpr int kPlaceCells = 24;        // cells a highlighted place fills
constexpr int kChoicesLeft = 5;        // the choices area: columns 5 to 76, rows 16 to 18
constexpr int kChoicesRight = 76;      // (row 19 holds the box's edge and its title)
constexpr int kChoicesRows = 3;

class DeliveredMenusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    menus_ = std::make_unique<MenuDefinitions>();
    LoadDefinitions(data_.Root(), *menus_);
    LoadPageLayout(data_.Root(), *menus_);
    LoadChoiceLists(data_.Root(), *menus_);
  }

  // Pages on which definition n stands.
  std::set<int> PagesOf(int n) const {
    std::set<int> pages;
    for (int p = 0; p < kMenuPages; ++p)
      for (int c = 0; c < kMenuColumns; ++c)
        for (int r = 0; r < kMenuRows; ++r)
          if (menus_->Place(p, c, r) == n) pages.insert(p);
    return pages;
  }

  const ParameterDefinition* At(int page, int column, int row) const {
    return menus_->Definition(menus_->Place(page, column, row));
  }

  DeliveredRoot data_;
  std::unique_ptr<MenuDefinitions> menus_;
};

TEST_F(DeliveredMenusTest, EveryOperatorParameterHasAPlacedSharedWhereGlobalChoice) {
  for (const OperatorParameter& p : kOperatorParameters) {
    int found = -1;
    for (int n = 0; n < kDefinitionCount; ++n) {
      const ParameterDefinition* d = menus_->Definition(n);
      if (d != nullptr && d->kind == kKindChoice && d->record == p.number) found = n;
    }
    ASSERT_GE(found, 0) << p.Name();
    const ParameterDefinition* d = menus_->Definition(found);
    EXPECT_FALSE(PagesOf(found).empty()) << p.Name();
    EXPECT_EQ(d->shared, p.Global() ? 1 : 0) << p.Name();
    EXPECT_GE(menus_->ChoiceCount(d->list), p.codes) << p.Name();
  }
}

TEST_F(DeliveredMenusTest, OnlyGlobalParametersAreShared) {
  std::set<int> globals;
  for (const OperatorParameter& p : kOperatorParameters)
    if (p.Global()) globals.insert(p.number);
  for (int n = 0; n < kDefinitionCount; ++n) {
    const ParameterDefinition* d = menus_->Definition(n);
    if (d != nullptr && d->shared == 1) {
      EXPECT_EQ(globals.count(d->record), 1u) << n;
    }
  }
}

TEST_F(DeliveredMenusTest, DeliveredValuesLieInsideTheirLists) {
  auto parameters = std::make_unique<ParameterSet>();
  for (const auto& pair : kSettingsPairs) {
    LoadSettings(data_.Root(), *parameters, pair[0], 0);
    LoadSettings(data_.Root(), *parameters, pair[1], 1);
    for (int n = 0; n < kDefinitionCount; ++n) {
      const ParameterDefinition* d = menus_->Definition(n);
      if (d == nullptr || d->kind != kKindChoice || menus_->ChoiceCount(d->list) == 0) continue;
      for (int set = 0; set < kParameterSetCount; ++set) {
        int value = parameters->Value(d->shared == 1 ? 0 : set, d->record);
        EXPECT_GE(value, 0) << pair[set] << " " << d->record;
        EXPECT_LT(value, menus_->ChoiceCount(d->list)) << pair[set] << " " << d->record;
      }
    }
  }
}

// Load defaults n reads eiadef<n+1>, auxdef<n+1> and fkeys<n+1>: the choice list
// offers exactly the sets delivered.
TEST_F(DeliveredMenusTest, LoadDefaultsOffersTheDeliveredSetsOnly) {
  int offered = -1;
  for (int n = 0; n < kDefinitionCount; ++n) {
    const ParameterDefinition* d = menus_->Definition(n);
    if (d != nullptr && d->kind == kKindChoice && d->record == Param::DefaultsNumber) {
      offered = menus_->ChoiceCount(d->list);
    }
  }
  ASSERT_GE(offered, 1);
  for (int set = 1; set <= kChoicesPerList + 1; ++set) {
    const std::string number = std::to_string(set);
    for (const std::string& name : {"eiadef" + number, "auxdef" + number, "fkeys" + number}) {
      EXPECT_EQ(std::filesystem::exists(data_.DataDir() / (name + ".txt")), set <= offered) << name;
    }
  }
}

TEST_F(DeliveredMenusTest, ExecPageHoldsEveryActionAndTheVersion) {
  std::set<int> codes;
  for (int c = 0; c < kMenuColumns; ++c) {
    for (int r = 0; r < kMenuRows; ++r) {
      const ParameterDefinition* d = At(kExecPage, c, r);
      if (d == nullptr) continue;
      if (d->kind == kKindAction || d->record == 102 || d->record == 103) codes.insert(d->record);
    }
  }
  for (int code : {89, 93, 94, 95, 97, 98, 99, 102, 103, 109, 110}) {
    EXPECT_EQ(codes.count(code), 1u) << code;
  }
  // Concealing is an action only: a choice for parameter 89 would reveal the message.
  for (int n = 0; n < kDefinitionCount; ++n) {
    const ParameterDefinition* d = menus_->Definition(n);
    if (d != nullptr && d->record == Param::AnswerbackConcealed) {
      EXPECT_EQ(d->kind, kKindAction) << n;
    }
  }
}

TEST_F(DeliveredMenusTest, EditingPagesCarryTheirFieldsAndRuler) {
  std::set<int> answerbackKinds;
  for (int r = 1; r < kMenuRows; ++r) {
    const ParameterDefinition* d = At(kAnswerbackPage, 0, r);
    if (d == nullptr) continue;
    answerbackKinds.insert(d->kind);
    if (d->kind == 1) {
      EXPECT_EQ(d->record, Param::AnswerbackMessage);
    }
    if (d->kind == 6) {
      EXPECT_EQ(d->record, Param::ScreenTitle);
    }
  }
  EXPECT_EQ(answerbackKinds, (std::set<int>{1, 6}));
  ASSERT_NE(At(kProgPage, 0, 1), nullptr);
  EXPECT_EQ(At(kProgPage, 0, 1)->kind, 2);  // the Text field lives in row 1
  ASSERT_NE(At(kProgPage, 0, 2), nullptr);
  EXPECT_EQ(At(kProgPage, 0, 2)->kind, 3);
  EXPECT_EQ(At(kProgPage, 0, 0)->record, Param::ProgKeyNumber);
  EXPECT_EQ(At(kProgPage, 1, 0)->record, Param::ProgKeyVariant);
  // The function-key entry's number is chosen at column 2 of row 0.
  const ParameterDefinition* number = At(kProgPage, 2, 0);
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->kind, kKindChoice);
  EXPECT_GT(menus_->ChoiceCount(number->list), 1);
  // The ruler's place: a choice or an action, so that entering it shows the hints.
  const ParameterDefinition* ruler = At(kTabsPage, 0, 1);
  ASSERT_NE(ruler, nullptr);
  EXPECT_TRUE(ruler->kind == kKindChoice || ruler->kind == kKindAction);
  EXPECT_EQ(menus_->ChoiceCount(ruler->list), 0);
  // Text fields exist only where they are drawn, and those pages use no other places.
  for (int p = 0; p < kMenuPages; ++p) {
    for (int c = 0; c < kMenuColumns; ++c) {
      for (int r = 0; r < kMenuRows; ++r) {
        const ParameterDefinition* d = At(p, c, r);
        if (d == nullptr) continue;
        bool editingPage = p == kTabsPage || p == kAnswerbackPage || p == kProgPage;
        if (IsTextKind(d->kind)) {
          EXPECT_TRUE((p == kAnswerbackPage || p == kProgPage) && c == 0 && r > 0);
        }
        if (editingPage && r > 0) {
          EXPECT_EQ(c, 0) << p;
        }
        if (editingPage && r == 0) {
          EXPECT_FALSE(IsTextKind(d->kind)) << p;
        }
      }
    }
  }
}

TEST_F(DeliveredMenusTest, EveryPlaceIsDefinedAndEveryPageUsed) {
  for (int p = 0; p < kMenuPages; ++p) {
    int used = 0;
    for (int c = 0; c < kMenuColumns; ++c) {
      for (int r = 0; r < kMenuRows; ++r) {
        int n = menus_->Place(p, c, r);
        if (n < 0) continue;
        ++used;
        EXPECT_NE(menus_->Definition(n), nullptr) << p << " " << c << " " << r;
      }
    }
    EXPECT_GT(used, 0) << p;
    EXPECT_GE(menus_->Place(p, 0, 0), 0) << p;  // a page opens on place (0, 0)
  }
}

// A field too long for the reader would end a file early and silently drop every
// line after it: every line of the three files must be taken.
TEST_F(DeliveredMenusTest, EveryLineOfTheMenuFilesIsTaken) {
  auto lines = [this](const char* name) {
    std::string text = data_.ReadData(name);
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  };
  int defined = 0;
  for (int n = 0; n < kDefinitionCount; ++n) defined += menus_->Definition(n) != nullptr;
  EXPECT_EQ(defined, lines(kDefinitionsFileName));
  int places = 0;
  for (int p = 0; p < kMenuPages; ++p)
    for (int c = 0; c < kMenuColumns; ++c)
      for (int r = 0; r < kMenuRows; ++r) places += menus_->Place(p, c, r) >= 0;
  EXPECT_EQ(places, lines(kPageLayoutFileName));
  int choices = 0;
  for (int list = 0; list < kChoiceListCount; ++list) choices += menus_->ChoiceCount(list);
  EXPECT_EQ(choices, lines(kChoiceListsFileName));
}

// Choice widths are their texts' lengths, lists fit the four rows of the choices
// area, and no place text runs into the next column.
TEST_F(DeliveredMenusTest, TextsFitTheScreen) {
  for (int list = 0; list < kChoiceListCount; ++list) {
    int column = kChoicesLeft;
    int rows = menus_->ChoiceCount(list) > 0 ? 1 : 0;
    for (int i = 0; i < menus_->ChoiceCount(list); ++i) {
      const Choice* choice = menus_->ChoiceAt(list, i);
      EXPECT_EQ(choice->width, static_cast<int>(choice->text.size())) << list << " " << i;
      if (column + choice->width + 2 > kChoicesRight) {
        column = kChoicesLeft;
        ++rows;
      }
      column += choice->width + 2;
    }
    EXPECT_LE(rows, kChoicesRows) << list;
  }
  for (int n = 0; n < kDefinitionCount; ++n) {
    const ParameterDefinition* d = menus_->Definition(n);
    if (d == nullptr || IsTextKind(d->kind)) continue;
    int longest = 0;
    bool labelOnly = d->kind == kKindAction || d->record == 102 || d->record == 103;
    for (int i = 0; !labelOnly && i < menus_->ChoiceCount(d->list); ++i)
      longest = std::max(longest, static_cast<int>(menus_->ChoiceAt(d->list, i)->text.size()));
    int cells = static_cast<int>(d->label.size()) + (labelOnly ? 0 : 1 + longest);
    EXPECT_LE(cells, kPlaceCells) << n;
  }
}

}  // namespace
}  // namespace pxterm
