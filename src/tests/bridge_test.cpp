/*
 * Drives the command registry the way a page would and checks who may call what, on which thread
 * commands run and how they are answered. A message goes to dispatch, the command runs on the main
 * thread or a worker, and its answer comes back as a task on a queue that the test pumps on its
 * own thread. Without pumping, a posted answer stays in the queue. The fixture's commands each
 * show one way to answer: at once, later, early, by throwing, or not at all. The last test checks
 * the product's own grants without the registry.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "bridge/allow_list.h"
#include "bridge/args.h"
#include "bridge/command_registry.h"

namespace brenvo {
namespace {

constexpr const char* kOrigin = "brenvo://localhost";

// A main loop stand-in: posted work runs when the test pumps it, on the test's thread.
class MainQueue {
 public:
  void post(std::function<void()> task) {
    {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    wake_.notify_all();
  }
  // Runs posted work until `done` holds or the time is up.
  void pumpUntil(const std::function<bool()>& done,
                 std::chrono::milliseconds limit = std::chrono::seconds(2)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      std::function<void()> task;
      {
        // The lock covers only taking the task. It is released before the task runs, so a task may
        // itself post more work without locking the mutex twice.
        std::unique_lock lock(mutex_);
        wake_.wait_until(lock, deadline, [this] { return !tasks_.empty(); });
        // Reached when the wait timed out; the loop condition then sees the deadline and ends.
        if (tasks_.empty()) continue;
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task();
    }
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
};

struct Answered {
  // Counted rather than kept as a flag, so that a second answer to the same call shows up as 2.
  int count = 0;
  bool error = false;
  Json value;
  std::string text;
  std::thread::id thread;
};

class BridgeTest : public ::testing::Test {
 protected:
  // `test.missing` is granted but never registered, and `test.ungranted` is registered but not
  // granted, so the two refusals can be told apart.
  static constexpr Grant kGrants[] = {{"test.echo", "main"},    {"test.slow", "main"},
                                      {"test.later", "main"},   {"test.throws", "main"},
                                      {"test.dropped", "main"}, {"test.missing", "main"},
                                      {"test.lingers", "main"}, {"test.early", "main"}};

  BridgeTest()
      : allowList_(kGrants),
        registry_(
            allowList_, kOrigin, [this](auto task) { main_.post(std::move(task)); }, workers_) {
    registry_.add({.name = "test.echo",
                   .run = [](const Json& args, Reply) { return Result::value(args["text"]); },
                   .validate = requireArgs({{"text", ArgType::string}})});
    // The thread id is written on the worker and read by the test after the answer has come
    // through the queue, whose mutex orders the two.
    registry_.add({.name = "test.slow",
                   .run =
                       [this](const Json&, Reply) {
                         workerThread_ = std::this_thread::get_id();
                         return Result::value(42);
                       },
                   .runOn = RunOn::worker});
    // Returning later means the answer will come through the reply. The thread keeps its own copy
    // of it, because the command's copy ends with the call.
    registry_.add({.name = "test.later", .run = [this](const Json&, Reply reply) {
                     std::thread([reply] { reply(Result::value("done")); }).detach();
                     return Result::later();
                   }});
    // Answered from another thread before the command returns on the main thread.
    registry_.add({.name = "test.early", .run = [](const Json&, Reply reply) {
                     // The join makes sure the reply has been used before later is returned, so
                     // the registry meets an answer that is already there and must deliver it
                     // once.
                     std::thread([reply] { reply(Result::value("early")); }).join();
                     return Result::later();
                   }});
    // The exception's text becomes the error text of the answer, as the `throws` refusal row
    // checks.
    registry_.add({.name = "test.throws", .run = [](const Json&, Reply) -> Result {
                     throw std::runtime_error("disk full");
                   }});
    // Lets the reply go unused; the registry then answers in its place with an error, so the page
    // is not left waiting.
    registry_.add({.name = "test.dropped",
                   .run = [](const Json&, Reply) { return Result::later(); },
                   .runOn = RunOn::worker});
    // Answers, then keeps its reply a while on the worker.
    registry_.add({.name = "test.lingers",
                   .run =
                       [](const Json&, Reply reply) {
                         reply(Result::value(1));
                         // Long enough for the main thread to deliver the answer first, which
                         // leaves the worker as the last holder of the reply.
                         std::this_thread::sleep_for(std::chrono::milliseconds(100));
                         return Result::later();
                       },
                   .runOn = RunOn::worker});
    registry_.add({.name = "test.ungranted", .run = [this](const Json&, Reply) {
                     ran_ = true;
                     return Result::value(true);
                   }});
  }

  // Sends one message and returns what came back, with a permitted window and page as the default
  // caller. The answer is written straight into the local, so the queue is pumped here before
  // returning. If nothing arrives within two seconds, count stays 0 and the caller's check fails.
  Answered call(const Json& message, Caller caller = {"main", "brenvo://localhost/index.html"}) {
    Answered answered;
    registry_.dispatch(caller, message, [&answered](const Result& result) {
      ++answered.count;
      answered.error = result.isError();
      answered.value = result.json();
      answered.text = result.errorText();
      answered.thread = std::this_thread::get_id();
    });
    main_.pumpUntil([&] { return answered.count > 0; });
    // Any stray second answer would be queued by now.
    main_.pumpUntil([] { return false; }, std::chrono::milliseconds(30));
    return answered;
  }

  // Order matters: the registry is given the allow list, the workers and a way to post to the
  // queue, so it is built after them and destroyed before them.
  AllowList allowList_;
  WorkerPool workers_{2};
  MainQueue main_;
  CommandRegistry registry_;
  std::thread::id workerThread_;
  bool ran_ = false;
};

TEST_F(BridgeTest, AnswersValuesOnTheMainThreadExactlyOnce) {
  auto echo = call({{"id", 1}, {"cmd", "test.echo"}, {"args", {{"text", "鉋"}}}});
  EXPECT_EQ(echo.count, 1);
  EXPECT_FALSE(echo.error);
  EXPECT_EQ(echo.value, "鉋");

  auto slow = call({{"id", 2}, {"cmd", "test.slow"}});
  EXPECT_EQ(slow.count, 1);
  EXPECT_EQ(slow.value, 42);
  EXPECT_EQ(slow.thread, std::this_thread::get_id());
  // The command ran elsewhere although its answer arrived here, so the hop back to the main thread
  // really took place.
  EXPECT_NE(workerThread_, std::this_thread::get_id());

  auto later = call({{"id", 3}, {"cmd", "test.later"}});
  EXPECT_EQ(later.count, 1);
  EXPECT_EQ(later.value, "done");
  EXPECT_EQ(later.thread, std::this_thread::get_id());

  auto early = call({{"id", 4}, {"cmd", "test.early"}});
  EXPECT_EQ(early.count, 1);
  EXPECT_EQ(early.value, "early");
  EXPECT_EQ(early.thread, std::this_thread::get_id());
}

// The answer carries the page's objects (its reply, its script context), which may be released
// on the main thread only, whichever thread answered and whoever kept the reply longest.
TEST_F(BridgeTest, ReleasesEachAnswerOnTheMainThread) {
  for (const char* name :
       {"test.echo", "test.slow", "test.later", "test.early", "test.dropped", "test.lingers"}) {
    SCOPED_TRACE(name);
    std::mutex mutex;
    std::optional<std::thread::id> releasedOn;
    // Stands for a page object: its deleter notes the thread on which the last reference went. The
    // mutex is needed because that could be any thread.
    std::shared_ptr<int> held(new int(0), [&](int* p) {
      delete p;
      std::lock_guard lock(mutex);
      releasedOn = std::this_thread::get_id();
    });
    int answers = 0;
    // `test.echo` is called without its text and `test.dropped` never replies, so those two get
    // error answers, which count like the others.
    registry_.dispatch({"main", "brenvo://localhost/index.html"}, {{"cmd", name}},
                       [held, &answers](const Result&) { ++answers; });
    // From here only the answer callback keeps the object alive, so its release marks the moment
    // the callback itself is destroyed.
    held.reset();
    main_.pumpUntil([&] {
      std::lock_guard lock(mutex);
      return releasedOn.has_value();
    });
    std::lock_guard lock(mutex);
    EXPECT_EQ(answers, 1);
    ASSERT_TRUE(releasedOn.has_value());
    EXPECT_EQ(*releasedOn, std::this_thread::get_id());
  }
}

struct RefusalCase {
  const char* name;
  Json message;
  Caller caller;
  const char* text;
  // Found by the test library when it prints a parameter, so a failure shows the case name instead
  // of the whole structure.
  friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
};

class BridgeRefusalTest : public BridgeTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(BridgeRefusalTest, RefusesWithAnErrorText) {
  auto answered = call(GetParam().message, GetParam().caller);
  EXPECT_EQ(answered.count, 1);
  EXPECT_TRUE(answered.error);
  EXPECT_EQ(answered.text, GetParam().text);
  // Only `test.ungranted` sets this, so the check matters for that row: the refusal has to come
  // before the command runs, not just replace its answer.
  EXPECT_FALSE(ran_);
}

const Caller kMainApp{"main", "brenvo://localhost/index.html"};
const Json kEcho = {{"cmd", "test.echo"}, {"args", {{"text", "x"}}}};

INSTANTIATE_TEST_SUITE_P(
    Table, BridgeRefusalTest,
    ::testing::Values(
        RefusalCase{"ungranted", {{"cmd", "test.ungranted"}}, kMainApp, "not allowed"},
        RefusalCase{"otherWindow", kEcho, {"second", "brenvo://localhost/"}, "not allowed"},
        RefusalCase{"webOrigin", kEcho, {"main", "https://example.com/"}, "not allowed"},
        RefusalCase{"lookAlikeHost", kEcho, {"main", "brenvo://localhost.evil/"}, "not allowed"},
        RefusalCase{"userInfoTrick", kEcho, {"main", "brenvo://localhost@evil/"}, "not allowed"},
        RefusalCase{"blankPage", kEcho, {"main", "about:blank"}, "not allowed"},
        RefusalCase{"unknown", {{"cmd", "test.nothing"}}, kMainApp, "unknown command"},
        RefusalCase{"grantedButAbsent", {{"cmd", "test.missing"}}, kMainApp, "unknown command"},
        RefusalCase{"noName",
                    {{"args", Json::object()}},
                    kMainApp,
                    "invalid arguments: a call needs a command name"},
        RefusalCase{"notObject", Json::array(), kMainApp,
                    "invalid arguments: a call needs a command name"},
        RefusalCase{
            "missingArg", {{"cmd", "test.echo"}}, kMainApp, "invalid arguments: missing text"},
        RefusalCase{"wrongType",
                    {{"cmd", "test.echo"}, {"args", {{"text", 5}}}},
                    kMainApp,
                    "invalid arguments: text must be a text"},
        RefusalCase{"throws", {{"cmd", "test.throws"}}, kMainApp, "disk full"},
        RefusalCase{"dropped",
                    {{"cmd", "test.dropped"}},
                    kMainApp,
                    "the operation ended without an answer"}),
    [](const auto& info) { return info.param.name; });

TEST(AllowListTest, ProductGrantsAreMainOnlyAndLeaveDangerousOperationsOut) {
  AllowList allowList(productGrants());
  for (const Grant& grant : productGrants()) {
    EXPECT_TRUE(allowList.permits(grant.operation, "main")) << grant.operation;
    EXPECT_FALSE(allowList.permits(grant.operation, "other")) << grant.operation;
  }
  // Asked without a window, so a grant to any window at all would fail here, not just one to
  // `main`.
  for (const char* operation :
       {"window.setDecorations", "window.setFullscreen", "window.setPosition", "window.setMinSize",
        "window.create", "webview.create", "process.exit", "decorum.showSnapOverlay", "fs.open",
        "path.resolve"}) {
    EXPECT_FALSE(allowList.grants(operation)) << operation;
  }
  for (const char* operation :
       {"dialog.open", "fs.writeFile", "window.destroy", "updater.check", "app.getVersion"}) {
    EXPECT_TRUE(allowList.permits(operation, "main")) << operation;
  }
}

}  // namespace
}  // namespace brenvo
