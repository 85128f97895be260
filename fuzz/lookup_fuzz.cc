// Looks names up in an index made of arbitrary bytes. A lookup must end
// within ceil(log2(range)) + 2 probes, never read outside its records and
// never crash, whatever the header claims.

#include <cstddef>
#include <cstdint>
#include <string>

#include "index/index_file.h"
#include "index/lookup.h"
#include "platform/testing/faulty_file_system.h"
#include "platform/testing/temp_drive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TempDrive drive('C');
  static const std::string host = drive.hostPath("FUZZ.IDX");
  if (size < 1) {
    return 0;
  }
  // The first byte picks the compare length, the rest is the index.
  compareLength = data[0] % 12;
  writeHostFile(host,
                std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  FaultyFileSystem counting(fileSystem());
  ScopedFileSystem use(counting);
  if (!openIndex("C:\\FUZZ.IDX", "rb")) {
    closeIndex();
    return 0;
  }
  const char* const names[] = {"A.ZIP",   "MIDDLE.TXT", "ZZZZZZZZ.ZZZ",
                               "1ST.DOC", "m*",         "?A?.*",
                               "_X",      "\x7F.ABC",   ""};
  for (const char* name : names) {
    const int before = counting.calls(FileOp::read);
    lookupName(name);
    // At most 16 halvings of a 16-bit range, and the two last records.
    if (counting.calls(FileOp::read) - before > 18) {
      __builtin_trap();
    }
    char path[kPathRecordSize + 1];
    readPathRecord(path);
  }
  closeIndex();
  compareLength = kNameKeySize;
  return 0;
}
