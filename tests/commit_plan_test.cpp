// The order in which a run's outputs take their places, as data.
#include "run/commit_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plancopy {
namespace {

// Checks the pure planning half of a commit: given outputs and the sheets each drawing names,
// which steps come out and in what order. No file is touched, so a plan is compared as one line of
// text, with Spelled turning the steps into words. The table test covers the mix of output kinds,
// and the tests after it cover folders the run made and the bottom-up walk on a very deep design.
constexpr OutputKind N = OutputKind::New;
constexpr OutputKind I = OutputKind::InPlace;
constexpr OutputKind D = OutputKind::Device;

// The steps as words: "rename 3", "lock folders"...
std::string Spelled(const std::vector<CommitStep>& steps) {
  // Indexed by the numeric value of StepKind, so the words must stay in the enum's order; a kind
  // added past the end would read outside the array.
  static const char* const kNames[] = {"device",  "lock folders", "sync",
                                       "reserve", "write",        "rename",
                                       "folder",  "unlock",       "compose"};
  std::string text;
  for (const CommitStep& step : steps) {
    if (!text.empty()) text += ", ";
    text += kNames[static_cast<int>(step.kind)];
    // These two steps act on the whole set of folders, so no number is printed. For "folder" the
    // number is a folder's index, for the others an output's index.
    if (step.kind != StepKind::LockFolders && step.kind != StepKind::Unlock) {
      text += " " + std::to_string(step.item);
    }
  }
  return text;
}

// An output's values read as kind, drawing, whether it is the library, folder, and optionally
// whether it is the table. In the sheet case, output 2 belongs to drawing 1, which drawing 0
// names, so it is synced and renamed before outputs 0 and 1.
TEST(CommitPlan, EachKindOfOutputHasItsPlaceInTheOrder) {
  const struct {
    const char* name;
    std::vector<PlannedOutput> outputs;
    std::vector<std::vector<std::size_t>> sheetsOf;
    std::string steps;
  } cases[] = {
      {"one new drawing",
       {{N, 0, false, 0}},
       {{}},
       "lock folders, sync 0, rename 0, folder 0, unlock"},
      {"a drawing and its library, the library after it",
       {{N, 0, true, 0}, {N, 0, false, 0}},
       {{}},
       "lock folders, sync 1, sync 0, rename 1, rename 0, folder 0, unlock"},
      {"a device first, signals free and unlocked",
       {{N, 0, false, 0}, {D, 0, true, 0}},
       {{}},
       "device 1, lock folders, sync 0, rename 0, folder 0, unlock"},
      {"a file written in place before any rename",
       {{N, 0, false, 0}, {I, 0, true, 0}},
       {{}},
       "lock folders, sync 0, reserve 1, write 1, rename 0, folder 0, unlock"},
      {"a sheet's files before the top's, in place ones too",
       {{N, 0, false, 0}, {N, 0, true, 0}, {N, 1, false, 1}, {I, 1, true, 0}},
       {{1}, {}},
       "lock folders, sync 2, sync 0, sync 1, reserve 3, write 3, rename 2, "
       "rename 0, rename 1, folder 1, folder 0, unlock"},
      {"the room of every file written in place before any is written",
       {{I, 0, false, 0}, {I, 1, false, 0}},
       {{1}, {}},
       "lock folders, reserve 1, reserve 0, write 1, write 0, unlock"},
      {"the table merged under the lock, in place just before the top",
       {{N, 0, true, 0},
        {N, 1, false, 1},
        {N, 0, false, 0},
        {N, 0, false, 0, true}},
       {{1}, {}},
       "lock folders, compose 3, sync 1, sync 3, sync 2, sync 0, rename 1, "
       "rename 3, rename 2, rename 0, folder 1, folder 0, unlock"},
      {"a sheet named twice and by two drawings goes once, below both",
       {{N, 0, false, 0}, {N, 1, false, 0}, {N, 2, false, 0}},
       {{1, 2, 2}, {2}, {}},
       "lock folders, sync 2, sync 1, sync 0, rename 2, rename 1, rename 0, "
       "folder 0, unlock"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(Spelled(PlanCommit(test.outputs, test.sheetsOf)), test.steps);
  }
}

// The folders a run made, and those above them, last: a new file's folder
// lasts only when the folders it hangs from do.
TEST(CommitPlan, TheFoldersMadeAreSyncedAfterTheNewFilesFolders) {
  std::vector<PlannedOutput> outputs = {{N, 0, false, 0}, {N, 1, false, 1}};
  // Of the made folders 1, 2, 2, 0, both 1 and 0 are already synced for the new files, so just 2
  // is added, once despite being listed twice.
  EXPECT_EQ(Spelled(PlanCommit(outputs, {{1}, {}}, {1, 2, 2, 0})),
            "lock folders, sync 1, sync 0, rename 1, rename 0, folder 1, "
            "folder 0, folder 2, unlock");
}

// A chain of sheets as deep as a design may hold, bottom up.
TEST(CommitPlan, ADeepChainGoesBottomUpWithoutRecursion) {
  constexpr std::size_t kDepth = 200000;
  std::vector<std::vector<std::size_t>> sheetsOf(kDepth);
  // Drawing 0 is the top and the last one names no sheet. A walk that called itself per level
  // would need 200000 nested calls.
  for (std::size_t i = 0; i + 1 < kDepth; ++i) sheetsOf[i] = {i + 1};
  std::vector<std::size_t> order = BottomUp(sheetsOf);
  // Stops here on a wrong size, since front() and back() are undefined on an empty vector.
  ASSERT_EQ(order.size(), kDepth);
  EXPECT_EQ(order.front(), kDepth - 1);
  EXPECT_EQ(order.back(), 0u);
}

}  // namespace
}  // namespace plancopy
