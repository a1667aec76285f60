/*
 * Writes one file per record of a half-open range and remembers where it stopped, so the same loop
 * can be left and entered again. The constructor picks the source: workers drawing from copies of
 * the barcode, or, for a barcode in a group, the canvas's own barcode on the calling thread.
 * proceed() takes the records in order from either source, names and writes the files, and breaks
 * off for an open replace question or a file not made yet. At the end of the range it calls
 * finish(); the destructor does the same clean-up when the export is dropped early.
 */
#include "canvas/SequenceExport.h"

#include "barcode/ColorBarcode.h"
#include "canvas/ExportFileNames.h"
#include "canvas/RectsView.h"
#include "document/DocumentHost.h"
#include "localisation/Language.h"
#include "localisation/TextFormat.h"
#include "platform/ImageFormats.h"
#include "platform/Log.h"
#include "platform/Settings.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>
#include <thread>

namespace {

// The failure summary's message: how many files failed, the first one's
// name and why.
std::string failureSummary(std::int64_t count, const std::string& name, const std::string& reason) {
    constexpr std::string_view english = "%ld files could not be written. The first, %@: %@";
    return fillPlaceholders(localizedText(english), english, {std::to_string(count), name, reason});
}

// How a worker's copy of the barcode is drawn for the file, and what its
// host answers: an output (isPrinting on, not the Print command) at zoom 1,
// the merge record shown and the quiet zone in force when the export began.
// The host (a DocumentHost) has nothing to tell: no undo manager, no redraws,
// no panels.
DrawingOptions outputOptions(float zoomCoeff, std::int64_t sequenceIndex, double spaceAroundBarcode) {
    DrawingOptions options;
    options.onCanvas = true;
    options.printing = true;
    options.printCommand = false;
    options.zoom = 1;
    options.zoomCoeff = zoomCoeff;
    options.record = sequenceIndex;
    options.cmyk = Settings::standard().boolForKey("useCMYK");
    options.spaceAroundBarcode = spaceAroundBarcode;
    return options;
}

}  // namespace

SequenceExport::SequenceExport(RectsView& canvas, std::shared_ptr<ColorBarcode> barcode, Parameters parameters,
                               std::function<void(const std::string& path)> askReplace)
    : _canvas(canvas),
      _barcode(std::move(barcode)),
      _parameters(std::move(parameters)),
      _askReplace(std::move(askReplace)),
      _builders(canvas) {
    _extension = std::string(exportExtensionForTag(_parameters.formatTag));
    // A first record below 1 counts as 1.
    _next0 = std::max<std::int64_t>(_parameters.firstRecord, 1) - 1;
    _next = _next0;
    const std::int64_t m = _parameters.recordCount;
    // With first 3, last 10 and M 6 the range is [2, 6), that is records 3 to 6. With M 0 or 1 it
    // is [2, 10).
    _end = m >= 2 && m < _parameters.lastRecord ? m : _parameters.lastRecord;

    _inPlace = _barcode->getGroup() != nullptr;
    if (_inPlace) {
        // The record is read before anything changes it, and the undo pause begins before the
        // output mode is entered.
        _keptRecord = _barcode->getBarInfo();
        _undoPause.emplace(_canvas.undoManager());
        _mode.emplace(*_barcode, _parameters.formatTag);
        // Failures noted before this export are taken out and dropped, or makeRecordInPlace()
        // would charge them to the first record.
        _barcode->takeFailedOutputRecords();
        return;
    }
    // An empty range starts no workers; proceed() then goes straight to finish().
    if (_next >= _end) return;
    // The string tables load on first use: here, before workers read them.
    (void)Language::language();
    int workers = _parameters.workers;
    // hardware_concurrency() may return 0 when the number is unknown, hence the floor of 1. The
    // cap below turns 8 cores and 3 records into 3 workers.
    if (workers < 1) workers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    workers = static_cast<int>(std::min<std::int64_t>(workers, _end - _next));
    for (int w = 0; w < workers; ++w) {
        _copies.push_back(_barcode->copyForOutput());
        _views.push_back(std::make_unique<DocumentHost>(outputOptions(_canvas.getZoomCoeff(), _canvas.sequenceIndex(),
                                                                  _canvas.spaceAroundBarcode())));
    }
    std::function<void()> madeNext;
    // The host is taken now: the canvas ends the export before it changes host.
    if (ViewHost* host = &_canvas.viewHost(); host->runsTasks()) {
        // Set only when there is an event loop, which proceed() relies on. The posted task holds a
        // weak reference, so one that runs after the export has ended leaves the canvas alone.
        _alive = std::make_shared<bool>(true);
        madeNext = [host, canvas = &_canvas, alive = std::weak_ptr<bool>(_alive)] {
            host->runOnMainThread([canvas, alive] {
                if (alive.lock()) canvas->sequenceFilesReady();
            });
        };
    }
    // Two records a worker: one being made, one waiting for its turn.
    _work = std::make_unique<WorkAhead<RecordFile>>(
        _end - _next, workers, static_cast<std::size_t>(2 * workers),
        [this](std::int64_t index, int worker) { return makeRecord(_next0 + index, worker); }, std::move(madeNext));
}

SequenceExport::~SequenceExport() {
    // The order matters: tasks already posted are disarmed, then the workers go while the copies
    // and hosts they use still exist, and last the barcode is put back.
    _alive.reset();
    _work.reset();
    restoreBarcode();
}

void SequenceExport::restoreBarcode() {
    // Both finish() and the destructor come here; only the first call acts.
    if (_restored) return;
    _restored = true;
    if (!_inPlace) return;
    // The record goes back while the output mode and the undo pause still hold, and the pause is
    // lifted last. An exception is only logged, since one leaving the destructor would end the
    // program.
    try {
        // Measures the frame for the record again.
        _barcode->setBarInfo(_keptRecord);
    } catch (const std::exception& e) {
        logMessage("The exported barcode could not take its record back: %s", e.what());
    }
    _mode.reset();
    _undoPause.reset();
}

SequenceExport::RecordFile SequenceExport::makeRecord(std::int64_t record, int worker) {
    RecordFile result;
    // Declared outside the try block so that its alert can still be taken after an exception, and
    // so that it outlives the mode scope that refers to it.
    std::unique_ptr<ColorBarcode> barcode;
    try {
        // Every record from the barcode as it was, whichever worker makes it:
        // the frame a record takes is placed against the frame before it.
        barcode = _copies[static_cast<std::size_t>(worker)]->copyForOutput();
        DocumentHost* view = _views[static_cast<std::size_t>(worker)].get();
        barcode->setMainView(view);
        const ExportModeScope mode(*barcode, _parameters.formatTag);
        if (!barcode->makeSeqBarData(record)) return result;
        // Set before the drawing because the catch block reads it: an exception from here on
        // becomes a failed file, counted in its turn, while an earlier one is logged and the
        // record skipped.
        result.hasValue = true;
        if (_parameters.useBarcodeText) result.text = barcode->getBarcodeString();
        result.file = ExportBuilders::makeObjectFile({barcode.get()}, view->drawingOptions(), barcode->frameBoundsRotated(),
                                                     _parameters.formatTag, _parameters.dpi, _parameters.cmyk);
        for (auto& failed : barcode->takeFailedOutputRecords()) result.symbolFailure = std::move(failed.second);
    } catch (const std::exception& e) {
        if (result.hasValue) result.file.made = {ExportWrite::Status::ImageFailed, e.what()};
        else logMessage("Record %lld of the sequence could not be made: %s", static_cast<long long>(record), e.what());
    }
    if (barcode) result.alert = barcode->takeRaisedAlert();
    return result;
}

// Follows makeRecord() without a copy or a mode scope of its own, as _mode holds the output mode
// for the whole export.
SequenceExport::RecordFile SequenceExport::makeRecordInPlace(std::int64_t record) {
    RecordFile result;
    try {
        if (!_barcode->makeSeqBarData(record)) return result;
        result.hasValue = true;
        if (_parameters.useBarcodeText) result.text = _barcode->getBarcodeString();
        result.file = _builders.objectFile(*_barcode, _parameters.formatTag, _parameters.dpi, _parameters.cmyk);
        for (auto& failed : _barcode->takeFailedOutputRecords()) result.symbolFailure = std::move(failed.second);
    } catch (const std::exception& e) {
        if (result.hasValue) result.file.made = {ExportWrite::Status::ImageFailed, e.what()};
        else logMessage("Record %lld of the sequence could not be made: %s", static_cast<long long>(record), e.what());
    }
    return result;
}

void SequenceExport::proceed() {
    // An answer given while the question was being put lands here: the loop
    // below takes it up.
    if (_driving || _finished) return;
    _driving = true;
    while (!_finished) {
        // _next still names the record asked about; a later answer enters this loop again through
        // replaceAnswered().
        if (_question == Question::Asked) break;
        if (_question == Question::Answered) {
            _question = Question::None;
            if (_replace) writeRecord(_pendingPath, _pendingFile.file);
            _pendingFile = {};
            // Moves on whether the file was replaced or skipped, so the question is put once per
            // record.
            ++_next;
            continue;
        }
        if (_next >= _end) {
            finish();
            break;
        }
        RecordFile made;
        if (_work) {
            // Back to the event loop until the workers have the next file.
            if (_alive && !_work->nextReady()) break;
            // Each takeNext() must be matched by exactly one ++_next, or files would be paired
            // with the wrong record numbers. Without an event loop this call waits.
            made = _work->takeNext();
            if (made.alert) _barcode->raiseAlert(std::move(*made.alert));
        } else {
            made = makeRecordInPlace(_next);
        }
        const std::int64_t record = _next;
        if (made.symbolFailure) _symbolFailures[*made.symbolFailure].insert(record);
        if (!made.hasValue) {
            ++_next;
            continue;
        }
        const std::string text = _parameters.useBarcodeText ? cleanedBarcodeText(made.text) : "";
        // Names count from 1: record 0 is passed on as 1.
        const std::string name =
            sequenceFileName(cleanedPrefix(_parameters.prefix), text, _parameters.useBarcodeText, record + 1, _extension);
        const std::string path = (std::filesystem::path(_parameters.folder) / name).string();
        std::error_code ignored;
        // symlink_status() does not follow links, so a link whose target is gone still counts as
        // an existing file. If the status can't be read the path counts as free, and the write
        // decides.
        if (std::filesystem::exists(std::filesystem::symlink_status(path, ignored))) {
            // All of this is stored before the question is put, because the callback may answer
            // within the call. The nested proceed() then returns at once and this loop picks the
            // answer up.
            _question = Question::Asked;
            _pendingPath = path;
            _pendingFile = std::move(made);
            if (_askReplace) _askReplace(path);
            else replaceAnswered(false);
            continue;
        }
        writeRecord(path, made.file);
        ++_next;
    }
    _driving = false;
}

void SequenceExport::replaceAnswered(bool replace) {
    // A second answer, or one with no question open, changes nothing.
    if (_question != Question::Asked) return;
    _question = Question::Answered;
    _replace = replace;
    proceed();
}

void SequenceExport::writeRecord(const std::string& path, const ExportFile& file) {
    ExportWrite result;
    try {
        result = file.write(path);
    } catch (const std::exception& e) {
        result = {ExportWrite::Status::ImageFailed, e.what()};
    }
    if (result.ok()) {
        ++_written;
        return;
    }
    // Counts neither as written nor as failed.
    if (result.status == ExportWrite::Status::NothingToWrite) return;
    // Only the first failure finds 0 here and leaves its details; later ones just raise the count.
    if (_failures.count++ == 0) {
        _failures.firstName = std::filesystem::path(path).filename().string();
        _failures.firstReason = result.reason;
        _failures.firstStatus = result.status;
    }
}

void SequenceExport::finish() {
    // Set first, so that a proceed() arriving during the reports below returns at once.
    _finished = true;
    _alive.reset();
    _work.reset();
    restoreBarcode();
    _canvas.reportSymbolFailures(_symbolFailures);
    if (_failures.count == 0) return;
    // The first failure alone picks the title, even when later ones had another status.
    const std::string title = localizedText(_failures.firstStatus == ExportWrite::Status::FileFailed
                                                ? "Could not save Document!"
                                                : "No CGImage to convert");
    _canvas.dialogPort().alert(title, failureSummary(_failures.count, _failures.firstName, _failures.firstReason));
}
