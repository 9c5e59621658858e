#include "text/page.h"

#include <algorithm>

#include "text/format.h"

namespace plancopy {

namespace {

constexpr long long kMargin = 500;  // half an inch
// Ten digits: the page line's fields hold no more.
constexpr long long kLargestSize = 9999999999LL;

constexpr PageSize kStandardPages[] = {
    {"A4", 11693, 8268},  {"A3", 16535, 11693}, {"A2", 23386, 16535},
    {"A1", 33110, 23386}, {"A0", 46811, 33110},
};

}  // namespace

PageSize PageFor(const PageExtent& extent) {
  long long width = std::min(extent.right() + kMargin, kLargestSize);
  long long height = std::min(extent.bottom() + kMargin, kLargestSize);
  for (const PageSize& page : kStandardPages) {
    if (width <= page.width && height <= page.height) return page;
  }
  return {"User", width, height};
}

std::string PageLine(const PageSize& page) {
  char line[kPageLineLength + 1];
  FormatFields(line, sizeof line, "$Descr %-4s %10lld %10lld\n", page.name,
               page.width, page.height);
  return line;
}

PageSize FirstPage() { return kStandardPages[0]; }

}  // namespace plancopy
