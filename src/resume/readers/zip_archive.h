#pragma once
// A read-only ZIP archive over bytes held in memory: the end-of-central-directory record (ZIP64 too),
// the central directory, entry lookup by exact name and whole-entry reads with CRC-32 check.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace vorn {

struct ZipEntry {
  std::string name;
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint32_t crc32 = 0;
  std::uint64_t compressed_size = 0;
  std::uint64_t uncompressed_size = 0;
  std::uint64_t local_header_offset = 0;
};

// An entry whose data was located behind its local header, ready to be read.
struct OpenedZipEntry {
  const ZipEntry* entry = nullptr;
  std::span<const std::uint8_t> data;  // the compressed bytes
};

class ZipArchive {
 public:
  // The bytes must outlive the archive. Errors read "invalid Zip archive: …",
  // "unsupported Zip archive: …" or "i/o error: …".
  [[nodiscard]] static Result<ZipArchive> open(std::span<const std::uint8_t> bytes);

  const std::vector<ZipEntry>& entries() const { return entries_; }

  // Finds `name` byte for byte and locates its data. Fails for a missing, encrypted or damaged entry
  // and for a compression method that cannot be decoded.
  [[nodiscard]] Result<OpenedZipEntry> open_entry(std::string_view name) const;

  // Decompresses the whole entry, at most `max_bytes` of output whatever the entry declares, and
  // checks its CRC-32 ("Invalid checksum").
  [[nodiscard]] static Result<std::string> read(const OpenedZipEntry& opened, std::size_t max_bytes);

 private:
  ZipArchive(std::span<const std::uint8_t> bytes, std::vector<ZipEntry> entries)
      : bytes_(bytes), entries_(std::move(entries)) {}
  std::span<const std::uint8_t> bytes_;
  std::vector<ZipEntry> entries_;
};

}  // namespace vorn
