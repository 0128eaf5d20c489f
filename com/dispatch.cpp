#include "com/dispatch.hpp"

#include <cstddef>

namespace dd::com {
namespace {

// Plain data, so that nothing runs at load or unload of the module: the lock
// guards the library and the interfaces looked up in it so far.
struct Found {
  IID iid;
  ITypeInfo* info;
};
constexpr std::size_t kMaxFound = 64;

SRWLOCK g_lock = SRWLOCK_INIT;
ITypeLib* g_library = nullptr;
Found g_found[kMaxFound];
std::size_t g_foundCount = 0;

ITypeInfo* Lookup(REFIID iid) {
  for (std::size_t i = 0; i < g_foundCount; ++i) {
    if (g_found[i].iid == iid) return g_found[i].info;
  }
  return nullptr;
}

class Exclusive {
 public:
  Exclusive() { AcquireSRWLockExclusive(&g_lock); }
  ~Exclusive() { ReleaseSRWLockExclusive(&g_lock); }
  Exclusive(const Exclusive&) = delete;
  Exclusive& operator=(const Exclusive&) = delete;
};

}  // namespace

ComPtr<ITypeInfo> HostTypeInfo(REFIID iid) {
  AcquireSRWLockShared(&g_lock);
  ITypeInfo* hit = Lookup(iid);
  if (hit) hit->AddRef();
  ReleaseSRWLockShared(&g_lock);
  if (hit) return ComPtr<ITypeInfo>::Adopt(hit);

  const Exclusive lock;
  if (ITypeInfo* raced = Lookup(iid)) return ComPtr<ITypeInfo>::Share(raced);
  if (!g_library && FAILED(LoadRegTypeLib(LIBID_KOPAHartTypes, kHostLibraryMajor, kHostLibraryMinor, 0, &g_library))) {
    g_library = nullptr;
    return nullptr;
  }
  ComPtr<ITypeInfo> info;
  if (FAILED(g_library->GetTypeInfoOfGuid(iid, info.put()))) return nullptr;
  // Beyond the table the library alone is kept; interfaces are looked up anew.
  if (g_foundCount < kMaxFound) {
    info->AddRef();
    g_found[g_foundCount++] = {iid, info.get()};
  }
  return info;
}

void ReleaseHostTypeInfo() noexcept {
  const Exclusive lock;
  for (std::size_t i = 0; i < g_foundCount; ++i) g_found[i].info->Release();
  g_foundCount = 0;
  if (g_library) g_library->Release();
  g_library = nullptr;
}

}  // namespace dd::com
