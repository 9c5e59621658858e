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

// `base` with `extension`; when no such file exists but one with the
// extension in capitals can be read, as on drawings copied from DOS disks,
// that one; when neither exists but `base` itself names a file with the
// extension (a name completed by the shell), that file. Otherwise the
// messages name the lower-case file.
// The input `base` names: with `extension`, or `capitals` when only that
// one is readable, or `base` itself when it ends with the extension; else
// as its folders spell it without regard to case, told once.
FoundName InputName(const std::string& base, const char* extension,
                    const char* capitals, Messages& messages) {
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

bool IsConversionOption(const std::string& argument) {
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

int Convert(const std::vector<std::string>& baseNames,
            const RunSettings& settings, Messages& messages) {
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

// The usage line on standard output, and on standard error what is wrong.
int UsageError(const std::string& what, Messages& messages) {
  messages.Line(
      " usage plancopy source destination librairie (sans extension)");
  messages.Warning("usage", what.c_str());
  return 1;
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
int ConvertWithOptions(const std::vector<std::string>& arguments,
                       const RunSettings& settings, Messages& messages) {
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

// Exactly three arguments are the three names, as they always were, but
// for an option with no drawing of its name: then the names were forgotten.
int ConvertThree(const std::vector<std::string>& arguments,
                 const RunSettings& settings, Messages& messages) {
  const std::string& first = arguments[0];
  bool optionFirst = IsConversionOption(first) || first == "--";
  if (!optionFirst || Exists(first + ".aex") || Exists(first + ".AEX")) {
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
  if (argc == 2 && IsOption(argv[1], "-h", "--help")) {
    messages.Text(kHelp);
    return messages.Finish() ? 0 : -1;
  }
  if (argc == 2 && IsOption(argv[1], "-V", "--version")) {
    messages.Line("plancopy 1.2");
    return messages.Finish() ? 0 : -1;
  }
  messages.Line("\n**** Plancopy version 1.2 ****\n");
  std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.size() == 3) return ConvertThree(arguments, settings, messages);
  return ConvertWithOptions(arguments, settings, messages);
}

}  // namespace plancopy
