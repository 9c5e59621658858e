// Writes a large, realistic drawing (BASE.aex) and component library
// (BASE.src) for the benchmark; see bench/README.md.
//
//   plancopy_generate BASE RECORDS PARTS COMPONENTS [SEED]
//
// RECORDS counts the drawing's top-level records, PARTS among them; the
// library holds COMPONENTS entries. The same arguments always write the same
// bytes: the only source of chance is the small generator below, seeded
// from SEED.

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// ---- chance --------------------------------------------------------------

uint64_t random_state = 0;

// splitmix64: small, fast and the same on every platform.
uint64_t NextRandom() {
  // The state steps by a fixed odd constant and wraps modulo 2^64, so it runs through all 2^64
  // values before repeating; the lines below only scramble the output and leave the state alone.
  // Everything random here draws from this one sequence, so adding, removing or moving a single
  // draw changes all that is chosen after it.
  uint64_t z = (random_state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// A whole number from 0 to n - 1 (n > 0).
long RandomBelow(long n) {
  // The remainder is taken on unsigned values, so a draw with its top bit set cannot come out
  // negative. With n = 0 this would divide by zero.
  return static_cast<long>(NextRandom() % static_cast<uint64_t>(n));
}

// An index into a table of n entries (n > 0).
size_t RandomIndex(size_t n) {
  return static_cast<size_t>(RandomBelow(static_cast<long>(n)));
}

// Both ends are included: (1, 40) gives 1 plus 0 to 39. `high` must not be below `low`.
long RandomBetween(long low, long high) {
  return low + RandomBelow(high - low + 1);
}

// True `per_mille` times in a thousand.
bool Chance(int per_mille) { return RandomBelow(1000) < per_mille; }

// The size is deduced from the array type, so a table can grow without a count to keep in step; a
// plain pointer does not compile here. An entry listed twice is twice as likely.
template <typename T, size_t N>
const T& Pick(const T (&table)[N]) {
  return table[RandomIndex(N)];
}

// Index into a table of weights, chosen in proportion to them.
int PickWeighted(const int* weights, int count) {
  // The weights need no fixed sum, but it must be above zero. With {15, 5, 10} a roll of 17 is
  // past the first 15, becomes 2, and 2 < 5 selects index 1.
  int total = 0;
  for (int i = 0; i < count; ++i) total += weights[i];
  long roll = RandomBelow(total);
  for (int i = 0; i < count; ++i) {
    if (roll < weights[i]) return i;
    roll -= weights[i];
  }
  // Not reached while the weights are non-negative, as the roll is below their total; it gives the
  // function a value on every path.
  return count - 1;
}

// Declared apart from its definition because GCC takes this attribute on a declaration only. It
// makes the compiler check the arguments against the format string, as it does for printf.
std::string Format(const char* format, ...)
    __attribute__((format(printf, 1, 2)));

std::string Format(const char* format, ...) {
  // Longer results are cut to 511 characters; vsnprintf ends the text with a zero in either case.
  char text[512];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  return text;
}

// A length in hundredths of an inch as the drawing writes it: "1.25",
// "0.5", "-0.4", "3.0".
std::string Inches(long hundredths) {
  // The sign is taken off first because -40 / 100 is 0, which would lose the minus; -40 becomes
  // "-" with 0 and 4, giving "-0.4".
  const char* sign = hundredths < 0 ? "-" : "";
  long magnitude = hundredths < 0 ? -hundredths : hundredths;
  // A last digit of zero is dropped, but one decimal is kept, so 300 gives "3.0". Otherwise two
  // decimals are written with padding: 5 gives "0.05", not "0.5".
  if (magnitude % 10 == 0)
    return Format("%s%ld.%ld", sign, magnitude / 100, magnitude % 100 / 10);
  return Format("%s%ld.%02ld", sign, magnitude / 100, magnitude % 100);
}

// A point of the drawing's grid (0.05 inch), inside a sheet of `extent`
// hundredths of an inch.
long GridPoint(long extent) { return RandomBelow(extent / 5) * 5; }

// ---- the library's components --------------------------------------------

enum Family {
  kLogic,
  kCmos,
  kAnalog,
  kRegulator,
  kResistor,
  kCapacitor,
  kTransistor,
  kDiode,
  kConnector,
  kMemory,
  kMiscellaneous,
  kFamilyCount
};

// How often each family occurs in a library, in the order above.
const int kFamilyWeights[kFamilyCount] = {15, 5, 10, 3, 20, 18, 8, 7, 6, 4, 4};

// One library entry. MakeComponent fills in a candidate, MakeComponents settles its unique name
// and adds the further ones, and both the library and the drawing are then written from it.
struct Component {
  std::string name;
  std::vector<std::string> further_names;
  std::string reference;  // reference letters: "U", "R", "SW", ...
  Family family;
  int pins;
  // Derived from the pin count at the end of MakeComponent.
  int width, height;  // body size, in the library's units
  bool multi_unit;    // several units per package (U5A, U5B, ...)
};

const char* const kLogicSeries[] = {"LS", "HC", "HCT", "ALS", "AC",
                                    "F",  "S",  "ACT", "LVC"};
const int kLogicNumbers[] = {0,   2,   4,   8,   10,  14,  20,  27,  30,
                             32,  74,  86,  112, 123, 125, 132, 138, 139,
                             157, 161, 164, 165, 174, 175, 191, 193, 240,
                             241, 244, 245, 273, 373, 374, 541, 573, 574};
const char* const kPackages[] = {"0201", "0402", "0603", "0805",
                                 "1206", "1210", "2010", "2512"};
// Two significant digits each, as ValueText expects: it splits the number into tens and units.
const int kSeries24[] = {10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30,
                         33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91};

// The value `base` times ten to the power `decade` written as parts lists
// write it, the unit prefix standing for the decimal point: with the
// prefixes R, K, M, 47 gives "47R", "470R", "4K7", "47K", "470K", "4M7".
std::string ValueText(int base, int decade, const char* const prefixes[]) {
  // 47 with decade 2 is 4700, four digits: (4 - 1) / 3 picks the second prefix and (4 - 1) % 3 = 0
  // puts it between the digits, "4K7". Three prefixes suffice for decades 0 to 7; decade 8 would
  // read past the table.
  int digits = decade + 2;  // digits of the value written out in full
  const char* prefix = prefixes[(digits - 1) / 3];
  switch ((digits - 1) % 3) {
    case 0:
      return Format("%d%s%d", base / 10, prefix, base % 10);
    case 1:
      return Format("%d%s", base, prefix);
    default:
      return Format("%d0%s", base, prefix);
  }
}

// A resistance such as "100R", "4K7", "2M2" (decade 0 to 5).
std::string ResistorValue(int base, int decade) {
  static const char* const kPrefixes[] = {"R", "K", "M"};
  return ValueText(base, decade, kPrefixes);
}

// A capacitance in picofarads such as "22P", "100N", "4U7" (decade 0 to 7).
std::string CapacitorValue(int base, int decade) {
  static const char* const kPrefixes[] = {"P", "N", "U"};
  return ValueText(base, decade, kPrefixes);
}

// One candidate name of the family, with what goes with it. The names are
// what such libraries hold: 74LS04, CD4011B, LM358N, R_0805_4K7, CAP NP 100N,
// 2N2222A, LED RED 3MM, CONN_2X10, 27C256, XTAL_16MHZ.
void MakeComponent(Family family, Component* component) {
  // MakeComponents calls this again on the same object after a name clash, so what an earlier
  // attempt left must be reset. Only some families set multi_unit, and every family must set name,
  // reference and pins.
  component->family = family;
  component->multi_unit = false;
  component->further_names.clear();
  switch (family) {
    case kLogic: {
      // Six numbers in ten come from the table, the rest from 0 to 699. They are padded to two
      // digits, so 4 appears as "04" and 123 stays as it is.
      int number = Chance(600) ? Pick(kLogicNumbers)
                               : static_cast<int>(RandomBelow(700));
      component->name =
          Format("%s%s%02d%s", Chance(900) ? "74" : "54", Pick(kLogicSeries),
                 number, Chance(200) ? (Chance(500) ? "N" : "D") : "");
      component->reference = "U";
      // Half have 14 pins; the other half splits 70 to 30, so about 35 in a hundred have 16 and 15
      // have 20.
      component->pins = Chance(500) ? 14 : (Chance(700) ? 16 : 20);
      component->multi_unit = Chance(600);
      break;
    }
    case kCmos:
      // Padding to three digits turns 11 into "CD4011B". 200 numbers with or without the "E" make
      // at most 400 names, so a large library uses this family up and MakeComponents has to turn
      // to others.
      component->name =
          Format("CD4%03ldB%s", RandomBelow(200), Chance(200) ? "E" : "");
      component->reference = "U";
      component->pins = Chance(600) ? 14 : 16;
      component->multi_unit = Chance(500);
      break;
    case kAnalog: {
      static const char* const kPrefixes[] = {"LM", "TL", "OP", "NE",
                                              "LF", "MC", "UA", "AD"};
      // The empty suffix is listed twice, so a third of the names have none.
      static const char* const kSuffixes[] = {"", "", "N", "D", "P", "AN"};
      component->name = Format(
          "%s%ld%s", Pick(kPrefixes),
          Chance(500) ? RandomBetween(100, 999) : RandomBetween(1000, 9999),
          Pick(kSuffixes));
      component->reference = "U";
      component->pins = Chance(600) ? 8 : 14;
      component->multi_unit = Chance(500);
      break;
    }
    case kRegulator: {
      static const char* const kPrefixes[] = {"LM78", "LM79", "L78",
                                              "MC78", "UA78", "LM78L"};
      static const char* const kVolts[] = {"05", "06", "08", "09",
                                           "12", "15", "18", "24"};
      static const char* const kSuffixes[] = {"", "CT", "CV", "ACZ", "T"};
      // Names may coincide across families: "LM7805" can come from here or from kAnalog. Nothing
      // here prevents that; TakeName settles it.
      component->name = Chance(150) ? Format("LM%ld%s", RandomBetween(317, 350),
                                             Chance(500) ? "T" : "K")
                                    : Format("%s%s%s", Pick(kPrefixes),
                                             Pick(kVolts), Pick(kSuffixes));
      component->reference = "U";
      component->pins = 3;
      break;
    }
    case kResistor: {
      static const char* const kTolerances[] = {"", "", "_1%", "_5%", "_0.1%"};
      // Decades 0 to 5 span "10R" to "9M1".
      std::string value =
          ResistorValue(Pick(kSeries24), static_cast<int>(RandomBelow(6)));
      if (Chance(800))
        component->name = Format("R_%s_%s%s", Pick(kPackages), value.c_str(),
                                 Pick(kTolerances));
      else
        component->name =
            Format("%s %s", Chance(500) ? "RES" : "POT", value.c_str());
      // Only the "POT" form starts with P, the others being "R_" and "RES", so the first letter is
      // enough to tell the three-pin part from the two-pin ones.
      component->reference = component->name[0] == 'P' ? "RV" : "R";
      component->pins = component->name[0] == 'P' ? 3 : 2;
      break;
    }
    case kCapacitor: {
      // Decades 0 to 7 span "10P" to "910U".
      std::string value =
          CapacitorValue(Pick(kSeries24), static_cast<int>(RandomBelow(8)));
      static const char* const kVoltages[] = {"6V3", "10V", "16V",
                                              "25V", "50V", "100V"};
      static const char* const kDielectrics[] = {"X7R", "X5R", "C0G", "Y5V"};
      // The second draw splits the remaining 40 in a hundred evenly, so the three forms come out
      // at about 60, 20 and 20.
      if (Chance(600))
        component->name =
            Format("C_%s_%s_%s_%s", Pick(kPackages), value.c_str(),
                   Pick(kVoltages), Pick(kDielectrics));
      else if (Chance(500))
        component->name =
            Format("CAP %s %s", Chance(500) ? "NP" : "POL", value.c_str());
      else
        component->name = Format("CAP %s %s %s", Chance(500) ? "NP" : "POL",
                                 value.c_str(), Pick(kVoltages));
      component->reference = "C";
      component->pins = 2;
      break;
    }
    case kTransistor: {
      static const char* const kPrefixes[] = {"BC",  "2N", "BS",
                                              "IRF", "BD", "MPSA"};
      static const char* const kSuffixes[] = {"", "", "A", "B", "C"};
      // The number must be a std::string here: it makes both + signs join text, where two C
      // strings could not be added.
      component->name = Pick(kPrefixes) +
                        std::to_string(RandomBetween(100, 7999)) +
                        Pick(kSuffixes);
      component->reference = "Q";
      component->pins = 3;
      break;
    }
    case kDiode: {
      static const char* const kColours[] = {"RED",  "GREEN", "YELLOW",
                                             "BLUE", "WHITE", "ORANGE"};
      // The four kinds are equally likely. The LED sizes are written 3L and 5L because %ld needs a
      // long.
      long kind = RandomBelow(4);
      if (kind == 0)
        component->name = Format("1N%ld", RandomBetween(4000, 5999));
      else if (kind == 1)
        component->name = Format("BAT%ld", RandomBetween(40, 99));
      else if (kind == 2)
        component->name =
            Format("ZENER %ldV%ld", RandomBetween(2, 47), RandomBelow(10));
      else
        component->name =
            Format("LED %s %ldMM", Pick(kColours), Chance(500) ? 3L : 5L);
      component->reference = "D";
      component->pins = 2;
      break;
    }
    case kConnector: {
      long kind = RandomBelow(3);
      if (kind == 0) {
        // The pin count follows from the name: 2 rows of 10 columns give "CONN_2X10" and 20 pins.
        // The range is 2 to 40 pins, the same as for the headers below.
        long rows = RandomBetween(1, 2), columns = RandomBetween(2, 20);
        component->name = Format("CONN_%ldX%02ld", rows, columns);
        component->pins = static_cast<int>(rows * columns);
      } else if (kind == 1) {
        // Set before the name, which quotes it.
        component->pins = static_cast<int>(RandomBetween(2, 40));
        component->name = Format("HEADER %d", component->pins);
      } else {
        static const int kShells[] = {9, 15, 25, 37};
        component->pins = Pick(kShells);
        component->name =
            Format("DB%d%s", component->pins, Chance(500) ? "M" : "F");
      }
      component->reference = Chance(500) ? "J" : "P";
      break;
    }
    case kMemory: {
      static const char* const kPrefixes[] = {"27C",    "62",  "PIC16F",
                                              "ATMEGA", "28C", "AT89C"};
      static const char* const kSuffixes[] = {"", "", "", "P", "", ""};
      // One index serves both tables, so each prefix keeps its own suffix: entry 3, "ATMEGA", is
      // the one that gets "P". The tables must stay the same length and in the same order, and the
      // bound 6 must match them.
      std::size_t kind = static_cast<std::size_t>(RandomBelow(6));
      component->name = kPrefixes[kind] +
                        std::to_string(RandomBetween(16, 1024)) +
                        kSuffixes[kind];
      component->reference = "U";
      component->pins = Chance(500) ? 28 : 40;
      break;
    }
    // Takes kMiscellaneous. The reference letters and pin count differ from kind to kind, so each
    // branch sets its own.
    default: {
      long kind = RandomBelow(5);
      if (kind == 0) {
        component->name = Format("XTAL_%ldMHZ", RandomBetween(1, 50));
        component->reference = "Y";
        component->pins = 2;
      } else if (kind == 1) {
        component->name = Format("FUSE %ldA", RandomBetween(1, 30));
        component->reference = "F";
        component->pins = 2;
      } else if (kind == 2) {
        component->name = Format("RELAY %ldV", RandomBetween(3, 48));
        component->reference = "K";
        component->pins = 5;
      } else if (kind == 3) {
        component->name = Format("SW_PUSH_%ld", RandomBelow(100));
        component->reference = "SW";
        component->pins = 2;
      } else {
        component->name = Format("TRANSFO_%ldVA", RandomBetween(1, 500));
        component->reference = "T";
        component->pins = 4;
      }
      break;
    }
  }
  // Up to three pins the size is small and random. Beyond that the height is half the pins,
  // rounded up, plus one: 14 pins give 15 / 2 + 1 = 8 and 9 pins give 6. This must come after the
  // switch, which sets the pins.
  component->width = component->pins <= 3
                         ? static_cast<int>(RandomBetween(2, 4))
                         : static_cast<int>(RandomBetween(4, 8));
  component->height = component->pins <= 3
                          ? static_cast<int>(RandomBetween(1, 2))
                          : (component->pins + 1) / 2 + 1;
}

// Works on its own copy, so the caller's text keeps its case. The cast to unsigned char is needed
// because toupper is undefined for negative values, which a plain char may hold.
std::string UpperCase(std::string text) {
  for (char& c : text) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return text;
}

// Adds `name` to the names taken so far (compared without case, as the
// lookup does); false if it was taken already.
bool TakeName(std::unordered_set<std::string>* taken, const std::string& name) {
  // The set holds upper-case forms only, so any later lookup in it must fold its name the same
  // way, as MissingName does. insert reports in `second` whether the name was new.
  return taken->insert(UpperCase(name)).second;
}

// Builds `count` components with names unique in any case.
std::vector<Component> MakeComponents(long count,
                                      std::unordered_set<std::string>* taken) {
  // Sized once and filled in place.
  std::vector<Component> components(static_cast<size_t>(count));
  for (Component& component : components) {
    bool fresh = false;
    // A family whose names are all taken gives way to another one.
    for (int attempt = 0; attempt < 12 && !fresh; ++attempt) {
      // Each attempt draws the family anew as well as the name.
      MakeComponent(
          static_cast<Family>(PickWeighted(kFamilyWeights, kFamilyCount)),
          &component);
      fresh = TakeName(taken, component.name);
    }
    // Tried only when all 12 attempts failed, with the last candidate as the base. The component's
    // name is replaced only on success, so the numbers do not pile up: "LM358N-2", then
    // "LM358N-3". The loop ends because each number gives another name and the set is finite.
    for (int variant = 2; !fresh; ++variant) {  // then a numbered variant
      std::string name = Format("%s-%d", component.name.c_str(), variant);
      fresh = TakeName(taken, name);
      if (fresh) component.name = name;
    }
    static const char* const kFurtherSuffixes[] = {"A", "B", "N", "P", "T"};
    // About 5 in a hundred get two further names and 20 get one.
    int further = Chance(250) ? (Chance(200) ? 2 : 1) : 0;
    for (int i = 0; i < further; ++i) {
      std::string name = component.name + Pick(kFurtherSuffixes);
      // A further name already taken is dropped, not retried, so an entry can end up with fewer
      // than drawn, for instance when the same suffix comes up twice.
      if (TakeName(taken, name)) component.further_names.push_back(name);
    }
  }
  return components;
}

// ---- writing the library ----------------------------------------------------

// Pin kinds of active parts; passive ones have PAS, supplies PWR.
const char* const kPinKinds[] = {"IN", "OUT", "BI", "TRI", "OC"};

// The default case draws a letter at random, so the name of a pin can differ from one call to the
// next for the same component; call this once per pin and keep the result.
std::string PinName(const Component& component, int pin) {
  switch (component.family) {
    case kResistor:
    case kCapacitor:
    case kDiode:
    case kMiscellaneous:
      return pin == 1 ? "~" : Format("%d", pin);
    case kConnector:
      return Format("P%d", pin);
    case kTransistor:
      return pin == 1 ? "B" : (pin == 2 ? "C" : "E");
    default:
      // With 14 pins, pin 14 is VCC and pin 7 is GND. A three-pin regulator gets GND on pin 1, as
      // 3 / 2 is 1, and VCC on pin 3.
      if (pin == component.pins) return "VCC";
      if (pin == component.pins / 2) return "GND";
      static const char* const kLetters[] = {"A", "B", "D", "Q", "Y"};
      return Format("%s%d", Pick(kLetters), pin);
  }
}

// The order of an entry is fixed: its names, REFERENCE, the size line, the pins, then the drawing
// lines. The random choices only add optional lines or vary the spelling.
void WriteComponent(std::FILE* out, const Component& component, bool comment) {
  if (comment)
    std::fprintf(out, "# %s, %d pins\n", component.name.c_str(),
                 component.pins);
  std::fprintf(out, "'%s'\n", component.name.c_str());
  for (const std::string& name : component.further_names)
    std::fprintf(out, "'%s'\n", name.c_str());
  std::fprintf(out, "REFERENCE '%s'\n", component.reference.c_str());
  if (Chance(100)) std::fputs(" SheetPath\n", out);
  if (Chance(5)) std::fputs("# size, then pins\n", out);
  // One size line in ten takes the second spelling, with wider blanks and a trailing word. Both
  // formats must take the same two numbers, since they share the arguments.
  std::fprintf(out,
               Chance(900) ? "{X Size =} %d {Y Size =} %d\n"
                           : "{X Size =}  %d  {Y Size =}  %d  {pins}\n",
               component.width, component.height);
  for (int pin = 1; pin <= component.pins; ++pin) {
    // The name has to be known before the kind is final: supply pins become PWR whatever was
    // drawn, even on a three-pin regulator whose pins start as PAS.
    const char* kind = component.pins <= 3 ? "PAS" : Pick(kPinKinds);
    std::string name = PinName(component, pin);
    if (name == "VCC" || name == "GND") kind = "PWR";
    std::fprintf(out, "P %d %s '%s'\n", pin, kind, name.c_str());
  }
  int w = component.width, h = component.height;
  std::fprintf(out, "L 0 0 %d 0\nL %d 0 %d %d\n", w, w, w, h);
  if (Chance(300)) std::fprintf(out, "A %d %d 1\n", w / 2, h);
  if (Chance(200))
    std::fprintf(out, "T 1 %d '%s'\n", h / 2, component.reference.c_str());
}

// Writes the library. About one entry in a thousand repeats the name of an
// earlier one with another size, as merged libraries do; the first wins.
void WriteLibrary(std::FILE* out, const std::vector<Component>& components) {
  std::fputs(
      "# Component library, text form.\n"
      "# Each entry: its name, further names, REFERENCE, size, pins.\n\n",
      out);
  for (size_t i = 0; i < components.size(); ++i) {
    // Entry 500 opens section 1 and entry 1000 section 2; the test for i > 0 keeps a heading from
    // standing before the first entry.
    if (i % 500 == 0 && i > 0)
      std::fprintf(out, "\n# ---- section %zu\n\n", i / 500);
    WriteComponent(out, components[i], Chance(20));
    // Past the first eleven entries, an index below i picks an entry already written, so the
    // repeat always follows its original. The change is made on a copy, as the drawing still uses
    // the components, and without further names only the main name occurs twice.
    if (i > 10 && Chance(1)) {
      Component repeat = components[RandomIndex(i)];
      repeat.further_names.clear();
      repeat.width += 1;
      WriteComponent(out, repeat, false);
    }
  }
}

// ---- writing the drawing ---------------------------------------------------

struct Drawing {
  long extent;                           // sheet width and height, hundredths
  std::vector<std::string> names;        // every library name, further ones too
  // Runs parallel to `names`: the same index gives a name and its component. The pointers lead
  // into main's vector, which must not be resized or destroyed while the drawing is written.
  std::vector<const Component*> owners;  // the component of each name
  // Indexes into `names` and `owners`; the same one may occur more than once.
  std::vector<size_t> popular;           // names placed again and again
  // Upper-case forms of all library names; the set belongs to main.
  std::unordered_set<std::string>* taken;
  // Raised before use, so each family counts from 1.
  long references[kFamilyCount];  // last reference number per family
  long time_stamp;
};

const char* const kNetNames[] = {"CLK",  "RESET", "D",   "A",   "DATA",
                                 "ADDR", "IRQ",   "SDA", "SCL", "TX",
                                 "RX",   "CS",    "WR",  "RD",  "INT"};

std::string NetName() {
  const char* base = Pick(kNetNames);
  // The second draw applies to the 85 in a hundred left over, so about 15 end in " BUS", 25 are
  // bare and 60 carry a number from 0 to 31.
  if (Chance(150)) return Format("%s BUS", base);
  if (Chance(300)) return base;
  return Format("%s%ld", base, RandomBelow(32));
}

void WriteTwoPoints(std::FILE* out, const char* keyword, long extent) {
  long x = GridPoint(extent), y = GridPoint(extent);
  // From 0.05 to 2 inches in grid steps, never zero. Only one coordinate is moved, so the line is
  // horizontal or vertical and both ends stay on the grid: from (1.25, 3.0) a length of 40 ends at
  // (1.65, 3.0) or (1.25, 3.4).
  long length = RandomBetween(1, 40) * 5;
  long x2 = x, y2 = y;
  if (Chance(500))
    x2 += length;
  else
    y2 += length;
  std::fprintf(out, "%s(%s, %s, %s, %s)\n", keyword, Inches(x).c_str(),
               Inches(y).c_str(), Inches(x2).c_str(), Inches(y2).c_str());
}

void WriteText(std::FILE* out, const char* keyword, long extent,
               const std::string& text) {
  // The strings that Inches returns live until the end of the whole call, so their c_str()
  // pointers stay valid while fprintf reads them. The 1 is a long so that both choices match %ld.
  std::fprintf(out, "%s(%s, %s, %ld, %d, '%s')\n", keyword,
               Inches(GridPoint(extent)).c_str(),
               Inches(GridPoint(extent)).c_str(),
               Chance(800) ? 1L : RandomBetween(0, 3), Chance(100) ? 1 : 0,
               text.c_str());
}

void WriteSheet(std::FILE* out, long extent, long number) {
  // From 0.4 to 1.5 inches wide and 0.4 to 2 inches high.
  long width = RandomBetween(8, 30) * 5, height = RandomBetween(8, 40) * 5;
  static const char* const kSheets[] = {"CPU",   "MEMORY", "POWER", "IO",
                                        "CLOCK", "BUS",    "ANALOG"};
  const char* name = Pick(kSheets);
  std::string file = name;
  for (char& c : file)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Leaves the record open: the NET lines belong inside it, and the single ")" after them closes
  // it. The same number goes on the title and the file name, such as 'CPU7' with 'cpu7.sch'.
  std::fprintf(out, "SHEET(%s, %s, %s, %s, '%s%ld', '%s%ld.sch'\n",
               Inches(GridPoint(extent)).c_str(),
               Inches(GridPoint(extent)).c_str(), Inches(width).c_str(),
               Inches(height).c_str(), name, number, file.c_str(), number);
  static const char* const kKinds[] = {"INPUT", "OUTPUT", "BIDIRECTIONAL",
                                       "UNSPECIFIED", "input"};
  long nets = RandomBetween(2, 12);
  // The nets stand 0.1 inch apart, starting at 0.1, on one of two sides: at 0 or at minus the
  // width.
  for (long i = 0; i < nets; ++i)
    std::fprintf(out, "NET(%s, %s, '%s', '%s')\n",
                 Inches(Chance(500) ? 0 : -width).c_str(),
                 Inches((i + 1) * 10).c_str(), NetName().c_str(), Pick(kKinds));
  std::fputs(")\n", out);
}

// A name that the library does not hold: a retired or misspelt part.
std::string MissingName(Drawing* drawing) {
  // Repeats until the name with its suffix is absent from the library. The result is not recorded,
  // so the same missing name can turn up again. There must be at least one library name.
  for (;;) {
    static const char* const kSuffixes[] = {"_OLD", "X", "-OBS", "_NEW"};
    std::string name =
        drawing->names[RandomIndex(drawing->names.size())] + Pick(kSuffixes);
    if (drawing->taken->count(UpperCase(name)) == 0) return name;
  }
}

void WritePart(std::FILE* out, Drawing* drawing) {
  std::string name;
  const Component* component = nullptr;
  // Two parts in a hundred have no library entry. `component` then stays null, and the code below
  // falls back on fixed choices.
  if (Chance(20)) {
    name = MissingName(drawing);
  } else {
    // Three in ten come from the short popular list, so those few names recur often however large
    // the library is.
    size_t index = Chance(300)
                       ? drawing->popular[RandomIndex(drawing->popular.size())]
                       : RandomIndex(drawing->names.size());
    name = drawing->names[index];
    component = drawing->owners[index];
    if (Chance(10))  // a name typed in another case
      for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  static const char* const kWords[] = {"",         ", DOWN",   ", UP",
                                       ", OVER",   ", MIRROR", ", DOWN, MIRROR",
                                       ", CONVERT"};
  static const int kWordWeights[] = {700, 100, 50, 50, 50, 30, 20};
  // The count 7 must match both tables, which go by the same index. The weights add up to 1000, so
  // 700 means seven parts in ten have no extra word.
  const char* words = kWords[PickWeighted(kWordWeights, 7)];
  drawing->time_stamp += RandomBetween(1, 4000);
  // Opens the record; the REF, VALUE and DEVICE lines are its contents, and the ")" after DEVICE
  // closes it. The mask keeps the stamp to eight hexadecimal digits where long has 64 bits.
  std::fprintf(out, "PART(%s, %s, '%lX', '%s'%s\n",
               Inches(GridPoint(drawing->extent)).c_str(),
               Inches(GridPoint(drawing->extent)).c_str(),
               drawing->time_stamp & 0xFFFFFFFFL, name.c_str(), words);

  // A missing part counts as logic: it takes the letter U and a number from that family's counter.
  Family family = component ? component->family : kLogic;
  std::string reference = component ? component->reference : "U";
  bool multi_unit = component && component->multi_unit;
  // Counted even when no REF line is written below, so the numbers in the drawing can have gaps.
  long number = ++drawing->references[family];
  int unit = multi_unit ? static_cast<int>(RandomBetween(1, 4)) : 1;
  if (Chance(950)) {
    std::string text = Format("%s%ld", reference.c_str(), number);
    // Units 1 to 4 become A to D: part 5, unit 3 gives "U5C".
    if (multi_unit) text += static_cast<char>('A' + unit - 1);
    std::fprintf(out, "REF(%s, %s, '%s')\n",
                 Inches(RandomBetween(0, 6) * 5).c_str(),
                 Inches(RandomBetween(-2, 2) * 5).c_str(), text.c_str());
  }
  if (Chance(700)) {
    std::string value = name;
    // Resistors and capacitors show a value of their own instead of the library name: decade 2
    // gives "1K0" to "9K1", and decade 4 below gives "100N" to "910N".
    if (family == kResistor) value = ResistorValue(Pick(kSeries24), 2);
    if (family == kCapacitor) value = CapacitorValue(Pick(kSeries24), 4);
    std::fprintf(out, "VALUE(%s, %s, '%s')\n",
                 Inches(RandomBetween(0, 6) * 5).c_str(),
                 Inches(RandomBetween(1, 4) * 5).c_str(), value.c_str());
  }
  std::fprintf(out, "DEVICE(%d, %d)\n)\n", unit, multi_unit ? 1 : 0);
}

// One record other than a part, in the proportions of a real drawing.
void WriteRecord(std::FILE* out, Drawing* drawing, long sheet_number) {
  enum Kind {
    kWire,
    kJunction,
    kLabel,
    kNoConn,
    kText,
    kEntry,
    kBus,
    kDline,
    kPower,
    kModPort,
    kSheet,
    kKindCount
  };
  // In the order of the enum, which must change along with it. The weights add up to 1000, so each
  // is a share per thousand.
  static const int kWeights[kKindCount] = {500, 120, 80, 40, 40, 60,
                                           40,  40,  50, 20, 10};
  long extent = drawing->extent;
  switch (static_cast<Kind>(PickWeighted(kWeights, kKindCount))) {
    case kWire:
      WriteTwoPoints(out, "WIRE", extent);
      break;
    case kJunction:
    case kNoConn:
      // Both kinds lead here, and a fresh draw decides which is written. 750 in a thousand matches
      // their weights, 120 to 40, so each keeps its share.
      std::fprintf(out, "%s(%s, %s)\n", Chance(750) ? "JUNCTION" : "NOCONN",
                   Inches(GridPoint(extent)).c_str(),
                   Inches(GridPoint(extent)).c_str());
      break;
    case kLabel:
      WriteText(out, "LABEL", extent, NetName());
      break;
    case kText: {
      static const char* const kNotes[] = {
          "Clock buffer",          "Rev B",
          "Power supply 5V",       "Do not fit",
          "See sheet 2",           "Title: main board",
          "Decoupling: one per IC"};
      WriteText(out, "TEXT", extent, Pick(kNotes));
      break;
    }
    case kEntry:
      std::fprintf(out, "ENTRY(%s, %s, %s %s)\n",
                   Inches(GridPoint(extent)).c_str(),
                   Inches(GridPoint(extent)).c_str(), Chance(500) ? "\\" : "/",
                   Chance(700) ? "W" : "B");
      break;
    case kBus:
      WriteTwoPoints(out, "BUS", extent);
      break;
    case kDline:
      WriteTwoPoints(out, "DLINE", extent);
      break;
    case kPower: {
      static const char* const kSupplies[] = {"VCC",  "GND",   "+5V", "+12V",
                                              "-12V", "V BAT", "VDD", "AGND"};
      // Three empty entries of six leave half of these symbols without a turn.
      static const char* const kTurns[] = {"",         "",       "",
                                           ", BOTTOM", ", LEFT", ", RIGHT"};
      const char* supply = Pick(kSupplies);
      // Of the supplies only "GND" has N as its second letter, so it always points down; "AGND"
      // takes a random turn like the others.
      std::fprintf(out, "POWER(%s, %s, '%s'%s)\n",
                   Inches(GridPoint(extent)).c_str(),
                   Inches(GridPoint(extent)).c_str(), supply,
                   supply[1] == 'N' ? ", BOTTOM" : Pick(kTurns));
      break;
    }
    case kModPort: {
      static const char* const kShapes[] = {"RIGHT", "LEFT", "BOTH", "PLAIN"};
      static const char* const kDirections[] = {"INPUT", "OUTPUT",
                                                "BIDIRECTIONAL", "UNSPECIFIED"};
      std::fprintf(out, "MODPORT(%s, %s, '%s', %s, %s, %s)\n",
                   Inches(GridPoint(extent)).c_str(),
                   Inches(GridPoint(extent)).c_str(), NetName().c_str(),
                   Inches(RandomBetween(2, 6) * 5).c_str(), Pick(kShapes),
                   Pick(kDirections));
      break;
    }
    // Takes kSheet, the one kind without a case of its own.
    default:
      WriteSheet(out, extent, sheet_number);
      break;
  }
}

void WriteDrawing(std::FILE* out, Drawing* drawing, long records, long parts) {
  std::fprintf(out,
               "# Drawing written out as text: %ld records, %ld of them "
               "parts.\n\n",
               records, parts);
  long sheets = 0;
  for (long left = records; left > 0; --left) {
    // The heading comes before the 1000th, 2000th and later records, numbered from 1: at 1999
    // records written it is area 2.
    if ((records - left) % 1000 == 999)
      std::fprintf(out, "\n# ---- area %ld\n", (records - left) / 1000 + 1);
    // The chance is the parts still due over the records still due. For 1 part in 3 records it is
    // 1/3, then 1/2, then certain, so the count comes out exact. This needs parts <= records,
    // which main checks.
    if (RandomBelow(left) < parts) {  // exactly `parts` parts, spread evenly
      WritePart(out, drawing);
      --parts;
    } else {
      // The number goes up for every record that is not a part, though only sheets print it; sheet
      // numbers are therefore unique but have gaps.
      WriteRecord(out, drawing, ++sheets);
    }
  }
  std::fputs("END()\n", out);
}

// ---- the run --------------------------------------------------------------

bool ReadCount(const char* text, long* count) {
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an old value would look
  // like a failure.
  errno = 0;
  long value = std::strtol(text, &end, 10);
  // In turn: out of range, no digits at all, something after the digits such as "12x", or a
  // negative number. `count` is left untouched in these cases.
  if (errno != 0 || end == text || *end != '\0' || value < 0) return false;
  *count = value;
  return true;
}

std::FILE* Create(const std::string& name) {
  std::FILE* file = std::fopen(name.c_str(), "w");
  if (file == nullptr) {
    std::fprintf(stderr, "plancopy_generate: cannot create %s\n", name.c_str());
    std::exit(1);
  }
  // Static because a stream uses its buffer until it is closed. Two buffers taken in turn allow
  // two open files at most; a third would share one with the first.
  static char buffers[2][1 << 16];
  static int next = 0;
  // Must come before anything is written to the stream.
  std::setvbuf(file, buffers[next++ % 2], _IOFBF, sizeof buffers[0]);
  return file;
}

void Close(std::FILE* file, const std::string& name) {
  // Output is buffered, so a full disk may show only when fclose writes out the rest; ferror
  // catches failures from earlier writes, which fclose need not report.
  if (std::ferror(file) || std::fclose(file) != 0) {
    std::fprintf(stderr, "plancopy_generate: cannot write %s\n", name.c_str());
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  long records = 0, parts = 0, count = 0, seed = 1;
  // The argument count is tested first, so no missing argument is read, and the counts are
  // compared only once they have been parsed. At least one component is needed because the drawing
  // picks from the library's names.
  if ((argc != 5 && argc != 6) || !ReadCount(argv[2], &records) ||
      !ReadCount(argv[3], &parts) || !ReadCount(argv[4], &count) ||
      (argc == 6 && !ReadCount(argv[5], &seed)) || parts > records ||
      count < 1) {
    std::fprintf(stderr,
                 "usage: plancopy_generate BASE RECORDS PARTS COMPONENTS "
                 "[SEED]\n  writes BASE.aex (RECORDS records, PARTS of them "
                 "parts) and BASE.src\n  (COMPONENTS components); PARTS <= "
                 "RECORDS, COMPONENTS >= 1\n");
    return 1;
  }
  // Must precede MakeComponents, which makes the first draws.
  random_state = static_cast<uint64_t>(seed);

  std::unordered_set<std::string> taken;
  std::vector<Component> components = MakeComponents(count, &taken);

  std::string library_name = std::string(argv[1]) + ".src";
  std::FILE* library = Create(library_name);
  WriteLibrary(library, components);
  Close(library, library_name);

  // The side starts at 10 inches and doubles until its square, in hundredths, reaches 250 per
  // record. Up to 4000 records fit the first size; 100000 need 25 million, which 4000 squared
  // misses and 8000 squared covers, so 80 inches.
  Drawing drawing;
  // Sheet side grows with the drawing: about 40 records per square inch.
  drawing.extent = 1000;
  while (drawing.extent * drawing.extent < records * 250) drawing.extent *= 2;
  // Both lists grow together, keeping their indexes in step. The loop must be by reference: the
  // address of a copy would not outlive its turn.
  for (const Component& component : components) {
    drawing.names.push_back(component.name);
    drawing.owners.push_back(&component);
    for (const std::string& name : component.further_names) {
      drawing.names.push_back(name);
      drawing.owners.push_back(&component);
    }
  }
  // Drawn with replacement, so a library with fewer than 40 names works too.
  for (int i = 0; i < 40; ++i)
    drawing.popular.push_back(RandomIndex(drawing.names.size()));
  drawing.taken = &taken;
  // `Drawing` gives its plain fields no starting values, so the counters hold garbage until this
  // is done.
  for (long& number : drawing.references) number = 0;
  drawing.time_stamp = 0x2F000000L + RandomBelow(0x100000L);

  std::string drawing_name = std::string(argv[1]) + ".aex";
  // The library is closed by now, so one output file is open at a time.
  std::FILE* out = Create(drawing_name);
  WriteDrawing(out, &drawing, records, parts);
  Close(out, drawing_name);
  return 0;
}
