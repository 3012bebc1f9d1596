#include "tests/por/unit_text.h"

#include <sstream>
#include <stdexcept>

#include "enterprise/common/por/array_access.h"
#include "enterprise/common/por/utils.h"
#include "enterprise/common/por/view_unit_factory.h"
#include "tests/support/foreign_units.h"

namespace Testing {
namespace {

using namespace Por;
using Construction::UnitPtr;

template <typename T>
T ReadDatum(const std::string& text) {
  if constexpr (std::is_same_v<T, Blob>) {
    return {text.begin(), text.end()};
  } else if constexpr (std::is_same_v<T, Common::Guid>) {
    Common::Guid guid;
    return Common::GuidFromString(guid, text.c_str()) ? guid : throw std::invalid_argument(text);
  } else if constexpr (std::is_same_v<T, Common::String>) {
    return Common::StringFromUtf8(text);
  } else if constexpr (std::is_same_v<T, Common::Error>) {
    return MakeError(ReadDatum<std::uint32_t>(text));
  } else {
    return static_cast<T>(std::stold(text));
  }
}

class Parser {
public:
  Parser(std::string_view text, Construction::UnitFactory& factory) : Rest(text), Maker(factory) {}

  UnitPtr ReadUnit() {
    UnitPtr unit = ReadValue();
    if (Take('<')) {
      while (!Take('>')) {
        const NameKey name(ReadUpTo('='));
        Util::AddTrait(*unit, name, ReadUnit(), Maker);
      }
    }
    return unit;
  }

private:
  UnitPtr ReadValue() {
    if (Take('\'')) {
      return Maker.CreateString(Common::StringFromUtf8(ReadUpTo('\'')));
    }
    if (Take('[')) {
      UnitPtr array = Maker.CreateArray();
      while (!Take(']')) {
        Util::AppendArrayElement(*array, ReadUnit());
      }
      return array;
    }
    if (Take('{')) {
      UnitPtr composite = Maker.CreateComposite();
      while (!Take('}')) {
        const NameKey name(ReadUpTo('='));
        Util::AddProperty(*composite, name, ReadUnit(), Maker);
      }
      return composite;
    }
    const std::string word(Rest.substr(0, Rest.find_first_of(" ]}<>")));
    Rest.remove_prefix(word.size());
    return ReadWord(word);
  }

  UnitPtr ReadWord(const std::string& word) {
    if (word == "nil") {
      return Maker.CreateNil();
    }
    if (word == "true" || word == "false") {
      return Maker.CreateBoolean(word == "true");
    }
    const std::size_t colon = word.find(':');
    const Common::String type = Common::StringFromUtf8(colon == std::string::npos ? "dword" : word.substr(0, colon));
#define READ(Name, Type)                                                                                               \
  if (type == ValueTypeName(ValueType::Name)) {                                                                        \
    return Maker.Create##Name(ReadDatum<Type>(word.substr(colon + 1)));                                                \
  }
    POR_DATA_TYPES(READ)
#undef READ
    throw std::invalid_argument(word);
  }

  bool Take(char c) {
    Rest.remove_prefix(std::min(Rest.find_first_not_of(' '), Rest.size()));
    const bool found = Rest.starts_with(c);
    Rest.remove_prefix(found ? 1 : 0);
    return found;
  }

  std::string ReadUpTo(char end) {
    std::string text(Rest.substr(0, Rest.find(end)));
    Rest = Rest.substr(text.size() + 1);
    return text;
  }

  std::string_view Rest;
  Construction::UnitFactory& Maker;
};

template <typename Item, typename Container>
std::string Join(const Container& container) {
  std::string text;
  ForEach<const Item>(container, [&](const Item& item) {
    text += text.empty() ? "" : " ";
    if constexpr (std::is_same_v<Item, View::Unit>) {
      text += Show(item);
    } else {
      text += item.GetName().GetText() + ("=" + Show(item.GetValue()));
    }
  });
  return text;
}

std::string ShowValue(const View::NilValue&) { return "nil"; }
std::string ShowValue(const View::Value<bool>& value) { return value.Get() ? "true" : "false"; }
std::string ShowValue(const View::Value<unsigned>& value) { return std::to_string(value.Get()); }
std::string ShowValue(const View::Value<Common::String>& text) {
  return "'" + Common::Utf8FromString(text.Get()) + "'";
}
std::string ShowValue(const View::Value<Blob>& blob) {
  return "blob:" + std::string(blob.Get().begin(), blob.Get().end());
}
std::string ShowValue(const View::Value<Common::Guid>& guid) { return "guid:" + Common::GuidToString(guid.Get()); }
std::string ShowValue(const View::Value<Common::Error>& error) {
  return "error:" + std::to_string(error.Get().GetCode());
}
std::string ShowValue(const View::ArrayValue& array) { return "[" + Join<View::Unit>(array) + "]"; }
std::string ShowValue(const View::CompositeValue& composite) { return "{" + Join<View::Property>(composite) + "}"; }

template <ScalarType T>
std::string ShowValue(const View::Value<T>& value) {
  std::ostringstream out;
  out << Common::Utf8FromString(ValueTypeName(ValueTypeOf<T>)) << ':' << +value.Get();
  return out.str();
}

} // namespace

UnitPtr Parse(std::string_view text) { return Parse(text, *GetViewUnitFactory()); }

UnitPtr Parse(std::string_view text, Construction::UnitFactory& factory) { return Parser(text, factory).ReadUnit(); }

std::array<Construction::UnitFactory*, 2> Factories() { return {GetViewUnitFactory(), &ForeignFactory()}; }

std::string Show(const View::Unit* unit) {
  if (!unit) {
    return "null";
  }
  std::string text;
  Visit(*unit, [&](const auto& value) { text = ShowValue(value); });
  const std::string traits = Join<View::Trait>(unit->GetTraits());
  return traits.empty() ? text : text + "<" + traits + ">";
}

std::string Describe(const Common::Error& error) {
  if (error.Succeeded()) {
    return "success";
  }
  constexpr std::string_view Folder = "enterprise/common/por/";
  const std::string site = SiteOf(error);
  std::ostringstream out;
  out << std::hex << error.GetCode() << ' ' << site.substr(site.starts_with(Folder) ? Folder.size() : 0);
  return out.str();
}

} // namespace Testing
