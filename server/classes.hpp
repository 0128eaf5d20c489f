// The server's two classes, created by the class factory.
#pragma once

#include <windows.h>
// (first: the other platform headers need it)
#include <objbase.h>

#include <new>

namespace dd::com {

// {D55E9280-1673-4B9F-96CC-742929A46571}: _KernelInformation, the default interface (no members).
inline constexpr IID kIID_KernelInformationDefault = {
    0xD55E9280, 0x1673, 0x4B9F, {0x96, 0xCC, 0x74, 0x29, 0x29, 0xA4, 0x65, 0x71}};
// {8451942B-6166-418B-9FAC-08895633E3F6}: _DDDataModel, the default interface (no members).
inline constexpr IID kIID_DDDataModelDefault = {
    0x8451942B, 0x6166, 0x418B, {0x9F, 0xAC, 0x08, 0x89, 0x56, 0x33, 0xE3, 0xF6}};
inline constexpr CLSID kCLSID_KernelInformation = {
    0x4C708C69, 0xE3E4, 0x4360, {0x8B, 0x3C, 0x4B, 0xDF, 0x1B, 0xF7, 0x0F, 0xE6}};
inline constexpr CLSID kCLSID_DDDataModel = {
    0x4B5E1D97, 0x111C, 0x4EC9, {0x94, 0x0F, 0x9A, 0x39, 0x6B, 0xDB, 0xA2, 0x84}};
// {BD06AE11-A138-44D5-9408-2E674C10009D}: the component's type library.
inline constexpr GUID kLIBID_Component = {0xBD06AE11, 0xA138, 0x44D5, {0x94, 0x08, 0x2E, 0x67, 0x4C, 0x10, 0x00, 0x9D}};

HRESULT CreateKernelInformation(REFIID iid, void** out);
HRESULT CreateDDDataModel(REFIID iid, void** out);

// Gives out *object as interface iid when iid is one of those listed.
template <class Object>
HRESULT CreateAndQuery(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  Object* object = new (std::nothrow) Object();
  if (!object) return E_OUTOFMEMORY;
  const HRESULT hr = object->QueryInterface(iid, out);
  object->Release();
  return hr;
}

}  // namespace dd::com
