#include "run/sheet_libraries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "run/paths.h"

namespace plancopy {

namespace {

// Longer lines are no symbol library's: the file is passed over rather
// than held whole, which a file of zeros without a line end would need.
constexpr std::size_t kLongestLine = 64 * 1024;
constexpr std::size_t kReadSize = 64 * 1024;

const char* const kNotRegular = "not a regular file";
const char* const kNotConverted =
    "No such file or directory: its sheet is not converted yet (convert the "
    "sheets first, or use -r)";
const char* const kTooLong =
    "line longer than 65536 bytes: not a symbol library";

const char* KindReason(const struct stat& status) {
  return S_ISDIR(status.st_mode) ? std::strerror(EISDIR) : kNotRegular;
}

// Hands every line of `file` to `symbols`; returns nullptr, or why the
// file is no use.
const char* ReadLines(int file, SymbolCache& symbols) {
  std::vector<char> buffer(kReadSize);
  std::string line;  // the start of a line cut by the end of a read
  for (;;) {
    ssize_t count = read(file, buffer.data(), buffer.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return std::strerror(errno);
    if (count == 0) break;
    const char* at = buffer.data();
    const char* end = at + count;
    while (at < end) {
      const char* lineEnd = static_cast<const char*>(
          std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
      const char* stop = lineEnd != nullptr ? lineEnd : end;
      std::size_t piece = static_cast<std::size_t>(stop - at);
      if (line.size() + piece > kLongestLine) return kTooLong;
      if (lineEnd == nullptr) {
        line.append(at, piece);
        break;
      }
      if (line.empty()) {
        symbols.MergeLine(at, piece);
      } else {
        line.append(at, piece);
        symbols.MergeLine(line.data(), line.size());
        line.clear();
      }
      at = lineEnd + 1;
    }
  }
  // The last line may have no line end.
  if (!line.empty()) symbols.MergeLine(line.data(), line.size());
  return nullptr;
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
  close(opened);
  if (reason != nullptr) messages_.Warning(name.c_str(), reason);
}

const char* SheetLibraryFiles::Read(int file) {
  struct stat status;
  if (fstat(file, &status) != 0) return std::strerror(errno);
  if (!S_ISREG(status.st_mode)) return KindReason(status);
  symbols_.BeginMerge();
  const char* reason = ReadLines(file, symbols_);
  symbols_.EndMerge(reason == nullptr);
  return reason;
}

}  // namespace plancopy
