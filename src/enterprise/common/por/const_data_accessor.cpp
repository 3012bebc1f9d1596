/*
 * Reads nested dictionaries one key at a time. Each operator[] returns a new accessor, one level
 * further down, as found by FindMapElement. A missing key gives an accessor without a unit, on
 * which more keys may be tried, and the error comes only when Get or EnsureUnitIsValid is called.
 */
#include "enterprise/common/por/const_data_accessor.h"

#include <sstream>

#include "core/common/message_template.h"
#include "enterprise/common/por/errors.h"
#include "enterprise/common/por/unit.h"
#include "enterprise/common/por/value_printer.h"

namespace Por {
namespace {

constexpr Common::SourceFile File{"enterprise/common/por/const_data_accessor"};

const View::Unit* FindPropertyValue(const View::Unit& unit, const NameKey& name) {
  const View::CompositeValue* composite = FindValue<CompositeTag>(unit);
  const View::Property* property = composite ? FindProperty(*composite, name) : nullptr;
  return property ? &property->GetValue() : nullptr;
}

bool IsEntryOf(const View::Unit& element, const NameKey& key) {
  const View::Unit* first = FindPropertyValue(element, "first");
  if (!first) {
    return false;
  }
  const auto* text = FindValue<Common::String>(*first);
  return text ? Common::Utf8FromString(text->Get()) == key.GetText() : key.IsEmpty();
}

} // namespace

const View::Unit* FindMapElement(const View::Unit* unit, const NameKey& key) {
  if (!unit) {
    return nullptr;
  }
  const View::ArrayValue* entries = FindValue<ArrayTag>(*unit);
  if (!entries) {
    return FindPropertyValue(*unit, key);
  }
  const View::Unit* value = nullptr;
  ForEach<const View::Unit>(*entries, [&](const View::Unit& element) {
    const bool found = IsEntryOf(element, key);
    // A matching entry ends the search even if it has no "second": the result is then null,
    // although a later entry of the same key might have one.
    value = found ? FindPropertyValue(element, "second") : nullptr;
    return found;
  });
  return value;
}

ConstDataAccessor ConstDataAccessor::operator[](const NameKey& key) const {
  ConstDataAccessor next = *this;
  next.Unit = FindMapElement(Unit, key);
  // Only the step from a unit to none records its key. If x is missing in ["x"]["y"], the second
  // step starts without a unit and keeps x.
  if (Unit && !next.Unit) {
    next.MissingKey = key;
  }
  return next;
}

void ConstDataAccessor::EnsureUnitIsValid() const {
  if (Unit) {
    return;
  }
  // Without an owner there is no tree to show, so the message has only the key.
  if (!Owner) {
    throw ModuleError(Code::MissingDataUnit, Common::FormatMessage(MissingDataUnitText, MissingKey.GetText()),
                      File.Site("EnsureUnitIsValid", 125));
  }
  std::ostringstream dump;
  // Otherwise the stream would swallow an exception thrown while it writes, and the dump would be
  // cut short unnoticed.
  dump.exceptions(std::ios::badbit);
  dump << "Unit: ";
  Util::PrintUnit(*Owner, "", dump, true);
  throw ModuleError(Code::MissingDataUnit, Common::FormatMessage(MissingDataUnitText, MissingKey.GetText(), dump.str()),
                    File.Site("EnsureUnitIsValid", 122));
}

const View::Unit& ConstDataAccessor::Get() const {
  EnsureUnitIsValid();
  return *Unit;
}

} // namespace Por
