#pragma once
// The usage report after a chat answer that carried a token total. Nobody waits for it: a failure
// only writes a warning under the target "app_lib::usage".
#include <cstdint>
#include <string>

#include "core/app.h"

namespace vorn {

struct UsageFinalizeContext {
  std::string token;
  std::string tier;     // "premium", "standard" or "economy"
  std::string feature;  // "vision" or "ask"
};

// "vision" for exactly "vision", else "ask".
std::string usage_feature_label(const std::optional<std::string>& feature);

// Sends the report and logs a failure; blocks for one request.
void finalize_usage(const UsageFinalizeContext& context, std::int64_t tokens_used);
// Runs finalize_usage as a task of its own on the runtime's blocking pool.
void start_finalize_usage(App& app, UsageFinalizeContext context, std::int64_t tokens_used);

}  // namespace vorn
