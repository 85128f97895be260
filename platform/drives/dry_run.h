#pragma once

// A run that must change nothing on the disk: while a DryRun is the media
// in force, the DOS half reads through it to the media beneath, and every
// change (a directory made, a file created or written, removed or
// renamed) is kept in memory instead, where the reads that follow see it.
// Every DOS rule above (drive mapping, name matching, text mode, COPY) is
// the one a real run uses.

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/codes/drive_reports.h"
#include "platform/drives/media.h"

/// The changes of one dry run, held in memory, over the media that were in
/// force when it began. Put in force with a ScopedDryRun.
class DryRun : public Media {
 public:
  DryRun() : lower_(media()) {}
  DryRun(const DryRun&) = delete;
  DryRun& operator=(const DryRun&) = delete;

  /// Every change, in the order made; a file written many times is noted
  /// at its first open for writing.
  const std::vector<DryRunChange>& changes() const { return changes_; }
  /// The bytes a file made or written in the dry run holds now, or null for
  /// a path the dry run has not written (or whose copied bytes can no longer
  /// be read).
  const std::string* bytesOf(const std::string& hostPath);
  /// Holds a file in memory, empty, whatever the disk allows at its path,
  /// and notes no change: the opens that follow find it there.
  void holdEmpty(const std::string& hostPath);

  /// The media's calls as they stand under the dry run. A handle is the
  /// dry run's own, for a file held in memory or one opened beneath.
  int status(const std::string& path, bool followLinks,
             HostStatus* status) override;
  int listEntries(const std::string& path, std::vector<std::string>* names,
                  std::vector<HostKind>* kinds) override;
  int canonicalPath(const std::string& path, std::string* canonical) override;
  int readLink(const std::string& path, std::string* target) override;
  bool mayRead(const std::string& path) override;
  bool mayWrite(const std::string& path) override;
  int makeDirectory(const std::string& path) override;
  int removeFile(const std::string& path) override;
  int rename(const std::string& from, const std::string& to) override;
  int open(const std::string& path, int flags, bool followLink,
           HostStatus* status = nullptr) override;
  int handleStatus(int handle, HostStatus* status) override;
  long read(int handle, void* buffer, size_t count) override;
  long write(int handle, const void* buffer, size_t count) override;
  long readAt(int handle, int64_t offset, void* buffer, size_t count) override;
  long writeAt(int handle, int64_t offset, const void* buffer,
               size_t count) override;
  int64_t seek(int handle, int64_t offset, SeekFrom from) override;
  int close(int handle) override;
  int copyContents(int in, int out) override;
  int copyDates(int in, int out, const HostStatus* source = nullptr) override;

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
  // An open file: one held in memory, or one opened beneath (`lower` its
  // handle there), which a copy may take as its source.
  struct OpenEntry {
    std::string path;
    int lower = -1;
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
  int openOnMemory(const std::string& path, int flags, bool followLink);
  int loadReal(const std::string& path, std::string* bytes);
  int bytesIn(Entry& entry, std::string** bytes);

  std::map<std::string, Entry> entries_;
  std::set<std::string> removed_;
  // How often each directory's entries changed in the dry run, told in its
  // change time so that a cache of the directory sees its new entries, and
  // sees them go when the dry run ends.
  std::map<std::string, int64_t> changesIn_;
  std::map<int, OpenEntry> open_;
  std::vector<DryRunChange> changes_;
  uint64_t nextNumber_ = 1;
  int nextHandle_ = 0;
  Media& lower_;
};

/// Puts a dry run in force, as the media, for the guard's lifetime.
class ScopedDryRun {
 public:
  explicit ScopedDryRun(DryRun& dryRun) : use_(dryRun) {}

 private:
  ScopedMedia use_;
};
