// The three standard descriptors, made safe before any file is opened.
#pragma once

namespace plancopy {

// Which of standard input, output and error were closed at start.
struct ClosedAtStart {
  bool input = false;
  bool output = false;
  bool error = false;
};

// Opens "/dev/null" on each of descriptors 0, 1 and 2 that is closed, so
// that no file of the run can take its number and receive what is meant for
// a standard stream. Returns false when one stays closed.
bool FillClosedStandardDescriptors(ClosedAtStart* closed);

}  // namespace plancopy
