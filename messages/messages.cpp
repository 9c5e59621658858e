#include "messages/messages.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <string>

#include "text/last_error.h"

namespace plancopy {

namespace {

// A name comes from the drawing: a byte a terminal would take as a command
// shows as "?". Tabs and line ends stay, since a name whose closing quote is
// missing ends with its line end.
char Printable(char c) {
  auto byte = static_cast<unsigned char>(c);
  bool control =
      (byte < 0x20 && c != '\t' && c != '\n' && c != '\r') || byte == 0x7F;
  return control ? '?' : c;
}

// Writes the pieces as one text, in one write on an unbuffered stream, so
// that runs sharing a terminal do not mix their lines; false when the
// write failed.
bool WritePieces(std::FILE* stream, std::initializer_list<const char*> pieces) {
  std::string text;
  for (const char* piece : pieces) text += piece;
  return std::fputs(text.c_str(), stream) != EOF;
}

// "plancopy: NAME: reason" and a line end, after `start`.
void WriteReason(std::FILE* stream, const char* start, const char* name,
                 const char* reason) {
  WritePieces(stream, {start, "plancopy: ", name, ": ", reason, "\n"});
}

bool EndsOpen(const char* text) {
  std::size_t length = std::strlen(text);
  return length > 0 && text[length - 1] != '\n';
}

}  // namespace

void Messages::HandOnProgress() {
  if (progressLength_ == 0) return;
  Check(std::fwrite(progress_, 1, progressLength_, stream_) == progressLength_);
  lineOpen_ = progress_[progressLength_ - 1] != '\n';
  progressLength_ = 0;
}

void Messages::Text(const char* text) {
  HandOnProgress();
  Check(std::fputs(text, stream_) != EOF);
  if (*text != '\0') lineOpen_ = EndsOpen(text);
}

void Messages::Line(const char* text) {
  HandOnProgress();
  Check(std::fputs(text, stream_) != EOF);
  Check(std::fputc('\n', stream_) != EOF);
  lineOpen_ = false;
}

bool Messages::SharesFile() {
  if (sharesFile_ < 0) {
    struct stat messages, reasons;
    sharesFile_ = fstat(fileno(stream_), &messages) == 0 &&
                  fstat(fileno(reasons_), &reasons) == 0 &&
                  messages.st_dev == reasons.st_dev &&
                  messages.st_ino == reasons.st_ino;
  }
  return sharesFile_ == 1;
}

const char* Messages::ReasonStart() {
  return lineOpen_ && SharesFile() ? "\n" : "";
}

std::string Messages::Shown(const std::string& name) {
  std::string shown = name;
  for (char& c : shown) c = Printable(c);
  return shown;
}

void Messages::MissingComponent(const char* name) {
  ++missingComponents_;
  HandOnProgress();
  std::string shown = Shown(name);
  Check(WritePieces(stream_, {"\ncomp ", shown.c_str(), " non trouve\n"}));
  lineOpen_ = false;
}

void Messages::AboutFile(const char* fileName, const char* what,
                         const char* reason) {
  HandOnProgress();
  std::string shown = Shown(fileName);
  Check(WritePieces(stream_, {" ", shown.c_str(), " ", what, "\n"}));
  lineOpen_ = false;
  // Both streams sent to one file show the message before its reason.
  Check(std::fflush(stream_) == 0);
  WriteReason(reasons_, "", shown.c_str(), reason);
}

void Messages::Warning(const char* name, const char* reason) {
  HandOnProgress();
  Check(std::fflush(stream_) == 0);
  WriteReason(reasons_, ReasonStart(), Shown(name).c_str(), reason);
}

void Messages::Notice(const std::string& text) {
  HandOnProgress();
  Check(std::fflush(stream_) == 0);
  WritePieces(reasons_, {ReasonStart(), "plancopy: ", text.c_str(), "\n"});
}

bool Messages::Finish() {
  HandOnProgress();
  Check(std::fflush(stream_) == 0);
  if (error_ == 0) return true;
  WriteReason(reasons_, ReasonStart(), "standard output",
              std::strerror(error_));
  return false;
}

// The stream discards what it could not write, so the reason is kept at
// once: a later flush would succeed and say nothing.
void Messages::Check(bool written) {
  if (!written && error_ == 0) error_ = LastError();
}

}  // namespace plancopy
