#pragma once
// A text field that takes one text file or workbook dragged from the file
// manager: it shows the file's path and tells its owner. What it accepts is
// DroppedFile's rule (src/panels/DroppedFile.h): the first file only, a
// symbolic link followed, ".txt" or ".xlsx" exactly, no folder, no remote
// file, nothing while the field is disabled. A refused drag shows the "no"
// pointer and changes nothing.

#include <gtkmm.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class DragDropTextField : public Gtk::Entry {
public:
    DragDropTextField();
    ~DragDropTextField() override;
    DragDropTextField(const DragDropTextField&) = delete;
    DragDropTextField& operator=(const DragDropTextField&) = delete;

    // Called after a drop the field took, with the path it now shows.
    void setDropHandler(std::function<void(const std::string& path)> handler) { _onDrop = std::move(handler); }

    // What the field does with a drop of this value (a GDK_TYPE_FILE_LIST):
    // true when it took it. The drop target calls it; tests may too.
    bool takeDrop(const GValue* value);
    const Glib::RefPtr<Gtk::DropTarget>& dropTarget() const { return _drop; }

    // The local paths of a file list value, in order; an item without a
    // local path (a remote file) is an empty entry.
    static std::vector<std::optional<std::string>> filesOf(const GValue* value);

private:
    std::optional<std::string> acceptedPath(const GValue* value) const;

    Glib::RefPtr<Gtk::DropTarget> _drop;
    std::function<void(const std::string&)> _onDrop;
};
