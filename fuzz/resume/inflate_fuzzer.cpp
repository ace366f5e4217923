// Our inflater against zlib on plain Deflate: whatever zlib decodes, ours decodes to the same bytes.
// Deflate64 mode must merely survive any input.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "resume/readers/deflate64_decoder.h"

namespace {

constexpr std::size_t kCap = 1 << 18;

bool zlib_inflate(const std::uint8_t* data, std::size_t size, std::string& out) {
  z_stream zs{};
  if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) return false;
  zs.next_in = const_cast<Bytef*>(data);
  zs.avail_in = static_cast<uInt>(size);
  out.resize(kCap);
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  int rc = inflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  inflateEnd(&zs);
  return rc == Z_STREAM_END;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)vorn::inflate_raw({data, size}, vorn::InflateVariant::deflate64, kCap);
  std::string expected;
  if (!zlib_inflate(data, size, expected)) return 0;
  auto ours = vorn::inflate_raw({data, size}, vorn::InflateVariant::deflate, kCap);
  if (!ours || *ours != expected) std::abort();
  return 0;
}
