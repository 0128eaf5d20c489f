// What the server keeps for the platform: its own module handle and the count of
// live objects and factory locks that DllCanUnloadNow answers from.
#pragma once

#include <windows.h>
// (first: the other platform headers need it)
#include <atomic>
#include <string>

namespace dd::com {

HMODULE ThisModule();
// The full path of the loaded DLL.
std::wstring ModulePath();

void ObjectCreated();
void ObjectDestroyed();
void Lock(bool lock);
bool CanUnload();

// Reference counting and QueryInterface over a fixed list of interfaces; every
// instance counts as a live object of the server.
template <class Derived>
class Counted {
 public:
  Counted() { ObjectCreated(); }
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;
  virtual ~Counted() { ObjectDestroyed(); }

 protected:
  ULONG AddRefImpl() { return ++refs_; }
  ULONG ReleaseImpl() {
    const ULONG left = --refs_;
    if (left == 0) delete static_cast<Derived*>(this);
    return left;
  }

 private:
  std::atomic<ULONG> refs_{1};
};

}  // namespace dd::com
