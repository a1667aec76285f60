#pragma once
// The GTK application: one document window. Documents handed over by the
// desktop arrive through Gio's open signal and go to the application
// delegate, which is the window's canvas unless a test sets another. Closing
// the window and quitting ask the delegate first and go on only in its answer.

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
    // The delegate stays owned by the caller and must outlive the application;
    // null puts the canvas back.
    void setDelegate(ApplicationDelegate* delegate);
    bool hasFinishedLaunching() const { return _finishedLaunching; }

    // The window's close button: the delegate answers, then the window closes
    // and the application is asked to end.
    void requestClose();
    // Quit: the delegate answers, then the application ends.
    void requestQuit();

protected:
    explicit Application(bool nonUnique);
    void on_startup() override;
    void on_activate() override;
    void on_open(const type_vec_files& files, const Glib::ustring& hint) override;
    void on_shutdown() override;

private:
    void finishLaunching();
    void terminate();

    std::unique_ptr<MainWindow> _window;
    ApplicationDelegate* _testDelegate = nullptr;
    ApplicationDelegate* _delegate = nullptr;
    bool _finishedLaunching = false;
    bool _terminating = false;
};
