#include "resume/readers/zip_decoders.h"

#include <bzlib.h>
#include <fmt/format.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <array>
#include <memory>

#include "resume/readers/deflate64_decoder.h"

namespace vorn {
namespace {

constexpr std::size_t kChunk = 64 * 1024;
// LZMA and XZ dictionaries are allocated as declared: an entry may not ask for more than this.
constexpr std::uint64_t kLzmaMemoryLimit = std::uint64_t{256} << 20;

// Grows `out` by up to one chunk, never past the cap; false when the cap is reached.
bool grow(std::string& out, std::size_t used, std::size_t max_bytes) {
  if (used >= max_bytes) return false;
  out.resize(std::min(used + kChunk, max_bytes));
  return true;
}

// The output reached the cap: an error only when the decoder still has bytes to give.
Result<std::string> limit(std::size_t max_bytes) {
  return fail(decompressed_limit_text(max_bytes));
}

Result<std::string> stored(std::span<const std::uint8_t> in, std::size_t max_bytes) {
  if (in.size() > max_bytes) return limit(max_bytes);
  return std::string(reinterpret_cast<const char*>(in.data()), in.size());
}

Result<std::string> deflate(std::span<const std::uint8_t> in, std::size_t hint, std::size_t max_bytes) {
  z_stream zs{};
  if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) return fail("i/o error: could not start the deflate decoder");
  std::unique_ptr<z_stream, decltype(&inflateEnd)> guard(&zs, inflateEnd);
  std::string out;
  out.reserve(std::min(hint, max_bytes));
  zs.next_in = const_cast<Bytef*>(in.data());
  zs.avail_in = static_cast<uInt>(std::min<std::size_t>(in.size(), UINT32_MAX));
  std::size_t used = 0;
  for (;;) {
    if (used == out.size() && !grow(out, used, max_bytes)) return limit(max_bytes);
    zs.next_out = reinterpret_cast<Bytef*>(out.data() + used);
    zs.avail_out = static_cast<uInt>(out.size() - used);
    int rc = inflate(&zs, Z_NO_FLUSH);
    used = out.size() - zs.avail_out;
    if (rc == Z_STREAM_END) break;
    if (rc == Z_BUF_ERROR && zs.avail_out != 0) return fail("i/o error: unexpected end of deflate stream");
    if (rc != Z_OK && rc != Z_BUF_ERROR)
      return fail(fmt::format("i/o error: corrupt deflate stream ({})", zs.msg ? zs.msg : "unknown"));
  }
  out.resize(used);
  return out;
}

Result<std::string> bzip2(std::span<const std::uint8_t> in, std::size_t hint, std::size_t max_bytes) {
  bz_stream bs{};
  if (BZ2_bzDecompressInit(&bs, 0, 0) != BZ_OK) return fail("i/o error: could not start the bzip2 decoder");
  std::unique_ptr<bz_stream, decltype(&BZ2_bzDecompressEnd)> guard(&bs, BZ2_bzDecompressEnd);
  std::string out;
  out.reserve(std::min(hint, max_bytes));
  bs.next_in = const_cast<char*>(reinterpret_cast<const char*>(in.data()));
  bs.avail_in = static_cast<unsigned>(std::min<std::size_t>(in.size(), UINT32_MAX));
  std::size_t used = 0;
  for (;;) {
    if (used == out.size() && !grow(out, used, max_bytes)) return limit(max_bytes);
    bs.next_out = out.data() + used;
    bs.avail_out = static_cast<unsigned>(out.size() - used);
    int rc = BZ2_bzDecompress(&bs);
    used = out.size() - bs.avail_out;
    if (rc == BZ_STREAM_END) break;
    if (rc != BZ_OK) return fail(fmt::format("i/o error: corrupt bzip2 stream ({})", rc));
    if (bs.avail_in == 0 && bs.avail_out != 0) return fail("i/o error: unexpected end of bzip2 stream");
  }
  out.resize(used);
  return out;
}

Result<std::string> run_lzma(lzma_stream& ls, std::span<const std::uint8_t> in, std::size_t hint,
                             std::size_t max_bytes) {
  std::unique_ptr<lzma_stream, decltype(&lzma_end)> guard(&ls, lzma_end);
  std::string out;
  out.reserve(std::min(hint, max_bytes));
  ls.next_in = in.data();
  ls.avail_in = in.size();
  std::size_t used = 0;
  for (;;) {
    if (used == out.size() && !grow(out, used, max_bytes)) return limit(max_bytes);
    ls.next_out = reinterpret_cast<std::uint8_t*>(out.data() + used);
    ls.avail_out = out.size() - used;
    lzma_ret rc = lzma_code(&ls, LZMA_FINISH);
    used = out.size() - ls.avail_out;
    if (rc == LZMA_STREAM_END) break;
    if (rc == LZMA_BUF_ERROR) return fail("i/o error: unexpected end of LZMA stream");
    if (rc != LZMA_OK) return fail(fmt::format("i/o error: corrupt LZMA stream ({})", static_cast<int>(rc)));
  }
  out.resize(used);
  return out;
}

// ZIP's LZMA entries start with a version (2 bytes), the property size (2 bytes) and the five
// property bytes; the raw LZMA data follows. Rebuilt as a .lzma header for liblzma's decoder.
Result<std::string> lzma_zip(std::span<const std::uint8_t> in, std::uint16_t flags, std::size_t hint,
                             std::size_t max_bytes) {
  if (in.size() < 9 || (in[2] | (in[3] << 8)) != 5) return fail("i/o error: invalid LZMA header");
  constexpr std::uint16_t kEndMarker = 1u << 1;
  std::uint64_t size = (flags & kEndMarker) ? UINT64_MAX : hint;
  std::string stream(reinterpret_cast<const char*>(in.data() + 4), 5);
  for (int i = 0; i < 8; ++i) stream.push_back(static_cast<char>((size >> (8 * i)) & 0xff));
  stream.append(reinterpret_cast<const char*>(in.data() + 9), in.size() - 9);
  lzma_stream ls = LZMA_STREAM_INIT;
  if (lzma_alone_decoder(&ls, kLzmaMemoryLimit) != LZMA_OK) return fail("i/o error: could not start the LZMA decoder");
  auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size());
  return run_lzma(ls, bytes, hint, max_bytes);
}

Result<std::string> xz(std::span<const std::uint8_t> in, std::size_t hint, std::size_t max_bytes) {
  lzma_stream ls = LZMA_STREAM_INIT;
  if (lzma_stream_decoder(&ls, kLzmaMemoryLimit, 0) != LZMA_OK)
    return fail("i/o error: could not start the XZ decoder");
  return run_lzma(ls, in, hint, max_bytes);
}

Result<std::string> zstd(std::span<const std::uint8_t> in, std::size_t hint, std::size_t max_bytes) {
  std::unique_ptr<ZSTD_DStream, decltype(&ZSTD_freeDStream)> ds(ZSTD_createDStream(), ZSTD_freeDStream);
  if (!ds) return fail("i/o error: could not start the Zstandard decoder");
  // A 128 MiB window at most: a frame may not ask for more memory than that.
  ZSTD_DCtx_setParameter(ds.get(), ZSTD_d_windowLogMax, 27);
  std::string out;
  out.reserve(std::min(hint, max_bytes));
  ZSTD_inBuffer input{in.data(), in.size(), 0};
  std::size_t used = 0;
  for (;;) {
    if (used == out.size() && !grow(out, used, max_bytes)) return limit(max_bytes);
    ZSTD_outBuffer output{out.data(), out.size(), used};
    std::size_t rc = ZSTD_decompressStream(ds.get(), &output, &input);
    used = output.pos;
    if (ZSTD_isError(rc)) return fail(fmt::format("i/o error: corrupt Zstandard stream ({})", ZSTD_getErrorName(rc)));
    if (rc == 0 && input.pos == input.size) break;
    if (input.pos == input.size && output.pos < output.size)
      return fail("i/o error: unexpected end of Zstandard stream");
  }
  out.resize(used);
  return out;
}

}  // namespace

std::string decompressed_limit_text(std::size_t max_bytes) {
  return fmt::format("i/o error: the entry decompresses to more than {} bytes", max_bytes);
}

bool zip_method_supported(std::uint16_t method) {
  switch (static_cast<ZipMethod>(method)) {
    case ZipMethod::stored:
    case ZipMethod::deflate:
    case ZipMethod::deflate64:
    case ZipMethod::bzip2:
    case ZipMethod::lzma:
    case ZipMethod::zstd:
    case ZipMethod::xz:
      return true;
  }
  return false;
}

Result<std::string> zip_decode(std::uint16_t method, std::uint16_t general_flags, std::span<const std::uint8_t> in,
                               std::size_t size_hint, std::size_t max_bytes) {
  switch (static_cast<ZipMethod>(method)) {
    case ZipMethod::stored:
      return stored(in, max_bytes);
    case ZipMethod::deflate:
      return deflate(in, size_hint, max_bytes);
    case ZipMethod::deflate64:
      return inflate_raw(in, InflateVariant::deflate64, max_bytes);
    case ZipMethod::bzip2:
      return bzip2(in, size_hint, max_bytes);
    case ZipMethod::lzma:
      return lzma_zip(in, general_flags, size_hint, max_bytes);
    case ZipMethod::zstd:
      return zstd(in, size_hint, max_bytes);
    case ZipMethod::xz:
      return xz(in, size_hint, max_bytes);
  }
  return fail(fmt::format("unsupported Zip archive: Compression method {} not supported", method));
}

}  // namespace vorn
