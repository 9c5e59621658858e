// What a run tells its user on standard output: the progress letters, the
// warnings and the file messages.
#pragma once

#include <cstdio>

namespace plancopy {

// Wraps the stream the messages go to (standard output for the program, any
// stream for a test); every message of a run passes through one object.
class Messages {
 public:
  explicit Messages(std::FILE* stream) : stream_(stream) {}
  Messages(const Messages&) = delete;
  Messages& operator=(const Messages&) = delete;

  std::FILE* stream() const { return stream_; }

  // `text` and a line end.
  void Line(const char* text) {
    std::fputs(text, stream_);
    std::fputc('\n', stream_);
  }

  // A record's progress letters, without a line end.
  void Progress(const char* letters) { std::fputs(letters, stream_); }

  // A component the library lacks.
  void MissingComponent(const char* name) {
    std::fprintf(stream_, "\ncomp %s non trouve\n", name);
  }

  // A file message: the file's name after a blank, then what happened.
  void AboutFile(const char* fileName, const char* what) {
    std::fprintf(stream_, " %s %s\n", fileName, what);
  }

 private:
  std::FILE* stream_;
};

}  // namespace plancopy
