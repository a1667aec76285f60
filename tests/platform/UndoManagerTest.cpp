#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A value whose setter registers its own inverse, as drawing objects do.
struct Value {
    UndoManager* undo;
    int value = 0;
    void set(int v, const char* name = nullptr) {
        int old = value;
        undo->registerUndo(this, [this, old] { set(old); });
        if (name) undo->setActionName(name);
        value = v;
    }
};

struct UndoManagerTest : ::testing::Test {
    NotificationCenter center;
    UndoManager undo;
    Value a{&undo}, b{&undo};
    std::vector<std::string> posted;
    ObserverToken watcher = center.addObserver("", &undo, [this](const Notification& n) {
        if (n.name == UndoManagerDidUndoChangeNotification || n.name == UndoManagerDidRedoChangeNotification)
            posted.push_back(n.name);
    });
    UndoManagerTest() { undo.setNotificationCenter(&center); }
};

TEST_F(UndoManagerTest, NestedGroupsFormOneStep) {
    undo.beginUndoGrouping();
    a.set(1);
    undo.beginUndoGrouping();
    b.set(2);
    a.set(3);
    EXPECT_EQ(undo.groupingLevel(), 2);
    undo.endUndoGrouping();
    undo.setActionName("Move");
    undo.endUndoGrouping();
    undo.endUndoGrouping();  // unbalanced: ignored

    EXPECT_EQ(undo.undoCount(), 1u);
    EXPECT_EQ(undo.undoActionName(), "Move");
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(a.value, 0);
    EXPECT_EQ(b.value, 0);
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(UndoManagerTest, UndoInsideNestedGroupIsRefused) {
    undo.beginUndoGrouping();
    undo.beginUndoGrouping();
    a.set(5);
    EXPECT_FALSE(undo.canUndo());
    EXPECT_FALSE(undo.undo());
    EXPECT_EQ(a.value, 5);
}

TEST_F(UndoManagerTest, GroupingByEventCollectsOneEventsChanges) {
    int scheduled = 0;
    undo.setEventEndScheduler([&] { ++scheduled; });

    a.set(1, "Set A");
    b.set(2, "Set B");  // last name in a group wins
    EXPECT_EQ(scheduled, 1);
    EXPECT_EQ(undo.groupingLevel(), 1);
    undo.endEventGroup();
    EXPECT_EQ(undo.groupingLevel(), 0);
    undo.endEventGroup();  // no group open: nothing happens

    a.set(10, "Set A");  // next event
    EXPECT_EQ(scheduled, 2);
    undo.endEventGroup();

    EXPECT_EQ(undo.undoCount(), 2u);
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(a.value, 1);
    EXPECT_EQ(undo.undoActionName(), "Set B");
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(a.value, 0);
    EXPECT_EQ(b.value, 0);
}

TEST_F(UndoManagerTest, UndoClosesTheOpenEventGroupFirst) {
    a.set(1);
    a.set(2);
    EXPECT_TRUE(undo.canUndo());
    ASSERT_TRUE(undo.undo());  // event group still open: closed and undone as one step
    EXPECT_EQ(a.value, 0);
}

TEST_F(UndoManagerTest, DragGroupSurvivesEventEnds) {
    int scheduled = 0;
    undo.setEventEndScheduler([&] { ++scheduled; });
    // Pointer pressed: the press's event group opens first and the drag's
    // group nests in it, as any group begun inside an event does.
    undo.beginUndoGrouping();
    EXPECT_EQ(undo.groupingLevel(), 2);
    for (int step = 1; step <= 3; ++step) {
        a.set(step);
        undo.endEventGroup();  // each motion event ends
        EXPECT_EQ(undo.groupingLevel(), 2);
    }
    undo.setActionName("Move");
    undo.endUndoGrouping();  // pointer released
    undo.endEventGroup();    // ... and its event ends
    EXPECT_EQ(undo.groupingLevel(), 0);
    EXPECT_EQ(undo.undoCount(), 1u);
    EXPECT_EQ(undo.undoActionName(), "Move");

    // A registration before the press opened the event group; the drag nests
    // in it, and once the drag ends the event group is handed back to the host.
    scheduled = 0;
    b.set(1);
    undo.beginUndoGrouping();
    b.set(2);
    undo.endEventGroup();
    EXPECT_EQ(undo.groupingLevel(), 2);
    undo.endUndoGrouping();
    EXPECT_EQ(scheduled, 2);
    undo.endEventGroup();
    EXPECT_EQ(undo.groupingLevel(), 0);
    EXPECT_EQ(undo.undoCount(), 2u);

    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(b.value, 0);
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(a.value, 0);
}

TEST_F(UndoManagerTest, RedoAfterUndoAndNewChangeClearsRedo) {
    a.set(1, "First");
    undo.endEventGroup();
    a.set(2, "Second");
    undo.endEventGroup();

    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(a.value, 1);
    EXPECT_TRUE(undo.canRedo());
    EXPECT_EQ(undo.redoActionName(), "Second");  // the undone step's name carries over
    EXPECT_EQ(undo.undoActionName(), "First");
    ASSERT_TRUE(undo.redo());
    EXPECT_EQ(a.value, 2);
    EXPECT_EQ(undo.undoActionName(), "Second");
    EXPECT_FALSE(undo.canRedo());

    ASSERT_TRUE(undo.undo());
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(a.value, 0);
    ASSERT_TRUE(undo.redo());
    EXPECT_EQ(a.value, 1);
    EXPECT_TRUE(undo.canRedo());
    b.set(7);  // a new change forgets what could be redone
    undo.endEventGroup();
    EXPECT_FALSE(undo.canRedo());
    EXPECT_FALSE(undo.redo());

    EXPECT_EQ(posted, (std::vector<std::string>{UndoManagerDidUndoChangeNotification,
                                                UndoManagerDidRedoChangeNotification,
                                                UndoManagerDidUndoChangeNotification,
                                                UndoManagerDidUndoChangeNotification,
                                                UndoManagerDidRedoChangeNotification}));
}

TEST_F(UndoManagerTest, StateFlagsAndRenamingDuringUndo) {
    bool sawUndoing = false, sawRedoing = false;
    undo.registerUndo(&a, [&] {
        sawUndoing = undo.isUndoing() && !undo.isRedoing();
        EXPECT_FALSE(undo.undo());  // no re-entry
        undo.registerUndo(&a, [&] { sawRedoing = undo.isRedoing(); });
        undo.setActionName("Renamed");
    });
    undo.setActionName("Original");
    undo.endEventGroup();
    ASSERT_TRUE(undo.undo());
    EXPECT_TRUE(sawUndoing);
    EXPECT_EQ(undo.redoActionName(), "Renamed");
    ASSERT_TRUE(undo.redo());
    EXPECT_TRUE(sawRedoing);
    EXPECT_FALSE(undo.isUndoing() || undo.isRedoing());
}

TEST_F(UndoManagerTest, EmptyGroupsAreDiscarded) {
    a.set(1, "Keep");
    undo.endEventGroup();
    undo.beginUndoGrouping();
    undo.setActionName("Nothing");
    undo.endUndoGrouping();
    EXPECT_EQ(undo.undoCount(), 1u);
    EXPECT_EQ(undo.undoActionName(), "Keep");
}

TEST_F(UndoManagerTest, DisabledRegistrationIsCounted) {
    undo.disableUndoRegistration();
    undo.disableUndoRegistration();
    a.set(1);
    undo.enableUndoRegistration();
    a.set(2);
    EXPECT_FALSE(undo.isUndoRegistrationEnabled());
    EXPECT_EQ(undo.groupingLevel(), 0);  // nothing recorded, no event group opened
    undo.enableUndoRegistration();
    undo.enableUndoRegistration();  // unbalanced: ignored, stays enabled
    EXPECT_TRUE(undo.isUndoRegistrationEnabled());
    a.set(3);
    undo.endEventGroup();
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(a.value, 2);
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(UndoManagerTest, RemovingATargetLeavesNoActionOfIt) {
    a.set(1, "Only A");
    undo.endEventGroup();
    a.set(2);
    b.set(2, "A and B");
    undo.endEventGroup();
    ASSERT_TRUE(undo.undo());  // b back to 0, a back to 1; redo holds both
    b.set(5);                  // open event group holding b
    undo.removeAllActionsWithTarget(&a);
    undo.endEventGroup();

    EXPECT_EQ(undo.undoCount(), 1u);  // "Only A" vanished, the new b step stays
    EXPECT_FALSE(undo.canRedo());     // the new change of b forgot the redo step
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(b.value, 0);
    EXPECT_EQ(a.value, 1);
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(UndoManagerTest, TargetRemovedWhileItsStepRuns) {
    auto* doomed = new Value{&undo};
    doomed->set(1);
    a.set(1);  // registered after doomed: runs first on undo
    undo.registerUndo(&a, [&] {
        undo.removeAllActionsWithTarget(doomed);
        delete doomed;
        doomed = nullptr;
    });
    undo.endEventGroup();
    ASSERT_TRUE(undo.undo());  // doomed's own action must not run after its removal
    EXPECT_EQ(a.value, 0);
    EXPECT_EQ(doomed, nullptr);
}

TEST_F(UndoManagerTest, RemoveAllActionsAndLevels) {
    undo.setLevelsOfUndo(2);
    for (int i = 1; i <= 4; ++i) {
        a.set(i);
        undo.endEventGroup();
    }
    EXPECT_EQ(undo.undoCount(), 2u);
    while (undo.undo()) {
    }
    EXPECT_EQ(a.value, 2);

    undo.disableUndoRegistration();
    undo.beginUndoGrouping();
    undo.removeAllActions();  // clears stacks and groups, re-enables registration
    EXPECT_FALSE(undo.canUndo());
    EXPECT_FALSE(undo.canRedo());
    EXPECT_EQ(undo.groupingLevel(), 0);
    EXPECT_TRUE(undo.isUndoRegistrationEnabled());
}

TEST(UndoManagerWithoutEventGrouping, LoneRegistrationBecomesItsOwnStep) {
    NotificationCenter center;
    UndoManager undo;
    undo.setNotificationCenter(&center);
    undo.setGroupsByEvent(false);
    Value v{&undo};
    v.set(1);
    v.set(2);
    EXPECT_EQ(undo.undoCount(), 2u);
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(v.value, 1);
}

// An object kept alive only by an undo action that can bring it back, as a
// canvas keeps a removed object; going away it drops its own actions, as
// drawing objects do.
struct Kept {
    UndoManager* undo;
    int* alive;
    Kept(UndoManager* u, int* counter) : undo(u), alive(counter) { ++*alive; }
    ~Kept() {
        --*alive;
        undo->removeAllActionsWithTarget(this);
    }
};

// Registers an action holding the only reference to a new object, plus one
// action of the object itself beside it in the same step.
void registerKept(UndoManager& undo, int& alive, int& ran) {
    auto kept = std::make_shared<Kept>(&undo, &alive);
    undo.registerUndo(kept.get(), [&ran] { ++ran; });
    undo.registerUndo(&undo, [kept, &ran] { ++ran; });
}

TEST(UndoManagerOwnedActions, ObjectsDyingWithTheirActionsMayCallBack) {
    struct Case {
        const char* name;
        void (*drop)(UndoManager&);
        int ranBefore;   // actions of the kept step run by the case itself
        int valueAfter;  // the earlier step's value once everything left is undone
    };
    const Case cases[] = {
        {"a new registration empties the redo stack",
         [](UndoManager& u) {
             u.undo();  // the kept step moves to the redo stack
             int other = 0;
             u.registerUndo(&other, [] {});
         },
         2, 0},
        {"removeAllActions", [](UndoManager& u) { u.removeAllActions(); }, 0, 5},
        {"the level limit", [](UndoManager& u) {
             int other = 0;
             u.registerUndo(&other, [] {});
             u.endEventGroup();
             u.setLevelsOfUndo(1);
         },
         0, 5},
        {"removing the owner's target", [](UndoManager& u) { u.removeAllActionsWithTarget(&u); }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int alive = 0, ran = 0;
        UndoManager undo;
        Value v{&undo};
        v.set(5);
        undo.endEventGroup();
        registerKept(undo, alive, ran);
        undo.endEventGroup();
        ASSERT_EQ(alive, 1);
        c.drop(undo);
        EXPECT_EQ(alive, 0);
        EXPECT_EQ(ran, c.ranBefore);
        // What is left still undoes; nothing of the dropped step runs.
        while (undo.canUndo()) undo.undo();
        EXPECT_EQ(ran, c.ranBefore);
        EXPECT_EQ(v.value, c.valueAfter);
    }

    // Destroying the manager with such an action left.
    int alive = 0, ran = 0;
    {
        UndoManager undo;
        registerKept(undo, alive, ran);
    }
    EXPECT_EQ(alive, 0);
}

}  // namespace

TEST_F(UndoManagerTest, GroupBegunFirstInAnEventJoinsTheEventsStep) {
    // One command: a nested group first (a group's move), then a change of
    // its own, all in one event: one step, as with a registration first.
    undo.setEventEndScheduler([] {});
    undo.beginUndoGrouping();
    a.set(1);
    undo.endUndoGrouping();
    b.set(1);
    undo.endEventGroup();
    EXPECT_EQ(undo.undoCount(), 1u);
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(a.value, 0);
    EXPECT_EQ(b.value, 0);
}
