#pragma once
#include <memory>

#include "platform/keychain.h"

namespace vorn {

// The Secret Service item with attributes service "vorn-app" and account "session-token". There is no
// other place: when no Secret Service answers, every call fails with its error text.
std::shared_ptr<Keychain> make_libsecret_keychain();

}  // namespace vorn
