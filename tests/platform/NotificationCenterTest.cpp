/*
 * Drives NotificationCenter through registration, posting and token lifetime, with callbacks that
 * append to a local list so that both who was called and in what order can be compared. An
 * observation lasts as long as the ObserverToken returned for it, which is why the tests keep the
 * tokens in variables, move them, or reset them in the middle of a post.
 */
#include "platform/NotificationCenter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

TEST(NotificationCenter, DeliversByNameAndSenderWithUserInfo) {
    NotificationCenter center;
    int senderA = 0, senderB = 0;
    std::vector<std::string> heard;

    auto any = center.addObserver("Changed", [&](const Notification& n) {
        // A post without user info yields null here, which the list shows as -1.
        const int* count = n.userInfoValue<int>("count");
        heard.push_back("any:" + std::to_string(count ? *count : -1));
    });
    auto onlyA = center.addObserver("Changed", &senderA, [&](const Notification&) { heard.push_back("A"); });
    auto all = center.addObserver("", [&](const Notification& n) { heard.push_back("all:" + n.name); });

    // The first post matches all three filters in registration order; the second has another
    // sender and skips "A"; the third matches only the empty name.
    center.post("Changed", &senderA, {{"count", 3}});
    center.post("Changed", &senderB);
    center.post("Other", &senderA);

    std::vector<std::string> expected{"any:3", "A", "all:Changed", "any:-1", "all:Changed", "all:Other"};
    EXPECT_EQ(heard, expected);
}

TEST(NotificationCenter, TokenEndsObservationAndMayOutliveCentre) {
    std::optional<NotificationCenter> center(std::in_place);
    int calls = 0;
    ObserverToken token = center->addObserver("N", [&](const Notification&) { ++calls; });
    EXPECT_TRUE(token.isActive());
    {
        ObserverToken moved = std::move(token);
        center->post("N");
        EXPECT_EQ(calls, 1);
    }  // moved-to token destroyed: observer gone
    center->post("N");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(center->observerCount(), 0u);

    ObserverToken late = center->addObserver("N", [&](const Notification&) { ++calls; });
    // The token outlives its centre here, so it has to notice the loss without touching the
    // destroyed object.
    center.reset();
    EXPECT_FALSE(late.isActive());
    late.reset();  // no centre any more: must not crash
}

TEST(NotificationCenter, ObserversMayRemoveThemselvesAndOthersWhilePosting) {
    NotificationCenter center;
    std::vector<std::string> heard;
    // Declared ahead of the callbacks, which capture them by reference and reset or assign them
    // during a post.
    ObserverToken first, second, third, added;
    first = center.addObserver("N", [&](const Notification&) {
        heard.push_back("first");
        first.reset();   // itself
        third.reset();   // a later one: must not be called for this post
        added = center.addObserver("N", [&](const Notification&) { heard.push_back("added"); });
    });
    second = center.addObserver("N", [&](const Notification&) {
        heard.push_back("second");
        center.post("Nested");
    });
    third = center.addObserver("N", [&](const Notification&) { heard.push_back("third"); });
    auto nested = center.addObserver("Nested", [&](const Notification&) { heard.push_back("nested"); });

    // "added" is registered during this post but stays silent until the next one.
    center.post("N");
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second", "nested"}));
    heard.clear();
    center.post("N");
    EXPECT_EQ(heard, (std::vector<std::string>{"second", "nested", "added"}));
}

TEST(NotificationCenter, DefaultCentreIsOneProcessWideInstance) {
    EXPECT_EQ(&NotificationCenter::defaultCenter(), &NotificationCenter::defaultCenter());
}

}  // namespace
