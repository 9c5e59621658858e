#include "run/output_set.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "run/commit.h"
#include "run/commit_plan.h"
#include "run/folders.h"
#include "run/library_table.h"
#include "run/paths.h"
#include "run/signals.h"
#include "run/spellings.h"
#include "text/last_error.h"

namespace plancopy {

namespace {

// The first drawings' files stay open without a name, which not even
// SIGKILL can leave behind; a large design would run out of descriptors.
constexpr std::size_t kMostOutputsHeldOpen = 200;

// What a run holds open besides the finished outputs it keeps and the
// folders it locks: the three standard streams, the drawing and the
// library, throughout; and two files at a time: the sheet being read and
// the output being written (or a sheet's library file, then the library
// written), or at the commit a file written in place and the set-aside
// copy it is written from (or a folder being synced).
constexpr std::size_t kReservedDescriptors = 7;

std::size_t OpenFileLimit() {
  rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 ||
      limit.rlim_cur == RLIM_INFINITY ||
      limit.rlim_cur > std::numeric_limits<std::size_t>::max()) {
    return std::numeric_limits<std::size_t>::max();
  }
  return static_cast<std::size_t>(limit.rlim_cur);
}

// What is left of `limit` once `taken` are: none when they are more.
std::size_t RoomLeft(std::size_t limit, std::size_t taken) {
  return limit > taken ? limit - taken : 0;
}

constexpr const char* kAnotherDrawingsFile =
    "is also a file of another drawing of the design";

}  // namespace

OutputSet::OutputSet(Messages& messages, const InputFiles& inputs)
    : messages_(messages),
      inputs_(inputs),
      openFileLimit_(OpenFileLimit()),
      mostHeldOpen_(std::min(kMostOutputsHeldOpen,
                             RoomLeft(openFileLimit_, kReservedDescriptors))) {}

OutputSet::~OutputSet() { Abandon(); }

bool OutputSet::Refuse(const std::string& name, const std::string& library) {
  std::string refused;
  const char* refusal = RefusalOf(name, library, &refused);
  if (refusal == nullptr) return false;
  messages_.AboutFile(refused.c_str(), "impossible a creer", refusal);
  return true;
}

bool OutputSet::RefuseTable(const std::string& name) {
  struct stat status;
  bool exists = stat(name.c_str(), &status) == 0;
  if (exists && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
    messages_.AboutFile(name.c_str(), "impossible a creer",
                        "is no regular file");
    return true;
  }
  // It is read back at the commit, to keep what it holds.
  if (exists && S_ISREG(status.st_mode) && access(name.c_str(), R_OK) != 0) {
    messages_.AboutFile(name.c_str(), "impossible a creer",
                        std::strerror(LastError()));
    return true;
  }
  return Refuse(name, "");
}

const char* OutputSet::RefusalOf(const std::string& name,
                                 const std::string& library,
                                 std::string* refused) {
  *refused = name;
  const char* refusal = RefusalOfOutput(name, "");
  if (refusal == nullptr && !library.empty()) {
    *refused = library;
    refusal = RefusalOfOutput(library, name);
  }
  return refusal;
}

// Why the output `name`, a library when `destination` is its drawing's,
// cannot be written; nullptr when it can.
const char* OutputSet::RefusalOfOutput(const std::string& name,
                                       const std::string& destination) {
  PathPlace target;
  const PathPlace* followed =
      FollowLinks(name, &target) == 0 ? &target : nullptr;
  const char* refusal = followed != nullptr ? MissingFolderOf(target) : nullptr;
  if (refusal == nullptr) {
    refusal = plancopy::RefusalOf(name, inputs_, destination);
  }
  if (refusal == nullptr) refusal = RefusalAsAnotherFile(name, followed);
  return refusal;
}

// The fault of a destination in a folder that does not exist is the
// folder's: it is named, whatever lies below it.
const char* OutputSet::MissingFolderOf(const PathPlace& target) {
  if (target.folder.empty()) return nullptr;
  struct stat status;
  if (stat(target.folder.c_str(), &status) == 0 || errno != ENOENT) {
    return nullptr;
  }
  refusalText_ = "its folder " + target.folder + " does not exist";
  return refusalText_.c_str();
}

// Each output must be a file of its own, and the very file its name
// spells: where the file system knows no case, another spelling of a name
// is the same file. `followed` is where its links end, when they do.
const char* OutputSet::RefusalAsAnotherFile(const std::string& name,
                                            const PathPlace* followed) {
  if (!targets_.emplace(TargetIdentity(name), name).second) {
    return kAnotherDrawingsFile;
  }
  if (followed == nullptr) return nullptr;
  const PathPlace& target = *followed;
  struct stat status;
  if (stat(name.c_str(), &status) == 0) {
    if (!S_ISREG(status.st_mode)) return nullptr;
    std::string listed;
    if (listings_.ListedAsSpelled(target.folder, target.name, &listed)) {
      return nullptr;
    }
    // Gone since, under another run's hands: nothing of another name.
    if (listed.empty() && stat(name.c_str(), &status) != 0) return nullptr;
    refusalText_ = "would replace " +
                   (listed.empty() ? std::string("a file of another name")
                                   : target.folder + listed);
    return refusalText_.c_str();
  }
  std::string path = NormalPath(target.Path());
  auto earlier = foldedTargets_.emplace(WithoutCase(path), path);
  if (earlier.second || earlier.first->second == path) return nullptr;
  return SameFileWithoutCase(earlier.first->second, path) ? kAnotherDrawingsFile
                                                          : nullptr;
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

OutputFile* OutputSet::OpenTable(const std::string& name,
                                 const std::string& nickname,
                                 const std::string& libraryFile) {
  OutputFile* table = Open(name, 0, false);
  if (table == nullptr) return nullptr;
  outputs_.back().table = true;
  tableNickname_ = nickname;
  tableLibrary_ = libraryFile;
  return table;
}

OutputFile* OutputSet::Give(std::FILE* stream, const std::string& name) {
  auto file = std::make_unique<OutputFile>();
  file->Give(stream);
  outputs_.push_back({std::move(file), name, 0, false});
  return outputs_.back().file.get();
}

bool OutputSet::Finished(OutputFile* output) {
  if (outputs_.size() <= mostHeldOpen_) return true;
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
    planned.push_back({output.file->kind(), output.drawing, output.library,
                       folder, output.table});
    files.push_back(output.file.get());
    // Runs that share the table take turns under its folder's lock.
    if (output.table) numberOf(FolderOf(output.name));
  }
  // The folders made, the last first, and each one's own folder.
  std::vector<std::size_t> made;
  for (auto folder = madeFolders_.rbegin(); folder != madeFolders_.rend();
       ++folder) {
    made.push_back(numberOf(*folder + "/"));
    made.push_back(numberOf(FolderOf(*folder)));
  }
  if (!MakeRoomToLock(FoldersToLock(folders))) return false;
  std::vector<std::vector<std::size_t>> sheets = sheetsOf;
  if (sheets.empty()) sheets.resize(1);
  CommitFailure failure;
  auto composeTable = [this](std::size_t output) {
    return ComposeTable(outputs_[output]);
  };
  bool done = CarryOut(PlanCommit(planned, sheets, made), files, folders,
                       composeTable, &failure);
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

std::size_t OutputSet::OutputsHeldOpen() const {
  return static_cast<std::size_t>(
      std::count_if(outputs_.begin(), outputs_.end(),
                    [](const Output& each) { return each.file->HeldOpen(); }));
}

// The folders `locked` are open together with the outputs still held, the
// last ones finished set aside first; a set-aside output takes its place
// by its name, as the outputs beyond the first do. Not even the folders
// may fit: the one that would find no descriptor is told, before anything
// is written.
bool OutputSet::MakeRoomToLock(const std::vector<std::string>& locked) {
  // The library table stays open, to be written once the folders are
  // locked.
  std::size_t tables = static_cast<std::size_t>(std::count_if(
      outputs_.begin(), outputs_.end(),
      [](const Output& each) { return each.table && each.file->HeldOpen(); }));
  std::size_t room = RoomLeft(openFileLimit_, kReservedDescriptors + tables);
  if (locked.size() > room) {
    Abandon();
    messages_.Warning(FolderPath(locked[room]), std::strerror(EMFILE));
    return false;
  }
  room -= locked.size();
  std::size_t held = OutputsHeldOpen() - tables;
  for (auto output = outputs_.rbegin();
       held > room && output != outputs_.rend(); ++output) {
    // The table is written at the commit, into its open file.
    if (!output->file->HeldOpen() || output->table) continue;
    int error = output->file->SetAside();
    if (error != 0) {
      std::string name = output->name;
      TellFailure(name, error);
      return false;
    }
    --held;
  }
  return true;
}

// The table as the folder holds it now, with the run's entry, into the
// table's file; or left as it is.
int OutputSet::ComposeTable(const Output& table) {
  std::string existing;
  bool exists = false;
  int error = ReadWholeFile(table.name, &existing, &exists);
  if (error == kNoRegularFile) {
    messages_.Warning(table.name.c_str(),
                      "is no regular file now: left as it is");
    return kTableLeft;
  }
  if (error != 0) return error;
  TableMerge merge =
      MergeTable(exists ? &existing : nullptr, tableNickname_, tableLibrary_);
  if (!merge.write) {
    if (!merge.warning.empty()) {
      messages_.Warning(table.name.c_str(), merge.warning.c_str());
    }
    return kTableLeft;
  }
  return table.file->Write(merge.text.data(), merge.text.size());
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
