#include "enterprise/serialize/field_descriptor.h"

#include <stdexcept>

namespace Serialization {

FieldDescriptor::FieldDescriptor(const char* name, bool flag)
    : Name(name ? name : throw std::logic_error("A field's name must not be null")), Flag(flag) {}

// The names fit inside a std::string, so loading allocates nothing for them and cannot fail.
const FieldDescriptor ClassIdField(ClassIdFieldName);
const FieldDescriptor ObjectField(ObjectFieldName);

} // namespace Serialization
