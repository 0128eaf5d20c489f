// Where a reference stands in the description source, and the messages the
// component reports to the host's diagnostics when a reference does not resolve.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "catalog/request.hpp"

namespace dd::catalog {

// The source files as the messages name them: the two standard include files
// with doubled backslashes, the device's own file with slashes.
inline constexpr std::string_view kUniv5 = R"(00\\02\\0501\\UNIV5)";
inline constexpr std::string_view kCommon7 = R"(00\\03\\0701\\COMMON7)";
inline constexpr std::string_view kCommon7_2 = R"(00\\03\\0702\\CMN7_2)";
inline constexpr std::string_view kDeviceSource = "11/93/0203/Condaro_QMR5Z7";

struct SourcePosition {
  std::string_view file;
  std::int16_t line = 0;
  std::int16_t column = 0;
};

inline constexpr std::string_view kEvaluatesToNothing = "reference evaluates to Nothing";
inline constexpr std::string_view kMustEvaluateToVariable = "reference must evaluate to variable";
// The method bodies' own texts for a reference resolved while they run.
inline constexpr std::string_view kMustEvaluateToCollections = "reference must evaluate to collections";
inline constexpr std::string_view kMustEvaluateToVariableInBody = "reference must evaluate to Variable";
// A menu entry may point to a variable, menu, edit display or method; the text ends in a blank.
inline constexpr std::string_view kMustEvaluateToMenuTarget =
    "reference must evaluate to variables, menus, edit displays, or methods ";

// Sends "file:LLLL,CCC: text" (the line right-aligned in four characters, the
// column in three) to the component model's diagnostics; the caller goes on.
void Report(const Request& request, const SourcePosition& at, std::string_view text);

}  // namespace dd::catalog
