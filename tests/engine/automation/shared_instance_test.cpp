// PowerPoint hands every creation the one running instance. The fake application here does the
// same: one instance for every creation, with a count of the presentations open in it. A search
// quits it only when no presentation is left in it: not the user's, not another search's.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/automation/office_scope.h"
#include "tests/support/fake_office.h"

namespace tessalin {
namespace {

using automation::NamedArgument;
using automation::Value;
using testing::fake_node;
using testing::FakeRegistry;
using testing::FakeResult;
using testing::InstalledFakeOffice;

// The one instance of the application, shared by every creation.
struct SharedPowerPoint {
  explicit SharedPowerPoint(int users_presentations) : open(users_presentations) {
    auto presentations = fake_node("presentations");
    presentations->on("Open", [this](const std::vector<Value>&, const std::vector<NamedArgument>&) {
      ++opening_now;
      if (before_open) before_open();
      ++open;
      --opening_now;
      auto ppt = fake_node("ppt");
      ppt->on("Close", [this](const std::vector<Value>&, const std::vector<NamedArgument>&) {
        --open;
        return FakeResult(Value());
      });
      return FakeResult(ppt);
    });
    presentations->on("Count", [this](const std::vector<Value>&, const std::vector<NamedArgument>&) {
      return FakeResult(Value::integer(open));
    });
    app->on("Presentations", presentations);
    app->on("Quit", [this](const std::vector<Value>&, const std::vector<NamedArgument>&) {
      std::lock_guard<std::mutex> lock(mutex);
      open_at_quit.push_back(open + opening_now);
      return FakeResult(Value());
    });
    registry.add("PowerPoint.Application", [this] { return app; });
  }

  std::atomic<int> open;
  std::atomic<int> opening_now = 0;
  // For each Quit: the presentations open, or being opened, in the instance at that moment.
  std::mutex mutex;
  std::vector<int> open_at_quit;
  std::function<void()> before_open;
  std::shared_ptr<testing::FakeNode> app = fake_node("powerpoint");
  FakeRegistry registry;
};

TEST(SharedInstance, TheUsersOpenPresentationKeepsPowerPointRunning) {
  SharedPowerPoint powerpoint(1);
  InstalledFakeOffice installed(powerpoint.registry);
  {
    OfficeScope scope(kPowerPointApplication);
    ASSERT_FALSE(scope.open("a.ppt").has_value());
    scope.clean_up();
  }
  EXPECT_EQ(powerpoint.open, 1);
  EXPECT_TRUE(powerpoint.open_at_quit.empty());
  EXPECT_THAT(powerpoint.registry.lines(),
              ::testing::IsSupersetOf({"ppt.call Close()", "presentations.get Count"}));
  EXPECT_EQ(powerpoint.registry.live_references(), 0);
}

TEST(SharedInstance, SearchesSharingTheInstanceLeaveTheQuitToTheLastOne) {
  SharedPowerPoint powerpoint(0);
  InstalledFakeOffice installed(powerpoint.registry);
  OfficeScope first(kPowerPointApplication);
  OfficeScope second(kPowerPointApplication);
  ASSERT_FALSE(first.open("a.ppt").has_value());
  ASSERT_FALSE(second.open("b.ppt").has_value());
  first.clean_up();
  EXPECT_TRUE(powerpoint.open_at_quit.empty()) << "the second search's presentation was still open";
  EXPECT_EQ(powerpoint.open, 1);
  second.clean_up();
  EXPECT_EQ(powerpoint.open_at_quit, std::vector<int>{0});
}

TEST(SharedInstanceConcurrency, NoQuitWhileAnotherSearchIsBetweenCreatingAndOpening) {
  SharedPowerPoint powerpoint(0);
  InstalledFakeOffice installed(powerpoint.registry);
  std::promise<void> second_in_open;
  std::promise<void> finish_open;
  std::shared_future<void> finish = finish_open.get_future().share();
  powerpoint.before_open = [&, calls = std::make_shared<std::atomic<int>>(0)] {
    if (++*calls == 2) {
      second_in_open.set_value();
      finish.wait();
    }
  };
  std::promise<void> first_opened;
  std::promise<void> clean_up_first;
  std::atomic<bool> first_done = false;
  std::thread first([&] {
    OfficeScope scope(kPowerPointApplication);
    EXPECT_FALSE(scope.open("a.ppt").has_value());
    first_opened.set_value();
    clean_up_first.get_future().wait();
    scope.clean_up();
    first_done = true;
  });
  first_opened.get_future().wait();
  std::thread second([&] {
    OfficeScope scope(kPowerPointApplication);
    EXPECT_FALSE(scope.open("b.ppt").has_value());
    scope.clean_up();
  });
  second_in_open.get_future().wait();
  // The first search closes its presentation while the second holds an instance with none open yet.
  clean_up_first.set_value();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(first_done) << "the count was read while the second search was opening";
  finish_open.set_value();
  first.join();
  second.join();
  // Whichever search quits, and both may, does so once no presentation is open or being opened.
  EXPECT_THAT(powerpoint.open_at_quit,
              ::testing::AllOf(::testing::Not(::testing::IsEmpty()), ::testing::Each(0)));
  EXPECT_EQ(powerpoint.open, 0);
}

}  // namespace
}  // namespace tessalin
