// The export commands: Export Label, Export Barcode and Export Sequence, as
// flows over the dialog port. The renderings and the writing of each format
// are ExportBuilders'; the sequence runs in SequenceExport.

#include "canvas/RectsView.h"

#include "barcode/ColorBarcode.h"
#include "canvas/ExportBuilders.h"
#include "canvas/ExportFileNames.h"
#include "canvas/PrintJob.h"
#include "canvas/SequenceExport.h"
#include "localisation/Language.h"
#include "platform/ImageFormats.h"
#include "platform/Settings.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <system_error>

namespace {

// Success and an empty result pass silently, so a caller can hand over whatever the builder
// returned without testing it first. The two failures differ in their title; the detail is the
// builder's own reason, shown unlocalized.
void reportExportFailure(DialogPort& dialogs, const ExportWrite& result) {
    switch (result.status) {
    case ExportWrite::Status::Written:
    case ExportWrite::Status::NothingToWrite:
        return;
    case ExportWrite::Status::ImageFailed:
        dialogs.alert(localizedText("No CGImage to convert"), result.reason);
        return;
    case ExportWrite::Status::FileFailed:
        dialogs.alert(localizedText("Could not save Document!"), result.reason);
        return;
    }
}

// symlink_status looks at a link itself, not at its target, so a link pointing nowhere still
// counts as a file that would be replaced. The error_code overload keeps a failed lookup from
// throwing into the dialog callback.
bool fileExists(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

// The answer of an export Save panel: the format's extension is added when
// the name lacks it. The panel asked about replacing the name the user typed,
// not about the longer one, so that question is put here.
void acceptExportFile(DialogPort& dialogs, const ExportFileAnswer& answer,
                      std::function<void(const std::string& path, int formatTag)> write) {
    // The write callbacks rely on this check: exportLabel dereferences exportFormatForTag(tag)
    // without testing it again.
    if (!exportFormatForTag(answer.formatTag) || answer.path.empty()) return;
    const std::string path = pathWithExportExtension(answer.path, answer.formatTag);
    // For example, "label" lengthened to "label.pdf" raises the question if "label.pdf" exists,
    // whereas a typed "label.pdf" comes back unchanged and is written at once.
    if (path == answer.path || !fileExists(path)) {
        write(path, answer.formatTag);
        return;
    }
    const int tag = answer.formatTag;
    // The callback owns copies of the path, the tag and the writer, because `answer` is a
    // reference that may be gone when the reply comes. On Cancel nothing is written and nothing is
    // reported.
    dialogs.confirm(localizedText("Such a file already exists."), localizedText("Do you really want to replace it?"),
                    {localizedText("OK"), localizedText("Cancel")},
                    [write = std::move(write), path, tag](bool replace) {
                        if (replace) write(path, tag);
                    });
}

}  // namespace

int RectsView::exportFormatTag() const {
    std::string title = _settings.hasKey("Export Format") ? _settings.stringForKey("Export Format") : "PDF";
    // An older preferences panel stored the title with a trailing space.
    if (title == "PDF ") title = "PDF";
    // A negative tag means the stored title names no known format; PDF then stands in, as it does
    // when nothing is stored.
    const int tag = exportTagForTitle(title);
    return tag >= 0 ? tag : exportTag(ExportFormat::PDF);
}

// The fallback replaces a missing value and also zero, a negative number, infinity or NaN. With 0
// stored, a label is written at 300 dpi and a barcode at 600, the fallbacks their callers pass.
// There is no upper limit here.
double RectsView::exportResolution(double fallback) const {
    if (!_settings.hasKey("Export Res")) return fallback;
    const double dpi = _settings.doubleForKey("Export Res");
    return std::isfinite(dpi) && dpi > 0 ? dpi : fallback;
}

// Null unless exactly one object is selected and it is a barcode. The shared pointer lets the
// callers keep the barcode alive while their panel is open.
std::shared_ptr<ColorBarcode> RectsView::selectedBarcodeForExport() const {
    if (_selectedObjects.size() != 1) return nullptr;
    return std::dynamic_pointer_cast<ColorBarcode>(_selectedObjects.front());
}

// Asks the same of the selection as exportSeqBarcode does, but does not look at a drag, a print
// job or a running sequence, which that command tests for itself.
bool RectsView::canExportSequence() const {
    const std::shared_ptr<ColorBarcode> barcode = selectedBarcodeForExport();
    return barcode && barcode->isSeqActive();
}

// --- Export Label ------------------------------------------------------------------------------

void RectsView::exportLabel() {
    if (_isMouseTracking || !canExportLabel() || isPrintJobRunning() || _sequenceExport) return;
    ExportFileRequest request;
    request.name = localizedText("Untitled");
    request.formatTag = exportFormatTag();
    _dialogs->requestExportFile(request, [this](std::optional<ExportFileAnswer> answer) {
        if (!answer) return;
        acceptExportFile(*_dialogs, *answer, [this](const std::string& path, int tag) {
            const std::string name(exportFormatForTag(tag)->title);
            // The format chosen becomes the fallback of "Export Format" until the
            // program ends; the user's own stored value is left as it is.
            PlistDictionary registered;
            registered.set("Export Format", PropertyList(name));
            _settings.registerDefaults(registered);
            _settings.synchronize();
            ExportWrite result;
            // The result is dropped on purpose: failures left from earlier drawing would otherwise
            // turn up in the report made after the write.
            takeSymbolFailures(rects);
            try {
                result = ExportBuilders(*this).writeLabel(path, tag, exportResolution(300));
            } catch (const std::exception& e) {
                // An exception takes the same route as a failed image, with its text as the
                // detail, so it does not escape into the dialog's callback.
                result = {ExportWrite::Status::ImageFailed, e.what()};
            }
            reportExportFailure(*_dialogs, result);
            // Symbol failures are reported just for a file that was written, so a failed write
            // raises one alert, not two. An empty report shows nothing.
            if (result.ok()) reportSymbolFailures(takeSymbolFailures(rects));
        });
    });
}

// --- Export Barcode ---------------------------------------------------------------------------

void RectsView::exportObject() {
    if (_isMouseTracking || isPrintJobRunning() || _sequenceExport) return;
    std::shared_ptr<ColorBarcode> barcode = selectedBarcodeForExport();
    if (!barcode) return;
    clearEditable();
    ExportFileRequest request;
    request.title = localizedText("Export Barcode As:");
    request.formatTag = exportFormatTag();
    if (_settings.integerForKey("useBarStrAsPath") >= 1)
        request.name = exportNameFromText(barcode->getBarcodeString(), exportExtensionForTag(request.formatTag));
    // Covers both ways to an empty name: the setting is off, or the barcode's text yielded no
    // name.
    if (request.name.empty()) request.name = localizedText("Untitled");
    // The callback holds the barcode chosen when the command was given, so a later change of
    // selection does not alter what is exported.
    _dialogs->requestExportFile(request, [this, barcode](std::optional<ExportFileAnswer> answer) {
        if (!answer) return;
        acceptExportFile(*_dialogs, *answer, [this, barcode](const std::string& path, int tag) {
            ExportWrite result;
            takeSymbolFailures({barcode});
            try {
                // The scope ends with the try block, also when writeObject throws, and therefore
                // before any alert is shown below.
                const ExportModeScope mode(*barcode, tag);
                result = ExportBuilders(*this).writeObject(*barcode, path, tag, exportResolution(600),
                                                          _settings.boolForKey("useCMYK"));
            } catch (const std::exception& e) {
                result = {ExportWrite::Status::ImageFailed, e.what()};
            }
            reportExportFailure(*_dialogs, result);
            if (result.ok()) reportSymbolFailures(takeSymbolFailures({barcode}));
        });
    });
}

// --- Export Sequence --------------------------------------------------------------------------

void RectsView::exportSeqBarcode() {
    if (_isMouseTracking || isPrintJobRunning() || _sequenceExport) return;
    std::shared_ptr<ColorBarcode> barcode = selectedBarcodeForExport();
    if (!barcode || !barcode->isSeqActive()) return;
    clearEditable();
    // M: the records of the selection's data files, looked at again now (read
    // only when they changed).
    std::int64_t m = 0;
    for (const GraphicPtr& object : _selectedObjects) {
        // The data file comes before the page count, so that `m` reflects the file as it is now.
        // Sequences that do not come from a file just give their count.
        if (object->isSeqActive() && object->getSequence().isFile()) object->getseq_datafile();
        m = std::max(m, object->getPageCount());
    }
    SequenceExportRequest request;
    request.formatTag = exportFormatTag();
    request.firstRecord = _sequenceFirstRecord;
    // Keeps the proposed range from running backwards: with 12 records and a remembered first
    // record of 3 it is 3 to 12, with a remembered 20 it is 20 to 20.
    request.lastRecord = std::max(m, _sequenceFirstRecord);
    request.prefix = _sequencePrefix;
    // A prefix is proposed when files are not named by barcode text; with that setting on, an
    // empty prefix is left empty.
    if (_settings.integerForKey("useBarStrAsPath") == 0 && request.prefix.empty())
        request.prefix = localizedText("Untitled");
    _dialogs->requestSequenceExport(request, [this, barcode, m](std::optional<SequenceExportAnswer> answer) {
        // Tested again because another sequence may have started while the panel was open;
        // replacing it here would destroy it midway.
        if (!answer || _sequenceExport) return;
        if (!exportFormatForTag(answer->formatTag)) return;
        // First record and prefix are remembered for the next request. The last record is not,
        // since it is worked out anew from the record count.
        _sequenceFirstRecord = answer->firstRecord;
        _sequencePrefix = answer->prefix;
        SequenceExport::Parameters parameters;
        parameters.folder = answer->folder;
        parameters.formatTag = answer->formatTag;
        parameters.firstRecord = answer->firstRecord;
        parameters.lastRecord = answer->lastRecord;
        parameters.prefix = answer->prefix;
        parameters.dpi = exportResolution(600);
        parameters.useBarcodeText = _settings.integerForKey("useBarStrAsPath") >= 1;
        parameters.cmyk = _settings.boolForKey("useCMYK");
        // The count taken before the panel opened, not read again here.
        parameters.recordCount = m;
        _sequenceExport = std::make_unique<SequenceExport>(*this, barcode, parameters, [this](const std::string&) {
            _dialogs->confirm(localizedText("Such a file already exists."),
                              localizedText("Do you really want to replace it?"),
                              {localizedText("OK"), localizedText("Cancel")},
                              [this](bool replace) { sequenceReplaceAnswered(replace); });
        });
        // The export must already be in the member when it starts: the reply to a replace question
        // goes through sequenceReplaceAnswered, which ignores it if the member is empty.
        _sequenceExport->proceed();
        // A sequence finished by this first step is released at once. As long as the member is
        // set, the three export commands refuse to start.
        if (_sequenceExport && _sequenceExport->isFinished()) _sequenceExport.reset();
    });
}

// Takes the running sequence a step further. An unfinished one stays in place for the next call,
// and a call with none running does nothing.
void RectsView::sequenceFilesReady() {
    if (!_sequenceExport) return;
    _sequenceExport->proceed();
    if (_sequenceExport->isFinished()) _sequenceExport.reset();
}

void RectsView::sequenceReplaceAnswered(bool replace) {
    if (!_sequenceExport) return;
    // A refusal is passed on as well as a consent, so the sequence itself decides how to go on. A
    // reply that arrives after the sequence has ended is dropped above.
    _sequenceExport->replaceAnswered(replace);
    if (_sequenceExport->isFinished()) _sequenceExport.reset();
}
