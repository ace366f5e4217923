#pragma once
// A ZIP writer for fixtures. Entries are stored, deflated with zlib, or given as already-compressed
// data under any method number, so tests can also write broken or hostile archives.
#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn::test {

struct ZipFixtureEntry {
  std::string name;
  std::string content;                    // the uncompressed bytes
  std::uint16_t method = 8;               // 0 stored, 8 deflated here; any other: `compressed` is used as is
  std::optional<std::string> compressed;  // data for other methods (or to override)
  std::uint16_t flags = 0;
  std::optional<std::uint32_t> crc;         // override of the CRC-32
  std::optional<std::uint32_t> size;        // override of the declared uncompressed size
  std::optional<std::uint64_t> zip64_size;  // declared in a ZIP64 extra field instead
};

inline std::string deflate_raw(const std::string& data) {
  z_stream zs{};
  deflateInit2(&zs, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&zs, data.size()), '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

inline void put16(std::string& s, std::uint32_t v) {
  s.push_back(static_cast<char>(v & 0xff));
  s.push_back(static_cast<char>((v >> 8) & 0xff));
}
inline void put32(std::string& s, std::uint32_t v) {
  put16(s, v & 0xffff);
  put16(s, v >> 16);
}

inline std::string write_zip(const std::vector<ZipFixtureEntry>& entries) {
  std::string out, central;
  for (const auto& e : entries) {
    std::string data = e.compressed ? *e.compressed : e.method == 8 ? deflate_raw(e.content) : e.content;
    auto crc = e.crc.value_or(static_cast<std::uint32_t>(
        ::crc32(0, reinterpret_cast<const Bytef*>(e.content.data()), static_cast<uInt>(e.content.size()))));
    auto size = e.zip64_size ? 0xffffffffu : e.size.value_or(static_cast<std::uint32_t>(e.content.size()));
    std::string extra;
    if (e.zip64_size) {
      put16(extra, 0x0001);
      put16(extra, 8);
      put32(extra, static_cast<std::uint32_t>(*e.zip64_size));
      put32(extra, static_cast<std::uint32_t>(*e.zip64_size >> 32));
    }
    auto offset = static_cast<std::uint32_t>(out.size());
    std::string common;
    put16(common, 20);
    put16(common, e.flags);
    put16(common, e.method);
    put32(common, 0);  // time and date
    put32(common, crc);
    put32(common, static_cast<std::uint32_t>(data.size()));
    put32(common, size);
    put16(common, static_cast<std::uint32_t>(e.name.size()));
    put16(common, static_cast<std::uint32_t>(extra.size()));
    put32(out, 0x04034b50);
    out += common + e.name + extra + data;
    put32(central, 0x02014b50);
    put16(central, 20);
    central += common;
    put16(central, 0);  // comment length
    put16(central, 0);  // disk
    put16(central, 0);  // internal attributes
    put32(central, 0);  // external attributes
    put32(central, offset);
    central += e.name + extra;
  }
  auto cd_offset = static_cast<std::uint32_t>(out.size());
  out += central;
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  put16(out, static_cast<std::uint32_t>(entries.size()));
  put16(out, static_cast<std::uint32_t>(entries.size()));
  put32(out, static_cast<std::uint32_t>(central.size()));
  put32(out, cd_offset);
  put16(out, 0);
  return out;
}

// A .docx holding only word/document.xml.
inline std::string write_docx(const std::string& document_xml, std::uint16_t method = 8) {
  return write_zip({{"word/document.xml", document_xml, method}});
}

}  // namespace vorn::test
