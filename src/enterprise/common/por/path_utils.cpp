#include "enterprise/common/por/path_utils.h"

#include <algorithm>
#include <type_traits>
#include <vector>

#include "core/common/message_template.h"
#include "enterprise/common/por/array_access.h"
#include "enterprise/common/por/copy.h"
#include "enterprise/common/por/errors.h"
#include "enterprise/common/por/utils.h"

namespace Por::Util {
namespace {

constexpr Common::SourceFile File{"enterprise/common/por/path_utils"};

template <typename Unit>
Unit* FindChild(Unit& unit, const NameKey& name) {
  Unit* child = nullptr;
  if (VisitValue<CompositeTag>(unit, [&](auto& composite) {
        auto* property = FindProperty(composite, name);
        child = property ? &property->GetValue() : nullptr;
      })) {
    return child;
  }
  std::uint64_t index = 0;
  const bool isIndex = Common::ParseNumber(index, Common::StringFromUtf8(name.GetText()).c_str(), 10);
  return isIndex ? GetArrayElement(unit, index) : nullptr;
}

/// The unit that `path` reads. `onStep` is told of each step, with the unit that it starts from.
template <typename Unit, typename OnStep = void (*)(Unit&, const NameKey&)>
Unit* ResolvePathElements(
    std::u16string_view path, Unit* unit, OnStep onStep = [](Unit&, const NameKey&) {}) {
  while (unit && !path.empty()) {
    const char16_t first = path.front();
    path.remove_prefix(IsPathSpecialChar(first) ? 1 : 0);
    if (path.empty()) {
      break;
    }
    const std::size_t end = FindElementEnd(path);
    const NameKey name = MakeElementName(path.substr(0, end));
    path.remove_prefix(end);
    onStep(*unit, name);
    if constexpr (std::is_const_v<Unit>) {
      unit = first == u'^' ? &GetUniqueTraitByName(*unit, name) : FindChild(*unit, name);
    } else {
      unit = FindChild(*unit, name);
    }
  }
  return unit;
}

struct PropertyLocation {
  Construction::Unit* Parent = nullptr; ///< A composite.
  NameKey Name;
};

/// Where the unit at `path` is held. There is no parent if there is no such unit, or if it is the root.
PropertyLocation LocateProperty(Construction::Unit& root, Common::String path) {
  if (!FindUnitAtPath(path, &root)) {
    return {};
  }
  NameKey name = SplitLastPathElement(path);
  if (name.IsEmpty()) {
    return {};
  }
  Construction::Unit* parent = CheckBranchValidity(FindUnitAtPath(path, &root), path);
  if (!IsCompositeUnit(*parent)) {
    throw MakeTypeMismatchError(ValueType::Composite, GetValueTypeIndex(*parent));
  }
  return {parent, std::move(name)};
}

/// The property that a path reads, as the readers cut the path, which RemoveUnitAtPath does not always do.
struct ReadProperty {
  PropertyLocation Location; ///< No parent if the path reads nothing, or the root.
  /// The units that the path passes through, from the root down to the value of the property.
  std::vector<const Construction::Unit*> Units;

  /// Whether `unit` is the value of the property or holds it.
  bool IsHeldBy(const Construction::Unit& unit) const { return std::ranges::find(Units, &unit) != Units.end(); }
};

/// Throws Code::TypeMismatch for an element of an array, which cannot be removed.
ReadProperty LocateReadProperty(Construction::Unit& root, std::u16string_view path) {
  ReadProperty read;
  const auto onStep = [&](Construction::Unit& parent, const NameKey& name) {
    read.Location = {&parent, name};
    read.Units.push_back(&parent);
  };
  const Construction::Unit* unit = ResolvePathElements(path, &root, onStep);
  if (!unit || !read.Location.Parent) {
    return {};
  }
  if (!IsCompositeUnit(*read.Location.Parent)) {
    throw MakeTypeMismatchError(ValueType::Composite, GetValueTypeIndex(*read.Location.Parent));
  }
  read.Units.push_back(unit);
  return read;
}

/// Follows a path as far as the tree has it, and builds the rest as a branch apart. Only Put changes the
/// tree.
class PutUnitInLocationEx final : public PathWalker {
public:
  PutUnitInLocationEx(Construction::Unit& root, Construction::UnitFactory& factory, const Common::String& path)
      : Factory(factory), Path(path), Current(&root) {}

  void OnProperty(const NameKey& name) override {
    if (!Pending.IsEmpty()) {
      Descend();
    }
    Pending = name;
  }

  /// Places a copy of `unit`, then deletes `old`, the property that the path read, unless it went with the
  /// property that the copy replaced. Once the copy is in the tree, only deleting is left, which allocates
  /// nothing: a failure leaves the tree as it was.
  ///
  /// Where the readers cut the path otherwise than the walk, the copy's place may hold `old`: the readers
  /// take the dots behind a separator as the start of a name, which the walk cuts into empty elements and
  /// skips, so ...&d; reads the property . of the property . but puts the property . itself. The copy's
  /// place never lies inside `old`, though: the readers and the walk make their names and separators of
  /// the same characters, and every dot separates for the walk. So were the readers' names the first of
  /// the walk's, the walk's further names could hold only carets that the readers took as separators, and
  /// one of the readers' names would end at a caret that the walk's name of the same place goes on past.
  void Put(const View::Unit& unit, const ReadProperty& old) {
    Construction::Property* replaced = FindUnitProperty(*Current, Pending);
    const bool oldStays = !replaced || !old.IsHeldBy(replaced->GetValue());
    AddProperty(*Current, Pending, unit, Factory);
    if (Branch) {
      AddProperty(*BranchParent, std::move(Branch));
    }
    if (old.Location.Parent && oldStays) {
      DeletePropertyByName(*old.Location.Parent, old.Location.Name);
    }
  }

private:
  void Descend() {
    if (!HasProperty(*Current, Pending)) {
      Construction::PropertyPtr property = Factory.CreateProperty(Pending, Factory.CreateComposite());
      if (!Branch) {
        Branch = std::move(property);
        BranchParent = std::exchange(Current, &Branch->GetValue());
        return;
      }
      AddProperty(*Current, std::move(property));
    }
    Current = &GetProperty(*Current, Pending).GetValue();
    if (!IsCompositeUnit(*Current)) {
      const Common::String details =
          Common::FormatMessage(u"Path {0} contains non composite unit '{1}'", Path, Pending.GetText());
      throw Common::Error(Code::GeneralFailure, Common::FormatMessage(GeneralFailureText, details),
                          File.Site("OnProperty", 734));
    }
  }

  Construction::UnitFactory& Factory;
  const Common::String& Path;
  Construction::Unit* Current;
  NameKey Pending; ///< The last element so far, which is descended into only if another follows.
  Construction::PropertyPtr Branch;
  Construction::Unit* BranchParent = nullptr;
};

} // namespace

const View::Unit* FindUnitAtPath(const Common::String& path, const View::Unit* root) {
  return ResolvePathElements(path, root);
}

Construction::Unit* FindUnitAtPath(const Common::String& path, Construction::Unit* root) {
  return ResolvePathElements(path, root);
}

bool PathExists(const Common::String& path, const std::shared_ptr<const View::Unit>& root) {
  return FindUnitAtPath(path, root.get()) != nullptr;
}

void WalkPath(const Common::String& path, PathWalker& walker) {
  const auto malformed = [&](TextKey text, const Common::ErrorSite& site) {
    return MakeModuleError(Code::GeneralFailure, Common::FormatMessage(text, path), site);
  };
  if (path.empty()) {
    walker.OnEmptyPath();
    return;
  }
  if (!StartsWithPathSeparator(path)) {
    throw malformed(PathWithoutLeadingDotText, File.Site("WalkPath", 463));
  }
  if (path.size() == 1) {
    throw malformed(PathWithoutElementsText, File.Site("WalkPath", 465));
  }
  for (std::size_t begin = 1; begin < path.size();) {
    const std::size_t end = std::min(path.find(u'.', begin), path.size());
    if (end == path.size() - 1) {
      throw malformed(PathEndsWithSeparatorText, File.Site("AdvanceAndUnescape", 445));
    }
    walker.OnProperty(MakeElementName(std::u16string_view(path).substr(begin, end - begin)));
    begin = end + 1;
  }
}

Construction::Unit* CheckBranchValidity(Construction::Unit* unit, const Common::String& path) {
  if (!unit) {
    throw MakeModuleError(Code::BranchMissing, Common::FormatMessage(PathBranchMissingText, path),
                          File.Site("CheckBranchValidity", 332));
  }
  return unit;
}

void RemoveUnitAtPath(Construction::Unit& root, const Common::String& path) {
  if (const PropertyLocation location = LocateProperty(root, path); location.Parent) {
    DeletePropertyByName(*location.Parent, location.Name);
  }
}

std::shared_ptr<Construction::Unit> PutUnitInLocation(std::shared_ptr<Construction::Unit> root, const View::Unit& unit,
                                                      const Common::String& path, Construction::UnitFactory& factory) {
  if (path.empty()) {
    return CopyUnit(unit, factory);
  }
  // Refuses a unit that cannot be removed. It stays until the walk and the copy have got through.
  const ReadProperty old = root ? LocateReadProperty(*root, path) : ReadProperty{};
  if (!root) {
    root = factory.CreateComposite();
  }
  PutUnitInLocationEx walker(*root, factory, path);
  WalkPath(path, walker);
  walker.Put(unit, old);
  return root;
}

} // namespace Por::Util
