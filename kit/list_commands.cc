// list dump: the records of a directory list, one a line.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "kit/kit_commands.h"
#include "kit/kit_files.h"
#include "lists/record_store.h"
#include "platform/console.h"
#include "platform/names/printable_text.h"

namespace {

// A field of the current record as `list dump` shows it: copied out with a
// terminator, so that a field without a space keeps its full width, then cut
// at its first space or trimmed, and made printable.
std::string shownField(const char* field, size_t width, bool cut) {
  char text[64];
  std::memcpy(text, field, width);
  text[width] = '\0';
  if (cut) {
    cutAtFirstSpace(text);
  } else {
    trimTrailingSpaces(text);
  }
  return printableText(text);
}

}  // namespace

int listDump(const KitArguments& arguments) {
  const std::vector<const char*>& operands = arguments.operands;
  FileArgument list;
  if (!takeListArgument(operands.empty() ? nullptr : operands[0], list) ||
      !openListForReading(list)) {
    return kKitFailure;
  }
  const char* path = list.shown.c_str();
  int result = kKitSuccess;
  for (uint32_t n = 1; n <= recordCount; ++n) {
    if (!readRecord(static_cast<uint16_t>(n))) {
      consoleError("%s: record %u cannot be read", printableText(path).c_str(),
                   n);
      result = kKitFailure;
      break;
    }
    const std::string listing = shownField(
        currentRecord.listingPath, sizeof currentRecord.listingPath, true);
    const std::string download = shownField(
        currentRecord.downloadPath, sizeof currentRecord.downloadPath, true);
    const std::string description = shownField(
        currentRecord.description, sizeof currentRecord.description, false);
    consolePrint("%u\t%s\t%s\t%s\n", n, listing.c_str(), download.c_str(),
                 description.c_str());
  }
  closeList();
  return result;
}
