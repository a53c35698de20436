// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "host/toolkit/CKQRouter.h"
#include "tests/toolkit/ToolkitFixture.h"

namespace {

using kqtest::RecordingRouter;

// Checks which observers a router calls for an event, and how an event's words hold points and
// signed numbers. Small routers act as observers: some record what reaches them, others change the
// subscriptions or delete the subject from inside the call. Each test subscribes them first and
// then notifies, since what counts is who is still called after such a change.
struct MaskCase {
    uint32_t mask;
    int32_t selector;
    uint32_t eventClass;
    uint32_t eventType;
    bool delivered;
};

// GoogleTest finds this function by the argument's namespace and prints a failing case with it.
// The hex setting stays on the stream, so it is switched back before each decimal number.
void PrintTo(const MaskCase& c, std::ostream* os) {
    *os << "mask " << std::hex << c.mask << " selector " << std::dec << c.selector << ", event "
        << std::hex << c.eventClass << std::dec << "/" << c.eventType;
}

class ObserverMaskTest : public ::testing::TestWithParam<MaskCase> {};

// The mask is tested bit by bit against the event class: 0x80000009 shares bit 8 with class 8, but
// nothing with class 16 or 2.
TEST_P(ObserverMaskTest, DeliversWhenTheMaskSharesABitAndTheSelectorMatches) {
    const MaskCase& c = GetParam();
    CKQRouter subject;
    RecordingRouter observer;
    ASSERT_EQ(1, subject.AddObserver(&observer, c.mask, c.selector));
    CKQEvent event(c.eventClass, c.eventType);
    EXPECT_EQ(c.delivered ? 1 : 0, subject.NotifyObservers(event));
    EXPECT_EQ(c.delivered ? 1 : 0, observer.count);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, ObserverMaskTest,
    ::testing::Values(
        // The three masks the panel and its sites subscribe with.
        MaskCase{0x80000000u, -1, 0x80000000u, 16, true},
        MaskCase{0x80000000u, -1, 8, 200, false},
        MaskCase{0x80000001u, -1, 1, 7, true},
        MaskCase{0x80000001u, -1, 8, 200, false},
        MaskCase{0x80000009u, -1, 8, 200, true},
        MaskCase{0x80000009u, -1, 2, 179, false},
        MaskCase{0x80000009u, -1, 16, 36, false},
        // A selector other than -1 picks one type.
        MaskCase{0x80000000u, 2, 0x80000000u, 2, true},
        MaskCase{0x80000000u, 2, 0x80000000u, 32, false},
        MaskCase{0u, -1, 0x80000000u, 1, false}));

// The third call replaces the mask of the first observer instead of adding an entry, so the count
// stays 2. The notify event then reaches only the second observer and the command event only the
// first, which gives 2, 1.
TEST(RouterTest, NotifiesInSubscriptionOrderAndResubscribingReplacesTheMask) {
    struct Ordered : CKQRouter {
        Ordered(std::vector<int>& into, int number) : log(into), id(number) {}
        int HandleEvent(CKQEvent&) override {
            log.push_back(id);
            return 0;
        }
        std::vector<int>& log;
        int id;
    };
    std::vector<int> log;
    CKQRouter subject;
    Ordered first(log, 1), second(log, 2);
    subject.AddObserver(&first, 0x80000000u, -1);
    subject.AddObserver(&second, 0x80000000u, -1);
    subject.AddObserver(&first, 0x8u, -1);
    EXPECT_EQ(2, subject.GetObserverCount());

    CKQEvent notify(0x80000000u, 1), command(8, 200);
    subject.NotifyObservers(notify);
    subject.NotifyObservers(command);
    EXPECT_EQ((std::vector<int>{2, 1}), log);
}

TEST(RouterTest, ObserversThatLeaveOrAreDestroyedDuringANotificationAreNotCalled) {
    CKQRouter subject;
    RecordingRouter later;
    struct Leaver : CKQRouter {
        CKQRouter* subject = nullptr;
        CKQRouter* victim = nullptr;
        int HandleEvent(CKQEvent&) override {
            // Runs while the subject is still going through its observers; the victim subscribed
            // later, so its turn has not come yet.
            subject->RemoveObserver(victim);
            return 1;
        }
    } leaver;
    leaver.subject = &subject;
    leaver.victim = &later;
    subject.AddObserver(&leaver, ~0u, -1);
    subject.AddObserver(&later, ~0u, -1);
    CKQEvent event(0x80000000u, 1);
    EXPECT_EQ(1, subject.NotifyObservers(event));
    EXPECT_EQ(0, later.count);

    {
        RecordingRouter shortLived;
        subject.AddObserver(&shortLived, ~0u, -1);
    }
    // Only the leaver remains: the other observer was removed during the call, and the short-lived
    // one left when its scope closed.
    EXPECT_EQ(1, subject.GetObserverCount());
}

TEST(RouterTest, ASubjectDestroyedByItsObserverStopsNotifying) {
    // Made with new because the observer deletes it in the middle of its own notification; after
    // that call NotifyObservers may no longer touch the subject's members.
    auto* subject = new CKQRouter;
    RecordingRouter after;
    struct Killer : CKQRouter {
        CKQRouter* doomed = nullptr;
        int HandleEvent(CKQEvent&) override {
            delete doomed;
            return 1;
        }
    } killer;
    killer.doomed = subject;
    subject->AddObserver(&killer, ~0u, -1);
    subject->AddObserver(&after, ~0u, -1);
    CKQEvent event(0x80000000u, 1);
    subject->NotifyObservers(event);
    EXPECT_EQ(0, after.count);
    // The observers learnt that their subject went: nothing dangles in them.
    CKQRouter other;
    other.AddObserver(&after, ~0u, -1);
    other.NotifyObservers(event);
    EXPECT_EQ(1, after.count);
}

TEST(RouterTest, EventWordsPackPointsAndKeepSignedIndexes) {
    CKQEvent event(0x80000000u, 16);
    event.SetWordInt(3, -1);
    event.Word(4) = CKQEvent::PackPoint(-5, 300);
    EXPECT_EQ(-1, event.WordInt(3));
    CKQxPoint p = CKQEvent::UnpackPoint(event.Word(4));
    EXPECT_EQ(-5, p.x);
    EXPECT_EQ(300, p.y);
    event.Word(9) = 7; // beyond the five words: harmless
    // Reading through a const reference picks the const overload of Word, which gives 0 for index
    // 5, just past the last word.
    const CKQEvent& view = event;
    EXPECT_EQ(0u, view.Word(0));
    EXPECT_EQ(0u, view.Word(5));
}

} // namespace
