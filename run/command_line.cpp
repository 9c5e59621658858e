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
    "Usage: plancopy [--modern] source destination library\n"
    "\n"
    "Converts the drawing source.aex, with the component library\n"
    "library.src, into destination.sch. The three names are given without\n"
    "their extensions, which plancopy adds; a drawing or a library whose\n"
    "extension is in capitals (source.AEX, library.SRC) is found too.\n"
    "\n"
    "  -m, --modern   write the keywords today's schematic editor reads, and\n"
    "                 the symbol library destination-cache.lib beside it\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n"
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
  if (argc == 5 && IsOption(argv[1], "-m", "--modern")) {
    RunSettings modern = settings;
    modern.modern = true;
    return Convert(argv + 2, modern, messages);
  }
  messages.Line(
      " usage plancopy source destination librairie (sans extension)");
  return 1;
}

}  // namespace plancopy
