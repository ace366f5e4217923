/*
 * Parses JSON text into a string vector; a parse exception becomes a failure carrying its message.
 */
#include "stores/string_array.h"

#include "core/json.h"
#include "core/json_read.h"

namespace vorn {

Result<std::vector<std::string>> parse_string_array(std::string_view text) {
  Json value;
  try {
    value = Json::parse(text);
  } catch (const Json::parse_error& e) {
    return fail(e.what());
  }
  return read_json<std::vector<std::string>>(value);
}

}  // namespace vorn
