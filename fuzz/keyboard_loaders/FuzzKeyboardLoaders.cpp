// Fuzz target for the keyboard files. The first byte of an input chooses the
// loader that reads the rest, from memory, through the same field reader as a
// real file: 0 keycodes.txt, 1 fkeys.txt, 2 a numbered default file fkeys<n>.txt
// (the byte's value modulo 3, so the digits '0' to '2' name them in the seeds).
// Every key must look up to a byte; a loaded function-key table must also come
// back unchanged from a save and a reload, checked on a sample of the inputs.
#include <cstdint>
#include <memory>

#include "FuzzSupport.h"
#include "keyboard/FunctionKeys.h"
#include "keyboard/KeyCodeTable.h"
#include "platform/Files.h"

namespace {

using namespace pxterm;
using fuzz::Check;

// A save and reload of the whole table costs as much as a few dozen loads.
constexpr unsigned kRoundTripEvery = 32;
constexpr unsigned kLookupsEvery = 16;

bool SameEntries(const FunctionKeyTable& a, const FunctionKeyTable& b) {
  for (int g = 0; g < kFunctionKeyGroups; ++g)
    for (int k = 0; k < kFunctionKeys; ++k)
      for (int e = 0; e < kFunctionKeyEntries; ++e) {
        const FunctionKeyEntry& x = a.entries[g][k][e];
        const FunctionKeyEntry& y = b.entries[g][k][e];
        if (x.name != y.name || x.text != y.text || x.label != y.label || x.number != y.number)
          return false;
      }
  return true;
}

void FuzzKeyCodes(File& input) {
  static KeyCodeTable codes;
  LoadKeyCodes(input, codes);
  // Where a lookup reads depends on the key code alone, not on the table's
  // contents: every key looked up in a sample of the tables is enough.
  static fuzz::EveryNth lookups(kLookupsEvery);
  if (!lookups.Next()) return;
  for (int code = -1; code <= 0x180; ++code) {
    int byte = LookupKeyChar(codes, code, code & 1, code & 2, code & 4, code & 8);
    Check(byte >= 0 && byte <= 0xFF, "key byte");
  }
}

void FuzzFunctionKeys(File& input) {
  static auto keys = std::make_unique<FunctionKeyTable>();
  static auto again = std::make_unique<FunctionKeyTable>();
  LoadFunctionKeys(input, *keys);
  static fuzz::EveryNth roundTrip(kRoundTripEvery);
  if (!roundTrip.Next()) return;
  const RootFolder& root = fuzz::ScratchRoot();
  Check(SaveFunctionKeys(root, *keys), "save");
  Check(LoadFunctionKeys(root, *again), "reload");
  Check(SameEntries(*keys, *again), "function-key round trip");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static auto defaults = std::make_unique<DefaultKeyTable>();
  File input = File::OverMemory(data + 1, size - 1);
  switch (data[0] % 3) {
    case 0: FuzzKeyCodes(input); break;
    case 1: FuzzFunctionKeys(input); break;
    case 2: LoadDefaultKeys(input, *defaults); break;
  }
  return 0;
}
