#pragma once

// The names of the files of one conference, on the CD and in the target
// directory alike.

/// The list of the conference's directories, 96 bytes a record.
constexpr char kListName[] = "DIR.LST";
/// The index of the files on the CD.
constexpr char kIndexName[] = "QUORIN02.IDX";
/// The download paths, one line per directory of DIR.LST.
constexpr char kDownloadPathList[] = "DLPATH.LST";
/// The quick reference guide, a name with no extension.
constexpr char kGuideName[] = "DIR.";
