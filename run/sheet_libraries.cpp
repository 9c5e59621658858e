#include "run/sheet_libraries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "run/paths.h"
#include "text/line_reader.h"

namespace plancopy {

namespace {

// Longer lines are no symbol library's: the file is passed over rather
// than held whole, which a file of zeros without a line end would need.
constexpr std::size_t kLongestLine = 64 * 1024;

const char* const kNotRegular = "not a regular file";
const char* const kNotConverted =
    "No such file or directory: its sheet is not converted yet (convert the "
    "sheets first, or use -r)";
const char* const kTooLong =
    "line longer than 65536 bytes: not a symbol library";

const char* KindReason(const struct stat& status) {
  return S_ISDIR(status.st_mode) ? std::strerror(EISDIR) : kNotRegular;
}

// Hands every line of `stream` to `symbols`, without its line end;
// returns nullptr, or why the file is no use.
const char* ReadLines(std::FILE* stream, SymbolCache& symbols) {
  LineReader reader(stream);
  std::size_t length = 0;
  // A piece one byte longer than the longest line ends with its line end.
  while (const char* piece = reader.NextPiece(kLongestLine + 1, &length)) {
    bool ended = piece[length - 1] == '\n';
    if (!ended && length > kLongestLine) return kTooLong;
    symbols.MergeLine(piece, ended ? length - 1 : length);
  }
  return reader.Error() != 0 ? std::strerror(reader.Error()) : nullptr;
}

}  // namespace

SheetLibraryFiles::SheetLibraryFiles(SymbolCache& symbols, Messages& messages,
                                     bool inDesign)
    : symbols_(symbols),
      messages_(messages),
      folder_(FolderOf(symbols.fileName())),
      inDesign_(inDesign) {}

void SheetLibraryFiles::Merge(const std::string& sheetFile) {
  if (sheetFile.empty()) return;
  std::string name =
      CacheNameOf(sheetFile[0] == '/' ? sheetFile : folder_ + sheetFile);
  if (name == symbols_.fileName()) return;
  struct stat link;
  if (lstat(name.c_str(), &link) != 0) {
    // A sheet not converted yet has no cache: a run of one drawing says
    // how to have it; a run of a whole design has told about its sheets.
    if (errno != ENOENT && errno != ENOTDIR) {
      messages_.Warning(name.c_str(), std::strerror(errno));
    } else if (!inDesign_ && toldMissing_.insert(name).second) {
      messages_.Warning(name.c_str(), kNotConverted);
    }
    return;
  }
  // A link that leads nowhere (or round in a loop) exists: it is told.
  struct stat status = link;
  int linkError = 0;
  if (S_ISLNK(link.st_mode) && stat(name.c_str(), &status) != 0) {
    linkError = errno;
    status = link;
  }
  auto file = std::make_pair(static_cast<unsigned long>(status.st_dev),
                             static_cast<unsigned long>(status.st_ino));
  if (!met_.insert(file).second) return;
  const char* reason = linkError != 0            ? std::strerror(linkError)
                       : S_ISREG(status.st_mode) ? nullptr
                                                 : KindReason(status);
  if (reason != nullptr) {
    messages_.Warning(name.c_str(), reason);
    return;
  }
  struct stat own;
  if (stat(symbols_.fileName().c_str(), &own) == 0 && IsSameFile(own, status))
    return;
  // Checked before it is opened, so that a FIFO is never opened; opened
  // without waiting, and checked again, in case the name changed hands.
  int opened = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (opened < 0) {
    messages_.Warning(name.c_str(), std::strerror(errno));
    return;
  }
  reason = Read(opened);
  if (reason != nullptr) messages_.Warning(name.c_str(), reason);
}

const char* SheetLibraryFiles::Read(int file) {
  struct stat status;
  const char* reason = nullptr;
  std::FILE* stream = nullptr;
  if (fstat(file, &status) != 0) {
    reason = std::strerror(errno);
  } else if (!S_ISREG(status.st_mode)) {
    reason = KindReason(status);
  } else if ((stream = fdopen(file, "r")) == nullptr) {
    reason = std::strerror(errno);
  }
  if (reason != nullptr) {
    close(file);
    return reason;
  }
  symbols_.BeginMerge();
  reason = ReadLines(stream, symbols_);
  symbols_.EndMerge(reason == nullptr);
  std::fclose(stream);  // and the file with it
  return reason;
}

}  // namespace plancopy
