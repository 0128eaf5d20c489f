#include "catalog/diagnostics.hpp"

namespace dd::catalog {
namespace {

std::string RightAligned(std::int16_t number, std::size_t width) {
  auto text = std::to_string(number);
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

}  // namespace

std::string DiagnosticMessage(const SourcePosition& at, std::string_view text) {
  std::string message(at.file);
  message.append(":").append(RightAligned(at.line, 4)).append(",").append(RightAligned(at.column, 3));
  message.append(": ").append(text);
  return message;
}

void Report(const Request& request, const SourcePosition& at, std::string_view text) {
  Needed(request.Model().get_Diagnostics(), "IDDHostComponentModel", "ComponentModel.Diagnostics")
      ->ReportError(DiagnosticMessage(at, text));
}

}  // namespace dd::catalog
