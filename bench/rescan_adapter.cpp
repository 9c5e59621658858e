// Puts the plain rescanning lookup behind the converter's lookup interface,
// for the benchmark's comparison build.
#include <cstdio>

#include "library/lookup.h"
#include "model/rescan_lookup.h"
#include "run/files.h"

bool ReturnDimCmp(int* width, int* height, const char* name) {
  bool found = RescanDimCmp(FileSdtLib, width, height, name);
  if (std::ferror(FileSdtLib)) FileSdtLibReadFailed = true;
  return found;
}

void ResetComponentLookup() {}
