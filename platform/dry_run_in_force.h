#pragma once

// A run that changes nothing on the disk: while a DryRunInForce lives,
// every change the DOS half makes (a directory made, a file created,
// written, removed or renamed) is held in memory, where the reads that
// follow see it, and every read goes through to the drives. The rules are
// those of a real run: a file the disk would refuse to write is refused.

#include <memory>
#include <string>
#include <vector>

#include "platform/codes/drive_reports.h"  // IWYU pragma: export

class DryRunInForce {
 public:
  DryRunInForce();
  ~DryRunInForce();
  DryRunInForce(const DryRunInForce&) = delete;
  DryRunInForce& operator=(const DryRunInForce&) = delete;

  /// Every change, in the order made, by host path; a file written many
  /// times is noted at its first open for writing.
  const std::vector<DryRunChange>& changes() const;
  /// The bytes a file made or written in the dry run holds now, by its host
  /// path as changes() names it; null for one the dry run has not written.
  const std::string* bytesOf(const std::string& hostPath);
  /// As bytesOf, for a DOS path resolved as the run resolves it.
  const std::string* bytesAt(const char* dosPath);
  /// Holds the file a DOS path names in memory, empty, whatever the disk
  /// allows there, and notes no change: a pass can then write it as it
  /// would, to have its bytes from bytesAt. False when the path names no
  /// place on a drive.
  bool holdEmpty(const char* dosPath);

 private:
  struct State;
  std::unique_ptr<State> state_;
};
