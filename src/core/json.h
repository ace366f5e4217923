#pragma once
// The one JSON type of the program. Ordered, because records keep a fixed key order on the wire.
#include <nlohmann/json.hpp>

namespace vorn {
using Json = nlohmann::ordered_json;
}
