// Times ScanFields and FormatFields against std::sscanf and std::snprintf
// on the record lines the converters read and write most. Prints the
// shortest time per call of several rounds. The optional argument is the
// number of calls per round.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "text/format.h"
#include "text/scan.h"

namespace {

constexpr long kDefaultCalls = 2000000;
constexpr int kRounds = 5;

// Arguments of wire and line records, as drawings hold them.
constexpr const char* kSegments[] = {
    "1.25, 0.5, 3.75, 0.5",
    "10.0, 20.5, 10.0, 40.25",
    "-3.5, 0.125, 12.75, 6",
    "102.375, 87.5, 102.375, 91.625",
};
// Taken from the array itself, so a line added to it is timed without further change.
constexpr int kSegmentCount = sizeof kSegments / sizeof kSegments[0];

// The shortest time per call over kRounds rounds of `calls` calls of
// `work(i)`, in nanoseconds. The results add up in *checksum, so that no
// call can be left out.
template <typename Work>
double NanosecondsPerCall(long calls, long* checksum, Work work) {
  // The 0 is never returned: round 0 replaces it whatever its time.
  double best = 0;
  for (int round = 0; round < kRounds; ++round) {
    // A steady clock is not set back or forward while a round runs, as the wall clock may be.
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < calls; ++i) *checksum += work(i);
    const std::chrono::duration<double, std::nano> elapsed =
        std::chrono::steady_clock::now() - start;
    // Needs calls above 0, which main checks before timing.
    const double perCall = elapsed.count() / static_cast<double>(calls);
    if (round == 0 || perCall < best) best = perCall;
  }
  return best;
}

// The last column is the library's time divided by the other, so above 1 means plancopy is faster:
// 300 ns against 100 ns prints 3.00x.
void Report(const char* what, double library, double fast) {
  std::printf("%-40s %8.1f ns %8.1f ns %6.2fx\n", what, library, fast,
              library / fast);
}

// Makes one number of the field count and all four values, so that every parsed field is used. All
// four must have been set, so each line scanned needs four numbers: "1.25, 0.5, 3.75, 0.5" gives 4
// + 6 = 10.
long ScanChecksum(int result, const float (&values)[4]) {
  return result +
         static_cast<long>(values[0] + values[1] + values[2] + values[3]);
}

// The two lambdas differ only in the function they call; a change to one belongs in the other too,
// or the times no longer compare.
void TimeSegmentScans(long calls, long* checksum) {
  const auto library = [](long i) {
    float v[4];
    const int result =
        std::sscanf(kSegments[i % kSegmentCount], "%f, %f, %f, %f", &v[0],
                    &v[1], &v[2], &v[3]);
    return ScanChecksum(result, v);
  };
  const auto fast = [](long i) {
    float v[4];
    const int result =
        plancopy::ScanFields(kSegments[i % kSegmentCount], "%f, %f, %f, %f",
                             &v[0], &v[1], &v[2], &v[3]);
    return ScanChecksum(result, v);
  };
  // The compiler chooses which of the two timing arguments is evaluated first.
  Report("scan \"%f, %f, %f, %f\"",
         NanosecondsPerCall(calls, checksum, library),
         NanosecondsPerCall(calls, checksum, fast));
}

void TimePositionLines(long calls, long* checksum) {
  const auto library = [](long i) {
    char line[64];
    // Runs from 0 to 2499975 in steps of 25, so the numbers have one to seven digits; i = 3 gives
    // "P 75 425".
    const int x = static_cast<int>(i % 100000) * 25;
    // Adding a character of the line makes the written text count, not just its length. Even the
    // shortest line, "P 0 500", reaches past index 3.
    return std::snprintf(line, sizeof line, "P %d %d\n", x, 500 - x) +
           static_cast<long>(line[3]);
  };
  const auto fast = [](long i) {
    char line[64];
    const int x = static_cast<int>(i % 100000) * 25;
    return plancopy::FormatFields(line, sizeof line, "P %d %d\n", x, 500 - x) +
           static_cast<long>(line[3]);
  };
  Report("format \"P %d %d\\n\"", NanosecondsPerCall(calls, checksum, library),
         NanosecondsPerCall(calls, checksum, fast));
}

void TimeFieldLines(long calls, long* checksum) {
  const auto library = [](long i) {
    char line[128];
    const int x = static_cast<int>(i % 100000) * 25;
    // Index 8 is the closing quote after R12. The longest line has 37 characters, so nothing is
    // cut at 128.
    return std::snprintf(line, sizeof line, "F 0 \"%s\" %c %d %d %d 0000\n",
                         "R12", 'H', x, -x, 60) +
           static_cast<long>(line[8]);
  };
  const auto fast = [](long i) {
    char line[128];
    const int x = static_cast<int>(i % 100000) * 25;
    return plancopy::FormatFields(line, sizeof line,
                                  "F 0 \"%s\" %c %d %d %d 0000\n", "R12", 'H',
                                  x, -x, 60) +
           static_cast<long>(line[8]);
  };
  Report("format \"F 0 \\\"%s\\\" %c %d %d %d 0000\\n\"",
         NanosecondsPerCall(calls, checksum, library),
         NanosecondsPerCall(calls, checksum, fast));
}

}  // namespace

int main(int argc, char** argv) {
  long calls = kDefaultCalls;
  // Text that does not start with a number gives 0 and so ends in the usage message.
  if (argc > 1) calls = std::strtol(argv[1], nullptr, 10);
  if (calls <= 0) {
    std::fprintf(stderr, "usage: %s [calls per round]\n", argv[0]);
    return 2;
  }
  std::printf("%ld calls per round, best of %d rounds\n", calls, kRounds);
  // The widths match the rows of Report: 8 digits and " ns" make 11, 6 digits and "x" make 7.
  std::printf("%-40s %11s %11s %7s\n", "", "C library", "plancopy", "speed");
  long checksum = 0;
  TimeSegmentScans(calls, &checksum);
  TimePositionLines(calls, &checksum);
  TimeFieldLines(calls, &checksum);
  // Printing the sum is what makes the results of the timed calls needed.
  std::printf("checksum %ld\n", checksum);
  return 0;
}
