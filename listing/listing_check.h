#pragma once

// The check of a conference's listings: the files they name, looked for in
// their download directories or, for a record without one, where the index
// says they are.

#include <cstdint>
#include <string>

#include "listing/walker.h"

/// What a check of a conference's listings is asked to do.
struct ListingCheckRequest {
  /// The directory list, open for reading, by its DOS path (the index that
  /// DLPATH.LST beside it names is looked for there) and as it is shown.
  std::string listPath;
  std::string listShown;
  /// The index for records without a download path, and as it is shown;
  /// empty for the one that DLPATH.LST beside the list names, opened when
  /// the first such record is met.
  std::string indexPath;
  std::string indexShown;
  /// The first record walked, and whether it is the only one.
  unsigned long first = 1;
  bool oneRecord = false;
  /// Compare each listed size with the file's own.
  bool sizes = false;
  /// End the report with the total size listed.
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

/// Where the check says what it finds: a line of its report for each entry
/// whose file is missing or of another size, and a problem for each thing
/// it cannot read or reach.
struct ListingCheckReport {
  virtual ~ListingCheckReport() = default;
  virtual void line(const std::string& text) = 0;
  virtual void problem(const std::string& text) = 0;
};

/// How a check ended.
enum class ListingCheckEnd {
  allFound,
  notAll,   ///< a file missing, or of another size
  failed,   ///< the list, a listing, the index or a directory unread
  stopped,  ///< the watcher asked to stop
};

/// Starts a check: forgets the last one and, when the request names its
/// index, opens it now. False, after reporting why, when it cannot be read;
/// no index is open then.
bool beginListingCheck(const ListingCheckRequest& request,
                       ListingCheckReport& report);

/// Walks the listings of the open list that the request begun names, the
/// watcher seeing the walk; counts holds what was seen however it ends.
/// The index is closed at the end, the list left open.
ListingCheckEnd walkListingCheck(WalkWatcher& watcher,
                                 ListingCheckCounts& counts);
