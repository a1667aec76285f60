#pragma once
// The GTK application: one document window; documents handed over by the
// desktop arrive through Gio's open signal and go to the application delegate.

#include "platform/ApplicationDelegate.h"

#include <gtkmm.h>

#include <memory>

class MainWindow;

class Application : public Gtk::Application {
public:
    static constexpr const char* kApplicationId = "com.morrowfields.Stripwise";

    // nonUnique: run as an instance of its own instead of handing files to an
    // already running one (tests run side by side).
    static Glib::RefPtr<Application> create(bool nonUnique = false);
    ~Application() override;

    MainWindow* mainWindow() const { return _window.get(); }
    ApplicationDelegate& delegate() const { return *_delegate; }
    // The delegate stays owned by the caller and must outlive the application.
    void setDelegate(ApplicationDelegate* delegate);
    bool hasFinishedLaunching() const { return _finishedLaunching; }

    // Asks the delegate, then ends the application.
    void requestQuit();

protected:
    explicit Application(bool nonUnique);
    void on_startup() override;
    void on_activate() override;
    void on_open(const type_vec_files& files, const Glib::ustring& hint) override;
    void on_shutdown() override;

private:
    void finishLaunching();

    std::unique_ptr<MainWindow> _window;
    RecordingApplicationDelegate _defaultDelegate;
    ApplicationDelegate* _delegate = &_defaultDelegate;
    bool _finishedLaunching = false;
};
