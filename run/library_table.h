// The library table beside a drawing for today's editor: the file that
// tells the editor where the library of each nickname is. Several runs
// into one folder share it, each keeping its own entry.
#pragma once

#include <string>

namespace plancopy {

// The table's name in the folder of `destination`.
std::string LibraryTableOf(const std::string& destination);

// The entry naming the library `libraryFile` (a file name in the table's
// folder) under `nickname`.
std::string TableEntry(const std::string& nickname,
                       const std::string& libraryFile);

// What becomes of a table.
struct TableMerge {
  bool write = false;  // `text` replaces the table; else it stays as it is
  std::string text;
  std::string warning;  // why it stays, when it is not ours to change
};

// The table that holds the entry of `libraryFile` for `nickname` (see
// TableEntry), from the `existing` one (nullptr when there is none). Every
// other byte stays: an entry of that nickname is replaced when it names the
// same library, or the new one goes before the table's closing parenthesis. A
// table whose entry of that nickname names another library, or a file that is
// no table, stays as it is, with a warning.
TableMerge MergeTable(const std::string* existing, const std::string& nickname,
                      const std::string& libraryFile);

// Reads the whole file `name` into `text`; `exists` false when there is
// none. Returns 0, the error number, or kNoRegularFile for a file that is
// none (a FIFO put there during the run, say), which is not read.
constexpr int kNoRegularFile = -1;
int ReadWholeFile(const std::string& name, std::string* text, bool* exists);

}  // namespace plancopy
