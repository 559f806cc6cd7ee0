// pxterm: the terminal program. For now it prepares the root folder; the window,
// the host ports and the main loop come next.

#include <cstdio>
#include <string>

#include "app/CommandLine.h"
#include "app/DataFolder.h"

namespace {

int Prepare(const pxterm::CommandLine& options, const std::string& rootDir) {
  std::string delivered = pxterm::FindDeliveredData(options.programPath);
  if (delivered.empty()) {
    std::fprintf(stderr, "pxterm: cannot find the delivered data folder (set PXTERM_DATA_DIR)\n");
    return 1;
  }
  pxterm::PrepareResult result = pxterm::PrepareDataFolder(delivered, rootDir);
  std::printf("pxterm: root folder %s\n", rootDir.c_str());
  if (result.copied.empty()) {
    std::printf("  every delivered file was already there; nothing copied\n");
  }
  for (const std::string& name : result.copied) std::printf("  copied %s\n", name.c_str());
  for (const std::string& problem : result.problems) {
    std::fprintf(stderr, "pxterm: %s\n", problem.c_str());
  }
  return result.ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  pxterm::CommandLine options;
  std::string error;
  if (!pxterm::ParseCommandLine(argc, argv, &options, &error)) {
    std::fprintf(stderr, "pxterm: %s\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(pxterm::UsageText().c_str(), stdout);
    return 0;
  }
  std::string rootDir = options.rootDir.empty() ? pxterm::DefaultRootFolder() : options.rootDir;
  if (options.prepare) return Prepare(options, rootDir);

  std::string delivered = pxterm::FindDeliveredData(options.programPath);
  if (!delivered.empty() && !pxterm::DataFolderComplete(delivered, rootDir)) {
    int status = Prepare(options, rootDir);
    if (status != 0) return status;
  }
  std::fprintf(stderr,
               "pxterm: the terminal window is not built yet in this version; the root folder\n"
               "%s is prepared and its configuration files load with the tests.\n",
               rootDir.c_str());
  return 1;
}
