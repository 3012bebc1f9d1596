#pragma once

#include <cstddef>

// The program's operator new is replaced, so these see every thread and every loaded library.

namespace Testing {

/// The number of allocations since the program started.
std::size_t CountAllocations();

/// While it lives, allocation number `index` (from 0) fails. One at a time.
class AllocationFault {
public:
  enum class Lasting { Once, FromThenOn };

  explicit AllocationFault(std::size_t index, Lasting lasting = Lasting::Once);
  AllocationFault(const AllocationFault&) = delete;
  AllocationFault& operator=(const AllocationFault&) = delete;
  ~AllocationFault() { Disarm(); }

  /// Lets allocations succeed again, as the test's own checks need. Returns whether one failed.
  bool Disarm();
};

} // namespace Testing
