#include "enterprise/common/por/array_access.h"

#include "enterprise/common/por/equality.h"
#include "enterprise/common/por/typed_visitors.h"

namespace Por::Util {
namespace {

bool Contains(const View::Unit& unit, const View::Unit& probe, bool (*areEqual)(const View::Unit&, const View::Unit&)) {
  const View::ArrayValue* array = FindValue<ArrayTag>(unit);
  return array &&
         ForEach<const View::Unit>(*array, [&](const View::Unit& element) { return areEqual(probe, element); });
}

} // namespace

const View::ArrayValue& GetArrayValue(const View::Unit& unit) { return GetValue<ArrayTag>(unit); }

void ForEachArrayElement(const View::Unit& unit, ItemProcessor<const View::Unit>& processor) {
  View::ForEachArrayElementVisitor visitor(processor);
  unit.Accept(visitor);
}

const View::Unit* GetArrayElement(const View::Unit& unit, std::uint64_t index) {
  const View::ArrayValue* array = FindValue<ArrayTag>(unit);
  return array ? &GetElement(*array, index) : nullptr;
}

Construction::Unit* GetArrayElement(Construction::Unit& unit, std::uint64_t index) {
  Construction::ArrayValue* array = FindValue<ArrayTag>(unit);
  return array ? &GetElement(*array, index) : nullptr;
}

std::uint64_t GetArraySize(const View::Unit& unit) {
  const View::ArrayValue* array = FindValue<ArrayTag>(unit);
  return array ? array->GetSize() : 0;
}

bool ArrayContainsUnit(const View::Unit& unit, const View::Unit& probe) {
  return Contains(unit, probe, &AreUnitsEqual);
}

bool ArrayContainsValue(const View::Unit& unit, const View::Unit& probe) {
  return Contains(unit, probe, &AreValuesEqual);
}

void AppendArrayElement(Construction::Unit& unit, Construction::UnitPtr element) {
  if (Construction::ArrayValue* array = FindValue<ArrayTag>(unit)) {
    array->PushBack(std::move(element));
  }
}

} // namespace Por::Util
