/*
 * Subscribes one reload function to the undo and redo notifications of a single undo manager,
 * keeping each subscription's token in a member.
 */
#include "panels/ControlTable.h"

#include "platform/UndoManager.h"

UndoRedoObserver::UndoRedoObserver(const void* undoManager, std::function<void()> reload) {
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // Both handlers hold this one function object, so anything the callback stores in itself is
    // common to undo and redo.
    auto shared = std::make_shared<std::function<void()>>(std::move(reload));
    _undo = center.addObserver(UndoManagerDidUndoChangeNotification, undoManager,
                               [shared](const Notification&) { (*shared)(); });
    _redo = center.addObserver(UndoManagerDidRedoChangeNotification, undoManager,
                               [shared](const Notification&) { (*shared)(); });
}
