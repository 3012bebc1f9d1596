#pragma once

#include <memory>
#include <string_view>

#include "core/common/non_copyable.h"
#include "enterprise/common/por/unit_factory.h"
#include "enterprise/serialize/field_descriptor.h"

namespace Por::Serialization {

using ::Serialization::FieldDescriptor;

/// Collects the children of one object, container, pointer or optional while that is being written.
class ProcessingNode : Common::NonCopyable {
public:
  ProcessingNode(FieldDescriptor field, Construction::UnitFactory& factory)
      : Field(std::move(field)), Factory(factory) {}

  const FieldDescriptor& GetField() const { return Field; }

  /// Takes over a finished child. Throws Code::SerializationFailure if the node has no place for its name.
  virtual void Process(const FieldDescriptor& child, Construction::UnitPtr unit) = 0;

  /// The node's own unit, with the traits of its field. Called once, after the last child.
  Construction::UnitPtr Finalize();

protected:
  /// Builds the unit from the children. Null if they make none.
  virtual Construction::UnitPtr TakeUnit() = 0;

  const FieldDescriptor Field;
  Construction::UnitFactory& Factory;
};

using NodeFactory = std::unique_ptr<ProcessingNode> (*)(const FieldDescriptor& field,
                                                        Construction::UnitFactory& factory);

/// Passes its last child on under the name of its own field.
std::unique_ptr<ProcessingNode> MakeBridgeNode(const FieldDescriptor& field, Construction::UnitFactory& factory);

/// The node of an object.
std::unique_ptr<ProcessingNode> MakeCompositeNode(const FieldDescriptor& field, Construction::UnitFactory& factory);

/// The factory for a type keyword such as "vector". Null for any other name, which is that of a field.
NodeFactory FindKeywordNode(std::string_view name);

/// Throws Code::NullPointer, after an assertion, for a kind of trait that it does not know.
void WriteTraitValue(Construction::Unit& unit, const ::Serialization::MetaInfoTrait& trait,
                     Construction::UnitFactory& factory);

/// Adds the field's version, unless that is 0, and both of its lists of traits.
void ApplyFieldTraits(Construction::Unit& unit, const FieldDescriptor& field, Construction::UnitFactory& factory);

} // namespace Por::Serialization
