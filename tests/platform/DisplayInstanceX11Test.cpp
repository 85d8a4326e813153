// One running copy per X display, kept by the display's selection: against two Xvfb servers of
// their own, with each "copy" a connection of its own as separate processes would have.
#include "DisplayInstance.h"
#include "EndToEnd.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tv {
namespace {

using Outcome = DisplayClaim::Outcome;

class DisplayInstanceX11 : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!e2e::MissingTool({"Xvfb"}).isEmpty()) {
      missing_ = "Xvfb is not installed (package xvfb)";
      return;
    }
    for (auto& server : servers_) {
      server = std::make_unique<e2e::XvfbSession>();
      if (!server->start(320, 240)) missing_ = "Xvfb did not start";
    }
  }
  static void TearDownTestSuite() {
    for (auto& server : servers_) server.reset();
  }
  void SetUp() override {
    if (!missing_.empty()) GTEST_SKIP() << missing_;
  }

  static std::string Display(int k) { return servers_[k]->display().toStdString(); }

  // Raise requests that reach `hold` within a few seconds (they come in the order they were sent).
  static int RaisesWithin(DisplayHold& hold, int expected) {
    int raises = 0;
    e2e::PollUntil([&] { return (raises += hold.takeRaiseRequests()) >= expected; }, 5000, 10);
    QThread::msleep(100);  // and no more than those
    return raises + hold.takeRaiseRequests();
  }

  static inline std::unique_ptr<e2e::XvfbSession> servers_[2];
  static inline std::string missing_;
};

TEST_F(DisplayInstanceX11, TheFirstCopyOwnsItsDisplayAndALaterOneThereRaisesIt) {
  DisplayClaim first = ClaimDisplay(Display(0), true);
  ASSERT_EQ(first.outcome, Outcome::Ours);
  ASSERT_TRUE(first.hold);
  EXPECT_TRUE(first.hold->connected());

  for (bool take : {true, false}) {
    SCOPED_TRACE(take ? "a copy with a window" : "a copy that only looks");
    DisplayClaim later = ClaimDisplay(Display(0), take);
    EXPECT_EQ(later.outcome, Outcome::OtherCopy);
    EXPECT_FALSE(later.hold);
    EXPECT_EQ(RaisesWithin(*first.hold, 1), 1) << "the running copy was not asked to come to the front";
  }
}

TEST_F(DisplayInstanceX11, ACopyOnAnotherDisplayRunsAndRaisesOnlyItsOwn) {
  DisplayClaim onFirst = ClaimDisplay(Display(0), true);
  ASSERT_EQ(onFirst.outcome, Outcome::Ours);
  DisplayClaim onSecond = ClaimDisplay(Display(1), true);
  ASSERT_EQ(onSecond.outcome, Outcome::Ours) << "a copy on one display kept another display's copy from running";

  EXPECT_EQ(ClaimDisplay(Display(1), true).outcome, Outcome::OtherCopy);
  EXPECT_EQ(RaisesWithin(*onSecond.hold, 1), 1);
  EXPECT_EQ(onFirst.hold->takeRaiseRequests(), 0) << "the other display's copy was raised";
}

TEST_F(DisplayInstanceX11, TheDisplayIsFreeAgainOnceTheOwnerHasGone) {
  DisplayClaim first = ClaimDisplay(Display(0), true);
  ASSERT_EQ(first.outcome, Outcome::Ours);
  first.hold.reset();  // the copy ends (or dies: the server sees the same closed connection)
  EXPECT_EQ(ClaimDisplay(Display(0), false).outcome, Outcome::Free);
  DisplayClaim next = ClaimDisplay(Display(0), true);
  EXPECT_EQ(next.outcome, Outcome::Ours);
}

TEST_F(DisplayInstanceX11, ALookThatTakesNothingLeavesTheDisplayFree) {
  EXPECT_EQ(ClaimDisplay(Display(0), false).outcome, Outcome::Free);
  EXPECT_EQ(ClaimDisplay(Display(0), false).outcome, Outcome::Free);
  EXPECT_EQ(ClaimDisplay(Display(0), true).outcome, Outcome::Ours);
}

TEST_F(DisplayInstanceX11, CopiesStartedTogetherLetExactlyOneWin) {
  // Real copies are processes; here they are threads of one. libxcb finds the authority file through
  // libXau, whose file-name buffer is a static that its first callers race to allocate (one buffer
  // leaks, seen by LeakSanitizer). One connection first lets that happen before the threads start.
  xcb_disconnect(xcb_connect(Display(0).c_str(), nullptr));
  for (int round = 0; round < 20; ++round) {
    constexpr int kCopies = 4;
    std::vector<DisplayClaim> claims(kCopies);
    std::atomic<int> ready{0};
    std::vector<std::thread> copies;
    for (int k = 0; k < kCopies; ++k) {
      copies.emplace_back([&, k] {
        ++ready;
        while (ready < kCopies) std::this_thread::yield();
        claims[k] = ClaimDisplay(Display(0), true);
      });
    }
    for (auto& t : copies) t.join();
    int ours = 0, others = 0;
    DisplayHold* winner = nullptr;
    for (auto& c : claims) {
      if (c.outcome == Outcome::Ours) {
        ++ours;
        winner = c.hold.get();
      }
      others += c.outcome == Outcome::OtherCopy;
    }
    ASSERT_EQ(ours, 1) << "round " << round;
    ASSERT_EQ(others, kCopies - 1) << "round " << round;
    EXPECT_EQ(RaisesWithin(*winner, kCopies - 1), kCopies - 1) << "round " << round;
  }
}

TEST_F(DisplayInstanceX11, TheSelectionIsTheScreensAndRefusesToBeRead) {
  DisplayClaim first = ClaimDisplay(Display(0), true);
  ASSERT_EQ(first.outcome, Outcome::Ours);
  // Another client asks the owner for the selection's contents, as a clipboard tool would.
  int screen = 0;
  xcb_connection_t* c = xcb_connect(Display(0).c_str(), &screen);
  ASSERT_FALSE(xcb_connection_has_error(c));
  const std::string name = "TARVELLE_S" + std::to_string(screen);
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, name.size(), name.data()), nullptr);
  ASSERT_TRUE(atom);
  ASSERT_NE(atom->atom, 0u) << name << " does not exist on the display";
  xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr);
  ASSERT_TRUE(owner);
  EXPECT_NE(owner->owner, 0u) << name << " has no owner";
  auto root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const xcb_window_t requestor = xcb_generate_id(c);
  xcb_create_window(c, 0, requestor, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, 0, 0, nullptr);
  xcb_convert_selection(c, requestor, atom->atom, XCB_ATOM_STRING, XCB_ATOM_STRING, XCB_CURRENT_TIME);
  xcb_flush(c);
  std::free(owner);
  xcb_atom_t answered = 1;
  bool notified = false;
  e2e::PollUntil(
      [&] {
        first.hold->takeRaiseRequests();  // the owner works its events
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
          if ((e->response_type & 0x7f) == XCB_SELECTION_NOTIFY) {
            notified = true;
            answered = reinterpret_cast<xcb_selection_notify_event_t*>(e)->property;
          }
          std::free(e);
        }
        return notified;
      },
      5000, 10);
  EXPECT_TRUE(notified) << "a request for the selection went unanswered";
  EXPECT_EQ(answered, static_cast<xcb_atom_t>(XCB_ATOM_NONE));
  std::free(atom);
  xcb_disconnect(c);
}

TEST(DisplayInstanceX11Without, NoServerThereMeansNoDisplay) {
  // A display number nobody serves.
  EXPECT_EQ(ClaimDisplay(":4711", true).outcome, Outcome::NoDisplay);
  EXPECT_EQ(ClaimDisplay(":4711", false).outcome, Outcome::NoDisplay);
}

}  // namespace
}  // namespace tv

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
