/*
 * Holds the properties of a composite and gives them out as views, for modification or for
 * construction. Each Find goes through Hand, which locates the name and passes the stored property
 * to the processor, while ForEach goes over the list in the order of the names.
 */
#pragma once

#include "enterprise/common/por/construction.h"
#include "enterprise/common/por/owned_list.h"

namespace Por {

class CompositeValueHolder final : public Construction::CompositeValue {
public:
  /// Sorted by name. Enough for the attributes of an item, whose list then never has to grow.
  using PropertyList = OwnedList<Construction::Property, 8>;

  void ForEach(ItemProcessor<const View::Property>& p) const override { ProcessEach(Properties, p); }
  void ForEach(ItemProcessor<Modification::Property>& p) override { ProcessEach(Properties, p); }
  void ForEach(ItemProcessor<Construction::Property>& p) override { ProcessEach(Properties, p); }

  bool Find(const NameKey& name, ItemProcessor<const View::Property>& p) const override { return Hand(name, p); }
  bool Find(const NameKey& name, ItemProcessor<Modification::Property>& p) override { return Hand(name, p); }
  bool Find(const NameKey& name, ItemProcessor<Construction::Property>& p) override { return Hand(name, p); }

  PropertyIterator<const View::Property> GetIterator() const override;
  PropertyIterator<Construction::Property> GetIterator() override;

  void Set(Construction::PropertyPtr property) override;
  void Remove(const NameKey& name) override;

private:
  /// Where the property of a name is, or would be inserted.
  struct Place {
    // May equal the size of the list when Taken is false, so it can then be used to insert but not
    // to read.
    std::size_t Index;
    bool Taken;
  };

  Place Locate(const NameKey& name) const;

  template <typename Property>
  bool Hand(const NameKey& name, ItemProcessor<Property>& processor) const {
    const Place place = Locate(name);
    if (place.Taken) {
      processor.Process(*Properties[place.Index]);
    }
    // Tells whether the name was found, not what the processor answered.
    return place.Taken;
  }

  // Holds no null, since Set refuses it, and so is dereferenced without a check. Whatever adds to
  // it must keep the order that Locate searches by.
  PropertyList Properties;
};

} // namespace Por
