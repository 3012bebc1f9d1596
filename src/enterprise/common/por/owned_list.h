#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>

#include <boost/container/small_vector.hpp>

#include "enterprise/common/por/item_processor.h"
#include "enterprise/common/por/name_key.h"

// What the holders of traits, elements and properties share.

namespace Por {

/// The first `InlineCount` pointers lie in the holder itself, so that a short list allocates nothing.
template <typename Item, std::size_t InlineCount>
using OwnedList = boost::container::small_vector<std::unique_ptr<Item>, InlineCount>;

/// Puts `item` before the one at `index`, or at the end. Cheaper than the list's own insert, which is
/// written for ranges.
template <typename Item, std::size_t InlineCount>
void InsertAt(OwnedList<Item, InlineCount>& list, std::size_t index, std::unique_ptr<Item> item) {
  list.push_back(std::move(item));
  std::rotate(list.begin() + static_cast<std::ptrdiff_t>(index), list.end() - 1, list.end());
}

/// The projection by which lists of traits and of properties are sorted.
inline constexpr auto NameOf = [](const auto& item) -> const NameKey& { return item->GetName(); };

/// Hands the items of a range of pointers to `processor` until it answers true.
template <typename Range, typename Item>
void ProcessEach(const Range& items, ItemProcessor<Item>& processor) {
  for (const auto& item : items) {
    if (processor.Process(*item)) {
      return;
    }
  }
}

} // namespace Por
