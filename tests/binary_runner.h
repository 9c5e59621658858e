// Runs the built plancopy binary in a scratch folder and collects what it
// wrote: exit status, standard output and error, and the destination file.
#pragma once

#include <sys/types.h>

#include <ostream>
#include <string>
#include <vector>

// The texts every run prints or writes first.
extern const char* const kBanner;
extern const char* const kHeader;
// The header with --modern, and the line that ends its drawings.
extern const char* const kModernHeader;
extern const char* const kModernEnd;
// What a conversion for today's editor writes right after the header: the
// page line, here of an A4 page, and the page description's other lines.
extern const char* const kA4PageLine;
extern const char* const kPageFields;

// A folder the tests write files in and run the program inside.
class Folder {
 public:
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  void Write(const std::string& name, const std::string& content) const;
  bool Exists(const std::string& name) const;
  std::string Read(const std::string& name) const;
  // The names in the folder itself, or in `folder`, sorted, without "." and
  // "..".
  std::vector<std::string> List() const { return ListOf(path_); }
  static std::vector<std::string> ListOf(const std::string& folder);

 protected:
  Folder() = default;
  ~Folder() = default;

  std::string path_;
};

// A scratch folder, removed with everything in it when it goes out of scope.
class ScratchDir : public Folder {
 public:
  ScratchDir();
  ~ScratchDir();
};

// A folder on a FAT file system, as DOS designs live on: a small image made
// in a scratch folder and mounted with fusefat while it lives, as a user
// mounts it (with `useInodes`, with fusefat's own inode numbers, the same
// under every spelling of a name). FAT knows no case and keeps no mode.
class FatFolder : public Folder {
 public:
  explicit FatFolder(bool useInodes = false);
  ~FatFolder();  // unmounts, lazily when the file system is still busy

  // Empty when it is mounted, else why not, for the test to skip.
  const std::string& why() const { return why_; }

 private:
  std::string Mount(bool useInodes);
  void Unmount();

  ScratchDir scratch_;  // the image, the mount point and the tools' messages
  std::string why_;
};

// The user and group an unprivileged run has when the tests run as root.
constexpr unsigned kUnprivilegedId = 54321;

// Gives `dir` and everything in it to the unprivileged user, when the tests
// run as root; nothing to do otherwise, the tests' user being unprivileged.
void GiveToUnprivilegedUser(const ScratchDir& dir);

// Whether the tests run under the address sanitizer, which needs more
// address space than any small limit leaves.
bool UnderAddressSanitizer();

// The lines of `text`, without their line ends; a last line without one
// counts too.
std::vector<std::string> LinesOf(const std::string& text);

struct RunResult {
  int status = -1;     // as the shell sees it: -1 shows as 255
  std::string output;  // standard output, banner included
  std::string errors;  // standard error
  int signal = 0;      // the signal that ended the run, 0 when it exited
  // The run's peak resident memory in KiB, as wait4 reports it; counted from
  // the fork, so the test's own size is its least.
  long peakKib = 0;
};

// How a run starts. By default standard input is an empty pipe, standard
// output and error are captured apart, and SIGINT, SIGTERM, SIGHUP and
// SIGPIPE have their default actions.
struct RunOptions {
  const char* outputFile = nullptr;  // standard output goes there, uncaptured
  bool outputAppends = false;        // to outputFile, as ">>" opens it
  bool outputToClosedPipe = false;   // a pipe nobody reads, as after "head"
  bool errorsWithOutput = false;     // as "2>&1": one capture for both
  long fileSizeLimit = -1;           // in bytes, as "ulimit -f" sets it
  long openFileLimit = -1;           // as "ulimit -n" sets it
  long memoryLimit = -1;             // of the address space, in bytes
  std::vector<int> closed;           // standard descriptors closed at start
  // Run as a user who owns nothing (only when the tests run as root, who
  // meets no permission): see GiveToUnprivilegedUser. That user runs a copy
  // of the binary, see CanRunUnprivileged; a library preloaded through
  // `environment` is not copied, so it must be readable by that user.
  bool unprivileged = false;
  // Set in the run's environment, "NAME=value" each.
  std::vector<std::string> environment;
  int ignoredSignal = 0;         // ignored at start, as under nohup
  const char* binary = nullptr;  // another build of the program
};

// A run's environment with the preloaded library that plays file systems
// and records or fails chosen calls (tests/preload/faults.cpp), set up by
// `settings`, "NAME=value" each.
RunOptions WithFaults(const std::vector<std::string>& settings);

// Whether runs with `unprivileged` set can start `binary` (by default the
// program): as root, when the unprivileged user can execute a copy of it
// put under the temporary folder, the build folder being possibly private.
// When not, `why` tells what stopped it, for the test to skip.
bool CanRunUnprivileged(std::string* why, const char* binary = nullptr);

// Runs plancopy with `arguments` inside `dir`.
RunResult RunPlancopy(const Folder& dir,
                      const std::vector<std::string>& arguments,
                      const RunOptions& options = RunOptions());

// Plancopy started in `dir`, going on while the test writes its standard
// input (a pipe) and may send it a signal.
class BackgroundRun {
 public:
  BackgroundRun(const Folder& dir, const std::vector<std::string>& arguments,
                const RunOptions& options = RunOptions());
  ~BackgroundRun();  // kills a run that was not waited for
  BackgroundRun(const BackgroundRun&) = delete;
  BackgroundRun& operator=(const BackgroundRun&) = delete;

  void Feed(const std::string& text);
  void Signal(int number);
  // Waits until the run holds a new file in `folder` (named or not): it has
  // then set up its signals. False when none shows within ten seconds.
  bool WaitForNewFile(const Folder& folder) const;
  // Whether it holds one now.
  bool HoldsNewFile(const Folder& folder) const;
  // Closes standard input and waits for the end.
  RunResult Wait();

 private:
  ScratchDir captures_;  // standard output and error, out of the run's folder
  pid_t child_ = -1;
  int input_ = -1;
};

struct ConvertedDrawing {
  int status = -1;
  std::string output;       // standard output after the banner
  std::string destination;  // the destination after its four header lines
};

// Converts `source` with `library` ("a b c" in a fresh folder) and returns
// what was printed and written, with the fixed banner and header checked
// and removed.
ConvertedDrawing Convert(const std::string& source,
                         const std::string& library = "");

// A drawing source, converted with its library, and what the run must give.
struct ConversionCase {
  const char* name;
  std::string source;
  std::string output;       // standard output after the banner
  std::string destination;  // the destination after its header
  std::string library = "";
};

// Shows a case by its name in the test's messages.
std::ostream& operator<<(std::ostream& stream, const ConversionCase& test);

// Converts the case's source with its library and expects a completed run
// that prints exactly its output after the banner and writes its
// destination after the header.
void ExpectConversion(const ConversionCase& test);

// Each of `cases`, as ExpectConversion does.
void ExpectConversions(const std::vector<ConversionCase>& cases);

// A file of the project's sources, by its path from the project's root;
// empty when it cannot be read.
std::string ReadSourceFile(const std::string& path);
