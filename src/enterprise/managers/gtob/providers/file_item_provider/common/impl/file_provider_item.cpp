#include "enterprise/managers/gtob/providers/file_item_provider/common/impl/file_provider_item.h"

#include <string_view>
#include <utility>

#include <boost/variant.hpp>

#include "core/common/uri/utils.h"
#include "enterprise/common/por/utils.h"
#include "enterprise/managers/gtob/gxt/common/read_only_item.h"
#include "enterprise/managers/gtob/providers/file_item_provider/common/resolve_properties.h"

namespace GctFileItemProvider {
namespace {

using namespace FileManagement;
using Common::String;
using Por::Construction::UnitPtr;
using namespace std::string_view_literals;

/// The file systems' code for a drive without a medium.
constexpr std::uint32_t NoMediumCode = 0x4000B;

class FileProviderItem final : public Gxt::ReadOnlyItem {
public:
  FileProviderItem(Gxt::ItemKey&& key, const SharedKeys& parentKeys, String&& displayName, UnitPtr&& attributes)
      : ReadOnlyItem(std::move(key), std::nullopt, parentKeys, std::move(displayName), std::move(attributes)) {}

  Gxt::ItemName GetName() const override {
    using namespace Common::KeepMask;
    return Gxt::ItemName(Common::EncodeSymbols(GetDisplayName(), QuestionMark | Colon | Ampersand | Equals | Plus));
  }
};

/// The properties of an entry that become attributes. One that is missing, of another type or unreadable
/// has its default value.
struct EntryProperties {
  explicit EntryProperties(const VfsEntry& entry) {
    // One pass over the map, whose names are compared by their lengths first, rather than a search for each.
    if (VfsPropertyMap map; entry.GetProperties(map).Succeeded()) {
      for (const auto& [name, value] : map) {
        if (name == "ModificationTime"sv) {
          Read(value, ModificationTime);
        } else if (name == "Size"sv) {
          Read(value, Size);
        } else if (name == "volume_label"sv) {
          Read(value, VolumeLabel);
        }
      }
    }
  }

  std::int64_t ModificationTime = 0;
  std::uint64_t Size = 0;
  String VolumeLabel;

private:
  template <typename Value>
  static void Read(const VfsPropertyValue& property, Value& value) {
    if (const Value* held = boost::get<Value>(&property)) {
      value = *held;
    }
  }
};

bool IsMediaReady(const VfsEntry& drive) {
  try {
    const auto listing = Require(drive, &VfsEntry::Enumerate);
    if (!listing) {
      ThrowNothingHanded(Require(drive, &VfsEntry::GetPath));
    }
    const bool ready = listing->GetCurrent() != nullptr;
    if (ready) {
      listing->MoveNext();
    }
    return ready;
  } catch (const Common::Error& error) {
    if (!Common::HasCode(error, NoMediumCode)) {
      throw;
    }
    return false;
  }
}

UnitPtr FillFileItemAttributes(const FileItemContext& context, const Gxt::ItemKey& key, const VfsEntry& entry,
                               const String& displayName) {
  Por::Construction::UnitFactory& factory = context.Factory;
  UnitPtr attributes = factory.CreateComposite();
  // The entry is asked in this order. Its attributes are then added in the order of their names, so that
  // each goes at the end of the composite's sorted list.
  const EntryProperties properties(entry);
  std::uint32_t kind = 0;
  const bool hasKind = entry.GetKind(kind).Succeeded();
  const bool hasMedium = hasKind && kind == VfsEntryKind::RemovableDrive;
  const bool mediaIsReady = hasMedium && IsMediaReady(entry);
  String nativePath;
  const bool hasNativePath = entry.GetNativePath(nativePath).Succeeded();

  Por::Util::AddProperties(*attributes, factory, [&](const auto& add) {
    add(ResolveProperty::AlternativeNames, MakeTextListUnit({&displayName, 1}, factory));
    if (hasKind) {
      add("FileType", factory.CreateDWord(kind));
    }
    if (hasMedium) {
      add("MediaIsReady", factory.CreateBoolean(mediaIsReady));
    }
    add("ModificationTime", factory.CreateSQWord(properties.ModificationTime));
    if (hasNativePath) {
      add("NativePath", factory.CreateString(nativePath));
    }
    add("Size", factory.CreateQWord(properties.Size));
    if (!properties.VolumeLabel.empty()) {
      add("VolumeLabel", factory.CreateString(properties.VolumeLabel));
    }
  });
  context.Strategy.BuildAttributes(key, Gxt::ItemKey(), attributes, factory);
  return attributes;
}

enum class Attributes { Required, Optional };

std::unique_ptr<Gxt::Item> MakeItem(const FileItemContext& context, const VfsEntry& entry, std::string type,
                                    Attributes need) {
  Gxt::ItemKey key(context.Strategy.GetChildId(entry, context.ParentKeys->front()), std::move(type));
  String displayName = Require(entry, &VfsEntry::GetName);
  UnitPtr attributes;
  try {
    attributes = FillFileItemAttributes(context, key, entry, displayName);
  } catch (const Common::Error&) {
    if (need == Attributes::Required) {
      throw;
    }
  }
  return std::make_unique<FileProviderItem>(std::move(key), context.ParentKeys, std::move(displayName),
                                            std::move(attributes));
}

} // namespace

std::unique_ptr<Gxt::Item> MakeFileProviderItem(const FileItemContext& context, const VfsEntry& entry) {
  return MakeItem(context, entry, context.Strategy.GetChildType(entry), Attributes::Required);
}

std::unique_ptr<Gxt::Item> MakeFileProviderItem(const FileItemContext& context, const VfsEntry& entry,
                                                std::string type) {
  return MakeItem(context, entry, std::move(type), Attributes::Optional);
}

} // namespace GctFileItemProvider
