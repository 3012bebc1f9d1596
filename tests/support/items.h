#pragma once

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "agent/browse/attributes.h"
#include "enterprise/common/por/value_printer.h"
#include "enterprise/managers/gtob/gxt/item_provider.h"

namespace Gtob::Gxt {

inline void PrintTo(const ItemKey& key, std::ostream* out) {
  *out << key.GetType() << " " << Common::Utf8FromString(key.GetID().ToString());
}

} // namespace Gtob::Gxt

namespace Testing {

using Strings = std::vector<std::string>;

inline constexpr Gtob::Gxt::RequestContext Context;

inline Gtob::Gxt::ItemKey MakeKey(const Common::String& id, const std::string& type = "type") {
  return {Gtob::Gxt::ItemID(id), type};
}

/// Takes every item, and then asks `ShallStop` what to answer.
class ItemRecorder final : public Gtob::Gxt::ItemConsumer {
public:
  bool Consume(std::unique_ptr<Gtob::Gxt::Item>&& item) override {
    Items.push_back(std::move(item));
    return ShallStop && ShallStop(Items.size());
  }

  Strings GetDisplayNames() const {
    Strings names;
    for (const auto& item : Items) {
      names.push_back(Common::Utf8FromString(item->GetDisplayName()));
    }
    return names;
  }

  std::function<bool(std::size_t count)> ShallStop;
  std::vector<std::unique_ptr<Gtob::Gxt::Item>> Items;
};

struct TypeRecorder final : Gtob::Gxt::ItemTypeConsumer {
  void Consume(const std::shared_ptr<Gtob::Gxt::ItemType>& type) override { Types.push_back(type); }

  std::vector<std::shared_ptr<Gtob::Gxt::ItemType>> Types;
};

/// The unit as PrintUnit writes it, without the root's own line.
inline std::string Printed(const Por::View::Unit& unit) {
  std::ostringstream out;
  Por::Util::PrintUnit(unit, "", out, true);
  return out.str().substr(out.str().find('\n'));
}

} // namespace Testing
