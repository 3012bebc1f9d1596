#include "agent/vfs/nfs_server.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

// The order is libnfs's: each of its headers relies on the one before.
#include <nfsc/libnfs-raw.h>

#include <nfsc/libnfs-raw-mount.h>
#include <nfsc/libnfs-raw-nfs.h>

namespace Agent {
namespace {

/// The most bytes of one answer to a listing: some 400 entries.
constexpr count3 ListingChunk = 64 * 1024;

/// In bytes: more than any server allows, and less than libnfs can put into a request.
constexpr std::size_t LongestName = 1024;

template <typename Arguments>
RpcClient::Send Request(int (*send)(rpc_context*, rpc_cb, Arguments*, void*), Arguments& arguments) {
  return [send, &arguments](rpc_context* context, rpc_cb callback, void* data) {
    return send(context, callback, &arguments, data);
  };
}

nfs_fh3 AsArgument(NfsServer::Handle& handle) { return {{static_cast<u_int>(handle.size()), handle.data()}}; }

Status ToStatus(const fattr3& attributes) {
  return {attributes.type == NF3DIR, attributes.size, attributes.mtime.seconds};
}

void Check(nfsstat3 status) {
  if (status != NFS3_OK) {
    throw MakeVfsError(VfsCode::Server, std::generic_category().message(-nfsstat3_to_errno(status)) + " (" +
                                            nfsstat3_to_str(status) + ")");
  }
}

void CheckMount(mountstat3 status, const std::string& exportName) {
  if (status == MNT3_OK) {
    return;
  }
  const std::string what = "to mount '" + exportName + "' (" + mountstat3_to_str(status) + ")";
  throw status == MNT3ERR_ACCES || status == MNT3ERR_PERM ? MakeRefusalError(what)
                                                          : MakeVfsError(VfsCode::Server, "The server failed " + what);
}

} // namespace

NfsServer::NfsServer(const std::string& host, std::chrono::milliseconds timeout)
    : Timeout(timeout), Host(host), Address(ResolveHost(host, timeout)),
      MountProgram(Host, Address, MOUNT_PROGRAM, MOUNT_V3, timeout) {
  MountProgram.Call<exports>(&rpc_mount3_export_async, [&](const exportnode* next) {
    while (next) {
      const exportnode node = RpcClient::Load(next);
      // A server may list an export once for each group of clients.
      if (*node.ex_dir != '\0' && std::ranges::find(Exports, node.ex_dir) == Exports.end()) {
        Exports.emplace_back(node.ex_dir);
      }
      next = node.ex_next;
    }
  });
}

const NfsServer::Handle& NfsServer::Mount(const std::string& exportName) {
  if (!Mounted.contains(exportName)) {
    std::string name = exportName;
    MountProgram.Call<mountres3>(Request(&rpc_mount3_mnt_async, *name.data()), [&](const mountres3& answer) {
      CheckMount(answer.fhs_status, exportName);
      const fhandle3& root = answer.mountres3_u.mountinfo.fhandle;
      Mounted.emplace(exportName, Handle(root.fhandle3_val, root.fhandle3_len));
    });
  }
  return Mounted.at(exportName);
}

NfsServer::Handle NfsServer::Lookup(Handle directory, std::string name) {
  if (name.size() > LongestName) {
    throw MakeSystemError(ENAMETOOLONG);
  }
  LOOKUP3args arguments{{AsArgument(directory), name.data()}};
  Handle found;
  GetNfsProgram().Call<LOOKUP3res>(Request(&rpc_nfs3_lookup_async, arguments), [&](const LOOKUP3res& answer) {
    Check(answer.status);
    const auto& handle = answer.LOOKUP3res_u.resok.object.data;
    found.assign(handle.data_val, handle.data_len);
  });
  return found;
}

Status NfsServer::GetStatus(Handle file) {
  GETATTR3args arguments{AsArgument(file)};
  Status status;
  GetNfsProgram().Call<GETATTR3res>(Request(&rpc_nfs3_getattr_async, arguments), [&](const GETATTR3res& answer) {
    Check(answer.status);
    status = ToStatus(answer.GETATTR3res_u.resok.obj_attributes);
  });
  return status;
}

NfsServer::DirectoryReader::DirectoryReader(NfsServer& server, Handle directory)
    : Server(server), Directory(std::move(directory)) {
  Ask();
}

NfsServer::DirectoryReader::~DirectoryReader() {
  if (Asked) {
    Server.GetNfsProgram().Drop(*Asked);
  }
}

void NfsServer::DirectoryReader::Ask() {
  READDIRPLUS3args arguments{AsArgument(Directory), Position.Cookie, {}, ListingChunk, ListingChunk};
  std::ranges::copy(Position.Verifier, arguments.cookieverf);
  Coming = {{}, {}, Position};
  // Called while this reader lives, since it drops the request when it goes.
  const auto receive = [chunk = &Coming](const READDIRPLUS3res& answer) {
    Check(answer.status);
    const READDIRPLUS3resok& result = answer.READDIRPLUS3res_u.resok;
    std::ranges::copy(result.cookieverf, chunk->After.Verifier.begin());
    chunk->After.AtEnd = result.reply.eof != 0;
    for (const entryplus3* next = result.reply.entries; next;) {
      const entryplus3 entry = RpcClient::Load(next);
      next = entry.nextentry;
      chunk->After.Cookie = entry.cookie;
      const std::string_view name = entry.name;
      // The last two are no names: they would make the entry's path lead somewhere else.
      if (IsDotOrDotDot(name) || name.empty() || name.find('/') != std::string_view::npos) {
        continue;
      }
      Child& child = chunk->Children.emplace_back(Child{std::string(name), {}});
      if (entry.name_attributes.attributes_follow != 0) {
        child.Status = ToStatus(entry.name_attributes.post_op_attr_u.attributes);
      } else {
        chunk->WithoutStatus.push_back(chunk->Children.size() - 1);
      }
    }
  };
  Asked = Server.GetNfsProgram().SendAhead<READDIRPLUS3res>(Request(&rpc_nfs3_readdirplus_async, arguments), receive);
}

std::optional<std::deque<Child>> NfsServer::DirectoryReader::Next() {
  if (!Asked) {
    return std::nullopt;
  }
  Server.GetNfsProgram().Take(*std::exchange(Asked, std::nullopt));
  Chunk chunk = std::move(Coming);
  if (!chunk.After.AtEnd && chunk.After.Cookie == Position.Cookie) {
    throw MakeVfsError(VfsCode::Server, "The server's listing does not advance");
  }
  Position = chunk.After;
  if (!Position.AtEnd) {
    Ask();
  }
  // A server may leave the attributes out, typically those of a mount point.
  for (const std::size_t index : chunk.WithoutStatus) {
    Child& child = chunk.Children[index];
    child.Status = Server.GetStatus(Server.Lookup(Directory, child.Name));
  }
  return std::move(chunk.Children);
}

RpcClient& NfsServer::GetNfsProgram() {
  return NfsProgram ? *NfsProgram : NfsProgram.emplace(Host, Address, NFS_PROGRAM, NFS_V3, Timeout);
}

} // namespace Agent
