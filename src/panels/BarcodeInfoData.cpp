// The barcode panel's data: the data text and its apply, the symbology change
// (which gives address-book barcodes their typed data back), the data-file
// paths typed into or dropped on the location field, and the reload after
// undo and redo.

#include "panels/BarcodeInfo.h"

#include "canvas/BarcodeEdit.h"

#include "barcodeengine/BarcodeTypes.h"
#include "barcode/ColorBarcode.h"
#include "objects/ColorRect.h"
#include "platform/Settings.h"
#include "platform/UndoManager.h"

#include <filesystem>
#include <system_error>

namespace {

using C = BarcodeInfoControl;

// A data file the numbering takes: a regular file (not a folder, a device or a
// pipe) whose name ends in ".txt" or ".xlsx", exactly.
enum class DataFileKind { None, Text, Workbook };

DataFileKind dataFileKind(const std::string& path) {
    if (path.empty()) return DataFileKind::None;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return DataFileKind::None;
    const std::string extension = std::filesystem::path(path).extension().string();
    if (extension == ".txt") return DataFileKind::Text;
    if (extension == ".xlsx") return DataFileKind::Workbook;
    return DataFileKind::None;
}

std::string canonicalPath(const std::string& path) {
    std::error_code error;
    std::filesystem::path canonical = std::filesystem::canonical(path, error);
    return error ? path : canonical.string();
}

}  // namespace

// --- the data text ------------------------------------------------------------------------

bool BarcodeInfo::takesDataFromFile(const ColorBarcode& barcode) {
    const Sequence& s = barcode.getSequence();
    return s.isPresent() && s.isFile();
}

void BarcodeInfo::storeDefaultData(const std::string& text) {
    Settings& defaults = Settings::standard();
    defaults.setObject(PropertyList(text), "BarcodeDataString");
    defaults.synchronize();
}

void BarcodeInfo::dataTextDidChange(std::string text) {
    if (!control(C::tvBarData).enabled) return;  // the view takes no typing for these symbologies
    // The view shows the text already: the port is not told.
    _controls.silent(C::tvBarData).text = std::move(text);
    if (_pendingApply) return;  // the apply that waits reads the text when it runs
    auto pending = std::make_shared<PendingApply>();
    for (const GraphicPtr& o : selection())
        if (dynamic_cast<ColorBarcode*>(o.get())) pending->targets.push_back(o);
    _pendingApply = pending;
    std::weak_ptr<PendingApply> waiting = pending;
    _port->runBeforeNextEvent([this, waiting] {
        // Nothing when the panel is gone or the apply was made or cancelled meanwhile.
        if (std::shared_ptr<PendingApply> p = waiting.lock(); p && p == _pendingApply) runPendingApply();
    });
}

void BarcodeInfo::runPendingApply() {
    std::shared_ptr<PendingApply> pending = std::move(_pendingApply);
    _pendingApply.reset();
    if (!pending) return;
    std::vector<ColorBarcode*> barcodes;
    for (const std::weak_ptr<ColorRect>& target : pending->targets)
        if (std::shared_ptr<ColorRect> o = target.lock(); o && _view.indexOfGraphic(o.get()) >= 0)
            barcodes.push_back(static_cast<ColorBarcode*>(o.get()));
    const std::string text = control(C::tvBarData).text;
    applyData(barcodes, text);
    storeDefaultData(text);
    changed();
}

void BarcodeInfo::flushPendingApply() {
    if (!_pendingApply) return;
    // Inside Undo or Redo a registration would join the step being undone.
    UndoManager* um = _view.undoManager();
    if (um && (um->isUndoing() || um->isRedoing()))
        cancelPendingApply();
    else
        runPendingApply();
}

void BarcodeInfo::setBarDataText(const std::string& text) { _controls.setText(C::tvBarData, text); }

void BarcodeInfo::processEdit() {
    cancelPendingApply();
    setBarData(control(C::tvBarData).text);
    storeDefaultData(control(C::tvBarData).text);
    changed();
}

void BarcodeInfo::setBarData(const std::string& text) { applyData(selectedBarcodes(), text); }

void BarcodeInfo::applyData(const std::vector<ColorBarcode*>& barcodes, const std::string& text) {
    ActionScope scope(*this);
    // An emptied field leaves the data as it was.
    if (!text.empty()) {
        BarcodeEditRules rules;
        rules.takes = [](const ColorBarcode& b) { return !takesDataFromFile(b); };
        applyBarcodeEdit(barcodes,
                         [&](TBarInfo& r) {
                             const std::string before = r.data();
                             r.setData(text);
                             return r.data() != before;
                         },
                         rules);
    }
    if (!selection().empty()) redrawAll();
}

void BarcodeInfo::undoNotification() {
    // Undo wins over typing not applied yet, and loading the text applies nothing.
    cancelPendingApply();
    if (hasBarcode()) updateBarValues();
}

// --- the symbology --------------------------------------------------------------------------

void BarcodeInfo::setBarType(int type) {
    if (!isValidBarType(type)) return;
    {
        ActionScope scope(*this);
        std::optional<std::string> restored;
        for (ColorBarcode* b : selectedBarcodes()) {
            const int old = b->barType();
            if (old == type) continue;
            applyBarcodeEdit(std::span(&b, 1), [&](TBarInfo& r) {
                r.type = static_cast<std::int16_t>(type);
                return true;
            });
            b->setBarType(type);
            // Pharmacode took the symbol's own dimensions: the frame follows them.
            if (barTypeHas(type, BarAbility::DimensionsFromData)) b->updateframeSize();
            // A code that cannot carry contact or template content gives the
            // barcode the data typed before the content replaced it, each
            // barcode its own, in this same step.
            if (barTypeHas(old, BarAbility::Content) && !barTypeHas(type, BarAbility::Content) && b->useAddressData()) {
                if (const std::optional<std::string>& saved = b->saveBarData(); saved && !saved->empty()) {
                    applyBarcodeEdit(std::span(&b, 1), [&](TBarInfo& r) {
                        r.setData(*saved);
                        return true;
                    });
                    if (!restored) restored = *saved;
                }
                b->setUseAddressData(false);
            }
        }
        redrawAll();
        changed();
        if (ObjectInfoServices* inspector = _view.objectInfoOutlet()) inspector->enableText();
        updateBarValues();
        if (restored) storeDefaultData(*restored);
    }
    makeRectViewKey();
}

// --- data-file paths ------------------------------------------------------------------------

void BarcodeInfo::typedLocation(const std::string& path) {
    switch (dataFileKind(path)) {
        case DataFileKind::Text:
            _numbering->setLocation(path);
            _numbering->clearPreview();
            _numbering->updateFileLocation();
            break;
        case DataFileKind::Workbook: {
            std::weak_ptr<int> alive = _alive;
            _numbering->beginWorkbookSettings(path, [this, alive](bool confirmed) {
                if (!alive.lock() || !confirmed) return;
                _numbering->setExcelData();
                _numbering->updateExcelData();
            });
            break;
        }
        case DataFileKind::None: break;  // no file of a kind the numbering reads: ignored
    }
}

void BarcodeInfo::locationChanged(const std::string& path) {
    if (!control(C::tvLocation).enabled) return;
    const std::string before = control(C::tvLocation).text;
    _controls.setText(C::tvLocation, path);
    auto bookmark = [this](const std::string& taken) {
        if (_addBookmark) _addBookmark(canonicalPath(taken));
    };
    switch (dataFileKind(path)) {
        case DataFileKind::Text:
            _numbering->setLocation(path);
            _numbering->clearPreview();
            _numbering->updateFileLocation();
            bookmark(path);
            break;
        case DataFileKind::Workbook: {
            std::weak_ptr<int> alive = _alive;
            const bool open = _numbering->beginWorkbookSettings(path, [this, alive, path, bookmark](bool confirmed) {
                if (!alive.lock()) return;
                if (confirmed) {
                    _numbering->setLocation(path);
                    _numbering->setExcelData();
                    _numbering->updateExcelData();
                    bookmark(path);
                } else {
                    _controls.setText(C::tvLocation, std::string());
                }
                _view.setNeedsDisplay(true);
            });
            // A workbook that cannot be opened changes nothing.
            if (!open) _controls.setText(C::tvLocation, before);
            return;
        }
        case DataFileKind::None:
            _controls.setText(C::tvLocation, before);
            return;
    }
    _view.setNeedsDisplay(true);
}
