/*
 * Converts between UTF-8 and UTF-16 with the platform's code page functions. Each conversion calls
 * once to learn the needed length and again to fill a buffer of exactly that size. BSTRs are built
 * from the UTF-16 text.
 */
#include "com/text.hpp"

#include <windows.h>
// (first: the other platform headers need it)
#include <new>

namespace dd::com {

std::wstring Wide(std::string_view utf8) {
  // Empty input returns at once; both conversions are skipped.
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::string Utf8(const wchar_t* text, std::size_t length) {
  if (length == 0) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), out.data(), n, nullptr, nullptr);
  return out;
}

// SysStringLen counts characters without the terminator, so embedded nulls survive the conversion.
std::string Utf8(BSTR text) { return text ? Utf8(text, SysStringLen(text)) : std::string(); }

BSTR NewBstr(std::string_view utf8) {
  const auto wide = Wide(utf8);
  BSTR b = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
  // Allocation failure becomes bad_alloc, which CurrentExceptionResult turns into E_OUTOFMEMORY.
  if (!b) throw std::bad_alloc();
  return b;
}

Bstr::Bstr(std::string_view utf8) : b_(NewBstr(utf8)) {}

}  // namespace dd::com
