#pragma once

#include <cstdint>

#include "enterprise/common/por/construction.h"

// Bases for walks over a whole tree, which Process of the root starts. They go depth first, parents
// before children, through elements and the values of properties. Traits are not entered.

namespace Por {
namespace View {

class BaseUnitExplorer : public ItemProcessor<const Unit>, public NullVisitor, public ItemProcessor<const Property> {
public:
  using NullVisitor::Visit;

  /// Both return whether the walk was stopped.
  bool Process(const Unit& unit) override;
  bool Process(const Property& property) override { return Process(property.GetValue()); }

  /// Is called for each unit before its children. True stops the walk.
  virtual bool OnUnit(const Unit& /*unit*/) { return false; }

  void Visit(const ArrayValue& array) override;
  void Visit(const CompositeValue& composite) override { composite.ForEach(*this); }

  virtual bool VisitElement(std::uint32_t /*index*/, const Unit& element) { return Process(element); }

private:
  bool Stopped = false;
};

} // namespace View

namespace Construction {

/// A derived class overrides Process of a unit, changes the unit, and calls the base to go on below it.
class BaseUnitExplorer : public ItemProcessor<Unit>, public NullVisitor, public ItemProcessor<Property> {
public:
  using NullVisitor::Visit;

  /// Both return false.
  bool Process(Unit& unit) override;
  bool Process(Property& property) override;

  void Visit(ArrayValue& array) override;
  void Visit(CompositeValue& composite) override;

  virtual bool VisitElement(std::uint32_t /*index*/, Unit& element) { return Process(element); }
};

} // namespace Construction
} // namespace Por
