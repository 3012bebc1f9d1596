#pragma once

#include <cstdint>
#include <vector>

#include "enterprise/common/por/unit_builder.h"

namespace Por::Util {

/// Builds any number of roots, one after the other.
///
/// A property that is begun a second time is updated: nil is replaced, a datum is assigned as by
/// AssignUnit, the elements of an array are overwritten in order and then appended to, and a composite is
/// entered. A value that has no place in the tree is dropped.
///
/// Throws Code::GeneralFailure for a property or trait of a unit that has no value yet, and for an array
/// written into a nil property. Otherwise it throws what AddProperty, AddTrait and AssignUnit throw.
class UnitAccumulator final : public UnitBuilder {
public:
  /// `factory` outlives the accumulator.
  explicit UnitAccumulator(Construction::UnitFactory& factory);

  void Nil() override;
#define POR_EVENT(Name, Type) void Name(Datum<Type> datum) override;
  POR_DATA_TYPES(POR_EVENT)
#undef POR_EVENT
  void Array() override;
  void Composite() override;

  void BeginProperty(const NameKey& name) override;
  void BeginTrait(const NameKey& name) override;
  void End() override;
  Construction::UnitPtr TakeResult() override { return std::move(Result); }

private:
  enum class FrameKind { Root, NewProperty, ExistingProperty, ExistingArray, Trait, NewElement, ExistingElement };

  /// A unit that has been begun and not ended.
  struct Frame {
    Construction::Unit* GetUnit() const { return Owned ? Owned.get() : Existing; }

    FrameKind Kind = FrameKind::Root;
    NameKey Name = {};
    Construction::UnitPtr Owned = {};       ///< Joins the unit of the frame below at End.
    Construction::Unit* Existing = nullptr; ///< Is in the tree already.
    std::uint64_t ExistingSize = 0;         ///< Of an ExistingArray, whose elements are overwritten...
    std::uint64_t NextIndex = 0;            ///< ...from here on.
  };

  bool IgnoresValues() const;
  void AddValue(Construction::UnitPtr value);
  void Overwrite(Construction::Unit& existing, const View::Unit& value);
  Construction::Unit& GetOpenUnit() const;

  Construction::UnitFactory& Factory;
  std::vector<Frame> Frames; ///< The root's is first, and always there.
  Construction::UnitPtr Result;
};

/// The handle of a new accumulator.
UnitBuilderHandle CreateUnitAccumulator(Construction::UnitFactory& factory);

} // namespace Por::Util
