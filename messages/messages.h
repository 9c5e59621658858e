// What a run tells its user: the progress letters, the warnings and the file
// messages on standard output, and the reason of each failure on standard
// error.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace plancopy {

// Wraps the stream the messages go to (standard output for the program, any
// stream for a test) and the one their reasons go to; every message of a run
// passes through one object. A failed write does not stop the run: it is
// kept, and Finish reports it.
class Messages {
 public:
  explicit Messages(std::FILE* stream, std::FILE* reasons = stderr)
      : stream_(stream), reasons_(reasons) {}
  ~Messages() { HandOnProgress(); }
  Messages(const Messages&) = delete;
  Messages& operator=(const Messages&) = delete;

  // `text` as it is, and `text` with a line end.
  void Text(const char* text);
  void Line(const char* text);

  // A record's progress letters, without a line end. One or two letters,
  // once a record: copied one by one, in the converter's loop.
  void Progress(const char* letters) {
    for (; *letters != '\0'; ++letters) {
      if (progressLength_ == sizeof progress_) HandOnProgress();
      progress_[progressLength_++] = *letters;
    }
  }

  // `name` as the messages show a name that comes from a drawing: a byte a
  // terminal would take as a command shows as "?".
  static std::string Shown(const std::string& name);

  // A component the library lacks. Control bytes of the name show as "?".
  void MissingComponent(const char* name);
  // How many were told.
  std::size_t MissingComponents() const { return missingComponents_; }

  // A file message: the file's name after a blank, then what happened; and
  // "plancopy: NAME: reason" on the reasons stream. The name may come from
  // a drawing: it is Shown, here and in a warning.
  void AboutFile(const char* fileName, const char* what, const char* reason);

  // "plancopy: NAME: reason" on the reasons stream alone, for what does not
  // fail the run.
  void Warning(const char* name, const char* reason);

  // "plancopy: TEXT" on the reasons stream: what the user should know of a
  // run that goes on.
  void Notice(const std::string& text);

  // Counts the messages as lost for `error` from the start, as when
  // standard output was closed.
  void KeepFailure(int error) {
    if (error_ == 0) error_ = error;
  }

  // Flushes the messages. Returns false, after its reason, when a write of
  // them or the flush failed.
  bool Finish();

 private:
  void Check(bool written);
  void HandOnProgress();
  // What a reason starts with: a line end of its own while a line of the
  // messages is open on the same file (a terminal, or both streams sent to
  // one file), so that it does not land among the progress letters.
  const char* ReasonStart();
  bool SharesFile();

  std::FILE* stream_;
  std::FILE* reasons_;
  int error_ = 0;  // of the first failed write
  std::size_t missingComponents_ = 0;
  // Progress letters come one or two at a time, a million in a big drawing:
  // they are gathered here and written in one go before anything else.
  char progress_[4096];
  std::size_t progressLength_ = 0;
  bool lineOpen_ = false;  // the last byte written was no line end
  int sharesFile_ = -1;    // whether both streams go to one file, once known
};

}  // namespace plancopy
