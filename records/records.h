// The record dispatcher and the converters of each source record kind.
// Every converter reads its record from `line` (a 1024-byte buffer) and
// writes its destination lines at once; block converters read the rest of
// their block from `source` into the same buffer.
#pragma once

#include <cstdio>

// Converts every top-level record of `source` up to "END()" or the end.
void ReadSdtData(std::FILE* source, std::FILE* destination, char* line);

// The simple drawing records, converted by the dispatcher itself; each
// takes the record's arguments (the text after its keyword's separator).
// Free texts and labels differ only in `firstLine`, the template of their
// first destination line; wires, drawn lines and buses only in `segment`.
void ReadSdtText(std::FILE* destination, const char* arguments,
                 const char* firstLine);
void ReadSdtNoConn(std::FILE* destination, const char* arguments);
void ReadSdtJunction(std::FILE* destination, const char* arguments);
void ReadSdtSegment(std::FILE* destination, const char* arguments,
                    const char* segment);
void ReadSdtEntry(std::FILE* destination, const char* arguments);

void ReadSdtPart(std::FILE* source, std::FILE* destination, char* line);
void ReadSdtPower(std::FILE* destination, char* line);
void ReadSdtSheet(std::FILE* source, std::FILE* destination, char* line);
void ReadSdtModPort(std::FILE* destination, char* line);
