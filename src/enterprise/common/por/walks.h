#pragma once

#include "core/common/non_copyable.h"
#include "enterprise/common/por/unit.h"

// Walks over two containers side by side. They allocate nothing, and end at the first callback that
// answers true.

namespace Por::Util {

template <typename Item>
class PairWalker : Common::NonCopyable {
public:
  virtual bool ProcessPair(const Item& left, const Item& right) = 0;
  /// Each is given an item that has no partner on the other side.
  virtual bool ProcessLeftOverflow(const Item& left) = 0;
  virtual bool ProcessRightOverflow(const Item& right) = 0;
};

using ArrayElementsWalker = PairWalker<View::Unit>;
using CompositePropertyWalker = PairWalker<View::Property>;

class UnitTraitsWalker : Common::NonCopyable {
public:
  virtual bool ProcessPair(const View::Trait& left, const View::Trait& right) = 0;
  virtual bool ProcessLeftOnly(const View::Trait& left) = 0;
  virtual bool ProcessRightOnly(const View::Trait& right) = 0;
};

/// Pairs the elements by index, then reports the tail of the longer array.
void WalkArrayElements(const View::ArrayValue& left, const View::ArrayValue& right, ArrayElementsWalker& walker);

/// Reports each left property, with the right one of its name or alone, then the right ones that remain.
void WalkCompositeProperties(const View::CompositeValue& left, const View::CompositeValue& right,
                             CompositePropertyWalker& walker);

/// The same for traits, which pair as FindEqualTrait says.
void WalkUnitTraits(const View::Unit& left, const View::Unit& right, UnitTraitsWalker& walker);

} // namespace Por::Util
