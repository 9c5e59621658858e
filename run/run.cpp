#include "run/run.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "library/lookup.h"
#include "records/records.h"
#include "run/files.h"
#include "text/text.h"

std::FILE* FileSdt = nullptr;
std::FILE* FileSdtLib = nullptr;
std::FILE* FileEESchema = nullptr;
bool FileSdtLibReadFailed = false;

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

// Large stdio buffers: a drawing is read and written in one pass, and the
// library at most once, so fewer and larger transfers are all it takes.
// Only for the files opened here: memory streams keep their own buffers.
void UseLargeBuffers(std::FILE* source, std::FILE* library,
                     std::FILE* destination) {
  static char sourceBuffer[1 << 16], libraryBuffer[1 << 16];
  static char destinationBuffer[1 << 20];
  std::setvbuf(source, sourceBuffer, _IOFBF, sizeof sourceBuffer);
  std::setvbuf(library, libraryBuffer, _IOFBF, sizeof libraryBuffer);
  std::setvbuf(destination, destinationBuffer, _IOFBF,
               sizeof destinationBuffer);
}

void WriteHeader(std::FILE* destination) {
  std::fprintf(destination, "EESchema Schematic File Version 1\n");
  std::fprintf(destination, "LIBS:none\n");
  std::fprintf(destination, "EELAYER 0 0\nEELAYER END\n");
}

// Every write to the destination leaves its error flag set when it fails,
// so one check at the end covers them all, the final flush and close too.
bool CloseDestination(std::FILE* destination) {
  bool written = std::fflush(destination) == 0 && !std::ferror(destination);
  return std::fclose(destination) == 0 && written;
}

}  // namespace

int ConvertOpenFiles(std::FILE* source, std::FILE* library,
                     std::FILE* destination, const char* sourceName,
                     const char* libraryName, const char* destinationName) {
  static char line[kLineSize];
  FileSdt = source;
  FileSdtLib = library;
  FileEESchema = destination;
  FileSdtLibReadFailed = false;
  ResetComponentLookup();

  WriteHeader(destination);
  ReadSdtData(source, destination, line);

  bool written = CloseDestination(destination);
  bool sourceRead = !std::ferror(source);
  bool libraryRead = !std::ferror(library) && !FileSdtLibReadFailed;
  std::fclose(source);
  std::fclose(library);
  FileSdt = FileSdtLib = FileEESchema = nullptr;

  if (!sourceRead) std::printf(" %s impossible a lire\n", sourceName);
  if (!libraryRead) std::printf(" %s impossible a lire\n", libraryName);
  if (!written) std::printf(" %s impossible a ecrire\n", destinationName);
  return (sourceRead && libraryRead && written) ? 0 : -1;
}

int PlancopyMain(int argc, char** argv) {
  std::puts("\n**** Plancopy version 1.2 ****\n");
  if (argc != 4) {
    std::puts(" usage plancopy source destination librairie (sans extension)");
    return 1;
  }
  // Built at full length: the system decides whether a long name opens.
  std::string FileNameSdt = std::string(argv[1]) + ".aex";
  std::string FileNameEESchema = std::string(argv[2]) + ".sch";
  std::string FileNameSdtLib = std::string(argv[3]) + ".src";

  std::FILE* source = OpenForReading(FileNameSdt);
  if (source == nullptr) {
    std::printf(" %s non trouve\n", FileNameSdt.c_str());
    return -1;
  }
  std::FILE* library = OpenForReading(FileNameSdtLib);
  if (library == nullptr) {
    std::printf(" %s non trouve\n", FileNameSdtLib.c_str());
    std::fclose(source);
    return -1;
  }
  std::FILE* destination = std::fopen(FileNameEESchema.c_str(), "w");
  if (destination == nullptr) {
    std::printf(" %s impossible a creer\n", FileNameEESchema.c_str());
    std::fclose(source);
    std::fclose(library);
    return -1;
  }
  UseLargeBuffers(source, library, destination);
  return ConvertOpenFiles(source, library, destination, FileNameSdt.c_str(),
                          FileNameSdtLib.c_str(), FileNameEESchema.c_str());
}
