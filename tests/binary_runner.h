// Runs the built plancopy binary in a scratch folder and collects what it
// wrote: exit status, standard output and the destination file.
#pragma once

#include <string>
#include <vector>

// The texts every run prints or writes first.
extern const char* const kBanner;
extern const char* const kHeader;

// A scratch folder, removed with everything in it when it goes out of scope.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  void Write(const std::string& name, const std::string& content) const;
  bool Exists(const std::string& name) const;
  std::string Read(const std::string& name) const;

 private:
  std::string path_;
};

struct RunResult {
  int status = -1;     // as the shell sees it: -1 shows as 255
  std::string output;  // standard output, banner included
};

// Runs plancopy with `arguments` inside `dir`, standard input empty.
RunResult RunPlancopy(const ScratchDir& dir,
                      const std::vector<std::string>& arguments);

struct Conversion {
  int status = -1;
  std::string output;       // standard output after the banner
  std::string destination;  // the destination after its four header lines
};

// Converts `source` with `library` ("a b c" in a fresh folder) and returns
// what was printed and written, with the fixed banner and header checked
// and removed.
Conversion Convert(const std::string& source, const std::string& library = "");

// Converts `source` with `library` and expects a completed run that prints
// exactly `output` after the banner and writes `destination` after the
// header.
void ExpectConversion(const std::string& source, const std::string& library,
                      const std::string& output,
                      const std::string& destination);

// A file of the project's sources, by its path from the project's root;
// empty when it cannot be read.
std::string ReadSourceFile(const std::string& path);
