#include "app/MainWindow.h"

#include "localisation/Language.h"

namespace {
constexpr int kDefaultWidth = 1024;
constexpr int kDefaultHeight = 768;
constexpr int kMinimumWidth = 640;
constexpr int kMinimumHeight = 480;
}  // namespace

MainWindow::MainWindow() {
    set_default_size(kDefaultWidth, kDefaultHeight);
    set_size_request(kMinimumWidth, kMinimumHeight);

    _canvasArea.set_hexpand(true);
    _canvasArea.set_vexpand(true);
    _canvasArea.set_focusable(true);
    _canvasArea.set_draw_func([](const Cairo::RefPtr<Cairo::Context>& cr, int width, int height) {
        // Until the canvas arrives: the neutral surround the label will sit on.
        cr->set_source_rgb(0.85, 0.85, 0.85);
        cr->rectangle(0, 0, width, height);
        cr->fill();
    });
    set_child(_canvasArea);

    // One undo step per event: a registration opens a group, and this closes it
    // from a high-priority idle callback, which GLib runs before it dispatches
    // the next event.
    _undoManager.setEventEndScheduler([this] { scheduleEndOfEvent(); });

    setFilePath("");
}

MainWindow::~MainWindow() { _endOfEvent.disconnect(); }

void MainWindow::scheduleEndOfEvent() {
    if (_endOfEvent.connected()) return;
    _endOfEvent = Glib::signal_idle().connect(
        [this] {
            _undoManager.endEventGroup();
            return false;
        },
        Glib::PRIORITY_HIGH);
}

void MainWindow::setFilePath(const std::string& path) {
    _filePath = path;
    if (path.empty()) {
        set_title("Stripwise::" + localizedText("Untitled"));
    } else {
        set_title(Glib::filename_display_basename(path));
    }
}
