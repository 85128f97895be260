#pragma once

// Private to the drives: ISO 9660 image files taken as drives, their trees
// shown below the image file's own path, over the host's files. A path
// inside an image is answered from its tree (read only, as a CD is); every
// other path is the host's.

#include <memory>
#include <string>
#include <vector>

#include "platform/drives/host_media.h"
#include "platform/drives/iso_image.h"

class DriveImages : public Media {
 public:
  DriveImages();
  ~DriveImages() override;
  DriveImages(const DriveImages&) = delete;
  DriveImages& operator=(const DriveImages&) = delete;

  /// Takes a host file as an ISO 9660 image whose tree stands below its
  /// path. 0, or 30 when it is no readable image (told once to the drive
  /// warnings in force).
  int take(const std::string& hostPath);
  /// True when an image was taken from a path spelt as this.
  bool isTaken(const std::string& hostPath) const;
  /// Closes every image and file and forgets them.
  void forget();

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
  struct Image;
  // An open file: the host's (its handle), or one of an image's.
  struct OpenFile {
    bool used = false;
    int host = -1;
    Image* image = nullptr;
    IsoEntry entry;
    int64_t position = 0;
  };

  Image* imageOf(const std::string& path, std::string* rest);
  int entryOf(Image& image, const std::string& rest, IsoEntry* entry);
  int reportFault(Image& image);
  HostStatus statusOf(const Image& image, const IsoEntry& entry) const;
  OpenFile* openFile(int handle);
  int handleFor(const OpenFile& file);
  long readImage(OpenFile& file, void* buffer, size_t count);

  HostMedia host_;
  std::vector<std::unique_ptr<Image>> images_;
  std::vector<OpenFile> open_;
};

/// The images taken so far, over the host's files: the drives' media.
DriveImages& driveImages();
