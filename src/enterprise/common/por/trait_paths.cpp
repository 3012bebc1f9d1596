/*
 * Walks a tree of units depth first and hands the callback the path of each unit that carries the
 * trait sought. Both public functions start the same recursive enumerator at the root with an
 * empty path and differ only in whether a value is compared. A true from the callback travels up
 * through every level and ends the walk.
 */
#include "enterprise/common/por/trait_paths.h"

#include <optional>
#include <string>

#include "enterprise/common/por/path_syntax.h"
#include "enterprise/common/por/utils.h"

namespace Por::Util {
namespace {

struct TraitPathEnumerator {
  bool Enumerate(const View::Unit& unit, const Common::String& path) const {
    const bool carries = Value ? HasTraitWithStringValue(unit, Trait, *Value) : HasTrait(unit, Trait);
    // The order of the operands is the order of the reports. A unit that matches is still searched
    // below, unless the callback returned true.
    return (carries && Callback(path)) || EnumerateChildren(unit, path) ||
           (Values == TraitValues::Descend && EnumerateTraitValues(unit, path));
  }

  bool EnumerateChildren(const View::Unit& unit, const Common::String& path) const {
    if (const View::ArrayValue* array = FindValue<ArrayTag>(unit)) {
      std::uint64_t index = 0;
      return ForEach<const View::Unit>(*array, [&](const View::Unit& element) {
        // Elements are named by their index from 0, so the first element of the root array gets
        // the path made from "0".
        return Enumerate(element, MakeChildPath(path, NameKey(std::to_string(index++))));
      });
    }
    const View::CompositeValue* composite = FindValue<CompositeTag>(unit);
    return composite && ForEach<const View::Property>(*composite, [&](const View::Property& property) {
             return Enumerate(property.GetValue(), MakeChildPath(path, property.GetName()));
           });
  }

  bool EnumerateTraitValues(const View::Unit& unit, const Common::String& path) const {
    return ForEachTrait(unit, [&](const View::Trait& trait) {
      // The name is escaped so that its own characters are not read as path syntax; only the '^'
      // added here marks a trait.
      const Common::String element = EscapePathElement(Common::StringFromUtf8(trait.GetName().GetText()));
      return Enumerate(trait.GetValue(), path + u'^' + element);
    });
  }

  // Refers to the caller's argument, as Callback does, so an enumerator must not outlive the call
  // that made it.
  const NameKey& Trait;
  std::optional<std::u16string_view> Value;
  TraitValues Values;
  const PathCallback& Callback;
};

} // namespace

bool EnumerateTraitPaths(const View::Unit& root, const NameKey& trait, TraitValues traitValues,
                         const PathCallback& callback) {
  return TraitPathEnumerator{trait, std::nullopt, traitValues, callback}.Enumerate(root, {});
}

bool EnumerateTraitPaths(const View::Unit& root, const NameKey& trait, std::u16string_view value,
                         TraitValues traitValues, const PathCallback& callback) {
  return TraitPathEnumerator{trait, value, traitValues, callback}.Enumerate(root, {});
}

} // namespace Por::Util
