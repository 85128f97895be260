#pragma once

// A run that must change nothing on the disk: while a DryRun is in force,
// the media calls of the DOS half read through to the real drives, and
// every change (a directory made, a file created or written, removed or
// renamed) is kept in memory instead, where the reads that follow see it.
// Every DOS rule above (drive mapping, name matching, text mode, COPY) is
// the one a real run uses.

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/host/host.h"

/// What a dry run changed, by host path.
enum class DryRunChangeKind {
  madeDirectory,
  createdFile,
  wroteFile,
  removed,
  renamed
};

/// One change of a dry run; `to` only for a rename.
struct DryRunChange {
  DryRunChangeKind kind;
  std::string hostPath;
  std::string to;
};

/// The changes of one dry run, held in memory. Put in force with a
/// ScopedDryRun.
class DryRun {
 public:
  DryRun() = default;
  DryRun(const DryRun&) = delete;
  DryRun& operator=(const DryRun&) = delete;

  /// Every change, in the order made; a file written many times is noted
  /// at its first open for writing.
  const std::vector<DryRunChange>& changes() const { return changes_; }
  /// The bytes a file made or written in the dry run holds now, or null for
  /// a path the dry run has not written (or whose copied bytes can no longer
  /// be read).
  const std::string* bytesOf(const std::string& hostPath);

  /// The media calls as they stand under the dry run, with the results
  /// media.h gives; called by the media layer while the dry run is in force.
  int status(const std::string& path, bool followLinks, HostStatus* status);
  int listEntries(const std::string& path, std::vector<std::string>* names,
                  std::vector<HostKind>* kinds);
  int canonicalPath(const std::string& path, std::string* canonical);
  int readLink(const std::string& path, std::string* target);
  bool mayRead(const std::string& path);
  int makeDirectory(const std::string& path);
  int removeFile(const std::string& path);
  int rename(const std::string& from, const std::string& to);
  int open(const std::string& path, int flags, bool followLink);
  int handleStatus(int handle, HostStatus* status);
  long read(int handle, void* buffer, size_t count);
  long write(int handle, const void* buffer, size_t count);
  long readAt(int handle, int64_t offset, void* buffer, size_t count);
  long writeAt(int handle, int64_t offset, const void* buffer, size_t count);
  int64_t seek(int handle, int64_t offset, SeekFrom from);
  int close(int handle);
  int copyContents(int in, int out);
  int copyDates(int in, int out);

 private:
  struct Entry {
    bool isDirectory = false;
    std::string bytes;
    // A real file whose bytes a copy holds, read only when they are asked
    // for; empty when the bytes are in `bytes`.
    std::string copyOf;
    uint64_t number = 0;
    int64_t modified = 0;
  };
  struct OpenEntry {
    std::string path;
    int64_t position = 0;
    bool writable = false;
    bool append = false;
  };

  Entry* entryAt(const std::string& path);
  bool isRemoved(const std::string& path) const;
  int absentInMemory(const std::string& path);
  int parentTakesEntries(const std::string& path);
  Entry& put(const std::string& path, bool isDirectory,
             DryRunChangeKind change);
  void noteChangeIn(const std::string& directory);
  void namesIn(const std::string& directory, std::vector<std::string>* names,
               std::vector<HostKind>* kinds) const;
  OpenEntry* openEntry(int handle);
  int loadReal(const std::string& path, std::string* bytes);
  int bytesIn(Entry& entry, std::string** bytes);

  std::map<std::string, Entry> entries_;
  std::set<std::string> removed_;
  // How often each directory's entries changed in the dry run, told in its
  // change time so that a cache of the directory sees its new entries, and
  // sees them go when the dry run ends.
  std::map<std::string, int64_t> changesIn_;
  std::map<int, OpenEntry> open_;
  // The real files open for reading, by handle: the sources of copies.
  std::map<int, std::string> realFiles_;
  std::vector<DryRunChange> changes_;
  uint64_t nextNumber_ = 1;
  int nextHandle_ = 0;
};

/// The dry run in force for the media calls, or null.
DryRun* dryRunInForce();

/// Puts a dry run in force for the guard's lifetime.
class ScopedDryRun {
 public:
  explicit ScopedDryRun(DryRun& dryRun);
  ~ScopedDryRun();
  ScopedDryRun(const ScopedDryRun&) = delete;
  ScopedDryRun& operator=(const ScopedDryRun&) = delete;

 private:
  DryRun* previous_;
};
