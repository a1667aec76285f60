#include "app/PanelsOfTheWindow.h"

#include "canvas/RectsView.h"
#include "localisation/Language.h"
#include "platform/FontPanel.h"
#include "platform/ImageFormats.h"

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
                _view.setObjectColor(Colour::deviceRGB(c.get_red(), c.get_green(), c.get_blue(), c.get_alpha()));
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

void PanelsOfTheWindow::showFontPanel() {
    FontPanel& panel = FontPanel::shared();
    const Font start = panel.selectedFont();
    _fonts = std::make_unique<Gtk::FontChooserDialog>(localizedText("Font…"), _parent);
    _fonts->set_modal(true);
    // The panel's fonts are in points at the label's scale.
    PangoFontDescription* description = start.newPangoDescription();
    _fonts->set_font_desc(Pango::FontDescription(description, false));
    _fonts->signal_response().connect([this, start](int response) {
        if (response == static_cast<int>(Gtk::ResponseType::OK)) {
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
                shared.chooseFont(Font(familyChanged ? family : start.family(), sizeChanged ? size : start.size(),
                                       weight, italic));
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
        _fonts->hide();
    });
    _fonts->present();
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
    if (request.kind == OpenFileRequest::Kind::Image) {
        for (std::string_view extension : kReadableImageExtensions) filter->add_suffix(std::string(extension));
    } else {
        filter->add_suffix("txt");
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
