// The destination's own buffer: lines that end at its end, cross it or are
// larger than it arrive whole and in order.
#include "text/destination.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace plancopy {
namespace {

TEST(Destination, LinesAcrossAndBeyondItsBufferArriveWhole) {
  std::FILE* stream = std::tmpfile();
  ASSERT_NE(stream, nullptr);
  std::string expected;
  {
    Destination destination(stream);
    // Lines of many lengths up to twice the buffer, so that some end
    // exactly at its end, some cross it and some are larger than it.
    for (std::size_t length = 0; length < (1 << 17); length += 997) {
      const std::string text(length, static_cast<char>('a' + length % 26));
      destination.Line().Text(text.c_str()).Text("|").Int(-1).End();
      destination.Put("+\n");
      expected += text + "|-1\n+\n";
    }
    EXPECT_EQ(destination.Flush(), 0);
  }
  std::string written;
  std::rewind(stream);
  for (int c; (c = std::getc(stream)) != EOF;) written += static_cast<char>(c);
  std::fclose(stream);
  EXPECT_EQ(written, expected);
}

}  // namespace
}  // namespace plancopy
