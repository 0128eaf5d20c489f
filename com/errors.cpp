/*
 * Turns failed HRESULTs into dd::Error and back. On the way in, Check takes the thread's error
 * object and keeps it only when the callee claims error info for that interface. Throw then builds
 * the message from that object or from the code. On the way out, Fail publishes a fresh error
 * object, and CurrentExceptionResult maps the exception in flight to a code by its type.
 */
#include "com/errors.hpp"

#include <new>

#include "com/com_ptr.hpp"
#include "com/text.hpp"
#include "host/error.hpp"

namespace dd::com {

namespace {

bool GivesErrorInfo(IUnknown* callee, REFIID iid) {
  if (!callee) return false;
  ComPtr<ISupportErrorInfo> support;
  // An object without ISupportErrorInfo never vouches for the thread's error object.
  if (FAILED(callee->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(support.put()))) || !support) {
    return false;
  }
  // S_FALSE counts as no, like any result other than S_OK.
  return support->InterfaceSupportsErrorInfo(iid) == S_OK;
}

// The defaults "Interface.Member" and "failed with <code>" are each replaced only by a non-null
// text from the error object.
[[noreturn]] void Throw(HRESULT hr, std::string_view interfaceName, std::string_view member, IErrorInfo* info) {
  std::string source = std::string(interfaceName).append(".").append(member);
  std::string message = "failed with " + FormatCode(hr);
  if (info) {
    Bstr s;
    Bstr d;
    if (SUCCEEDED(info->GetSource(s.put())) && s) source = Utf8(s);
    if (SUCCEEDED(info->GetDescription(d.put())) && d) message = Utf8(d);
  }
  throw Error(static_cast<std::int32_t>(hr), std::move(source), std::move(message));
}

}  // namespace

void Check(HRESULT hr, IUnknown* callee, REFIID iid, std::string_view interfaceName, std::string_view member) {
  if (SUCCEEDED(hr)) return;
  // Taken before asking: whatever the answer, the thread keeps no error object.
  ComPtr<IErrorInfo> info;
  // GetErrorInfo answers S_FALSE when the thread has no error object, so only S_OK is kept.
  if (GetErrorInfo(0, info.put()) != S_OK) info = nullptr;
  if (info && !GivesErrorInfo(callee, iid)) info = nullptr;
  Throw(hr, interfaceName, member, info.get());
}

void Check(HRESULT hr, std::string_view interfaceName, std::string_view member) {
  if (SUCCEEDED(hr)) return;
  // Clears any stale error object so that a later Check does not report it.
  SetErrorInfo(0, nullptr);
  Throw(hr, interfaceName, member, nullptr);
}

HRESULT Fail(HRESULT code, std::string_view source, std::string_view description) {
  ComPtr<ICreateErrorInfo> create;
  if (SUCCEEDED(CreateErrorInfo(create.put()))) {
    const auto s = Wide(source);
    const auto d = Wide(description);
    create->SetSource(const_cast<LPOLESTR>(s.c_str()));
    create->SetDescription(const_cast<LPOLESTR>(d.c_str()));
    if (auto info = create.As<IErrorInfo>()) {
      SetErrorInfo(0, info.get());
      return code;
    }
  }
  // No error object of its own: at least none of an earlier failure.
  SetErrorInfo(0, nullptr);
  return code;
}

// Must run inside a catch handler, because the bare throw rethrows the exception in flight;
// bad_alloc comes before std::exception, from which it derives.
HRESULT CurrentExceptionResult(std::string_view source) noexcept {
  try {
    throw;
  } catch (const Error& e) {
    // A dd::Error keeps its own code and source; the caller's source goes unused.
    return Fail(static_cast<HRESULT>(e.Code()), e.Source(), e.Message());
  } catch (const std::bad_alloc&) {
    return Fail(E_OUTOFMEMORY, source, "out of memory");
  } catch (const std::exception& e) {
    return Fail(E_UNEXPECTED, source, e.what());
  } catch (...) {
    return Fail(E_UNEXPECTED, source, "unexpected failure");
  }
}

}  // namespace dd::com
