/*
 * open finds the end-of-central-directory record, following the ZIP64 locator when a field is
 * saturated, and parses every central-directory header into a ZipEntry. The archive keeps only a
 * view of the caller's bytes. open_entry finds an entry by name, checks its flags and method, and
 * reads the local header only to learn where the data starts. read decodes through zip_decode and
 * compares the result's CRC-32 with the central directory's. Sizes always come from the central
 * directory.
 */
#include "resume/readers/zip_archive.h"

#include <fmt/format.h>
#include <zlib.h>

#include <algorithm>

#include "resume/readers/zip_decoders.h"

namespace vorn {
namespace {

constexpr std::uint32_t kEocdSignature = 0x06054b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kZip64EocdSignature = 0x06064b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::size_t kEocdSize = 22;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kLocalSize = 30;
constexpr std::uint16_t kEncryptedFlag = 1u << 0;
constexpr std::uint16_t kZip64ExtraId = 0x0001;
constexpr const char* kEof = "i/o error: failed to fill whole buffer";

// Little-endian reads at an offset; every read is bounds-checked by the caller through `has`.
struct Bytes {
  std::span<const std::uint8_t> b;
  // The check is written as `n <= size - at` after `at <= size`, so a huge `at` or `n` cannot wrap
  // a sum.
  bool has(std::uint64_t at, std::uint64_t n) const { return at <= b.size() && n <= b.size() - at; }
  std::uint16_t u16(std::size_t at) const { return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)); }
  std::uint32_t u32(std::size_t at) const { return u16(at) | (std::uint32_t{u16(at + 2)} << 16); }
  std::uint64_t u64(std::size_t at) const { return u32(at) | (std::uint64_t{u32(at + 4)} << 32); }
};

struct Directory {
  std::uint64_t entries = 0;
  std::uint64_t size = 0;
  std::uint64_t offset = 0;
};

Result<std::size_t> find_eocd(const Bytes& in) {
  if (in.b.size() < kEocdSize) return fail("invalid Zip archive: Could not find EOCD");
  // The record is 22 bytes plus a comment of up to 0xffff bytes, so it starts no earlier than size
  // − 22 − 65535. The scan runs backwards from size − 22, so the last signature found wins.
  std::size_t lowest = in.b.size() > kEocdSize + 0xffff ? in.b.size() - kEocdSize - 0xffff : 0;
  for (std::size_t at = in.b.size() - kEocdSize + 1; at-- > lowest;)
    if (in.u32(at) == kEocdSignature) return at;
  return fail("invalid Zip archive: Could not find EOCD");
}

Result<Directory> read_directory(const Bytes& in) {
  std::size_t eocd = VORN_TRY(find_eocd(in));
  if (in.u16(eocd + 4) != 0 || in.u16(eocd + 6) != 0)
    return fail("unsupported Zip archive: Support for multi-disk files is not implemented");
  Directory dir{in.u16(eocd + 10), in.u32(eocd + 12), in.u32(eocd + 16)};
  // A field at its all-ones value means the real value lives in the ZIP64 record. Without a
  // locator just before the EOCD, the saturated values stand as they are and are checked below.
  bool zip64 = dir.entries == 0xffff || dir.size == 0xffffffff || dir.offset == 0xffffffff;
  if (zip64 && eocd >= 20 && in.u32(eocd - 20) == kZip64LocatorSignature) {
    std::uint64_t at = in.u64(eocd - 20 + 8);
    // The 56 bytes checked reach the end of the offset field read at +48.
    if (!in.has(at, 56) || in.u32(at) != kZip64EocdSignature)
      return fail("invalid Zip archive: Invalid zip64 end of central directory record");
    if (in.u32(at + 16) != 0 || in.u32(at + 20) != 0)
      return fail("unsupported Zip archive: Support for multi-disk files is not implemented");
    dir = {in.u64(at + 32), in.u64(at + 40), in.u64(at + 48)};
  }
  if (!in.has(dir.offset, dir.size)) return fail("invalid Zip archive: Invalid central directory size or offset");
  // Every entry takes at least the fixed header: a count beyond that is a lie to refuse early.
  if (dir.entries > dir.size / kCentralSize) return fail("invalid Zip archive: Invalid central directory size");
  return dir;
}

// Sizes and offset saturated at 0xffffffff live in the ZIP64 extra field, in this order.
Status apply_zip64_extra(const Bytes& in, std::size_t extra, std::size_t extra_len, ZipEntry& e) {
  std::size_t end = extra + extra_len;
  // Each field is an id, a length and its data; a trailing fragment shorter than 4 bytes is
  // ignored.
  while (extra + 4 <= end) {
    std::uint16_t id = in.u16(extra), len = in.u16(extra + 2);
    std::size_t field = extra + 4;
    if (field + len > end) return fail("invalid Zip archive: Extra data field is malformed");
    if (id == kZip64ExtraId) {
      std::size_t at = field;
      // Only saturated values are read, in this fixed order. An entry with small sizes and offset
      // 0xffffffff therefore takes its offset from the first 8 bytes of the field.
      for (std::uint64_t* value : {&e.uncompressed_size, &e.compressed_size, &e.local_header_offset}) {
        if (*value != 0xffffffff) continue;
        if (at + 8 > field + len) return fail("invalid Zip archive: ZIP64 extra data field is too short");
        *value = in.u64(at);
        at += 8;
      }
    }
    extra = field + len;
  }
  return {};
}

Result<std::vector<ZipEntry>> read_entries(const Bytes& in, const Directory& dir) {
  std::vector<ZipEntry> entries;
  // The earlier count check ties this reservation to the directory's real size.
  entries.reserve(dir.entries);
  std::size_t at = dir.offset;
  std::size_t end = dir.offset + dir.size;
  for (std::uint64_t i = 0; i < dir.entries; ++i) {
    // The directory range was checked to fit in the bytes, so staying below `end` keeps every read
    // inside them.
    if (at + kCentralSize > end) return fail(kEof);
    if (in.u32(at) != kCentralSignature) return fail("invalid Zip archive: Invalid Central Directory header");
    ZipEntry e;
    e.flags = in.u16(at + 8);
    e.method = in.u16(at + 10);
    e.crc32 = in.u32(at + 16);
    e.compressed_size = in.u32(at + 20);
    e.uncompressed_size = in.u32(at + 24);
    std::size_t name_len = in.u16(at + 28), extra_len = in.u16(at + 30), comment_len = in.u16(at + 32);
    e.local_header_offset = in.u32(at + 42);
    std::size_t name = at + kCentralSize;
    // The name, extra and comment must all fit in the directory before any of them is read.
    if (name + name_len + extra_len + comment_len > end) return fail(kEof);
    // The name is kept as raw bytes, with no encoding conversion.
    e.name.assign(reinterpret_cast<const char*>(in.b.data() + name), name_len);
    VORN_TRY_VOID(apply_zip64_extra(in, name + name_len, extra_len, e));
    entries.push_back(std::move(e));
    at = name + name_len + extra_len + comment_len;
  }
  return entries;
}

}  // namespace

Result<ZipArchive> ZipArchive::open(std::span<const std::uint8_t> bytes) {
  Bytes in{bytes};
  Directory dir = VORN_TRY(read_directory(in));
  auto entries = VORN_TRY(read_entries(in, dir));
  return ZipArchive(bytes, std::move(entries));
}

Result<OpenedZipEntry> ZipArchive::open_entry(std::string_view name) const {
  // This is a linear search, and with duplicate names the first entry wins.
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const ZipEntry& e) { return e.name == name; });
  if (it == entries_.end()) return fail("specified file not found in archive");
  if (it->flags & kEncryptedFlag) return fail("unsupported Zip archive: Encrypted files are not supported");
  if (!zip_method_supported(it->method))
    return fail(fmt::format("unsupported Zip archive: Compression method {} not supported", it->method));
  Bytes in{bytes_};
  std::uint64_t at = it->local_header_offset;
  // The offset comes from the directory and may point anywhere, so the 30-byte local header is
  // checked to fit.
  if (!in.has(at, kLocalSize)) return fail(kEof);
  if (in.u32(at) != kLocalSignature) return fail("invalid Zip archive: Invalid local file header");
  // The data start uses the local header's own name and extra lengths, at 26 and 28, which may
  // differ from the central directory's.
  std::uint64_t data = at + kLocalSize + in.u16(at + 26) + in.u16(at + 28);
  if (!in.has(data, it->compressed_size)) return fail(kEof);
  // The entry pointer points into entries_, so the result is usable only while this archive lives.
  return OpenedZipEntry{&*it, bytes_.subspan(data, it->compressed_size)};
}

Result<std::string> ZipArchive::read(const OpenedZipEntry& opened, std::size_t max_bytes) {
  const ZipEntry& e = *opened.entry;
  std::string out = VORN_TRY(zip_decode(e.method, e.flags, opened.data, e.uncompressed_size, max_bytes));
  std::uint32_t crc = 0;
  for (std::size_t done = 0; done < out.size();) {
    // crc32 takes a uInt length, so the output goes in pieces of at most 1 GiB, chaining the
    // running value: 3 GiB takes three calls.
    auto n = static_cast<uInt>(std::min<std::size_t>(out.size() - done, 1u << 30));
    crc = static_cast<std::uint32_t>(::crc32(crc, reinterpret_cast<const Bytef*>(out.data() + done), n));
    done += n;
  }
  // Damage the decoder accepted still fails here.
  if (crc != e.crc32) return fail("Invalid checksum");
  return out;
}

}  // namespace vorn
