#pragma once

#include <memory>
#include <utility>

#include "enterprise/common/por/unit_factory.h"

namespace Por {

/// Addresses a unit by its path below a root, which it finds anew on each use. Handles that are made from
/// one another share a cell that holds the root, so all of them see a new one. They may be copied and
/// destroyed on any thread, but only one thread at a time uses the root.
class ConstUnit {
public:
  using RootCell = std::shared_ptr<std::shared_ptr<const View::Unit>>;

  class Iterator;

  /// The root handle of a new, empty cell. `factory` is not owned, and may be null.
  explicit ConstUnit(Construction::UnitFactory* factory);

  /// `root` is not null.
  ConstUnit(RootCell root, Common::String path, Construction::UnitFactory* factory);

  const RootCell& GetRoot() const { return Root; }
  const Common::String& GetPath() const { return Path; }

  /// For the units that callers build.
  Construction::UnitFactory* GetFactory() const { return Factory; }

  /// Throws what FindUnitAtPath throws.
  bool Exists() const;

  /// The handle of a property or an element, whether or not that exists.
  ConstUnit GetChild(const NameKey& name) const;

  /// Starts at the first property of the addressed composite. Throws UnitMissingPropertyAccess if there is
  /// no unit, and Code::TypeMismatch if it is not a composite.
  Iterator GetIterator() const;

  /// Stores a new root into the shared cell, and moves this handle to `path`.
  void Reset(std::shared_ptr<const View::Unit> root, Common::String path) noexcept;

  /// Joins the cell of `other`, at `path`. The factory stays.
  void Rebind(const ConstUnit& other, Common::String path) noexcept;

private:
  RootCell Root;
  Common::String Path;
  Construction::UnitFactory* Factory;
};

/// Copies share their position. It keeps its root alive, but the composite must stay in that tree.
class ConstUnit::Iterator {
public:
  bool IsValid() const { return Properties.IsValid(); }

  Iterator& operator++() {
    Properties.Next();
    return *this;
  }

  /// The name of the current property and its handle. Throws Code::GeneralFailure at the end.
  std::pair<NameKey, ConstUnit> operator*() const;

private:
  friend ConstUnit;

  Iterator(const ConstUnit& parent, const View::CompositeValue& composite)
      : Parent(parent), Tree(*parent.Root), Properties(composite.GetIterator()) {}

  ConstUnit Parent;
  std::shared_ptr<const View::Unit> Tree;
  PropertyIterator<const View::Property> Properties;
};

/// The error for a handle that has no unit at `path`.
Common::Error UnitMissingPropertyAccess(const Common::String& path);

} // namespace Por
