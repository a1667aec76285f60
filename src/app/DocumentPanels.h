#pragma once
// The document file panels the canvas asks for through its dialog port: the
// Open panel (documents of the given extensions, no folders) and the Save
// panel of Save and Save As, the latter with a "Format:" choice among the
// Save As types (kSaveAsTypes). Both answer through their callback, nothing
// when the user cancelled. The canvas adds the type's extension to the name
// and asks before replacing a file of that name.

#include "canvas/CanvasPorts.h"

#include <gtkmm.h>

#include <functional>
#include <optional>
#include <string>

class DocumentPanels {
public:
    explicit DocumentPanels(Gtk::Window& parent) : _parent(parent) {}

    void requestOpenDocument(const OpenDocumentRequest& request, std::function<void(std::optional<std::string>)> answer);
    void requestSaveDocument(const SaveDocumentRequest& request,
                             std::function<void(std::optional<SaveDocumentAnswer>)> answer);

    // The panel on screen, if any.
    Glib::RefPtr<Gtk::FileChooserNative> panel() const { return _panel; }

private:
    // Shows the panel. When it ends, `read` takes the chosen path (none when
    // cancelled) and what else it needs from the panel, and returns the answer
    // to give once the panel is gone.
    using Reader = std::function<std::function<void()>(std::optional<std::string> path, Gtk::FileChooserNative& panel)>;
    void run(Reader read);
    void selectTypeInFallbackDialog(int tag);

    Gtk::Window& _parent;
    Glib::RefPtr<Gtk::FileChooserNative> _panel;
};
