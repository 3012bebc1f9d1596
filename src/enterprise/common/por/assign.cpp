#include "enterprise/common/por/assign.h"

#include <memory>
#include <vector>

#include "enterprise/common/por/binary_value_operation.h"
#include "enterprise/common/por/copy.h"
#include "enterprise/common/por/equality.h"
#include "enterprise/common/por/errors.h"

namespace Por::Util {
namespace {

constexpr Common::SourceFile File{"enterprise/common/por/assign"};

/// One write into the destination, with its own copy of what to write.
class Step : Common::NonCopyable {
public:
  virtual void Perform() = 0;
};

template <DataType T>
class SetDatum final : public Step {
public:
  SetDatum(Modification::Value<T>& destination, const View::Value<T>& source)
      : Destination(destination), Held(source.Get()) {}

  void Perform() override { Destination.Set(Held); }

private:
  Modification::Value<T>& Destination;
  T Held;
};

class RefillArray final : public Step {
public:
  RefillArray(Modification::ArrayValue& destination, const View::ArrayValue& source, Construction::UnitFactory& factory)
      : Destination(destination) {
    ForEach<const View::Unit>(source,
                              [&](const View::Unit& element) { Elements.push_back(CopyUnit(element, factory)); });
  }

  void Perform() override {
    Destination.Clear();
    for (const auto& element : Elements) {
      Destination.PushBack(element);
    }
  }

private:
  Modification::ArrayValue& Destination;
  std::vector<std::unique_ptr<const View::Unit>> Elements;
};

/// Checks that two trees fit, and notes the steps that assign one to the other.
class AssignmentPlan {
public:
  explicit AssignmentPlan(Construction::UnitFactory& factory) : Factory(factory) {}

  void Add(Modification::Unit& destination, const View::Unit& source) {
    if (!AreTraitsIncluded(source, destination)) {
      throw MakeModuleError(Code::UnitsCannotBeAssigned, UnitsCannotBeAssignedText,
                            File.Site("EnsureUnitsCanBeAssigned", 152));
    }
    BinaryValueOperation(destination, source, [this](auto& to, const auto& from) { this->Apply(to, from); });
  }

  void Perform() const {
    for (const auto& step : Steps) {
      step->Perform();
    }
  }

private:
  [[noreturn]] static void ThrowTypesDiffer() {
    throw MakeModuleError(Code::AssignTypeMismatch, AssignTypeMismatchText, File.Site("Apply", 178));
  }

  template <typename To, typename From>
  void Apply(Modification::Value<To>&, const View::Value<From>&) {
    ThrowTypesDiffer();
  }

  template <typename T>
  void Apply(Modification::Value<T>& to, const View::Value<T>& from) {
    Steps.push_back(std::make_unique<SetDatum<T>>(to, from));
  }

  void Apply(Modification::NilValue&, const View::NilValue&) {}

  void Apply(Modification::ArrayValue& to, const View::ArrayValue& from) {
    Steps.push_back(std::make_unique<RefillArray>(to, from, Factory));
  }

  void Apply(Modification::CompositeValue& to, const View::CompositeValue& from) {
    ForEach<const View::Property>(from, [&](const View::Property& property) {
      Modification::Property* counterpart = FindProperty(to, property.GetName());
      if (!counterpart) {
        throw MakeModuleError(Code::AssignPropertyNotFound, AssignPropertyNotFoundText, File.Site("Process", 94));
      }
      Add(counterpart->GetValue(), property.GetValue());
    });
  }

  Construction::UnitFactory& Factory;
  std::vector<std::unique_ptr<Step>> Steps;
};

} // namespace

void AssignUnit(Modification::Unit& destination, const View::Unit& source, Construction::UnitFactory& factory) {
  if (&destination != &source) {
    AssignmentPlan plan(factory);
    plan.Add(destination, source);
    plan.Perform();
  }
}

} // namespace Por::Util
