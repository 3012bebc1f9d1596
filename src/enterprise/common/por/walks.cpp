#include "enterprise/common/por/walks.h"

#include <algorithm>

#include "enterprise/common/por/equality.h"

namespace Por::Util {

void WalkArrayElements(const View::ArrayValue& left, const View::ArrayValue& right, ArrayElementsWalker& walker) {
  const std::uint64_t leftSize = left.GetSize();
  const std::uint64_t rightSize = right.GetSize();
  bool stop = false;
  for (std::uint64_t index = 0; !stop && index < std::max(leftSize, rightSize); ++index) {
    if (index >= rightSize) {
      stop = walker.ProcessLeftOverflow(GetElement(left, index));
    } else if (index >= leftSize) {
      stop = walker.ProcessRightOverflow(GetElement(right, index));
    } else {
      stop = walker.ProcessPair(GetElement(left, index), GetElement(right, index));
    }
  }
}

void WalkCompositeProperties(const View::CompositeValue& left, const View::CompositeValue& right,
                             CompositePropertyWalker& walker) {
  const bool stopped = ForEach<const View::Property>(left, [&](const View::Property& property) {
    const View::Property* partner = FindProperty(right, property.GetName());
    return partner ? walker.ProcessPair(property, *partner) : walker.ProcessLeftOverflow(property);
  });
  if (!stopped) {
    ForEach<const View::Property>(right, [&](const View::Property& property) {
      return !FindProperty(left, property.GetName()) && walker.ProcessRightOverflow(property);
    });
  }
}

void WalkUnitTraits(const View::Unit& left, const View::Unit& right, UnitTraitsWalker& walker) {
  const bool stopped = ForEachTrait(left, [&](const View::Trait& trait) {
    const View::Trait* partner = FindEqualTrait(right, trait);
    return partner ? walker.ProcessPair(trait, *partner) : walker.ProcessLeftOnly(trait);
  });
  if (!stopped) {
    ForEachTrait(right, [&](const View::Trait& trait) {
      return !FindEqualTrait(left, trait) && walker.ProcessRightOnly(trait);
    });
  }
}

} // namespace Por::Util
