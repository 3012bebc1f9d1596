#pragma once

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "enterprise/common/por/composite_value_holder.h"
#include "enterprise/common/por/copy.h"
#include "enterprise/common/por/in_memory_unit_factory.h"
#include "enterprise/common/por/traits_holder.h"

// Units of classes that the library does not know, as an agent's are. Each hands its visitor an adapter
// that lives only during Accept, so code that keeps what a visit handed over reads a dead stack frame,
// which the address sanitizer reports. Elements and properties stay while their container holds them.

namespace Testing {

/// Reads and writes the datum of a ForeignUnit.
template <Por::DataType T>
class DatumAdapter final : public Por::Construction::Value<T> {
public:
  explicit DatumAdapter(T& datum) : Held(datum) {}

  Por::Datum<T> Get() const override { return Held; }
  void Set(Por::Datum<T> datum) override { Held = datum; }

private:
  T& Held;
};

Por::Construction::UnitFactory& ForeignFactory();

/// Reads and changes the elements of a ForeignUnit. An index beyond the array hands nothing over and
/// changes nothing, which an agent is free to do.
class ArrayAdapter final : public Por::Construction::ArrayValue {
public:
  using Elements = std::vector<Por::Construction::UnitPtr>;

  explicit ArrayAdapter(Elements& elements) : Held(elements) {}

  bool IsEmpty() const override { return Held.empty(); }
  std::uint64_t GetSize() const override { return Held.size(); }

  void Get(std::uint64_t index, Por::ItemProcessor<const Por::View::Unit>& p) const override { Hand(index, p); }
  void Get(std::uint64_t index, Por::ItemProcessor<Por::Modification::Unit>& p) override { Hand(index, p); }
  void Get(std::uint64_t index, Por::ItemProcessor<Por::Construction::Unit>& p) override { Hand(index, p); }

  void Front(Por::ItemProcessor<const Por::View::Unit>& p) const override { Hand(0, p); }
  void Front(Por::ItemProcessor<Por::Modification::Unit>& p) override { Hand(0, p); }
  void Front(Por::ItemProcessor<Por::Construction::Unit>& p) override { Hand(0, p); }

  void Back(Por::ItemProcessor<const Por::View::Unit>& p) const override { Hand(Held.size() - 1, p); }
  void Back(Por::ItemProcessor<Por::Modification::Unit>& p) override { Hand(Held.size() - 1, p); }
  void Back(Por::ItemProcessor<Por::Construction::Unit>& p) override { Hand(Held.size() - 1, p); }

  void ForEach(Por::ItemProcessor<const Por::View::Unit>& p) const override { HandEach(p); }
  void ForEach(Por::ItemProcessor<Por::Modification::Unit>& p) override { HandEach(p); }
  void ForEach(Por::ItemProcessor<Por::Construction::Unit>& p) override { HandEach(p); }

  void Insert(std::uint64_t index, UnitToCopy unit) override {
    if (unit) {
      Insert(index, Por::Util::CopyUnit(*unit, ForeignFactory()));
    }
  }
  void PushBack(UnitToCopy unit) override { Insert(Held.size(), unit); }
  void PushFront(UnitToCopy unit) override { Insert(0, unit); }

  void Insert(std::uint64_t index, Por::Construction::UnitPtr unit) override {
    if (unit && index <= Held.size()) {
      Held.insert(Held.begin() + static_cast<std::ptrdiff_t>(index), std::move(unit));
    }
  }
  void PushBack(Por::Construction::UnitPtr unit) override { Insert(Held.size(), std::move(unit)); }
  void PushFront(Por::Construction::UnitPtr unit) override { Insert(0, std::move(unit)); }

  void Clear() override { Held.clear(); }
  void Erase(std::uint64_t index) override {
    if (index < Held.size()) {
      Held.erase(Held.begin() + static_cast<std::ptrdiff_t>(index));
    }
  }
  void PopBack() override { Erase(Held.size() - 1); }
  void PopFront() override { Erase(0); }

private:
  template <typename Unit>
  void Hand(std::uint64_t index, Por::ItemProcessor<Unit>& processor) const {
    if (index < Held.size()) {
      processor.Process(*Held[index]);
    }
  }

  template <typename Unit>
  void HandEach(Por::ItemProcessor<Unit>& processor) const {
    for (const auto& element : Held) {
      if (processor.Process(*element)) {
        return;
      }
    }
  }

  Elements& Held;
};

/// Hands on every call to the properties of a ForeignUnit, which live in memory.
class CompositeAdapter final : public Por::Construction::CompositeValue {
public:
  using Properties = std::unique_ptr<Por::CompositeValueHolder>;

  explicit CompositeAdapter(Properties& properties) : Held(*properties) {}

  void ForEach(Por::ItemProcessor<const Por::View::Property>& p) const override { Held.ForEach(p); }
  void ForEach(Por::ItemProcessor<Por::Modification::Property>& p) override { Held.ForEach(p); }
  void ForEach(Por::ItemProcessor<Por::Construction::Property>& p) override { Held.ForEach(p); }

  bool Find(const Por::NameKey& name, Por::ItemProcessor<const Por::View::Property>& p) const override {
    return std::as_const(Held).Find(name, p);
  }
  bool Find(const Por::NameKey& name, Por::ItemProcessor<Por::Modification::Property>& p) override {
    return Held.Find(name, p);
  }
  bool Find(const Por::NameKey& name, Por::ItemProcessor<Por::Construction::Property>& p) override {
    return Held.Find(name, p);
  }

  Por::PropertyIterator<const Por::View::Property> GetIterator() const override {
    return std::as_const(Held).GetIterator();
  }
  Por::PropertyIterator<Por::Construction::Property> GetIterator() override { return Held.GetIterator(); }

  void Set(Por::Construction::PropertyPtr property) override { Held.Set(std::move(property)); }
  void Remove(const Por::NameKey& name) override { Held.Remove(name); }

private:
  Por::CompositeValueHolder& Held;
};

/// A unit that keeps `Stored` and makes an `Adapter` over it for each visit.
template <typename Stored, typename Adapter>
class ForeignUnit final : public Por::Construction::Unit {
public:
  explicit ForeignUnit(Stored stored = {}) : Held(std::move(stored)) {}

  void Accept(Por::View::UnitReader& reader) const override {
    const Adapter adapter(Held);
    reader.Visit(adapter);
  }
  void Accept(Por::Modification::UnitWriter& writer) override {
    Adapter adapter(Held);
    writer.Visit(adapter);
  }
  void Accept(Por::Construction::UnitBuilder& builder) override {
    Adapter adapter(Held);
    builder.Visit(adapter);
  }

  const Por::View::Traits& GetTraits() const override { return Traits; }
  Por::Construction::Traits& GetTraits() override { return Traits; }

private:
  mutable Stored Held; // The adapter of a reader only reads it.
  Por::TraitsHolder Traits;
};

/// Makes every unit but nil of the foreign classes above, and nil, traits and properties in memory.
/// Notes every unit, trait and property that it makes.
class CountingFactory final : public Por::Construction::UnitFactory {
public:
  using UnitPtr = Por::Construction::UnitPtr;

  UnitPtr CreateNil() override { return Note(InMemory.CreateNil()); }
#define CREATE_FOREIGN(Name, Type)                                                                                     \
  UnitPtr Create##Name(Por::Datum<Type> datum) override {                                                              \
    return Note(std::make_unique<ForeignUnit<Type, DatumAdapter<Type>>>(datum));                                       \
  }
  POR_DATA_TYPES(CREATE_FOREIGN)
#undef CREATE_FOREIGN
  UnitPtr CreateArray() override { return Note(std::make_unique<ForeignUnit<ArrayAdapter::Elements, ArrayAdapter>>()); }
  UnitPtr CreateComposite() override {
    return Note(std::make_unique<ForeignUnit<CompositeAdapter::Properties, CompositeAdapter>>(
        std::make_unique<Por::CompositeValueHolder>()));
  }
  Por::Construction::TraitPtr CreateTrait(const Por::NameKey& name, UnitPtr value) override {
    return Note(InMemory.CreateTrait(name, std::move(value)));
  }
  Por::Construction::PropertyPtr CreateProperty(const Por::NameKey& name, UnitPtr value) override {
    return Note(InMemory.CreateProperty(name, std::move(value)));
  }

  std::size_t CountMade() const { return Made.size(); }

  /// Whether this factory made every unit, trait and property of the tree, those of traits included.
  bool MadeAllOf(const Por::View::Unit& unit) const {
    bool all = WasMade(unit);
    Por::ForEach<const Por::View::Trait>(unit.GetTraits(), [&](const Por::View::Trait& trait) {
      all = all && WasMade(trait) && MadeAllOf(trait.GetValue());
    });
    Por::Visit(unit, [&](const auto& value) { all = all && MadeAllBelow(value); });
    return all;
  }

private:
  template <typename Object>
  std::unique_ptr<Object> Note(std::unique_ptr<Object> made) {
    Made.insert(dynamic_cast<const void*>(made.get()));
    return made;
  }

  template <typename Object>
  bool WasMade(const Object& object) const {
    return Made.contains(dynamic_cast<const void*>(&object));
  }

  template <typename Value>
  bool MadeAllBelow(const Value&) const {
    return true;
  }

  bool MadeAllBelow(const Por::View::ArrayValue& array) const {
    return !Por::ForEach<const Por::View::Unit>(array,
                                                [&](const Por::View::Unit& element) { return !MadeAllOf(element); });
  }

  bool MadeAllBelow(const Por::View::CompositeValue& composite) const {
    return !Por::ForEach<const Por::View::Property>(composite, [&](const Por::View::Property& property) {
      return !WasMade(property) || !MadeAllOf(property.GetValue());
    });
  }

  std::set<const void*> Made;
  Por::Construction::InMemoryUnitFactory InMemory;
};

/// A factory of foreign units for the whole program, which nobody asks what it made.
inline Por::Construction::UnitFactory& ForeignFactory() {
  static CountingFactory factory;
  return factory;
}

} // namespace Testing
