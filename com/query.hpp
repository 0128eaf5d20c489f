// QueryInterface for an object that answers each interface it knows with one pointer.
#pragma once

#include <windows.h>
// (first: the other platform headers need it)
#include <objbase.h>

#include <initializer_list>

namespace dd::com {

template <class I, class Self>
HRESULT QueryFor(Self* self, REFIID iid, void** out, std::initializer_list<IID> known) {
  if (!out) return E_POINTER;
  for (const IID& k : known) {
    if (k == iid) {
      *out = static_cast<I*>(self);
      self->AddRef();
      return S_OK;
    }
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

}  // namespace dd::com
