#include "platform/UndoManager.h"

#include "platform/Log.h"
#include "platform/NotificationCenter.h"

#include <algorithm>
#include <exception>
#include <utility>

UndoManager::UndoManager() = default;

// Actions may own what they bring back (a canvas keeps removed objects alive in
// them), and those owners' destructors call removeAllActionsWithTarget on this
// manager. Actions are therefore never destroyed inside a container operation:
// they are moved out first and die once the stacks are consistent again.
UndoManager::~UndoManager() { removeAllActions(); }

void UndoManager::setNotificationCenter(NotificationCenter* center) { _center = center; }

void UndoManager::post(const char* name) {
    NotificationCenter& center = _center ? *_center : NotificationCenter::defaultCenter();
    center.post(name, this);
}

void UndoManager::requestEventEnd() {
    if (_eventEndPending || !_scheduler) return;
    _eventEndPending = true;
    _scheduler();
}

void UndoManager::registerUndo(const void* target, Action action) {
    if (_disabled > 0 || !action) return;
    bool single = false;
    if (_open.empty()) {
        if (_groupsByEvent) {
            openGroup(true);
            requestEventEnd();
        } else {
            // Without grouping by event the caller must open a group; rather
            // than lose the inverse, it becomes a step of its own.
            logMessage("Undo registration outside any group; recorded as its own step");
            openGroup(false);
            single = true;
        }
    }
    std::vector<Group> dropped;
    if (_state == State::Idle) dropped = std::exchange(_redoStack, {});
    _open.back().entries.push_back({target, std::move(action)});
    if (single) closeGroup();
}

void UndoManager::openGroup(bool automatic) {
    Group group;
    group.automatic = automatic;
    _open.push_back(std::move(group));
    post(UndoManagerCheckpointNotification);
    post(UndoManagerDidOpenUndoGroupNotification);
}

void UndoManager::closeGroup() {
    if (_open.empty()) return;
    post(UndoManagerWillCloseUndoGroupNotification);
    Group group = std::move(_open.back());
    _open.pop_back();
    if (!_open.empty()) {
        // A nested group merges into its parent and stays part of its step.
        auto& parent = _open.back().entries;
        parent.insert(parent.end(), std::make_move_iterator(group.entries.begin()),
                      std::make_move_iterator(group.entries.end()));
    } else if (!group.entries.empty()) {
        push(_state == State::Undoing ? _redoStack : _undoStack, std::move(group));
    }
    post(UndoManagerCheckpointNotification);
    post(UndoManagerDidCloseUndoGroupNotification);
}

void UndoManager::push(std::vector<Group>& stack, Group group) {
    stack.push_back(std::move(group));
    std::vector<Group> dropped = trimmed(stack);
}

std::vector<UndoManager::Group> UndoManager::trimmed(std::vector<Group>& stack) const {
    std::vector<Group> dropped;
    if (_levels == 0 || stack.size() <= _levels) return dropped;
    auto end = stack.end() - static_cast<long>(_levels);
    dropped.assign(std::make_move_iterator(stack.begin()), std::make_move_iterator(end));
    stack.erase(stack.begin(), end);
    return dropped;
}

// Inside an event, the event's own group opens first (as a registration would
// open it), so a command that begins with a nested group and then registers
// more stays one step.
void UndoManager::beginUndoGrouping() {
    if (_open.empty() && _groupsByEvent && _scheduler && _state == State::Idle) {
        openGroup(true);
        requestEventEnd();
    }
    openGroup(false);
}

void UndoManager::endUndoGrouping() {
    if (_open.empty()) {
        logMessage("endUndoGrouping without a matching beginUndoGrouping");
        return;
    }
    closeGroup();
    // An explicit group (a pointer drag) ended inside an event group: that one
    // still waits for the end of the current event.
    if (_open.size() == 1 && _open.front().automatic) requestEventEnd();
}

void UndoManager::endEventGroup() {
    _eventEndPending = false;
    if (_open.size() == 1 && _open.front().automatic) closeGroup();
}

void UndoManager::setActionName(const std::string& name) {
    if (!_open.empty()) {
        _open.front().actionName = name;
        return;
    }
    auto& stack = _state == State::Undoing ? _redoStack : _undoStack;
    if (!stack.empty()) stack.back().actionName = name;
}

const UndoManager::Group* UndoManager::openOutermostWithActions() const {
    if (_open.size() == 1 && !_open.front().entries.empty()) return &_open.front();
    return nullptr;
}

bool UndoManager::canUndo() const {
    if (_open.size() > 1) return false;
    return !_undoStack.empty() || openOutermostWithActions();
}

bool UndoManager::canRedo() const { return _open.empty() && !_redoStack.empty(); }

std::string UndoManager::undoActionName() const {
    if (const Group* g = openOutermostWithActions()) return g->actionName;
    return _undoStack.empty() ? std::string() : _undoStack.back().actionName;
}

std::string UndoManager::redoActionName() const {
    return _redoStack.empty() ? std::string() : _redoStack.back().actionName;
}

bool UndoManager::undo() {
    if (_state != State::Idle) return false;
    if (_open.size() > 1) {
        logMessage("undo refused inside a nested undo group");
        return false;
    }
    if (_open.size() == 1) {
        _eventEndPending = false;
        closeGroup();
    }
    if (_undoStack.empty()) return false;
    post(UndoManagerWillUndoChangeNotification);
    runTopGroup(true);
    post(UndoManagerDidUndoChangeNotification);
    return true;
}

bool UndoManager::redo() {
    if (_state != State::Idle || !_open.empty() || _redoStack.empty()) return false;
    post(UndoManagerWillRedoChangeNotification);
    runTopGroup(false);
    post(UndoManagerDidRedoChangeNotification);
    return true;
}

bool UndoManager::runTopGroup(bool undoing) {
    auto& from = undoing ? _undoStack : _redoStack;
    Group step = std::move(from.back());
    from.pop_back();

    _state = undoing ? State::Undoing : State::Redoing;
    openGroup(false);
    _open.front().actionName = step.actionName;
    _running = &step;
    for (size_t i = step.entries.size(); i-- > 0;) {
        // Copied out: an action may remove entries of the running step.
        Action action = step.entries[i].action;
        if (!action) continue;
        try {
            action();
        } catch (const std::exception& e) {
            logMessage("%s action failed: %s", undoing ? "Undo" : "Redo", e.what());
        }
    }
    _running = nullptr;
    // Actions may have left groups of their own open; everything merges into
    // the inverse step.
    while (!_open.empty()) closeGroup();
    _state = State::Idle;
    return true;
}

void UndoManager::disableUndoRegistration() { ++_disabled; }

void UndoManager::enableUndoRegistration() {
    if (_disabled == 0) {
        logMessage("enableUndoRegistration without a matching disableUndoRegistration");
        return;
    }
    --_disabled;
}

void UndoManager::removeAllActions() {
    std::vector<Group> undone = std::exchange(_undoStack, {});
    std::vector<Group> redone = std::exchange(_redoStack, {});
    std::vector<Group> open = std::exchange(_open, {});
    _disabled = 0;
    _eventEndPending = false;
}

void UndoManager::removeAllActionsWithTarget(const void* target) {
    std::vector<Action> dropped;
    auto takeMatching = [&](std::vector<Entry>& entries) {
        for (Entry& e : entries)
            if (e.target == target && e.action) dropped.push_back(std::move(e.action));
        std::erase_if(entries, [target](const Entry& e) { return e.target == target; });
    };
    for (auto* stack : {&_undoStack, &_redoStack}) {
        for (auto& group : *stack) takeMatching(group.entries);
        std::erase_if(*stack, [](const Group& g) { return g.entries.empty(); });
    }
    for (auto& group : _open) takeMatching(group.entries);
    if (_running) {
        for (auto& e : _running->entries)
            if (e.target == target && e.action) {
                dropped.push_back(std::move(e.action));
                e.action = nullptr;
            }
    }
}

void UndoManager::setLevelsOfUndo(size_t levels) {
    _levels = levels;
    std::vector<Group> droppedUndo = trimmed(_undoStack);
    std::vector<Group> droppedRedo = trimmed(_redoStack);
}
