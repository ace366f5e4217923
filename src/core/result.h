#pragma once
#include <expected>
#include <string>

namespace vorn {

// A fallible value: the value, or the message text the caller (often a page) receives.
template <class T>
using Result = std::expected<T, std::string>;

using Status = Result<void>;

inline std::unexpected<std::string> fail(std::string message) {
  return std::unexpected(std::move(message));
}

}  // namespace vorn

// Early return of the error of an expression yielding std::expected; evaluates to its value.
#define VORN_TRY(expr)                                                                  \
  ({                                                                                    \
    auto&& vorn_try_result_ = (expr);                                                   \
    if (!vorn_try_result_) return std::unexpected(std::move(vorn_try_result_).error()); \
    std::move(vorn_try_result_).value();                                                \
  })

// The same for expressions yielding std::expected<void, ...>.
#define VORN_TRY_VOID(expr)                                                             \
  do {                                                                                  \
    auto&& vorn_try_result_ = (expr);                                                   \
    if (!vorn_try_result_) return std::unexpected(std::move(vorn_try_result_).error()); \
  } while (0)
