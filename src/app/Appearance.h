#pragma once
// Light or dark: the desktop's colour scheme (the settings portal's
// "color-scheme", 1 preferring dark) sets GTK's prefer-dark flag, and the
// window counts as dark while that flag is on or the theme is a dark one (a
// theme name ending in "-dark", or one given as "NAME:dark"). Changes of
// either call back, so that the canvas and the tool images follow.

#include <gtkmm.h>

#include <functional>
#include <memory>

// Whether the window shows the dark appearance now.
bool isDarkAppearance();

class AppearanceWatcher {
public:
    // Starts reading the desktop's colour scheme (asynchronously; without a
    // portal nothing changes) and watching GTK's settings.
    explicit AppearanceWatcher(std::function<void()> changed);
    ~AppearanceWatcher();
    AppearanceWatcher(const AppearanceWatcher&) = delete;
    AppearanceWatcher& operator=(const AppearanceWatcher&) = delete;

    // The portal's value: 0 no preference, 1 prefer dark, 2 prefer light.
    void applyColorScheme(unsigned scheme);

private:
    void onPortalSignal(const Glib::ustring& sender, const Glib::ustring& signal,
                        const Glib::VariantContainerBase& parameters);
    void notifyIfChanged();

    std::function<void()> _changed;
    Glib::RefPtr<Gio::DBus::Proxy> _portal;
    // The portal answers after the watcher may be gone: its callbacks hold
    // this token weakly and do nothing once it has expired.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    std::vector<sigc::connection> _connections;
    bool _dark = false;
};
