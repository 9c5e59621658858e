#include "binary_runner.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

#include "run/run.h"

const char* const kBanner = "\n**** Plancopy version 1.2 ****\n\n";
const char* const kHeader = plancopy::kDestinationHeader;
const char* const kModernHeader = plancopy::kModernHeader;
const char* const kModernEnd = "$EndSCHEMATC\n";

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}
const char* const kA4PageLine = "$Descr A4        11693       8268\n";
const char* const kPageFields =
    "encoding utf-8\nSheet 1 1\nTitle \"\"\nDate \"\"\nRev \"\"\nComp \"\"\n"
    "Comment1 \"\"\nComment2 \"\"\nComment3 \"\"\nComment4 \"\"\n$EndDescr\n";

ScratchDir::ScratchDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base ? base : "/tmp") + "/plancopy.XXXXXX";
  // mkdtemp writes the final name over the X's, so it needs a writable buffer that ends in a null
  // character.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) std::abort();
  path_ = buffer.data();
}

// Made writable first: a test may leave a folder read-only.
ScratchDir::~ScratchDir() {
  // Every call here takes the error code, because a destructor must not throw. remove_all sets it
  // afresh, so the message below is about the removal and not about the walk.
  std::error_code error;
  for (auto entry = std::filesystem::recursive_directory_iterator(path_, error);
       !error && entry != std::filesystem::recursive_directory_iterator();
       entry.increment(error)) {
    // is_directory follows links. Without the second test, a link to a folder elsewhere would have
    // that folder's permissions changed.
    if (entry->is_directory(error) && !entry->is_symlink(error)) {
      // Must come before the loop's increment, which is the step that opens this folder and needs
      // the rights to do so.
      std::filesystem::permissions(entry->path(),
                                   std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, error);
    }
  }
  std::filesystem::remove_all(path_, error);
  if (error)
    std::fprintf(stderr, "removing %s: %s\n", path_.c_str(),
                 error.message().c_str());
}

void Folder::Write(const std::string& name, const std::string& content) const {
  std::ofstream(File(name), std::ios::binary) << content;
}

bool Folder::Exists(const std::string& name) const {
  struct stat status;
  return lstat(File(name).c_str(), &status) == 0;
}

std::string Folder::Read(const std::string& name) const {
  std::ifstream stream(File(name), std::ios::binary);
  std::stringstream content;
  content << stream.rdbuf();
  return content.str();
}

std::vector<std::string> Folder::ListOf(const std::string& path) {
  std::vector<std::string> names;
  DIR* folder = opendir(path.c_str());
  if (folder == nullptr) return names;
  while (const dirent* entry = readdir(folder)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(folder);
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

// The program `name` on the search path or in the system's own folders,
// which a user's path may leave out (mkfs.fat lives there); empty when it
// is nowhere.
std::string FindTool(const std::string& name) {
  const char* variable = std::getenv("PATH");
  std::string folders =
      std::string(variable ? variable : "") + ":/usr/sbin:/sbin";
  std::size_t start = 0;
  while (start < folders.size()) {
    std::size_t end = std::min(folders.find(':', start), folders.size());
    std::string path = folders.substr(start, end - start) + "/" + name;
    if (end > start && access(path.c_str(), X_OK) == 0) return path;
    start = end + 1;
  }
  return "";
}

// Runs `tool` with `arguments`, its output and errors appended to `log`:
// its exit status, or -1 when it could not start or was killed.
int RunTool(const std::string& tool, const std::vector<std::string>& arguments,
            const std::string& log) {
  pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    int input = open("/dev/null", O_RDONLY);
    int output = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (input < 0 || output < 0) _exit(125);
    dup2(input, 0);
    dup2(output, 1);
    dup2(output, 2);
    for (int descriptor = 3; descriptor < 1024; ++descriptor) close(descriptor);
    std::vector<char*> argv = {const_cast<char*>(tool.c_str())};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(tool.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The last line a tool wrote, to tell why it failed.
std::string LastLine(const std::string& text) {
  std::size_t end = text.find_last_not_of('\n');
  if (end == std::string::npos) return "(it said nothing)";
  std::size_t start = text.rfind('\n', end);
  start = start == std::string::npos ? 0 : start + 1;
  return text.substr(start, end + 1 - start);
}

bool IsMountedOn(const std::string& folder, const std::string& above) {
  struct stat mounted, parent;
  return stat(folder.c_str(), &mounted) == 0 &&
         stat(above.c_str(), &parent) == 0 && mounted.st_dev != parent.st_dev;
}

}  // namespace

FatFolder::FatFolder(bool useInodes) {
  path_ = scratch_.File("fat");
  why_ = Mount(useInodes);
}

FatFolder::~FatFolder() {
  if (why_.empty()) Unmount();
}

std::string FatFolder::Mount(bool useInodes) {
  std::string mkfs = FindTool("mkfs.fat"), fusefat = FindTool("fusefat");
  if (mkfs.empty()) return "mkfs.fat is not installed (package dosfstools)";
  if (fusefat.empty()) return "fusefat is not installed (package fusefat)";
  if (access("/dev/fuse", R_OK | W_OK) != 0)
    return std::string("/dev/fuse: ") + std::strerror(errno);
  if (mkdir(path_.c_str(), 0700) != 0)
    return path_ + ": " + std::strerror(errno);
  std::string image = scratch_.File("fat.img"), log = scratch_.File("log");
  // 8 MiB, a FAT12 of 4,000 clusters: room enough, and made at once.
  if (RunTool(mkfs, {"-C", image, "8192"}, log) != 0)
    return "mkfs.fat failed: " + LastLine(scratch_.Read("log"));
  std::string options = useInodes ? "rw+,use_ino" : "rw+";
  if (RunTool(fusefat, {"-o", options, image, path_}, log) != 0)
    return "fusefat cannot mount a FAT image: " +
           LastLine(scratch_.Read("log"));
  if (!IsMountedOn(path_, scratch_.path()))
    return "fusefat mounted nothing on " + path_;
  return "";
}

// As root at once, else through fusermount as the user who mounted it;
// lazily when a run left behind still holds a file there, so that no mount
// outlives the test.
void FatFolder::Unmount() {
  bool done = false;
  if (geteuid() == 0) {
    done = umount2(path_.c_str(), 0) == 0 ||
           (errno == EBUSY && umount2(path_.c_str(), MNT_DETACH) == 0);
  } else {
    std::string tool = FindTool("fusermount3");
    if (tool.empty()) tool = FindTool("fusermount");
    std::string log = scratch_.File("log");
    done = !tool.empty() && (RunTool(tool, {"-u", path_}, log) == 0 ||
                             RunTool(tool, {"-u", "-z", path_}, log) == 0);
  }
  if (!done) std::fprintf(stderr, "cannot unmount %s\n", path_.c_str());
}

void GiveToUnprivilegedUser(const ScratchDir& dir) {
  // mkdtemp leaves the folder open to its owner alone, so a run that has dropped root could not
  // open a file in it without the change of owner.
  if (geteuid() != 0) return;
  std::string command = "chown -R " + std::to_string(kUnprivilegedId) + ":" +
                        std::to_string(kUnprivilegedId) + " '" + dir.path() +
                        "'";
  if (std::system(command.c_str()) != 0) std::abort();
}

RunOptions WithFaults(const std::vector<std::string>& settings) {
  RunOptions options;
  options.environment = {std::string("LD_PRELOAD=") + PLANCOPY_TEST_FAULTS};
  options.environment.insert(options.environment.end(), settings.begin(),
                             settings.end());
  // The sanitizer's runtime wants to be loaded first; here it comes second.
  const char* asan = std::getenv("ASAN_OPTIONS");
  options.environment.push_back(std::string("ASAN_OPTIONS=") +
                                (asan != nullptr ? asan : "") +
                                ":verify_asan_link_order=0");
  return options;
}

bool UnderAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

namespace {

int OpenCapture(const std::string& name) {
  return open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
}

int OpenOutput(const std::string& captureName, int closedPipe,
               const RunOptions& options) {
  if (closedPipe >= 0) return closedPipe;
  if (options.outputFile != nullptr) {
    return open(options.outputFile,
                O_WRONLY | (options.outputAppends ? O_APPEND : 0));
  }
  return OpenCapture(captureName);
}

void SetLimit(int resource, long value) {
  // Negative means no limit was asked for; 0 is a real limit. Soft and hard limits are set alike.
  if (value < 0) return;
  rlimit limit = {static_cast<rlim_t>(value), static_cast<rlim_t>(value)};
  if (setrlimit(resource, &limit) != 0) _exit(125);
}

// In the child: the standard streams and limits `options` ask for, and
// signals as a shell would hand them to a program it starts.
void SetUpChild(int input, const std::string& outputName,
                const std::string& errorsName, int closedPipe,
                const RunOptions& options) {
  int output = OpenOutput(outputName, closedPipe, options);
  // One shared descriptor means one shared file offset, so the two streams follow each other in
  // the capture. Opening the file twice would let them overwrite each other.
  int errors = options.errorsWithOutput ? output : OpenCapture(errorsName);
  if (input < 0 || output < 0 || errors < 0) _exit(125);
  dup2(input, 0);
  dup2(output, 1);
  dup2(errors, 2);
  // The run starts with the three standard descriptors alone, as from a
  // shell, whatever the test process holds open.
  for (int descriptor = 3; descriptor < 1024; ++descriptor) close(descriptor);
  // Ignored signals and the signal mask both survive execv, and the test process ignores SIGPIPE,
  // so each is reset here. The ignored signal is set afterwards, or this loop would undo it.
  for (int number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) signal(number, SIG_DFL);
  if (options.ignoredSignal != 0) signal(options.ignoredSignal, SIG_IGN);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  SetLimit(RLIMIT_FSIZE, options.fileSizeLimit);
  // Set only after the captures are open: a limit of 3 leaves just the numbers 0 to 2, and those
  // opens would fail.
  SetLimit(RLIMIT_NOFILE, options.openFileLimit);
  SetLimit(RLIMIT_AS, options.memoryLimit);
  for (const std::string& variable : options.environment) {
    // putenv keeps the pointer, not a copy; the strings in `options` last until execv.
    putenv(const_cast<char*>(variable.c_str()));
  }
}

bool BecomeUnprivileged() {
  return setgroups(0, nullptr) == 0 && setgid(kUnprivilegedId) == 0 &&
         setuid(kUnprivilegedId) == 0;
}

// Last, once everything the run needs of root's is open.
void DropPrivileges(const RunOptions& options) {
  if (!options.unprivileged || geteuid() != 0) return;
  if (!BecomeUnprivileged()) _exit(125);
}

// The error the unprivileged user meets executing `path`, 0 when none:
// asked of that user itself, so every folder on the way counts.
int ErrorExecutingUnprivileged(const std::string& path) {
  pid_t child = fork();
  if (child < 0) return errno;
  if (child == 0) {
    if (!BecomeUnprivileged()) _exit(errno);
    _exit(access(path.c_str(), X_OK) == 0 ? 0 : errno);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return ECHILD;
  return WEXITSTATUS(status);
}

// Copies of the binaries for unprivileged runs, whose user may not reach
// the build folder (a clone in a private folder): each made once, in a
// folder of their own under the temporary folder, removed when the tests
// end. Forked runs leave by _exit or exec, so only the tests remove it.
class ReachableCopies {
 public:
  ReachableCopies() = default;
  ReachableCopies(const ReachableCopies&) = delete;
  ReachableCopies& operator=(const ReachableCopies&) = delete;
  ~ReachableCopies() {
    std::error_code error;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, error);
  }

  // The copy of `binary` the unprivileged user can execute, or empty with
  // `why` there is none.
  const std::string& Of(const std::string& binary, std::string* why) {
    auto found = copies_.find(binary);
    if (found == copies_.end())
      found = copies_.emplace(binary, Make(binary)).first;
    if (why != nullptr) *why = found->second.why;
    return found->second.path;
  }

 private:
  struct Copy {
    std::string path;  // empty when it cannot be made
    std::string why;
  };

  static Copy Failed(const std::string& why) { return {"", why}; }

  Copy Make(const std::string& binary) {
    if (folder_.empty()) {
      const char* variable = std::getenv("TMPDIR");
      std::string base = variable ? variable : "/tmp";
      std::string pattern = base + "/plancopy-binaries.XXXXXX";
      std::vector<char> buffer(pattern.begin(), pattern.end());
      buffer.push_back('\0');
      if (mkdtemp(buffer.data()) == nullptr)
        return Failed("cannot make a folder in " + base + ": " +
                      std::strerror(errno));
      folder_ = buffer.data();
      if (chmod(folder_.c_str(), 0755) != 0)
        return Failed(folder_ + ": " + std::strerror(errno));
    }
    // Numbered: two builds may share a file name.
    std::string path = folder_ + "/" + std::to_string(copies_.size()) + "-" +
                       std::filesystem::path(binary).filename().string();
    std::error_code error;
    std::filesystem::copy_file(binary, path, error);
    if (!error)
      std::filesystem::permissions(
          path, static_cast<std::filesystem::perms>(0755), error);
    if (error) return Failed("copying " + binary + ": " + error.message());
    if (int reason = ErrorExecutingUnprivileged(path)) {
      return Failed("user " + std::to_string(kUnprivilegedId) +
                    " cannot execute " + path + ": " + std::strerror(reason));
    }
    return {path, ""};
  }

  std::string folder_;
  std::map<std::string, Copy> copies_;
};

ReachableCopies& Copies() {
  static ReachableCopies copies;
  return copies;
}

const char* BinaryOf(const RunOptions& options) {
  return options.binary != nullptr ? options.binary : PLANCOPY_BINARY;
}

void CloseDescriptors(const RunOptions& options) {
  // Must follow SetUpChild, whose dup2 calls would open these numbers again.
  for (int descriptor : options.closed) close(descriptor);
}

}  // namespace

bool CanRunUnprivileged(std::string* why, const char* binary) {
  if (geteuid() != 0) return true;
  return !Copies().Of(binary ? binary : PLANCOPY_BINARY, why).empty();
}

BackgroundRun::BackgroundRun(const Folder& dir,
                             const std::vector<std::string>& arguments,
                             const RunOptions& options) {
  const char* binary = BinaryOf(options);
  // What the child executes; its first argument stays `binary`, so the run
  // sees the same name either way.
  std::string program = binary;
  if (options.unprivileged && geteuid() == 0) {
    std::string why;
    program = Copies().Of(binary, &why);
    if (program.empty()) {
      ADD_FAILURE() << why << " (tests ask CanRunUnprivileged first)";
      return;
    }
  }
  // The test writes to a run that may be gone: a failed write, no signal.
  signal(SIGPIPE, SIG_IGN);
  int input[2];
  if (pipe(input) != 0) return;
  // The reading end is closed before the run starts, so its first write
  // to standard output meets a closed pipe.
  int closed[2] = {-1, -1};
  if (options.outputToClosedPipe) {
    if (pipe(closed) != 0) return;
    close(closed[0]);
  }
  std::string outputName = captures_.File("stdout");
  std::string errorsName = captures_.File("stderr");
  child_ = fork();
  if (child_ == 0) {
    close(input[1]);
    SetUpChild(input[0], outputName, errorsName, closed[1], options);
    if (chdir(dir.path().c_str()) != 0) _exit(125);
    DropPrivileges(options);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary));
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    CloseDescriptors(options);
    execv(program.c_str(), argv.data());
    _exit(126);
  }
  close(input[0]);
  if (closed[1] >= 0) close(closed[1]);
  input_ = input[1];
}

BackgroundRun::~BackgroundRun() {
  // After Wait both members are -1 and nothing happens here. Otherwise waitpid follows the kill so
  // that no dead child is left behind.
  if (input_ >= 0) close(input_);
  if (child_ > 0) {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
}

void BackgroundRun::Feed(const std::string& text) {
  std::size_t written = 0;
  while (input_ >= 0 && written < text.size()) {
    ssize_t count = write(input_, text.data() + written, text.size() - written);
    // A run that has closed its input or ended makes the write fail, and the rest of the text is
    // dropped.
    if (count <= 0) break;
    written += static_cast<std::size_t>(count);
  }
}

void BackgroundRun::Signal(int number) {
  // The check matters: kill with -1 would signal every process the tests may reach.
  if (child_ > 0) kill(child_, number);
}

bool BackgroundRun::HoldsNewFile(const Folder& folder) const {
  // A file made without a name shows in the folder as "#" and its number.
  const std::string unnamed = folder.path() + "/#";
  const std::string named = folder.path() + "/.plancopy-";
  std::string descriptors = "/proc/" + std::to_string(child_) + "/fd";
  for (const std::string& entry : ScratchDir::ListOf(descriptors)) {
    std::vector<char> target(4096);
    std::string link = descriptors + "/" + entry;
    ssize_t length = readlink(link.c_str(), target.data(), target.size() - 1);
    if (length <= 0) continue;
    std::string path(target.data(), static_cast<std::size_t>(length));
    if (path.rfind(unnamed, 0) == 0 || path.rfind(named, 0) == 0) return true;
  }
  return false;
}

bool BackgroundRun::WaitForNewFile(const Folder& folder) const {
  for (int tries = 0; tries < 2000; ++tries) {
    if (HoldsNewFile(folder)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

RunResult BackgroundRun::Wait() {
  // Closed before waiting: a run that reads to the end of its input would otherwise never finish.
  if (input_ >= 0) close(input_);
  input_ = -1;
  RunResult result;
  int status = 0;
  rusage usage{};
  if (child_ > 0 && wait4(child_, &status, 0, &usage) == child_) {
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    // `status` keeps its -1 when a signal ended the run.
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    result.peakKib = usage.ru_maxrss;
  }
  // The number may be given to another process once waited for, so the destructor must not kill
  // it.
  child_ = -1;
  result.output = captures_.Read("stdout");
  result.errors = captures_.Read("stderr");
  return result;
}

RunResult RunPlancopy(const Folder& dir,
                      const std::vector<std::string>& arguments,
                      const RunOptions& options) {
  return BackgroundRun(dir, arguments, options).Wait();
}

namespace {

// Removes `prefix` from the front of `text`, failing the test if absent.
std::string StripPrefix(const std::string& text, const std::string& prefix) {
  // The test goes on after this failure, and the whole text is returned so that later comparisons
  // show it.
  EXPECT_EQ(text.substr(0, prefix.size()), prefix);
  return text.substr(0, prefix.size()) == prefix ? text.substr(prefix.size())
                                                 : text;
}

// With PLANCOPY_SAVE_FIXTURES set to a folder, every fixture converted is
// also saved there in the fuzz target's input framing, to seed its corpus.
void SaveFixture(const std::string& source, const std::string& library) {
  const char* folder = std::getenv("PLANCOPY_SAVE_FIXTURES");
  if (folder == nullptr) return;
  std::string input = source + "\n%%LIBRARY%%\n" + library;
  // Named by its content, so a fixture converted twice is saved once.
  std::string name = std::to_string(std::hash<std::string>()(input));
  std::ofstream(std::string(folder) + "/" + name, std::ios::binary) << input;
}

}  // namespace

ConvertedDrawing Convert(const std::string& source,
                         const std::string& library) {
  SaveFixture(source, library);
  ScratchDir dir;
  dir.Write("a.aex", source);
  dir.Write("c.src", library);
  RunResult run = RunPlancopy(dir, {"a", "b", "c"});
  ConvertedDrawing conversion;
  conversion.status = run.status;
  conversion.output = StripPrefix(run.output, kBanner);
  // A missing b.sch reads as empty and fails here, so Convert is only for sources that give a
  // destination.
  conversion.destination = StripPrefix(dir.Read("b.sch"), kHeader);
  return conversion;
}

std::ostream& operator<<(std::ostream& stream, const ConversionCase& test) {
  return stream << test.name;
}

void ExpectConversion(const ConversionCase& test) {
  SCOPED_TRACE(test.name);
  ConvertedDrawing run = Convert(test.source, test.library);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, test.output);
  EXPECT_EQ(run.destination, test.destination);
}

void ExpectConversions(const std::vector<ConversionCase>& cases) {
  for (const ConversionCase& test : cases) ExpectConversion(test);
}

std::string ReadSourceFile(const std::string& path) {
  std::ifstream stream(std::string(PLANCOPY_SOURCE_DIR) + "/" + path,
                       std::ios::binary);
  std::stringstream content;
  content << stream.rdbuf();
  return content.str();
}
