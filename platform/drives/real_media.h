#pragma once

// Private to the drives: the media themselves, an image's tree or the host's
// files, beneath any dry run. The calls of media.h are these, or the dry
// run's while one is in force; a dry run reads through to these.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/host.h"

/// As mediaStatus, on the image or the host whatever dry run is in force.
int realMediaStatus(const std::string& path, bool followLinks,
                    HostStatus* status);
/// As mediaListEntries, on the image or the host whatever dry run is in force.
int realMediaListEntries(const std::string& path,
                         std::vector<std::string>* names,
                         std::vector<HostKind>* kinds);
/// As mediaCanonicalPath, on the image or the host whatever dry run is in
/// force.
int realMediaCanonicalPath(const std::string& path, std::string* canonical);
/// As mediaReadLink, on the image or the host whatever dry run is in force.
int realMediaReadLink(const std::string& path, std::string* target);
/// As mediaMayRead, on the image or the host whatever dry run is in force.
bool realMediaMayRead(const std::string& path);
/// As mediaMakeDirectory, on the image or the host whatever dry run is in
/// force.
int realMediaMakeDirectory(const std::string& path);
/// As mediaRemoveFile, on the image or the host whatever dry run is in force.
int realMediaRemoveFile(const std::string& path);
/// As mediaRename, on the image or the host whatever dry run is in force.
int realMediaRename(const std::string& from, const std::string& to);
/// As mediaOpen, on the image or the host whatever dry run is in force.
int realMediaOpen(const std::string& path, int flags, bool followLink);
/// As mediaHandleStatus, on the image or the host whatever dry run is in force.
int realMediaHandleStatus(int handle, HostStatus* status);
/// As mediaRead, on the image or the host whatever dry run is in force.
long realMediaRead(int handle, void* buffer, size_t count);
/// As mediaWrite, on the image or the host whatever dry run is in force.
long realMediaWrite(int handle, const void* buffer, size_t count);
/// As mediaReadAt, on the image or the host whatever dry run is in force.
long realMediaReadAt(int handle, int64_t offset, void* buffer, size_t count);
/// As mediaWriteAt, on the image or the host whatever dry run is in force.
long realMediaWriteAt(int handle, int64_t offset, const void* buffer,
                      size_t count);
/// As mediaSeek, on the image or the host whatever dry run is in force.
int64_t realMediaSeek(int handle, int64_t offset, SeekFrom from);
/// As mediaClose, on the image or the host whatever dry run is in force.
int realMediaClose(int handle);
/// As mediaCopyContents, on the image or the host whatever dry run is in force.
int realMediaCopyContents(int in, int out);
/// As mediaCopyDates, on the image or the host whatever dry run is in force.
int realMediaCopyDates(int in, int out);
