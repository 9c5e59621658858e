// The destination writes every template exactly as printf would, however
// its text is found again: each template is read once and kept by the
// address of its text.
#include "text/destination.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace plancopy {
namespace {

// What a destination writes into a temporary file, read back.
class Written {
 public:
  Written() : stream_(std::tmpfile()), destination_(stream_) {}
  ~Written() {
    if (stream_ != nullptr) std::fclose(stream_);
  }
  Written(const Written&) = delete;
  Written& operator=(const Written&) = delete;

  Destination& destination() { return destination_; }

  std::string Text() {
    EXPECT_EQ(destination_.Flush(), 0);
    std::string text;
    std::rewind(stream_);
    for (int c; (c = std::getc(stream_)) != EOF;) text += static_cast<char>(c);
    return text;
  }

 private:
  std::FILE* stream_;
  Destination destination_;
};

// The templates below are built at run time on purpose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"

std::string Printed(const char* format, int value) {
  char line[256];
  std::snprintf(line, sizeof line, format, value);
  return line;
}

TEST(Destination, ATemplateWhoseTextChangesInPlaceIsReadAgain) {
  Written written;
  char format[32] = "P %d\n";
  written.destination().Print(format, 1);
  std::snprintf(format, sizeof format, "%s", "%-6d|\n");  // same address
  written.destination().Print(format, 2);
  std::snprintf(format, sizeof format, "%s", "%5d%%\n");  // not compiled
  written.destination().Print(format, 3);
  EXPECT_EQ(written.Text(), "P 1\n2     |\n    3%\n");
}

TEST(Destination, MoreTemplatesThanItKeepsAreAllWrittenRight) {
  // 300 templates at 300 addresses, each written three times, interleaved.
  std::vector<std::string> formats;
  for (int i = 0; i < 300; ++i) {
    formats.push_back("T" + std::to_string(i) + (i % 2 ? " %d\n" : " %-4d|\n"));
  }
  Written written;
  std::string expected;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 300; ++i) {
      written.destination().Print(formats[i].c_str(), i * round - 7);
      expected += Printed(formats[i].c_str(), i * round - 7);
    }
  }
  EXPECT_EQ(written.Text(), expected);
}

#pragma GCC diagnostic pop

TEST(Destination, LinesAcrossAndBeyondItsBufferArriveWhole) {
  // Lines of every length up to twice the buffer, so that some end exactly
  // at its end, some cross it and some are larger than it.
  Written written;
  std::string expected;
  for (std::size_t length = 0; length < (1 << 17); length += 997) {
    const std::string text(length, static_cast<char>('a' + length % 26));
    written.destination().Print("%s|%d\n", text.c_str(), -1);
    written.destination().Put("+\n");
    expected += text + "|-1\n+\n";
  }
  EXPECT_EQ(written.Text(), expected);
}

}  // namespace
}  // namespace plancopy
