#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "enterprise/common/por/unit_factory.h"

// Operations on a whole tree, or on all traits of a unit. None of them enters the values of traits.

namespace Por::Util {

/// Looks at `root` and at the values of nested properties, but not into arrays.
bool HasTraitAnywhere(const View::Unit& root, const NameKey& name);

/// Whether HasTraitWithValue holds for any unit of the tree, elements included.
bool HasTraitWithValueAnywhere(const View::Unit& root, const NameKey& name, const View::Unit& value);

/// Returns the number of traits removed.
std::uint32_t RemoveTraitEverywhere(Construction::Unit& root, const NameKey& name);

/// Counts the properties of nested composites too, but does not look into arrays.
std::uint32_t CountProperties(const View::Unit& root);

bool HasSingleTrait(const View::Unit& unit);

/// Throws Code::TypeMismatch unless `unit` is a composite.
bool HasSingleProperty(const View::Unit& unit);

/// Joins with '+' the value of each trait that is a string, and the name of each other: "red+Hidden".
Common::String ComposeTraits(const View::Unit& unit);

struct TraitRecord {
  NameKey Name;
  std::shared_ptr<Construction::Unit> Value;
};

/// The traits in their order, with deep copies of their values.
std::vector<TraitRecord> CollectTraits(const View::Unit& unit, Construction::UnitFactory& factory);

} // namespace Por::Util
