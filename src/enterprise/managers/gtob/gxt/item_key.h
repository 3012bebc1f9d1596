#pragma once

#include <string>
#include <utility>

#include "core/common/guid.h"
#include "core/common/non_copyable.h"
#include "core/common/text.h"

namespace Gtob::Gxt {

/// Identifies an item among those of its type. For a file item it is the path in the agent's file systems.
class ItemID {
public:
  ItemID() = default;
  explicit ItemID(Common::String text) : Text(std::move(text)) {}

  const Common::String& ToString() const { return Text; }
  bool operator==(const ItemID&) const = default;

private:
  Common::String Text;
};

/// What a provider compares when it looks for a child.
class ItemName {
public:
  explicit ItemName(Common::String text) : Text(std::move(text)) {}

  const Common::String& ToString() const { return Text; }
  bool operator==(const ItemName&) const = default;

private:
  Common::String Text;
};

class ItemKeyTag {
public:
  ItemKeyTag(const Common::Guid& id, std::string value) : Id(id), Value(std::move(value)) {}

  Common::Guid GetId() const { return Id; }
  const std::string& GetValue() const { return Value; }

private:
  Common::Guid Id;
  std::string Value;
};

class ItemKeyTagConsumer : public Common::NonCopyable {
public:
  /// True means that no further tag is wanted.
  virtual bool ConsumeTag(const ItemKeyTag& tag) = 0;
};

/// The identity of an item. Keys are equal when all three texts are, case included.
class ItemKey {
public:
  ItemKey() = default;

  /// Only the agent makes keys with a primary key. It is a run of tags #GUID{value}, where a value has
  /// each #, { and } doubled.
  ItemKey(ItemID id, std::string type, std::string primaryKey = {})
      : ID(std::move(id)), Type(std::move(type)), PrimaryKey(std::move(primaryKey)) {}

  const ItemID& GetID() const { return ID; }
  const std::string& GetType() const { return Type; }

  /// Hands over the tags of the primary key in order. No text is an error: what lies between tags is
  /// skipped, a name that is no GUID gives the nil GUID, and a value without its } runs to the end.
  void ForEachTag(ItemKeyTagConsumer& consumer) const;

  bool operator==(const ItemKey&) const = default;

private:
  ItemID ID;
  std::string Type;
  std::string PrimaryKey;
};

} // namespace Gtob::Gxt
