#pragma once

// The walker over the listing files that the records of DIR.LST name: each
// line is read, classified and handed to a handler that the caller gives.

#include <cstdint>

#include "listing/listing_line.h"

/// The caller's part of a walk. It reads lineKind and the listing state and
/// returns 0 to go on; any other value stops the walk and is its result.
using ListingHandler = int16_t (*)();

/// The kind of the current handler call: ListingStart before the first line,
/// the line's kind for each line, ListingEnd after the close.
extern LineKind lineKind;
/// Non-zero while the walker prints its progress and error messages.
extern uint8_t listingVerbose;
/// The record number that the last walkListing was given and what it
/// returned, so that a caller of walkListingsFrom, whose result does not say,
/// can tell how its walks ended. Left alone when no walk was made.
extern uint16_t lastWalkRecord;
extern int16_t lastWalkResult;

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
/// close. A key pressed after a line brings up the abort prompt. 0 when the
/// listing was read to its end (or a read error ended it); 1 when the record
/// cannot be read and 2 when its listing cannot be opened (no handler call
/// then); -2 when the operator aborted; else the handler's non-zero code.
int16_t walkListing(ListingHandler handler, const char* mode, uint16_t n);

/// Opens DIR.LST of the working directory, walks the listing of record n in
/// text mode and closes the list. As walkListing; 2 also when DIR.LST cannot
/// be opened.
int16_t walkRecordListing(ListingHandler handler, uint16_t n);

/// Opens DIR.LST of the working directory and walks the listings of records
/// n to the last with a stream mode, stopping at the first walk that does
/// not end with 0. 0 when DIR.LST could be opened, whatever the walks
/// returned; 2 when it cannot be.
int16_t walkListingsFrom(ListingHandler handler, const char* mode, uint16_t n);

/// Makes the listing file of every record of DIR.LST in the working
/// directory empty, creating the missing ones, in record order. 0 when all
/// were done; 1 when a listing file cannot be opened for writing and 2 when
/// a record cannot be read (the records before it are done); 3 when DIR.LST
/// cannot be opened.
uint16_t createEmptyListings();
