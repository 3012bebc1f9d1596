#pragma once

#include <memory>
#include <string>

#include "enterprise/managers/gtob/gxt/common/read_only_item.h"
#include "enterprise/managers/gtob/providers/file_item_provider/common/resolve_strategy.h"

namespace GctFileItemProvider {

/// What the making of one item refers to.
struct FileItemContext {
  /// The parent's key alone.
  const Gxt::ReadOnlyItem::SharedKeys& ParentKeys;
  const ResolveStrategy& Strategy;
  Por::Construction::UnitFactory& Factory;
};

/// The item of an entry in a listing. Missing properties give defaults; any other failure is thrown.
std::unique_ptr<Gxt::Item> MakeFileProviderItem(const FileItemContext& context, const FileManagement::VfsEntry& entry);

/// The item of an entry that was asked for by its key. If its attributes cannot be read, it has none.
std::unique_ptr<Gxt::Item> MakeFileProviderItem(const FileItemContext& context, const FileManagement::VfsEntry& entry,
                                                std::string type);

} // namespace GctFileItemProvider
