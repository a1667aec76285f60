/*
 * Asks the user where and in which format to export, through a native Save chooser for one file or
 * a dialog built here for a run of records. Neither request blocks: it shows its panel and
 * returns, and the answer comes later from the response handler. The member holding a panel
 * doubles as its busy flag, and the handler empties it before answering, so the callback may ask
 * for the next panel. A format's tag is used throughout as its row in kExportFormats, in the table
 * and the drop-downs alike. The folder of an accepted sequence export is kept for the next one.
 */
#include "app/ExportPanels.h"

#include "app/panels/PaneWidgets.h"

#include "canvas/ExportFileNames.h"
#include "localisation/Language.h"
#include "platform/ImageFormats.h"

#include <algorithm>
#include <cmath>

namespace {

// The formats as the panels offer them, in tag order; the titles are also
// the choices' identifiers.
std::vector<Glib::ustring> formatTitles() {
    std::vector<Glib::ustring> titles;
    for (const ExportFormatRow& format : kExportFormats) titles.emplace_back(std::string(format.title));
    return titles;
}

// Brings a tag outside the table to its nearest end: -1 becomes 0 and, with ten formats, 12
// becomes 9. The table must not be empty, or the upper bound would fall below the lower.
int clampedTag(int tag) { return std::clamp(tag, 0, static_cast<int>(kExportFormats.size()) - 1); }

}  // namespace

void ExportPanels::requestExportFile(const ExportFileRequest& request,
                                     std::function<void(std::optional<ExportFileAnswer>)> answer) {
    if (_filePanel) {
        // One panel at a time: a second request is cancelled at once.
        if (answer) answer(std::nullopt);
        return;
    }
    const int tag = clampedTag(request.formatTag);
    _filePanel = Gtk::FileChooserNative::create(request.title, _parent, Gtk::FileChooser::Action::SAVE,
                                                localizedText("Export"), localizedText("Cancel"));
    _filePanel->set_modal(true);
    _filePanel->set_current_name(request.name + "." + std::string(exportExtensionForTag(tag)));
    _filePanel->add_choice("format", localizedText("Format:"), formatTitles(), formatTitles());
    // The choice is set by title because the titles serve as its identifiers.
    _filePanel->set_choice("format", std::string(exportFormatForTag(tag)->title));
    _filePanel->signal_response().connect([this, answer, tag](int response) {
        std::optional<ExportFileAnswer> chosen;
        if (response == static_cast<int>(Gtk::ResponseType::ACCEPT)) {
            auto file = _filePanel->get_file();
            const std::string path = file ? file->get_path() : std::string();
            // A file without a local path gives an empty string here and is answered like a
            // cancelled panel.
            if (!path.empty()) {
                ExportFileAnswer a;
                a.path = path;
                // The choice comes back as a title. One that matches no format gives a negative
                // tag, and the format the panel opened with stands.
                const int chosenTag = exportTagForTitle(_filePanel->get_choice("format").raw());
                a.formatTag = chosenTag >= 0 ? chosenTag : tag;
                chosen = a;
            }
        }
        auto panel = _filePanel;  // kept alive until the answer is given
        // Emptied before the answer is given: a callback that asks for another export at once
        // would otherwise be refused.
        _filePanel.reset();
        panel->hide();
        if (answer) answer(chosen);
    });
    _filePanel->show();
    // Comes after show(), because the search passes over windows that are not visible yet.
    selectFormatInFallbackDialog(tag);
}

// Without a desktop portal the native panel shows GTK's own file chooser
// dialog, whose choice setter does not select the option in its drop-down
// (GTK 4.8): the format is selected in that drop-down directly.
void ExportPanels::selectFormatInFallbackDialog(int tag) {
    for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
        if (!GTK_IS_FILE_CHOOSER_DIALOG(window->gobj()) || !window->get_visible()) continue;
        // Depth-first search through the widget tree. It is a std::function because a lambda held
        // by auto could not call itself by name.
        std::function<Gtk::DropDown*(Gtk::Widget&)> find = [&](Gtk::Widget& w) -> Gtk::DropDown* {
            if (auto* drop = dynamic_cast<Gtk::DropDown*>(&w)) {
                auto model = std::dynamic_pointer_cast<Gtk::StringList>(drop->get_model());
                // The format drop-down is known by its content, as many rows as there are formats
                // and the same first title, so that another drop-down in the dialog is not taken
                // for it.
                if (model && model->get_n_items() == kExportFormats.size() &&
                    model->get_string(0).raw() == kExportFormats[0].title)
                    return drop;
            }
            for (Gtk::Widget* c = w.get_first_child(); c; c = c->get_next_sibling())
                if (Gtk::DropDown* found = find(*c)) return found;
            return nullptr;
        };
        Gtk::DropDown* formats = find(*window);
        if (!formats) continue;
        // Selected before the handler below is connected, so the opening selection does not touch
        // the suggested name.
        formats->set_selected(static_cast<unsigned>(tag));
        // The name shows the extension the file will be written with (the
        // same rule settles it when the panel answers).
        formats->property_selected().signal_changed().connect([this, formats] {
            const unsigned chosen = formats->get_selected();
            // With nothing selected GTK reports the largest unsigned value, which the range check
            // stops; the panel is null once it has answered.
            if (!_filePanel || chosen >= kExportFormats.size()) return;
            const std::string name = _filePanel->get_current_name().raw();
            if (name.empty()) return;
            const std::string renamed = pathWithExportExtension(name, static_cast<int>(chosen));
            if (renamed != name) _filePanel->set_current_name(renamed);
        });
    }
}

void ExportPanels::requestSequenceExport(const SequenceExportRequest& request,
                                         std::function<void(std::optional<SequenceExportAnswer>)> answer) {
    if (_sequenceDialog) {
        if (answer) answer(std::nullopt);
        return;
    }
    _sequenceDialog = std::make_unique<Gtk::Dialog>(localizedText("Export"), _parent, true);
    Gtk::Dialog& dialog = *_sequenceDialog;
    dialog.add_button(localizedText("Cancel"), Gtk::ResponseType::CANCEL);
    dialog.add_button(localizedText("Export"), Gtk::ResponseType::ACCEPT);
    dialog.set_default_response(Gtk::ResponseType::ACCEPT);

    // The widgets are managed and live as long as the dialog, so the handlers below may hold them
    // as plain pointers.
    auto* grid = Gtk::make_managed<Gtk::Grid>();
    grid->set_row_spacing(6);
    grid->set_column_spacing(12);
    grid->set_margin(12);
    auto label = [](const char* key) {
        auto* l = Gtk::make_managed<Gtk::Label>(localizedText(key));
        l->set_halign(Gtk::Align::END);
        return l;
    };

    // The folder: chosen with the toolkit's folder chooser, starting from the
    // one of the last export while it is there.
    auto folder = std::make_shared<std::string>(
        !_sequenceFolder.empty() && Glib::file_test(_sequenceFolder, Glib::FileTest::IS_DIR) ? _sequenceFolder
                                                                                             : Glib::get_home_dir());
    auto* folderButton = Gtk::make_managed<Gtk::Button>(Glib::filename_display_basename(*folder));
    // The string is shared because this handler, the chooser's response and the dialog's response
    // all use it after the function has returned.
    folderButton->signal_clicked().connect([this, folder, folderButton] {
        auto chooser = Gtk::FileChooserNative::create(localizedText("Folder:"), *_sequenceDialog,
                                                      Gtk::FileChooser::Action::SELECT_FOLDER,
                                                      localizedText("Choose"), localizedText("Cancel"));
        chooser->set_modal(true);
        try {
            chooser->set_current_folder(Gio::File::create_for_path(*folder));
        } catch (const Glib::Error&) {
            // A folder the chooser cannot show: it starts where it likes.
        }
        // The handler holds a reference to the chooser; without it the chooser would be destroyed
        // as soon as the click handler returned.
        chooser->signal_response().connect([chooser, folder, folderButton](int response) {
            if (response == static_cast<int>(Gtk::ResponseType::ACCEPT) && chooser->get_file()) {
                *folder = chooser->get_file()->get_path();
                folderButton->set_label(Glib::filename_display_basename(*folder));
            }
            chooser->hide();
        });
        chooser->show();
    });

    auto* format = Gtk::make_managed<Gtk::DropDown>(std::vector<Glib::ustring>(formatTitles()));
    useOwnWords(*format);
    format->set_selected(static_cast<unsigned>(clampedTag(request.formatTag)));
    // Records 0 to 3 open as 1 to 3, and 5 to 2 as 5 to 5.
    const double first = static_cast<double>(std::max<std::int64_t>(1, request.firstRecord));
    const double last = static_cast<double>(std::max<std::int64_t>(request.firstRecord, request.lastRecord));
    auto* from = Gtk::make_managed<Gtk::SpinButton>(Gtk::Adjustment::create(first, 1, 1e9, 1, 10), 1, 0);
    auto* to = Gtk::make_managed<Gtk::SpinButton>(Gtk::Adjustment::create(last, 1, 1e9, 1, 10), 1, 0);
    // The last record never lies before the first.
    from->signal_value_changed().connect([from, to] {
        // Raising the first of 3 to 5 up to 7 gives 7 to 7. The change this sets off in the other
        // field finds both equal, so the two handlers do not call each other endlessly.
        if (to->get_value() < from->get_value()) to->set_value(from->get_value());
    });
    to->signal_value_changed().connect([from, to] {
        if (to->get_value() < from->get_value()) from->set_value(to->get_value());
    });
    auto* prefix = Gtk::make_managed<Gtk::Entry>();
    prefix->set_text(request.prefix);

    grid->attach(*label("Folder:"), 0, 0);
    grid->attach(*folderButton, 1, 0);
    grid->attach(*label("Format:"), 0, 1);
    grid->attach(*format, 1, 1);
    grid->attach(*label("Labels from"), 0, 2);
    grid->attach(*from, 1, 2);
    grid->attach(*label("to"), 0, 3);
    grid->attach(*to, 1, 3);
    grid->attach(*label("Prefix:"), 0, 4);
    grid->attach(*prefix, 1, 4);
    dialog.get_content_area()->append(*grid);

    // A response other than Export, closing the window included, leaves the answer empty and the
    // remembered folder as it was.
    dialog.signal_response().connect([this, answer, folder, format, from, to, prefix](int response) {
        std::optional<SequenceExportAnswer> chosen;
        if (response == static_cast<int>(Gtk::ResponseType::ACCEPT)) {
            SequenceExportAnswer a;
            a.folder = *folder;
            // No selection arrives as -1 after the cast and is clamped to the first format.
            a.formatTag = clampedTag(static_cast<int>(format->get_selected()));
            a.firstRecord = static_cast<std::int64_t>(std::llround(from->get_value()));
            a.lastRecord = std::max(a.firstRecord, static_cast<std::int64_t>(std::llround(to->get_value())));
            a.prefix = prefix->get_text();
            chosen = a;
            _sequenceFolder = a.folder;
        }
        // Hidden while the member still owns the dialog; the idle slot then takes it over, as a
        // shared pointer because a slot must be copyable.
        _sequenceDialog->hide();
        // Deleted after GTK is done with the response.
        Glib::signal_idle().connect_once([dialog = std::shared_ptr<Gtk::Dialog>(std::move(_sequenceDialog))] {});
        // The member is empty by now, and the dialog that holds this handler and its captures
        // lives on until the idle slot has run.
        if (answer) answer(chosen);
    });
    dialog.present();
}
