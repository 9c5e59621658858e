/*
 * Runs a commit plan one step after another, turning each step into a call on an output, a folder
 * or the table composer. Carry dispatches a step and keeps the locks in Held for the steps that
 * follow; CarryOut reads the returned number and decides whether to go on, drop an output or stop.
 */
#include "run/commit.h"

#include <memory>

#include "run/folders.h"
#include "run/paths.h"
#include "run/signals.h"

namespace plancopy {

namespace {

// What the steps between LockFolders and Unlock hold.
struct Held {
  // Both stay empty until LockFolders. When a step fails before Unlock, the destructor of Held
  // lets them go as CarryOut returns.
  std::unique_ptr<LockedFolders> folders;
  std::unique_ptr<HeldSignals> signals;
};

// A SyncFolder step's item numbers a folder, so it must not index `left`, which has one entry for
// each output.
bool IsOutputStep(StepKind kind) {
  return kind != StepKind::LockFolders && kind != StepKind::SyncFolder &&
         kind != StepKind::Unlock;
}

int Carry(const CommitStep& step, const std::vector<OutputFile*>& outputs,
          const std::vector<std::string>& folders,
          const TableComposer& composeTable, Held& held) {
  switch (step.kind) {
    case StepKind::ComposeTable:
      return composeTable(step.item);
    case StepKind::WriteDevice:
      return outputs[step.item]->HandOver();
    case StepKind::LockFolders:
      held.folders = std::make_unique<LockedFolders>(folders);
      held.signals = std::make_unique<HeldSignals>();
      return 0;
    case StepKind::SyncNewFile:
      return outputs[step.item]->SyncNewFile();
    case StepKind::Reserve:
      return outputs[step.item]->Reserve();
    case StepKind::WriteInPlace:
      return outputs[step.item]->WriteInPlace();
    case StepKind::Rename:
      return outputs[step.item]->Rename();
    case StepKind::SyncFolder:
      return SyncFolder(folders[step.item]);
    case StepKind::Unlock:
      held.folders.reset();
      IgnoreEndingSignals();
      held.signals.reset();
      return 0;
  }
  return 0;
}

}  // namespace

bool CarryOut(const std::vector<CommitStep>& steps,
              const std::vector<OutputFile*>& outputs,
              const std::vector<std::string>& folders,
              const TableComposer& composeTable, CommitFailure* failure) {
  Held held;
  std::vector<bool> left(outputs.size(), false);
  for (const CommitStep& step : steps) {
    // If the composer returns kTableLeft for output 2, the later SyncNewFile and Rename steps of
    // output 2 are passed over while the other outputs go on.
    if (IsOutputStep(step.kind) && left[step.item]) continue;
    int error = Carry(step, outputs, folders, composeTable, held);
    if (error == kTableLeft) {
      left[step.item] = true;
      outputs[step.item]->Abandon();
      continue;
    }
    if (error == 0) continue;
    // Steps already carried out are not undone here.
    failure->error = error;
    if (step.kind == StepKind::SyncFolder) {
      failure->folder = FolderPath(folders[step.item]);
    } else {
      failure->output = step.item;
    }
    return false;
  }
  return true;
}

}  // namespace plancopy
