// The one failure type that crosses the component: a failing host call, a null
// where an object was required, or the component's own run-time error. The COM
// face turns it into an HRESULT with error info; nothing in the core catches it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace dd {

// HRESULT-style codes (named so that they do not clash with the platform's macros).
namespace hresult {
inline constexpr std::int32_t kFail = static_cast<std::int32_t>(0x80004005u);
inline constexpr std::int32_t kPointer = static_cast<std::int32_t>(0x80004003u);
inline constexpr std::int32_t kNoInterface = static_cast<std::int32_t>(0x80004002u);
inline constexpr std::int32_t kInvalidArg = static_cast<std::int32_t>(0x80070057u);
inline constexpr std::int32_t kTypeMismatch = static_cast<std::int32_t>(0x80020005u);
inline constexpr std::int32_t kBadIndex = static_cast<std::int32_t>(0x8002000Bu);
inline constexpr std::int32_t kOverflow = static_cast<std::int32_t>(0x8002000Au);
}  // namespace hresult

class Error : public std::runtime_error {
 public:
  Error(std::int32_t code, std::string source, std::string message)
      : std::runtime_error(source + ": " + message),
        code_(code),
        source_(std::move(source)),
        message_(std::move(message)) {}

  std::int32_t Code() const noexcept { return code_; }
  const std::string& Source() const noexcept { return source_; }
  const std::string& Message() const noexcept { return message_; }

 private:
  std::int32_t code_;
  std::string source_;
  std::string message_;
};

// "0x80070057": how codes are shown to people and in JSON.
std::string FormatCode(std::int32_t code);

}  // namespace dd
