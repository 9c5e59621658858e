// Every input of the fuzz corpus and three generated drawings convert as a
// build recorded them once: the hash of what each run printed and wrote,
// converted as "a b c" and as "-m a b c". The record is
// tests/data/recorded_outputs.txt; a change that means to alter an output
// records it again, with the build that is to be the reference:
//
//   PLANCOPY_RECORD_OUTPUTS=tests/data/recorded_outputs.txt
//   PLANCOPY_RECORD_BINARY=path/to/plancopy
//   build/tests/plancopy_binary_tests --gtest_filter='RecordedOutputs.*'
//
// (the two variables set in the environment of the third command).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "binary_runner.h"

namespace {

// FNV-1a, 64 bits: enough to tell one output from another.
std::uint64_t Hash(const std::string& text, std::uint64_t hash) {
  for (char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

struct Input {
  std::string name, drawing, library;
};

// The corpus's inputs are a drawing and its library, split by the fuzz
// target's marker.
std::vector<Input> CorpusInputs() {
  const std::string marker = "\n%%LIBRARY%%\n";
  std::vector<Input> inputs;
  std::string folder = std::string(PLANCOPY_SOURCE_DIR) + "/fuzz/corpus";
  for (const std::string& name : ScratchDir::ListOf(folder)) {
    std::string text = ReadSourceFile("fuzz/corpus/" + name);
    std::size_t at = text.find(marker);
    std::string library =
        at == std::string::npos ? "" : text.substr(at + marker.size());
    inputs.push_back({name, text.substr(0, at), library});
  }
  return inputs;
}

// Written once by the benchmark's generator (plancopy_generate BASE 400 60 80
// SEED, seeds 1 to 3) and kept: the generator's output depends on the
// compiler that built it.
std::vector<Input> GeneratedInputs() {
  std::vector<Input> inputs;
  for (int seed = 1; seed <= 3; ++seed) {
    std::string base = "tests/data/generated/drawing-" + std::to_string(seed);
    inputs.push_back({"generated-" + std::to_string(seed),
                      ReadSourceFile(base + ".aex"),
                      ReadSourceFile(base + ".src")});
    EXPECT_FALSE(inputs.back().drawing.empty()) << base;
  }
  return inputs;
}

std::string HashOfRun(const Input& input, bool modern, const char* binary) {
  ScratchDir dir;
  dir.Write("a.aex", input.drawing);
  dir.Write("c.src", input.library);
  RunOptions options;
  options.binary = binary;
  std::vector<std::string> arguments = {"a", "b", "c"};
  if (modern) arguments.insert(arguments.begin(), "-m");
  RunResult run = RunPlancopy(dir, arguments, options);
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const std::string& part :
       {std::to_string(run.status), run.output, run.errors, dir.Read("b.sch"),
        dir.Read("b-cache.lib")}) {
    hash = Hash(part + '\0', hash);
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx",
                static_cast<unsigned long long>(hash));
  return text;
}

std::map<std::string, std::string> ReadRecord() {
  std::map<std::string, std::string> record;
  std::istringstream lines(ReadSourceFile("tests/data/recorded_outputs.txt"));
  std::string name, mode, hash;
  while (lines >> name >> mode >> hash) record[name + " " + mode] = hash;
  return record;
}

TEST(RecordedOutputs, EveryInputConvertsAsRecorded) {
  const char* recordTo = std::getenv("PLANCOPY_RECORD_OUTPUTS");
  const char* recordWith = std::getenv("PLANCOPY_RECORD_BINARY");
  std::map<std::string, std::string> record;
  if (recordTo == nullptr) record = ReadRecord();
  std::ostringstream recorded;
  std::vector<Input> inputs = CorpusInputs();
  for (const Input& input : GeneratedInputs()) inputs.push_back(input);
  ASSERT_GT(inputs.size(), 100u);
  for (const Input& input : inputs) {
    for (bool modern : {false, true}) {
      std::string key = input.name + (modern ? " modern" : " default");
      std::string hash = HashOfRun(input, modern, recordWith);
      recorded << key << " " << hash << "\n";
      if (recordTo == nullptr) {
        EXPECT_EQ(hash, record[key]) << key;
      }
    }
  }
  if (recordTo != nullptr) std::ofstream(recordTo) << recorded.str();
}

}  // namespace
