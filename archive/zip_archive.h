#pragma once

#include "archive/archive_descriptions.h"
#include "platform/host_paths.h"

// ZIP archives read by their own structure: the central directory at the
// end names every member, so the description member is found without
// reading any other, and only it is decoded (stored, shrunk, reduced,
// imploded or deflated). An archive cut before its central directory is
// walked by its local headers instead, skipping each member unread.

/// How far the ZIP reader got with one file.
enum class ZipOutcome {
  read,           // the reading is complete: a description, none, or why not
  notZip,         // the file holds no ZIP archive
  methodNotRead,  // the description's method is none of those read here
};

/// Looks for the description of the ZIP archive in `file` (a file that
/// begins as a ZIP does, or a program with one behind it). Fills `reading`
/// (its format, the description member's method, the description or the
/// problem).
ZipOutcome readZipDescription(HostFileReader& file, ArchiveReading& reading);
