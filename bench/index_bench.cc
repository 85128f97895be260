// Index lookups and builds at the size the format allows for: 65,000 names
// in 1,000 directories.
//
//   BM_Lookup          lookups of stored names, one per iteration
//   BM_PositionedReads the same number of 13-byte positioned reads, bare
//   BM_BuildProcess    `tarvelo-kit index build` as a whole process
//   BM_SortProcess     `sort` of the same manifest, as a whole process
//
// Aims: BM_Lookup within 1.5x of BM_PositionedReads, BM_BuildProcess within
// 5x of BM_SortProcess. The process benchmarks need tarvelo-kit beside this
// binary (or TARVELO_KIT naming it) and are skipped without it.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "index/index_builder.h"
#include "index/index_file.h"
#include "index/lookup.h"
#include "platform/file_system.h"
#include "platform/testing/faulty_file_system.h"
#include "platform/testing/temp_drive.h"

namespace {

constexpr int kDirectories = 1000;
constexpr int kNamesPerDirectory = 65;
constexpr int kNames = kDirectories * kNamesPerDirectory;

std::string kitPath;

// Drive C: with BENCH.IDX and FILES.LST, made once for all benchmarks.
struct BenchIndex {
  TempDrive drive{'C'};
  ScopedWorkingDirectory workingDirectory{drive.hostDir()};
  std::vector<std::string> names;  // in key order
  std::vector<int> probes;         // reads each name's lookup costs
  bool built = false;

  BenchIndex() {
    // Directory DIRd holds every 1,000th name from Fd on, so that key order
    // changes directory at every name; the manifest lists the files
    // directory by directory, far from key order.
    std::string manifest;
    char line[64];
    for (int d = 0; d < kDirectories; ++d) {
      for (int k = 0; k < kNamesPerDirectory; ++k) {
        std::snprintf(line, sizeof line, "K:\\DIR%03d\\F%05d.ZIP\n", d,
                      k * kDirectories + d);
        manifest += line;
      }
    }
    for (int n = 0; n < kNames; ++n) {
      std::snprintf(line, sizeof line, "F%05d.ZIP", n);
      names.push_back(line);
    }
    writeHostFile(drive.hostPath("FILES.LST"), manifest);
    built = openIndex("C:\\BENCH.IDX", "w+b") && indexBuildCommand("OPEN");
    for (int n = 0; n < kNames && built; ++n) {
      std::snprintf(line, sizeof line, "K:\\DIR%03d\\", n % kDirectories);
      built = indexBuildCommand(line) && addIndexName(names[n].c_str());
    }
    built = indexBuildCommand("CLOSE") && built;
    closeIndex();
    if (!built || !openIndex("C:\\BENCH.IDX", "rb")) {
      built = false;
      return;
    }
    FaultyFileSystem counting(fileSystem());
    ScopedFileSystem use(counting);
    for (const std::string& name : names) {
      const int before = counting.calls(FileOp::read);
      built = lookupName(name.c_str()) && built;
      probes.push_back(counting.calls(FileOp::read) - before);
    }
  }
};

BenchIndex& benchIndex() {
  static BenchIndex index;
  return index;
}

void BM_Lookup(benchmark::State& state) {
  BenchIndex& index = benchIndex();
  if (!index.built) {
    state.SkipWithError("the index could not be built");
    return;
  }
  size_t n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(lookupName(index.names[n].c_str()));
    n = (n + 7919) % index.names.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Lookup);

void BM_PositionedReads(benchmark::State& state) {
  BenchIndex& index = benchIndex();
  if (!index.built) {
    state.SkipWithError("the index could not be built");
    return;
  }
  size_t n = 0;
  NameRecord record;
  for (auto _ : state) {
    for (int probe = 0; probe < index.probes[n]; ++probe) {
      const int64_t number = (n * 31 + probe * 4099) % kNames;
      benchmark::DoNotOptimize(fileSystem().readAt(
          indexHandle, nameRecordOffset(static_cast<uint32_t>(number)), &record,
          sizeof record));
    }
    n = (n + 7919) % index.names.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PositionedReads);

void runProcess(benchmark::State& state, const std::string& command) {
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError(("failed: " + command).c_str());
      return;
    }
  }
}

void BM_BuildProcess(benchmark::State& state) {
  BenchIndex& index = benchIndex();
  if (kitPath.empty() || !index.built) {
    state.SkipWithError("tarvelo-kit not found; set TARVELO_KIT");
    return;
  }
  runProcess(state, "'" + kitPath + "' index build C:\\\\OUT.IDX FILES.LST");
}
BENCHMARK(BM_BuildProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SortProcess(benchmark::State& state) {
  benchIndex();
  runProcess(state, "LC_ALL=C sort FILES.LST > SORTED.LST");
}
BENCHMARK(BM_SortProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (const char* kit = std::getenv("TARVELO_KIT")) {
    kitPath = kit;
  } else {
    const std::string self = argv[0];
    const size_t slash = self.rfind('/');
    const std::string candidate =
        (slash == std::string::npos ? std::string(".")
                                    : self.substr(0, slash)) +
        "/tarvelo-kit";
    if (std::FILE* file = std::fopen(candidate.c_str(), "rb")) {
      std::fclose(file);
      kitPath = candidate;
    }
  }
  if (!kitPath.empty() && kitPath[0] != '/') {
    // The benchmarks run in the scratch drive's directory.
    if (const char* pwd = std::getenv("PWD")) {
      kitPath = std::string(pwd) + "/" + kitPath;
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  closeIndex();
  return 0;
}
