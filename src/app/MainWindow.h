#pragma once
// The document window: for now its title and an empty drawing area where the
// label canvas goes. It owns the window's undo manager and closes the undo
// group of each event once GTK has handled that event.

#include "platform/UndoManager.h"

#include <gtkmm.h>

class MainWindow : public Gtk::ApplicationWindow {
public:
    MainWindow();
    ~MainWindow() override;

    UndoManager& undoManager() { return _undoManager; }
    Gtk::DrawingArea& canvasArea() { return _canvasArea; }

    // "Stripwise::" followed by the localised "Untitled" for an empty path, else
    // the file's display name.
    void setFilePath(const std::string& path);
    const std::string& filePath() const { return _filePath; }

private:
    void scheduleEndOfEvent();

    Gtk::DrawingArea _canvasArea;
    UndoManager _undoManager;
    sigc::connection _endOfEvent;
    std::string _filePath;
};
