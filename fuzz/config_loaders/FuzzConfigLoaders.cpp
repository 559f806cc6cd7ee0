// Fuzzes the configuration file loaders. The first byte of an input chooses what
// reads the rest, from memory, through the same field reader as a real file:
//   0  ReadField alone, with a buffer of exactly max bytes (max from the next byte)
//   1  the settings loader      2  the parameter definitions   3  the page layout
//   4  the choice lists         5  the tab file
// (the byte's value modulo 6, so the digits '0' to '5' name them in the seeds).
// The tables must stay within their bounds; a loaded parameter set and tab table
// must also save and load back equal, checked on a sample of the inputs.
#include <cstdint>
#include <cstring>
#include <memory>

#include "FuzzSupport.h"
#include "platform/Files.h"
#include "setup/FieldReader.h"
#include "setup/MenuDefinitions.h"
#include "setup/SettingsFiles.h"
#include "setup/TabFile.h"

namespace {

using namespace pxterm;
using fuzz::Check;

constexpr unsigned kRoundTripEvery = 16;

void FuzzReadField(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  const int max = 1 + data[0] % 160;
  File file = File::OverMemory(data + 1, size - 1);
  auto buffer = std::make_unique<char[]>(max);  // exactly max bytes: overruns are caught
  for (int guard = 0; guard < 100000; ++guard) {
    int result = ReadField(buffer.get(), file, max);
    Check(result >= 0 && result <= 2, "result code");
    Check(std::strlen(buffer.get()) < static_cast<std::size_t>(max), "field length");
    if (result == FieldEndOfFile) break;
  }
}

void FuzzSettings(File& input, ParameterSet& params) {
  LoadSettings(input, params, 0);
  for (int k = 0; k < kParameterCount; ++k) {
    const ParameterRecord& record = params.records[0][k];
    Check(record.value >= -999 && record.value <= 9999, "value width");
    Check(record.text.size() <= kSettingsTextMax && record.name.size() <= kSettingsNameMax, "text length");
  }
  static fuzz::EveryNth roundTrip(kRoundTripEvery);
  if (!roundTrip.Next()) return;
  const RootFolder& root = fuzz::ScratchRoot();
  Check(SaveSettings(root, params, "auxvals.txt", 0), "save");
  LoadSettings(root, params, "auxvals.txt", 1);
  for (int k = 0; k < kParameterCount; ++k) {
    const ParameterRecord& a = params.records[0][k];
    const ParameterRecord& b = params.records[1][k];
    Check(a.value == b.value && a.text == b.text && a.name == b.name, "settings round trip");
  }
}

// Every place, definition and choice as the setup dialog reaches them.
void CheckMenus(const MenuDefinitions& menus) {
  for (int n = 0; n < kDefinitionCount; ++n) {
    const ParameterDefinition& definition = menus.definitions[n];
    Check(definition.record >= 0 && definition.record < kDefinitionCount, "definition record");
    Check(definition.label.size() <= 39, "label length");
  }
  for (int page = 0; page < kMenuPages; ++page) {
    for (int column = 0; column < kMenuColumns; ++column) {
      for (int row = 0; row < kMenuRows; ++row) {
        int n = menus.Place(page, column, row);
        Check(n >= -1 && n < kDefinitionCount, "place");
        if (n >= 0 && menus.Definition(n) != nullptr) menus.ChoiceAt(menus.Definition(n)->list, 0);
      }
    }
  }
  for (int list = -1; list <= kChoiceListCount; ++list) {
    const int count = menus.ChoiceCount(list);
    Check(count >= 0 && count <= kChoicesPerList, "choice count");
    Check(count == 0 || menus.ChoiceAt(list, count - 1) != nullptr, "last choice");
    Check(menus.ChoiceAt(list, count) == nullptr, "end of list");
    for (int choice = 0; choice < count; ++choice) {
      const Choice& item = menus.lists[list].choices[choice];
      Check(item.width > 0 && item.text.size() <= 49, "choice");
    }
  }
}

void FuzzTabs(File& input, TabStopTable& table) {
  LoadTabFile(input, table);
  static fuzz::EveryNth roundTrip(kRoundTripEvery);
  if (!roundTrip.Next()) return;
  const RootFolder& root = fuzz::ScratchRoot();
  Check(SaveTabFile(root, table), "save tabs");
  TabStopTable again;
  LoadTabFile(root, again);
  for (int row = 0; row < kTabRows; ++row) {
    // A row holding a comma, CR or LF cannot come back the same; loaded rows never do.
    Check(std::memcmp(table.Row(row), again.Row(row), kTabColumns) == 0, "tab round trip");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static auto params = std::make_unique<ParameterSet>();
  static auto menus = std::make_unique<MenuDefinitions>();
  static TabStopTable table;
  File input = File::OverMemory(data + 1, size - 1);
  switch (data[0] % 6) {
    case 0: FuzzReadField(data + 1, size - 1); break;
    case 1: FuzzSettings(input, *params); break;
    case 2: LoadDefinitions(input, *menus); CheckMenus(*menus); break;
    case 3: LoadPageLayout(input, *menus); CheckMenus(*menus); break;
    case 4: LoadChoiceLists(input, *menus); CheckMenus(*menus); break;
    case 5: FuzzTabs(input, table); break;
  }
  return 0;
}
