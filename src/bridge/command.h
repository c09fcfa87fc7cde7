#pragma once

// What a native operation looks like to the bridge.
//
// A command returns its answer, or returns Result::later() and answers once through its Reply
// (a dialog that finishes on a later main-loop turn, say). Commands never throw across the bridge:
// an escaping exception becomes an error answer. Blocking work is marked RunOn::worker; the bridge
// then calls run() on a worker thread and still hands the answer to the page on the main thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/json.h"

namespace brenvo {

class Result {
 public:
  static Result value(Json value = nullptr) { return Result(Kind::value, std::move(value), {}); }
  static Result error(std::string text) { return Result(Kind::error, nullptr, std::move(text)); }
  // The command keeps its Reply and answers later.
  static Result later() { return Result(Kind::later, nullptr, {}); }

  bool isError() const { return kind_ == Kind::error; }
  bool isLater() const { return kind_ == Kind::later; }
  const Json& json() const { return value_; }
  const std::string& errorText() const { return error_; }

 private:
  enum class Kind { value, error, later };
  Result(Kind kind, Json value, std::string error)
      : kind_(kind), value_(std::move(value)), error_(std::move(error)) {}
  Kind kind_;
  Json value_;
  std::string error_;
};

// The answer channel of one call. Copies share it; only the first answer counts. It may be used
// from any thread (the answer still reaches the page on the main thread). When the last copy is
// dropped without an answer the page gets an error, so its promise never hangs.
class Reply {
 public:
  using Deliver = std::function<void(Result)>;
  explicit Reply(Deliver deliver);
  void operator()(Result result) const;
  bool answered() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

enum class RunOn { mainThread, worker };

struct Command {
  std::string_view name;  // the operation name the page calls, e.g. "fs.readTextFile"
  std::function<Result(const Json& args, Reply reply)> run;
  // Optional: returns why the arguments are unusable; the call is then answered
  // "invalid arguments: <why>" without running.
  std::function<std::optional<std::string>(const Json& args)> validate = {};
  RunOn runOn = RunOn::mainThread;
};

}  // namespace brenvo
