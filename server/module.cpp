#include "server/module.hpp"

#include <string>

#include "com/dispatch.hpp"

namespace dd::com {
namespace {

HMODULE g_module = nullptr;
std::atomic<long> g_objects{0};
std::atomic<long> g_locks{0};

}  // namespace

HMODULE ThisModule() { return g_module; }

std::wstring ModulePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(g_module, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

void ObjectCreated() { ++g_objects; }
void ObjectDestroyed() { --g_objects; }
void Lock(bool lock) { lock ? ++g_locks : --g_locks; }
bool CanUnload() { return g_objects == 0 && g_locks == 0; }

}  // namespace dd::com

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    dd::com::g_module = instance;
    DisableThreadLibraryCalls(instance);
  }
  // Unloaded while the process goes on: let go of the host library. At process
  // exit the libraries it lives in may be gone already, so it is left alone.
  if (reason == DLL_PROCESS_DETACH && !reserved) dd::com::ReleaseHostTypeInfo();
  return TRUE;
}
