// The command line: the banner, the three base names and their extensions.
#include <string>

#include "run/run.h"
#include "text/messages.h"

namespace plancopy {

int PlancopyMain(int argc, char** argv, const RunSettings& settings) {
  Messages messages(stdout);
  messages.Line("\n**** Plancopy version 1.2 ****\n");
  if (argc != 4) {
    messages.Line(
        " usage plancopy source destination librairie (sans extension)");
    return 1;
  }
  // Built at full length: the system decides whether a long name opens.
  FileNames names;
  names.source = std::string(argv[1]) + ".aex";
  names.destination = std::string(argv[2]) + ".sch";
  names.library = std::string(argv[3]) + ".src";
  return ConvertFiles(names, settings);
}

}  // namespace plancopy
