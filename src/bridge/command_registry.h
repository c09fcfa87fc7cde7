#pragma once

// The one entry of every page call: {id, cmd, args} in, a value or an error text out.
//
// Services add their commands with add() from registerServices() (bridge/services.h). Each call
// is checked in this order before anything runs:
//   1. the view's current address is the app origin           else "not allowed"
//   2. a command of that name was registered                 else "unknown command"
//   3. the allow-list grants it to the calling window        else "not allowed"
//   4. the command's validate hook accepts the arguments     else "invalid arguments: <why>"
// then run() is called on the main thread or, for RunOn::worker, on a worker. The answer is
// always delivered on the main thread, exactly once.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "bridge/allow_list.h"
#include "bridge/command.h"
#include "bridge/json.h"
#include "bridge/worker_pool.h"

namespace brenvo {

// Who sent a call: the window's label and the address its web view currently shows.
struct Caller {
  std::string window;
  std::string address;
};

// True when `address` is a page of `origin` ("scheme://host"), and nothing that only begins alike.
bool isAppAddress(std::string_view address, std::string_view origin);

class CommandRegistry {
 public:
  using PostToMain = std::function<void(std::function<void()>)>;
  using Answer = std::function<void(const Result&)>;

  CommandRegistry(const AllowList& allowList, std::string appOrigin, PostToMain postToMain,
                  WorkerPool& workers);

  // False (and nothing changes) when the name is empty, taken, or the command has no run().
  bool add(Command command);
  bool has(std::string_view name) const;

  // `answer` runs exactly once, on the main thread; never before dispatch() returns unless the
  // call was refused or answered synchronously on the main thread.
  void dispatch(const Caller& caller, const Json& message, Answer answer);

  const PostToMain& postToMain() const { return postToMain_; }
  WorkerPool& workers() { return workers_; }

 private:
  struct Entry {
    std::string name;
    Command command;
  };
  const AllowList& allowList_;
  std::string appOrigin_;
  PostToMain postToMain_;
  WorkerPool& workers_;
  std::unordered_map<std::string, Entry> commands_;
};

}  // namespace brenvo
