#include "library/symbol_cache.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "text/text.h"

namespace plancopy {

namespace {

constexpr long kMostUnits = 255;

// The editor reads a symbol's name as one word, and its texts between
// double quotes: a name that cannot be written so gets no symbol.
bool IsWritableName(const std::string& name) {
  if (name.empty()) return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7F || c == '"';
  });
}

long UnitCount(long unit) { return std::min(std::max(unit, 1L), kMostUnits); }

// The letters a part's reference begins with ("U" of "U5"); "U" when it
// begins with none, as the default reference "#NAME" does.
std::string ReferencePrefix(const std::string& reference) {
  std::size_t letters = 0;
  while (letters < reference.size() &&
         ((reference[letters] >= 'A' && reference[letters] <= 'Z') ||
          (reference[letters] >= 'a' && reference[letters] <= 'z'))) {
    ++letters;
  }
  return letters == 0 ? "U" : reference.substr(0, letters);
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::vector<std::string> Words(const std::string& line) {
  std::istringstream stream(line);
  std::vector<std::string> words;
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

std::string Joined(const std::vector<std::string>& words, std::size_t from,
                   std::size_t to) {
  std::string text;
  for (std::size_t i = from; i < to; ++i)
    text += (i > from ? " " : "") + words[i];
  return text;
}

bool SameFile(const std::string& first, const std::string& second) {
  if (first == second) return true;
  struct stat one, other;
  return stat(first.c_str(), &one) == 0 && stat(second.c_str(), &other) == 0 &&
         one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

}  // namespace

SymbolCache::SymbolCache(const std::string& destination, const HashKey& key)
    : folder_(destination.substr(0, destination.rfind('/') + 1)),
      fileName_(CacheNameOf(destination)),
      byName_(0, NameHash{key}) {}

SymbolCache::Symbol* SymbolCache::Meet(const std::string& name, long units) {
  auto found = byName_.find(name);
  if (found == byName_.end()) return nullptr;
  Symbol& symbol = symbols_[found->second];
  symbol.units = std::max(symbol.units, UnitCount(units));
  return &symbol;
}

void SymbolCache::Add(Symbol symbol) {
  byName_.emplace(symbol.name, symbols_.size());
  symbols_.push_back(std::move(symbol));
}

void SymbolCache::AddPart(const std::string& name, const std::string& reference,
                          ComponentSize size, long unit) {
  if (!IsWritableName(name) || Meet(name, unit) != nullptr) return;
  // A box centred on the origin, where the shifted position puts the
  // body's centre; the fields above and below it.
  int halfWidth = size.width / 2, halfHeight = size.height / 2;
  std::string above = std::to_string(halfHeight + 50LL);
  std::string below = std::to_string(-(halfHeight + 50LL));
  Symbol symbol;
  symbol.name = name;
  symbol.fieldsBeforeUnits =
      "DEF " + name + " " + ReferencePrefix(reference) + " 0 40 Y Y";
  symbol.fieldsAfterUnits = "F N";
  symbol.units = UnitCount(unit);
  symbol.body = {
      "F0 \"" + ReferencePrefix(reference) + "\" 0 " + above + " 50 H V C CNN",
      "F1 " + Quoted(name) + " 0 " + below + " 50 H V C CNN",
      "F2 \"\" 0 0 50 H I C CNN",
      "F3 \"\" 0 0 50 H I C CNN",
      "DRAW",
      "S " + std::to_string(-halfWidth) + " " + std::to_string(halfHeight) +
          " " + std::to_string(halfWidth) + " " + std::to_string(-halfHeight) +
          " 0 1 10 f",
      "ENDDRAW",
  };
  Add(std::move(symbol));
}

void SymbolCache::AddPower(const std::string& name) {
  if (!IsWritableName(name) || Meet(name, 1) != nullptr) return;
  // A stem and a bar, and the hidden power-input pin that joins every wire
  // it touches to the net of its name.
  Symbol symbol;
  symbol.name = name;
  symbol.fieldsBeforeUnits = "DEF " + name + " #PWR 0 0 Y Y";
  symbol.fieldsAfterUnits = "F P";
  symbol.body = {
      "F0 \"#PWR\" 0 -150 50 H I C CNN",
      "F1 " + Quoted(name) + " 0 150 50 H V C CNN",
      "F2 \"\" 0 0 50 H I C CNN",
      "F3 \"\" 0 0 50 H I C CNN",
      "DRAW",
      "P 2 0 1 0 0 0 0 50 N",
      "P 2 0 1 0 -50 50 50 50 N",
      "X " + name + " 1 0 0 0 U 50 50 1 1 W N",
      "ENDDRAW",
  };
  Add(std::move(symbol));
}

// `lines`: a DEF line and the lines after it, up to its ENDDEF excluded.
void SymbolCache::MergeDefinition(const std::vector<std::string>& lines) {
  std::vector<std::string> fields = Words(lines.front());
  if (fields.size() < 10 || !IsWritableName(fields[1])) return;
  long units = std::strtol(fields[7].c_str(), nullptr, 10);
  if (Meet(fields[1], units) != nullptr) return;
  Symbol symbol;
  symbol.name = fields[1];
  symbol.fieldsBeforeUnits = Joined(fields, 0, 7);
  symbol.fieldsAfterUnits = Joined(fields, 8, fields.size());
  symbol.units = UnitCount(units);
  symbol.body.assign(lines.begin() + 1, lines.end());
  Add(std::move(symbol));
}

void SymbolCache::Merge(std::istream& library) {
  std::vector<std::string> definition;
  for (std::string line; std::getline(library, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.compare(0, 4, "DEF ") == 0) {
      definition = {line};
    } else if (definition.empty()) {
      continue;
    } else if (line == "ENDDEF") {
      MergeDefinition(definition);
      definition.clear();
    } else {
      definition.push_back(line);
    }
  }
  // A definition without its ENDDEF is left out.
}

void SymbolCache::MergeSheet(const std::string& sheetFile, Messages& messages) {
  if (sheetFile.empty()) return;
  std::string path = sheetFile[0] == '/' ? sheetFile : folder_ + sheetFile;
  std::string cache = CacheNameOf(path);
  struct stat status;
  // A sheet not converted (yet) has no cache; a FIFO would never end.
  if (stat(cache.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return;
  if (SameFile(cache, fileName_)) return;
  auto file = std::make_pair(static_cast<unsigned long>(status.st_dev),
                             static_cast<unsigned long>(status.st_ino));
  if (!merged_.insert(file).second) return;
  std::ifstream stream(cache, std::ios::binary);
  if (!stream) {
    messages.Warning(cache.c_str(), std::strerror(errno != 0 ? errno : EIO));
    return;
  }
  Merge(stream);
}

void SymbolCache::Write(Destination& destination) const {
  destination.Put("EESchema-LIBRARY Version 2.4\n#encoding utf-8\n");
  for (const Symbol& symbol : symbols_) {
    destination.Print("#\n# %s\n#\n", symbol.name.c_str());
    destination.Print("%s %ld %s\n", symbol.fieldsBeforeUnits.c_str(),
                      symbol.units, symbol.fieldsAfterUnits.c_str());
    for (const std::string& line : symbol.body) {
      destination.Print("%s\n", line.c_str());
    }
    destination.Put("ENDDEF\n");
  }
  destination.Put("#\n#End Library\n");
}

std::string CacheNameOf(const std::string& sheetFile) {
  std::size_t length = sheetFile.size();
  bool hasExtension =
      length >= 4 && EqualsNoCase(sheetFile.c_str() + length - 4, ".sch");
  return (hasExtension ? sheetFile.substr(0, length - 4) : sheetFile) +
         "-cache.lib";
}

}  // namespace plancopy
