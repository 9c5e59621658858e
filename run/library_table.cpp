#include "run/library_table.h"

#include <fcntl.h>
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

// The text of the string in the list `(key "text")` directly inside
// `list`, as written between its quotes; empty when there is none.
std::string FieldOf(const std::string& text, const ListAt& list,
                    const std::string& key) {
  std::vector<ListAt> fields;
  std::size_t close = 0;
  std::string inside = text.substr(list.start, list.end - list.start);
  if (!ListsInside(inside, 0, &fields, &close)) return "";
  std::string head = "(" + key + " \"";
  for (const ListAt& field : fields) {
    if (inside.compare(field.start, head.size(), head) != 0) continue;
    std::size_t open = field.start + head.size() - 1;
    std::size_t end = StringEnd(inside, open);
    if (end == std::string::npos) return "";
    return inside.substr(open + 1, end - open - 2);
  }
  return "";
}

bool IsLibraryEntry(const std::string& text, const ListAt& list) {
  return text.compare(list.start, 4, "(lib") == 0 &&
         list.start + 4 < text.size() &&
         (text[list.start + 4] == ' ' || text[list.start + 4] == '(' ||
          text[list.start + 4] == '\n' || text[list.start + 4] == '\t');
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
  return "(lib (name \"" + nickname + "\")(type \"Legacy\")(uri \"" +
         UriOf(libraryFile) + "\")(options \"\")(descr \"\"))";
}

TableMerge MergeTable(const std::string* existing, const std::string& nickname,
                      const std::string& libraryFile) {
  std::string entry = TableEntry(nickname, libraryFile);
  if (existing == nullptr) return Changed("", NewTable(entry));
  const std::string& text = *existing;
  std::vector<ListAt> lists;
  std::size_t close = 0;
  if (text.compare(0, sizeof kTableStart - 1, kTableStart) != 0 ||
      !ListsInside(text, 0, &lists, &close)) {
    return LeftAsItIs("is no library table: left as it is; it needs " + entry);
  }
  for (const ListAt& list : lists) {
    if (!IsLibraryEntry(text, list) ||
        FieldOf(text, list, "name") != nickname) {
      continue;
    }
    if (FieldOf(text, list, "uri") != UriOf(libraryFile)) {
      return LeftAsItIs("its entry \"" + nickname +
                        "\" names another library: left as it is");
    }
    return Changed(text,
                   text.substr(0, list.start) + entry + text.substr(list.end));
  }
  std::string before = close > 0 && text[close - 1] == '\n' ? "" : "\n";
  return Changed(text, text.substr(0, close) + before + "  " + entry + "\n" +
                           text.substr(close));
}

int ReadWholeFile(const std::string& name, std::string* text, bool* exists) {
  text->clear();
  *exists = false;
  int descriptor = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return errno == ENOENT ? 0 : LastError();
  *exists = true;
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
