/*
 * Keeps the properties of a composite in one list, sorted by name and with each name once. Set and
 * Remove find their place by the binary search in Locate, though Set first tries the end of the
 * list. Iterators read the same list by position.
 */
#include "enterprise/common/por/composite_value_holder.h"

#include <compare>
#include <cstddef>

#include "enterprise/common/por/errors.h"

namespace Por {
namespace {

constexpr Common::SourceFile File{"enterprise/common/por/composite_value_holder"};

template <typename Property>
class IteratorState final : public PropertyIterator<Property>::State {
public:
  explicit IteratorState(const CompositeValueHolder::PropertyList& properties) : Properties(properties) {}

  Property* GetCurrent() const override { return Index < Properties.size() ? Properties[Index].get() : nullptr; }

  void Next() override {
    if (Index < Properties.size()) {
      ++Index;
    }
  }

private:
  std::size_t Index = 0;
  const CompositeValueHolder::PropertyList& Properties;
};

template <typename Property>
PropertyIterator<Property> MakeIterator(const CompositeValueHolder::PropertyList& properties) {
  return PropertyIterator<Property>(std::make_shared<IteratorState<Property>>(properties));
}

} // namespace

PropertyIterator<const View::Property> CompositeValueHolder::GetIterator() const {
  return MakeIterator<const View::Property>(Properties);
}

PropertyIterator<Construction::Property> CompositeValueHolder::GetIterator() {
  return MakeIterator<Construction::Property>(Properties);
}

void CompositeValueHolder::Set(Construction::PropertyPtr property) {
  if (!property) {
    throw MakeModuleError(Code::NullPointer, NullPointerText, File.Site("Set", 104));
  }
  const NameKey& name = property->GetName();
  // Properties are mostly set in the order of their names, each after the last.
  if (Properties.empty() || Properties.back()->GetName() < name) {
    Properties.push_back(std::move(property));
    return;
  }
  // Reached only if the name is not greater than the last one.
  const Place place = Locate(name);
  if (place.Taken) {
    // The old property is destroyed and the new one takes its place, so the order holds.
    Properties[place.Index] = std::move(property);
  } else {
    InsertAt(Properties, place.Index, std::move(property));
  }
}

void CompositeValueHolder::Remove(const NameKey& name) {
  if (const Place place = Locate(name); place.Taken) {
    Properties.erase(Properties.begin() + static_cast<std::ptrdiff_t>(place.Index));
  }
}

CompositeValueHolder::Place CompositeValueHolder::Locate(const NameKey& name) const {
  // A binary search that stops at the name, which is unique, and reads each name once.
  std::size_t first = 0;
  // The name can only be among the count entries from first on. For b, d, f and the name e, half
  // is 1 and d is less, so first becomes 2 and count 1; then f is greater, count becomes 0, and
  // the result is index 2, not taken.
  std::size_t count = Properties.size();
  while (count > 0) {
    const std::size_t half = count / 2;
    const std::strong_ordering order = Properties[first + half]->GetName() <=> name;
    if (std::is_eq(order)) {
      return {first + half, true};
    }
    if (std::is_lt(order)) {
      // The middle entry has been read, so it is left out too, which also makes the range shrink
      // when half is 0.
      first += half + 1;
      count -= half + 1;
    } else {
      count = half;
    }
  }
  return {first, false};
}

} // namespace Por
