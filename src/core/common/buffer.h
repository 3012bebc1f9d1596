#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "core/common/non_copyable.h"

namespace Common {

/// A sink of bytes.
class Buffer {
public:
  /// Null `data` appends `count` zero bytes. False tells the writer to stop.
  virtual bool Append(const void* data, std::size_t count) = 0;
  /// Overwrites bytes that were appended before.
  virtual void WriteAt(std::size_t offset, const void* data, std::size_t count) = 0;
  /// The number of bytes appended so far.
  virtual std::size_t GetSize() const = 0;
  virtual ~Buffer() = default;
};

/// Grows as needed, and throws std::bad_alloc when it cannot.
class DynamicBuffer final : public Buffer, NonCopyable {
public:
  bool Append(const void* data, std::size_t count) override;
  void WriteAt(std::size_t offset, const void* data, std::size_t count) override;
  std::size_t GetSize() const override { return Data.size(); }

  /// Leaves the buffer empty.
  std::vector<std::uint8_t> TakeBytes() { return std::exchange(Data, {}); }

private:
  std::vector<std::uint8_t> Data;
};

/// Writes into the caller's array. What does not fit is dropped but counted, so GetSize tells the
/// size needed.
class StaticBuffer final : public Buffer, NonCopyable {
public:
  explicit StaticBuffer(std::span<std::uint8_t> data) : Data(data) {}

  bool Append(const void* data, std::size_t count) override;
  void WriteAt(std::size_t offset, const void* data, std::size_t count) override;
  std::size_t GetSize() const override { return Size; }

private:
  std::span<std::uint8_t> Data;
  std::size_t Size = 0;
};

} // namespace Common
