#include "text/page.h"

#include <algorithm>
#include <string>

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

// The name left-aligned in four columns, the width and the height
// right-aligned in ten.
std::string PageLine(const PageSize& page) {
  std::string line = "$Descr ";
  line += page.name;
  if (line.size() < 11) line.resize(11, ' ');
  for (long long size : {page.width, page.height}) {
    std::string digits = std::to_string(size);
    line.append(digits.size() < 11 ? 11 - digits.size() : 1, ' ');
    line += digits;
  }
  return line + "\n";
}

PageSize FirstPage() { return kStandardPages[0]; }

}  // namespace plancopy
