#pragma once

#include <memory>

#include "enterprise/common/por/const_unit.h"

namespace Por {

/// A handle through which units are also stored:
///
///     MutableUnit type;
///     type["ItemType"].SetUnit(type.GetFactory()->CreateString(name));
///     return type.GetUnit();
class MutableUnit : private ConstUnit {
public:
  /// The root handle of a new, empty cell, with the agent's factory.
  MutableUnit();

  using ConstUnit::Exists;
  using ConstUnit::GetFactory;
  using ConstUnit::GetPath;

  /// The read part, which sees every change.
  const ConstUnit& AsConst() const { return *this; }

  /// The handle of a child. A key that begins with '.' is a path from here, and one that begins with '^'
  /// is the same after a dot. Any other is the name of one property. Throws std::logic_error for null.
  MutableUnit operator[](const char* key) const;

  /// The root handle takes `unit` over as the root. Any other handle stores a copy as PutUnitInLocation
  /// does, leaves `unit` to the caller, and throws Code::NullPointer if that or the factory is null.
  void SetUnit(Construction::UnitPtr& unit);
  void SetUnit(Construction::UnitPtr&& unit) { SetUnit(unit); }

  /// The addressed unit, or null. The result keeps the present root alive, but does not protect a unit
  /// below the root from being replaced. Throws what Exists throws, and UnitMissingPropertyAccess for a
  /// unit that lies inside a trait.
  std::shared_ptr<Construction::Unit> GetUnit() const;

  /// Stores a new root for all handles of the cell, and moves this one to `path`.
  void Reset(std::shared_ptr<Construction::Unit> root, Common::String path) noexcept;

private:
  using MutableRootCell = std::shared_ptr<std::shared_ptr<Construction::Unit>>;

  MutableUnit(MutableRootCell mutableRoot, ConstUnit readPart);

  MutableRootCell MutableRoot; ///< Holds the same root as the cell of the read part.
};

} // namespace Por
