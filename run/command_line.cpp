// The command line: three base names, with or without the option for
// today's editor, or a request for help or the version.
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "messages/messages.h"
#include "run/run.h"
#include "run/spellings.h"
#include "run/standard_descriptors.h"

namespace plancopy {

namespace {

const char kHelp[] =
    "Usage: plancopy [--modern] [--recursive] source destination library\n"
    "\n"
    "Converts the drawing source.aex, with the component library\n"
    "library.src, into destination.sch. The three names are given without\n"
    "their extensions, which plancopy adds; a drawing or a library whose\n"
    "extension is in capitals (source.AEX, library.SRC) is found too.\n"
    "\n"
    "  -m, --modern     write the keywords today's schematic editor reads,\n"
    "                   and the symbol library destination-cache.lib beside\n"
    "                   it\n"
    "  -r, --recursive  convert the drawings its sheets name too, at any\n"
    "                   depth, each before the sheets that name it; no file\n"
    "                   is replaced unless all of them convert\n"
    "  -h, --help       show this help and exit\n"
    "  -V, --version    show the version and exit\n"
    "\n"
    "The manual: man plancopy, or docs/plancopy.1 and docs/guide.md in the\n"
    "sources.\n";

bool Exists(const std::string& name) {
  struct stat status;
  return stat(name.c_str(), &status) == 0;
}

bool IsReadableFile(const std::string& name) {
  struct stat status;
  return stat(name.c_str(), &status) == 0 && !S_ISDIR(status.st_mode) &&
         access(name.c_str(), R_OK) == 0;
}

bool EndsWithNoCase(const std::string& text, const char* ending) {
  std::size_t length = std::strlen(ending);
  return text.size() >= length &&
         strcasecmp(text.c_str() + text.size() - length, ending) == 0;
}

// The input `base` names: with `extension`; when no such file exists but
// one with the extension in capitals can be read, as on drawings copied
// from DOS disks, that one; when neither exists but `base` itself names a
// file with the extension (a name completed by the shell), that file; else
// as its folders spell it without regard to case. Otherwise the messages
// name the lower-case file.
FoundName FindInput(const std::string& base, const char* extension,
                    const char* capitals) {
  std::string name = base + extension;
  std::string alternative = base + capitals;
  if (Exists(name)) return AsSpelled(name);
  int error = errno;
  if (IsReadableFile(alternative)) return AsSpelled(alternative);
  if (EndsWithNoCase(base, extension) && IsReadableFile(base))
    return AsSpelled(base);
  if (error != ENOENT && error != ENOTDIR) return AsSpelled(name);
  FoundName found = FindWithoutCase(name);
  if (found.error == ENOENT && EndsWithNoCase(base, extension)) {
    FoundName whole = FindWithoutCase(base);
    if (whole.error != ENOENT) found = whole;
  }
  return found;
}

// The same, told once when found without regard to case.
FoundName InputName(const std::string& base, const char* extension,
                    const char* capitals, Messages& messages) {
  FoundName found = FindInput(base, extension, capitals);
  if (found.respelled) {
    messages.Notice("'" + Messages::Shown(base) + "' read as " +
                    Messages::Shown(found.name));
  }
  return found;
}

bool IsOption(const std::string& argument, const char* shortForm,
              const char* longForm) {
  return argument == shortForm || argument == longForm;
}

// The letters of the short options, which combine: "-mr" is "-m -r".
constexpr char kShortOptions[] = "mrhV";

bool IsShortOptionGroup(const std::string& argument) {
  return argument.size() > 2 && argument[0] == '-' && argument[1] != '-' &&
         argument.find_first_not_of(kShortOptions, 1) == std::string::npos;
}

// `arguments` with each group of short options, up to "--", given as the
// options it holds, one by one.
std::vector<std::string> Separated(const std::vector<std::string>& arguments) {
  std::vector<std::string> separated;
  bool options = true;
  for (const std::string& argument : arguments) {
    if (argument == "--") options = false;
    if (!options || !IsShortOptionGroup(argument)) {
      separated.push_back(argument);
      continue;
    }
    for (std::size_t i = 1; i < argument.size(); ++i) {
      separated.push_back(std::string("-") + argument[i]);
    }
  }
  return separated;
}

bool IsConversionOption(const std::string& argument) {
  if (IsShortOptionGroup(argument)) {
    return argument.find_first_not_of("mr", 1) == std::string::npos;
  }
  return IsOption(argument, "-m", "--modern") ||
         IsOption(argument, "-r", "--recursive");
}

// Takes the option `argument` into `settings`; false when it is none, or
// one given already.
bool ReadOption(const std::string& argument, RunSettings* settings) {
  if (IsOption(argument, "-m", "--modern") && !settings->modern) {
    settings->modern = true;
    return true;
  }
  if (IsOption(argument, "-r", "--recursive") && !settings->recursive) {
    settings->recursive = true;
    return true;
  }
  return false;
}

// The usage line on standard output, and on standard error what is wrong
// with `name`.
int UsageError(const std::string& name, const std::string& what,
               Messages& messages) {
  messages.Line(
      " usage plancopy source destination librairie (sans extension)");
  messages.Warning(name.c_str(), what.c_str());
  return 1;
}

int UsageError(const std::string& what, Messages& messages) {
  return UsageError("usage", what, messages);
}

// A destination whose last part is empty, "." or "..", whose ".sch" would
// be a hidden file in that folder: the file to write, for example, in it.
bool NamesAFolder(const std::string& destination, std::string* example) {
  std::string last = destination.substr(destination.rfind('/') + 1);
  if (!last.empty() && last != "." && last != "..") return false;
  std::string folder = destination;
  if (last == ".") folder.pop_back();
  if (last == "..") folder += '/';
  *example = folder + "top";
  return true;
}

int Convert(const std::vector<std::string>& baseNames,
            const RunSettings& settings, Messages& messages) {
  std::string example;
  if (NamesAFolder(baseNames[1], &example)) {
    return UsageError(
        baseNames[1],
        "names a folder; name the file to write, for example " + example,
        messages);
  }
  // Built at full length: the system decides whether a long name opens.
  FileNames names;
  names.source = InputName(baseNames[0], ".aex", ".AEX", messages);
  names.destination = baseNames[1] + ".sch";
  names.library = InputName(baseNames[2], ".src", ".SRC", messages);
  if (EndsWithNoCase(baseNames[1], ".sch")) {
    std::string written = "writes " + names.destination +
                          ": the destination's name is given without .sch";
    messages.Warning(baseNames[1].c_str(), written.c_str());
  }
  return ConvertFiles(names, settings, messages);
}

bool LooksLikeAnOption(const std::string& argument) {
  return argument.size() > 1 && argument[0] == '-';
}

// What is wrong with `names`, which are not three: an option among them, or
// their number.
std::string WrongNames(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (IsConversionOption(name)) {
      return name + " comes after the names: options come first";
    }
  }
  std::string count = std::to_string(names.size());
  return count + (names.size() == 1 ? " name" : " names") +
         " given where three are needed: source destination library";
}

// Options, up to "--" or the first name, then exactly three names.
int ConvertWithOptions(const std::vector<std::string>& given,
                       const RunSettings& settings, Messages& messages) {
  const std::vector<std::string> arguments = Separated(given);
  RunSettings chosen = settings;
  std::size_t next = 0;
  for (; next < arguments.size(); ++next) {
    const std::string& argument = arguments[next];
    if (argument == "--") {
      ++next;
      break;
    }
    if (!LooksLikeAnOption(argument)) break;
    if (ReadOption(argument, &chosen)) continue;
    return UsageError(
        argument + (IsConversionOption(argument) ? " given twice"
                                                 : ": no such option"),
        messages);
  }
  std::vector<std::string> names(arguments.begin() + static_cast<long>(next),
                                 arguments.end());
  if (names.size() != 3) return UsageError(WrongNames(names), messages);
  return Convert(names, chosen, messages);
}

// Whether `base` names a drawing, found as a run would find it.
bool IsDrawing(const std::string& base) {
  FoundName found = FindInput(base, ".aex", ".AEX");
  return found.error == 0 && Exists(found.name);
}

enum class Request { Conversion, Help, Version };

// Help or the version, asked anywhere before "--"; but exactly three
// arguments stay the three names when a drawing of the first's name exists.
Request RequestOf(const std::vector<std::string>& arguments) {
  if (arguments.size() == 3 && IsDrawing(arguments[0])) {
    return Request::Conversion;
  }
  for (const std::string& argument : Separated(arguments)) {
    if (argument == "--") break;
    if (IsOption(argument, "-h", "--help")) return Request::Help;
    if (IsOption(argument, "-V", "--version")) return Request::Version;
  }
  return Request::Conversion;
}

// Exactly three arguments are the three names, as they always were, but
// for an option with no drawing of its name: then the names were forgotten.
int ConvertThree(const std::vector<std::string>& arguments,
                 const RunSettings& settings, Messages& messages) {
  const std::string& first = arguments[0];
  bool optionFirst = IsConversionOption(first) || first == "--";
  if (!optionFirst || IsDrawing(first)) {
    return Convert(arguments, settings, messages);
  }
  if (first == "--") return ConvertWithOptions(arguments, settings, messages);
  return UsageError(first + " needs three names after it", messages);
}

}  // namespace

int PlancopyMain(int argc, char** argv, const RunSettings& settings) {
  ClosedAtStart closed;
  if (!FillClosedStandardDescriptors(&closed)) return -1;
  Messages messages(stdout);
  // What was written to the stand-in was lost all the same.
  if (closed.output) messages.KeepFailure(EBADF);
  std::vector<std::string> arguments(argv + 1, argv + argc);
  Request request = RequestOf(arguments);
  if (request == Request::Help) {
    messages.Text(kHelp);
    return messages.Finish() ? 0 : -1;
  }
  if (request == Request::Version) {
    messages.Line("plancopy 1.2");
    return messages.Finish() ? 0 : -1;
  }
  messages.Line("\n**** Plancopy version 1.2 ****\n");
  if (arguments.size() == 3) return ConvertThree(arguments, settings, messages);
  return ConvertWithOptions(arguments, settings, messages);
}

}  // namespace plancopy
