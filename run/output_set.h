// Every output of a run, taken when it is opened and committed together at
// the end, or abandoned.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "messages/messages.h"
#include "run/output_file.h"
#include "run/paths.h"
#include "run/refusals.h"
#include "run/spellings.h"

namespace plancopy {

class OutputSet {
 public:
  // `inputs` are the run's inputs, which no output may be; the drawings of
  // a design join them as they are found (see KnowDrawings).
  OutputSet(Messages& messages, const InputFiles& inputs);
  ~OutputSet();
  OutputSet(const OutputSet&) = delete;
  OutputSet& operator=(const OutputSet&) = delete;

  // The drawings of the design, a list that grows as they are found.
  void KnowDrawings(const std::vector<struct stat>* drawings) {
    inputs_.otherDrawings = drawings;
  }

  // Tells why the destination `name`, or else its symbol library `library`
  // when there is one, cannot be written, before anything is opened. Each
  // output of the run must end at a file of its own. Returns true when a
  // refusal was told.
  bool Refuse(const std::string& name, const std::string& library);
  // The same refusal, not told: its reason, and in `refused` the name it
  // is about; nullptr when there is none.
  const char* RefusalOf(const std::string& name, const std::string& library,
                        std::string* refused);

  // The same for the library table `name`, which must be a regular file
  // where it exists: its text is read back at the commit.
  bool RefuseTable(const std::string& name);

  // The destination taken so far that is the file `drawing` describes, a
  // drawing found after it; nullptr when none is.
  const std::string* DestinationAt(const struct stat& drawing) const;

  // Makes the missing folders of `path` from `from` on (the length of a
  // prefix of it, which exists), to be removed again unless the run
  // commits. Returns 0, or the error number.
  int MakeFoldersOf(const std::string& path, std::size_t from);

  // Makes the output `name`, the drawing's file or its library's, of the
  // design's drawing number `drawing`. nullptr, after telling why, when it
  // cannot be made.
  OutputFile* Open(const std::string& name, std::size_t drawing, bool library);
  // The library table `name` in the top's folder, to hold the entry of
  // `libraryFile` under `nickname`: its text is made at the commit, from the
  // table the folder holds then. nullptr, after telling why, when it cannot
  // be made.
  OutputFile* OpenTable(const std::string& name, const std::string& nickname,
                        const std::string& libraryFile);
  // An output to the stream a caller opened, which the commit closes.
  OutputFile* Give(std::FILE* stream, const std::string& name);

  // The outputs of a drawing are finished: the first files of a large
  // design stay open without a name, as many as the open-file limit leaves
  // room for, the others are set aside (named and closed). False, after
  // telling why, when that failed.
  bool Finished(OutputFile* output);

  // Puts every output in place in the order PlanCommit gives for the
  // design's sheets `sheetsOf`, first setting aside the outputs held open
  // that the folders to lock leave no descriptor for. False, after
  // abandoning what is left and telling why, when any step failed or the
  // folders alone do not fit under the limit.
  bool Commit(const std::vector<std::vector<std::size_t>>& sheetsOf);

  // Removes every new file not yet in place.
  void Abandon();

 private:
  struct Output {
    std::unique_ptr<OutputFile> file;
    std::string name;
    std::size_t drawing;
    bool library;
    bool table = false;
  };

  // The name of an output, as it is told.
  std::string NameOf(const OutputFile* output) const;
  std::size_t OutputsHeldOpen() const;
  bool MakeRoomToLock(const std::vector<std::string>& folders);
  void TellFailure(const std::string& name, int error);
  bool RefusedAsAnInput();
  int ComposeTable(const Output& table);
  const char* RefusalOfOutput(const std::string& name,
                              const std::string& destination);
  const char* RefusalAsAnotherFile(const std::string& name,
                                   const PathPlace* followed);
  const char* MissingFolderOf(const PathPlace& target);

  Messages& messages_;
  InputFiles inputs_;
  // The soft limit on descriptors, read once, and how many finished
  // outputs may stay open under it.
  std::size_t openFileLimit_;
  std::size_t mostHeldOpen_;
  // What the destinations taken end at (see TargetIdentity), and their
  // names.
  std::map<std::string, std::string> targets_;
  // The new files' paths without case, and as spelled: a file system that
  // knows no case takes two spellings as one file.
  std::map<std::string, std::string> foldedTargets_;
  FolderListings listings_;
  std::string refusalText_;  // a refusal that names a file
  std::vector<Output> outputs_;
  std::vector<std::string> madeFolders_;
  std::string tableNickname_, tableLibrary_;
  bool committed_ = false;
};

}  // namespace plancopy
