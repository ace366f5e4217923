#pragma once
#include "core/app.h"
#include "core/result.h"

namespace vorn {

// Brings the running shell into its working state, once, on the main thread, after window "main" was
// created hidden. An error ends the process with "Failed to setup app: {}".
[[nodiscard]] Status setup_app(App& app);

}  // namespace vorn
