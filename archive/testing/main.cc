// tarvelo-testzip: writes a ZIP archive of host files, each compressed by
// one PKZIP 1.x method, for the tests and benchmarks alone:
//   tarvelo-testzip ARCHIVE METHOD FILE...
// Each file goes in under its name without its folders.

#include <cstdio>
#include <string>
#include <vector>

#include "archive/testing/legacy_zip_writer.h"

int main(int argc, char** argv) {
  TestMethod method;
  if (argc < 4 || !testMethodNamed(argv[2], method)) {
    std::fprintf(stderr,
                 "usage: tarvelo-testzip ARCHIVE METHOD FILE...\n"
                 "METHOD: store shrink reduce1-reduce4 implode "
                 "implode8k implode-bare implode8k-bare deflate\n");
    return 2;
  }
  std::vector<TestMember> members;
  for (int k = 3; k < argc; ++k) {
    std::FILE* in = std::fopen(argv[k], "rb");
    if (in == nullptr) {
      std::perror(argv[k]);
      return 1;
    }
    TestMember member;
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
      member.data.append(buffer, got);
    }
    std::fclose(in);
    std::string name = argv[k];
    const size_t slash = name.find_last_of("/\\");
    member.name = slash == std::string::npos ? name : name.substr(slash + 1);
    member.method = method;
    members.push_back(std::move(member));
  }
  const std::string archive = testZip(members);
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr ||
      std::fwrite(archive.data(), 1, archive.size(), out) != archive.size() ||
      std::fclose(out) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
