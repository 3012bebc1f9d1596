/*
 * Assigns one unit tree to another in two passes. Planner first goes through both trees together,
 * throws where they do not fit, and turns the source into a tree of steps that hold their own
 * copies of the data. Only when the whole plan exists does Perform go down the destination and
 * write. A mismatch deep in the tree is therefore found before the first write.
 */
#include "enterprise/common/por/assign.h"

#include <memory>
#include <utility>
#include <vector>

#include "enterprise/common/por/binary_value_operation.h"
#include "enterprise/common/por/copy.h"
#include "enterprise/common/por/equality.h"
#include "enterprise/common/por/errors.h"

namespace Por::Util {
namespace {

constexpr Common::SourceFile File{"enterprise/common/por/assign"};

[[noreturn]] void ThrowTypesDiffer() {
  throw MakeModuleError(Code::AssignTypeMismatch, AssignTypeMismatchText, File.Site("Apply", 178));
}

/// Calls `function` with the destination's property of that name, during the lookup.
template <typename Property, typename Composite, typename Function>
void WithCounterpart(Composite& destination, const NameKey& name, Function function) {
  bool found = false;
  auto processor = MakeProcessor<Property>([&](Property& counterpart) {
    found = true;
    function(counterpart);
    return true;
  });
  destination.Find(name, processor);
  if (!found) {
    throw MakeModuleError(Code::AssignPropertyNotFound, AssignPropertyNotFoundText, File.Site("Process", 94));
  }
}

/// One write into a destination unit, with its own copy of what to write. It visits the unit anew, so that
/// nothing that the visits of the check handed over is kept.
class Step : Common::NonCopyable {
public:
  virtual void Perform(Modification::Unit& destination) const = 0;
};

template <DataType T>
class SetDatum final : public Step {
public:
  // Copies the datum while planning, because an earlier step may overwrite or destroy the source
  // before this one is performed.
  explicit SetDatum(const View::Value<T>& source) : Held(source.Get()) {}

  void Perform(Modification::Unit& destination) const override {
    WithValue<T>(destination, [this](Modification::Value<T>& value) { value.Set(Held); });
  }

private:
  T Held;
};

class RefillArray final : public Step {
public:
  RefillArray(const View::ArrayValue& source, Construction::UnitFactory& factory) {
    // The elements are copied now, since the source may lie inside the array that Perform clears.
    ForEach<const View::Unit>(source,
                              [&](const View::Unit& element) { Elements.push_back(CopyUnit(element, factory)); });
  }

  void Perform(Modification::Unit& destination) const override {
    WithValue<ArrayTag>(destination, [this](Modification::ArrayValue& array) {
      array.Clear();
      for (const auto& element : Elements) {
        // The step keeps its elements, so the array makes a second copy of each.
        array.PushBack(element);
      }
    });
  }

private:
  std::vector<std::unique_ptr<const View::Unit>> Elements;
};

class AssignProperties final : public Step {
public:
  void Add(const NameKey& name, std::unique_ptr<Step> step) { Properties.emplace_back(name, std::move(step)); }

  void Perform(Modification::Unit& destination) const override {
    WithValue<CompositeTag>(destination, [this](Modification::CompositeValue& composite) {
      for (const auto& [name, step] : Properties) {
        // The lambda runs during the lookup, so its reference to the step does not outlive the
        // pass of the loop.
        WithCounterpart<Modification::Property>(
            composite, name, [&step = step](Modification::Property& property) { step->Perform(property.GetValue()); });
      }
    });
  }

private:
  std::vector<std::pair<NameKey, std::unique_ptr<Step>>> Properties;
};

/// Checks that two trees fit and notes what to write, reading all of the source and writing nothing.
class Planner {
public:
  explicit Planner(Construction::UnitFactory& factory) : Factory(factory) {}

  /// Null if there is nothing to write.
  std::unique_ptr<Step> Plan(const View::Unit& destination, const View::Unit& source) {
    // The source's traits must all be in the destination, which may have more. Plan comes back
    // here for each property, but not for array elements, which are copied whole. Traits are
    // checked before types, so a pair that differs in both reports UnitsCannotBeAssigned.
    if (!AreTraitsIncluded(source, destination)) {
      throw MakeModuleError(Code::UnitsCannotBeAssigned, UnitsCannotBeAssignedText,
                            File.Site("EnsureUnitsCanBeAssigned", 152));
    }
    std::unique_ptr<Step> step;
    BinaryValueOperation(destination, source, [&](const auto& to, const auto& from) { step = this->Plan(to, from); });
    return step;
  }

private:
  // Chosen only when the types differ, as the overloads below are better matches for equal ones.
  // Nothing is converted: a nil source does not clear a string, it throws.
  template <typename To, typename From>
  std::unique_ptr<Step> Plan(const View::Value<To>&, const View::Value<From>&) {
    ThrowTypesDiffer();
  }

  template <DataType T>
  std::unique_ptr<Step> Plan(const View::Value<T>&, const View::Value<T>& from) {
    return std::make_unique<SetDatum<T>>(from);
  }

  std::unique_ptr<Step> Plan(const View::NilValue&, const View::NilValue&) { return nullptr; }

  std::unique_ptr<Step> Plan(const View::ArrayValue&, const View::ArrayValue& from) {
    return std::make_unique<RefillArray>(from, Factory);
  }

  std::unique_ptr<Step> Plan(const View::CompositeValue& to, const View::CompositeValue& from) {
    auto properties = std::make_unique<AssignProperties>();
    ForEach<const View::Property>(from, [&](const View::Property& property) {
      // The source leads the walk. With a source of {a} and a destination of {a, b}, b is not
      // looked up and keeps its value; with a source of {a, c}, the lookup of c throws.
      WithCounterpart<const View::Property>(to, property.GetName(), [&](const View::Property& counterpart) {
        // Two nils give no step, but by then their name, traits and types have been checked.
        if (std::unique_ptr<Step> step = Plan(counterpart.GetValue(), property.GetValue())) {
          properties->Add(property.GetName(), std::move(step));
        }
      });
    });
    return properties;
  }

  // Makes the copies that RefillArray holds, not the units that end up in the destination.
  Construction::UnitFactory& Factory;
};

} // namespace

void AssignUnit(Modification::Unit& destination, const View::Unit& source, Construction::UnitFactory& factory) {
  // Compares addresses, so two distinct units with equal content are still planned and written.
  if (&destination != &source) {
    if (const std::unique_ptr<Step> step = Planner(factory).Plan(destination, source)) {
      step->Perform(destination);
    }
  }
}

} // namespace Por::Util
