/*
 * Turns a list of outputs and the tree of sheets into one flat list of steps. BottomUp orders the
 * drawings, OutputsByDrawing orders the files within each, and PlanCommit sorts the result by
 * output kind before laying the steps out in phases. Within a phase the bottom-up order is kept,
 * except that ComposeTable steps follow the order of `outputs`.
 */
#include "run/commit_plan.h"

#include <algorithm>

namespace plancopy {

namespace {

// Which of a drawing's outputs goes in place first: the table, the
// drawing, its library.
int PlaceInTurn(const PlannedOutput& output) {
  if (output.table) return 0;
  return output.library ? 2 : 1;
}

// The outputs of each drawing in the turns they go in place.
std::vector<std::vector<std::size_t>> OutputsByDrawing(
    const std::vector<PlannedOutput>& outputs, std::size_t drawings) {
  std::vector<std::vector<std::size_t>> byDrawing(drawings);
  for (int turn = 0; turn < 3; ++turn) {
    for (std::size_t i = 0; i < outputs.size(); ++i) {
      if (PlaceInTurn(outputs[i]) != turn) continue;
      if (outputs[i].drawing >= byDrawing.size()) {
        // A drawing number past the end of sheetsOf gets a list of its own, which keeps the
        // push_back below in bounds.
        byDrawing.resize(outputs[i].drawing + 1);
      }
      byDrawing[outputs[i].drawing].push_back(i);
    }
  }
  return byDrawing;
}

void AddEach(std::vector<CommitStep>& steps, StepKind kind,
             const std::vector<std::size_t>& items) {
  for (std::size_t item : items) steps.push_back({kind, item});
}

}  // namespace

std::vector<std::size_t> BottomUp(
    const std::vector<std::vector<std::size_t>>& sheetsOf) {
  std::vector<std::size_t> order;
  if (sheetsOf.empty()) return order;
  std::vector<bool> listed(sheetsOf.size(), false);
  // Depth first without recursion: a chain of sheets may be deep. Each
  // entry is a drawing and the next of its sheets to look at.
  std::vector<std::pair<std::size_t, std::size_t>> path = {{0, 0}};
  listed[0] = true;
  while (!path.empty()) {
    // Both names refer into the last entry of `path`, so they must not be used after a push_back
    // or pop_back: `next` is advanced before the push, and `drawing` is copied into `order` before
    // the pop.
    auto& [drawing, next] = path.back();
    if (next < sheetsOf[drawing].size()) {
      std::size_t sheet = sheetsOf[drawing][next++];
      // Marking a sheet when it is pushed lists a shared one once. With sheets {1, 2} for drawing
      // 0, {2} for 1 and none for 2, the order is 2, 1, 0. Numbers out of range are ignored.
      if (sheet < listed.size() && !listed[sheet]) {
        listed[sheet] = true;
        path.push_back({sheet, 0});
      }
      continue;
    }
    order.push_back(drawing);
    path.pop_back();
  }
  return order;
}

std::vector<CommitStep> PlanCommit(
    const std::vector<PlannedOutput>& outputs,
    const std::vector<std::vector<std::size_t>>& sheetsOf,
    const std::vector<std::size_t>& madeFolders) {
  std::vector<std::vector<std::size_t>> byDrawing =
      OutputsByDrawing(outputs, sheetsOf.size());
  std::vector<std::size_t> devices, inPlace, renamed, folders;
  for (std::size_t drawing : BottomUp(sheetsOf)) {
    for (std::size_t output : byDrawing[drawing]) {
      switch (outputs[output].kind) {
        case OutputKind::Device:
          devices.push_back(output);
          break;
        case OutputKind::InPlace:
          inPlace.push_back(output);
          break;
        case OutputKind::New:
          renamed.push_back(output);
          // Several new files may share a folder, which then needs one sync.
          if (std::find(folders.begin(), folders.end(),
                        outputs[output].folder) == folders.end()) {
            folders.push_back(outputs[output].folder);
          }
          break;
      }
    }
  }
  for (std::size_t folder : madeFolders) {
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
      folders.push_back(folder);
    }
  }
  std::vector<CommitStep> steps;
  AddEach(steps, StepKind::WriteDevice, devices);
  steps.push_back({StepKind::LockFolders, 0});
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    if (outputs[i].table) steps.push_back({StepKind::ComposeTable, i});
  }
  // Every new file is synced and all room reserved before the first destination is written over or
  // replaced, so a failure in these two phases stops the run with those destinations untouched.
  // ComposeTable comes earlier because it fills a file that is synced here.
  AddEach(steps, StepKind::SyncNewFile, renamed);
  AddEach(steps, StepKind::Reserve, inPlace);
  AddEach(steps, StepKind::WriteInPlace, inPlace);
  AddEach(steps, StepKind::Rename, renamed);
  AddEach(steps, StepKind::SyncFolder, folders);
  steps.push_back({StepKind::Unlock, 0});
  return steps;
}

}  // namespace plancopy
