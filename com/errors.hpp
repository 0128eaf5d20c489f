// Failures across COM: a failed HRESULT with its error info becomes a dd::Error on
// the way in, and a dd::Error becomes an HRESULT with error info on the way out.
// Nothing crosses the boundary as a C++ exception.
#pragma once

#include <windows.h>
// (first: the other platform headers need it)
#include <oleauto.h>

#include <string_view>

namespace dd::com {

// Throws dd::Error for a failed call of the callee's interface iid: the code, with
// source and description from the thread's error info when the callee says it
// sets it for iid, else "Interface.Member" and the code. The thread's error info
// is taken either way, so that it never reaches a later failure.
void Check(HRESULT hr, IUnknown* callee, REFIID iid, std::string_view interfaceName, std::string_view member);

// The same for a call with no object to ask (a platform function): the code alone.
void Check(HRESULT hr, std::string_view interfaceName, std::string_view member);

// ISupportErrorInfo of an object whose every failure on interface I carries
// error info (the object answers IUnknown for it).
template <class I>
class ErrorInfoOf : public ISupportErrorInfo {
 public:
  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) override {
    return iid == __uuidof(I) ? S_OK : S_FALSE;
  }
};

// Sets the thread's error info and returns the code.
HRESULT Fail(HRESULT code, std::string_view source, std::string_view description);

// Runs fn and turns whatever it throws into an HRESULT with error info.
template <class Fn>
HRESULT Boundary(std::string_view source, Fn&& fn) noexcept;

HRESULT CurrentExceptionResult(std::string_view source) noexcept;

template <class Fn>
HRESULT Boundary(std::string_view source, Fn&& fn) noexcept {
  try {
    fn();
    return S_OK;
  } catch (...) {
    return CurrentExceptionResult(source);
  }
}

}  // namespace dd::com
