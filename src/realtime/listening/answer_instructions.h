#pragma once
// The instructions under which the realtime service writes the user's answers, built from what the
// listen context says and the user's CV text.
#include <optional>
#include <string>
#include <vector>

namespace vorn {

// The listen-context fields the instructions read; an absent field is nullopt.
struct InstructionContext {
  std::optional<std::string> description;
  std::optional<std::string> language;
  std::optional<std::string> mode;
  std::optional<std::vector<std::string>> keywords;
  std::optional<std::string> response_style;
  std::optional<std::string> vocabulary_level;
  std::optional<std::string> response_length;
  std::optional<std::string> screen_context;
};

// `context` nullopt means no context at all, which differs from a context with every field absent.
std::string build_answer_instructions(const std::optional<InstructionContext>& context,
                                      const std::optional<std::string>& cv_text);

}  // namespace vorn
