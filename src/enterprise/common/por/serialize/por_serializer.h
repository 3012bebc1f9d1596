#pragma once

#include <memory>

#include "core/common/non_copyable.h"
#include "enterprise/common/por/unit_factory.h"
#include "enterprise/serialize/serializer.h"

namespace Por::Serialization {

using ::Serialization::FieldDescriptor;

/// A serializer that can also be handed whole units. InterfaceCast finds it.
class PorAwareSerializer : public ::Serialization::Serializer, Common::NonCopyable {
public:
  /// Writes a deep copy of `unit`. Null is written as nil with the trait "IsEmpty".
  virtual void WriteUnit(const FieldDescriptor& field, const View::Unit* unit) = 0;
};

/// A serializer whose output is a tree of units:
///
///     an object              a composite, in which the last value of a name wins
///     a polymorphic object   its "Object" composite, with its "ClassID" as the trait "IsPolymorph"
///     a container            an array, with the keyword as the trait "IsContainer"
///     a pointer              the pointee or nil, with the keyword as the trait "IsReference"
///     an optional            the value or nil, with the keyword as the trait "IsOptional", and its flag
///
/// Each unit also gets the traits of its descriptor, and a version other than 0 as the trait "Version".
///
/// Empties `result` now. The unit arrives there with the outermost EndNode, or at once if it is written
/// outside any node; destroying the serializer delivers nothing. Both arguments outlive the serializer.
std::unique_ptr<PorAwareSerializer> CreatePorSerializer(Construction::UnitFactory& factory,
                                                        Construction::UnitPtr& result);

} // namespace Por::Serialization
