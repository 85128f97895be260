#include "archive/testing/legacy_zip_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <queue>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

class BitWriter {
 public:
  void put(uint32_t value, int count) {
    for (int k = 0; k < count; ++k) {
      putBit((value >> k) & 1);
    }
  }
  // A code's bits, the highest first.
  void putCode(uint32_t code, int length) {
    for (int k = length - 1; k >= 0; --k) {
      putBit((code >> k) & 1);
    }
  }
  void putBit(uint32_t bit) {
    if (held_ == 0) {
      bytes_.push_back('\0');
    }
    bytes_.back() =
        static_cast<char>(static_cast<uint8_t>(bytes_.back()) | (bit << held_));
    held_ = (held_ + 1) & 7;
  }
  std::string& bytes() { return bytes_; }

 private:
  std::string bytes_;
  int held_ = 0;
};

// ---- Shrink ----

std::string shrink(const std::string& data) {
  constexpr int kCodes = 8192;
  std::vector<int> parent(kCodes, -1);
  std::vector<uint8_t> byte(kCodes, 0);
  std::vector<bool> inUse(kCodes, false);
  std::unordered_map<uint32_t, int> child;  // parent << 8 | byte -> code
  for (int c = 0; c < 256; ++c) {
    inUse[c] = true;
  }
  int nextFree = 257;
  int codeSize = 9;
  BitWriter out;
  auto emit = [&](int code) {
    while (code >= (1 << codeSize)) {
      out.put(256, codeSize);
      out.put(1, codeSize);
      ++codeSize;
    }
    out.put(static_cast<uint32_t>(code), codeSize);
  };
  auto findFree = [&](int from) {
    nextFree = from;
    while (nextFree < kCodes && inUse[nextFree]) {
      ++nextFree;
    }
  };
  auto clearLeaves = [&] {
    std::vector<bool> hasChild(kCodes, false);
    for (int c = 257; c < kCodes; ++c) {
      if (inUse[c] && parent[c] >= 257) {
        hasChild[parent[c]] = true;
      }
    }
    for (int c = 257; c < kCodes; ++c) {
      if (inUse[c] && !hasChild[c]) {
        inUse[c] = false;
        child.erase(static_cast<uint32_t>(parent[c]) << 8 | byte[c]);
      }
    }
    findFree(257);
  };
  if (data.empty()) {
    return std::string();
  }
  int w = static_cast<uint8_t>(data[0]);
  for (size_t at = 1; at < data.size(); ++at) {
    const uint8_t k = static_cast<uint8_t>(data[at]);
    const auto found = child.find(static_cast<uint32_t>(w) << 8 | k);
    if (found != child.end()) {
      w = found->second;
      continue;
    }
    emit(w);
    // As PKZIP does, the leaves are cleared before the table fills (unzip
    // takes a full table for damage); and only where the string the next
    // code adds to outlives the clear: a single byte, or a string that
    // others continue.
    if (nextFree >= kCodes - 512 &&
        (w < 256 || std::any_of(parent.begin() + 257, parent.end(),
                                [&](int p) { return p == w; }))) {
      out.put(256, codeSize);
      out.put(2, codeSize);
      clearLeaves();
    }
    if (nextFree < kCodes) {
      parent[nextFree] = w;
      byte[nextFree] = k;
      inUse[nextFree] = true;
      child[static_cast<uint32_t>(w) << 8 | k] = nextFree;
      findFree(nextFree + 1);
    }
    w = k;
  }
  emit(w);
  return out.bytes();
}

// ---- Repeated strings, for Reduce and Implode ----

struct Match {
  size_t length = 0;
  size_t distance = 0;
};

Match longestMatch(const std::string& data, size_t at, size_t window,
                   size_t shortest, size_t longest) {
  Match best;
  const size_t from = at > window ? at - window : 0;
  for (size_t start = at; start-- > from;) {
    size_t length = 0;
    while (length < longest && at + length < data.size() &&
           data[start + length] == data[at + length]) {
      ++length;
    }
    if (length >= shortest && length > best.length) {
      best.length = length;
      best.distance = at - start;
    }
  }
  return best;
}

// ---- Reduce ----

std::string reduce(const std::string& data, int factor) {
  constexpr uint8_t kDle = 144;
  const size_t mask = 0xFFu >> factor;
  const size_t window = static_cast<size_t>(256) << factor;
  std::string inner;
  for (size_t at = 0; at < data.size();) {
    Match match = longestMatch(data, at, window, 3, mask + 255 + 3);
    // A copy of 3 bytes from at most 256 back would be DLE 0, which is DLE.
    if (match.length == 3 && match.distance <= 256) {
      match.length = 0;
    }
    if (match.length >= 3) {
      const size_t length = match.length - 3;
      const size_t d = match.distance - 1;
      const size_t low = length < mask ? length : mask;
      inner.push_back(static_cast<char>(kDle));
      inner.push_back(static_cast<char>((d >> 8) << (8 - factor) | low));
      if (low == mask) {
        inner.push_back(static_cast<char>(length - mask));
      }
      inner.push_back(static_cast<char>(d & 0xFF));
      at += match.length;
      continue;
    }
    inner.push_back(data[at]);
    if (static_cast<uint8_t>(data[at]) == kDle) {
      inner.push_back('\0');
    }
    ++at;
  }
  // Follower sets: each byte's commonest followers, up to 32.
  std::vector<std::vector<uint32_t>> pairs(256, std::vector<uint32_t>(256, 0));
  uint8_t last = 0;
  for (char c : inner) {
    ++pairs[last][static_cast<uint8_t>(c)];
    last = static_cast<uint8_t>(c);
  }
  std::vector<std::vector<uint8_t>> followers(256);
  for (int b = 0; b < 256; ++b) {
    std::vector<int> order;
    for (int f = 0; f < 256; ++f) {
      if (pairs[b][f] >= 2) {
        order.push_back(f);
      }
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](int x, int y) { return pairs[b][x] > pairs[b][y]; });
    for (size_t k = 0; k < order.size() && k < 32; ++k) {
      followers[b].push_back(static_cast<uint8_t>(order[k]));
    }
  }
  BitWriter out;
  for (int b = 255; b >= 0; --b) {
    out.put(static_cast<uint32_t>(followers[b].size()), 6);
    for (uint8_t f : followers[b]) {
      out.put(f, 8);
    }
  }
  last = 0;
  for (char ch : inner) {
    const uint8_t c = static_cast<uint8_t>(ch);
    const auto& set = followers[last];
    if (!set.empty()) {
      const auto found = std::find(set.begin(), set.end(), c);
      if (found != set.end()) {
        int bits = 1;
        while ((1u << bits) < set.size()) {
          ++bits;
        }
        out.put(0, 1);
        out.put(static_cast<uint32_t>(found - set.begin()), bits);
      } else {
        out.put(1, 1);
        out.put(c, 8);
      }
    } else {
      out.put(c, 8);
    }
    last = c;
  }
  return out.bytes();
}

// ---- Implode ----

// Huffman code lengths of at most 16 bits for every symbol (each counted at
// least once, so that every symbol has a code, as the format wants).
std::vector<int> codeLengths(std::vector<uint32_t> counts) {
  const size_t n = counts.size();
  for (;;) {
    struct Node {
      uint64_t weight;
      int index;
    };
    auto heavier = [](const Node& a, const Node& b) {
      return a.weight > b.weight || (a.weight == b.weight && a.index > b.index);
    };
    std::priority_queue<Node, std::vector<Node>, decltype(heavier)> queue(
        heavier);
    std::vector<int> up(2 * n, -1);
    for (size_t s = 0; s < n; ++s) {
      queue.push({counts[s] + 1ull, static_cast<int>(s)});
    }
    int next = static_cast<int>(n);
    while (queue.size() > 1) {
      const Node a = queue.top();
      queue.pop();
      const Node b = queue.top();
      queue.pop();
      up[a.index] = next;
      up[b.index] = next;
      queue.push({a.weight + b.weight, next++});
    }
    std::vector<int> lengths(n, 0);
    int longest = 0;
    for (size_t s = 0; s < n; ++s) {
      for (int node = static_cast<int>(s); up[node] >= 0; node = up[node]) {
        ++lengths[s];
      }
      longest = std::max(longest, lengths[s]);
    }
    if (longest <= 16) {
      return lengths;
    }
    for (uint32_t& count : counts) {
      count /= 2;
    }
  }
}

struct Code {
  uint32_t bits = 0;
  int length = 0;
};

// The Shannon-Fano codes of the lengths, built the way the format defines:
// sorted by length, codes handed out from the longest up.
std::vector<Code> shannonFanoCodes(const std::vector<int>& lengths) {
  std::vector<int> order(lengths.size());
  for (size_t s = 0; s < order.size(); ++s) {
    order[s] = static_cast<int>(s);
  }
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return lengths[a] < lengths[b]; });
  std::vector<Code> codes(lengths.size());
  uint32_t code = 0;
  uint32_t increment = 0;
  int lastLength = 0;
  for (int i = static_cast<int>(order.size()) - 1; i >= 0; --i) {
    code += increment;
    const int length = lengths[order[i]];
    if (length != lastLength) {
      lastLength = length;
      increment = 1u << (16 - length);
    }
    codes[order[i]] = {code >> (16 - length), length};
  }
  return codes;
}

void writeTree(const std::vector<int>& lengths, std::string& out) {
  std::string runs;
  for (size_t s = 0; s < lengths.size();) {
    size_t run = 1;
    while (run < 16 && s + run < lengths.size() &&
           lengths[s + run] == lengths[s]) {
      ++run;
    }
    runs.push_back(static_cast<char>((run - 1) << 4 | (lengths[s] - 1)));
    s += run;
  }
  out.push_back(static_cast<char>(runs.size() - 1));
  out += runs;
}

std::string implode(const std::string& data, bool bigWindow, bool literalTree) {
  const int lowBits = bigWindow ? 7 : 6;
  const size_t window = static_cast<size_t>(64) << lowBits;
  const size_t shortest = literalTree ? 3 : 2;
  struct Token {
    bool literal;
    uint8_t byte;
    Match match;
  };
  std::vector<Token> tokens;
  std::vector<uint32_t> literalCounts(256, 0);
  std::vector<uint32_t> lengthCounts(64, 0);
  std::vector<uint32_t> distanceCounts(64, 0);
  for (size_t at = 0; at < data.size();) {
    const Match match =
        longestMatch(data, at, window, shortest, 63 + 255 + shortest);
    if (match.length >= shortest) {
      tokens.push_back({false, 0, match});
      ++lengthCounts[std::min<size_t>(match.length - shortest, 63)];
      ++distanceCounts[(match.distance - 1) >> lowBits];
      at += match.length;
    } else {
      const uint8_t byte = static_cast<uint8_t>(data[at]);
      tokens.push_back({true, byte, Match()});
      ++literalCounts[byte];
      ++at;
    }
  }
  const std::vector<int> literalLengths = codeLengths(literalCounts);
  const std::vector<int> lengthLengths = codeLengths(lengthCounts);
  const std::vector<int> distanceLengths = codeLengths(distanceCounts);
  std::string trees;
  if (literalTree) {
    writeTree(literalLengths, trees);
  }
  writeTree(lengthLengths, trees);
  writeTree(distanceLengths, trees);
  const std::vector<Code> literals = shannonFanoCodes(literalLengths);
  const std::vector<Code> lengths = shannonFanoCodes(lengthLengths);
  const std::vector<Code> distances = shannonFanoCodes(distanceLengths);
  BitWriter out;
  for (const Token& token : tokens) {
    if (token.literal) {
      out.put(1, 1);
      if (literalTree) {
        out.putCode(literals[token.byte].bits, literals[token.byte].length);
      } else {
        out.put(token.byte, 8);
      }
      continue;
    }
    out.put(0, 1);
    const size_t d = token.match.distance - 1;
    out.put(static_cast<uint32_t>(d & ((1u << lowBits) - 1)), lowBits);
    const Code& high = distances[d >> lowBits];
    out.putCode(high.bits, high.length);
    const size_t length = token.match.length - shortest;
    const Code& code = lengths[std::min<size_t>(length, 63)];
    out.putCode(code.bits, code.length);
    if (length >= 63) {
      out.put(static_cast<uint32_t>(length - 63), 8);
    }
  }
  return trees + out.bytes();
}

std::string deflate(const std::string& data) {
  return zlibCompressed(data, -MAX_WBITS);
}

const struct {
  TestMethod method;
  const char* name;
} kMethodNames[] = {
    {TestMethod::stored, "store"},
    {TestMethod::shrunk, "shrink"},
    {TestMethod::reduced1, "reduce1"},
    {TestMethod::reduced2, "reduce2"},
    {TestMethod::reduced3, "reduce3"},
    {TestMethod::reduced4, "reduce4"},
    {TestMethod::imploded, "implode"},
    {TestMethod::imploded8k, "implode8k"},
    {TestMethod::implodedBare, "implode-bare"},
    {TestMethod::imploded8kBare, "implode8k-bare"},
    {TestMethod::deflated, "deflate"},
};

void put16(std::string& out, uint32_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>(value >> 8 & 0xFF));
}

void put32(std::string& out, uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

}  // namespace

const char* testMethodName(TestMethod method) {
  for (const auto& entry : kMethodNames) {
    if (entry.method == method) {
      return entry.name;
    }
  }
  return "";
}

bool testMethodNamed(const std::string& name, TestMethod& method) {
  for (const auto& entry : kMethodNames) {
    if (name == entry.name) {
      method = entry.method;
      return true;
    }
  }
  return false;
}

std::string compressForTest(const std::string& data, TestMethod method,
                            int* zipMethod, int* flags) {
  *flags = 0;
  switch (method) {
    case TestMethod::stored:
      *zipMethod = 0;
      return data;
    case TestMethod::shrunk:
      *zipMethod = 1;
      return shrink(data);
    case TestMethod::reduced1:
    case TestMethod::reduced2:
    case TestMethod::reduced3:
    case TestMethod::reduced4: {
      const int factor =
          static_cast<int>(method) - static_cast<int>(TestMethod::reduced1) + 1;
      *zipMethod = 1 + factor;
      return reduce(data, factor);
    }
    case TestMethod::imploded:
    case TestMethod::imploded8k:
    case TestMethod::implodedBare:
    case TestMethod::imploded8kBare: {
      const bool big = method == TestMethod::imploded8k ||
                       method == TestMethod::imploded8kBare;
      const bool literalTree =
          method == TestMethod::imploded || method == TestMethod::imploded8k;
      *zipMethod = 6;
      *flags = (big ? 2 : 0) | (literalTree ? 4 : 0);
      return implode(data, big, literalTree);
    }
    case TestMethod::deflated:
      *zipMethod = 8;
      return deflate(data);
  }
  return data;
}

std::string testZip(const std::vector<TestMember>& members) {
  // 1 May 1991, 12:00, as DOS keeps it.
  const uint32_t dosTime = 12 << 11;
  const uint32_t dosDate = (1991 - 1980) << 9 | 5 << 5 | 1;
  std::string archive;
  std::string directory;
  for (const TestMember& member : members) {
    int method = 0;
    int flags = 0;
    const std::string packed =
        compressForTest(member.data, member.method, &method, &flags);
    const uint32_t crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(member.data.data()),
              static_cast<uInt>(member.data.size())));
    const uint32_t version = method == 8 ? 20 : 10;
    const uint32_t offset = static_cast<uint32_t>(archive.size());
    std::string common;
    put16(common, static_cast<uint32_t>(flags));
    put16(common, static_cast<uint32_t>(method));
    put16(common, dosTime);
    put16(common, dosDate);
    put32(common, crc);
    put32(common, static_cast<uint32_t>(packed.size()));
    put32(common, static_cast<uint32_t>(member.data.size()));
    put16(common, static_cast<uint32_t>(member.name.size()));
    put16(common, 0);  // no extra field
    archive += "PK\3\4";
    put16(archive, version);
    archive += common + member.name + packed;
    directory += "PK\1\2";
    put16(directory, version);  // made by: MS-DOS
    put16(directory, version);
    directory += common;
    put16(directory, 0);     // no comment
    put16(directory, 0);     // disk 0
    put16(directory, 0);     // a binary file
    put32(directory, 0x20);  // the archive attribute
    put32(directory, offset);
    directory += member.name;
  }
  const uint32_t directoryAt = static_cast<uint32_t>(archive.size());
  archive += directory;
  archive += "PK\5\6";
  put16(archive, 0);
  put16(archive, 0);
  put16(archive, static_cast<uint32_t>(members.size()));
  put16(archive, static_cast<uint32_t>(members.size()));
  put32(archive, static_cast<uint32_t>(directory.size()));
  put32(archive, directoryAt);
  put16(archive, 0);
  return archive;
}

std::string zlibCompressed(const std::string& data, int windowBits) {
  z_stream stream;
  std::memset(&stream, 0, sizeof stream);
  deflateInit2(&stream, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
  // The bound leaves out a gzip header's room for a name.
  std::string out(deflateBound(&stream, data.size()) + 64, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}
