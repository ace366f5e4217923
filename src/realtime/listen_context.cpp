/*
 * Converts ListenContext to and from JSON and maps its response length to a reply token budget.
 * for_each_field lists the eight fields once, in declared order with their keys, so writing and
 * both reading forms agree. Writing gives an object with each absent field as null. Reading takes
 * either an object by key or an array of exactly eight values in the same order.
 */
#include "realtime/listen_context.h"

#include <fmt/format.h>

namespace vorn {

namespace {

constexpr const char* kExpected = "struct ListenContext";

// The fields in declared order, with their JSON keys, as one table for writing and both read forms.
template <class Visit>
Status for_each_field(ListenContext& c, Visit&& visit) {
  VORN_TRY_VOID(visit("description", c.description));
  VORN_TRY_VOID(visit("language", c.language));
  VORN_TRY_VOID(visit("mode", c.mode));
  VORN_TRY_VOID(visit("keywords", c.keywords));
  VORN_TRY_VOID(visit("responseStyle", c.response_style));
  VORN_TRY_VOID(visit("vocabularyLevel", c.vocabulary_level));
  VORN_TRY_VOID(visit("responseLength", c.response_length));
  VORN_TRY_VOID(visit("screenContext", c.screen_context));
  return {};
}

// Must equal the number of visit calls in for_each_field, since array reading checks lengths
// against it.
constexpr std::size_t kFieldCount = 8;

}  // namespace

Json to_json(const ListenContext& context) {
  Json out = Json::object();
  // for_each_field takes a mutable context, so writing visits a copy.
  auto copy = context;
  (void)for_each_field(copy, [&](const char* key, const auto& field) -> Status {
    out[key] = field ? Json(*field) : Json(nullptr);
    return {};
  });
  return out;
}

Result<ListenContext> JsonReader<ListenContext>::read(const Json& value) {
  ListenContext context;
  if (value.is_object()) {
    VORN_TRY_VOID(for_each_field(context, [&](const char* key, auto& field) -> Status {
      field = VORN_TRY(read_field<std::remove_reference_t<decltype(field)>>(value, key));
      return {};
    }));
    return context;
  }
  if (value.is_array()) {
    // Shorter and longer arrays fail with different texts, and neither reads any element.
    if (value.size() < kFieldCount)
      return fail(fmt::format("invalid length {}, expected {} with {} elements", value.size(), kExpected, kFieldCount));
    if (value.size() > kFieldCount)
      return fail(fmt::format("invalid length {}, expected fewer elements in array", value.size()));
    std::size_t index = 0;
    VORN_TRY_VOID(for_each_field(context, [&](const char*, auto& field) -> Status {
      // index moves one element forward per visited field, so element i goes to the i-th declared
      // field.
      field = VORN_TRY(read_json<std::remove_reference_t<decltype(field)>>(value[index++]));
      return {};
    }));
    return context;
  }
  return fail(invalid_type(value, kExpected));
}

// "long" gives 600 tokens and "short" 160. Any other value, or no context, gives 320, the same
// default response_create_message uses for 0.
std::uint32_t reply_budget_for(const std::optional<ListenContext>& context) {
  if (context && context->response_length == "long") return 600;
  if (context && context->response_length == "short") return 160;
  return 320;
}

}  // namespace vorn
