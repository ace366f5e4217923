#include "resume/readers/pdf_reply.h"

#include <cstdint>

namespace vorn {
namespace {

void put_length(std::string& out, std::uint64_t n) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((n >> (8 * i)) & 0xff));
}

// Takes a length and that many bytes from the front of `in`; none when they are not all there.
std::optional<std::string_view> take_counted(std::string_view& in) {
  if (in.size() < 8) return std::nullopt;
  std::uint64_t n = 0;
  for (int i = 0; i < 8; ++i) n |= std::uint64_t{static_cast<unsigned char>(in[i])} << (8 * i);
  in.remove_prefix(8);
  if (n > in.size()) return std::nullopt;
  auto part = in.substr(0, n);
  in.remove_prefix(n);
  return part;
}

}  // namespace

std::string encode_pdf_reply(const Result<PdfImport>& reply) {
  if (!reply) return "E" + reply.error();
  std::string out = "T";
  put_length(out, reply->text.size());
  out += reply->text;
  if (!reply->thumbnail) return out + '\0';
  out += '\1';
  put_length(out, reply->thumbnail->size());
  out.append(reinterpret_cast<const char*>(reply->thumbnail->data()), reply->thumbnail->size());
  return out;
}

// GCC 12 at -O3 takes the thumbnail moved out of `result` for uninitialised (a false positive that
// fails the release build under -Werror).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
std::optional<Result<PdfImport>> decode_pdf_reply(std::string_view in) {
  if (in.empty()) return std::nullopt;
  char kind = in.front();
  in.remove_prefix(1);
  if (kind == 'E') return Result<PdfImport>(fail(std::string(in)));
  if (kind != 'T') return std::nullopt;
  auto text = take_counted(in);
  if (!text || in.empty()) return std::nullopt;
  PdfImport result{std::string(*text), std::nullopt};
  char has_thumbnail = in.front();
  in.remove_prefix(1);
  if (has_thumbnail == '\1') {
    auto png = take_counted(in);
    if (!png) return std::nullopt;
    result.thumbnail.emplace(png->begin(), png->end());
  } else if (has_thumbnail != '\0') {
    return std::nullopt;
  }
  if (!in.empty()) return std::nullopt;
  return Result<PdfImport>(std::move(result));
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace vorn
