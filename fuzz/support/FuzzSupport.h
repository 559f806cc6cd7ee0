// What the fuzz targets share: a broken check that stops the run with a message
// (libFuzzer then keeps the input that broke it), the choice of the inputs that get
// the costly whole checks, and a scratch root folder for the round trips that save
// a table and load it back.
#pragma once

#include "platform/Files.h"

namespace pxterm::fuzz {

// Prints "broken: what" and aborts when condition is false.
void Check(bool condition, const char* what);

// Picks the first input and every nth after it. The checks that cost far more
// than a typical input (a save and reload, a scan of a whole store) run on this
// sample, so the fuzzer keeps its pace; an input saved for a failure is the first
// when run again alone, so it is always checked in full.
class EveryNth {
 public:
  explicit EveryNth(unsigned n) : n_(n) {}
  bool Next() { return count_++ % n_ == 0; }

 private:
  unsigned n_;
  unsigned count_ = 0;
};

// A root folder holding an empty data folder, made on first use in shared memory
// when the machine has it (saves then cost no disk writes) and removed at exit.
const RootFolder& ScratchRoot();

}  // namespace pxterm::fuzz
