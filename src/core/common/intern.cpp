#include "core/common/intern.h"

#include <functional>
#include <set>
#include <string>

#include "core/common/mutex.h"

namespace Common {

const char* InternString(std::string_view text) {
  static constinit Mutex poolLock;
  static std::set<std::string, std::less<>> pool;

  const ScopedLock lock(poolLock);
  auto entry = pool.find(text);
  if (entry == pool.end()) {
    entry = pool.emplace(text).first;
  }
  return entry->c_str();
}

} // namespace Common
