/*
 * Searches, counts, removes and lists traits and properties. Two ways of walking are used: the
 * explorer classes serve the functions that cover the whole tree, while ForEachPropertyValue
 * serves the recursive ones that follow property values only. The search functions stop at the
 * first match.
 */
#include "enterprise/common/por/tree_utils.h"

#include "enterprise/common/por/copy.h"
#include "enterprise/common/por/unit_explorer.h"
#include "enterprise/common/por/utils.h"

namespace Por::Util {
namespace {

class TraitWithValueFinder final : public View::BaseUnitExplorer {
public:
  TraitWithValueFinder(const NameKey& name, const View::Unit& value) : Name(name), Sought(value) {}

  bool OnUnit(const View::Unit& unit) override { return HasTraitWithValue(unit, Name, Sought); }

private:
  const NameKey& Name;
  const View::Unit& Sought;
};

class TraitRemover final : public Construction::BaseUnitExplorer {
public:
  explicit TraitRemover(NameKey name) : Name(std::move(name)) {}

  using BaseUnitExplorer::Process;

  bool Process(Construction::Unit& unit) override {
    // Remove returns how many traits of the name this unit had, so a unit without any adds 0. The
    // unit's own traits go before the base class continues the walk.
    Count += unit.GetTraits().Remove(Name);
    return BaseUnitExplorer::Process(unit);
  }

  std::uint32_t Count = 0;

private:
  NameKey Name; ///< A copy, since the caller's may be that of a removed trait.
};

/// Walks the values of the properties, if `unit` is a composite. Returns whether `function` stopped.
template <typename Function>
bool ForEachPropertyValue(const View::Unit& unit, Function function) {
  auto processor = MakeProcessor<const View::Property>(
      [&](const View::Property& property) { return function(property.GetValue()); });
  // The processor keeps the stop signal, which lets a match deep in the recursion end the loops of
  // all callers above it.
  EnumerateProperties(unit, processor);
  return processor.HasStopped();
}

template <typename Item, typename Container>
bool HasSingle(const Container& container) {
  std::uint32_t count = 0;
  // Stops at the second item, since more cannot change the answer. No items leave 0 and three
  // leave 2, both false; exactly one leaves 1.
  ForEach<const Item>(container, [&](const Item&) { return ++count > 1; });
  return count == 1;
}

} // namespace

bool HasTraitAnywhere(const View::Unit& root, const NameKey& name) {
  return HasTrait(root, name) ||
         ForEachPropertyValue(root, [&](const View::Unit& value) { return HasTraitAnywhere(value, name); });
}

bool HasTraitWithValueAnywhere(const View::Unit& root, const NameKey& name, const View::Unit& value) {
  return TraitWithValueFinder(name, value).Process(root);
}

std::uint32_t RemoveTraitEverywhere(Construction::Unit& root, const NameKey& name) {
  TraitRemover remover(name);
  remover.Process(root);
  return remover.Count;
}

std::uint32_t CountProperties(const View::Unit& root) {
  std::uint32_t count = 0;
  // Each property counts 1 plus whatever is nested in its value: {a={b=1 c=2} d=3} gives (1 + 2) +
  // 1 = 4.
  ForEachPropertyValue(root, [&](const View::Unit& value) { count += 1 + CountProperties(value); });
  return count;
}

bool HasSingleTrait(const View::Unit& unit) { return HasSingle<View::Trait>(unit.GetTraits()); }

bool HasSingleProperty(const View::Unit& unit) { return HasSingle<View::Property>(GetValue<CompositeTag>(unit)); }

Common::String ComposeTraits(const View::Unit& unit) {
  Common::String composition;
  const char16_t* separator = u"";
  ForEachTrait(unit, [&](const View::Trait& trait) {
    const auto* text = FindValue<Common::String>(trait.GetValue());
    // The exchange yields the empty separator for the first trait and '+' for each later one, so
    // none leads or trails. A unit without traits gives an empty string.
    composition += std::exchange(separator, u"+");
    composition += text ? text->Get() : Common::StringFromUtf8(trait.GetName().GetText());
  });
  return composition;
}

std::vector<TraitRecord> CollectTraits(const View::Unit& unit, Construction::UnitFactory& factory) {
  std::vector<TraitRecord> records;
  ForEachTrait(unit, [&](const View::Trait& trait) {
    // With the name held by value and the trait's value copied, a record stays valid when the unit
    // is changed or destroyed. Traits that share a name get a record each.
    records.push_back({trait.GetName(), CopyUnit(trait.GetValue(), factory)});
  });
  return records;
}

} // namespace Por::Util
