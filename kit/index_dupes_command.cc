// index dupes: the names that a set of indexes lists more than once, within
// one index or across them.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "index/index_check.h"
#include "index/index_file.h"
#include "kit/kit_commands.h"
#include "kit/kit_files.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/names/printable_text.h"

namespace {

// One name record of one of the indexes, small so that several full indexes
// sort at once: its key, flipped as for sorting by memcmp, the index and its
// record number.
struct Place {
  unsigned char key[kNameKeySize];
  uint16_t index;
  uint16_t record;
  uint16_t path;
};

struct LoadedIndex {
  std::string shown;
  std::string bytes;
  uint32_t pathRecords = 0;
};

// The text of a path record as a lookup gives it.
std::string pathText(const LoadedIndex& index, uint16_t number) {
  if (number >= index.pathRecords) {
    return "(no such path record)";
  }
  const char* text = index.bytes.data() + index.bytes.size() -
                     size_t{kPathRecordSize} * (index.pathRecords - number);
  size_t length = 0;
  while (length < kPathRecordSize && text[length] != ' ' &&
         text[length] != '\0') {
    ++length;
  }
  return printableText({text, length});
}

}  // namespace

int indexDupes(const KitArguments& arguments) {
  const std::vector<const char*>& operands = arguments.operands;
  if (operands.size() > 65535) {
    return usageError("at most 65,535 indexes at once");
  }
  std::vector<LoadedIndex> indexes(operands.size());
  std::vector<Place> places;
  for (size_t i = 0; i < operands.size(); ++i) {
    LoadedIndex& loaded = indexes[i];
    loaded.shown = operands[i];
    FileArgument file;
    if (!takeFileArgument(operands[i], file)) {
      return kKitFailure;
    }
    std::string problem;
    if (!file.exists) {
      problem = std::string("no such index") + takenAs(file);
    } else if (openCheckedIndex(file.path.c_str(), "rb", problem)) {
      // Read whole, once: the records are then walked in memory.
      const int64_t size = indexFileSize();
      loaded.bytes.resize(size > 0 ? static_cast<size_t>(size) : 0);
      if (size < 0 ||
          (size > 0 && fileSystem().readAt(indexHandle, 0, loaded.bytes.data(),
                                           loaded.bytes.size()) != size)) {
        problem = "cannot be read";
      }
    }
    const uint32_t names = indexHeader.nameCount;
    closeIndex();
    if (!problem.empty()) {
      consoleError("%s: %s", printableText(operands[i]).c_str(),
                   problem.c_str());
      return kKitFailure;
    }
    const size_t pathBase = static_cast<size_t>(pathRecordOffset(names));
    loaded.pathRecords = static_cast<uint32_t>(
        (loaded.bytes.size() - pathBase) / kPathRecordSize);
    // The path records are the whole ones behind the names; a part record at
    // the end is no path.
    loaded.bytes.resize(pathBase +
                        size_t{kPathRecordSize} * loaded.pathRecords);
    for (uint32_t n = 0; n < names; ++n) {
      const unsigned char* record = reinterpret_cast<const unsigned char*>(
          loaded.bytes.data() + nameRecordOffset(n));
      Place place;
      flipKeyOrder(record, place.key);
      place.index = static_cast<uint16_t>(i);
      place.record = static_cast<uint16_t>(n);
      place.path = static_cast<uint16_t>(record[11] | record[12] << 8);
      places.push_back(place);
    }
  }
  std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
    const int order = std::memcmp(a.key, b.key, kNameKeySize);
    if (order != 0) {
      return order < 0;
    }
    return a.index != b.index ? a.index < b.index : a.record < b.record;
  });
  unsigned long names = 0;  // that appear more than once
  std::string text;
  for (size_t i = 0; i < places.size();) {
    size_t end = i + 1;
    while (end < places.size() &&
           std::memcmp(places[end].key, places[i].key, kNameKeySize) == 0) {
      ++end;
    }
    if (end - i > 1) {
      ++names;
      char key[kNameKeySize];
      flipKeyOrder(places[i].key, reinterpret_cast<unsigned char*>(key));
      const std::string name = printableText(keyAsFileName(key));
      for (size_t j = i; j < end; ++j) {
        const LoadedIndex& index = indexes[places[j].index];
        text += name + " " + printableText(index.shown) + " " +
                pathText(index, places[j].path) + "\n";
      }
    }
    i = end;
  }
  consoleWrite(text.c_str());
  return names == 0 ? kKitSuccess : kKitNotAll;
}
