#include "binary_runner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

const char* const kBanner = "\n**** Plancopy version 1.2 ****\n\n";
const char* const kHeader =
    "EESchema Schematic File Version 1\nLIBS:none\nEELAYER 0 0\nEELAYER END\n";

ScratchDir::ScratchDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base ? base : "/tmp") + "/plancopy.XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) std::abort();
  path_ = buffer.data();
}

ScratchDir::~ScratchDir() {
  std::string command = "rm -rf '" + path_ + "'";
  if (std::system(command.c_str()) != 0) std::perror("rm");
}

void ScratchDir::Write(const std::string& name,
                       const std::string& content) const {
  std::ofstream(File(name), std::ios::binary) << content;
}

bool ScratchDir::Exists(const std::string& name) const {
  struct stat status;
  return lstat(File(name).c_str(), &status) == 0;
}

std::string ScratchDir::Read(const std::string& name) const {
  std::ifstream stream(File(name), std::ios::binary);
  std::stringstream content;
  content << stream.rdbuf();
  return content.str();
}

RunResult RunPlancopy(const ScratchDir& dir,
                      const std::vector<std::string>& arguments) {
  std::string outputName = dir.File(".stdout");
  pid_t child = fork();
  if (child == 0) {
    int output = open(outputName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int input = open("/dev/null", O_RDONLY);
    if (output < 0 || input < 0 || chdir(dir.path().c_str()) != 0) _exit(125);
    dup2(output, 1);
    dup2(input, 0);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(PLANCOPY_BINARY));
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(PLANCOPY_BINARY, argv.data());
    _exit(126);
  }
  RunResult result;
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
    result.status = WEXITSTATUS(status);
  result.output = dir.Read(".stdout");
  unlink(outputName.c_str());
  return result;
}

namespace {

// Removes `prefix` from the front of `text`, failing the test if absent.
std::string StripPrefix(const std::string& text, const std::string& prefix) {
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
  std::string name = std::to_string(std::hash<std::string>()(input));
  std::ofstream(std::string(folder) + "/" + name, std::ios::binary) << input;
}

}  // namespace

Conversion Convert(const std::string& source, const std::string& library) {
  SaveFixture(source, library);
  ScratchDir dir;
  dir.Write("a.aex", source);
  dir.Write("c.src", library);
  RunResult run = RunPlancopy(dir, {"a", "b", "c"});
  Conversion conversion;
  conversion.status = run.status;
  conversion.output = StripPrefix(run.output, kBanner);
  conversion.destination = StripPrefix(dir.Read("b.sch"), kHeader);
  return conversion;
}

void ExpectConversion(const std::string& source, const std::string& library,
                      const std::string& output,
                      const std::string& destination) {
  Conversion run = Convert(source, library);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, output);
  EXPECT_EQ(run.destination, destination);
}

std::string ReadSourceFile(const std::string& path) {
  std::ifstream stream(std::string(PLANCOPY_SOURCE_DIR) + "/" + path,
                       std::ios::binary);
  std::stringstream content;
  content << stream.rdbuf();
  return content.str();
}
