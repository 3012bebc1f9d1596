/*
 * Turns a stream of events into trees of units by keeping a stack of frames, one for each unit
 * that has begun and not ended. A value event goes through AddValue, which fills the top frame or
 * pushes one for an element; BeginProperty and BeginTrait push a frame that waits for its value.
 * End pops the top frame and joins its unit to the one below, unless the unit is in the tree
 * already. The root's frame is never popped, so the next root can start in it.
 */
#include "enterprise/common/por/unit_accumulator.h"

#include "core/common/message_template.h"
#include "enterprise/common/por/array_access.h"
#include "enterprise/common/por/assign.h"
#include "enterprise/common/por/errors.h"
#include "enterprise/common/por/utils.h"

namespace Por::Util {
namespace {

constexpr Common::SourceFile File{"enterprise/common/por/unit_accumulator"};

ModuleError MakeStreamError(const char16_t* details, const Common::ErrorSite& site) {
  return MakeModuleError(Code::GeneralFailure, Common::FormatMessage(GeneralFailureText, details), site);
}

bool IsNil(const View::Unit& unit) { return GetValueTypeIndex(unit) == ValueType::Nil; }

} // namespace

// One default frame, of kind Root, is there from the start, so Frames.back() is valid in each
// event.
UnitAccumulator::UnitAccumulator(Construction::UnitFactory& factory) : Factory(factory), Frames(1) {}

void UnitAccumulator::Nil() {
  if (!IgnoresValues()) {
    AddValue(Factory.CreateNil());
  }
}

#define POR_EVENT(Name, Type)                                                                                          \
  void UnitAccumulator::Name(Datum<Type> datum) {                                                                      \
    if (!IgnoresValues()) {                                                                                            \
      AddValue(Factory.Create##Name(datum));                                                                           \
    }                                                                                                                  \
  }
POR_DATA_TYPES(POR_EVENT)
#undef POR_EVENT

void UnitAccumulator::Array() {
  if (Frame& top = Frames.back(); top.Kind == FrameKind::ExistingProperty) {
    if (IsNil(*top.Existing)) {
      throw MakeStreamError(u"An array cannot be written into a nil property", File.Site("Array", 42));
    }
    // The same frame goes on as an array. The size is taken now, so elements appended later are
    // not overwritten: with 2 elements present and 3 written, indexes 0 and 1 are overwritten and
    // the third is appended.
    top.Kind = FrameKind::ExistingArray;
    top.ExistingSize = GetArraySize(*top.Existing);
  } else if (!IgnoresValues()) {
    AddValue(Factory.CreateArray());
  }
}

void UnitAccumulator::Composite() {
  if (!IgnoresValues()) {
    AddValue(Factory.CreateComposite());
  }
}

void UnitAccumulator::BeginProperty(const NameKey& name) {
  if (Construction::Property* property = FindUnitProperty(GetOpenUnit(), name)) {
    Frames.push_back({.Kind = FrameKind::ExistingProperty, .Name = name, .Existing = &property->GetValue()});
  } else {
    Frames.push_back({.Kind = FrameKind::NewProperty, .Name = name});
  }
}

// Whether the unit below has a value shows only at End, which asks for it through GetOpenUnit.
void UnitAccumulator::BeginTrait(const NameKey& name) { Frames.push_back({.Kind = FrameKind::Trait, .Name = name}); }

void UnitAccumulator::End() {
  if (Frames.back().Kind == FrameKind::Root) {
    Result = std::move(Frames.back().Owned);
    return;
  }
  // The frame is taken off before the join, so that GetOpenUnit gives the parent. A new property
  // that got no value reaches CreateProperty as null, which throws Code::NullPointer.
  Frame ended = std::move(Frames.back());
  Frames.pop_back();
  switch (ended.Kind) {
  case FrameKind::NewProperty: AddProperty(GetOpenUnit(), ended.Name, std::move(ended.Owned), Factory); break;
  case FrameKind::Trait: AddTrait(GetOpenUnit(), ended.Name, std::move(ended.Owned), Factory); break;
  case FrameKind::NewElement: AppendArrayElement(GetOpenUnit(), std::move(ended.Owned)); break;
  default: break;
  }
}

/// A root takes a further value only in place of nil, or as an element.
bool UnitAccumulator::IgnoresValues() const {
  const Frame& top = Frames.back();
  return top.Kind == FrameKind::Root && top.Owned && !IsNil(*top.Owned) && !IsArrayUnit(*top.Owned);
}

void UnitAccumulator::AddValue(Construction::UnitPtr value) {
  Frame& top = Frames.back();
  Construction::Unit* unit = top.GetUnit();
  if (!unit) {
    top.Owned = std::move(value);
  } else if (IsNil(*unit)) {
    // A nil in an existing property gives way to a NewProperty frame, so that End sets the new
    // unit under the same name. In a root the frame keeps its kind.
    const FrameKind kind = top.Kind == FrameKind::Root ? FrameKind::Root : FrameKind::NewProperty;
    top = {.Kind = kind, .Name = std::move(top.Name), .Owned = std::move(value)};
  } else if (top.Kind == FrameKind::ExistingArray && top.NextIndex < top.ExistingSize) {
    // The index is advanced before push_back, which may move the frames and leave `top` dangling.
    Construction::Unit& element = GetElement(GetValue<ArrayTag>(*unit), top.NextIndex++);
    Frames.push_back({.Kind = FrameKind::ExistingElement, .Existing = &element});
    Overwrite(element, *value);
  } else if (top.Kind == FrameKind::ExistingProperty) {
    Overwrite(*unit, *value);
  } else {
    Frames.push_back({.Kind = FrameKind::NewElement, .Owned = std::move(value)});
  }
}

/// An array or a composite stays, for the following events to work on.
void UnitAccumulator::Overwrite(Construction::Unit& existing, const View::Unit& value) {
  // Relies on the order of ValueType: a unit whose type is Array or later is left alone, and the
  // new value is dropped.
  if (GetValueTypeIndex(existing) < ValueType::Array) {
    AssignUnit(existing, value, Factory);
  }
}

Construction::Unit& UnitAccumulator::GetOpenUnit() const {
  Construction::Unit* unit = Frames.back().GetUnit();
  if (!unit) {
    throw MakeStreamError(u"A property or trait came before the value of its unit", File.Site("GetOpenUnit", 118));
  }
  return *unit;
}

UnitBuilderHandle CreateUnitAccumulator(Construction::UnitFactory& factory) {
  return {std::make_shared<UnitAccumulator>(factory), factory};
}

} // namespace Por::Util
