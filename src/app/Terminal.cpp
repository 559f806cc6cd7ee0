// Loading the terminal's configuration into its context (see Terminal.h).

#include "app/Terminal.h"

#include <cstring>

#include "platform/Files.h"
#include "setup/FieldReader.h"
#include "setup/SettingsFiles.h"
#include "setup/TabFile.h"

namespace pxterm {

// Fills the terminal's tables from the data folder in a fixed order. LoadConfiguration does the
// whole start and calls LoadSettingsFiles for the part that can also be reloaded alone.
// LoadExitCode copies the code only after every check has passed, so a failure leaves it empty.
bool LoadExitCode(const RootFolder& root, char (&exitCode)[kExitCodeLength + 1]) {
  std::memset(exitCode, 0, sizeof exitCode);
  File file = File::OpenRead(root, DataFile(kExitCodeFileName));
  if (!file.IsOpen()) return false;
  char field[kExitCodeLength + 2];
  int end = ReadField(field, file, sizeof field);
  if (end == FieldEndOfFile && !file.AtEnd()) return false;  // longer than seven characters
  if (std::strlen(field) != kExitCodeLength) return false;
  for (int i = 0; i < kExitCodeLength; ++i) {
    // A space (0x20) is refused too, and a byte above 0x7F fails one of the two tests whether char
    // is signed or not.
    if (field[i] < 0x21 || field[i] > 0x7E) return false;
  }
  std::memcpy(exitCode, field, kExitCodeLength);
  return true;
}

namespace {

void Show(const LoadingProgress& progress, const char* figure) {
  // Progress is optional, and calling an empty std::function would throw.
  if (progress) progress(figure);
}

}  // namespace

void LoadSettingsFiles(const RootFolder& root, Terminal& terminal,
                       const LoadingProgress& progress) {
  LoadWorkingSettings(root, terminal.parameters);
  LoadTabFile(root, terminal.tabStops);
  Show(progress, "26% ");
  LoadFunctionKeys(root, terminal.functionKeys);
  Show(progress, "28% ");
}

void LoadConfiguration(const RootFolder& root, Terminal& terminal,
                       const LoadingProgress& progress) {
  LoadDefinitions(root, terminal.menus);
  Show(progress, "22% ");
  LoadPageLayout(root, terminal.menus);
  Show(progress, "24% ");
  LoadChoiceLists(root, terminal.menus);
  Show(progress, "25% ");
  LoadSettingsFiles(root, terminal, progress);
  LoadKeyCodes(root, terminal.keyCodes);
  Show(progress, "30% ");
  // The result can be dropped because RunStartup tests for an empty code itself.
  LoadExitCode(root, terminal.exitCode);
}

}  // namespace pxterm
