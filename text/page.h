// The page a drawing is written on, chosen from the coordinates its lines
// write once the last one is known.
#pragma once

#include <cstddef>
#include <string>

namespace plancopy {

// The largest x and y of zero or more written so far; negative ones lie on
// no page and count for nothing.
class PageExtent {
 public:
  void Cover(long long x, long long y) {
    if (x > right_) right_ = x;
    if (y > bottom_) bottom_ = y;
  }
  long long right() const { return right_; }
  long long bottom() const { return bottom_; }

 private:
  long long right_ = 0, bottom_ = 0;
};

// A page, landscape, in mils.
struct PageSize {
  const char* name;
  long long width, height;
};

// The smallest of A4 to A0 that holds every coordinate of `extent` half an
// inch from its right and bottom edges; else a "User" page of just that
// size.
PageSize PageFor(const PageExtent& extent);

// The first line of the page's description: every page's has the same
// length, kPageLineLength, so that the line can be written in place of
// another.
std::string PageLine(const PageSize& page);
constexpr std::size_t kPageLineLength = 34;

// The page whose line stands first, until the drawing's page is known.
PageSize FirstPage();

// The lines of the page's description after its first: an empty title
// block, up to the description's end.
constexpr char kPageFieldLines[] =
    "encoding utf-8\n"
    "Sheet 1 1\n"
    "Title \"\"\n"
    "Date \"\"\n"
    "Rev \"\"\n"
    "Comp \"\"\n"
    "Comment1 \"\"\n"
    "Comment2 \"\"\n"
    "Comment3 \"\"\n"
    "Comment4 \"\"\n"
    "$EndDescr\n";

}  // namespace plancopy
