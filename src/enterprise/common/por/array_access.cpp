#include "enterprise/common/por/array_access.h"

#include "enterprise/common/por/equality.h"
#include "enterprise/common/por/typed_visitors.h"

namespace Por::Util {
namespace {

bool Contains(const View::Unit& unit, const View::Unit& probe, bool (*areEqual)(const View::Unit&, const View::Unit&)) {
  bool found = false;
  VisitValue<ArrayTag>(unit, [&](const View::ArrayValue& array) {
    found = ForEach<const View::Unit>(array, [&](const View::Unit& element) { return areEqual(probe, element); });
  });
  return found;
}

template <typename Unit>
Unit* FindElement(Unit& unit, std::uint64_t index) {
  Unit* element = nullptr;
  VisitValue<ArrayTag>(unit, [&](auto& array) { element = &GetElement(array, index); });
  return element;
}

} // namespace

const View::ArrayValue& GetArrayValue(const View::Unit& unit) { return GetValue<ArrayTag>(unit); }

void ForEachArrayElement(const View::Unit& unit, ItemProcessor<const View::Unit>& processor) {
  View::ForEachArrayElementVisitor visitor(processor);
  unit.Accept(visitor);
}

const View::Unit* GetArrayElement(const View::Unit& unit, std::uint64_t index) { return FindElement(unit, index); }

Construction::Unit* GetArrayElement(Construction::Unit& unit, std::uint64_t index) { return FindElement(unit, index); }

std::uint64_t GetArraySize(const View::Unit& unit) {
  std::uint64_t size = 0;
  VisitValue<ArrayTag>(unit, [&](const View::ArrayValue& array) { size = array.GetSize(); });
  return size;
}

bool ArrayContainsUnit(const View::Unit& unit, const View::Unit& probe) {
  return Contains(unit, probe, &AreUnitsEqual);
}

bool ArrayContainsValue(const View::Unit& unit, const View::Unit& probe) {
  return Contains(unit, probe, &AreValuesEqual);
}

void AppendArrayElement(Construction::Unit& unit, Construction::UnitPtr element) {
  VisitValue<ArrayTag>(unit, [&](Construction::ArrayValue& array) { array.PushBack(std::move(element)); });
}

} // namespace Por::Util
