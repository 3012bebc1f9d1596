#pragma once

#include <functional>
#include <string_view>

#include "enterprise/common/por/view.h"

namespace Por::Util {

/// Is given a path from the root. True stops the enumeration.
using PathCallback = std::function<bool(const Common::String& path)>;

enum class TraitValues { Skip, Descend };

/// Reports the path of each unit of the tree that has a trait of that name: a unit first, then its
/// elements or properties, then the values of its traits. Returns whether the callback stopped.
bool EnumerateTraitPaths(const View::Unit& root, const NameKey& trait, TraitValues traitValues,
                         const PathCallback& callback);

/// The same for a trait whose value is this string.
bool EnumerateTraitPaths(const View::Unit& root, const NameKey& trait, std::u16string_view value,
                         TraitValues traitValues, const PathCallback& callback);

} // namespace Por::Util
