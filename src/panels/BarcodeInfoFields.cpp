// The barcode panel's getters, which sum the selection up in what one control
// shows, and its setters, which write a control's value into the selected
// barcodes through the one barcode edit (applyBarcodeEdit).

#include "panels/BarcodeInfo.h"

#include "barcodeengine/BarInfo.h"
#include "barcodeengine/BarcodeTypes.h"
#include "barcode/ColorBarcode.h"
#include "canvas/BarcodeEdit.h"
#include "objects/ColorRect.h"
#include "platform/Settings.h"
#include "platform/UndoManager.h"

#include <glib.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

using C = BarcodeInfoControl;

// "%.Nf" of a value, with a decimal point in every locale.
std::string fixed(double value, int decimals) {
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

// The highest PDF417 correction level.
constexpr int kMaxPdf417Level = 8;

}  // namespace

// --- getters --------------------------------------------------------------------------------

std::string BarcodeInfo::barData() const {
    ColorBarcode* b = firstBarcode();
    if (!b) return {};
    std::string data = b->barInfo().data();
    // A text view shows text: data that is not UTF-8 (from a damaged document) shows empty.
    return g_utf8_validate(data.data(), static_cast<gssize>(data.size()), nullptr) ? data : std::string();
}

int BarcodeInfo::barType() const {
    ColorBarcode* b = firstBarcode();
    return b ? b->barType() : -1;
}

std::string BarcodeInfo::barWidth() const {
    ColorBarcode* b = firstBarcode();
    return b ? fixed(convertFromInches(static_cast<float>(b->barInfo().barW / 1000)), 4) : std::string();
}

std::string BarcodeInfo::barAdjust() const {
    ColorBarcode* b = firstBarcode();
    return b ? fixed(convertFromInches(static_cast<float>(b->barInfo().widthAdjust / 1000)), 4) : std::string();
}

std::string BarcodeInfo::barHeight() const {
    ColorBarcode* b = firstBarcode();
    return b ? fixed(convertFromInches(static_cast<float>(b->barInfo().barH)), 3) : std::string();
}

int BarcodeInfo::barGap() const {
    ColorBarcode* b = firstBarcode();
    const double gap = b ? b->barInfo().chargap : 0;
    return std::isfinite(gap) ? static_cast<int>(std::clamp(gap, -1e6, 1e6)) : 0;
}

int BarcodeInfo::attachment() const {
    ColorBarcode* b = firstBarcode();
    return b ? b->barInfo().attachment : 0;
}

int BarcodeInfo::isbnPattern() const {
    ColorBarcode* b = firstBarcode();
    return b ? static_cast<int>(std::clamp<std::int64_t>(b->barInfo().isbnFormat, -1, 1 << 20)) : 0;
}

int BarcodeInfo::itfTextGroups() const {
    ColorBarcode* b = firstBarcode();
    return b ? static_cast<int>(std::clamp<std::int64_t>(b->barInfo().itf14TextGroups, -1, 1 << 20)) : 0;
}

int BarcodeInfo::commonFlag(bool (*on)(const TBarInfo&), bool stopAtFixedCode128) const {
    std::optional<bool> common;
    for (ColorBarcode* b : selectedBarcodes()) {
        const TBarInfo& record = b->barInfo();
        // The three Code 128 types of one code set have no check character to
        // show: the summary ends before them.
        if (stopAtFixedCode128 && (record.type == kCode128B || record.type == kCode128A || record.type == kCode128C))
            break;
        const bool value = on(record);
        if (common && *common != value) return -1;
        common = value;
    }
    return common.value_or(false) ? 1 : 0;
}

int BarcodeInfo::checkSymb() const { return commonFlag([](const TBarInfo& r) { return r.CheckSymb != 0; }); }
int BarcodeInfo::bearers() const { return commonFlag([](const TBarInfo& r) { return r.bearers != 0; }); }
int BarcodeInfo::fnc1() const { return commonFlag([](const TBarInfo& r) { return (r.flags & 1) != 0; }); }
int BarcodeInfo::hrt() const { return commonFlag([](const TBarInfo& r) { return r.HRT != 0; }); }
int BarcodeInfo::sysNumber() const { return commonFlag([](const TBarInfo& r) { return r.sSymbol != 0; }); }
int BarcodeInfo::checkChar() const { return commonFlag([](const TBarInfo& r) { return r.eSymbol != 0; }, true); }
int BarcodeInfo::startEnd() const { return commonFlag([](const TBarInfo& r) { return r.printChChar != 0; }); }

float BarcodeInfo::hrtOffset() const {
    ColorBarcode* b = firstBarcode();
    return b ? convertFromPoints(b->hrtOffset()) : 0;
}

int BarcodeInfo::useDims() const {
    const std::vector<ColorBarcode*> barcodes = selectedBarcodes();
    return !barcodes.empty() && !barcodes.back()->isResizable() ? 1 : 0;
}

int BarcodeInfo::labelAlignment() const {
    ColorBarcode* b = firstBarcode();
    return b ? static_cast<int>(b->labelAlignment()) : 0;
}

// The level shown is the level QR symbols are drawn with: an absent or
// unknown stored level draws M.
int BarcodeInfo::errorLevel() const { return ColorBarcode::qrErrorLevel(currentBarcodeSettings()); }

int BarcodeInfo::errorPdf417Level() const {
    return static_cast<int>(
        std::clamp<std::int64_t>(Settings::standard().integerForKey("pdf417CorrectionLevel"), 0, kMaxPdf417Level));
}

int BarcodeInfo::useAddressData() const {
    ColorBarcode* b = firstBarcode();
    return b && b->useAddressData() ? 1 : 0;
}

int BarcodeInfo::usevCardData() const {
    ColorBarcode* b = firstBarcode();
    return b && !b->useVCardData() ? 1 : 0;
}

int BarcodeInfo::useTemplate() const {
    ColorBarcode* b = firstBarcode();
    return b ? b->useTemplate() : 0;
}

// The numbering getters read the first numbering object, and only while its
// numbering is on.

int BarcodeInfo::serialize() const {
    ColorRect* o = firstNumberingObject();
    return o && o->getSequence().isPresent() ? 1 : 0;
}

namespace {
const Sequence* numbering(ColorRect* o) { return o && o->getSequence().isPresent() ? &o->getSequence() : nullptr; }
}  // namespace

std::string BarcodeInfo::prefix() const {
    const Sequence* s = numbering(firstNumberingObject());
    return s ? s->prefix() : std::string();
}

std::string BarcodeInfo::counter() const {
    const Sequence* s = numbering(firstNumberingObject());
    return s ? s->counter() : std::string();
}

std::string BarcodeInfo::postamble() const {
    const Sequence* s = numbering(firstNumberingObject());
    return s ? s->postamble() : std::string();
}

std::string BarcodeInfo::increment() const {
    const Sequence* s = numbering(firstNumberingObject());
    return s ? s->increment() : std::string();
}

std::string BarcodeInfo::repeatTimes() const {
    const Sequence* s = numbering(firstNumberingObject());
    return s ? std::to_string(s->repeat()) : std::string();
}

std::string BarcodeInfo::repeatFromFile() const {
    const Sequence* s = numbering(firstNumberingObject());
    return s ? std::to_string(s->repeatFile()) : std::string();
}

int BarcodeInfo::textOnly() const {
    ColorBarcode* b = firstBarcode();
    return b && b->getSequence().isPresent() && b->getSequence().textOnly() ? 1 : 0;
}

std::string BarcodeInfo::location() const {
    const Sequence* s = numbering(firstNumberingObject());
    return s ? s->path() : std::string();
}

int BarcodeInfo::sequenceMode() const {
    ColorRect* o = firstNumberingObject();
    return o && o->getSequence().isFile() ? 1 : 0;
}

// --- the record edit ---------------------------------------------------------------------------

void BarcodeInfo::editBarcodes(const std::function<bool(TBarInfo&)>& edit, const BarcodeEditRules& rules) {
    // The panel's edits join the undo group of the action under way.
    applyBarcodeEdit(selectedBarcodes(), edit, rules);
}

void BarcodeInfo::setOption(const std::function<bool(TBarInfo&)>& edit, const BarcodeEditRules& rules) {
    {
        ActionScope scope(*this);
        editBarcodes(edit, rules);
        redrawAll();
        changed();
        updateBarValues();
    }
    makeRectViewKey();
}

namespace {

// An edit that gives one field of the record a value (nothing when it has it).
template <typename Field, typename Value>
std::function<bool(TBarInfo&)> fieldEdit(Field TBarInfo::*field, Value value) {
    return [field, value](TBarInfo& r) {
        if (r.*field == value) return false;
        r.*field = static_cast<Field>(value);
        return true;
    };
}

// A length typed in the unit as thousandths of an inch: the inches times 1000
// in double precision, kept to single precision as the record has always had it.
double thousandths(float inches) { return static_cast<float>(static_cast<double>(inches) * 1000.0); }

}  // namespace

// --- dimensions -----------------------------------------------------------------------------------

// The field and its stepper both show the stored value afterwards, each
// with its own rounding (updateBarValues), whichever of them acted.
void BarcodeInfo::setBarWidth(BarcodeInfoControl, double value) {
    ActionScope scope(*this);
    const double width = thousandths(convertToInches(static_cast<float>(value)));
    editBarcodes([&](TBarInfo& r) {
        if (r.barW == width && r.spaceW == width) return false;
        r.barW = r.spaceW = width;
        return true;
    });
    if (!selection().empty()) {
        updateBarValues();
        redrawAll();
        makeRectViewKey();
    }
    changed();
}

void BarcodeInfo::setBarAdjust(BarcodeInfoControl, double value) {
    {
        ActionScope scope(*this);
        editBarcodes(fieldEdit(&TBarInfo::widthAdjust, thousandths(convertToInches(static_cast<float>(value)))));
        if (!selection().empty()) {
            updateBarValues();
            redrawAll();
            makeRectViewKey();
        }
    }
    changed();
}

void BarcodeInfo::setBarHeight(BarcodeInfoControl sender, double value) {
    {
        ActionScope scope(*this);
        editBarcodes(fieldEdit(&TBarInfo::barH, static_cast<double>(convertToInches(static_cast<float>(value)))));
        if (!selection().empty()) {
            updateBarValues();
            redrawAll();
            // Only the stepper gives the keyboard back: a typed height leaves
            // it where the user tabbed to.
            if (sender == C::spBarHeight) makeRectViewKey();
        }
    }
    changed();
}

// --- options ------------------------------------------------------------------------------------

void BarcodeInfo::setFlag(std::uint8_t TBarInfo::*field, int state) {
    const std::uint8_t on = state == 1 ? 1 : 0;
    setOption([&](TBarInfo& r) {
        if ((r.*field != 0) == (on != 0)) return false;
        r.*field = on;
        return true;
    });
}

void BarcodeInfo::setHRT(int state) { setFlag(&TBarInfo::HRT, state); }
void BarcodeInfo::setSysNumber(int state) { setFlag(&TBarInfo::sSymbol, state); }
void BarcodeInfo::setCheckChar(int state) { setFlag(&TBarInfo::eSymbol, state); }
void BarcodeInfo::setStartEnd(int state) { setFlag(&TBarInfo::printChChar, state); }
void BarcodeInfo::setBearers(int state) { setFlag(&TBarInfo::bearers, state); }
// The check-character box follows (updateBarValues enables the controls again).
void BarcodeInfo::setCheckSymb(int state) { setFlag(&TBarInfo::CheckSymb, state); }

void BarcodeInfo::setFnc1() {
    // Each barcode's own bit flips, whatever the box shows, so barcodes
    // that differed keep differing.
    setOption([](TBarInfo& r) {
        r.flags ^= 1;
        return true;
    });
}

void BarcodeInfo::setBarGap(int chargap) {
    {
        ActionScope scope(*this);
        BarcodeEditRules rules;
        // Only the Code 39 family has a gap between characters.
        rules.takes = [](const ColorBarcode& b) { return barTypeHas(b.barType(), BarAbility::CharGap); };
        editBarcodes(fieldEdit(&TBarInfo::chargap, chargap), rules);
        if (!selection().empty()) redrawAll();
        changed();
        updateBarValues();
    }
    makeRectViewKey();
}

void BarcodeInfo::setISBNPattern(int row) { setOption(fieldEdit(&TBarInfo::isbnFormat, row)); }

void BarcodeInfo::setItfTextGroups(int grouping) {
    BarcodeEditRules rules;
    // New barcodes start with the grouping last chosen.
    rules.storeDefaults = [grouping] {
        Settings& defaults = Settings::standard();
        defaults.setInteger(grouping, "itf14TextGroups");
        defaults.synchronize();
    };
    setOption(fieldEdit(&TBarInfo::itf14TextGroups, grouping), rules);
}

void BarcodeInfo::setAttachment(int tag) { setOption(fieldEdit(&TBarInfo::attachment, tag)); }

void BarcodeInfo::setHrtOffset(BarcodeInfoControl sender, double value, bool moveFocus) {
    const float points = convertToPoints(static_cast<float>(value));
    {
        ActionScope scope(*this);
        for (ColorBarcode* b : selectedBarcodes())
            if (b->hrtOffset() != points) b->setHrtOffset(points);
    }
    if (sender == C::spHrtOffset)
        _controls.showNumber(C::tvHrtOffset, value);
    else
        _controls.setValue(C::spHrtOffset, value);
    changed();
    if (moveFocus) makeRectViewKey();
}

void BarcodeInfo::setUseDims(int state) {
    {
        ActionScope scope(*this);
        const bool resizable = state != 1;
        bool any = false;
        for (ColorBarcode* b : selectedBarcodes()) {
            any = true;
            // The object's own flag: the 2-D types resize whatever it says.
            if (b->ColorRect::isResizable() != resizable) b->setResizable(resizable);
        }
        if (any) {
            redrawAll();
            changed();
            if (ObjectInfoServices* inspector = _view.objectInfoOutlet()) inspector->enableControls();
        }
        updateBarValues();
    }
    makeRectViewKey();
}

void BarcodeInfo::setLabelAlignment(int tag) {
    ActionScope scope(*this);
    for (ColorBarcode* b : selectedBarcodes())
        if (static_cast<int>(b->labelAlignment()) != tag) b->setLabelAlignment(tag);
    redrawAll();
    changed();
    updateBarValues();
}

// --- correction levels ------------------------------------------------------------------------

// Program-wide: every QR symbol is drawn with the level last chosen.
void BarcodeInfo::setErrorLevel(int level) {
    Settings& defaults = Settings::standard();
    defaults.setInteger(level, "QRCodeErrorLevel");
    defaults.synchronize();
    _controls.setState(C::errLevel, errorLevel());
    _view.setNeedsDisplay(true);
}

void BarcodeInfo::setPdf417ErrorLevel(int level) {
    level = std::clamp(level, 0, kMaxPdf417Level);
    Settings& defaults = Settings::standard();
    defaults.setInteger(level, "pdf417CorrectionLevel");
    defaults.synchronize();
    _controls.setValue(C::slPdf417Level, level);
    _controls.setText(C::tfCorrection, std::to_string(level));
    // A PDF417 symbol is measured from its level: every one on the label
    // takes its new size.
    for (const GraphicPtr& o : _view.getRects())
        if (auto* b = dynamic_cast<ColorBarcode*>(o.get()); b && b->barType() == kPDF417) b->updateframeSize();
    _view.setNeedsDisplay(true);
}

void BarcodeInfo::discloseBarData(int state) {
    _controls.setState(C::discloseData, state == 1 ? 1 : 0);
    enableBarcodeControls();
}
