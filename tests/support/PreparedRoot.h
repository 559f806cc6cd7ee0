// A root prepared as `pxterm --prepare` prepares one, for the tests of the running
// terminal: the delivered data and the font, for a client of 640 x 480. Under
// ctest the template is made once per test run (the prepare_test_root fixture,
// named by PXTERM_PREPARED_ROOT); a test program run alone makes its own once.
// Each test works on its own copy.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/DataFolder.h"
#include "support/TempRoot.h"

namespace pxterm::testing {

constexpr int kTestClientWidth = 640;
constexpr int kTestClientHeight = 480;

inline const std::filesystem::path& PreparedRootTemplate() {
  struct Template {
    Template() {
      const char* shared = std::getenv("PXTERM_PREPARED_ROOT");
      if (shared != nullptr && std::filesystem::is_directory(shared)) {
        dir = shared;
        return;
      }
      own = std::make_unique<TempRoot>();
      dir = own->Path("prepared");
      PrepareDataFolder(PXTERM_DELIVERED_DATA, dir.string());
    }
    std::unique_ptr<TempRoot> own;
    std::filesystem::path dir;
  };
  static const Template prepared;
  return prepared.dir;
}

class PreparedRoot : public TempRoot {
 public:
  PreparedRoot() : TempRoot(PreparedRootTemplate()) {}
};

}  // namespace pxterm::testing
