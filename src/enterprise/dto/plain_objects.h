#pragma once

#include <string_view>

#include "enterprise/common/por/plain_object.h"
#include "enterprise/common/por/unit_builder.h"

namespace Gtob::Dto {

/// A plain object without fields: its unit is a composite whose one trait, "Is", holds `Class::ClassName`.
/// The class is in the object model's registry from the time the library is loaded.
template <typename Class>
class IdentityObject : public Por::BaseObject {
public:
  /// Both outlive the object. A null `errorHandler` stands for one that throws.
  IdentityObject(Por::Construction::UnitFactory& factory, Por::ErrorHandler* errorHandler);

  /// The creator of the class: adds the trait "Is" to the unit that is being built.
  static Por::Util::UnitBuilderHandle WriteClassIdentity(Por::Util::UnitBuilderHandle builder);

  /// Equals the unit of a new object. Made on first use, and the same on every thread.
  static const Por::View::Unit& GetDefaultValue();

  const Por::View::Unit& DefaultValue() const override { return GetDefaultValue(); }

private:
  static Por::Construction::UnitPtr CreateDefaultValue();
};

class Action final : public IdentityObject<Action> {
public:
  static constexpr std::u16string_view ClassName = u"Gtob::Dto::Action";

  using IdentityObject::IdentityObject;
};

class SlicingConfiguration final : public IdentityObject<SlicingConfiguration> {
public:
  static constexpr std::u16string_view ClassName = u"Gtob::Dto::SlicingConfiguration";

  using IdentityObject::IdentityObject;
};

} // namespace Gtob::Dto
