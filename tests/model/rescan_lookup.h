// The plain size lookup that scans the library from its start on every
// call: the model the one-pass lookup must agree with, name by name.
#pragma once

#include <cstdio>

bool RescanDimCmp(std::FILE* library, int* width, int* height,
                  const char* name);
