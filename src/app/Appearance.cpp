/*
 * Decides whether the look is dark and reports when that answer changes. The portal's value does
 * not reach the callback directly: it is written into GTK's prefer-dark flag, whose change signal
 * runs notifyIfChanged. The portal is reached asynchronously, so the constructor returns with the
 * answer of GTK's present settings and the flag may change later.
 */
#include "app/Appearance.h"

#include <cstdlib>
#include <string>

namespace {

bool darkThemeName(const std::string& name) {
    auto endsWith = [&](const char* tail) {
        const std::string t = tail;
        // The length is tested first, since the unsigned subtraction would wrap around for a name
        // shorter than the tail.
        return name.size() >= t.size() && name.compare(name.size() - t.size(), t.size(), t) == 0;
    };
    return endsWith("-dark") || endsWith(":dark");
}

// The portal's answer is a variant, wrapped once more by older portals.
std::optional<unsigned> colorSchemeOf(Glib::VariantBase value) {
    while (value.gobj() && value.is_of_type(Glib::VARIANT_TYPE_VARIANT)) {
        GVariant* inner = g_variant_get_variant(value.gobj());
        // g_variant_get_variant returns a reference the caller owns; false makes the wrapper take
        // it over instead of adding a second one, which would leak.
        value = Glib::VariantBase(inner, false);
    }
    // Anything but an unsigned 32-bit number gives no value, and the callers then leave GTK's flag
    // as it is.
    if (!value.gobj() || !value.is_of_type(Glib::VARIANT_TYPE_UINT32)) return std::nullopt;
    return g_variant_get_uint32(value.gobj());
}

}  // namespace

bool isDarkAppearance() {
    auto settings = Gtk::Settings::get_default();
    if (!settings) return false;
    if (settings->property_gtk_application_prefer_dark_theme().get_value()) return true;
    if (darkThemeName(settings->property_gtk_theme_name().get_value())) return true;
    // A theme forced from the environment does not show in the settings.
    const char* forced = std::getenv("GTK_THEME");
    return forced && darkThemeName(forced);
}

AppearanceWatcher::AppearanceWatcher(std::function<void()> changed) : _changed(std::move(changed)) {
    // Taken before the signals are connected, so the first change is compared with the real state;
    // the starting state itself is not reported.
    _dark = isDarkAppearance();
    if (auto settings = Gtk::Settings::get_default()) {
        _connections.push_back(settings->property_gtk_application_prefer_dark_theme().signal_changed().connect(
            [this] { notifyIfChanged(); }));
        _connections.push_back(
            settings->property_gtk_theme_name().signal_changed().connect([this] { notifyIfChanged(); }));
    }
    Gio::DBus::Proxy::create_for_bus(
        Gio::DBus::BusType::SESSION, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
        "org.freedesktop.portal.Settings",
        [this, alive = std::weak_ptr<bool>(_alive)](Glib::RefPtr<Gio::AsyncResult>& result) {
            Glib::RefPtr<Gio::DBus::Proxy> portal;
            try {
                portal = Gio::DBus::Proxy::create_for_bus_finish(result);
            } catch (const Glib::Error&) {
                return;  // no session bus: GTK's own settings decide
            }
            if (alive.expired()) return;
            _portal = portal;
            // Connected before the value is read, so a change made while the reply is on its way
            // is not missed.
            _connections.push_back(
                _portal->signal_signal().connect(sigc::mem_fun(*this, &AppearanceWatcher::onPortalSignal)));
            auto args = Glib::VariantContainerBase::create_tuple(
                {Glib::Variant<Glib::ustring>::create("org.freedesktop.appearance"),
                 Glib::Variant<Glib::ustring>::create("color-scheme")});
            // The callback holds its own reference to the proxy, so the call can be finished even
            // when the watcher and its _portal are gone; only after that is the token checked.
            _portal->call(
                "Read",
                [this, alive, portal](Glib::RefPtr<Gio::AsyncResult>& r) {
                    try {
                        Glib::VariantContainerBase reply = portal->call_finish(r);
                        if (alive.expired()) return;
                        Glib::VariantBase value;
                        reply.get_child(value, 0);
                        if (auto scheme = colorSchemeOf(value)) applyColorScheme(*scheme);
                    } catch (const Glib::Error&) {
                        // No portal on this desktop.
                    }
                },
                args);
        },
        {}, Gio::DBus::ProxyFlags::DO_NOT_AUTO_START_AT_CONSTRUCTION);
}

AppearanceWatcher::~AppearanceWatcher() {
    // The token goes first, then the connections: GTK's settings object outlives the watcher, and
    // a handler left connected would call into a destroyed object.
    _alive.reset();
    for (auto& c : _connections) c.disconnect();
}

void AppearanceWatcher::applyColorScheme(unsigned scheme) {
    // Only 1 turns the flag on; 0, 2 and unknown values turn it off.
    if (auto settings = Gtk::Settings::get_default())
        settings->property_gtk_application_prefer_dark_theme().set_value(scheme == 1);
}

void AppearanceWatcher::onPortalSignal(const Glib::ustring&, const Glib::ustring& signal,
                                       const Glib::VariantContainerBase& parameters) {
    if (signal != "SettingChanged" || parameters.get_n_children() < 3) return;
    Glib::VariantBase ns, key, value;
    parameters.get_child(ns, 0);
    parameters.get_child(key, 1);
    parameters.get_child(value, 2);
    // The types are checked before the casts below, because cast_dynamic throws on a mismatch.
    if (!ns.is_of_type(Glib::VARIANT_TYPE_STRING) || !key.is_of_type(Glib::VARIANT_TYPE_STRING)) return;
    const auto nsText = Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(ns).get();
    const auto keyText = Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(key).get();
    if (nsText != "org.freedesktop.appearance" || keyText != "color-scheme") return;
    if (auto scheme = colorSchemeOf(value)) applyColorScheme(*scheme);
}

// Different signals can leave the answer the same: when the theme goes from "X-dark" to "X" while
// the prefer-dark flag is on, the window stays dark and nothing is called. The new state is stored
// before the callback runs, so a nested change is compared with it.
void AppearanceWatcher::notifyIfChanged() {
    const bool dark = isDarkAppearance();
    if (dark == _dark) return;
    _dark = dark;
    if (_changed) _changed();
}
