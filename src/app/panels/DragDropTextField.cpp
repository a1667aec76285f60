#include "app/panels/DragDropTextField.h"

#include "panels/DroppedFile.h"

#include <memory>

DragDropTextField::DragDropTextField() {
    _drop = Gtk::DropTarget::create(GDK_TYPE_FILE_LIST, Gdk::DragAction::COPY);
    // The files are read as soon as the drag enters, so that the pointer
    // shows at once whether the field takes them.
    _drop->set_preload(true);
    const auto answer = [this](double, double) {
        if (!get_sensitive()) return Gdk::DragAction{};
        const GValue* value = gtk_drop_target_get_value(_drop->gobj());
        // Until the list has arrived the drag may go on; the drop decides.
        if (value && !acceptedPath(value)) return Gdk::DragAction{};
        return Gdk::DragAction::COPY;
    };
    _drop->signal_enter().connect(answer, false);
    _drop->signal_motion().connect(answer, false);
    _drop->signal_drop().connect([this](const Glib::ValueBase& value, double, double) { return takeDrop(value.gobj()); },
                                 false);
    add_controller(_drop);
}

DragDropTextField::~DragDropTextField() = default;

std::vector<std::optional<std::string>> DragDropTextField::filesOf(const GValue* value) {
    std::vector<std::optional<std::string>> items;
    if (!value || !G_VALUE_HOLDS(value, GDK_TYPE_FILE_LIST)) return items;
    // gtkmm 4.8 wraps no file list: the files come from the value itself.
    auto* list = static_cast<GdkFileList*>(g_value_get_boxed(value));
    std::unique_ptr<GSList, decltype(&g_slist_free)> files(list ? gdk_file_list_get_files(list) : nullptr,
                                                           &g_slist_free);
    for (GSList* f = files.get(); f; f = f->next) {
        std::unique_ptr<char, decltype(&g_free)> path(g_file_get_path(G_FILE(f->data)), &g_free);
        items.push_back(path ? std::optional<std::string>(path.get()) : std::nullopt);
    }
    return items;
}

std::optional<std::string> DragDropTextField::acceptedPath(const GValue* value) const {
    return DroppedFile::acceptedPath(filesOf(value), get_sensitive() && get_editable());
}

bool DragDropTextField::takeDrop(const GValue* value) {
    std::optional<std::string> path = acceptedPath(value);
    if (!path) return false;
    set_text(*path);
    if (_onDrop) _onDrop(*path);
    return true;
}
