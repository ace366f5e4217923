#pragma once
// The end of a chat stream that ended normally: the usage report when the kept usage carries an
// integer total, then "text-chat-end" to the invoking window.
#include <optional>
#include <string>

#include "core/app.h"
#include "usage/usage_finalize.h"

namespace vorn {

struct ChatEnd {
  std::optional<UsageFinalizeContext> finalize;  // none: no usage report (the screenshot question)
  std::string window;
  std::optional<std::string> model;
  Json usage;                           // the kept usage; null when none was kept
  std::optional<std::string> provider;  // "anthropic" for the Claude stream
};

void finish_chat_stream(App& app, const ChatEnd& end);

// The same value with object keys in ascending byte order at every level.
Json sorted_keys(const Json& value);

}  // namespace vorn
