#pragma once

#include "enterprise/managers/gtob/gxt/item_key.h"

namespace GctFileItemProvider {

namespace NfsItemType {

inline constexpr char Root[] = "tvk::nfs::root";
inline constexpr char Host[] = "tvk::nfs::host";
inline constexpr char Share[] = "tvk::nfs::share";
inline constexpr char Directory[] = "tvk::nfs::dir";
inline constexpr char File[] = "tvk::nfs::file";
inline constexpr char HumanPath[] = "tvk::nfs::human_path";

} // namespace NfsItemType

inline constexpr char16_t NfsProtocol[] = u"nfs";

inline Gtob::Gxt::ItemKey MakeNfsRootKey() { return {Gtob::Gxt::ItemID(u"pelk:/nfs"), NfsItemType::Root}; }

} // namespace GctFileItemProvider
