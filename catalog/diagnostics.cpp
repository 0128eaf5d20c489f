#include "catalog/diagnostics.hpp"

#include <array>

namespace dd::catalog {
namespace {

// Composes the message into a fixed buffer: reporting on a request that
// succeeds allocates nothing. The source positions and fixed texts are short;
// a message that does not fit is composed on the heap instead.
class Message {
 public:
  Message(const SourcePosition& at, std::string_view text) {
    Append(at.file);
    Append(":");
    AppendRightAligned(at.line, 4);
    Append(",");
    AppendRightAligned(at.column, 3);
    Append(": ");
    Append(text);
  }
  std::string_view View() const { return overflow_.empty() ? std::string_view(buffer_.data(), size_) : overflow_; }

 private:
  void Append(std::string_view part) {
    if (overflow_.empty() && size_ + part.size() <= buffer_.size()) {
      part.copy(buffer_.data() + size_, part.size());
      size_ += part.size();
      return;
    }
    if (overflow_.empty()) overflow_.assign(buffer_.data(), size_);
    overflow_.append(part);
  }
  void AppendRightAligned(std::int16_t number, std::size_t width) {
    std::array<char, 8> digits{};
    std::size_t n = 0;
    const bool negative = number < 0;
    auto magnitude = static_cast<std::uint32_t>(negative ? -static_cast<std::int32_t>(number) : number);
    do {
      digits[n++] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    if (negative) digits[n++] = '-';
    for (std::size_t pad = n; pad < width; ++pad) Append(" ");
    while (n > 0) Append(std::string_view(&digits[--n], 1));
  }

  std::array<char, 160> buffer_{};
  std::size_t size_ = 0;
  std::string overflow_;
};

}  // namespace

void Report(const Request& request, const SourcePosition& at, std::string_view text) {
  const Message message(at, text);
  Needed(request.Model().get_Diagnostics(), "IDDHostComponentModel", "ComponentModel.Diagnostics")
      ->ReportError(message.View());
}

}  // namespace dd::catalog
