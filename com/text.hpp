// Texts cross COM as BSTR (UTF-16); the core keeps UTF-8.
#pragma once

#include <windows.h>
// (first: the other platform headers need it)
#include <oleauto.h>

#include <string>
#include <string_view>

namespace dd::com {

std::wstring Wide(std::string_view utf8);
std::string Utf8(const wchar_t* text, std::size_t length);
// A BSTR (null counts as the empty string).
std::string Utf8(BSTR text);

// An owned BSTR, made from UTF-8.
class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(std::string_view utf8);
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  ~Bstr() { SysFreeString(b_); }
  operator BSTR() const { return b_; }
  BSTR* put() {
    SysFreeString(b_);
    b_ = nullptr;
    return &b_;
  }
  BSTR detach() {
    BSTR b = b_;
    b_ = nullptr;
    return b;
  }

 private:
  BSTR b_ = nullptr;
};

// A new BSTR for an out parameter; the caller frees it.
BSTR NewBstr(std::string_view utf8);

}  // namespace dd::com
