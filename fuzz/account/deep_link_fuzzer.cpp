// Any text given as a sign-in link is read without fault, and decodes to valid UTF-8.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "account/deep_link_url.h"
#include "core/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  (void)vorn::describe_for_log(text);
  auto query = vorn::parse_deep_link(text);
  std::string_view raw = query ? std::string_view(query->query) : std::string_view(text);
  for (const auto& [key, value] : vorn::parse_query(raw))
    if (!vorn::utf8::is_valid(key) || !vorn::utf8::is_valid(value)) std::abort();
  return 0;
}
