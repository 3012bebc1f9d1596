#pragma once

namespace Common {

/// The base of interfaces: forbids copying and supplies the two destructor slots.
class NonCopyable {
public:
  NonCopyable(const NonCopyable&) = delete;
  NonCopyable& operator=(const NonCopyable&) = delete;
  virtual ~NonCopyable() = default;

protected:
  constexpr NonCopyable() = default;
};

} // namespace Common
