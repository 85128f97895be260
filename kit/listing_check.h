#pragma once

#include "kit/kit_files.h"
#include "listing/listing_check.h"

/// What `listing check`, or `verify` after it, asks of the check.
struct ListingCheckRun {
  /// The directory list whose listings are walked.
  FileArgument list;
  /// The index for records without a download path, as typed; null for the
  /// one that DLPATH.LST beside the list names.
  const char* indexOption = nullptr;
  /// The first record walked, and whether it is the only one.
  unsigned long first = 1;
  bool oneRecord = false;
  /// Compare each listed size with the file's own.
  bool sizes = false;
  /// Let the walker show its progress.
  bool verbose = false;
};

/// Walks the listings that the run's list names and says, one line each,
/// every entry whose file is missing or (with sizes) of another size, and
/// on standard error what cannot be read. The exit code of `listing check`:
/// 0 when all were found, 1 when any was not, 2 when the list, a listing,
/// an index or a download directory cannot be read, 3 when the walk was
/// stopped from the keyboard; counts holds what was seen either way.
int checkListings(const ListingCheckRun& run, ListingCheckCounts& counts);

/// The summary line that ends a check's report.
void reportListingCheck(const ListingCheckCounts& counts, bool sizes);
