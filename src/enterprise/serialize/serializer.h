#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/common/dynamic_caster.h"
#include "core/common/error.h"
#include "core/common/guid.h"
#include "core/common/text.h"
#include "enterprise/serialize/field_descriptor.h"
#include "enterprise/serialize/shared_buffer.h"

namespace Serialization {

/// Writes a whole container at once. Only the agent's serializers offer it; where InterfaceCast gives
/// null, write the elements one by one.
class ContainerAwareSerializer;

/// Receives the fields of one object, on one thread at a time, and keeps no reference to an argument.
///
/// - A simple field is one Write.
/// - An object is BeginNode, its fields, EndNode.
/// - A container, pointer or optional is a node for the field around a node named by the type's
///   keyword ("vector", "shared_ptr", "optional", ...), which holds the content.
///
/// Write, BeginNode and EndNode may throw Common::Error. The serializer is then fit only to be destroyed.
class Serializer : public Common::DynamicCasterImpl {
public:
  virtual void Write(const FieldDescriptor& field, bool value) = 0;
  virtual void Write(const FieldDescriptor& field, std::uint8_t value) = 0;
  virtual void Write(const FieldDescriptor& field, const Common::Guid& value) = 0;
  virtual void Write(const FieldDescriptor& field, const Common::Error& value) = 0;
  virtual void Write(const FieldDescriptor& field, const Common::String& value) = 0;
  virtual void Write(const FieldDescriptor& field, const std::uint32_t& value) = 0;
  virtual void Write(const FieldDescriptor& field, const double& value) = 0;
  virtual void Write(const FieldDescriptor& field, const std::uint64_t& value) = 0;
  virtual void Write(const FieldDescriptor& field, const std::int32_t& value) = 0;
  virtual void Write(const FieldDescriptor& field, const std::int64_t& value) = 0;
  /// `value` is UTF-8 and ends at its first NUL.
  virtual void Write(const FieldDescriptor& field, const std::string& value) = 0;
  virtual void Write(const FieldDescriptor& field, const std::int16_t& value) = 0;
  virtual void Write(const FieldDescriptor& field, const std::uint16_t& value) = 0;
  virtual void Write(const FieldDescriptor& field, const std::vector<std::uint8_t>& value) = 0;
  virtual void Write(const FieldDescriptor& field, const SharedBuffer& value) = 0;
  /// A literal text would be written as `true`.
  void Write(const FieldDescriptor& field, const void* value) = delete;

  /// Empties `buffer`.
  virtual void ResetBuffer(std::vector<std::uint8_t>& buffer) = 0;
  /// A new, empty buffer.
  virtual SharedBuffer CreateBuffer() = 0;

  /// The field of the innermost node that has begun and not ended. Empty if there is none.
  virtual FieldDescriptor GetCurrentField() const = 0;
  virtual void BeginNode(const FieldDescriptor& field) = 0;
  /// Ends the innermost node. Ending the outermost one completes the output.
  virtual void EndNode() = 0;

  /// Keeps a pointer for the caller, without reading or owning it. Null at first.
  virtual void SetContext(void* context) = 0;
  virtual void* GetContext() const = 0;
};

} // namespace Serialization
