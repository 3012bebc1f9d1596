#include "core/common/intern.h"

#include <functional>
#include <set>
#include <string>

#include "core/common/mutex.h"

namespace Common {
namespace {

struct InternPool {
  Mutex Guard;
  std::set<std::string, std::less<>> Texts;
};

/// Made before the module's other statics and destroyed after them, since those may hold errors.
[[gnu::init_priority(101)]] InternPool Pool;

} // namespace

const char* InternString(std::string_view text) {
  const ScopedLock lock(Pool.Guard);
  auto entry = Pool.Texts.find(text);
  if (entry == Pool.Texts.end()) {
    entry = Pool.Texts.emplace(text).first;
  }
  return entry->c_str();
}

} // namespace Common
