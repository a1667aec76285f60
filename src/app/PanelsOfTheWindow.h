#pragma once
// The panels the canvas opens through its window: the colour panel (its
// colour goes to the selection's stroke, or fill while colour commands address
// the fill), the font panel (the aspects the user changed become the shared
// font panel's pending change, which the canvas applies), and the open panel
// for one image or text data file.

#include "canvas/CanvasPorts.h"
#include "platform/Font.h"

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>

class RectsView;

class PanelsOfTheWindow {
public:
    PanelsOfTheWindow(Gtk::Window& parent, RectsView& view) : _parent(parent), _view(view) {}

    void showColorPanel();
    // The colour panel, when open, shows this colour.
    void showColor(const Colour& colour);
    void showFontPanel();
    void requestOpenFile(const OpenFileRequest& request, std::function<void(std::optional<std::string>)> answer);

    Gtk::ColorChooserDialog* colorPanel() const { return _colors.get(); }
    Gtk::FontChooserDialog* fontPanel() const { return _fonts.get(); }
    // Whether the font dialog is still being brought to the selection's font
    // while it fills its list; a choice made before then may be overwritten.
    bool fontPanelSettling() const { return _fontSettling; }
    Glib::RefPtr<Gtk::FileChooserNative> openPanel() const { return _open; }

private:
    // The dialog's answer: the aspects the person changed become the shared
    // font panel's pending change, which the canvas applies.
    void takeChosenFont();

    Gtk::Window& _parent;
    RectsView& _view;
    std::unique_ptr<Gtk::ColorChooserDialog> _colors;
    struct DestroyWindow {
        void operator()(Gtk::Window* window) const { gtk_window_destroy(window->gobj()); }
    };
    std::unique_ptr<Gtk::FontChooserDialog, DestroyWindow> _fonts;
    // The font the dialog opened on, as the canvas has it and as the dialog
    // is asked to show it; the person has not touched the dialog since.
    Font _fontStart;
    Pango::FontDescription _fontShown;
    bool _fontUntouched = false;
    bool _fontSettling = false;
    Glib::RefPtr<Gtk::FileChooserNative> _open;
};
