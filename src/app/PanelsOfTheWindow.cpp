#include "app/PanelsOfTheWindow.h"

#include "canvas/RectsView.h"
#include "localisation/Language.h"
#include "platform/FontPanel.h"
#include "platform/ImageFormats.h"

#include <gtkmm/eventcontrollerlegacy.h>  // not part of <gtkmm.h> in 4.8
#include <pango/pango.h>

#include <cmath>

void PanelsOfTheWindow::showColorPanel() {
    if (!_colors) {
        _colors = std::make_unique<Gtk::ColorChooserDialog>(localizedText("Colors…"), _parent);
        _colors->set_modal(false);
        _colors->set_use_alpha(true);
        _colors->set_hide_on_close(true);
        _colors->signal_response().connect([this](int response) {
            if (response == static_cast<int>(Gtk::ResponseType::OK)) {
                const Gdk::RGBA c = _colors->get_rgba();
                _view.setObjectColor(Colour::calibratedRGB(c.get_red(), c.get_green(), c.get_blue(), c.get_alpha()));
            }
            _colors->hide();
        });
    }
    _colors->present();
}

void PanelsOfTheWindow::showColor(const Colour& colour) {
    // A closed panel stays closed.
    if (!_colors || !_colors->get_visible()) return;
    const RGBA c = colour.rgba();
    _colors->set_rgba(Gdk::RGBA(c.r, c.g, c.b, c.a));
}

namespace {
// How long the font dialog is asked again to show the font it opened on
// while it fills its list (see showFontPanel): about two seconds of frames.
constexpr int kFontListFrames = 120;
}  // namespace

void PanelsOfTheWindow::showFontPanel() {
    _fontStart = FontPanel::shared().selectedFont();
    if (!_fonts) {
        // GTK's own dialog type, not a C++ subclass of it: disposing of a
        // subclass, GTK 4.8's font dialog asks for the subclass's template,
        // which it has not, and logs a critical.
        GtkWidget* dialog = gtk_font_chooser_dialog_new(localizedText("Font…").c_str(), _parent.gobj());
        _fonts.reset(Glib::wrap(GTK_FONT_CHOOSER_DIALOG(dialog)));
        _fonts->set_modal(true);
        _fonts->set_hide_on_close(true);
        _fonts->signal_response().connect([this](int response) {
            if (response == static_cast<int>(Gtk::ResponseType::OK)) takeChosenFont();
            _fontUntouched = false;
            _fontSettling = false;
            _fonts->hide();
        });
        // The person's own press or key ends the asking again below.
        auto input = Gtk::EventControllerLegacy::create();
        input->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
        input->signal_event().connect(
            [this](const Glib::RefPtr<const Gdk::Event>& event) {
                const auto type = event->get_event_type();
                if (type == Gdk::Event::Type::BUTTON_PRESS || type == Gdk::Event::Type::KEY_PRESS)
                    _fontUntouched = false;
                return false;
            },
            false);
        _fonts->add_controller(input);
    }
    // The panel's fonts are in points at the label's scale. The dialog finds
    // the face it shows only by a size in points, not an absolute one.
    _fontShown = Pango::FontDescription(_fontStart.newPangoDescription(), false);
    _fontShown.set_size(static_cast<int>(std::lround(_fontStart.size() * PANGO_SCALE)));
    // It lists real families: one that stands for another ("Helvetica") is
    // asked for by the family that draws it, or it would never be shown.
    _fontShown.set_family(_fontStart.resolvedFamily());
    _fonts->set_font_desc(_fontShown);
    // The dialog fills its font list a few rows a frame and, until the font
    // asked for is listed, shows its first one: it is asked again each frame
    // until it shows the font, the person acts, or the list is long complete.
    _fontUntouched = true;
    _fontSettling = true;
    _fonts->add_tick_callback([this, frames = 0](const Glib::RefPtr<Gdk::FrameClock>&) mutable {
        if (!_fontUntouched || ++frames > kFontListFrames) return _fontSettling = false;
        const Pango::FontDescription shown = _fonts->get_font_desc();
        // Nothing is shown while the list is still empty.
        const bool same = shown.gobj() && g_ascii_strcasecmp(shown.get_family().c_str(), _fontShown.get_family().c_str()) == 0 &&
                          shown.get_weight() == _fontShown.get_weight() && shown.get_style() == _fontShown.get_style();
        if (same) return _fontSettling = false;
        _fonts->set_font_desc(_fontShown);
        return true;
    });
    _fonts->present();
}

void PanelsOfTheWindow::takeChosenFont() {
    const Font& start = _fontStart;
    const Pango::FontDescription chosen = _fonts->get_font_desc();
    const std::string family = chosen.get_family();
    const double size = chosen.get_size() / double(PANGO_SCALE);
    const int weight = static_cast<int>(chosen.get_weight());
    const bool italic = chosen.get_style() != Pango::Style::NORMAL;
    // The aspects the user changed; several at once go as a whole font.
    const bool familyChanged = !family.empty() && family != start.resolvedFamily() && family != start.family();
    const bool sizeChanged = size > 0 && std::abs(size - start.size()) > 0.01;
    const bool weightChanged = (weight >= 600) != start.isBold();
    const bool italicChanged = italic != start.isItalic();
    FontPanel& shared = FontPanel::shared();
    const int changes = familyChanged + sizeChanged + weightChanged + italicChanged;
    if (changes > 1)
        shared.chooseFont(
            Font(familyChanged ? family : start.family(), sizeChanged ? size : start.size(), weight, italic));
    else if (familyChanged)
        shared.chooseFamily(family);
    else if (sizeChanged)
        shared.chooseSize(size);
    else if (weightChanged)
        shared.chooseWeight(weight);
    else if (italicChanged)
        shared.chooseItalic(italic);
    if (changes > 0) _view.changeFont(shared);
    shared.clearChange();
}

void PanelsOfTheWindow::requestOpenFile(const OpenFileRequest& request,
                                        std::function<void(std::optional<std::string>)> answer) {
    if (_open) {
        // One panel at a time.
        if (answer) answer(std::nullopt);
        return;
    }
    _open = Gtk::FileChooserNative::create(request.title, _parent, Gtk::FileChooser::Action::OPEN, "", "");
    _open->set_modal(true);
    auto filter = Gtk::FileFilter::create();
    switch (request.kind) {
        case OpenFileRequest::Kind::Image:
            for (std::string_view extension : kReadableImageExtensions) filter->add_suffix(std::string(extension));
            break;
        case OpenFileRequest::Kind::TextData: filter->add_suffix("txt"); break;
        // The numbering takes ".txt" and ".xlsx" exactly as written, so the
        // panel offers no other spelling (a case-sensitive pattern, not a suffix).
        case OpenFileRequest::Kind::MergeData:
            filter->add_pattern("*.txt");
            filter->add_pattern("*.xlsx");
            break;
        case OpenFileRequest::Kind::Workbook: filter->add_pattern("*.xlsx"); break;
    }
    _open->add_filter(filter);
    _open->signal_response().connect([this, answer](int response) {
        std::optional<std::string> chosen;
        if (response == static_cast<int>(Gtk::ResponseType::ACCEPT) && _open->get_file()) {
            const std::string path = _open->get_file()->get_path();
            if (!path.empty()) chosen = path;
        }
        auto panel = _open;
        _open.reset();
        panel->hide();
        if (answer) answer(chosen);
    });
    _open->show();
}
