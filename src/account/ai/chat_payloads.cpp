/*
 * Looks up the pieces and usage in a parsed stream payload without throwing. Every step goes
 * through member, which answers null for a non-object or a missing key, so a malformed payload
 * yields null rather than an exception. The returned pointers point into `payload` and are valid
 * only while it lives.
 */
#include "account/ai/chat_payloads.h"

#include <string_view>

namespace vorn {
namespace {

const Json* member(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

bool has_type(const Json& payload, std::string_view type) {
  const Json* value = member(payload, "type");
  return value && value->is_string() && value->get_ref<const std::string&>() == type;
}

}  // namespace

const Json* openai_piece(const Json& payload) {
  // The JSON pointer's "0" is the first item of an array or the member "0" of an object.
  const Json* choices = member(payload, "choices");
  if (!choices) return nullptr;
  // An empty array yields no piece, and so does a "choices" that is neither an array nor an object
  // holding "0".
  const Json* first = choices->is_array() ? (choices->empty() ? nullptr : &choices->front()) : member(*choices, "0");
  const Json* delta = first ? member(*first, "delta") : nullptr;
  const Json* content = delta ? member(*delta, "content") : nullptr;
  return content && content->is_string() ? content : nullptr;
}

const Json* openai_usage(const Json& payload) {
  const Json* usage = member(payload, "usage");
  return usage && !usage->is_null() ? usage : nullptr;
}

const Json* claude_piece(const Json& payload) {
  if (!has_type(payload, "text_delta")) return nullptr;
  const Json* text = member(payload, "text");
  return text && text->is_string() ? text : nullptr;
}

const Json* claude_usage_member(const Json& payload) {
  return has_type(payload, "usage") ? member(payload, "usage") : nullptr;
}

}  // namespace vorn
