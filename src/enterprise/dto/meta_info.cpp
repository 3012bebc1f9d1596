#include "enterprise/dto/meta_info.h"

#include "enterprise/dto/class_records.h"

namespace Serialization {
namespace {

ClassMetaInfo BuildClass(const ClassRecord& record) {
  TraitList traits{StringTrait("Is", record.Name)};
  for (const MetaInfoTrait& trait : record.Traits) {
    traits.push_back(trait);
  }
  ClassMetaInfo info{std::make_shared<const TraitList>(std::move(traits)), std::nullopt};
  if (!std::empty(record.Fields)) {
    FieldTraitMap& fields = info.FieldTraits.emplace();
    for (const FieldRecord& field : record.Fields) {
      fields.emplace(field.Name, std::make_shared<const TraitList>(field.Traits));
    }
  }
  return info;
}

ClassMetaInfoMap BuildClasses() {
  ClassMetaInfoMap classes;
  for (const ClassFamily family : GetClassFamilies()) {
    for (const ClassRecord& record : family) {
      classes.emplace(record.Name, BuildClass(record));
    }
  }
  return classes;
}

} // namespace

const ClassMetaInfoMap& GetDtoMetaInfo() {
  static const ClassMetaInfoMap classes = BuildClasses();
  return classes;
}

} // namespace Serialization
