#pragma once

#include <memory>

#include "core/common/error.h"
#include "enterprise/managers/gtob/gxt/item.h"

namespace Gtob::Gct {

/// Produces items on demand, for one thread at a time.
class ItemIterator : public Common::NonCopyable {
public:
  /// Puts the next item into `item`, which the caller has emptied. Success without an item is the end.
  /// After a failure `item` means nothing.
  virtual Common::Error Next(std::unique_ptr<Gxt::Item>& item) = 0;
  /// Takes back the item that the last Next gave, when a cancel kept it from its consumer. An iterator that
  /// goes on serving later deliveries gives it again first; this one destroys it.
  virtual void TakeBack(std::unique_ptr<Gxt::Item>) {}
};

} // namespace Gtob::Gct
