// Throughput of the streamed-reply reader (chat answers arrive as many small "data: " lines) and the
// cost of reading one sign-in link.
#include <benchmark/benchmark.h>

#include "account/deep_link_url.h"
#include "net/sse_reader.h"

namespace vorn {
namespace {

// Each line is one SSE event ended by a blank line; the "[DONE]" line ends the body with a single
// newline.
std::string chat_body(int lines) {
  std::string body;
  for (int i = 0; i < lines; ++i)
    body += R"(data: {"choices":[{"delta":{"content":"un mot é "}}],"usage":null})"
            "\n\n";
  body += "data: [DONE]\n";
  return body;
}

void BM_SseReader(benchmark::State& state) {
  const std::string body = chat_body(2000);
  // The slice size: at 16 bytes each event is split over many feeds, at 16384 the body arrives in
  // a few large pieces.
  const auto chunk = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    SseReader reader;
    std::size_t pieces = 0;
    for (std::size_t at = 0; at < body.size(); at += chunk)
      reader.feed(std::string_view(body).substr(at, chunk), [&](const Json&) { return ++pieces > 0; });
    benchmark::DoNotOptimize(pieces);
  }
  // Every iteration feeds the whole body once.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_SseReader)->Arg(16)->Arg(1024)->Arg(16384);

void BM_DeepLink(benchmark::State& state) {
  const std::string url = "vorn://auth?source=desktop&code=4f9c1e0b7a2d4e6f8a1b3c5d7e9f0a2b&state=xyz";
  for (auto _ : state) {
    // Times the parse of the link, the split of its query and the lookup of the code value
    // together.
    auto parsed = parse_deep_link(url);
    auto pairs = parse_query(parsed->query);
    benchmark::DoNotOptimize(find_query_value(pairs, {"code", "auth_code"}));
  }
}
BENCHMARK(BM_DeepLink);

}  // namespace
}  // namespace vorn
