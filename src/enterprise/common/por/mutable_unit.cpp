#include "enterprise/common/por/mutable_unit.h"

#include <stdexcept>

#include "enterprise/common/por/errors.h"
#include "enterprise/common/por/path_utils.h"
#include "enterprise/common/por/view_unit_factory.h"

namespace Por {
namespace {

constexpr Common::SourceFile File{"enterprise/common/por/mutable_unit"};

Common::String MakeKeyPath(const Common::String& parent, const char* key) {
  if (!key) {
    throw std::logic_error("basic_string: construction from null is not valid");
  }
  if (!Util::IsPathSpecialChar(static_cast<unsigned char>(*key))) {
    return Util::MakeChildPath(parent, NameKey(key));
  }
  const Common::String path = Common::StringFromUtf8(key);
  return parent + (Util::StartsWithPathSeparator(path) ? path : Util::MakeRootChildPath(path));
}

} // namespace

MutableUnit::MutableUnit()
    : MutableUnit(std::make_shared<MutableRootCell::element_type>(), ConstUnit(GetViewUnitFactory())) {}

MutableUnit::MutableUnit(MutableRootCell mutableRoot, ConstUnit readPart)
    : ConstUnit(std::move(readPart)), MutableRoot(std::move(mutableRoot)) {}

MutableUnit MutableUnit::operator[](const char* key) const {
  return {MutableRoot, ConstUnit(GetRoot(), MakeKeyPath(GetPath(), key), GetFactory())};
}

void MutableUnit::SetUnit(Construction::UnitPtr& unit) {
  Common::String path = GetPath(); // Copied first: nothing may fail once the tree has changed.
  std::shared_ptr<Construction::Unit> root;
  if (path.empty()) {
    root = std::move(unit);
  } else if (unit && GetFactory()) {
    root = Util::PutUnitInLocation(*MutableRoot, *unit, path, *GetFactory());
  } else {
    throw MakeModuleError(Code::NullPointer, unit ? MissingObjectPartText : NullPointerText, File.Site("SetUnit", 45));
  }
  Reset(std::move(root), std::move(path));
}

std::shared_ptr<Construction::Unit> MutableUnit::GetUnit() const {
  if (!Exists()) {
    return nullptr;
  }
  Construction::Unit* unit = Util::FindUnitAtPath(GetPath(), MutableRoot->get());
  if (!unit) {
    throw UnitMissingPropertyAccess(GetPath());
  }
  return {*MutableRoot, unit};
}

void MutableUnit::Reset(std::shared_ptr<Construction::Unit> root, Common::String path) noexcept {
  *MutableRoot = root;
  ConstUnit::Reset(std::move(root), std::move(path));
}

} // namespace Por
