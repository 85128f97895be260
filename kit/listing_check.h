#pragma once

#include <cstdint>

#include "kit/kit_files.h"

/// What a check of a conference's listings is asked to do.
struct ListingCheckRequest {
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

/// What the check counted.
struct ListingCheckCounts {
  /// True once the walk began: the report has its summary line then.
  bool walked = false;
  unsigned long listings = 0;
  unsigned long entries = 0;
  unsigned long present = 0;
  unsigned long missing = 0;
  unsigned long unchecked = 0;
  unsigned long otherSize = 0;
  int64_t bytesListed = 0;
};

/// Walks the listings that the request's list names and says, one line
/// each, every entry whose file is missing or (with sizes) of another size,
/// and on standard error what cannot be read. The exit code of `listing
/// check`: 0 when all were found, 1 when any was not, 2 when the list, a
/// listing, an index or a download directory cannot be read, 3 when the
/// walk was stopped from the keyboard; counts holds what was seen either
/// way.
int checkListings(const ListingCheckRequest& request,
                  ListingCheckCounts& counts);

/// The summary line that ends a check's report.
void reportListingCheck(const ListingCheckCounts& counts, bool sizes);
