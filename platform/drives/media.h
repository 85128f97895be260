#pragma once

// Private to the platform: what the drives hold, behind one list of file
// operations. A drive setting names a host directory or an ISO 9660 image
// file; inside an image, host paths go on below the image's own path
// (`/srv/quorin02.iso/QUORIN02/DIR.LST`), so that the DOS half resolves
// names on both alike. The operations are those of host.h, with the same
// results; three kinds of media answer them: the host's own files, the
// images taken as drives (over the host's files), and a dry run (over
// whatever media were in force when it began). One is in force at a time.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/codes/dos_codes.h"
#include "platform/host/host.h"

/// File operations on host paths. A handle is the media's own: it means
/// something only to the media that gave it out.
class Media {
 public:
  virtual ~Media() = default;

  virtual int status(const std::string& path, bool followLinks,
                     HostStatus* status) = 0;
  virtual int listEntries(const std::string& path,
                          std::vector<std::string>* names,
                          std::vector<HostKind>* kinds) = 0;
  virtual int canonicalPath(const std::string& path,
                            std::string* canonical) = 0;
  virtual int readLink(const std::string& path, std::string* target) = 0;
  virtual bool mayRead(const std::string& path) = 0;
  /// Nothing in an image may be written.
  virtual bool mayWrite(const std::string& path) = 0;
  /// An image is a CD: nothing in it can be made, removed or renamed (5).
  virtual int makeDirectory(const std::string& path) = 0;
  virtual int removeFile(const std::string& path) = 0;
  virtual int rename(const std::string& from, const std::string& to) = 0;
  /// A file of an image opens for reading only; an open for writing or
  /// creating fails with 5. With status, the file's status is there as
  /// well, as the open learned it (HostKind::missing when it could not be
  /// had).
  virtual int open(const std::string& path, int flags, bool followLink,
                   HostStatus* status = nullptr) = 0;
  virtual int handleStatus(int handle, HostStatus* status) = 0;
  virtual long read(int handle, void* buffer, size_t count) = 0;
  virtual long write(int handle, const void* buffer, size_t count) = 0;
  virtual long readAt(int handle, int64_t offset, void* buffer,
                      size_t count) = 0;
  virtual long writeAt(int handle, int64_t offset, const void* buffer,
                       size_t count) = 0;
  virtual int64_t seek(int handle, int64_t offset, SeekFrom from) = 0;
  virtual int close(int handle) = 0;
  /// Copies what is left of `in` to `out`, both this media's handles.
  virtual int copyContents(int in, int out) = 0;
  /// Gives `out` the dates of `in`; `source` is the status of `in` as
  /// opened, when the caller has it. From an image's file, the copy keeps
  /// the date its directory record gives.
  virtual int copyDates(int in, int out,
                        const HostStatus* source = nullptr) = 0;

  /// As listEntries, without the kinds.
  int listDirectory(const std::string& path, std::vector<std::string>* names);
};

/// The media in force: the drives (their images over the host's files)
/// unless a dry run is in force.
Media& media();

/// Puts other media in force for the guard's lifetime.
class ScopedMedia {
 public:
  explicit ScopedMedia(Media& replacement);
  ~ScopedMedia();
  ScopedMedia(const ScopedMedia&) = delete;
  ScopedMedia& operator=(const ScopedMedia&) = delete;

 private:
  Media* previous_;
};
