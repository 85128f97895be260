#include "listing/listing_entries.h"

#include <cstring>
#include <memory>

#include "listing/listing_writer.h"
#include "lists/record_store.h"

namespace {

std::string withoutTrailingBlanks(const char* text) {
  std::string out = text;
  while (!out.empty() && out.back() == ' ') {
    out.pop_back();
  }
  return out;
}

}  // namespace

bool readListingEntries(Stream& stream, std::vector<ListingEntry>& entries) {
  listingLineNumber = 0;
  listingEndReached = 0;
  listingTotal = 0;
  const size_t first = entries.size();
  ListingEntry* last = nullptr;
  while (readListingLine(stream)) {
    // A line whose date has no month leaves the entry date as it was.
    entryDate = 0;
    const LineKind kind = classifyListingLine();
    if (kind == LineKind::FileEntryLine) {
      entries.emplace_back();
      last = &entries.back();
      last->name = entryName;
      last->size = static_cast<uint32_t>(entrySize);
      last->date = entryDate;
      // The buffer is cleared before each read: past a short line it holds
      // zeros.
      last->description.push_back(
          withoutTrailingBlanks(lineBuffer + kDescriptionColumn));
    } else if (kind == LineKind::ContinuationLine && last != nullptr) {
      const char* text = lineBuffer + kContinuationColumn + 1;
      if (*text == ' ') {
        ++text;
      }
      last->description.push_back(withoutTrailingBlanks(text));
    } else {
      last = nullptr;
    }
  }
  for (size_t i = first; i < entries.size(); ++i) {
    std::vector<std::string>& description = entries[i].description;
    while (description.size() > 1 && description.back().empty()) {
      description.pop_back();
    }
  }
  return !stream.error();
}

bool readListingEntries(const char* path, std::vector<ListingEntry>& entries) {
  std::unique_ptr<Stream> stream = openStream(path, "rt");
  if (!stream) {
    return false;
  }
  const bool read = readListingEntries(*stream, entries);
  stream->close();
  return read;
}

bool unpackListingDate(PackedDate date, int& year, int& month, int& day) {
  day = static_cast<int>(date & 0x1F);
  month = static_cast<int>((date >> 5) & 0x0F);
  // 80 to 99 for 1980 to 1999, 100 to 179 for 2000 to 2079: a listing's
  // two digits read as DOS reads them. A year beyond (a hand-made date, a
  // sign in the year's digits) is none a listing can hold.
  const unsigned stored = date >> 9;
  year = 1900 + static_cast<int>(stored);
  return stored >= 80 && stored <= 179 && month >= 1 && month <= 12 &&
         day >= 1 && day <= 31;
}
