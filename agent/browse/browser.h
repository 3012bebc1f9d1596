#pragma once

#include <functional>
#include <memory>
#include <string>

#include "agent/browse/addon_host.h"
#include "agent/browse/options.h"
#include "agent/vfs/storage_vfs.h"

namespace Agent {

/// The commands of nfs-browse. Where one item fails, they say so on stderr and go on with the others.
class Browser {
public:
  /// `omissions` are those of the add-ons' file system. Neither is owned.
  Browser(const AddonHost& addons, const Omissions& omissions) : Addons(addons), Omitted(omissions) {}

  /// Returns whether all went well. Throws if an add-on cannot be had.
  bool Run(const Options& options);

private:
  using ItemPointer = std::unique_ptr<Gtob::Gxt::Item>;
  using Receive = std::function<void(ItemPointer)>;
  class Consumer;

  void PrintAddons() const;
  void PrintTree(Gtob::Gxt::ItemProvider& provider, const Gtob::Gxt::ItemKey& top);
  void Show(const std::string& path);
  void Select(const std::vector<std::string>& paths);

  /// Empty after a failure.
  ItemPointer GetItem(const std::string& path);
  void GetChildren(Gtob::Gxt::ItemProvider& provider, const Gtob::Gxt::ItemKey& parent, bool paged,
                   const Receive& receive);
  void Report(const Common::Error& result);

  Gtob::Gxt::ItemProvider& GetNfsProvider() const { return Addons.GetProvider("NfsItemProvider"); }

  const AddonHost& Addons;
  const Omissions& Omitted;
  bool Failed = false;
};

} // namespace Agent
