// The converter with the plain lookup that rescans the library for every
// part, for the benchmark's comparison.
#include "model/rescan_lookup.h"
#include "run/run.h"

int main(int argc, char** argv) {
  plancopy::RunSettings settings;
  settings.makeLookup = plancopy::MakeRescanLookup;
  return plancopy::PlancopyMain(argc, argv, settings);
}
