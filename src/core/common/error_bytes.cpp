#include "core/common/error_bytes.h"

#include <bit>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "core/common/intern.h"

namespace Common {
namespace {

static_assert(std::endian::native == std::endian::little, "integers are copied as they lie in memory");

constexpr std::uint8_t FormatVersion = 0x01;

enum class FieldType : char { Number = 'N', Ansi = 'A', Wide = 'W' };

constexpr std::string_view FileField = "$file";
constexpr std::string_view FunctionField = "$func";
constexpr std::string_view LineField = "$line";

template <typename Value>
Value Load(const void* bytes) {
  Value value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

// Writing

template <typename Value>
bool WriteValue(Buffer& buffer, Value value) {
  return buffer.Append(&value, sizeof value);
}

template <typename Char>
bool WriteText(Buffer& buffer, std::basic_string_view<Char> text) {
  return buffer.Append(text.data(), text.size() * sizeof(Char)) && WriteValue(buffer, Char{0});
}

bool WriteField(Buffer& buffer, std::string_view name, std::uint64_t number) {
  return WriteText(buffer, name) && WriteValue(buffer, FieldType::Number) && WriteValue(buffer, number);
}

bool WriteField(Buffer& buffer, std::string_view name, FieldType type, std::string_view text) {
  return WriteText(buffer, name) && WriteValue(buffer, type) && WriteText(buffer, text);
}

bool WriteNamedField(Buffer& buffer, const ErrorRecord& record, const std::string& name) {
  if (const char* text = record.Kind->GetAnsiField(&record, name.c_str())) {
    return WriteField(buffer, name, FieldType::Ansi, text);
  }
  if (const char16_t* text = record.Kind->GetWideField(&record, name.c_str())) {
    return WriteField(buffer, name, FieldType::Wide, Utf8FromString(text));
  }
  return WriteField(buffer, name, record.Kind->GetNumberField(&record, name.c_str()));
}

bool WriteRecord(Buffer& buffer, const ErrorRecord& record) {
  String message;
  record.Kind->GetMessage(message, &record);
  const auto writeNamedField = [&](std::string_view name) {
    return WriteNamedField(buffer, record, std::string(name));
  };
  return WriteValue(buffer, record.Code) && WriteValue(buffer, record.LineTag) &&
         WriteText<char>(buffer, Utf8FromString(message)) && ForEachFieldName(record, writeNamedField) &&
         (!record.File || WriteField(buffer, FileField, FieldType::Ansi, record.File)) &&
         (!record.Function || WriteField(buffer, FunctionField, FieldType::Ansi, record.Function)) &&
         (record.Line == 0 || WriteField(buffer, LineField, record.Line)) && WriteValue(buffer, '\0');
}

// The deserialised kind. After the MessageRecord comes a table of 32-bit offsets: that of the names
// text, then that of each field's value. Then the message, the names text, and the values, each
// behind its type byte.

constexpr std::size_t OffsetTable = sizeof(MessageRecord);

const std::byte* Locate(const ErrorRecord* record, std::size_t tableIndex) {
  const std::byte* block = Records::BytesOf(record);
  return block + Load<std::uint32_t>(block + OffsetTable + tableIndex * sizeof(std::uint32_t));
}

const std::byte* FindValue(const ErrorRecord* record, std::string_view name, FieldType type) {
  const std::byte* value = nullptr;
  std::size_t tableIndex = 0;
  ForEachFieldName(*record, [&](std::string_view candidate) {
    const std::byte* field = Locate(record, ++tableIndex);
    if (candidate == name && Load<FieldType>(field) == type) {
      value = field + sizeof type;
    }
    return !value;
  });
  return value;
}

constexpr ErrorRecordKind DeserializedKind{
    &Records::Destroy,
    &Records::Clone,
    &Records::GetWideMessage,
    [](const ErrorRecord* record, const char* name) -> std::uint64_t {
      const std::byte* value = FindValue(record, name, FieldType::Number);
      return value ? Load<std::uint64_t>(value) : 0;
    },
    [](const ErrorRecord* record, const char* name) {
      return reinterpret_cast<const char*>(FindValue(record, name, FieldType::Ansi));
    },
    [](const ErrorRecord* record, const char* name) {
      return reinterpret_cast<const char16_t*>(FindValue(record, name, FieldType::Wide));
    },
    [](const ErrorRecord* record) { return reinterpret_cast<const char*>(Locate(record, 0)); },
};

// Reading

/// Takes values off the front of a block. Each operation fails rather than pass the end.
class Reader {
public:
  explicit Reader(std::span<const std::uint8_t> block)
      : Rest(reinterpret_cast<const char*>(block.data()), block.size()) {}

  template <typename Value>
  bool ReadValue(Value& value) {
    if (Rest.size() < sizeof value) {
      return false;
    }
    value = Load<Value>(Rest.data());
    Rest.remove_prefix(sizeof value);
    return true;
  }

  bool ReadText(std::string_view& text) {
    const std::size_t length = Rest.find('\0');
    if (length == std::string_view::npos) {
      return false;
    }
    text = Rest.substr(0, length);
    Rest.remove_prefix(length + 1);
    return true;
  }

  bool ReadText(String& text) {
    std::string_view utf8;
    return ReadText(utf8) && Utf8ToUtf16(text, utf8.data(), utf8.size());
  }

private:
  std::string_view Rest;
};

struct Field {
  std::string_view Name;
  FieldType Type{};
  std::uint64_t Number = 0;
  std::string_view Ansi;
  String Wide;
};

struct ParsedRecord {
  std::uint32_t Code = 0;
  std::uint64_t LineTag = 0;
  std::optional<std::string_view> File;
  std::optional<std::string_view> Function;
  std::uint32_t Line = 0;
  String Message;
  std::vector<Field> Fields;
};

bool ReadFieldValue(Reader& reader, Field& field) {
  if (!reader.ReadValue(field.Type)) {
    return false;
  }
  switch (field.Type) {
  case FieldType::Number: return reader.ReadValue(field.Number);
  case FieldType::Ansi: return reader.ReadText(field.Ansi);
  case FieldType::Wide: return reader.ReadText(field.Wide);
  }
  return false;
}

std::optional<ParsedRecord> ReadRecord(Reader& reader) {
  ParsedRecord record;
  if (!reader.ReadValue(record.Code) || record.Code == 0 || !reader.ReadValue(record.LineTag) ||
      !reader.ReadText(record.Message)) {
    return std::nullopt;
  }
  for (std::string_view name; reader.ReadText(name);) {
    if (name.empty()) {
      return record;
    }
    Field field;
    field.Name = name;
    // A comma would make the names text list more fields than the record has.
    if (name.find(',') != std::string_view::npos || !ReadFieldValue(reader, field)) {
      break;
    }
    if (name == FileField && field.Type == FieldType::Ansi) {
      record.File = field.Ansi;
    } else if (name == FunctionField && field.Type == FieldType::Ansi) {
      record.Function = field.Ansi;
    } else if (name == LineField && field.Type == FieldType::Number) {
      record.Line = static_cast<std::uint32_t>(field.Number);
    } else {
      record.Fields.push_back(std::move(field));
    }
  }
  return std::nullopt;
}

/// Lays out the whole block of a deserialised record, with zeros in place of the ErrorRecord.
void LayOut(Buffer& block, const ParsedRecord& record) {
  std::size_t tableEntry = OffsetTable;
  const auto enterOffset = [&] {
    const auto offset = static_cast<std::uint32_t>(block.GetSize());
    block.WriteAt(tableEntry, &offset, sizeof offset);
    tableEntry += sizeof offset;
  };

  block.Append(nullptr, OffsetTable + (1 + record.Fields.size()) * sizeof(std::uint32_t));
  const RecordText message = block.GetSize();
  block.WriteAt(offsetof(MessageRecord, Message), &message, sizeof message);
  WriteText<char16_t>(block, record.Message);

  enterOffset();
  for (const Field& field : record.Fields) {
    if (&field != record.Fields.data()) {
      WriteValue(block, ',');
    }
    block.Append(field.Name.data(), field.Name.size());
  }
  WriteValue(block, '\0');

  for (const Field& field : record.Fields) {
    // A UTF-16 value is handed out by pointer, so it must be aligned behind its type byte.
    if (field.Type == FieldType::Wide && block.GetSize() % alignof(char16_t) == 0) {
      WriteValue(block, '\0');
    }
    enterOffset();
    WriteValue(block, field.Type);
    switch (field.Type) {
    case FieldType::Number: WriteValue(block, field.Number); break;
    case FieldType::Ansi: WriteText(block, field.Ansi); break;
    case FieldType::Wide: WriteText<char16_t>(block, field.Wide); break;
    }
  }
}

/// Returns a record without a reference.
ErrorRecord* BuildRecord(const ParsedRecord& parsed) {
  const ErrorSite site{parsed.LineTag, parsed.File ? InternString(*parsed.File) : nullptr,
                       parsed.Function ? InternString(*parsed.Function) : nullptr, parsed.Line};
  DynamicBuffer buffer;
  LayOut(buffer, parsed);
  const std::vector<std::uint8_t> block = buffer.TakeBytes();

  ErrorRecord* record = Records::Allocate(block.size(), parsed.Code, DeserializedKind, site);
  if (!record) {
    throw std::bad_alloc();
  }
  std::memcpy(Records::BytesOf(record + 1), &block[sizeof(ErrorRecord)], block.size() - sizeof(ErrorRecord));
  return record;
}

} // namespace

void WriteErrorRecords(Buffer& buffer, const ErrorRecord* head) {
  bool accepted = WriteValue(buffer, FormatVersion);
  for (const ErrorRecord* record = head; record && accepted; record = record->Cause) {
    accepted = WriteRecord(buffer, *record);
  }
}

std::vector<std::uint8_t> SerializeError(const Error& error) {
  DynamicBuffer buffer;
  WriteErrorRecords(buffer, error.GetRecord());
  return buffer.TakeBytes();
}

Error DeserializeError(std::span<const std::uint8_t> block) {
  Reader reader(block);
  std::uint8_t version = 0;
  if (!reader.ReadValue(version) || version != FormatVersion) {
    return Success;
  }
  Error chain;
  ErrorRecord* last = nullptr;
  while (const std::optional<ParsedRecord> parsed = ReadRecord(reader)) {
    ErrorRecord* record = BuildRecord(*parsed);
    if (last) {
      record->ReferenceCount = 1;
      last->Cause = record;
    } else {
      chain = Error(record);
    }
    last = record;
  }
  return chain;
}

} // namespace Common
