#pragma once
// How an update changes the stored listen context: every field the update carries replaces the stored
// one, whatever its value (an empty text or an empty list too); an absent field leaves it unchanged.
// Works on any record with the eight optional fields of the listen context.
#include <optional>

namespace vorn {

template <class Context>
Context merge_listen_context(const std::optional<Context>& stored, const Context& update) {
  if (!stored) return update;
  Context merged = *stored;
  auto take = [](auto& field, const auto& incoming) {
    if (incoming) field = incoming;
  };
  take(merged.description, update.description);
  take(merged.language, update.language);
  take(merged.mode, update.mode);
  take(merged.keywords, update.keywords);
  take(merged.response_style, update.response_style);
  take(merged.vocabulary_level, update.vocabulary_level);
  take(merged.response_length, update.response_length);
  take(merged.screen_context, update.screen_context);
  return merged;
}

}  // namespace vorn
