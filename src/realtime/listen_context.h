#pragma once
// What the user tells the assistant about the conversation it listens to, and the store of the one
// current context. The merge rules of updates belong to the listen-context commands.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/guarded.h"
#include "core/json.h"
#include "core/json_read.h"

namespace vorn {

struct ListenContext {
  std::optional<std::string> description;
  std::optional<std::string> language;
  std::optional<std::string> mode;
  std::optional<std::vector<std::string>> keywords;
  std::optional<std::string> response_style;
  std::optional<std::string> vocabulary_level;
  std::optional<std::string> response_length;
  std::optional<std::string> screen_context;

  bool operator==(const ListenContext&) const = default;
};

// All eight keys in declared order, an absent field as null.
Json to_json(const ListenContext& context);

// Reads the object form (unknown keys ignored, null = absent) or the array form of exactly eight elements.
template <>
struct JsonReader<ListenContext> {
  static Result<ListenContext> read(const Json& value);
};

using ListenContextStore = Guarded<std::optional<ListenContext>>;

// The reply token budget a context's answer length selects: "long" 600, "short" 160, otherwise 320.
std::uint32_t reply_budget_for(const std::optional<ListenContext>& context);

}  // namespace vorn
