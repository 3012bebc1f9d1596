#include "core/common/buffer.h"

#include <algorithm>

namespace Common {
namespace {

void WriteWhatFits(std::span<std::uint8_t> target, std::size_t offset, const void* data, std::size_t count) {
  target = target.subspan(std::min(offset, target.size()));
  count = std::min(count, target.size());
  if (data) {
    std::copy_n(static_cast<const std::uint8_t*>(data), count, target.begin());
  } else {
    std::fill_n(target.begin(), count, 0);
  }
}

} // namespace

bool DynamicBuffer::Append(const void* data, std::size_t count) {
  const std::size_t offset = Data.size();
  Data.resize(offset + count);
  WriteAt(offset, data, count);
  return true;
}

void DynamicBuffer::WriteAt(std::size_t offset, const void* data, std::size_t count) {
  WriteWhatFits(Data, offset, data, count);
}

bool StaticBuffer::Append(const void* data, std::size_t count) {
  WriteAt(Size, data, count);
  Size += count;
  return true;
}

void StaticBuffer::WriteAt(std::size_t offset, const void* data, std::size_t count) {
  WriteWhatFits(Data, offset, data, count);
}

} // namespace Common
