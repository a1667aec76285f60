#pragma once
// The undo stack of a window.
//
// Every change registers its inverse as a closure for a target (an identity
// pointer, never dereferenced here). Registrations are collected in groups; one
// group is one step of Undo or Redo.
//
// Grouping:
//  - beginUndoGrouping/endUndoGrouping nest; the outermost group becomes one
//    step, inner groups merge into it.
//  - Grouping by event (on by default): a registration made while no group is
//    open opens one automatically, and the host closes it once the current
//    event has been handled by calling endEventGroup() (the GTK side does that
//    from a high-priority idle callback, scheduled through
//    setEventEndScheduler). A group opened explicitly, such as the one a pointer
//    drag keeps open from press to release, survives the end of the event.
//  - A group that closes without actions is discarded.
//
// Undo runs the top group's actions last-registered first; what they register
// meanwhile forms one group on the redo stack (named like the undone step unless
// renamed). Redo does the reverse and its registrations go back to the undo
// stack. A new registration outside Undo and Redo empties the redo stack.
//
// An action may own objects whose destructors call back into the manager
// (removeAllActionsWithTarget): actions are destroyed only after the stacks
// have been brought back into order.
//
// Notifications, posted on the default NotificationCenter with the manager as
// object, carry the names below.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

inline constexpr const char* UndoManagerCheckpointNotification = "UndoManagerCheckpointNotification";
inline constexpr const char* UndoManagerDidOpenUndoGroupNotification = "UndoManagerDidOpenUndoGroupNotification";
inline constexpr const char* UndoManagerWillCloseUndoGroupNotification = "UndoManagerWillCloseUndoGroupNotification";
inline constexpr const char* UndoManagerDidCloseUndoGroupNotification = "UndoManagerDidCloseUndoGroupNotification";
inline constexpr const char* UndoManagerWillUndoChangeNotification = "UndoManagerWillUndoChangeNotification";
inline constexpr const char* UndoManagerDidUndoChangeNotification = "UndoManagerDidUndoChangeNotification";
inline constexpr const char* UndoManagerWillRedoChangeNotification = "UndoManagerWillRedoChangeNotification";
inline constexpr const char* UndoManagerDidRedoChangeNotification = "UndoManagerDidRedoChangeNotification";

class NotificationCenter;

class UndoManager {
public:
    using Action = std::function<void()>;

    UndoManager();
    ~UndoManager();
    UndoManager(const UndoManager&) = delete;
    UndoManager& operator=(const UndoManager&) = delete;

    // Registers the inverse of a change. Ignored while registration is disabled.
    void registerUndo(const void* target, Action action);

    void beginUndoGrouping();
    // An end without a matching begin is ignored (and logged).
    void endUndoGrouping();
    int groupingLevel() const { return static_cast<int>(_open.size()); }

    bool groupsByEvent() const { return _groupsByEvent; }
    void setGroupsByEvent(bool on) { _groupsByEvent = on; }
    // The current event has been handled: closes the group that grouping by
    // event opened, when it is the only open group.
    void endEventGroup();
    // Called once each time grouping by event opens a group, so that the host
    // can arrange for endEventGroup() after the current event.
    void setEventEndScheduler(std::function<void()> scheduler) { _scheduler = std::move(scheduler); }

    // Names the step being built: the open outermost group, else (outside Undo
    // and Redo) the last step on the undo stack. The last name set wins.
    void setActionName(const std::string& name);

    bool canUndo() const;
    bool canRedo() const;
    // Names of the steps that undo() and redo() would run ("" when unnamed or none).
    std::string undoActionName() const;
    std::string redoActionName() const;

    // Closes a group opened at the outermost level first. Refused (false) while
    // undoing or redoing, inside a nested group, or with nothing to undo.
    bool undo();
    bool redo();
    bool isUndoing() const { return _state == State::Undoing; }
    bool isRedoing() const { return _state == State::Redoing; }

    // Counted: registration resumes when every disable has been matched.
    void disableUndoRegistration();
    void enableUndoRegistration();
    bool isUndoRegistrationEnabled() const { return _disabled == 0; }

    // Empties both stacks and the open groups, and re-enables registration.
    void removeAllActions();
    // Drops every action of target, on both stacks and in the open groups;
    // steps left empty disappear. An object that goes away calls this.
    void removeAllActionsWithTarget(const void* target);

    // 0: unlimited. Older steps beyond the limit are dropped.
    size_t levelsOfUndo() const { return _levels; }
    void setLevelsOfUndo(size_t levels);

    // Where the notifications go (default: NotificationCenter::defaultCenter()).
    void setNotificationCenter(NotificationCenter* center);

    size_t undoCount() const { return _undoStack.size(); }
    size_t redoCount() const { return _redoStack.size(); }

private:
    struct Entry {
        const void* target;
        Action action;
    };
    struct Group {
        std::vector<Entry> entries;
        std::string actionName;
        bool automatic = false;  // opened by grouping by event
    };
    enum class State { Idle, Undoing, Redoing };

    void post(const char* name);
    void requestEventEnd();
    void openGroup(bool automatic);
    void closeGroup();
    void push(std::vector<Group>& stack, Group group);
    // The oldest steps beyond the level limit, taken off the stack.
    std::vector<Group> trimmed(std::vector<Group>& stack) const;
    bool runTopGroup(bool undoing);
    const Group* openOutermostWithActions() const;

    std::vector<Group> _undoStack;
    std::vector<Group> _redoStack;
    std::vector<Group> _open;  // innermost last
    Group* _running = nullptr;  // the step undo() or redo() is running
    bool _eventEndPending = false;
    State _state = State::Idle;
    int _disabled = 0;
    bool _groupsByEvent = true;
    size_t _levels = 0;
    std::function<void()> _scheduler;
    NotificationCenter* _center = nullptr;
};

// Undo registration off for a scope (on a manager that may be missing), on
// again however the scope ends.
class UndoRegistrationPause {
public:
    explicit UndoRegistrationPause(UndoManager* um) : _um(um) {
        if (_um) _um->disableUndoRegistration();
    }
    ~UndoRegistrationPause() {
        if (_um) _um->enableUndoRegistration();
    }
    UndoRegistrationPause(const UndoRegistrationPause&) = delete;
    UndoRegistrationPause& operator=(const UndoRegistrationPause&) = delete;

private:
    UndoManager* _um;
};
