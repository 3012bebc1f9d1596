#pragma once

#include <memory>

#include "core/common/non_copyable.h"
#include "enterprise/common/por/path_syntax.h"
#include "enterprise/common/por/unit_factory.h"

// Finding, placing and removing units by path. Nothing is cached.

namespace Por::Util {

/// The unit at `path`, or null if a step finds nothing; the first separator may be left out. Throws
/// Code::IndexOutOfRange for an index beyond an array, and what GetUniqueTraitByName throws for a '^' step.
const View::Unit* FindUnitAtPath(const Common::String& path, const View::Unit* root);

/// The same, except that '^' is read like '.', since traits cannot be changed.
Construction::Unit* FindUnitAtPath(const Common::String& path, Construction::Unit* root);

/// Whether FindUnitAtPath finds a unit. `root` may be null.
bool PathExists(const Common::String& path, const std::shared_ptr<const View::Unit>& root);

class PathWalker : Common::NonCopyable {
public:
  virtual void OnProperty(const NameKey& name) = 0;
  /// Reserved: WalkPath never calls it.
  virtual void OnReserved() {}
  virtual void OnEmptyPath() {}
};

/// Cuts a path for writing: at every '.', and nowhere else. Throws Code::GeneralFailure if the path does
/// not begin with a dot, or on reaching the element before a final dot.
void WalkPath(const Common::String& path, PathWalker& walker);

/// Returns `unit`, or throws Code::BranchMissing if that is null.
Construction::Unit* CheckBranchValidity(Construction::Unit* unit, const Common::String& path);

/// Deletes the property that holds the unit at `path`, if there is such a unit. Throws
/// Code::TypeMismatch if it is an element of an array.
void RemoveUnitAtPath(Construction::Unit& root, const Common::String& path);

/// Removes the unit that `path` reads, and makes a copy of `unit` the property that the walk reaches,
/// creating the root and the composites on the way if they are missing. Returns the root; for the empty
/// path that is the copy, and `root` is not touched.
///
/// The walk cuts at every dot, the readers otherwise: .a..b reads the property a..b but puts b into a,
/// .a^b reads b in a but puts a^b, and ...&d; reads . in . but puts . in the root. There the path then
/// reads the copy's own property ., if the copy has one, and never the old unit.
///
/// `unit` may lie anywhere in the tree. Throws Code::TypeMismatch if the path reads an element of an
/// array, what WalkPath throws, and Code::GeneralFailure if the path leads through another type. A call
/// that throws changes nothing.
std::shared_ptr<Construction::Unit> PutUnitInLocation(std::shared_ptr<Construction::Unit> root, const View::Unit& unit,
                                                      const Common::String& path, Construction::UnitFactory& factory);

} // namespace Por::Util
