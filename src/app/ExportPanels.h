#pragma once
// The export panels the canvas asks for through its dialog port: the Save
// panel of Export Label and Export Barcode (a file name and one of the ten
// export formats) and the Export Sequence dialog (a folder, a format, the
// first and last record and a file-name prefix). Both answer through their
// callback, nothing when the user cancelled.

#include "canvas/CanvasPorts.h"

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class ExportPanels {
public:
    explicit ExportPanels(Gtk::Window& parent) : _parent(parent) {}

    void requestExportFile(const ExportFileRequest& request,
                           std::function<void(std::optional<ExportFileAnswer>)> answer);
    void requestSequenceExport(const SequenceExportRequest& request,
                               std::function<void(std::optional<SequenceExportAnswer>)> answer);

    // The panel on screen, if any.
    Glib::RefPtr<Gtk::FileChooserNative> filePanel() const { return _filePanel; }
    Gtk::Dialog* sequenceDialog() const { return _sequenceDialog.get(); }

private:
    // Selects the format in GTK's own dialog and has the name's extension
    // follow the formats chosen there.
    void selectFormatInFallbackDialog(int tag);

    Gtk::Window& _parent;
    Glib::RefPtr<Gtk::FileChooserNative> _filePanel;
    std::unique_ptr<Gtk::Dialog> _sequenceDialog;
    // The folder of the last sequence export.
    std::string _sequenceFolder;
};
