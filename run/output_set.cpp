#include "run/output_set.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "run/commit.h"
#include "run/commit_plan.h"
#include "run/paths.h"
#include "run/signals.h"
#include "run/spellings.h"
#include "text/last_error.h"

namespace plancopy {

namespace {

// The first drawings' files stay open without a name, which not even
// SIGKILL can leave behind; a large design would run out of descriptors.
constexpr std::size_t kOutputsHeldOpen = 200;

constexpr const char* kAnotherDrawingsFile =
    "is also a file of another drawing of the design";

}  // namespace

OutputSet::OutputSet(Messages& messages, const InputFiles& inputs)
    : messages_(messages), inputs_(inputs) {}

OutputSet::~OutputSet() { Abandon(); }

bool OutputSet::Refuse(const std::string& name, const std::string& library) {
  std::string refused;
  const char* refusal = RefusalOf(name, library, &refused);
  if (refusal == nullptr) return false;
  messages_.AboutFile(refused.c_str(), "impossible a creer", refusal);
  return true;
}

const char* OutputSet::RefusalOf(const std::string& name,
                                 const std::string& library,
                                 std::string* refused) {
  *refused = name;
  const char* refusal = plancopy::RefusalOf(name, inputs_, "");
  if (refusal == nullptr) refusal = RefusalAsAnotherFile(name);
  if (refusal == nullptr && !library.empty()) {
    *refused = library;
    refusal = plancopy::RefusalOf(library, inputs_, name);
    if (refusal == nullptr) refusal = RefusalAsAnotherFile(library);
  }
  return refusal;
}

// Each output must be a file of its own, and the very file its name
// spells: where the file system knows no case, another spelling of a name
// is the same file.
const char* OutputSet::RefusalAsAnotherFile(const std::string& name) {
  if (!targets_.emplace(TargetIdentity(name), name).second) {
    return kAnotherDrawingsFile;
  }
  PathPlace target;
  if (FollowLinks(name, &target) != 0) return nullptr;
  struct stat status;
  if (stat(name.c_str(), &status) == 0) {
    if (!S_ISREG(status.st_mode)) return nullptr;
    std::string listed;
    if (listings_.ListedAsSpelled(target.folder, target.name, &listed)) {
      return nullptr;
    }
    refusalText_ = "would replace " +
                   (listed.empty() ? std::string("a file of another name")
                                   : target.folder + listed);
    return refusalText_.c_str();
  }
  std::string folded = TargetIdentity(FolderPath(target.folder)) + " " +
                       WithoutCase(target.name);
  auto earlier = foldedTargets_.emplace(folded, target.name);
  if (earlier.second || earlier.first->second == target.name) return nullptr;
  return FoldsCase(target.folder) ? kAnotherDrawingsFile : nullptr;
}

const std::string* OutputSet::DestinationAt(const struct stat& drawing) const {
  auto found = targets_.find(TargetIdentity(drawing));
  return found == targets_.end() ? nullptr : &found->second;
}

int OutputSet::MakeFoldersOf(const std::string& path, std::size_t from) {
  for (std::size_t slash = path.find('/', from); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    std::string folder = path.substr(0, slash);
    // No signal may come between the folder's making and its record.
    HeldSignals held;
    if (folder.empty() || mkdir(folder.c_str(), 0777) != 0) {
      if (errno == EEXIST) continue;
      return LastError();
    }
    madeFolders_.push_back(folder);
    RememberMadeFolder(folder.c_str());
  }
  return 0;
}

OutputFile* OutputSet::Open(const std::string& name, std::size_t drawing,
                            bool library) {
  auto file = std::make_unique<OutputFile>();
  const char* refusal = file->Create(name, inputs_);
  if (refusal != nullptr) {
    messages_.AboutFile(name.c_str(), "impossible a creer", refusal);
    return nullptr;
  }
  outputs_.push_back({std::move(file), name, drawing, library});
  return outputs_.back().file.get();
}

OutputFile* OutputSet::Give(std::FILE* stream, const std::string& name) {
  auto file = std::make_unique<OutputFile>();
  file->Give(stream);
  outputs_.push_back({std::move(file), name, 0, false});
  return outputs_.back().file.get();
}

bool OutputSet::Finished(OutputFile* output) {
  if (outputs_.size() <= kOutputsHeldOpen) return true;
  int error = output->SetAside();
  if (error == 0) return true;
  std::string name = NameOf(output);
  Abandon();
  TellFailure(name, error);
  return false;
}

std::string OutputSet::NameOf(const OutputFile* output) const {
  for (const Output& each : outputs_) {
    if (each.file.get() == output) return each.name;
  }
  return "";
}

// A drawing of a design may be found after a destination was taken that
// ends at it.
bool OutputSet::RefusedAsAnInput() {
  for (const Output& output : outputs_) {
    if (output.file->kind() == OutputKind::Device) continue;
    const char* refusal = SameFileAsAnInput(output.name, inputs_);
    if (refusal == nullptr) continue;
    std::string name = output.name;
    Abandon();
    messages_.AboutFile(name.c_str(), "impossible a creer", refusal);
    return true;
  }
  return false;
}

bool OutputSet::Commit(const std::vector<std::vector<std::size_t>>& sheetsOf) {
  if (RefusedAsAnInput()) return false;
  std::vector<std::string> folders;
  auto numberOf = [&folders](const std::string& folder) {
    auto known = std::find(folders.begin(), folders.end(), folder);
    if (known == folders.end()) known = folders.insert(folders.end(), folder);
    return static_cast<std::size_t>(known - folders.begin());
  };
  std::vector<PlannedOutput> planned;
  std::vector<OutputFile*> files;
  for (const Output& output : outputs_) {
    // Only new files go into a folder; the others are copied from the
    // temporary one.
    std::size_t folder = 0;
    if (output.file->kind() == OutputKind::New) {
      folder = numberOf(output.file->folder());
    }
    planned.push_back(
        {output.file->kind(), output.drawing, output.library, folder});
    files.push_back(output.file.get());
  }
  // The folders made, the last first, and each one's own folder.
  std::vector<std::size_t> made;
  for (auto folder = madeFolders_.rbegin(); folder != madeFolders_.rend();
       ++folder) {
    made.push_back(numberOf(*folder + "/"));
    made.push_back(numberOf(FolderOf(*folder)));
  }
  std::vector<std::vector<std::size_t>> sheets = sheetsOf;
  if (sheets.empty()) sheets.resize(1);
  CommitFailure failure;
  bool done =
      CarryOut(PlanCommit(planned, sheets, made), files, folders, &failure);
  // What was put in place stays, and so do its folders: only empty ones
  // are removed.
  committed_ = done;
  if (done) {
    HeldSignals held;
    ForgetMadeFolders();
    return true;
  }
  if (failure.output == CommitFailure::kNoOutput) {
    Abandon();
    messages_.Warning(failure.folder.c_str(), std::strerror(failure.error));
    return false;
  }
  std::string name = outputs_[failure.output].name;
  TellFailure(name, failure.error);
  return false;
}

// The files go before the reason, so that a full disk they share can take
// it.
void OutputSet::TellFailure(const std::string& name, int error) {
  Abandon();
  messages_.AboutFile(name.c_str(), "impossible a ecrire",
                      std::strerror(error));
}

void OutputSet::Abandon() {
  for (Output& output : outputs_) output.file->Abandon();
  if (committed_) return;
  HeldSignals held;
  for (auto folder = madeFolders_.rbegin(); folder != madeFolders_.rend();
       ++folder) {
    rmdir(folder->c_str());
  }
  if (!madeFolders_.empty()) ForgetMadeFolders();
  madeFolders_.clear();
}

}  // namespace plancopy
