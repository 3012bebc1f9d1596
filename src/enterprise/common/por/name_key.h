#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace Por {

/// One byte's step of HashName.
constexpr std::uint64_t HashStep(std::uint64_t hash, char byte) noexcept {
  return hash ^ ((hash << 6) + (hash >> 2) + 0x9E3779B9 + static_cast<unsigned char>(byte));
}

/// The hash that literal names carry. `count` is not negative.
constexpr std::uint64_t HashName(const char* bytes, std::int32_t count) noexcept {
  std::uint64_t hash = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    hash = HashStep(hash, bytes[i]);
  }
  return hash;
}

namespace Detail {

/// HashName of a literal. The loop is unrolled whole, so that once the call is inlined where the literal is
/// named, the compiler reads its bytes and works the hash out, rather than looping over them at run time.
/// A loop, unlike a fold over the bytes, has no nesting limit on the literal's length.
template <std::size_t Size>
[[gnu::always_inline]] constexpr std::uint64_t HashLiteral(const char (&literal)[Size]) noexcept {
  std::uint64_t hash = 0;
#pragma GCC unroll 65534
  for (std::size_t i = 0; i < Size; ++i) {
    hash = HashStep(hash, literal[i]);
  }
  return hash;
}

} // namespace Detail

/// The name of a trait or a property, in UTF-8. Names are compared by their texts alone, as by strcmp.
class NameKey {
public:
  /// The empty name.
  constexpr NameKey() noexcept = default;

  /// Refers to the literal, as all copies will: they must not outlive its module.
  template <std::size_t Size>
  [[gnu::always_inline]] constexpr NameKey(const char (&literal)[Size]) noexcept
      : Text(literal), Hash(Detail::HashLiteral(literal)) {}

  /// A buffer is not a literal.
  template <std::size_t Size>
  NameKey(char (&buffer)[Size]) = delete;

  /// A name made at run time owns its text, and its hash is 0.
  explicit NameKey(std::string text) noexcept : Storage(std::move(text)), Text(Storage.c_str()) {}

  NameKey(const NameKey& other) : Text(other.Text), Hash(other.Hash) {
    if (other.OwnsText()) {
      Storage = other.Storage;
      Text = Storage.c_str();
    }
  }

  NameKey(NameKey&& other) noexcept { Take(other); }

  NameKey& operator=(NameKey other) noexcept {
    Take(other);
    return *this;
  }

  /// Never null.
  const char* GetText() const noexcept { return Text; }
  std::uint64_t GetHash() const noexcept { return Hash; }
  bool IsEmpty() const noexcept { return *Text == '\0'; }

  friend bool operator==(const NameKey& left, const NameKey& right) noexcept { return std::is_eq(left <=> right); }

  /// As strcmp orders them. Most names differ in their first byte, which spares the call.
  friend std::strong_ordering operator<=>(const NameKey& left, const NameKey& right) noexcept {
    const auto first = static_cast<unsigned char>(*left.Text) <=> static_cast<unsigned char>(*right.Text);
    if (std::is_neq(first) || *left.Text == '\0' || left.Text == right.Text) {
      return first;
    }
    return std::strcmp(left.Text + 1, right.Text + 1) <=> 0;
  }

private:
  bool OwnsText() const noexcept { return Text == Storage.c_str(); }

  /// Leaves `other` empty.
  void Take(NameKey& other) noexcept {
    const bool owned = other.OwnsText();
    Storage = std::move(other.Storage);
    Text = owned ? Storage.c_str() : other.Text;
    Hash = std::exchange(other.Hash, 0);
    other.Text = "";
  }

  // The agent reads these as they stand, so neither their order nor their types may change.
  std::string Storage;
  const char* Text = "";
  std::uint64_t Hash = 0;
};

} // namespace Por
