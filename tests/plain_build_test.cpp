// The whole conversion through the program and through its plain build,
// whose every fast primitive is a call of the C library: generated
// drawings and libraries, and every input of the fuzz corpus, give the same
// bytes on standard output and error and in every file written.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "binary_runner.h"

namespace {

// How many generated drawings to convert; PLANCOPY_PLAIN_DRAWINGS sets a
// longer run.
int GeneratedDrawingCount() {
  const char* text = std::getenv("PLANCOPY_PLAIN_DRAWINGS");
  return text != nullptr ? std::atoi(text) : 6;
}

// Converts what `dir` holds with both builds, in copies of the folder, and
// expects the same of each.
void ExpectSameConversion(const std::string& drawing,
                          const std::string& library, const char* what) {
  for (bool modern : {false, true}) {
    SCOPED_TRACE(std::string(what) + (modern ? ", --modern" : ""));
    ScratchDir fast, plain;
    for (const ScratchDir* dir : {&fast, &plain}) {
      dir->Write("a.aex", drawing);
      dir->Write("c.src", library);
    }
    std::vector<std::string> arguments = {"a", "b", "c"};
    if (modern) arguments.insert(arguments.begin(), "-m");
    RunOptions plainBuild;
    plainBuild.binary = PLANCOPY_PLAIN_BINARY;
    RunResult fastRun = RunPlancopy(fast, arguments);
    RunResult plainRun = RunPlancopy(plain, arguments, plainBuild);
    ASSERT_EQ(fastRun.status, plainRun.status);
    ASSERT_EQ(fastRun.output, plainRun.output);
    ASSERT_EQ(fastRun.errors, plainRun.errors);
    ASSERT_EQ(fast.List(), plain.List());
    for (const std::string& name : fast.List()) {
      ASSERT_TRUE(fast.Read(name) == plain.Read(name)) << name;
    }
  }
}

TEST(PlainBuild, GeneratedDrawingsConvertAlike) {
  for (int seed = 1; seed <= GeneratedDrawingCount(); ++seed) {
    ScratchDir generated;
    std::string command = std::string(PLANCOPY_GENERATE) + " " +
                          generated.File("g") + " 4000 400 600 " +
                          std::to_string(seed);
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ExpectSameConversion(generated.Read("g.aex"), generated.Read("g.src"),
                         ("seed " + std::to_string(seed)).c_str());
  }
}

std::vector<std::string> CorpusFiles() {
  std::string folder = std::string(PLANCOPY_SOURCE_DIR) + "/fuzz/corpus";
  std::vector<std::string> files;
  for (const std::string& name : ScratchDir::ListOf(folder)) {
    files.push_back(folder + "/" + name);
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Each input as the fuzz target frames it: the drawing, then optionally a
// marker line and the library.
TEST(PlainBuild, EveryInputOfTheFuzzCorpusConvertsAlike) {
  const std::string marker = "\n%%LIBRARY%%\n";
  std::vector<std::string> files = CorpusFiles();
  ASSERT_FALSE(files.empty());
  for (const std::string& file : files) {
    std::string input = ReadSourceFile(
        file.substr(std::string(PLANCOPY_SOURCE_DIR).size() + 1));
    std::size_t at = input.find(marker);
    std::string library =
        at == std::string::npos ? "" : input.substr(at + marker.size());
    ExpectSameConversion(input.substr(0, at), library, file.c_str());
  }
}

}  // namespace
