#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>

#include <boost/container/small_vector.hpp>

#include "enterprise/common/por/item_processor.h"
#include "enterprise/common/por/name_key.h"

// What the holders of traits, elements and properties share.

namespace Por {

/// The first `InlineCount` pointers lie in the holder itself, so that a short list allocates nothing.
template <typename Item, std::size_t InlineCount>
using OwnedList = boost::container::small_vector<std::unique_ptr<Item>, InlineCount>;

/// Puts `item` before the one at `index`, or at the end. Cheaper than the list's own insert, which is
/// written for ranges: the items after it move up by one.
template <typename Item, std::size_t InlineCount>
void InsertAt(OwnedList<Item, InlineCount>& list, std::size_t index, std::unique_ptr<Item> item) {
  list.emplace_back();
  const auto position = list.begin() + static_cast<std::ptrdiff_t>(index);
  std::move_backward(position, list.end() - 1, list.end());
  *position = std::move(item);
}

/// The first item of a list sorted by name whose name is not before `name`.
template <typename Iterator>
Iterator FindFirstNamed(Iterator first, Iterator last, const NameKey& name) {
  return std::lower_bound(first, last, name,
                          [](const auto& item, const NameKey& sought) { return item->GetName() < sought; });
}

/// Where a list sorted by name holds the items of `name`, or would hold one.
template <typename Iterator>
std::pair<Iterator, Iterator> FindNamed(Iterator first, Iterator last, const NameKey& name) {
  first = FindFirstNamed(first, last, name);
  return {first, std::upper_bound(first, last, name,
                                  [](const NameKey& sought, const auto& item) { return sought < item->GetName(); })};
}

/// Hands the items of a range of pointers to `processor` until it answers true.
template <typename Iterator, typename Item>
void ProcessEach(Iterator first, Iterator last, ItemProcessor<Item>& processor) {
  for (; first != last; ++first) {
    if (processor.Process(**first)) {
      return;
    }
  }
}

template <typename List, typename Item>
void ProcessEach(const List& items, ItemProcessor<Item>& processor) {
  ProcessEach(items.begin(), items.end(), processor);
}

} // namespace Por
