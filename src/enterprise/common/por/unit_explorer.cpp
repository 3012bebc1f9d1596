/*
 * Walks trees of units by making the explorer both visitor and item processor: Process accepts a
 * unit, which leads to Visit, which hands the children back to Process.
 */
#include "enterprise/common/por/unit_explorer.h"

namespace Por {
namespace {

template <typename Unit, typename Array, typename Explorer>
void VisitElements(Array& array, Explorer& explorer) {
  std::uint32_t index = 0;
  ForEach<Unit>(array, [&](Unit& element) { return explorer.VisitElement(index++, element); });
}

} // namespace

bool View::BaseUnitExplorer::Process(const Unit& unit) {
  // Visit returns nothing, so this member carries a stop upwards: the child that stops leaves it
  // true, no later Process resets it, and each parent returns it.
  Stopped = OnUnit(unit);
  if (!Stopped) {
    unit.Accept(*this);
  }
  return Stopped;
}

void View::BaseUnitExplorer::Visit(const ArrayValue& array) { VisitElements<const Unit>(array, *this); }

bool Construction::BaseUnitExplorer::Process(Unit& unit) {
  unit.Accept(*this);
  return false;
}

bool Construction::BaseUnitExplorer::Process(Property& property) {
  Process(property.GetValue());
  return false;
}

void Construction::BaseUnitExplorer::Visit(ArrayValue& array) { VisitElements<Unit>(array, *this); }

void Construction::BaseUnitExplorer::Visit(CompositeValue& composite) { composite.ForEach(*this); }

} // namespace Por
