#include "app/Application.h"

#include "app/MainWindow.h"
#include "localisation/Language.h"
#include "platform/Log.h"

Glib::RefPtr<Application> Application::create(bool nonUnique) {
    return Glib::make_refptr_for_instance<Application>(new Application(nonUnique));
}

Application::Application(bool nonUnique)
    : Gtk::Application(kApplicationId, nonUnique ? Gio::Application::Flags::HANDLES_OPEN |
                                                       Gio::Application::Flags::NON_UNIQUE
                                                 : Gio::Application::Flags::HANDLES_OPEN) {
    static bool named = false;  // GLib allows naming the application once per process
    if (!named) Glib::set_application_name("Stripwise");
    named = true;
}

Application::~Application() = default;

void Application::setDelegate(ApplicationDelegate* delegate) { _delegate = delegate ? delegate : &_defaultDelegate; }

void Application::on_startup() {
    Gtk::Application::on_startup();
    Language::language();  // the first use applies the system locale's language

    _window = std::make_unique<MainWindow>();
    add_window(*_window);
    _window->signal_close_request().connect(
        [this] {
            if (!_delegate->applicationShouldTerminate()) return true;  // keep the window
            return false;
        },
        false);

    auto quit = Gio::SimpleAction::create("quit");
    quit->signal_activate().connect([this](const Glib::VariantBase&) { requestQuit(); });
    add_action(quit);
    set_accel_for_action("app.quit", "<Control>q");
    auto undo = Gio::SimpleAction::create("undo");
    undo->signal_activate().connect([this](const Glib::VariantBase&) { _window->undoManager().undo(); });
    add_action(undo);
    set_accel_for_action("app.undo", "<Control>z");
    auto redo = Gio::SimpleAction::create("redo");
    redo->signal_activate().connect([this](const Glib::VariantBase&) { _window->undoManager().redo(); });
    add_action(redo);
    set_accel_for_action("app.redo", "<Control><Shift>z");

    _delegate->applicationWillFinishLaunching();
}

void Application::finishLaunching() {
    if (_finishedLaunching) return;
    _finishedLaunching = true;
    _delegate->applicationDidFinishLaunching();
}

void Application::on_activate() {
    finishLaunching();
    _window->present();
}

void Application::on_open(const type_vec_files& files, const Glib::ustring&) {
    for (const auto& file : files) {
        std::string path = file->get_path();
        if (path.empty()) {
            logMessage("Cannot open %s: not a local file", file->get_uri().c_str());
            continue;
        }
        _delegate->openFile(path);
    }
    finishLaunching();
    _window->present();
}

void Application::requestQuit() {
    if (!_delegate->applicationShouldTerminate()) return;
    if (_window) _window->hide();
    quit();
}

void Application::on_shutdown() {
    _delegate->applicationWillTerminate();
    Language::clean();
    // A window closed by the user has already left the application.
    for (Gtk::Window* window : get_windows())
        if (window == _window.get()) remove_window(*window);
    _window.reset();
    Gtk::Application::on_shutdown();
}
