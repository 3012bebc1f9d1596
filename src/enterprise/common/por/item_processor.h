#pragma once

#include <type_traits>
#include <utility>

#include "core/common/non_copyable.h"

namespace Por {

/// The callback of a walk over traits, properties or elements. It must not add items to the walked
/// container, nor remove any.
template <typename Item>
class ItemProcessor : Common::NonCopyable {
public:
  /// True stops the walk.
  virtual bool Process(Item& item) = 0;
};

/// Hands each item to a function, which returns whether to stop, or nothing if it never does.
template <typename Item, typename Function>
class FunctionProcessor final : public ItemProcessor<Item> {
public:
  explicit FunctionProcessor(Function function) : Call(std::move(function)) {}

  bool Process(Item& item) override {
    if constexpr (std::is_void_v<decltype(Call(item))>) {
      Call(item);
    } else {
      Stopped = Call(item);
    }
    return Stopped;
  }

  bool HasStopped() const { return Stopped; }

private:
  Function Call;
  bool Stopped = false;
};

template <typename Item, typename Function>
FunctionProcessor<Item, Function> MakeProcessor(Function function) {
  return FunctionProcessor<Item, Function>(std::move(function));
}

/// Walks an array, a composite or a set of traits with a function. Returns whether the function stopped.
template <typename Item, typename Container, typename Function>
bool ForEach(Container& container, Function function) {
  auto processor = MakeProcessor<Item>(std::move(function));
  container.ForEach(processor);
  return processor.HasStopped();
}

/// Keeps the first item that it is handed.
template <typename Item>
class ItemResolver final : public ItemProcessor<Item> {
public:
  bool Process(Item& item) override {
    Result = &item;
    return true;
  }

  Item* Result = nullptr;
};

} // namespace Por
