// Writes a library of COUNT names and a drawing that places one part the
// library lacks, so the lookup reads the whole library (BASE.src, BASE.aex);
// or, in the power modes, a drawing of COUNT power symbols and an empty
// library, for the symbol library that --modern writes.
//
//   plancopy_generate_names MODE BASE COUNT
//
// short:          names of 8 characters, 3 million of them make about 30 MB;
// tiny:           every name of four letters or digits, then names of five,
//                 with no size line: the most names a megabyte of library
//                 can hold, 3.2 million of them make about 23 MB;
// colliding:      names of 17 characters that all share one value of the
//                 standard library's string hash, built from that hash's
//                 published constants (and checked against std::hash
//                 itself);
// ordinary:       as many random names of the same length, for comparison.
// But for tiny, every tenth name is followed by a size line.
// colliding-power, ordinary-power: the same for the names of power symbols,
//                 16 characters each (the quotes are not part of the name).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

std::uint64_t random_state = 1;

// splitmix64
std::uint64_t NextRandom() {
  std::uint64_t z = (random_state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

char RandomLetter() { return static_cast<char>('a' + NextRandom() % 26); }

// The 64-bit string hash of the GNU C++ library: MurmurHash2-style, with
// this multiplier and std::hash's seed.
constexpr std::uint64_t kMultiplier = 0xc6a4a7935bd1e995ULL;
constexpr std::uint64_t kSeed = 0xc70f6907ULL;

std::uint64_t ShiftMix(std::uint64_t v) { return v ^ (v >> 47); }

// The multiplicative inverse of an odd number modulo 2^64 (Newton's method).
std::uint64_t Inverse(std::uint64_t odd) {
  std::uint64_t inverse = odd;
  for (int i = 0; i < 6; ++i) inverse *= 2 - odd * inverse;
  return inverse;
}

std::uint64_t Load(const char* bytes) {
  std::uint64_t word = 0;
  for (int i = 7; i >= 0; --i) {
    word = (word << 8) | static_cast<unsigned char>(bytes[i]);
  }
  return word;
}

void Store(std::uint64_t word, char* bytes) {
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>(word >> (8 * i));
}

// A byte the name line can hold in its middle unchanged by the lookup's
// case folding: not a line end, a zero or a capital.
bool UsableInLibrary(char c) {
  return c != '\n' && c != '\0' && (c < 'A' || c > 'Z');
}

// A byte a power symbol's name can hold and the symbol library can write:
// no blank or control byte, no quote of either kind.
bool UsableInPower(char c) {
  auto byte = static_cast<unsigned char>(c);
  return byte > 0x20 && byte != 0x7F && c != '"' && c != '\'';
}

// `length` bytes (17 or 16) whose hash state after their two 8-byte blocks
// is the same for every such text: the second block undoes the first. The
// state then takes in the same last byte, if any, so the hash is equal. The
// first byte is `first`, the next seven random letters; the bytes of the
// second block must pass `usable`, and a 17th byte is a closing quote.
std::string CollidingText(std::size_t length, char first,
                          bool (*usable)(char)) {
  const std::uint64_t inverse = Inverse(kMultiplier);
  const std::uint64_t target = 0x0123456789ABCDEFULL;
  for (;;) {
    char text[17];
    text[0] = first;
    for (int i = 1; i < 8; ++i) text[i] = RandomLetter();
    text[16] = '\'';
    std::uint64_t hash = kSeed ^ (length * kMultiplier);
    hash ^= ShiftMix(Load(text) * kMultiplier) * kMultiplier;
    hash *= kMultiplier;
    // Wanted: ShiftMix(k * m) * m == hash ^ target; ShiftMix is its own
    // inverse for a shift of 47.
    std::uint64_t mixed = (hash ^ target) * inverse;
    Store(ShiftMix(mixed) * inverse, text + 8);
    bool fits = true;
    for (int i = 8; i < 16; ++i) fits = fits && usable(text[i]);
    if (fits) return std::string(text, length);
  }
}

// A name line of 17 bytes, quote to quote.
std::string CollidingName() { return CollidingText(17, '\'', UsableInLibrary); }

std::string OrdinaryName() {
  std::string name = "'";
  for (int i = 0; i < 15; ++i) name += RandomLetter();
  return name + "'";
}

std::string CollidingPowerName() {
  return CollidingText(16, RandomLetter(), UsableInPower);
}

std::string OrdinaryPowerName() {
  std::string name;
  for (int i = 0; i < 16; ++i) name += RandomLetter();
  return name;
}

std::string ShortName(long number) {
  char name[16];
  std::snprintf(name, sizeof name, "'N%06ld'", number % 1000000);
  std::string text(name);
  // Beyond a million, a letter in front keeps the names apart.
  if (number >= 1000000)
    text.insert(1, 1, static_cast<char>('a' + number / 1000000));
  return text;
}

// Name `number` of the tiny library: its digits in base 36, four of them
// for the first 36^4 names, five for the next.
std::string TinyName(long number) {
  const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  const long kFourDigitNames = 36L * 36 * 36 * 36;
  int width = number < kFourDigitNames ? 4 : 5;
  if (width == 5) number -= kFourDigitNames;
  std::string name(static_cast<std::size_t>(width) + 2, '\'');
  for (int i = width; i >= 1; --i, number /= 36) {
    name[static_cast<std::size_t>(i)] = digits[number % 36];
  }
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  long count = argc == 4 ? std::strtol(argv[3], nullptr, 10) : 0;
  std::string mode = argc == 4 ? argv[1] : "";
  bool power = mode == "colliding-power" || mode == "ordinary-power";
  if (count < 1 || (mode != "short" && mode != "tiny" && mode != "colliding" &&
                    mode != "ordinary" && !power)) {
    std::fprintf(stderr,
                 "usage: plancopy_generate_names short|tiny|colliding|"
                 "ordinary|colliding-power|ordinary-power BASE COUNT\n");
    return 1;
  }
  std::string base = argv[2];
  std::FILE* library = std::fopen((base + ".src").c_str(), "w");
  std::FILE* drawing = std::fopen((base + ".aex").c_str(), "w");
  if (library == nullptr || drawing == nullptr) {
    std::perror(base.c_str());
    return 1;
  }
  std::size_t shared = 0;
  bool collide = true;
  for (long i = 0; i < count; ++i) {
    std::string name = mode == "short"             ? ShortName(i)
                       : mode == "tiny"            ? TinyName(i)
                       : mode == "colliding"       ? CollidingName()
                       : mode == "ordinary"        ? OrdinaryName()
                       : mode == "colliding-power" ? CollidingPowerName()
                                                   : OrdinaryPowerName();
    std::size_t hash = std::hash<std::string>()(name);
    if (i == 0) shared = hash;
    collide = collide && hash == shared;
    if (power) {
      std::fprintf(drawing, "POWER(0, 0, '%s')\n", name.c_str());
    } else {
      std::fprintf(library, "%s\n", name.c_str());
      if (i % 10 == 9 && mode != "tiny") std::fputs("2 1\n", library);
    }
  }
  if (!power) std::fputs("PART(0.5, 0.5, '1', 'MISSING'\n)\n", drawing);
  if ((mode == "colliding" || mode == "colliding-power") && !collide) {
    std::fprintf(stderr,
                 "plancopy_generate_names: the names do not collide "
                 "under std::hash\n");
    return 1;
  }
  if (std::fclose(library) != 0 || std::fclose(drawing) != 0) {
    std::perror(base.c_str());
    return 1;
  }
  return 0;
}
