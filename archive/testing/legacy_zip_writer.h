#pragma once

#include <string>
#include <vector>

// Compressors of the PKZIP 1.x methods, for the tests alone: they make
// archives of each method for the decoders to read, and Info-ZIP's unzip
// checks them as the reference. They aim at valid output that uses every
// feature of the format (follower sets, copies, trees of many lengths, the
// partial clears of a table near full), not at small output.

/// How one member is compressed.
enum class TestMethod {
  stored,
  shrunk,
  reduced1,
  reduced2,
  reduced3,
  reduced4,
  imploded,        // 4 KiB window, literals through a tree
  imploded8k,      // 8 KiB window, literals through a tree
  implodedBare,    // 4 KiB window, literals as they are
  imploded8kBare,  // 8 KiB window, literals as they are
  deflated,
};

/// The method's name on the writer's command line ("shrink", "reduce3",
/// "implode8k-bare" ...), and back; false for a name that is none.
const char* testMethodName(TestMethod method);
bool testMethodNamed(const std::string& name, TestMethod& method);

struct TestMember {
  std::string name;
  std::string data;
  TestMethod method = TestMethod::imploded;
};

/// The compressed bytes of `data`, and the general purpose flags and ZIP
/// method number that go with them.
std::string compressForTest(const std::string& data, TestMethod method,
                            int* zipMethod, int* flags);

/// `data` compressed by zlib at its best, in the form `windowBits` names:
/// -15 a raw deflate stream (a ZIP member's), 31 a gzip file.
std::string zlibCompressed(const std::string& data, int windowBits);

/// A whole ZIP archive of the members, dated 1 May 1991, as PKZIP 1.10
/// would have written it.
std::string testZip(const std::vector<TestMember>& members);
