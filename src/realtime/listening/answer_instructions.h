#pragma once
// The instructions under which the realtime service writes the user's answers, built from what the
// listen context says and the user's CV text.
#include <optional>
#include <string>

#include "realtime/listen_context.h"

namespace vorn {

// `context` nullopt means no context at all, which differs from a context with every field absent.
std::string build_answer_instructions(const std::optional<ListenContext>& context,
                                      const std::optional<std::string>& cv_text);

}  // namespace vorn
