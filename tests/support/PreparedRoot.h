// A root prepared as `pxterm --prepare` prepares one, for the tests of the running
// terminal: the delivered data, the font and the glyph atlases for 640 x 480, made
// once per test program; each test works on its own copy.
#pragma once

#include <filesystem>

#include "app/DataFolder.h"
#include "support/TempRoot.h"

namespace pxterm::testing {

constexpr int kTestClientWidth = 640;
constexpr int kTestClientHeight = 480;

inline const std::filesystem::path& PreparedRootTemplate() {
  struct Template {
    Template() {
      dir = root.Path("prepared");
      PrepareDataFolder(PXTERM_DELIVERED_DATA, dir.string(), kTestClientWidth, kTestClientHeight);
    }
    TempRoot root;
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
