#include "run/run.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "records/records.h"
#include "text/destination.h"
#include "text/line_reader.h"
#include "text/messages.h"

namespace plancopy {

namespace {

// A directory opens for reading here and then fails at its first read;
// it must not pass for an empty file.
std::FILE* OpenForReading(const std::string& name) {
  std::FILE* stream = std::fopen(name.c_str(), "r");
  if (stream == nullptr) return nullptr;
  struct stat status;
  if (fstat(fileno(stream), &status) != 0 || S_ISDIR(status.st_mode)) {
    std::fclose(stream);
    return nullptr;
  }
  return stream;
}

// Large stdio buffers for the files opened here: a drawing is read and
// written in one pass, and the library at most once, so fewer and larger
// transfers are all it takes. They must outlive the streams.
struct StreamBuffers {
  std::vector<char> source = std::vector<char>(1 << 16);
  std::vector<char> library = std::vector<char>(1 << 16);
  std::vector<char> destination = std::vector<char>(1 << 20);

  void Use(const OpenFiles& files) {
    std::setvbuf(files.source, source.data(), _IOFBF, source.size());
    std::setvbuf(files.library, library.data(), _IOFBF, library.size());
    std::setvbuf(files.destination, destination.data(), _IOFBF,
                 destination.size());
  }
};

void WriteHeader(Destination& destination) {
  destination.Put("EESchema Schematic File Version 1\n");
  destination.Put("LIBS:none\n");
  destination.Put("EELAYER 0 0\nEELAYER END\n");
}

// Every write to the destination leaves its error flag set when it fails,
// so one check at the end covers them all, the final flush and close too.
bool CloseDestination(std::FILE* destination) {
  bool written = std::fflush(destination) == 0 && !std::ferror(destination);
  return std::fclose(destination) == 0 && written;
}

}  // namespace

int ConvertOpenFiles(const OpenFiles& files, std::FILE* messageStream,
                     const RunSettings& settings) {
  Messages messages(messageStream);
  // The two readers stop together at the first read that fails, so that no
  // record and no lookup follows it.
  ReadFailure failure;
  LineReader source(files.source);
  source.ShareFailure(failure);
  Destination destination(files.destination);
  std::unique_ptr<SizeLookup> lookup = settings.makeLookup(files.library);
  lookup->Library().ShareFailure(failure);
  Conversion conversion{source, destination, *lookup, messages, {}};

  WriteHeader(destination);
  ReadSdtData(conversion);

  bool written = CloseDestination(files.destination);
  bool sourceRead = !source.Failed();
  bool libraryRead = !lookup->Library().Failed();
  std::fclose(files.source);
  std::fclose(files.library);

  if (!sourceRead) messages.AboutFile(files.sourceName, "impossible a lire");
  if (!libraryRead) messages.AboutFile(files.libraryName, "impossible a lire");
  if (!written) {
    messages.AboutFile(files.destinationName, "impossible a ecrire");
  }
  return (sourceRead && libraryRead && written) ? 0 : -1;
}

int ConvertFiles(const FileNames& names, const RunSettings& settings) {
  Messages messages(stdout);
  std::FILE* source = OpenForReading(names.source);
  if (source == nullptr) {
    messages.AboutFile(names.source.c_str(), "non trouve");
    return -1;
  }
  std::FILE* library = OpenForReading(names.library);
  if (library == nullptr) {
    messages.AboutFile(names.library.c_str(), "non trouve");
    std::fclose(source);
    return -1;
  }
  std::FILE* destination = std::fopen(names.destination.c_str(), "w");
  if (destination == nullptr) {
    messages.AboutFile(names.destination.c_str(), "impossible a creer");
    std::fclose(source);
    std::fclose(library);
    return -1;
  }
  OpenFiles files{source,
                  library,
                  destination,
                  names.source.c_str(),
                  names.library.c_str(),
                  names.destination.c_str()};
  StreamBuffers buffers;
  buffers.Use(files);
  return ConvertOpenFiles(files, stdout, settings);
}

}  // namespace plancopy
