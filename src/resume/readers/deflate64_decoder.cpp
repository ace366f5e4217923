/*
 * Decodes raw Deflate or Deflate64 streams in the manner of zlib's puff. BitReader feeds bits to
 * Inflater, least significant first; Inflater reads each block header, builds canonical Huffman
 * tables with build and turns codes into bytes with decode. Inflater writes either into the
 * caller's string or into its own sliding window, so the same class both measures and produces a
 * stream. inflate_raw runs it twice over the same input, and every path that writes checks the
 * running total against the byte cap first.
 */
#include "resume/readers/deflate64_decoder.h"

#include <array>

#include "resume/readers/zip_decoders.h"

namespace vorn {
namespace {

constexpr int kMaxBits = 15;
constexpr const char* kCorrupt = "i/o error: corrupt deflate stream";

// Canonical Huffman code as counts per length and symbols in code order (as in zlib's puff).
struct Huffman {
  // count[len] is how many symbols have a code of that length; count[0] collects the symbols with
  // no code.
  std::array<std::uint16_t, kMaxBits + 1> count{};
  // Large enough for the 288 fixed literal/length symbols, the biggest alphabet built here.
  std::array<std::uint16_t, 320> symbol{};
};

class BitReader {
 public:
  explicit BitReader(std::span<const std::uint8_t> in) : in_(in) {}

  // Fails (false) when the input ends.
  bool bits(int need, std::uint32_t& out) {
    while (count_ < need) {
      if (pos_ >= in_.size()) return false;
      // New bytes enter above the bits already held. A 16-bit request holds at most 23 bits, well
      // within 64.
      buffer_ |= std::uint64_t{in_[pos_++]} << count_;
      count_ += 8;
    }
    out = static_cast<std::uint32_t>(buffer_ & ((std::uint64_t{1} << need) - 1));
    buffer_ >>= need;
    count_ -= need;
    return true;
  }
  // Dropping the held bits loses nothing. bits() loads a byte only when it needs one, so fewer
  // than 8 bits remain, and they belong to a byte already consumed. rest() then starts at the next
  // whole byte.
  void align() {
    buffer_ = 0;
    count_ = 0;
  }
  std::span<const std::uint8_t> rest() const { return in_.subspan(pos_); }
  void skip(std::size_t n) { pos_ += n; }

 private:
  std::span<const std::uint8_t> in_;
  std::size_t pos_ = 0;
  std::uint64_t buffer_ = 0;
  int count_ = 0;
};

// Builds the decoding table; false for an over-subscribed set of lengths. Incomplete codes are
// allowed (a single distance code is legal) and fail only when an unused code is met.
bool build(Huffman& h, const std::uint8_t* lengths, int n) {
  h.count.fill(0);
  for (int i = 0; i < n; ++i) h.count[lengths[i]]++;
  // A code with no symbols is accepted; decode never matches it and returns -1.
  if (h.count[0] == n) return true;
  // left is the number of codes still free at each length; below zero, more codes are assigned
  // than exist. Example: three symbols of length 1 give left = 2 - 3 = -1.
  int left = 1;
  for (int len = 1; len <= kMaxBits; ++len) {
    left <<= 1;
    left -= h.count[len];
    if (left < 0) return false;
  }
  std::array<std::uint16_t, kMaxBits + 1> offs{};
  // offs[len] is where codes of that length begin in symbol, so symbols are sorted by length and,
  // within a length, by value.
  for (int len = 1; len < kMaxBits; ++len) offs[len + 1] = offs[len] + h.count[len];
  for (int i = 0; i < n; ++i)
    if (lengths[i] != 0) h.symbol[offs[lengths[i]]++] = static_cast<std::uint16_t>(i);
  return true;
}

// Takes one bit per length, most significant code bit first. first is the first code of the
// current length; a code within the count codes from first indexes symbol. Example: with lengths
// A=1, B=2, C=2, bit 0 gives A, bits 1,0 give B and bits 1,1 give C.
int decode(BitReader& br, const Huffman& h) {
  int code = 0, first = 0, index = 0;
  for (int len = 1; len <= kMaxBits; ++len) {
    std::uint32_t bit;
    if (!br.bits(1, bit)) return -1;
    code |= static_cast<int>(bit);
    int count = h.count[len];
    if (code - count < first) return h.symbol[index + (code - first)];
    index += count;
    first += count;
    first <<= 1;
    code <<= 1;
  }
  // Reached when the input ends, or when 15 bits match no code of an incomplete table.
  return -1;
}

// Length symbols 257 to 285. Entry 28 is 258 with no extra bits in Deflate; in Deflate64, codes()
// replaces it with 16 extra bits.
constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                       31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Codes 30 and 31 are Deflate64 only and reach 49153 + 16383 = 65536, the window size.
constexpr std::array<std::uint32_t, 32> kDistBase = {
    1,   2,   3,   4,   5,    7,    9,    13,   17,   25,   33,   49,    65,    97,    129,   193,
    257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577, 32769, 49153};
constexpr std::array<std::uint8_t, 32> kDistExtra = {0, 0, 0, 0, 1, 1, 2,  2,  3,  3,  4,  4,  5,  5,  6,  6,
                                                     7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14};

class Inflater {
 public:
  // Keeps only the window of the output (`out` none) or all of it, in `out`.
  Inflater(std::span<const std::uint8_t> in, InflateVariant variant, std::size_t max_bytes, std::string* out)
      : br_(in),
        deflate64_(variant == InflateVariant::deflate64),
        max_(max_bytes),
        out_(out ? *out : window_),
        windowed_(!out) {}

  // The number of bytes the stream decodes to.
  Result<std::size_t> run() {
    std::uint32_t last = 0;
    do {
      std::uint32_t type;
      // Each block begins with its final-block flag and a 2-bit type: 0 stored, 1 fixed, 2
      // dynamic, 3 invalid.
      if (!br_.bits(1, last) || !br_.bits(2, type)) return fail(kCorrupt);
      Status block = type == 0 ? stored() : type == 1 ? fixed() : type == 2 ? dynamic() : fail(kCorrupt);
      if (!block) return std::unexpected(block.error());
    } while (!last);
    // The total includes the bytes slid out of the window, so the counting pass reports the full
    // size.
    return produced();
  }

 private:
  Status stored() {
    // A stored block starts at the next byte boundary. LEN must be the one's complement of NLEN,
    // e.g. LEN 0x0005 with NLEN 0xFFFA.
    br_.align();
    auto rest = br_.rest();
    if (rest.size() < 4) return fail(kCorrupt);
    unsigned len = rest[0] | (rest[1] << 8);
    unsigned nlen = rest[2] | (rest[3] << 8);
    if (len != (~nlen & 0xffffu) || rest.size() < 4 + std::size_t{len}) return fail(kCorrupt);
    if (produced() + len > max_) return fail(decompressed_limit_text(max_));
    out_.append(reinterpret_cast<const char*>(rest.data() + 4), len);
    // The bit buffer is empty after align, so moving the byte position puts the next header read
    // right after the data.
    br_.skip(4 + std::size_t{len});
    slide();
    return {};
  }

  Status fixed() {
    // Fixed literal/length code: 0-143 take eight bits, 144-255 nine, 256-279 seven, 280-287
    // eight.
    std::array<std::uint8_t, 320> lengths{};
    int i = 0;
    for (; i < 144; ++i) lengths[i] = 8;
    for (; i < 256; ++i) lengths[i] = 9;
    for (; i < 280; ++i) lengths[i] = 7;
    for (; i < 288; ++i) lengths[i] = 8;
    Huffman lit, dist;
    build(lit, lengths.data(), 288);
    // All 32 distance codes get 5 bits, but plain Deflate builds only 30. Its two unused patterns
    // then make decode fail.
    for (i = 0; i < 30 + 2; ++i) lengths[i] = 5;
    build(dist, lengths.data(), deflate64_ ? 32 : 30);
    return codes(lit, dist);
  }

  Status dynamic() {
    std::uint32_t nlen, ndist, ncode;
    // Example: raw values 29, 29 and 15 mean 286 literal/length codes, 30 distance codes and 19
    // code-length codes.
    if (!br_.bits(5, nlen) || !br_.bits(5, ndist) || !br_.bits(4, ncode)) return fail(kCorrupt);
    nlen += 257;
    ndist += 1;
    ncode += 4;
    if (nlen > 286 || ndist > (deflate64_ ? 32u : 30u)) return fail(kCorrupt);
    // The order in which code-length lengths are sent; those not sent stay 0.
    static constexpr std::array<std::uint8_t, 19> order = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                           11, 4,  12, 3, 13, 2, 14, 1, 15};
    // One array holds the 19 code-length lengths first, then the literal and distance lengths.
    // lencode is already built when those entries are overwritten, and the loop runs past index
    // 256, so no old value remains.
    std::array<std::uint8_t, 320> lengths{};
    for (std::uint32_t i = 0; i < ncode; ++i) {
      std::uint32_t v;
      if (!br_.bits(3, v)) return fail(kCorrupt);
      lengths[order[i]] = static_cast<std::uint8_t>(v);
    }
    Huffman lencode;
    if (!build(lencode, lengths.data(), 19)) return fail(kCorrupt);
    std::uint32_t index = 0;
    while (index < nlen + ndist) {
      int symbol = decode(br_, lencode);
      if (symbol < 0) return fail(kCorrupt);
      if (symbol < 16) {
        lengths[index++] = static_cast<std::uint8_t>(symbol);
        continue;
      }
      std::uint8_t value = 0;
      std::uint32_t repeat;
      // 16 repeats the previous length 3-6 times, 17 writes 3-10 zeros, 18 writes 11-138 zeros. A
      // run may cross from literal into distance lengths, but not past their end.
      if (symbol == 16) {
        if (index == 0 || !br_.bits(2, repeat)) return fail(kCorrupt);
        value = lengths[index - 1];
        repeat += 3;
      } else if (symbol == 17) {
        if (!br_.bits(3, repeat)) return fail(kCorrupt);
        repeat += 3;
      } else {
        if (!br_.bits(7, repeat)) return fail(kCorrupt);
        repeat += 11;
      }
      if (index + repeat > nlen + ndist) return fail(kCorrupt);
      while (repeat--) lengths[index++] = value;
    }
    // Without a code for symbol 256, the block could never end.
    if (lengths[256] == 0) return fail(kCorrupt);
    Huffman lit, dist;
    if (!build(lit, lengths.data(), static_cast<int>(nlen))) return fail(kCorrupt);
    // The distance lengths follow the nlen literal/length lengths in the same array.
    if (!build(dist, lengths.data() + nlen, static_cast<int>(ndist))) return fail(kCorrupt);
    return codes(lit, dist);
  }

  Status codes(const Huffman& lit, const Huffman& dist) {
    for (;;) {
      // Below 256 is a literal byte, 256 ends the block, and 257-285 begin a copy given by a
      // length and then a distance.
      int symbol = decode(br_, lit);
      if (symbol < 0) return fail(kCorrupt);
      if (symbol < 256) {
        if (produced() >= max_) return fail(decompressed_limit_text(max_));
        out_.push_back(static_cast<char>(symbol));
        slide();
        continue;
      }
      if (symbol == 256) return {};
      symbol -= 257;
      // Symbols 286 and 287 exist only to complete the fixed table and are invalid in data.
      if (symbol >= 29) return fail(kCorrupt);
      std::uint32_t extra = 0;
      std::size_t length;
      // In Deflate64, symbol 285 is 3 plus 16 extra bits, so lengths run from 3 to 65538.
      if (deflate64_ && symbol == 28) {
        if (!br_.bits(16, extra)) return fail(kCorrupt);
        length = 3 + std::size_t{extra};
      } else {
        if (!br_.bits(kLengthExtra[symbol], extra)) return fail(kCorrupt);
        length = kLengthBase[symbol] + std::size_t{extra};
      }
      int dsym = decode(br_, dist);
      if (dsym < 0 || dsym >= (deflate64_ ? 32 : 30)) return fail(kCorrupt);
      if (!br_.bits(kDistExtra[dsym], extra)) return fail(kCorrupt);
      std::size_t distance = kDistBase[dsym] + std::size_t{extra};
      // After a slide at least 64 KiB stay held, which covers the longest distance, so the window
      // mode accepts the same distances as the full output.
      if (distance > out_.size()) return fail(kCorrupt);
      if (produced() + length > max_) return fail(decompressed_limit_text(max_));
      std::size_t from = out_.size() - distance;
      // Copied byte by byte, so an overlapping copy repeats: after "a", distance 1 with length 4
      // gives "aaaaa".
      for (std::size_t i = 0; i < length; ++i) out_.push_back(out_[from + i]);
      slide();
    }
  }

  std::size_t produced() const { return dropped_ + out_.size(); }

  // While counting, only the last 64 KiB (the farthest a distance reaches) are kept.
  void slide() {
    // Sliding only once 256 KiB are held spreads the cost of erase. At 262144 bytes, 196608 are
    // dropped and the last 65536 kept.
    if (!windowed_ || out_.size() < 4 * kWindow) return;
    std::size_t drop = out_.size() - kWindow;
    out_.erase(0, drop);
    dropped_ += drop;
  }

  static constexpr std::size_t kWindow = 65536;
  BitReader br_;
  bool deflate64_;
  std::size_t max_;
  std::string window_;
  // Bound to window_ or to the caller's string; window_ is declared first, so it exists before
  // out_ binds to it.
  std::string& out_;
  bool windowed_;
  std::size_t dropped_ = 0;
};

}  // namespace

// Decoded twice, counting first, so that the output is allocated once at its size and a stream
// beyond the cap is refused holding only the window.
Result<std::string> inflate_raw(std::span<const std::uint8_t> in, InflateVariant variant, std::size_t max_bytes) {
  // In this pass memory stays near the window size however large the stream is, and a stream over
  // max_bytes fails here.
  std::size_t size = VORN_TRY(Inflater(in, variant, max_bytes, nullptr).run());
  std::string out;
  out.reserve(size);
  std::size_t filled = VORN_TRY(Inflater(in, variant, max_bytes, &out).run());
  // Both passes decode the same input, so a different count is reported as corruption.
  if (filled != size) return fail(kCorrupt);
  return out;
}

}  // namespace vorn
