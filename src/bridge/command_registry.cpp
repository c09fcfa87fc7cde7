#include "bridge/command_registry.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <mutex>
#include <thread>

namespace brenvo {

struct Reply::State {
  Deliver deliver;
  std::atomic<bool> done = false;
  ~State() {
    if (!done.exchange(true)) deliver(Result::error("the operation ended without an answer"));
  }
};

Reply::Reply(Deliver deliver) : state_(std::make_shared<State>()) {
  state_->deliver = std::move(deliver);
}

void Reply::operator()(Result result) const {
  if (result.isLater()) return;
  if (state_->done.exchange(true)) return;
  state_->deliver(std::move(result));
}

bool Reply::answered() const {
  return state_->done.load();
}

bool isAppAddress(std::string_view address, std::string_view origin) {
  if (origin.empty() || !address.starts_with(origin)) return false;
  std::string_view rest = address.substr(origin.size());
  return rest.empty() || rest.front() == '/';
}

CommandRegistry::CommandRegistry(const AllowList& allowList, std::string appOrigin,
                                 PostToMain postToMain, WorkerPool& workers)
    : allowList_(allowList),
      appOrigin_(std::move(appOrigin)),
      postToMain_(std::move(postToMain)),
      workers_(workers) {}

bool CommandRegistry::add(Command command) {
  std::string name(command.name);
  if (name.empty() || !command.run || commands_.contains(name)) {
    std::fprintf(stderr, "[host] command \"%s\" not registered (empty, duplicate or no run)\n",
                 name.c_str());
    return false;
  }
  Entry entry{name, std::move(command)};
  entry.command.name = entry.name;  // keep the view pointing at storage we own
  auto [it, _] = commands_.emplace(name, std::move(entry));
  it->second.command.name = it->second.name;
  return true;
}

bool CommandRegistry::has(std::string_view name) const {
  return commands_.contains(std::string(name));
}

namespace {

Result runGuarded(const Command& command, const Json& args, const Reply& reply) {
  try {
    return command.run(args, reply);
  } catch (const std::exception& e) {
    return Result::error(e.what());
  } catch (...) {
    return Result::error("internal error");
  }
}

}  // namespace

void CommandRegistry::dispatch(const Caller& caller, const Json& message, Answer answer) {
  if (!isAppAddress(caller.address, appOrigin_)) return answer(Result::error("not allowed"));
  if (!message.is_object() || !message.contains("cmd") || !message["cmd"].is_string()) {
    return answer(Result::error("invalid arguments: a call needs a command name"));
  }
  const std::string name = message["cmd"].get<std::string>();
  auto found = commands_.find(name);
  if (found == commands_.end()) return answer(Result::error("unknown command"));
  if (!allowList_.permits(name, caller.window)) return answer(Result::error("not allowed"));
  Json args = message.contains("args") ? message["args"] : Json::object();
  if (args.is_null()) args = Json::object();
  const Command& command = found->second.command;
  if (command.validate) {
    std::optional<std::string> why;
    try {
      why = command.validate(args);
    } catch (const std::exception& e) {
      why = e.what();
    }
    if (why) return answer(Result::error("invalid arguments: " + *why));
  }

  // Answers from any thread are carried to the main thread; an answer given synchronously on the
  // main thread goes out directly. A command run on the main thread may also be answered from a
  // thread of its own before it returns, so the thread is checked, not only the moment. The
  // answer holds the page's objects, which only the main thread may release, and a worker may
  // keep its reply after answering: the answer moves into the call posted to the main thread, so
  // no copy of it is left elsewhere.
  auto onMain = std::make_shared<std::atomic<bool>>(true);
  PostToMain post = postToMain_;
  Reply reply([answer = std::move(answer), post, onMain,
               mainThread = std::this_thread::get_id()](Result result) mutable {
    if (onMain->load() && std::this_thread::get_id() == mainThread) {
      answer(result);
    } else {
      post([answer = std::move(answer), result = std::move(result)] { answer(result); });
    }
    answer = nullptr;
  });

  if (command.runOn == RunOn::mainThread) {
    Result result = runGuarded(command, args, reply);
    // Later answers may come from elsewhere: route them through the main loop.
    onMain->store(false);
    reply(std::move(result));
    return;
  }
  onMain->store(false);
  workers_.submit([&command, args = std::move(args), reply = std::move(reply)]() mutable {
    reply(runGuarded(command, args, reply));
  });
}

}  // namespace brenvo
