// Feeds arbitrary bytes to the listing line reader and recogniser: a whole
// listing through a text stream, then each line through classification,
// date parsing and formatting. Any crash, overrun or sanitizer report is a
// fault.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "listing/listing_line.h"
#include "lists/record_store.h"
#include "platform/stream.h"
#include "platform/testing/temp_drive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TempDrive drive('C');
  static const std::string host = drive.hostPath("LISTING");
  writeHostFile(host, std::string(reinterpret_cast<const char*>(data), size));
  std::unique_ptr<Stream> listing = openStream("C:\\LISTING", "rt");
  if (!listing) {
    return 0;
  }
  listingLineNumber = 0;
  listingEndReached = 0;
  while (readListingLine(*listing)) {
    if (lineBuffer[255] != '\0') {
      __builtin_trap();
    }
    classifyListingLine();
    PackedDate date = 0;
    parseListingDate(&date, lineBuffer);
    char text[9];
    formatListingDate(text, date);
    if (std::strlen(text) != 8) {
      __builtin_trap();
    }
  }
  listing->close();
  return 0;
}
