// Self-registration: both classes (in-process server with the DLL's full path,
// apartment threading, their type library) and the type library; unregistration
// removes exactly those entries.
#pragma once

#include <windows.h>
// (first: the other platform headers need it)
#include <objbase.h>

namespace dd::com {

HRESULT RegisterServer();
HRESULT UnregisterServer();

}  // namespace dd::com
