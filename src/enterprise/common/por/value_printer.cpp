#include "enterprise/common/por/value_printer.h"

#include <array>
#include <charconv>
#include <ostream>
#include <string_view>

#include "enterprise/common/por/unit.h"
#include "enterprise/common/por/utils.h"

namespace Por::Util {
namespace {

/// One letter for each scalar type, from boolean to double.
constexpr std::string_view ScalarLabels = "bhatsjiyxd";

/// Heeds neither the locale nor the flags of a stream.
template <typename... Arguments>
std::string FormatNumber(Arguments... arguments) {
  std::array<char, 64> buffer{};
  return {buffer.data(), std::to_chars(buffer.data(), buffer.data() + buffer.size(), arguments...).ptr};
}

/// Replaces what is not UTF-8.
std::string PrintableName(const NameKey& name) {
  return Common::Utf8FromString(Common::StringFromUtf8(name.GetText()));
}

class ValuePrinter {
public:
  ValuePrinter(std::ostream& out, std::string indent, bool lineEnds)
      : Out(out), Indent(std::move(indent)), LineEnds(lineEnds) {}

  /// All of it during the one visit, in which alone the value is valid.
  void PrintUnitNode(const View::Unit& unit, const std::string& name) const {
    Out << Indent << name;
    Visit(unit, [&](const auto& value) {
      this->PrintBody(value);
      this->EndLine();
      const ValuePrinter deeper = this->Deeper();
      deeper.PrintCauses(value);
      ForEachTrait(unit, [&](const View::Trait& trait) { deeper.PrintTrait(trait); });
      deeper.PrintChildren(value);
    });
  }

private:
  ValuePrinter Deeper() const { return {Out, Indent + "  ", LineEnds}; }

  void EndLine() const {
    if (LineEnds) {
      Out << std::endl;
    }
  }

  template <ScalarType T>
  void PrintBody(const View::Value<T>& value) const {
    Out << " (" << ScalarLabels[static_cast<std::size_t>(ValueTypeOf<T>) - 1] << ") = ";
    if constexpr (std::is_floating_point_v<T>) {
      Out << FormatNumber(value.Get(), std::chars_format::general, 16);
    } else {
      Out << FormatNumber(+value.Get());
    }
  }

  void PrintBody(const View::NilValue&) const { Out << " (NIL)"; }
  void PrintBody(const View::ArrayValue&) const { Out << " (Array)"; }
  void PrintBody(const View::CompositeValue&) const { Out << " (Composite)"; }
  void PrintBody(const View::Value<Blob>& blob) const { Out << " (Blob) Size = " << blob.Get().size(); }

  void PrintBody(const View::Value<Common::Guid>& guid) const {
    Out << " (Common::Guid) = " << Common::GuidToString(guid.Get());
  }

  void PrintBody(const View::Value<Common::String>& text) const {
    Out << " (Common::String) = " << Common::Utf8FromString(text.Get());
  }

  void PrintBody(const View::Value<Common::Error>& error) const { PrintError(" (Common::Error)", error.Get()); }

  void PrintError(const char* label, const Common::Error& error) const {
    const Common::ErrorRecord* record = error.GetRecord();
    Out << label << " Code = " << error.GetCode() << " LineTag = " << FormatNumber(record ? record->LineTag : 0, 16);
    if (const Common::String message = error.GetMessage(); !message.empty()) {
      Out << " Message = " << Common::Utf8FromString(message);
    }
  }

  template <typename Value>
  void PrintCauses(const Value&) const {}

  void PrintCauses(const View::Value<Common::Error>& error) const { PrintCauses(error.Get()); }

  void PrintCauses(const Common::Error& error) const {
    if (const Common::Error cause = error.GetCause(); cause.Failed()) {
      Out << Indent;
      PrintError("(SubError)", cause);
      EndLine();
      Deeper().PrintCauses(cause);
    }
  }

  void PrintTrait(const View::Trait& trait) const {
    const View::Unit& value = trait.GetValue();
    ValuePrinter(Out, Indent, false).PrintUnitNode(value, '[' + PrintableName(trait.GetName()));
    if (IsArrayUnit(value) || IsCompositeUnit(value)) {
      Out << Indent;
    }
    Out << ']';
    EndLine();
  }

  template <typename Value>
  void PrintChildren(const Value&) const {}

  void PrintChildren(const View::ArrayValue& array) const {
    std::uint64_t index = 0;
    ForEach<const View::Unit>(array, [&](const View::Unit& element) { PrintUnitNode(element, FormatNumber(index++)); });
  }

  void PrintChildren(const View::CompositeValue& composite) const {
    ForEach<const View::Property>(composite, [&](const View::Property& property) {
      PrintUnitNode(property.GetValue(), PrintableName(property.GetName()));
    });
  }

  std::ostream& Out;
  std::string Indent;
  bool LineEnds;
};

} // namespace

void PrintUnit(const View::Unit& unit, const std::string& indent, std::ostream& out, bool lineEnds) {
  ValuePrinter(out, indent, lineEnds).PrintUnitNode(unit, "Root");
}

} // namespace Por::Util
