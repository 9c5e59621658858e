// The command line: three base names, with or without the option for
// today's editor, or a request for help or the version.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "run/run.h"
#include "run/standard_descriptors.h"
#include "text/messages.h"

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

// `base` with `extension`; when no such file exists but one with the
// extension in capitals can be read, as on drawings copied from DOS disks,
// that one. Otherwise the messages name the lower-case file.
std::string InputName(const char* base, const char* extension,
                      const char* capitals) {
  std::string name = std::string(base) + extension;
  std::string alternative = std::string(base) + capitals;
  if (!Exists(name) && IsReadableFile(alternative)) return alternative;
  return name;
}

bool IsOption(const char* argument, const char* shortForm,
              const char* longForm) {
  std::string text(argument);
  return text == shortForm || text == longForm;
}

// Takes the option `argument` into `settings`; false when it is none, or
// one given already.
bool ReadOption(const char* argument, RunSettings* settings) {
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

int Convert(char** baseNames, const RunSettings& settings, Messages& messages) {
  // Built at full length: the system decides whether a long name opens.
  FileNames names;
  names.source = InputName(baseNames[0], ".aex", ".AEX");
  names.destination = std::string(baseNames[1]) + ".sch";
  names.library = InputName(baseNames[2], ".src", ".SRC");
  return ConvertFiles(names, settings, messages);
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
  // Exactly three arguments are always the three names.
  if (argc == 4) return Convert(argv + 1, settings, messages);
  RunSettings chosen = settings;
  int names = 1;
  while (names < argc - 3 && ReadOption(argv[names], &chosen)) ++names;
  if (argc - names == 3 && names > 1) {
    return Convert(argv + names, chosen, messages);
  }
  messages.Line(
      " usage plancopy source destination librairie (sans extension)");
  return 1;
}

}  // namespace plancopy
