// dd::Variant <-> VARIANT, kind for kind. Objects are mapped by the side that
// knows them (a host proxy in the component, a host object in the test host).
#pragma once

#include <windows.h>
// (first: the other platform headers need it)
#include <oleauto.h>

#include "host/variant.hpp"

namespace dd::com {

using ObjectToCom = IUnknown* (*)(const Ptr<HostObject>& object);  // returns a new reference
using ObjectFromCom = Ptr<HostObject> (*)(IUnknown* object);

// An owned VARIANT.
class VariantHolder {
 public:
  VariantHolder() { VariantInit(&v_); }
  VariantHolder(const VariantHolder&) = delete;
  VariantHolder& operator=(const VariantHolder&) = delete;
  ~VariantHolder() { VariantClear(&v_); }
  VARIANT* get() { return &v_; }
  const VARIANT& value() const { return v_; }
  operator VARIANT() const { return v_; }  // a borrowed copy for [in] arguments

 private:
  VARIANT v_;
};

// Writes value into out (which must be empty).
void ToVariant(const Variant& value, VARIANT& out, ObjectToCom objects);
// A kind that the core does not know is a type mismatch error.
Variant FromVariant(const VARIANT& value, ObjectFromCom objects);

}  // namespace dd::com
