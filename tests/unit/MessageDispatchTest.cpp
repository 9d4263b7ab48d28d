/*
 * Unit tests for a window-message dispatcher and a process-wide hotkey name table. Each dispatch
 * test registers Recorder subscribers on one fake window through clsMessage, drives a message
 * through messageWindowProc, and compares the claim flag, the result and the ordered call log.
 * Further tests cover a dispatcher being found through its window, nested messages, a subscriber
 * unsubscribing itself mid-call, child-window entries and the LOWORD/HIWORD/MAKELONG helpers. The
 * hotkeyatoms table is shared by the whole process, so its test frees every id it takes before it
 * ends.
 */
#include "services/HotKeyAtoms.h"
#include "services/clsMessage.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A subscriber that logs what it was handed and then does what its test says.
struct Recorder : MessageSubscriber {
    std::string name;
    std::vector<std::string>* calls;
    // Optional behaviour; when it is empty, CallBackWindow returns 0 and leaves booReturn as it
    // was, so the message is left unclaimed.
    std::function<int32_t(WindowMessage&, bool&)> act;
    Recorder(std::string n, std::vector<std::string>* log,
             std::function<int32_t(WindowMessage&, bool&)> a = {})
        : name(std::move(n)), calls(log), act(std::move(a)) {}
    // Logs the message as "name:uMsg,wParam,lParam" before running act, so the log shows what
    // arrived, not what act changed it to.
    int32_t CallBackWindow(uint32_t& hWnd, uint32_t& uMsg, int32_t& wParam, int32_t& lParam,
                           bool& booReturn) override {
        calls->push_back(name + ":" + std::to_string(uMsg) + "," + std::to_string(wParam) + "," +
                         std::to_string(lParam));
        WindowMessage m{hWnd, uMsg, wParam, lParam};
        const int32_t r = act ? act(m, booReturn) : 0;
        // Copying the values back through the references is what lets a rewrite by act reach the
        // subscribers called after this one.
        hWnd = m.hWnd;
        uMsg = m.uMsg;
        wParam = m.wParam;
        lParam = m.lParam;
        return r;
    }
};

constexpr uint32_t kWindow = 0x400001;

// Result of one dispatch: whether the window claimed the message, the result written for it, and a
// copy of the shared call log.
struct Outcome {
    bool claimed;
    int32_t result;
    std::vector<std::string> calls;
};

// Subscribes the recorders (each with its booMessage) to kWindow, sends one message (100, 1, 2)
// and unsubscribes them again.
Outcome dispatch(std::vector<std::pair<Recorder*, bool>> subscribers, uint32_t child = 0) {
    auto dispatcher = std::make_shared<clsMessage>();
    for (auto& [r, on] : subscribers)
        EXPECT_TRUE(dispatcher->AddMessage(r, kWindow, on));
    WindowMessage m{kWindow, 100, 1, 2, child};
    // Starts at -1 so a row can tell an untouched result from one a subscriber wrote.
    int32_t result = -1;
    const bool claimed = messageWindowProc(m, &result);
    for (auto& [r, on] : subscribers)
        dispatcher->DeleteMessage(r, kWindow);
    // Every recorder in a row shares one log, so the first subscriber's log holds all calls; the
    // empty check keeps an empty list from being indexed.
    return {claimed, result, subscribers.empty() ? std::vector<std::string>{} : *subscribers[0].first->calls};
}

TEST(MessageDispatch, SubscriberRules) {
    const auto claim1 = [](WindowMessage&, bool& ret) {
        ret = true;
        return 1;
    };
    const auto returns7 = [](WindowMessage&, bool&) { return 7; };
    const auto rewrites = [](WindowMessage& m, bool&) {
        m.wParam = 10;
        m.lParam = 20;
        return 0;
    };
    // Throws, so this row checks that dispatch carries on to the next subscriber after a failure.
    const auto fails = [](WindowMessage&, bool&) -> int32_t {
        throw std::runtime_error("subscriber failed");
    };
    struct Row {
        const char* name;
        std::vector<std::tuple<const char*, std::function<int32_t(WindowMessage&, bool&)>, bool>> subs;
        bool claimed;
        int32_t result; // -1: untouched (the window's own handling runs)
        std::vector<std::string> calls;
    };
    const Row rows[] = {
        {"one subscriber that leaves the message: it goes on unchanged",
         {{"a", {}, true}},
         false,
         -1,
         {"a:100,1,2"}},
        {"a subscriber that claims with 1: the window returns 1",
         {{"a", claim1, true}},
         true,
         1,
         {"a:100,1,2"}},
        {"an entry with booMessage False is skipped",
         {{"a", claim1, false}, {"b", {}, true}},
         false,
         -1,
         {"b:100,1,2"}},
        {"all are called in order even after a claim; the last result counts",
         {{"a", claim1, true}, {"b", returns7, true}},
         true,
         7,
         {"a:100,1,2", "b:100,1,2"}},
        {"changed values reach the following subscribers",
         {{"a", rewrites, true}, {"b", {}, true}},
         false,
         -1,
         {"a:100,1,2", "b:100,10,20"}},
        {"a failing subscriber does not keep the message from the others",
         {{"a", fails, true}, {"b", claim1, true}},
         true,
         1,
         {"a:100,1,2", "b:100,1,2"}},
    };
    for (const Row& row : rows) {
        std::vector<std::string> calls;
        std::vector<std::unique_ptr<Recorder>> owned;
        std::vector<std::pair<Recorder*, bool>> subs;
        for (const auto& [n, act, on] : row.subs) {
            // Each recorder is kept alive in owned for the whole row, because dispatch only holds
            // raw pointers.
            owned.push_back(std::make_unique<Recorder>(n, &calls, act));
            subs.emplace_back(owned.back().get(), on);
        }
        const Outcome o = dispatch(subs);
        EXPECT_EQ(o.claimed, row.claimed) << row.name;
        // The result is compared only when the message was claimed; an unclaimed one counts as -1
        // whatever was written.
        EXPECT_EQ(o.claimed ? o.result : -1, row.result) << row.name;
        EXPECT_EQ(calls, row.calls) << row.name;
    }
}

TEST(MessageDispatch, OneWindowPerDispatcherAndGoneAfterTheLastUnsubscription) {
    std::vector<std::string> calls;
    Recorder a("a", &calls), b("b", &calls);
    // No dispatcher is registered for the window yet, so the lookup gives nullptr.
    EXPECT_EQ(clsMessage::MessageClass(kWindow), nullptr);
    auto dispatcher = std::make_shared<clsMessage>();
    ASSERT_TRUE(dispatcher->AddMessage(&a, kWindow, true));
    EXPECT_EQ(clsMessage::MessageClass(kWindow), dispatcher) << "found through the window";
    // A dispatcher already bound to kWindow refuses a second window, and nothing is registered for
    // that other window.
    EXPECT_FALSE(dispatcher->AddMessage(&b, kWindow + 1, true)) << "a second window is refused";
    EXPECT_EQ(clsMessage::MessageClass(kWindow + 1), nullptr);
    EXPECT_TRUE(dispatcher->AddMessage(&b, kWindow, true));
    EXPECT_EQ(dispatcher->MessageCount(), 2);
    EXPECT_TRUE(dispatcher->DeleteMessage(&a, kWindow));
    EXPECT_FALSE(dispatcher->DeleteMessage(&a, kWindow)) << "removing an entry that is not there";
    EXPECT_EQ(dispatcher->MessageCount(), 1);
    EXPECT_EQ(clsMessage::MessageClass(kWindow), dispatcher) << "still hooked with a subscriber left";

    // Held only by the window from here on: the last unsubscription releases it.
    std::weak_ptr<clsMessage> weak = dispatcher;
    // After this reset the only owner left is the registration on the window, which the weak
    // pointer still seeing the object proves.
    dispatcher.reset();
    ASSERT_FALSE(weak.expired());
    // Removing the last subscriber through the window's lookup both unhooks the window and
    // releases the dispatcher.
    EXPECT_TRUE(clsMessage::MessageClass(kWindow)->DeleteMessage(&b, kWindow));
    EXPECT_EQ(clsMessage::MessageClass(kWindow), nullptr);
    EXPECT_TRUE(weak.expired());
    WindowMessage m{kWindow, 100, 1, 2};
    int32_t result = -1;
    // With no dispatcher hooked, messageWindowProc reports the message as not claimed and calls
    // nobody.
    EXPECT_FALSE(messageWindowProc(m, &result)) << "an unhooked window handles its messages itself";
    EXPECT_TRUE(calls.empty());
}

TEST(MessageDispatch, NestedMessagesGoPastTheSubscribers) {
    std::vector<std::string> calls;
    // Starts true so that only a false return from the nested call can pass the check below.
    bool nestedClaimed = true;
    Recorder inner("a", &calls, [&](WindowMessage&, bool& ret) {
        // A subscriber that sends the window a message of its own (or runs an event loop).
        if (calls.size() == 1) {
            // The log already holds the outer call, so this branch runs only once; if the nested
            // message reached the subscriber, the log would grow to 2 and no further recursion
            // would follow.
            WindowMessage nested{kWindow, 200, 0, 0};
            // A null result pointer is passed here; the outer call's claim and result 5 must still
            // come through.
            nestedClaimed = messageWindowProc(nested, nullptr);
        }
        ret = true;
        return 5;
    });
    const Outcome o = dispatch({{&inner, true}});
    EXPECT_FALSE(nestedClaimed) << "the nested message went to the window's own handling";
    EXPECT_EQ(calls, std::vector<std::string>{"a:100,1,2"});
    EXPECT_TRUE(o.claimed);
    EXPECT_EQ(o.result, 5);
}

TEST(MessageDispatch, ASubscriberLeavingWhileCalledIsSafe) {
    std::vector<std::string> calls;
    std::shared_ptr<clsMessage> d = std::make_shared<clsMessage>();
    // Filled in after construction, because the callback needs the recorder's own address to
    // unsubscribe it.
    Recorder* self = nullptr;
    Recorder leaver("a", &calls, [&](WindowMessage&, bool&) {
        clsMessage::MessageClass(kWindow)->DeleteMessage(self, kWindow); // the last one: unhooks
        return 0;
    });
    self = &leaver;
    ASSERT_TRUE(d->AddMessage(&leaver, kWindow, true));
    // Leaves the window as the only owner, so the DeleteMessage inside the callback drops the
    // dispatcher while messageWindowProc is still running.
    d.reset();
    WindowMessage m{kWindow, 100, 1, 2};
    // The callback returns 0 without claiming, so the message stays unclaimed even though the
    // dispatcher is gone by the time it returns.
    EXPECT_FALSE(messageWindowProc(m, nullptr));
    EXPECT_EQ(clsMessage::MessageClass(kWindow), nullptr);
    EXPECT_EQ(calls.size(), 1u);
}

TEST(MessageDispatch, ChildEntries) {
    std::vector<std::string> calls;
    Recorder main("main", &calls), child("child", &calls, [](WindowMessage&, bool&) { return 3; }),
        other("other", &calls);
    auto d = std::make_shared<clsMessage>();
    ASSERT_TRUE(d->AddMessage(&main, kWindow, true));
    EXPECT_TRUE(d->AddChildMessage(&child, 77, true));
    // Only one entry is kept per child window id, so a second subscriber for 77 is refused.
    EXPECT_FALSE(d->AddChildMessage(&other, 77, true)) << "one entry for each child window";
    // A disabled entry still counts in ChildMessageCount, giving 2 here.
    EXPECT_TRUE(d->AddChildMessage(&other, 78, false));
    EXPECT_EQ(d->ChildMessageCount(), 2);
    // Child 77 reaches its child subscriber and then main, 78 reaches only main because its entry
    // is disabled, and 0 has no child, giving the four calls below.
    for (uint32_t c : {77u, 78u, 0u}) {
        WindowMessage m{kWindow, 273, 0, 0, c};
        messageWindowProc(m, nullptr);
    }
    // The child's subscriber first; a disabled child entry is not called.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"child:273,0,0", "main:273,0,0", "main:273,0,0", "main:273,0,0"}));
    // The second removal of the same entry reports false, and the count drops to 1.
    EXPECT_TRUE(d->DeleteChildMessage(&other, 78));
    EXPECT_FALSE(d->DeleteChildMessage(&other, 78));
    EXPECT_EQ(d->ChildMessageCount(), 1);
    EXPECT_TRUE(d->DeleteMessage(&main, kWindow));
}

TEST(MessageDispatch, WordsOfALong) {
    // LOWORD gives a signed 16-bit value, while HIWORD gives the upper half sign-extended into 32
    // bits.
    const struct {
        int32_t value;
        int16_t low;
        int32_t high;
    } cases[] = {
        {(72 << 16) | 8, 8, 72}, // a hotkey: Super (8) with H (72)
        {0, 0, 0},
        {static_cast<int32_t>(0xFFFF0000u), 0, -1}, // the upper half negative: shifted arithmetically
        {0x00008000, -32768, 0},                    // the lower half read as signed
        {static_cast<int32_t>(0x8000FFFFu), -1, -32768},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LOWORD(c.value), c.low) << std::hex << c.value;
        EXPECT_EQ(HIWORD(c.value), c.high) << std::hex << c.value;
    }
    // MAKELONG puts its second argument in the upper half: 79 << 16 | 8 = 5177352.
    EXPECT_EQ(MAKELONG(8, 79), (79 << 16) | 8);
}

TEST(HotKeyNames, AProcessWideTableOfNames) {
    const uint16_t one = hotkeyatoms::add(QStringLiteral("1"));
    // Ids handed out are at least 0xC000.
    ASSERT_GE(one, 0xC000);
    EXPECT_EQ(hotkeyatoms::find(QStringLiteral("1")), one);
    // Adding a name that is already held returns 0 instead of a second id; an empty name also gets
    // 0.
    EXPECT_EQ(hotkeyatoms::add(QStringLiteral("1")), 0) << "a name is held once";
    const uint16_t named = hotkeyatoms::add(QStringLiteral("Launcher"));
    EXPECT_EQ(hotkeyatoms::find(QStringLiteral("LAUNCHER")), named) << "names compare without case";
    EXPECT_EQ(hotkeyatoms::name(named), QStringLiteral("Launcher"));
    EXPECT_EQ(hotkeyatoms::add(QString()), 0);
    EXPECT_EQ(hotkeyatoms::find(QString()), 0);
    EXPECT_EQ(hotkeyatoms::name(0x1234), QString());

    EXPECT_TRUE(hotkeyatoms::remove(one));
    EXPECT_FALSE(hotkeyatoms::remove(one));
    EXPECT_EQ(hotkeyatoms::find(QStringLiteral("1")), 0);
    EXPECT_EQ(hotkeyatoms::name(one), QString());
    // "2" takes the id freed from "1".
    EXPECT_EQ(hotkeyatoms::add(QStringLiteral("2")), one) << "a freed id is used again";

    // The range of ids ends; the names beyond it are refused, and a freed id serves again.
    std::vector<uint16_t> ids;
    for (int i = 0;; ++i) {
        const uint16_t id = hotkeyatoms::add(QStringLiteral("n%1").arg(i));
        if (id == 0)
            break;
        ids.push_back(id);
    }
    // "2" and "Launcher" each still hold an id during the loop, so 0x4000 ids exist in all.
    EXPECT_EQ(ids.size() + 2, 0x4000u);
    ASSERT_TRUE(hotkeyatoms::remove(ids[100]));
    EXPECT_EQ(hotkeyatoms::add(QStringLiteral("again")), ids[100]);
    // The table lives for the whole process, so every id is freed here to keep later tests from
    // starting with a full table.
    for (uint16_t id : ids)
        hotkeyatoms::remove(id);
    hotkeyatoms::remove(hotkeyatoms::find(QStringLiteral("again")));
    hotkeyatoms::remove(hotkeyatoms::find(QStringLiteral("2")));
    hotkeyatoms::remove(named);
    EXPECT_EQ(hotkeyatoms::find(QStringLiteral("Launcher")), 0);
}

} // namespace
