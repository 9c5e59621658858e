// Finds a component's body size in the library source.
#pragma once

// Looks `name` up in the library (`FileSdtLib`) and sets *width and
// *height to the sizes of its size line, times 100. Returns false, after
// printing a warning, when the name or its size line is missing; both sizes
// are 0 unless a size line was read.
bool ReturnDimCmp(int* width, int* height, const char* name);

// Forgets what earlier lookups learned of the library: called when a run
// starts on a new library stream.
void ResetComponentLookup();
