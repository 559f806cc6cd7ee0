// Fuzzes every configuration file loader: the input becomes each configuration
// file in turn under a temporary root, every loader reads it, and the tables must
// stay within their bounds; a loaded parameter set must save and load back equal.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/Files.h"
#include "setup/FieldReader.h"
#include "setup/MenuDefinitions.h"
#include "setup/SettingsFiles.h"
#include "setup/TabFile.h"

namespace {

using namespace pxterm;

// Unlike assert, this also runs in builds with NDEBUG; the abort is what makes the fuzzer keep the
// input as a crash.
void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}

// Never destroyed, so the clean-up at exit can still read it.
const std::string& RootDir() {
  // The lambda runs on the first call only, so every input in one process shares the same folder.
  static const std::string* dir = new std::string([] {
    std::string pattern = (::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
    pattern += "/pxterm-fuzz-XXXXXX";
    // mkdtemp replaces the six X characters inside pattern itself, so from here on pattern holds
    // the real folder name.
    Check(::mkdtemp(pattern.data()) != nullptr, "temporary root");
    RootFolder root(pattern);
    Check(MakeDirectory(root, kDataFolder), "data folder");
    // The handler captures nothing, because atexit takes a plain function pointer, and asks
    // RootDir() for the path again. The error_code overload keeps a failed removal from throwing
    // during exit.
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(RootDir(), ignored);
    });
    return pattern;
  }());
  return *dir;
}

void WriteDataFile(const RootFolder& root, const char* name, const std::uint8_t* data, std::size_t size) {
  File file = File::Create(root, DataFile(name));
  Check(file.IsOpen(), "create input file");
  // An empty input skips the write and leaves an empty file, which the loaders must cope with too.
  Check(size == 0 || file.Write(data, size) == size, "write input file");
}

void FuzzReadField(const RootFolder& root) {
  // Each size rereads the file from its start. A max of 1 has room for the terminator alone, so
  // the length check below then demands an empty string.
  for (int max : {1, 3, 4, 29, 150}) {
    File file = File::OpenRead(root, DataFile("field.txt"));
    auto buffer = std::make_unique<char[]>(max);  // exactly max bytes: overruns are caught
    // The guard bounds the calls for each size, so a reader that never reports the end of the file
    // cannot hang the run.
    for (int guard = 0; guard < 100000; ++guard) {
      int result = ReadField(buffer.get(), file, max);
      Check(result >= 0 && result <= 2, "result code");
      Check(std::strlen(buffer.get()) < static_cast<std::size_t>(max), "field length");
      if (result == FieldEndOfFile) break;
    }
  }
}

// Set 0 takes the raw input and is checked first; it is then saved under a second name and read
// into set 1, so the two sets can be compared record by record.
void FuzzSettings(const RootFolder& root, ParameterSet& params) {
  LoadSettings(root, params, "eiavals.txt", 0);
  for (int k = 0; k < kParameterCount; ++k) {
    const ParameterRecord& record = params.records[0][k];
    // Both limits are four characters wide, "-999" and "9999".
    Check(record.value >= -999 && record.value <= 9999, "value width");
    Check(record.text.size() <= kSettingsTextMax && record.name.size() <= kSettingsNameMax, "text length");
  }
  Check(SaveSettings(root, params, "auxvals.txt", 0), "save");
  LoadSettings(root, params, "auxvals.txt", 1);
  for (int k = 0; k < kParameterCount; ++k) {
    const ParameterRecord& a = params.records[0][k];
    const ParameterRecord& b = params.records[1][k];
    Check(a.value == b.value && a.text == b.text && a.name == b.name, "settings round trip");
  }
}

// All three loaders fill the same tables before anything is checked, so the checks see
// definitions, layout and lists in combination.
void FuzzMenus(const RootFolder& root, MenuDefinitions& menus) {
  LoadDefinitions(root, menus);
  LoadPageLayout(root, menus);
  LoadChoiceLists(root, menus);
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
        // The result is dropped on purpose: the call is made so that a bad list number taken from
        // a definition is exercised. A place of -1 holds no definition and is skipped.
        if (n >= 0 && menus.Definition(n) != nullptr) menus.ChoiceAt(menus.Definition(n)->list, 0);
      }
    }
  }
  // The loop starts one below the first list and ends one past the last, so out-of-range list
  // numbers must also give a count within bounds and no choice.
  for (int list = -1; list <= kChoiceListCount; ++list) {
    int count = menus.ChoiceCount(list);
    Check(count >= 0 && count <= kChoicesPerList, "choice count");
    for (int choice = 0; choice < count; ++choice) {
      const Choice* item = menus.ChoiceAt(list, choice);
      Check(item != nullptr && item->width > 0 && item->text.size() <= 49, "choice");
    }
    // With a count of 3, choices 0 to 2 must exist and choice 3 must be null.
    Check(menus.ChoiceAt(list, count) == nullptr, "end of list");
  }
}

void FuzzTabs(const RootFolder& root, TabStopTable& table) {
  LoadTabFile(root, table);
  Check(SaveTabFile(root, table), "save tabs");
  // A new table, so a row can match only through what the reload put there.
  TabStopTable again;
  LoadTabFile(root, again);
  for (int row = 0; row < kTabRows; ++row) {
    // A row holding a comma, CR or LF cannot come back the same; loaded rows never do.
    Check(std::memcmp(table.Row(row), again.Row(row), kTabColumns) == 0, "tab round trip");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The tables outlive the call, so each input loads over what earlier ones left.
  static auto params = std::make_unique<ParameterSet>();
  static auto menus = std::make_unique<MenuDefinitions>();
  static TabStopTable table;
  RootFolder root(RootDir());
  // Every file gets the same bytes before any loader runs; auxvals.txt is left out because
  // FuzzSettings writes it itself.
  for (const char* name : {"field.txt", "eiavals.txt", kDefinitionsFileName, kPageLayoutFileName,
                           kChoiceListsFileName, kTabFileName}) {
    WriteDataFile(root, name, data, size);
  }
  FuzzReadField(root);
  FuzzSettings(root, *params);
  FuzzMenus(root, *menus);
  FuzzTabs(root, table);
  return 0;
}
