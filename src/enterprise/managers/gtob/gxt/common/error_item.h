#pragma once

#include <memory>
#include <vector>

#include "core/common/error.h"
#include "enterprise/common/por/unit_factory.h"
#include "enterprise/managers/gtob/gxt/item.h"

namespace Gtob::Gxt {

inline constexpr char ErrorItemType[] = "qdr::error";

/// The only attribute of an error item: the error with its causes.
inline constexpr char ErrorItemInfoProperty[] = "ErrorItemInfo";

/// An item that stands in for those that could not be listed. All error items have the same key.
/// Throws std::logic_error if there is no text bundle.
std::unique_ptr<Item> CreateErrorItem(const Common::Error& error, const std::vector<ItemKey>& parentKeys,
                                      Por::Construction::UnitFactory& factory);

} // namespace Gtob::Gxt
