#include "library/symbol_cache.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "text/quotes.h"
#include "text/words.h"

namespace plancopy {

namespace {

constexpr long kMostUnits = 255;
// Names come a few bytes at a time: each block holds thousands. The first
// blocks are small, since a design holds a library for every drawing.
constexpr std::size_t kFirstTextBlock = 4 * 1024;
constexpr std::size_t kTextBlock = 256 * 1024;

// The editor reads a symbol's name as one word: a name with a blank or a
// control byte gets no symbol. Its quoted fields hold any name, escaped.
bool IsWritableName(const std::string& name) {
  if (name.empty()) return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7F;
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

std::vector<std::string> Words(const char* line, std::size_t length) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < length) {
    while (at < length && IsScanBlank(line[at])) ++at;
    std::size_t start = at;
    while (at < length && !IsScanBlank(line[at])) ++at;
    if (at > start) words.emplace_back(line + start, at - start);
  }
  return words;
}

std::string Joined(const std::vector<std::string>& words, std::size_t from,
                   std::size_t to) {
  std::string text;
  for (std::size_t i = from; i < to; ++i)
    text += (i > from ? " " : "") + words[i];
  return text;
}

// How much of `length` bytes the written library holds: it writes each
// piece as a C string, so a zero byte ends it.
std::size_t UpToZero(const char* text, std::size_t length) {
  const void* zero = std::memchr(text, '\0', length);
  return zero == nullptr
             ? length
             : static_cast<std::size_t>(static_cast<const char*>(zero) - text);
}

void AppendUpToZero(std::string& to, const std::string& text) {
  to.append(text, 0, UpToZero(text.data(), text.size()));
}

}  // namespace

const char* SymbolCache::Texts::Keep(const std::string& first,
                                     const std::string* second) {
  std::size_t need =
      first.size() + 1 + (second != nullptr ? second->size() + 1 : 0);
  if (blocks_.empty() || size_ - used_ < need) {
    std::size_t next =
        blocks_.empty() ? kFirstTextBlock : std::min(kTextBlock, 2 * size_);
    size_ = std::max(next, need);
    // Left uninitialised: only what is written is ever touched.
    blocks_.emplace_back(new char[size_]);
    used_ = 0;
  }
  char* text = blocks_.back().get() + used_;
  std::memcpy(text, first.data(), first.size());
  text[first.size()] = '\0';
  if (second != nullptr) {
    std::memcpy(text + first.size() + 1, second->data(), second->size());
    text[need - 1] = '\0';
  }
  used_ += need;
  return text;
}

void SymbolCache::Texts::TakeBack(const Mark& mark) {
  blocks_.resize(mark.blocks);
  used_ = mark.used;
  size_ = mark.size;
}

SymbolCache::SymbolCache(const std::string& destination, const HashKey& key)
    : fileName_(CacheNameOf(destination)), key_(key) {}

std::size_t SymbolCache::Hash(const char* name, std::size_t length) const {
  return static_cast<std::size_t>(KeyedHash(key_, name, length));
}

std::size_t SymbolCache::Find(const char* name, std::size_t length) const {
  if (slots_.empty()) return kNone;
  std::size_t mask = slots_.size() - 1;
  // A stored name has no zero byte, nor has `name`: its zero ends it.
  for (std::size_t slot = Hash(name, length) & mask; slots_[slot] != 0;
       slot = (slot + 1) & mask) {
    const char* stored = symbols_[slots_[slot] - 1].name;
    if (std::strncmp(stored, name, length) == 0 && stored[length] == '\0')
      return slots_[slot] - 1;
  }
  return kNone;
}

void SymbolCache::Place(std::size_t number) {
  const char* name = symbols_[number].name;
  std::size_t mask = slots_.size() - 1;
  std::size_t slot = Hash(name, std::strlen(name)) & mask;
  while (slots_[slot] != 0) slot = (slot + 1) & mask;
  slots_[slot] = number + 1;
}

void SymbolCache::Rebuild(std::size_t size) {
  slots_.assign(size, 0);
  for (std::size_t number = 0; number < symbols_.size(); ++number) {
    Place(number);
  }
}

void SymbolCache::Add(const Symbol& symbol) {
  symbols_.push_back(symbol);
  if (symbols_.size() * 2 > slots_.size()) {
    Rebuild(std::max<std::size_t>(64, slots_.size() * 2));
  } else {
    Place(symbols_.size() - 1);
  }
}

void SymbolCache::Raise(std::size_t number, long units) {
  Symbol& symbol = symbols_[number];
  long count = UnitCount(units);
  if (count <= symbol.units) return;
  // A merge that is taken back puts the count back as it was.
  if (merging_ && number < mergeSymbols_ && !symbol.raised) {
    raisedFrom_.emplace_back(number, symbol.units);
    symbol.raised = true;
  }
  symbol.units = static_cast<std::uint8_t>(count);
}

bool SymbolCache::Meet(const std::string& name, long units) {
  std::size_t number = Find(name.data(), name.size());
  if (number == kNone) return false;
  Raise(number, units);
  return true;
}

void SymbolCache::AddPart(const std::string& placedName,
                          const std::string& reference, ComponentSize size,
                          long unit) {
  const std::string name = UnspelledName(placedName);
  if (!IsWritableName(name) || Meet(name, unit)) return;
  std::string prefix = ReferencePrefix(reference);
  Symbol symbol{};
  symbol.name = texts_.Keep(name, &prefix);
  symbol.halfWidth = size.width / 2;
  symbol.halfHeight = size.height / 2;
  symbol.units = static_cast<std::uint8_t>(UnitCount(unit));
  symbol.kind = Kind::Part;
  Add(symbol);
}

void SymbolCache::AddPower(const std::string& placedName) {
  const std::string name = UnspelledName(placedName);
  if (!IsWritableName(name) || Meet(name, 1)) return;
  Symbol symbol{};
  symbol.name = texts_.Keep(name, nullptr);
  symbol.units = 1;
  symbol.kind = Kind::Power;
  Add(symbol);
}

void SymbolCache::BeginMerge() {
  merging_ = true;
  reading_ = Reading::None;
  mergeSymbols_ = symbols_.size();
  mergeDefinitions_ = definitions_.size();
  mergeTexts_ = texts_.Here();
  raisedFrom_.clear();
}

// A DEF line begins a definition, even inside another: the other one, left
// without its ENDDEF, is left out.
void SymbolCache::StartDefinition(const char* line, std::size_t length) {
  std::vector<std::string> fields = Words(line, length);
  reading_ = Reading::Skipped;
  if (fields.size() < 10) return;
  // A library written before names were spelled out holds them as they
  // are: both name one symbol, spelled out as the drawings name it.
  const std::string name = UnspelledName(fields[1]);
  if (!IsWritableName(name)) return;
  fields[1] = SpelledOutName(name);
  units_ = std::strtol(fields[7].c_str(), nullptr, 10);
  known_ = Find(name.data(), name.size());
  if (known_ != kNone) {
    reading_ = Reading::Known;
    return;
  }
  reading_ = Reading::New;
  name_ = name;
  definition_.clear();
  AppendUpToZero(definition_, Joined(fields, 0, 7));
  definition_ += '\0';
  AppendUpToZero(definition_, Joined(fields, 8, fields.size()));
  definition_ += '\n';
}

void SymbolCache::EndDefinition() {
  if (reading_ == Reading::Known) {
    Raise(known_, units_);
  } else if (reading_ == Reading::New) {
    Symbol symbol{};
    symbol.name = texts_.Keep(name_, nullptr);
    symbol.definition = definitions_.size();
    symbol.units = static_cast<std::uint8_t>(UnitCount(units_));
    symbol.kind = Kind::Merged;
    definitions_.push_back(definition_);  // a copy of its own size
    Add(symbol);
  }
  reading_ = Reading::None;
}

void SymbolCache::MergeLine(const char* line, std::size_t length) {
  if (length > 0 && line[length - 1] == '\r') --length;
  if (length >= 4 && std::memcmp(line, "DEF ", 4) == 0) {
    StartDefinition(line, length);
  } else if (length == 6 && std::memcmp(line, "ENDDEF", 6) == 0) {
    EndDefinition();
  } else if (reading_ == Reading::New) {
    definition_.append(line, UpToZero(line, length));
    definition_ += '\n';
  }
}

void SymbolCache::EndMerge(bool keep) {
  // A definition without its ENDDEF is left out.
  reading_ = Reading::None;
  std::string().swap(definition_);
  for (const auto& raised : raisedFrom_) {
    Symbol& symbol = symbols_[raised.first];
    if (!keep) symbol.units = raised.second;
    symbol.raised = false;
  }
  raisedFrom_.clear();
  if (!keep && symbols_.size() > mergeSymbols_) {
    symbols_.erase(symbols_.begin() + static_cast<long>(mergeSymbols_),
                   symbols_.end());
    definitions_.erase(
        definitions_.begin() + static_cast<long>(mergeDefinitions_),
        definitions_.end());
    texts_.TakeBack(mergeTexts_);
    Rebuild(slots_.size());
  }
  merging_ = false;
}

void SymbolCache::MergeSymbols(const SymbolCache& other, std::size_t from,
                               std::size_t to) {
  to = std::min(to, other.symbols_.size());
  for (std::size_t number = from; number < to; ++number) {
    const Symbol& symbol = other.symbols_[number];
    std::size_t length = std::strlen(symbol.name);
    std::size_t known = Find(symbol.name, length);
    if (known != kNone) {
      Raise(known, symbol.units);
      continue;
    }
    Symbol copy = symbol;
    std::string name(symbol.name, length);
    if (symbol.kind == Kind::Part) {
      std::string prefix(symbol.name + length + 1);
      copy.name = texts_.Keep(name, &prefix);
    } else {
      copy.name = texts_.Keep(name, nullptr);
    }
    if (symbol.kind == Kind::Merged) {
      copy.definition = definitions_.size();
      definitions_.push_back(other.definitions_[symbol.definition]);
    }
    copy.raised = false;
    Add(copy);
  }
}

void SymbolCache::WriteBox(Destination& destination, const Symbol& symbol,
                           long unit) {
  destination.Line()
      .Text("S ")
      .Ints({-symbol.halfWidth, symbol.halfHeight, symbol.halfWidth,
             -symbol.halfHeight})
      .Text(" ")
      .Int(unit)
      .Text(" 1 10 f\n");
}

// The lines of a part's box and of a power symbol are those AddPart and
// AddPower stand for.
void SymbolCache::Write(Destination& destination) const {
  destination.Put("EESchema-LIBRARY Version 2.4\n#encoding utf-8\n");
  for (const Symbol& symbol : symbols_) {
    const char* name = symbol.name;
    // As the drawing's component lines name the symbol.
    const std::string spelled = SpelledOutName(name);
    long units = symbol.units;
    destination.Line().Text("#\n# ").Text(spelled).Text("\n#\n");
    if (symbol.kind == Kind::Part) {
      // A box centred on the origin, where the shifted position puts the
      // body's centre; the fields above and below it.
      const char* prefix = name + std::strlen(name) + 1;
      long above = symbol.halfHeight + 50L;
      destination.Line()
          .Text("DEF ")
          .Text(spelled)
          .Text(" ")
          .Text(prefix)
          .Text(" 0 40 Y Y ")
          .Int(units)
          .Text(" F N\n");
      destination.Line()
          .Text("F0 \"")
          .Text(prefix)
          .Text("\" 0 ")
          .Int(above)
          .Text(" 50 H V C CNN\n");
      destination.Line()
          .Text("F1 \"")
          .Text(EscapedText(name).c_str())
          .Text("\" 0 ")
          .Int(-above)
          .Text(" 50 H V C CNN\n");
      destination.Put(
          "F2 \"\" 0 0 50 H I C CNN\nF3 \"\" 0 0 50 H I C CNN\nDRAW\n");
      // A part of several units has a box for each: one drawn for all
      // units (unit 0) makes the editor's own save a symbol of one unit.
      if (units == 1) {
        WriteBox(destination, symbol, 0);
      } else {
        for (long unit = 1; unit <= units; ++unit) {
          WriteBox(destination, symbol, unit);
        }
      }
      destination.Put("ENDDRAW\n");
    } else if (symbol.kind == Kind::Power) {
      // A stem and a bar, and the hidden power-input pin that joins every
      // wire it touches to the net of its name.
      destination.Line()
          .Text("DEF ")
          .Text(spelled)
          .Text(" #PWR 0 0 Y Y ")
          .Int(units)
          .Text(" F P\n");
      destination.Put("F0 \"#PWR\" 0 -150 50 H I C CNN\n");
      destination.Line()
          .Text("F1 \"")
          .Text(EscapedText(name).c_str())
          .Text("\" 0 150 50 H V C CNN\n");
      destination.Put(
          "F2 \"\" 0 0 50 H I C CNN\nF3 \"\" 0 0 50 H I C CNN\nDRAW\n"
          "P 2 0 1 0 0 0 0 50 N\nP 2 0 1 0 -50 50 50 50 N\n");
      destination.Line().Text("X ").Text(name).Text(
          " 1 0 0 0 U 50 50 1 1 W N\n");
      destination.Put("ENDDRAW\n");
    } else {
      const char* before = definitions_[symbol.definition].c_str();
      destination.Line().Text(before).Text(" ").Int(units).Text(" ").Text(
          before + std::strlen(before) + 1);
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

std::string LibraryNicknameOf(const std::string& destination) {
  std::string base = CacheNameOf(destination);
  base.erase(base.size() - std::strlen("-cache.lib"));
  base.erase(0, base.rfind('/') + 1);
  for (char& c : base) {
    bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                (c >= '0' && c <= '9') || std::strchr("_-.+", c) != nullptr;
    if (!kept) c = '_';
  }
  return base;
}

}  // namespace plancopy
