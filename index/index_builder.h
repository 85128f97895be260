#pragma once

#include <cstdint>

/// Name of the builder's temporary file of path records, in the current
/// directory.
extern const char* const kPathTempName;
/// Path records written to the temporary file since "OPEN".
extern uint16_t pathCount;
/// Low-level handle of the open temporary file, or -1 outside a build.
extern int pathTempHandle;

/// One build command on the open index. "OPEN" writes a zero header, resets
/// the counts and opens IDXPATHS.$$$ (kept, not emptied, when it exists);
/// "CLOSE" copies the path records behind the names, writes the finished
/// header and deletes the file of path records (also on failure); any other
/// text is a directory path stored as the next path record, zero bytes behind
/// it. Exact, case-sensitive words. False when no index is open ("OPEN"),
/// outside a build (a path, "CLOSE"), for a path of 64 characters or more or
/// a 65,536th path (nothing written), when a transfer comes short, or when
/// "CLOSE" cannot delete the file of path records (pathTempRemoveError says
/// why; the index is finished all the same).
bool indexBuildCommand(const char* text);

/// Starts a build as "OPEN" does, with the path records kept in a new file
/// at `pathTemp` instead of IDXPATHS.$$$, so that builds beside each other do
/// not share one. False when no index is open, the header cannot be written,
/// or the file cannot be created; a file of that name that exists already
/// fails the start and is left as it is.
bool openIndexBuild(const char* pathTemp);

/// 0, or the DOS error number with which the last "CLOSE" failed to delete
/// the file of path records, which is then left behind.
extern int pathTempRemoveError;

/// Appends the name record of a file name, pointing to the path added last
/// (65535 before any), and counts it for the letter table. True when all 13
/// bytes were written; on a failed write the name stays counted. False
/// without writing or counting when no index is open or the index already
/// holds 65,535 names.
bool addIndexName(const char* name);
