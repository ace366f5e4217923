/*
 * Ends a chat stream that ended normally: finish_chat_stream starts the usage report first, when
 * one applies, then emits the end event, whose usage has its object keys sorted by sorted_keys.
 */
#include "account/ai/chat_end.h"

#include <algorithm>
#include <vector>

#include "core/native_events.h"
#include "usage/token_count.h"

namespace vorn {

Json sorted_keys(const Json& value) {
  // Arrays keep their order, with each item sorted in turn; scalars come back unchanged.
  if (value.is_array()) {
    Json out = Json::array();
    for (const auto& item : value) out.push_back(sorted_keys(item));
    return out;
  }
  if (!value.is_object()) return value;
  std::vector<std::string> keys;
  for (const auto& item : value.items()) keys.push_back(item.key());
  std::ranges::sort(keys);
  Json out = Json::object();
  for (const auto& key : keys) out[key] = sorted_keys(value.at(key));
  return out;
}

void finish_chat_stream(App& app, const ChatEnd& end) {
  // The report needs a finalize context, an object usage with a total_tokens member, and
  // token_count accepting that member; otherwise the end event still goes out.
  if (end.finalize && end.usage.is_object()) {
    auto total = end.usage.find("total_tokens");
    if (total != end.usage.end())
      if (auto tokens = token_count(*total)) start_finalize_usage(app, *end.finalize, *tokens);
  }
  Json payload = Json::object();
  payload["model"] = end.model ? Json(*end.model) : Json(nullptr);
  if (end.provider) payload["provider"] = *end.provider;
  payload["success"] = true;
  payload["usage"] = sorted_keys(end.usage);
  app.events.emit_to(end.window, native_event::text_chat_end, std::move(payload));
}

}  // namespace vorn
