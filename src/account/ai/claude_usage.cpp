/*
 * Normalizes a usage payload to three counts, each read through token_count; a count is 0 when it
 * is missing or unreadable, or when the payload is not an object.
 */
#include "account/ai/claude_usage.h"

#include "usage/token_count.h"

namespace vorn {
namespace {

std::optional<std::int64_t> count_member(const Json& usage, const char* key) {
  if (!usage.is_object()) return std::nullopt;
  auto it = usage.find(key);
  return it == usage.end() ? std::nullopt : token_count(*it);
}

}  // namespace

Json claude_usage(const Json& usage) {
  auto input = count_member(usage, "input_tokens").value_or(0);
  auto output = count_member(usage, "output_tokens").value_or(0);
  // With {"input_tokens": 10, "output_tokens": 5} the total is 15; an explicit total_tokens wins
  // even when it differs from the sum.
  auto total = count_member(usage, "total_tokens").value_or(add_tokens(input, output));
  Json kept = Json::object();
  kept["input_tokens"] = input;
  kept["output_tokens"] = output;
  kept["total_tokens"] = total;
  return kept;
}

}  // namespace vorn
