// Heap allocations of this program, counted while a pass runs: the benchmark
// binary replaces the global operator new, so what it counts is every
// allocation made between Start and Stop, by anyone.
#pragma once

#include <cstdint>

namespace ddbench {

class AllocationCount {
 public:
  AllocationCount();
  ~AllocationCount();
  AllocationCount(const AllocationCount&) = delete;
  AllocationCount& operator=(const AllocationCount&) = delete;

  // Allocations since construction.
  std::uint64_t Count() const;

 private:
  std::uint64_t start_;
};

}  // namespace ddbench
