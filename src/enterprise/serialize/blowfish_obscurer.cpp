#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string_view>

#include <boost/endian/conversion.hpp>

#include "core/common/error.h"
#include "core/common/tls.h"
#include "enterprise/serialize/base64.h"
#include "enterprise/serialize/blowfish.h"
#include "enterprise/serialize/obscurer.h"

namespace Serialization {
namespace {

constexpr Common::SourceFile File{"enterprise/serialize/blowfish_obscurer"};

enum class Code : std::uint32_t { InvalidKey = 0x14B0001 };

// Stored texts can be restored only under the values that obscured them.
constexpr char DefaultKey[] = "7C41E9B05D2A86F3";
constexpr Blowfish::Block InitializationVector = {'q', '4', 'N', 'v', '8', 'L', 'x', '2'};
constexpr std::u16string_view TextPrefix = u"5Kd09Tz3Wb7";

using Bytes = std::vector<std::uint8_t>;
using Direction = Blowfish::Direction;

/// The characters and their terminator, which is part of the key.
using Key = std::array<std::uint8_t, sizeof DefaultKey>;

/// Unlike std::isalnum, this does not depend on the agent's locale.
bool IsLetterOrDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::optional<Key> ReadKey() noexcept {
  const char* setting = std::getenv("QUENDAL_OBSCURER_KEY");
  const std::string_view text = setting ? setting : DefaultKey;
  Key key{};
  if (text.size() != key.size() - 1 || !std::ranges::all_of(text, IsLetterOrDigit)) {
    return std::nullopt;
  }
  std::ranges::copy(text, key.begin());
  return key;
}

const std::optional<Key>& GetConfiguredKey() noexcept {
  static const std::optional<Key> key = ReadKey();
  return key;
}

/// The cipher under the configured key, which must be valid. Setting up its schedule takes 521 block
/// encryptions, so it is done once, on first use; afterwards it is only read, and every thread may share it.
const Blowfish& GetConfiguredCipher() noexcept {
  static const Blowfish cipher(*GetConfiguredKey());
  return cipher;
}

Bytes ApplyCipher(const Blowfish& cipher, Bytes bytes, Direction direction) {
  if (!bytes.empty()) {
    cipher.ApplyCfb64(bytes, InitializationVector, direction);
  }
  return bytes;
}

Bytes ToLittleEndian(std::u16string_view text) {
  Bytes bytes(2 * text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    boost::endian::store_little_u16(&bytes[2 * i], text[i]);
  }
  return bytes;
}

Common::String FromLittleEndian(std::span<const std::uint8_t> bytes) {
  Common::String text(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    text[i] = boost::endian::load_little_u16(&bytes[2 * i]);
  }
  return text;
}

std::string LowBytes(std::u16string_view text) {
  std::string bytes(text.size(), '\0');
  std::ranges::transform(text, bytes.begin(), [](char16_t unit) { return static_cast<char>(unit); });
  return bytes;
}

/// Blowfish in CFB-64 mode. A text is enciphered as UTF-16LE behind TextPrefix, and carried as Base64.
class BlowfishObscurer final : public Obscurer {
public:
  Common::String ObscureText(const Common::String& text) const override {
    Bytes plain = ToLittleEndian(Common::String(TextPrefix) + text);
    return Common::WidenNarrowText(EncodeBase64(ApplyCipher(GetCipher(), std::move(plain), Direction::Encrypt)));
  }

  /// Stored texts and peers may rely on two liberties: a character counts by its low byte, and the
  /// prefix is dropped without being compared.
  Common::String UnobscureText(const Common::String& obscured) const override {
    const Blowfish& cipher = GetCipher();
    constexpr std::size_t prefixSize = 2 * TextPrefix.size();
    std::optional<Bytes> encrypted = DecodeBase64(LowBytes(obscured));
    if (!encrypted || encrypted->size() % 2 != 0 || encrypted->size() <= prefixSize) {
      return {};
    }
    const Bytes plain = ApplyCipher(cipher, std::move(*encrypted), Direction::Decrypt);
    return FromLittleEndian(std::span(plain).subspan(prefixSize));
  }

  Bytes ObscureBytes(const Bytes& bytes) const override { return ApplyCipher(GetCipher(), bytes, Direction::Encrypt); }

  Bytes UnobscureBytes(const Bytes& obscured) const override {
    return ApplyCipher(GetCipher(), obscured, Direction::Decrypt);
  }

private:
  const Blowfish& GetCipher() const {
    if (!ConfiguredKey) {
      throw Common::Error(Code::InvalidKey, "QUENDAL_OBSCURER_KEY must be 16 ASCII letters and digits.",
                          File.Site("GetKey", 30));
    }
    return GetConfiguredCipher();
  }

  const std::optional<Key>& ConfiguredKey = GetConfiguredKey();
};

/// The module's own obscurer, with a thread-local slot reserved beside it. Making it reads the key at
/// load. It is held by value so that loading allocates nothing and cannot fail.
class DefaultObscurer {
public:
  ~DefaultObscurer() {
    if (Slot != Common::Tls::OUT_OF_INDEXES) {
      Common::Tls::Free(Slot);
    }
  }

private:
  BlowfishObscurer Instance;
  Common::Tls::Key Slot = Common::Tls::Alloc(nullptr);
};

const DefaultObscurer Default;

} // namespace

std::unique_ptr<Obscurer> CreateObscurer() { return std::make_unique<BlowfishObscurer>(); }

} // namespace Serialization
