/*
 * Replaces the global operator new and delete forms so that heap allocations made anywhere in the
 * binary can be counted. A process-wide counter goes up on each allocation while at least one
 * AllocationCount is alive. Each AllocationCount records that counter when it is built, and Count
 * reports the difference. Memory comes from malloc, or from aligned_alloc for over-aligned
 * requests, and every delete form shown returns it with free.
 */
#include "bench/allocation_count.hpp"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialised: counting works from the first allocation on.
std::atomic<int> counting{0};
// Never reset: each counter object measures by subtracting its own start value, so overlapping
// counters each see their own span.
std::atomic<std::uint64_t> allocations{0};
// DD_BENCH_ALLOCATION_BACKTRACES=1 prints where each counted allocation was made.
std::atomic<bool> backtraces{false};

void PrintBacktrace() {
  // backtrace may allocate on its first use: that one is not traced again.
  static thread_local bool inside = false;
  // Set while tracing, so an allocation made by backtrace itself is counted but not traced, which
  // keeps this from recursing.
  if (inside) return;
  inside = true;
  void* frames[24];
  backtrace_symbols_fd(frames, backtrace(frames, 24), STDERR_FILENO);
  static constexpr char kEnd[] = "----\n";
  [[maybe_unused]] const auto written = write(STDERR_FILENO, kEnd, sizeof kEnd - 1);
  inside = false;
}

void* Allocate(std::size_t size, std::size_t alignment) {
  // counting is a nesting count that is nonzero while any AllocationCount exists. The count is
  // taken before allocating, so a nothrow request that then fails still counts.
  if (counting.load(std::memory_order_relaxed) > 0) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (backtraces.load(std::memory_order_relaxed)) PrintBacktrace();
  }
  // A zero-byte request still gets a real block: malloc(0) may answer null, which would make
  // operator new throw.
  if (size == 0) size = 1;
  if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
  // aligned_alloc wants a multiple of the alignment.
  return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment = alignof(std::max_align_t)) {
  if (void* p = Allocate(size, alignment)) return p;
  throw std::bad_alloc();
}

}  // namespace

namespace ddbench {

AllocationCount::AllocationCount() : start_(allocations.load()) {
  const char* trace = std::getenv("DD_BENCH_ALLOCATION_BACKTRACES");
  backtraces.store(trace && *trace == '1');
  counting.fetch_add(1);
}
AllocationCount::~AllocationCount() { counting.fetch_sub(1); }
std::uint64_t AllocationCount::Count() const { return allocations.load() - start_; }

}  // namespace ddbench

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, std::align_val_t al) {
  return AllocateOrThrow(size, static_cast<std::size_t>(al));
}
void* operator new[](std::size_t size, std::align_val_t al) {
  return AllocateOrThrow(size, static_cast<std::size_t>(al));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size, alignof(std::max_align_t));
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size, alignof(std::max_align_t));
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
