#include "resume/readers/zip_decoders.h"

#include <bzlib.h>
#include <fmt/format.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <array>
#include <memory>
#include <span>

#include "core/owned.h"
#include "resume/readers/deflate64_decoder.h"

namespace vorn {
namespace {

constexpr std::size_t kChunk = 64 * 1024;
// LZMA and XZ dictionaries are allocated as declared: an entry may not ask for more than this.
constexpr std::uint64_t kLzmaMemoryLimit = std::uint64_t{256} << 20;

// Where a decoder writes. An entry is decoded twice: first into one reused chunk, only to count its
// bytes against the cap, then into a buffer of exactly that size. Neither pass ever reallocates, so
// one entry never holds more than its own output (a refused one only the chunk).
class Output {
 public:
  // Counts up to `max_bytes`.
  explicit Output(std::size_t max_bytes) : max_(max_bytes), scratch_(kChunk, '\0') {}
  // Fills `out` with the `size` bytes counted. One spare byte lets a decoder that has written
  // everything take its last step with room to spare, as it had while counting.
  Output(std::string& out, std::size_t size) : max_(size), out_(&out) {
    out.reserve(size + 1);
    out.resize(size + 1);
  }

  // The room for the decoder's next step; empty once the cap is reached.
  std::span<char> window() {
    if (out_) return {out_->data() + used_, out_->size() - used_};
    if (used_ >= max_) return {};
    return {scratch_.data(), std::min(kChunk, max_ - used_)};
  }
  // The decoder wrote `n` bytes into the window it was given.
  void wrote(std::size_t n) { used_ += n; }
  // The bytes written; the filled buffer is cut back to them.
  Result<std::size_t> finish() {
    if (used_ > max_) return fail(decompressed_limit_text(max_));
    if (out_) out_->resize(used_);
    return used_;
  }
  std::size_t max() const { return max_; }

 private:
  std::size_t max_;
  std::string* out_ = nullptr;
  std::string scratch_;
  std::size_t used_ = 0;
};

// The output reached the cap: an error only when the decoder still has bytes to give.
Status limit(const Output& out) {
  return fail(decompressed_limit_text(out.max()));
}

Status deflate(std::span<const std::uint8_t> in, Output& out) {
  z_stream zs{};
  if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) return fail("i/o error: could not start the deflate decoder");
  Owned<z_stream, inflateEnd> guard(&zs);
  zs.next_in = const_cast<Bytef*>(in.data());
  zs.avail_in = static_cast<uInt>(std::min<std::size_t>(in.size(), UINT32_MAX));
  for (;;) {
    auto room = out.window();
    if (room.empty()) return limit(out);
    zs.next_out = reinterpret_cast<Bytef*>(room.data());
    zs.avail_out = static_cast<uInt>(std::min<std::size_t>(room.size(), UINT32_MAX));
    uInt offered = zs.avail_out;
    int rc = inflate(&zs, Z_NO_FLUSH);
    out.wrote(offered - zs.avail_out);
    if (rc == Z_STREAM_END) return {};
    if (rc == Z_BUF_ERROR && zs.avail_out != 0) return fail("i/o error: unexpected end of deflate stream");
    if (rc != Z_OK && rc != Z_BUF_ERROR)
      return fail(fmt::format("i/o error: corrupt deflate stream ({})", zs.msg ? zs.msg : "unknown"));
  }
}

Status bzip2(std::span<const std::uint8_t> in, Output& out) {
  bz_stream bs{};
  if (BZ2_bzDecompressInit(&bs, 0, 0) != BZ_OK) return fail("i/o error: could not start the bzip2 decoder");
  Owned<bz_stream, BZ2_bzDecompressEnd> guard(&bs);
  bs.next_in = const_cast<char*>(reinterpret_cast<const char*>(in.data()));
  bs.avail_in = static_cast<unsigned>(std::min<std::size_t>(in.size(), UINT32_MAX));
  for (;;) {
    auto room = out.window();
    if (room.empty()) return limit(out);
    bs.next_out = room.data();
    bs.avail_out = static_cast<unsigned>(std::min<std::size_t>(room.size(), UINT32_MAX));
    unsigned offered = bs.avail_out;
    int rc = BZ2_bzDecompress(&bs);
    out.wrote(offered - bs.avail_out);
    if (rc == BZ_STREAM_END) return {};
    if (rc != BZ_OK) return fail(fmt::format("i/o error: corrupt bzip2 stream ({})", rc));
    if (bs.avail_in == 0 && bs.avail_out != 0) return fail("i/o error: unexpected end of bzip2 stream");
  }
}

Status run_lzma(lzma_stream& ls, std::span<const std::uint8_t> in, Output& out) {
  Owned<lzma_stream, lzma_end> guard(&ls);
  ls.next_in = in.data();
  ls.avail_in = in.size();
  for (;;) {
    auto room = out.window();
    if (room.empty()) return limit(out);
    ls.next_out = reinterpret_cast<std::uint8_t*>(room.data());
    ls.avail_out = room.size();
    lzma_ret rc = lzma_code(&ls, LZMA_FINISH);
    out.wrote(room.size() - ls.avail_out);
    if (rc == LZMA_STREAM_END) return {};
    if (rc == LZMA_BUF_ERROR) return fail("i/o error: unexpected end of LZMA stream");
    if (rc != LZMA_OK) return fail(fmt::format("i/o error: corrupt LZMA stream ({})", static_cast<int>(rc)));
  }
}

// ZIP's LZMA entries start with a version (2 bytes), the property size (2 bytes) and the five
// property bytes; the raw LZMA data follows. Rebuilt as a .lzma header for liblzma's decoder, which
// stops after the declared size when the entry has no end marker.
Status lzma_zip(std::span<const std::uint8_t> in, std::uint16_t flags, std::uint64_t declared_size, Output& out) {
  if (in.size() < 9 || (in[2] | (in[3] << 8)) != 5) return fail("i/o error: invalid LZMA header");
  constexpr std::uint16_t kEndMarker = 1u << 1;
  std::uint64_t size = (flags & kEndMarker) ? UINT64_MAX : declared_size;
  std::string stream(reinterpret_cast<const char*>(in.data() + 4), 5);
  for (int i = 0; i < 8; ++i) stream.push_back(static_cast<char>((size >> (8 * i)) & 0xff));
  stream.append(reinterpret_cast<const char*>(in.data() + 9), in.size() - 9);
  lzma_stream ls = LZMA_STREAM_INIT;
  if (lzma_alone_decoder(&ls, kLzmaMemoryLimit) != LZMA_OK) return fail("i/o error: could not start the LZMA decoder");
  auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size());
  return run_lzma(ls, bytes, out);
}

Status xz(std::span<const std::uint8_t> in, Output& out) {
  lzma_stream ls = LZMA_STREAM_INIT;
  if (lzma_stream_decoder(&ls, kLzmaMemoryLimit, 0) != LZMA_OK)
    return fail("i/o error: could not start the XZ decoder");
  return run_lzma(ls, in, out);
}

Status zstd(std::span<const std::uint8_t> in, Output& out) {
  Owned<ZSTD_DStream, ZSTD_freeDStream> ds(ZSTD_createDStream());
  if (!ds) return fail("i/o error: could not start the Zstandard decoder");
  // A 128 MiB window at most: a frame may not ask for more memory than that.
  ZSTD_DCtx_setParameter(ds.get(), ZSTD_d_windowLogMax, 27);
  ZSTD_inBuffer input{in.data(), in.size(), 0};
  for (;;) {
    auto room = out.window();
    if (room.empty()) return limit(out);
    ZSTD_outBuffer output{room.data(), room.size(), 0};
    std::size_t rc = ZSTD_decompressStream(ds.get(), &output, &input);
    out.wrote(output.pos);
    if (ZSTD_isError(rc)) return fail(fmt::format("i/o error: corrupt Zstandard stream ({})", ZSTD_getErrorName(rc)));
    if (rc == 0 && input.pos == input.size) return {};
    if (input.pos == input.size && output.pos < output.size)
      return fail("i/o error: unexpected end of Zstandard stream");
  }
}

Status decode(ZipMethod method, std::uint16_t general_flags, std::span<const std::uint8_t> in,
              std::uint64_t declared_size, Output& out) {
  switch (method) {
    case ZipMethod::deflate:
      return deflate(in, out);
    case ZipMethod::bzip2:
      return bzip2(in, out);
    case ZipMethod::lzma:
      return lzma_zip(in, general_flags, declared_size, out);
    case ZipMethod::zstd:
      return zstd(in, out);
    case ZipMethod::xz:
      return xz(in, out);
    case ZipMethod::stored:
    case ZipMethod::deflate64:
      break;
  }
  return fail(fmt::format("unsupported Zip archive: Compression method {} not supported", static_cast<int>(method)));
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
                               std::uint64_t declared_size, std::size_t max_bytes) {
  if (!zip_method_supported(method))
    return fail(fmt::format("unsupported Zip archive: Compression method {} not supported", method));
  auto kind = static_cast<ZipMethod>(method);
  if (kind == ZipMethod::stored) {
    if (in.size() > max_bytes) return fail(decompressed_limit_text(max_bytes));
    return std::string(reinterpret_cast<const char*>(in.data()), in.size());
  }
  if (kind == ZipMethod::deflate64) return inflate_raw(in, InflateVariant::deflate64, max_bytes);
  Output counting(max_bytes);
  VORN_TRY_VOID(decode(kind, general_flags, in, declared_size, counting));
  std::size_t size = VORN_TRY(counting.finish());
  std::string out;
  Output filling(out, size);
  VORN_TRY_VOID(decode(kind, general_flags, in, declared_size, filling));
  VORN_TRY_VOID(filling.finish());
  return out;
}

}  // namespace vorn
