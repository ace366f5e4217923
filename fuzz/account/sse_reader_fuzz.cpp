// The reader must hand on the same payloads however the body is cut into chunks.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "account/http/sse_reader.h"

namespace {

// Feeds the body in two chunks split at cut and records each payload as compact JSON. Invalid
// UTF-8 is replaced so that dumping does not throw.
std::vector<std::string> read(std::string_view body, std::size_t cut) {
  vorn::SseReader reader;
  std::vector<std::string> seen;
  auto keep = [&](const vorn::Json& payload) {
    seen.push_back(payload.dump(-1, ' ', false, vorn::Json::error_handler_t::replace));
    return true;
  };
  reader.feed(body.substr(0, cut), keep);
  reader.feed(body.substr(cut), keep);
  return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
  // The first byte picks a cut from 0 to the body size. The reference read cuts at the size,
  // giving the whole body and then an empty chunk.
  std::size_t cut = body.empty() ? 0 : data[0] % (body.size() + 1);
  if (read(body, cut) != read(body, body.size())) std::abort();
  return 0;
}
