// Carries out a commit plan over the run's outputs.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "run/commit_plan.h"
#include "run/output_file.h"

namespace plancopy {

// The step that failed: an output's, or a folder's sync.
struct CommitFailure {
  static constexpr std::size_t kNoOutput = ~static_cast<std::size_t>(0);
  std::size_t output = kNoOutput;
  std::string folder;
  int error = 0;
};

// Writes the library table that output `output` is into it, once the
// folders are locked: returns 0, an error number, or kTableLeft when the
// table stays as it is (the output then goes, and nothing replaces it).
using TableComposer = std::function<int(std::size_t output)>;
constexpr int kTableLeft = -1;

// Carries out `steps` over `outputs` and the folders they number, and
// stops at the first step that fails. The folders are locked against
// another run from LockFolders to Unlock, and no signal ends the run in
// between. Returns true when no step failed.
bool CarryOut(const std::vector<CommitStep>& steps,
              const std::vector<OutputFile*>& outputs,
              const std::vector<std::string>& folders,
              const TableComposer& composeTable, CommitFailure* failure);

}  // namespace plancopy
