#pragma once

// Private to the platform: what the drives hold. A drive setting names a
// host directory or an ISO 9660 image file; inside an image, host paths go
// on below the image's own path (`/srv/quorin02.iso/QUORIN02/DIR.LST`), so
// that the DOS half resolves names on both alike. These calls stand for
// the host calls of host.h, with the same results; outside an image they
// are the host's.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/host.h"

int mediaStatus(const std::string& path, bool followLinks, HostStatus* status);
int mediaListDirectory(const std::string& path,
                       std::vector<std::string>* names);
int mediaListEntries(const std::string& path, std::vector<std::string>* names,
                     std::vector<HostKind>* kinds);
int mediaCanonicalPath(const std::string& path, std::string* canonical);
int mediaReadLink(const std::string& path, std::string* target);
bool mediaMayRead(const std::string& path);
/// Nothing in an image may be written.
bool mediaMayWrite(const std::string& path);
/// An image is a CD: nothing in it can be made, removed or renamed (5).
int mediaMakeDirectory(const std::string& path);
int mediaRemoveFile(const std::string& path);
int mediaRename(const std::string& from, const std::string& to);
/// A file of an image opens for reading only; an open for writing or
/// creating fails with 5. With status, the file's status is there as well,
/// as the open learned it (HostKind::missing when it could not be had).
int mediaOpen(const std::string& path, int flags, bool followLink,
              HostStatus* status = nullptr);
int mediaHandleStatus(int handle, HostStatus* status);
long mediaRead(int handle, void* buffer, size_t count);
long mediaWrite(int handle, const void* buffer, size_t count);
long mediaReadAt(int handle, int64_t offset, void* buffer, size_t count);
long mediaWriteAt(int handle, int64_t offset, const void* buffer, size_t count);
int64_t mediaSeek(int handle, int64_t offset, SeekFrom from);
int mediaClose(int handle);
/// From an image's file, the copy keeps the date its directory record
/// gives.
int mediaCopyContents(int in, int out);
/// `source` is the status of `in` as opened, when the caller has it.
int mediaCopyDates(int in, int out, const HostStatus* source = nullptr);

/// The setting of each drive: TARVELO_DRIVE_<X> when set, else the drive a
/// DOSBox configuration (TARVELO_DOSBOX_CONF) mounts, else the host's own
/// drive of that letter where there is one. A setting that names an image
/// file makes that image the drive's.
void mediaDriveDirectories(std::string (&dirs)[26]);
std::string mediaDriveDirectory(char letter);

/// Takes a host file as an ISO 9660 image whose tree stands below its path.
/// 0, or 30 when it is no readable image (told once to the drive warnings in
/// force).
int mediaTakeImage(const std::string& hostPath);

/// The DOSBox configuration the drives were read from, or empty.
std::string dosboxConfigInForce();

/// The letters of the CD drives that configuration mounts, in the order
/// mounted; empty without one.
std::string dosboxCdLetters();

/// Forgets the images and the DOSBox configuration taken so far, closing
/// the image files (for tests).
void forgetMedia();
