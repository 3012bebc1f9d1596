#pragma once

#include "enterprise/common/por/unit.h"

namespace Por::Util {

/// Calls `functor` with the values of both units, each as its own type: the left in the flavour that
/// Visit gives it, the right as a view. Costs two visits and no allocation, but instantiates the functor
/// for every pair of types, so keep it out of headers.
template <typename LeftUnit, typename Functor>
void BinaryValueOperation(LeftUnit& left, const View::Unit& right, Functor&& functor) {
  const auto leftResolver = [&](auto& leftValue) {
    const auto rightResolver = [&](const auto& rightValue) { functor(leftValue, rightValue); };
    Visit(right, rightResolver);
  };
  Visit(left, leftResolver);
}

} // namespace Por::Util
