#pragma once

// The walker over the listing files that the records of DIR.LST name: each
// line is read, classified and handed to a handler that the caller gives.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "listing/listing_line.h"
#include "lists/record_store.h"

/// The caller's part of a walk. It reads lineKind and the listing state and
/// returns 0 to go on; any other value stops the walk and is its result.
using ListingHandler = int16_t (*)();

/// The kind of the current handler call: ListingStart before the first line,
/// the line's kind for each line, ListingEnd after the close.
extern LineKind lineKind;

/// Whoever runs a walk: told how it goes, and asked after each line whether
/// to stop. The walker itself shows nothing; the caller decides what is
/// seen, and with what words.
struct WalkWatcher {
  virtual ~WalkWatcher() = default;
  /// The listing at `path` was opened; no line has been read.
  virtual void listingOpened(const char* /*path*/) {}
  /// Line `number` of it was read, and is about to be handed on.
  virtual void lineRead(uint16_t /*number*/) {}
  /// The handler stopped the walk at a line with its non-zero code.
  virtual void handlerStopped(int16_t /*code*/) {}
  /// The listing is about to be closed; the sizes of its file entries add
  /// up to `total`.
  virtual void listingDone(uint32_t /*total*/) {}
  /// Asked after each line the handler took: true stops the walk.
  virtual bool stopWanted() { return false; }
};

/// The result of a walk that the watcher stopped.
constexpr int16_t kWalkStopped = -2;

/// How a walk over several listings ended: the result of the last walk made
/// and its record number; both 0 when none was made.
struct WalksEnd {
  int16_t result = 0;
  uint16_t record = 0;
};

/// Opens the listing file of currentRecord with a stream mode ("rt", "wt"
/// ...) into listingStream, after resetting listingTotal,
/// listingLineNumber and listingEndReached and copying the record's paths
/// and description into the listing state. 0 when open; 1 when the file
/// cannot be read and the mode neither writes nor appends (nothing opened);
/// 2 when it can be read but the open failed; 3 when it cannot be read and
/// opening it to write or append failed.
uint16_t openListing(const char* mode);

/// Closes listingStream: 0, or the DOS error number of a failure. The
/// stream is gone either way.
int closeListing();

/// Walks the listing of record n (from 1) of the open DIR.LST with a stream
/// mode: a ListingStart call, one call per line, a ListingEnd call after the
/// close. 0 when the listing was read to its end (or a read error ended it);
/// 1 when the record cannot be read and 2 when its listing cannot be opened
/// (no handler call then); kWalkStopped when the watcher asked to stop; else
/// the handler's non-zero code.
int16_t walkListing(ListingHandler handler, const char* mode, uint16_t n,
                    WalkWatcher& watcher);

/// Walks the listings of records first to last of the open DIR.LST, in
/// order, stopping after the first walk that does not end with 0.
WalksEnd walkListings(ListingHandler handler, const char* mode, uint32_t first,
                      uint32_t last, WalkWatcher& watcher);

/// How emptying listing files ended: the record (counted from 1 in the
/// records given) whose listing file could not be emptied, with the DOS
/// error of its close (0 when it could not even be opened); record 0 when
/// all were emptied.
struct EmptyListingsEnd {
  size_t record = 0;
  int closeError = 0;
};

/// Makes the listing file of each record empty, creating the missing ones,
/// in order, stopping at the first that cannot be; listingFilePath names
/// the last one tried.
EmptyListingsEnd emptyListings(const std::vector<ListRecord>& records);
