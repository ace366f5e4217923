#include "realtime/listening/question_detection.h"

namespace vorn {

std::string response_create_text(std::uint32_t max_output_tokens) {
  Json message = Json::object();
  message["response"] = {{"max_output_tokens", max_output_tokens}, {"output_modalities", Json::array({"text"})}};
  message["type"] = "response.create";
  return message.dump();
}

void emit_question_promoted(EventSink& events, const Promotion& promotion) {
  try {
    events.emit_to_all("realtime:question-promoted", Json{{"question", promotion.question}, {"priority", promotion.priority}});
  } catch (...) {
    // A page that cannot be reached does not stop the answer already queued.
  }
}

}  // namespace vorn
