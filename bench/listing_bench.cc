// Listing reading and the listed-file check over 1,000 listings of 1,000
// lines each (about 64 MB), as a large CD collection has them.
//
//   BM_ListingLines       `listing lines` over every listing, in process
//   BM_ListingLinesProcess `tarvelo-kit listing lines` over all the listings
//                         in one file, one process, its report to a file
//   BM_GrepCount          `grep -c ''` over that file, one process, writing
//                         to a file (to /dev/null GNU grep stops at the
//                         first match and does half the work)
//   BM_ListingCheck       `listing check` over all of DIR.LST, in entries/s
//
// Aims: BM_ListingLines within 3x of BM_GrepCount; BM_ListingCheck at no more
// than two lookups per entry, with each download directory read from the
// host once per run. The process benchmark needs tarvelo-kit beside this
// binary (or TARVELO_KIT naming it) and is skipped without it.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/kit_commands.h"
#include "platform/console.h"
#include "platform/testing/temp_drive.h"

namespace {

constexpr int kListings = 1000;
constexpr int kLinesPerListing = 1000;
constexpr int kAreas = 10;  // download directories, shared by listings
constexpr int kFilesPerArea =
    1000;  // each listing names every file of its area

// A console that takes everything and never has a key waiting.
struct QuietConsole : Console {
  void write(const char*, size_t) override {}
  void writeError(const char*, size_t) override {}
  void flush() override {}
  bool keyWaiting() override { return false; }
  int readKey(bool) override { return kKeyEscape; }
};

std::string padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// Drive C: as the working directory with DIR.LST, the listings L0000 ... and
// the areas AREA0 ... whose files lie under lower-case host names, so that
// every lookup goes through the case-blind match. Of the listed files a half
// are there by name, a quarter only as .ZIP, and a quarter are missing.
struct BenchConference {
  TempDrive drive{'C'};
  ScopedWorkingDirectory workingDirectory{drive.hostDir()};
  std::vector<std::string> listings;
  long entries = 0;

  BenchConference() {
    for (int a = 0; a < kAreas; ++a) {
      for (int f = 0; f < kFilesPerArea; ++f) {
        if (f % 4 == 3) {
          continue;  // missing
        }
        char name[32];
        std::snprintf(name, sizeof name, "AREA%d/f%05d.zip", a, f);
        writeHostFile(drive.hostPath(name), "");
      }
    }
    std::string list;
    for (int l = 0; l < kListings; ++l) {
      char name[16];
      std::snprintf(name, sizeof name, "L%04d", l);
      char area[16];
      std::snprintf(area, sizeof area, "C:\\AREA%d\\", l % kAreas);
      list += padded(std::string("C:\\") + name, 30) + padded(area, 30) +
              padded("Area", 35) + ' ';
      std::string text = "Files of the area, uploaded by the sysop\r\n";
      int f = 0;
      for (int line = 1; line < kLinesPerListing; ++line) {
        if (line % 10 == 0) {
          text += std::string(31, ' ') + "| and more of its description\r\n";
          continue;
        }
        char file[16];
        // Every fourth file is listed as .ARC but kept as .ZIP.
        std::snprintf(file, sizeof file, "F%05d.%s", f,
                      f % 4 == 2 ? "ARC" : "ZIP");
        char entry[128];
        std::snprintf(entry, sizeof entry,
                      "%-12s%9d  %02d-%02d-9%d  A program of area %d, "
                      "version %d\r\n",
                      file, 1000 + f, f % 12 + 1, f % 28 + 1, f % 10,
                      l % kAreas, f);
        text += entry;
        f = (f + 1) % kFilesPerArea;
        ++entries;
      }
      writeHostFile(drive.hostPath(name), text);
      listings.push_back(name);
    }
    writeHostFile(drive.hostPath("DIR.LST"), list);
  }
};

BenchConference& conference() {
  static BenchConference made;
  return made;
}

int runListing(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "tarvelo-kit");
  std::vector<char*> argv;
  for (std::string& argument : arguments) {
    argv.push_back(argument.data());
  }
  return runKit(static_cast<int>(argv.size()), argv.data());
}

void BM_ListingLines(benchmark::State& state) {
  BenchConference& made = conference();
  QuietConsole quiet;
  ScopedConsole use(quiet);
  for (auto _ : state) {
    for (const std::string& listing : made.listings) {
      if (runListing({"listing", "lines", listing}) != kKitSuccess) {
        state.SkipWithError("listing lines failed");
        return;
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * kListings * kLinesPerListing);
}
BENCHMARK(BM_ListingLines)->Unit(benchmark::kMillisecond);

std::string kitPath() {
  if (const char* kit = std::getenv("TARVELO_KIT")) {
    return std::filesystem::absolute(kit).string();
  }
  std::error_code error;
  const std::filesystem::path self =
      std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    return "";
  }
  const std::filesystem::path kit = self.parent_path() / "tarvelo-kit";
  return std::filesystem::exists(kit) ? kit.string() : "";
}

void runProcess(benchmark::State& state, const std::string& command) {
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError(("failed: " + command).c_str());
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kListings * kLinesPerListing);
}

void BM_ListingLinesProcess(benchmark::State& state) {
  conference();
  const std::string kit = kitPath();
  if (kit.empty()) {
    state.SkipWithError("tarvelo-kit not found; set TARVELO_KIT");
    return;
  }
  runProcess(state, "[ -f ALL.LST ] || cat L???? > ALL.LST; '" + kit +
                        "' listing lines ALL.LST > lines.out");
}
BENCHMARK(BM_ListingLinesProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GrepCount(benchmark::State& state) {
  conference();
  runProcess(
      state,
      "[ -f ALL.LST ] || cat L???? > ALL.LST; grep -c '' ALL.LST > grep.out");
}
BENCHMARK(BM_GrepCount)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ListingCheck(benchmark::State& state) {
  BenchConference& made = conference();
  QuietConsole quiet;
  ScopedConsole use(quiet);
  for (auto _ : state) {
    // A quarter of the listed files are missing.
    if (runListing({"listing", "check"}) != kKitNotAll) {
      state.SkipWithError("listing check did not find the missing files");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * made.entries);
}
BENCHMARK(BM_ListingCheck)->Unit(benchmark::kMillisecond);

}  // namespace
