/*
 * Finds units by a path below a root that several handles share. A child handle gets a longer path
 * and the same cell, and nothing is looked up until Exists or GetIterator resolves the path
 * against the current root. Reset changes the root for all handles of the cell, while Rebind moves
 * one handle to another cell.
 */
#include "enterprise/common/por/const_unit.h"

#include "core/common/message_template.h"
#include "enterprise/common/por/errors.h"
#include "enterprise/common/por/path_utils.h"

namespace Por {
namespace {

constexpr Common::SourceFile File{"enterprise/common/por/const_unit"};

} // namespace

// The cell itself exists from the start, so it can be dereferenced, but the root in it is null
// until a Reset.
ConstUnit::ConstUnit(Construction::UnitFactory* factory)
    : ConstUnit(std::make_shared<RootCell::element_type>(), {}, factory) {}

ConstUnit::ConstUnit(RootCell root, Common::String path, Construction::UnitFactory* factory)
    : Root(std::move(root)), Path(std::move(path)), Factory(factory) {}

bool ConstUnit::Exists() const { return Util::PathExists(Path, *Root); }

ConstUnit ConstUnit::GetChild(const NameKey& name) const { return {Root, Util::MakeChildPath(Path, name), Factory}; }

ConstUnit::Iterator ConstUnit::GetIterator() const {
  const View::Unit* unit = Util::FindUnitAtPath(Path, Root->get());
  if (!unit) {
    throw UnitMissingPropertyAccess(Path);
  }
  return {*this, GetValue<CompositeTag>(*unit)};
}

void ConstUnit::Reset(std::shared_ptr<const View::Unit> root, Common::String path) noexcept {
  *Root = std::move(root);
  // Other handles of the cell keep their paths, which now lead into the new root.
  Path = std::move(path);
}

void ConstUnit::Rebind(const ConstUnit& other, Common::String path) noexcept {
  // Shares the cell and not just its present root, so a later Reset through either handle is seen
  // by both.
  Root = other.Root;
  Path = std::move(path);
}

std::pair<NameKey, ConstUnit> ConstUnit::Iterator::operator*() const {
  const View::Property* property = Properties.GetCurrent();
  if (!property) {
    throw Common::Error(Code::GeneralFailure, "Invalid iterator access attempt",
                        File.Site("InvalidIteratorAccessAttempt", 114));
  }
  return {property->GetName(), Parent.GetChild(property->GetName())};
}

Common::Error UnitMissingPropertyAccess(const Common::String& path) {
  return {Code::GeneralFailure, Common::FormatMessage(UnitMissingPropertyText, path),
          File.Site("UnitMissingPropertyAccess", 89)};
}

} // namespace Por
