// The order in which a run's finished outputs take their places: decided
// here from what the outputs are, with no file system in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plancopy {

// How an output reaches its destination.
enum class OutputKind : std::uint8_t {
  New,      // a new file in the destination's folder, renamed over it
  InPlace,  // a regular file that no new file can replace (several names,
            // another owner, a mount point): written over from its copy
  Device,   // no regular file (a device, a FIFO) or a stream the caller
            // gave: written from its copy, with nothing to lose there
};

struct PlannedOutput {
  OutputKind kind;
  std::size_t drawing;  // whose file it is: 0 for the top
  bool library;         // the drawing's symbol library, or the drawing
  std::size_t folder;   // of a new file, numbered by the caller
  // The library table in the top's folder, which several runs share: it is
  // read and merged with the folders locked, and goes in place just before
  // the top's drawing.
  bool table = false;
};

enum class StepKind : std::uint8_t {
  WriteDevice,   // (0) a device or a given stream, signals free
  LockFolders,   // (a) the folders of every new file, in one order
  SyncNewFile,   //     each new file complete, flushed and fsynced
  Reserve,       // (b) the room each file written in place needs
  WriteInPlace,  //     each locked itself, written over, cut to length,
                 //     fsynced and let go
  Rename,        // (c) each new file over its destination
  SyncFolder,    // (d) each folder that got a file
  Unlock,        // (e) every lock released
  ComposeTable,  //     right after LockFolders: the library table merged
                 //     with the one the folder holds then, into its file
};

struct CommitStep {
  StepKind kind;
  std::size_t item;  // the output, or the folder for SyncFolder
};

// The steps that commit `outputs`, whose drawings name the sheets
// `sheetsOf` gives (by drawing; drawing 0 is the top, and the drawings
// with their sheets form no cycle). Files go in place bottom up: each
// sheet's files before those of the drawing that names it, each library
// after its drawing, the top's last, the library table just before the
// top's drawing. The folders `madeFolders` numbers (the
// ones the run made and those above them) are synced after the folders of
// the new files, so that the new folders last too.
std::vector<CommitStep> PlanCommit(
    const std::vector<PlannedOutput>& outputs,
    const std::vector<std::vector<std::size_t>>& sheetsOf,
    const std::vector<std::size_t>& madeFolders = {});

// The drawings bottom up: each after every drawing its sheets name, each
// once, the top last.
std::vector<std::size_t> BottomUp(
    const std::vector<std::vector<std::size_t>>& sheetsOf);

}  // namespace plancopy
