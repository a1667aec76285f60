// empty_window
//
// The smallest gtkmm program with a window: one empty window of the size the
// document window opens at. measure_startup's baseline mode starts it beside
// the program it measures, so that a start-up's figures read against the
// toolkit's own floor on the same machine and in the same run.

#include "canvas/WindowFrame.h"

#include <gtkmm.h>

#include <memory>

int main(int argc, char** argv) {
    auto application = Gtk::Application::create("org.stripwise.EmptyWindow");
    std::unique_ptr<Gtk::Window> window;
    application->signal_activate().connect([&] {
        window = std::make_unique<Gtk::Window>();
        window->set_default_size(WindowFrame::kDefaultWidth, WindowFrame::kDefaultHeight);
        application->add_window(*window);
        window->present();
    });
    return application->run(argc, argv);
}
