#include "canvas/SequenceExport.h"

#include "barcode/ColorBarcode.h"
#include "canvas/ExportFileNames.h"
#include "canvas/RectsView.h"
#include "localisation/Language.h"
#include "localisation/TextFormat.h"
#include "platform/ImageFormats.h"
#include "platform/Log.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

namespace {

// The failure summary's message: how many files failed, the first one's
// name and why.
std::string failureSummary(std::int64_t count, const std::string& name, const std::string& reason) {
    constexpr std::string_view english = "%ld files could not be written. The first, %@: %@";
    return fillPlaceholders(localizedText(english), english, {std::to_string(count), name, reason});
}

}  // namespace

SequenceExport::SequenceExport(RectsView& canvas, std::shared_ptr<ColorBarcode> barcode, Parameters parameters,
                               std::function<void(const std::string& path)> askReplace)
    : _canvas(canvas),
      _barcode(std::move(barcode)),
      _parameters(std::move(parameters)),
      _askReplace(std::move(askReplace)),
      _builders(canvas) {
    _keptRecord = _barcode->getBarInfo();
    _undoPause.emplace(_canvas.undoManager());
    _mode.emplace(*_barcode, _parameters.formatTag);
    _extension = std::string(exportExtensionForTag(_parameters.formatTag));
    // A first record below 1 counts as 1.
    _next0 = std::max<std::int64_t>(_parameters.firstRecord, 1) - 1;
    _next = _next0;
    const std::int64_t m = _parameters.recordCount;
    _end = m >= 2 && m < _parameters.lastRecord ? m : _parameters.lastRecord;
}

SequenceExport::~SequenceExport() { restoreBarcode(); }

void SequenceExport::restoreBarcode() {
    if (_restored) return;
    _restored = true;
    try {
        _barcode->setBarInfo(_keptRecord);
        _barcode->updateframeSize();
    } catch (const std::exception& e) {
        logMessage("The exported barcode could not take its record back: %s", e.what());
    }
    _mode.reset();
    _undoPause.reset();
}

void SequenceExport::proceed() {
    // An answer given while the question was being put lands here: the loop
    // below takes it up.
    if (_driving || _finished) return;
    _driving = true;
    while (!_finished) {
        if (_question == Question::Asked) break;
        if (_question == Question::Answered) {
            _question = Question::None;
            if (_replace) writeRecord(_pendingPath);
            ++_next;
            continue;
        }
        if (_next >= _end) {
            finish();
            break;
        }
        const std::int64_t record = _next;
        bool hasValue = false;
        try {
            hasValue = _barcode->makeSeqBarData(record);
        } catch (const std::exception& e) {
            logMessage("Record %lld of the sequence could not be made: %s", static_cast<long long>(record), e.what());
        }
        if (!hasValue) {
            ++_next;
            continue;
        }
        const std::string text = _parameters.useBarcodeText ? cleanedBarcodeText(_barcode->getBarcodeString()) : "";
        const std::string name =
            sequenceFileName(cleanedPrefix(_parameters.prefix), text, _parameters.useBarcodeText, record + 1, _extension);
        const std::string path = (std::filesystem::path(_parameters.folder) / name).string();
        std::error_code ignored;
        if (std::filesystem::exists(std::filesystem::symlink_status(path, ignored))) {
            _question = Question::Asked;
            _pendingPath = path;
            if (_askReplace) _askReplace(path);
            else replaceAnswered(false);
            continue;
        }
        writeRecord(path);
        ++_next;
    }
    _driving = false;
}

void SequenceExport::replaceAnswered(bool replace) {
    if (_question != Question::Asked) return;
    _question = Question::Answered;
    _replace = replace;
    proceed();
}

void SequenceExport::writeRecord(const std::string& path) {
    ExportWrite result;
    try {
        result = _builders.writeObject(*_barcode, path, _parameters.formatTag, _parameters.dpi, _parameters.cmyk);
    } catch (const std::exception& e) {
        result = {ExportWrite::Status::ImageFailed, e.what()};
    }
    if (result.ok()) {
        ++_written;
        return;
    }
    if (result.status == ExportWrite::Status::NothingToWrite) return;
    if (_failures.count++ == 0) {
        _failures.firstName = std::filesystem::path(path).filename().string();
        _failures.firstReason = result.reason;
        _failures.firstStatus = result.status;
    }
}

void SequenceExport::finish() {
    _finished = true;
    restoreBarcode();
    if (_failures.count == 0) return;
    const std::string title = localizedText(_failures.firstStatus == ExportWrite::Status::FileFailed
                                                ? "Could not save Document!"
                                                : "No CGImage to convert");
    _canvas.dialogPort().alert(title, failureSummary(_failures.count, _failures.firstName, _failures.firstReason));
}
