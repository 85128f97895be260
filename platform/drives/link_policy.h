#pragma once

// Private to the drives: where symbolic links may lead. A link may lead
// wherever `..` can reach, inside a drive's directory or the working
// directory's tree; one that leads elsewhere, or nowhere (a loop), is
// refused, and the first refused in a run is told to the drive warnings.

#include <string>

#include "platform/drives/dos_path.h"
#include "platform/host/host.h"

/// Fills in what an entry found unfollowed is (exists, its kind, isLink),
/// following it when it is a link that stays inside; *followed gets the
/// status of what it names. 0, or the error that refuses the entry
/// (kAccessDenied for a link that leads outside, named by dosPath).
int describeEntry(const std::string& host, const HostStatus& entryInfo,
                  const std::string& dosPath, HostPath* result,
                  HostStatus* followed);
