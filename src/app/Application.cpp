#include "app/Application.h"

#include "app/MainWindow.h"
#include "localisation/Language.h"
#include "platform/Bundle.h"
#include "platform/Log.h"
#include "platform/Settings.h"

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

void Application::setDelegate(ApplicationDelegate* delegate) {
    _testDelegate = delegate;
    if (delegate)
        _delegate = delegate;
    else if (_window)
        _delegate = &_window->rectsView();
}

void Application::on_startup() {
    Gtk::Application::on_startup();
    Language::language();  // the first use applies the system locale's language

    // The application's icon by name, from the resources' images.
    if (auto folder = Bundle::main().resourcePath(); !folder.empty())
        Gtk::IconTheme::get_for_display(Gdk::Display::get_default())->add_search_path((folder / "images").string());

    // Settings changed on every step of an edit are saved once the main loop
    // is idle.
    Settings::standard().setSynchronizeScheduler(
        [](std::function<void()> save) { Glib::signal_idle().connect_once(std::move(save)); });

    // The objects read their defaults from the shared settings: the window keeps
    // its state there too.
    _window = std::make_unique<MainWindow>(Settings::standard());
    add_window(*_window);
    _delegate = _testDelegate ? _testDelegate : &_window->rectsView();
    _window->signal_close_request().connect(
        [this] {
            requestClose();
            return true;  // the window closes, if at all, in the delegate's answer
        },
        false);
    _window->setQuitHandler([this] { requestQuit(); });

    _window->awake();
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
    // A running program's window comes forward first, so that an alert about
    // a file that cannot be opened lies above it; at start-up the alerts wait
    // for the window's first frame.
    const bool running = _finishedLaunching;
    if (running) _window->present();
    for (const auto& file : files) {
        std::string path = file->get_path();
        if (path.empty()) {
            logMessage("Cannot open %s: not a local file", file->get_uri().c_str());
            continue;
        }
        _delegate->openFile(path, [path](bool opened) {
            if (!opened) logMessage("Could not open %s", path.c_str());
        });
    }
    if (running) return;
    finishLaunching();
    _window->present();
}

void Application::requestClose() {
    if (_terminating) return;
    _delegate->windowShouldClose([this](bool close) {
        if (!close) return;
        _delegate->windowWillClose();
        requestQuit();
    });
}

void Application::requestQuit() {
    if (_terminating) return;
    _delegate->applicationShouldTerminate([this](bool terminateNow) {
        if (terminateNow) terminate();
    });
}

void Application::terminate() {
    if (_terminating) return;
    _terminating = true;
    if (_window) _window->hide();
    quit();
}

void Application::on_shutdown() {
    _delegate->applicationWillTerminate();
    Settings::standard().setSynchronizeScheduler({});
    Settings::standard().synchronize();
    Language::clean();
    // A window closed by the user has already left the application.
    for (Gtk::Window* window : get_windows())
        if (window == _window.get()) remove_window(*window);
    _delegate = _testDelegate;
    _window.reset();
    Gtk::Application::on_shutdown();
}
