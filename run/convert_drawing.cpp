#include "run/convert_drawing.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "records/dispatcher.h"
#include "records/spelling.h"
#include "text/last_error.h"
#include "text/page.h"

namespace plancopy {

namespace {

// Opens an input; returns 0, or the reason it cannot be read. A directory
// opens for reading here and then fails at its first read; it must not pass
// for an empty file.
int OpenForReading(const std::string& name, OpenedInput* input) {
  input->stream = std::fopen(name.c_str(), "r");
  if (input->stream == nullptr) return LastError();
  if (fstat(fileno(input->stream), &input->status) != 0) return LastError();
  return S_ISDIR(input->status.st_mode) ? EISDIR : 0;
}

// Where the page line begins in what a destination for today's editor
// holds.
constexpr long long kPageLineAt = sizeof kDestinationHeader - 1;

// The page's description, which today's editor reads right after the
// header; its first line stands for the smallest page until the drawing's
// is known.
void WritePage(Destination& destination) {
  destination.Put(PageLine(FirstPage()).c_str());
  destination.Put(kPageFieldLines);
}

int EndWriting(Destination& destination, const RunSettings& settings) {
  int error = destination.Flush();
  if (error != 0 || !settings.modern) return error;
  std::string line = PageLine(PageFor(destination.page()));
  return destination.sink().WriteOver(kPageLineAt, line);
}

}  // namespace

bool OpenInput(const std::string& name, Messages& messages,
               OpenedInput* input) {
  int error = OpenForReading(name, input);
  if (error == 0) return true;
  messages.AboutFile(name.c_str(), "non trouve", std::strerror(error));
  return false;
}

bool OpenFound(const FoundName& found, Messages& messages, OpenedInput* input) {
  if (found.error == 0 || found.error == ENOENT) {
    return OpenInput(found.name, messages, input);
  }
  messages.AboutFile(found.name.c_str(), "non trouve", ReasonOf(found).c_str());
  return false;
}

RunLibrary::RunLibrary(std::FILE* stream, const RunSettings& settings)
    : reader_(stream) {
  reader_.ShareFailure(failure_);
  lookup_ = settings.makeLookup(reader_);
}

Outcome ConvertDrawing(const DrawingConversion& job) {
  LineReader source(job.source, std::move(job.buffers.readAhead));
  source.ShareFailure(job.library.failure());
  Destination destination(job.sink, std::move(job.buffers.writing));
  const Spelling& spelling =
      job.settings.modern ? ModernSpelling() : ClassicSpelling();
  Conversion conversion{source,       destination,   job.library.lookup(),
                        job.messages, spelling,      job.nickname,
                        job.symbols,  job.sheetsMet, {}};
  destination.Put(job.settings.modern ? kModernHeader : kDestinationHeader);
  if (job.settings.modern) WritePage(destination);
  ReadSdtData(conversion);
  if (!spelling.lastLine.empty()) destination.Line().Text(spelling.lastLine);
  Outcome outcome;
  outcome.sourceError = source.Error();
  outcome.writeError = EndWriting(destination, job.settings);
  job.buffers.readAhead = source.TakeBuffer();
  job.buffers.writing = destination.TakeBuffer();
  return outcome;
}

}  // namespace plancopy
