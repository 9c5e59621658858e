#include "run/library_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <vector>

#include "run/paths.h"
#include "text/last_error.h"

namespace plancopy {

namespace {

constexpr char kTableStart[] = "(sym_lib_table";

std::string UriOf(const std::string& libraryFile) {
  // The folder of the drawing the editor opened: a plain relative path is
  // read from wherever the editor was started.
  return "${KIPRJMOD}/" + libraryFile;
}

// A list's place in the table's text: from its "(" to its ")".
struct ListAt {
  std::size_t start, end;
};

// Where the string that begins at `at` (its opening double quote) ends,
// its closing quote included; a backslash keeps the next byte in it.
std::size_t StringEnd(const std::string& text, std::size_t at) {
  for (std::size_t i = at + 1; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == '"') {
      return i + 1;
    }
  }
  return std::string::npos;
}

// The lists directly inside the list that opens at `open`, and in `close`
// where that list closes; false when it does not.
bool ListsInside(const std::string& text, std::size_t open,
                 std::vector<ListAt>* lists, std::size_t* close) {
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = open; i < text.size();) {
    char c = text[i];
    if (c == '"') {
      i = StringEnd(text, i);
      if (i == std::string::npos) return false;
      continue;
    }
    if (c == '(' && ++depth == 2) start = i;
    if (c == ')') {
      if (depth == 2) lists->push_back({start, i + 1});
      if (--depth == 0) {
        *close = i;
        return true;
      }
    }
    ++i;
  }
  return false;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The word or the string at `*at` or after the blanks there, as it reads
// (a string without its quotes, its escapes taken), and `*at` past it.
std::string TokenAt(const std::string& text, std::size_t* at) {
  std::size_t i = *at;
  while (i < text.size() && IsBlank(text[i])) ++i;
  std::string token;
  if (i < text.size() && text[i] == '"') {
    for (++i; i < text.size() && text[i] != '"'; ++i) {
      if (text[i] == '\\' && i + 1 < text.size()) ++i;
      token += text[i];
    }
    if (i < text.size()) ++i;
  } else {
    while (i < text.size() && !IsBlank(text[i]) && text[i] != '(' &&
           text[i] != ')') {
      token += text[i++];
    }
  }
  *at = i;
  return token;
}

// The first word of the list at `list`: "lib" for "(lib ...)".
std::string HeadOf(const std::string& text, const ListAt& list) {
  std::size_t at = list.start + 1;
  return TokenAt(text, &at);
}

// The value of the list `(key value)` directly inside `list`, as it reads;
// empty when there is none. Older tables leave their values unquoted.
std::string FieldOf(const std::string& text, const ListAt& list,
                    const std::string& key) {
  std::vector<ListAt> fields;
  std::size_t close = 0;
  if (!ListsInside(text, list.start, &fields, &close)) return "";
  for (const ListAt& field : fields) {
    std::size_t at = field.start + 1;
    if (TokenAt(text, &at) == key) return TokenAt(text, &at);
  }
  return "";
}

bool IsLibraryEntry(const std::string& text, const ListAt& list) {
  return HeadOf(text, list) == "lib";
}

// `value` as a string of the table: a double quote or a backslash in it
// (a file's name may hold them) escaped.
std::string Quoted(const std::string& value) {
  std::string quoted = "\"";
  for (char c : value) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// Where the table's own list opens: after blanks and a byte order mark.
std::size_t TableStart(const std::string& text) {
  std::size_t at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  while (at < text.size() && IsBlank(text[at])) ++at;
  if (at == text.size() || text[at] != '(') return std::string::npos;
  std::size_t head = at + 1;
  return TokenAt(text, &head) == "sym_lib_table" ? at : std::string::npos;
}

std::string NewTable(const std::string& entry) {
  return std::string(kTableStart) + "\n  " + entry + "\n)\n";
}

TableMerge Changed(const std::string& existing, std::string text) {
  TableMerge merge;
  merge.write = text != existing;
  merge.text = std::move(text);
  return merge;
}

TableMerge LeftAsItIs(std::string warning) {
  TableMerge merge;
  merge.warning = std::move(warning);
  return merge;
}

}  // namespace

std::string LibraryTableOf(const std::string& destination) {
  return FolderOf(destination) + "sym-lib-table";
}

std::string TableEntry(const std::string& nickname,
                       const std::string& libraryFile) {
  return "(lib (name " + Quoted(nickname) + ")(type \"Legacy\")(uri " +
         Quoted(UriOf(libraryFile)) + ")(options \"\")(descr \"\"))";
}

TableMerge MergeTable(const std::string* existing, const std::string& nickname,
                      const std::string& libraryFile) {
  std::string entry = TableEntry(nickname, libraryFile);
  if (existing == nullptr) return Changed("", NewTable(entry));
  const std::string& text = *existing;
  std::vector<ListAt> lists;
  std::size_t close = 0;
  std::size_t start = TableStart(text);
  if (start == std::string::npos || !ListsInside(text, start, &lists, &close)) {
    return LeftAsItIs("is no library table: left as it is; it needs " + entry);
  }
  for (const ListAt& list : lists) {
    if (!IsLibraryEntry(text, list) ||
        FieldOf(text, list, "name") != nickname) {
      continue;
    }
    if (FieldOf(text, list, "uri") != UriOf(libraryFile)) {
      return LeftAsItIs("its entry \"" + nickname +
                        "\" names another library: left as it is; this "
                        "library needs " +
                        entry + " under another name");
    }
    return Changed(text,
                   text.substr(0, list.start) + entry + text.substr(list.end));
  }
  // The table's own line ends, CR LF where it has them.
  const char* end = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
  std::string before = close > 0 && text[close - 1] == '\n' ? "" : end;
  return Changed(text, text.substr(0, close) + before + "  " + entry + end +
                           text.substr(close));
}

int ReadWholeFile(const std::string& name, std::string* text, bool* exists) {
  text->clear();
  *exists = false;
  // Without waiting for a writer, should a FIFO have taken its place.
  int descriptor = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return errno == ENOENT ? 0 : LastError();
  *exists = true;
  struct stat status;
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(descriptor);
    return kNoRegularFile;
  }
  char buffer[8192];
  int error = 0;
  for (;;) {
    ssize_t count = read(descriptor, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) error = LastError();
    if (count <= 0) break;
    text->append(buffer, static_cast<std::size_t>(count));
  }
  close(descriptor);
  return error;
}

}  // namespace plancopy
