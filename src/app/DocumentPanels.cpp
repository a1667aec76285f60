#include "app/DocumentPanels.h"

#include "localisation/Language.h"

#include <algorithm>

namespace {

// The Save As types as the "Format:" choice lists them: the tags are the
// options' identifiers, the titles come from the string tables.
std::vector<Glib::ustring> typeTags() {
    std::vector<Glib::ustring> tags;
    for (const SaveAsType& type : kSaveAsTypes) tags.emplace_back(std::to_string(type.tag));
    return tags;
}

std::vector<Glib::ustring> typeTitles() {
    std::vector<Glib::ustring> titles;
    for (const SaveAsType& type : kSaveAsTypes) titles.emplace_back(localizedText(type.title));
    return titles;
}

}  // namespace

void DocumentPanels::requestOpenDocument(const OpenDocumentRequest& request,
                                         std::function<void(std::optional<std::string>)> answer) {
    if (_panel) {
        // One panel at a time: a second request is cancelled at once.
        if (answer) answer(std::nullopt);
        return;
    }
    _panel = Gtk::FileChooserNative::create(request.title, _parent, Gtk::FileChooser::Action::OPEN,
                                            localizedText("Open"), localizedText("Cancel"));
    auto documents = Gtk::FileFilter::create();
    documents->set_name(localizedText("Stripwise Document"));
    for (const std::string& extension : request.extensions) documents->add_suffix(extension);
    _panel->add_filter(documents);
    _panel->set_filter(documents);
    run([answer](std::optional<std::string> path, Gtk::FileChooserNative&) {
        return [answer, path] {
            if (answer) answer(path);
        };
    });
}

void DocumentPanels::requestSaveDocument(const SaveDocumentRequest& request,
                                         std::function<void(std::optional<SaveDocumentAnswer>)> answer) {
    if (_panel) {
        if (answer) answer(std::nullopt);
        return;
    }
    _panel = Gtk::FileChooserNative::create(request.title, _parent, Gtk::FileChooser::Action::SAVE,
                                            localizedText("Save"), localizedText("Cancel"));
    _panel->set_current_name(request.name);
    const int startTag = request.withTypes ? request.typeTag : 1;
    const bool withTypes = request.withTypes;
    if (withTypes) {
        _panel->add_choice("type", localizedText("Format:"), typeTags(), typeTitles());
        _panel->set_choice("type", std::to_string(startTag));
    }
    run([answer, withTypes, startTag](std::optional<std::string> path, Gtk::FileChooserNative& panel) {
        std::optional<SaveDocumentAnswer> chosen;
        if (path) {
            chosen = SaveDocumentAnswer{*path, startTag};
            const std::string tag = withTypes ? panel.get_choice("type").raw() : std::string();
            for (const SaveAsType& type : kSaveAsTypes)
                if (tag == std::to_string(type.tag)) chosen->typeTag = type.tag;
        }
        return [answer, chosen] {
            if (answer) answer(chosen);
        };
    });
    if (withTypes) selectTypeInFallbackDialog(startTag);
}

void DocumentPanels::run(Reader read) {
    _panel->set_modal(true);
    _panel->signal_response().connect([this, read](int response) {
        std::optional<std::string> path;
        if (response == static_cast<int>(Gtk::ResponseType::ACCEPT))
            if (auto file = _panel->get_file(); file && !file->get_path().empty()) path = file->get_path();
        // What the panel holds is read while it is there; the answer comes
        // once it is off the screen, so that the canvas may ask its next question.
        const std::function<void()> deliver = read(path, *_panel);
        auto panel = _panel;  // kept alive until the answer is given
        _panel.reset();
        panel->hide();
        deliver();
    });
    _panel->show();
}

// Without a desktop portal the native panel shows GTK's own file chooser
// dialog, whose choice setter does not select the option in its drop-down
// (GTK 4.8): the type is selected in that drop-down directly.
void DocumentPanels::selectTypeInFallbackDialog(int tag) {
    const std::vector<Glib::ustring> titles = typeTitles();
    for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
        if (!GTK_IS_FILE_CHOOSER_DIALOG(window->gobj()) || !window->get_visible()) continue;
        std::function<Gtk::DropDown*(Gtk::Widget&)> find = [&](Gtk::Widget& w) -> Gtk::DropDown* {
            if (auto* drop = dynamic_cast<Gtk::DropDown*>(&w)) {
                auto model = std::dynamic_pointer_cast<Gtk::StringList>(drop->get_model());
                if (model && model->get_n_items() == titles.size() && model->get_string(0) == titles[0]) return drop;
            }
            for (Gtk::Widget* c = w.get_first_child(); c; c = c->get_next_sibling())
                if (Gtk::DropDown* found = find(*c)) return found;
            return nullptr;
        };
        const auto index = std::find_if(kSaveAsTypes.begin(), kSaveAsTypes.end(),
                                        [tag](const SaveAsType& t) { return t.tag == tag; }) -
                           kSaveAsTypes.begin();
        if (Gtk::DropDown* types = find(*window)) types->set_selected(static_cast<unsigned>(index));
    }
}
