/*
 * Keeps a barcode's record, _barInfo, in step with its frame, its sequence counter and the stored
 * defaults. The constructor fills the record from the settings, and several setters write their
 * value back there, so the next new barcode starts with it. Undoable setters register a call of
 * themselves with the previous value, which makes the undo redoable in turn. Changes that affect
 * the symbol's size end in updateframeSize, which has to come after the record is complete. For
 * printing, a label's data is put into the record for one call and then taken out again.
 */
#include "barcode/ColorBarcode.h"

#include "barcodeengine/BarcodeTypes.h"
#include "symbologies1d/EANUPC.h"
#include "symbologies1d/Pharmacode.h"
#include "objects/ObjectHost.h"
#include "objects/SequenceDataFile.h"
#include "objects/specImage.h"
#include "platform/FontPanel.h"
#include "platform/Settings.h"
#include "platform/UndoManager.h"

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Initialising this constant registers the class, so that ColorRect can make a barcode from its
// name.
const bool kRegistered = ColorBarcode::registerClass();

// The length is passed because a string_view need not end in a zero byte; a zero byte inside the
// text makes it invalid.
bool isValidUTF8(std::string_view bytes) {
    return g_utf8_validate(bytes.data(), static_cast<gssize>(bytes.size()), nullptr);
}

// Whether a font of that name is installed (or stands in for a well-known
// face): a name that falls back to the last-resort face is not.
bool fontExists(const Font& font) {
    // Looked up once: the family a name that no system has resolves to.
    static const std::string lastResort = Font("Stripwise No Such Family", 12).resolvedFamily();
    const std::string resolved = font.resolvedFamily();
    if (resolved != lastResort) return true;
    // Resolving to the last-resort family counts as installed only when that family itself was
    // asked for, in upper or lower case.
    return g_ascii_strcasecmp(font.family().c_str(), lastResort.c_str()) == 0;
}

// Set on every step of a slider and for each selected barcode: the window
// saves once its main loop is idle.
void synchronizeSettings() { Settings::standard().synchronizeSoon(); }

}  // namespace

bool ColorBarcode::registerClass() {
    return ColorRect::registerGraphicClass("ColorBarcode",
                                           []() -> std::unique_ptr<ColorRect> { return std::make_unique<ColorBarcode>(); });
}

Colour ColorBarcode::Host::strokeColor() const {
    return _owner.strokeColor() ? *_owner.strokeColor() : Colour::black();
}

ColorBarcode::ColorBarcode(const RectF& frame) : ColorBarcode(frame, true) {}

// Does not measure in the delegated constructor, because setBarInfo measures once the record's
// values are in. setBarInfo also stores type and sizes as the defaults for later barcodes.
ColorBarcode::ColorBarcode(const TBarInfo& record, const RectF& frame) : ColorBarcode(frame, false) {
    // A PDF417 symbol takes the width of the frame it is given: that of a new
    // barcode, as when the type is chosen after the object is made.
    if (record.type == kPDF417) updateframeSize();
    setBarInfo(record);
}

// A member added to the class has to be listed here too, or the copy starts with its default. The
// font is shared, which is fine as it is const.
ColorBarcode::ColorBarcode(const ColorBarcode& other)
    : ColorRect(other),
      _barInfo(other._barInfo),
      _isDrawBarcode(other._isDrawBarcode),
      _saveBarData(other._saveBarData),
      _useABData(other._useABData),
      _useVCard(other._useVCard),
      _useTemplate(other._useTemplate),
      _charSpace(other._charSpace) {}

// The copy belongs to no view or group, so its setters ask no window to redraw.
std::unique_ptr<ColorBarcode> ColorBarcode::copyForOutput() const {
    std::unique_ptr<ColorBarcode> copy(new ColorBarcode(*this));
    copy->_mainView = nullptr;
    copy->_group = nullptr;
    copy->_editable = false;
    // The image keeps a prepared picture while it draws: each copy its own.
    copy->_image = _image ? _image->copy() : nullptr;
    return copy;
}

// The order of the steps matters: the data comes before the type, since setBarType works out
// Pharmacode sizes from it, and the sizes come before the type, which may replace them. The font
// is in place before the frame is measured.
ColorBarcode::ColorBarcode(const RectF& frame, bool measure) : ColorRect(frame) {
    (void)kRegistered;
    _fill = false;
    _isscalewithbox = false;
    _centeredImage = true;
    _drawsimg = false;
    _dragging = false;
    _isedit = false;
    _ximg_scale = 20;
    _yimg_scale = 20;
    _fixRatio = true;
    _lineWidth = 0;
    _isresizable = false;

    setData("12345678912");
    _barInfo.chargap = 1.0;
    _barInfo.rotate = 0;
    _barInfo.hrtOffset = 0;
    _barInfo.HRT = _barInfo.sSymbol = _barInfo.eSymbol = _barInfo.printChChar = _barInfo.CheckSymb = 1;
    _barInfo.bearers = 0;
    _barInfo.change = 1;
    _barInfo.attachment = 1;
    _barInfo.flags = 0;
    // Read by rowHeight as 3 (low four bits) and by codeAspect as 2 (the next four).
    _barInfo.pdf417values = 0x23;
    _barInfo.isbnFormat = 4;
    _barInfo.TextHeight = 12;

    Settings& defaults = Settings::standard();
    // 1-2: text spacing and alignment.
    _charSpace = defaults.hasKey("charSpace") ? defaults.floatForKey("charSpace") : 0.0f;
    _barInfo.textAlign = defaults.hasKey("textAlign") ? defaults.integerForKey("textAlign") : 2;
    // 3: the counter of the default data.
    initSeqValues();
    // 4-7: template and dimensions.
    _useTemplate = defaults.hasKey("QRCodeTemplate")
                       ? static_cast<std::int32_t>(defaults.integerForKey("QRCodeTemplate"))
                       : 5;
    _barInfo.barH = defaults.hasKey("barH") ? defaults.floatForKey("barH") : 1.0f;
    _barInfo.barW = _barInfo.spaceW = defaults.hasKey("barW") ? defaults.floatForKey("barW") : 14.0f;
    _barInfo.widthAdjust = defaults.hasKey("widthAdjust") ? defaults.floatForKey("widthAdjust") : -2.0f;
    // 8: the data last typed.
    if (defaults.hasKey("BarcodeDataString")) {
        std::string text = defaults.stringForKey("BarcodeDataString");
        if (!text.empty()) setData(text);
    }
    // 9: the type; a stored number outside the type table gives UPC-A.
    std::int64_t tag = defaults.hasKey("BarcodeTag") ? defaults.integerForKey("BarcodeTag") : std::int64_t{kUPCA};
    // Clamped before the cast to int, which could turn a large number into a small one: 4294967297
    // would become 1, but is tested as 64.
    setBarType(isValidBarType(static_cast<int>(std::clamp<std::int64_t>(tag, -1, 64))) ? static_cast<std::int32_t>(tag)
                                                                                          : std::int32_t{kUPCA});
    // 10-11: the text font.
    _barInfo.TextHeight = defaults.hasKey("TextHeight") ? defaults.floatForKey("TextHeight") : 12.0f;
    // Written as a negated comparison so that NaN is caught along with zero and negative heights;
    // isfinite catches infinity.
    if (!(_barInfo.TextHeight > 0) || !std::isfinite(_barInfo.TextHeight)) _barInfo.TextHeight = 12;
    // Without a font name, the label font of 12 points; a name that names no
    // installed font gives the label font at the text height.
    Font font = Font::systemFont(12);
    if (defaults.hasKey("fontName")) {
        Font named = Font::withName(defaults.stringForKey("fontName"), _barInfo.TextHeight);
        font = fontExists(named) ? named : Font::systemFont(_barInfo.TextHeight);
    }
    _barInfo.font = std::make_shared<const Font>(font);
    // 12: the frame fits the symbol.
    if (measure) updateframeSize();
    // 13: ITF-14 text groups.
    if (defaults.hasKey("itf14TextGroups")) {
        std::int64_t groups = defaults.integerForKey("itf14TextGroups");
        if (groups > 0) _barInfo.itf14TextGroups = groups;
    }
}

ColorBarcode::~ColorBarcode() {
    // The registered undo steps hold this pointer and must not outlive the object.
    if (UndoManager* um = undoManager()) um->removeAllActionsWithTarget(this);
}

bool ColorBarcode::canDrawsImage() const { return isImageOverlayType(_barInfo.type); }

float ColorBarcode::barHeight() const {
    return static_cast<float>(_barInfo.BarRect.bottom - _barInfo.BarRect.top);
}

// --- the record ------------------------------------------------------------------------

void ColorBarcode::setBarType(std::int32_t type) {
    _barInfo.type = static_cast<std::int16_t>(type);
    // Other types keep their sizes. A Pharmacode's are computed from the data now in the record,
    // so the data has to be set first; the frame is left to the caller.
    if (type != kPharmacode && type != kPharmacode2) return;
    const std::string value = _barInfo.shortData();
    const float resolution = static_cast<float>(kEngineResolution);
    if (type == kPharmacode2) {
        Pharmacode2 symbol(value);
        // The symbol measures in engine units: barW is kept in thousandths of an inch and barH in
        // inches. A width of a hundredth of kEngineResolution gives a barW of 10.
        _barInfo.barW = symbol.width() * 1000.0f / resolution;
        _barInfo.barH = symbol.height() / resolution;
        _barInfo.widthAdjust = 0;
    } else {
        Pharmacode symbol(value);
        _barInfo.barW = symbol.width() * 1000.0f / resolution;
        _barInfo.barH = symbol.height() / resolution;
        _barInfo.widthAdjust = symbol.widthAdjust() * 1000.0f / resolution;
    }
}

// Takes over the record field by field, but not textAlign, TextHeight or rotate, which stay as
// they are. The font goes through setSFont, which looks at the type, so the type is set before it.
void ColorBarcode::setBarInfo(const TBarInfo& record) {
    // Both are read before the record changes, to compare with afterwards.
    const std::int64_t previousLength = _barInfo.strlength;
    const RecordRule previousRule = recordRule();
    setData(record.data());
    _barInfo.type = record.type;
    _barInfo.barH = record.barH;
    _barInfo.barW = record.barW;
    _barInfo.spaceW = record.spaceW;
    _barInfo.chargap = record.chargap;
    _barInfo.widthAdjust = record.widthAdjust;
    _barInfo.HRT = record.HRT;
    _barInfo.sSymbol = record.sSymbol;
    _barInfo.eSymbol = record.eSymbol;
    _barInfo.printChChar = record.printChChar;
    _barInfo.CheckSymb = record.CheckSymb;
    _barInfo.hrtOffset = record.hrtOffset;
    _barInfo.bearers = record.bearers;
    _barInfo.attachment = record.attachment;
    _barInfo.isbnFormat = record.isbnFormat;
    _barInfo.flags = record.flags;
    _barInfo.pdf417values = record.pdf417values;
    _barInfo.itf14TextGroups = record.itf14TextGroups;
    if (_barInfo.strlength != previousLength) initSeqValues();
    if (record.font) setSFont(*record.font);
    // A type that cuts the data file into records another way loads it anew.
    if (recordRule() != previousRule && _seqInfo.isFile() && !_seqInfo.path().empty()) getseq_datafile();

    Settings& defaults = Settings::standard();
    defaults.setInteger(_barInfo.type, "BarcodeTag");
    defaults.setFloat(static_cast<float>(_barInfo.barH), "barH");
    defaults.setFloat(static_cast<float>(_barInfo.barW), "barW");
    defaults.setFloat(static_cast<float>(_barInfo.widthAdjust), "widthAdjust");
    synchronizeSettings();
    updateframeSize();
}

// The undoable form of setBarInfo. The given font replaces the record's own, and a null info
// stands for a default record.
void ColorBarcode::setBarInfoObject(const BarInfo* info, const Font& font) {
    const TBarInfo previous = _barInfo;
    // Shared because the undo closure needs the old record after this call has returned.
    auto snapshot = std::make_shared<BarInfo>(previous);
    const Font previousFont = getFont();
    registerUndo([this, snapshot, previousFont] { setBarInfoObject(snapshot.get(), previousFont); }, {});
    TBarInfo record = info ? info->getBarInfo() : TBarInfo{};
    record.font = std::make_shared<const Font>(font);
    setBarInfo(record);
    if (_mainView) _mainView->invalidateGraphic(this);
}

// An unchanged value returns before registering, so it leaves no empty undo step. The three
// setters below for saved data, vCard and template follow the same pattern.
void ColorBarcode::setUseAddressData(bool on) {
    if (on == _useABData) return;
    const bool previous = _useABData;
    registerUndo([this, previous] { setUseAddressData(previous); }, {});
    _useABData = on;
}

void ColorBarcode::setSaveBarData(std::optional<std::string> text) {
    if (text == _saveBarData) return;
    registerUndo([this, previous = _saveBarData] { setSaveBarData(previous); }, {});
    _saveBarData = std::move(text);
}

void ColorBarcode::setUseVCardData(bool on) {
    if (on == _useVCard) return;
    const bool previous = _useVCard;
    registerUndo([this, previous] { setUseVCardData(previous); }, {});
    _useVCard = on;
}

void ColorBarcode::setUseTemplate(std::int32_t tag) {
    if (tag == _useTemplate) return;
    const std::int32_t previous = _useTemplate;
    registerUndo([this, previous] { setUseTemplate(previous); }, {});
    _useTemplate = tag;
}

std::string ColorBarcode::getBarcodeString() const {
    std::string text;
    switch (_barInfo.type) {
    case kUPCA: case kUPCE: case kEAN13: case kEAN8:
    case kISBN: case kISSN: case kISBNPrefixText: case kISMN: case kISBNBothTexts:
        // Data typed with a 2- or 5-digit add-on keeps it behind the check digit.
        text = eanBarcodeString(_barInfo);
        break;
    default:
        text = _barInfo.shortData();
        break;
    }
    // Data that is not valid UTF-8, such as binary content, gives an empty string.
    return isValidUTF8(text) ? text : std::string();
}

// --- human-readable text ----------------------------------------------------------------

Font ColorBarcode::getFont() const { return _barInfo.font ? *_barInfo.font : Font::systemFont(12); }

// Without a font nothing happens. Otherwise the font also becomes the default for new barcodes:
// the constructor reads back its size and PostScript name.
void ColorBarcode::setSFont(const std::optional<Font>& font) {
    if (!font) return;
    const Font previous = getFont();
    registerUndo([this, previous] { setSFont(previous); }, {});
    _barInfo.font = std::make_shared<const Font>(*font);
    Settings& defaults = Settings::standard();
    defaults.setFloat(static_cast<float>(font->size()), "TextHeight");
    defaults.setObject(PropertyList(font->postScriptName()), "fontName");
    synchronizeSettings();
    // The present frame is marked for redrawing before measuring below may change it.
    if (_mainView) _mainView->setNeedsDisplayInRect(_frameBounds);
    if (barTypeHas(_barInfo.type, BarAbility::MeasuredWithFont)) updateframeSize();
}

void ColorBarcode::setTextSize(const Font& font) {
    // The text may be as tall as the bars, half of that for the ISBN-like types with one text and
    // a third with both. A barH of 1.0 with kISBNBothTexts allows a third of kEngineResolution.
    double maximum = kEngineResolution * _barInfo.barH;
    switch (_barInfo.type) {
    case kISBN: case kISSN: case kISBNPrefixText: case kISMN: maximum /= 2; break;
    case kISBNBothTexts: maximum /= 3; break;
    default: break;
    }
    setSFont(font.size() > maximum ? font.withSize(maximum) : font);
}

void ColorBarcode::setHrtOffset(float offset) {
    const float previous = _barInfo.hrtOffset;
    registerUndo([this, previous] { setHrtOffset(previous); }, {});
    // Invalidated before and after the change, so that both the old and the new place of the text
    // are redrawn.
    if (_mainView) _mainView->invalidateGraphic(this);
    _barInfo.hrtOffset = offset;
    if (_mainView) _mainView->invalidateGraphic(this);
    updateframeSize();
}

void ColorBarcode::setCharacterSpacing(float spacing) {
    const float previous = static_cast<float>(_charSpace);
    registerUndo([this, previous] { setCharacterSpacing(previous); }, {});
    if (_mainView) _mainView->invalidateGraphic(this);
    _charSpace = spacing;
    if (_mainView) _mainView->invalidateGraphic(this);
    Settings::standard().setFloat(spacing, "charSpace");
    synchronizeSettings();
}

// Shares the width left beside quiet zone and text among n places. With a frame of 100, a quiet
// zone of 10, a text 20 wide and n of 7, the answer is 10; it is negative when the text does not
// fit.
float ColorBarcode::maxCharacterSpacing() const {
    // Returns 2 to the power of 63, in effect no limit.
    if (_barInfo.BarStr[0] < 2) return 9.223372036854775808e18f;
    std::string text = hrtTextFromBytes(_barInfo.shortData());
    const int type = _barInfo.type;
    const bool dataBar = isBarTypeOfFamily(type, BarcodeFamily::DataBar);
    if (dataBar) {
        text = "(01)" + text;
        // The 0 takes the room of the check digit.
        if (_barInfo.CheckSymb) text += "0";
    }
    // Counts characters, not bytes. A Code 39 text "ABC" with CheckSymb on gives 3 + 2 + 2 = 7.
    double n = static_cast<double>(g_utf8_strlen(text.c_str(), static_cast<gssize>(text.size())));
    n += _barInfo.CheckSymb ? 2 : 1;
    // The Code 39 types (those with a character gap) add their start and stop characters.
    if (barTypeHas(type, BarAbility::CharGap)) n += 2;
    const double textWidth = getFont().widthOfString(text);
    const double quietZone = kEngineResolution * measuringOptions().spaceAroundBarcode;
    return static_cast<float>((_frameBounds.width - quietZone - textWidth) / n);
}

void ColorBarcode::setTextAlign(std::int32_t align) {
    _barInfo.textAlign = align;
    if (_mainView) _mainView->invalidateGraphic(this);
    Settings::standard().setInteger(align, "textAlign");
    synchronizeSettings();
}

bool ColorBarcode::canAlign() const { return _barInfo.HRT && isTextAlignmentType(_barInfo.type); }

// --- PDF417 ------------------------------------------------------------------------------

std::int32_t ColorBarcode::rowHeight() const {
    // The low four bits of pdf417values; other types answer 0.
    return _barInfo.type == kPDF417 ? static_cast<std::int32_t>(_barInfo.pdf417values & 0x0F) : 0;
}

void ColorBarcode::setRowHeight(std::int32_t rows) {
    // Keeps the aspect bits and cuts rows to four bits: 5 turns 0x23 into 0x25, while 18 (0x12) is
    // stored as 2.
    _barInfo.pdf417values = (_barInfo.pdf417values & 0xF0) | (rows & 0x0F);
    updateframeSize();
}

std::int32_t ColorBarcode::codeAspect() const {
    return _barInfo.type == kPDF417 ? static_cast<std::int32_t>((_barInfo.pdf417values >> 4) & 0x0F) : 0;
}

void ColorBarcode::setCodeAspect(std::int32_t aspect) {
    // Keeps the row bits: an aspect of 4 turns 0x23 into 0x43.
    _barInfo.pdf417values = (_barInfo.pdf417values & 0x0F) | ((aspect & 0x0F) << 4);
    updateframeSize();
}

// --- merge data ----------------------------------------------------------------------------

bool ColorBarcode::makeSeqBarData(std::int64_t n) {
    // When there is no value for n, data and frame stay untouched and the caller gets false.
    std::optional<std::string> value = makeSeqData(n);
    if (!value) return false;
    setData(*value);
    updateframeSize();
    return true;
}

RecordRule ColorBarcode::recordRule() const {
    return isBlankLineRecordType(_barInfo.type) ? RecordRule::BlankLineBlocks : RecordRule::Lines;
}

void ColorBarcode::emptyseq_datafile() { _seqInfo.setSdata({}); }

// Puts the data of the view's current record into the record passed in, not into _barInfo. A
// non-empty typed list wins over the data file, even when the index lies past its end; the text
// then stays as it was. Without a view, record 0 is used.
void ColorBarcode::modifyTextInBarinfo(TBarInfo& record) {
    const std::int64_t index = _mainView ? _mainView->drawingOptions().record : 0;
    if (index < 0) return;
    const auto at = static_cast<std::uint64_t>(index);
    std::optional<std::string> value;
    if (!_ed.array().empty()) {
        if (at < _ed.array().size()) value = _ed.array()[at];
    } else if (at < fileRecords().size()) {
        value = fileRecords()[at];
    }
    if (value) record.setData(*value);
}

// Splits the data into prefix, counter and postamble around its last run of digits. "AB1234567-X"
// gives "AB12", "34567" and "-X", as the counter takes at most five digits.
void ColorBarcode::initSeqValues() {
    const std::string data = _barInfo.data();
    Sequence& seq = _seqInfo;
    // Parts that already join to the data are kept, so a split chosen another way survives.
    if (seq.prefix() + seq.counter() + seq.postamble() == data) return;
    // The last digit, then the run of digits that ends there (at most five).
    std::size_t end = data.size();
    while (end > 0 && !(data[end - 1] >= '0' && data[end - 1] <= '9')) --end;
    // Without a digit there is nothing to count, and the whole text becomes the postamble.
    if (end == 0) {
        seq.setPrefix("");
        seq.setCounter("");
        seq.setPostamble(data);
        return;
    }
    std::size_t start = end;
    while (start > 0 && end - start < 5 && data[start - 1] >= '0' && data[start - 1] <= '9') --start;
    seq.setPrefix(data.substr(0, start));
    seq.setCounter(data.substr(start, end - start));
    seq.setPostamble(data.substr(end));
}

bool ColorBarcode::isTextOnly(const TBarInfo& record) const {
    return _seqInfo.textOnly() && isTextOnlyCapableType(record.type);
}

void ColorBarcode::setSequence() {
    updateframeSize();
    ColorRect::setSequence();
}

void ColorBarcode::updateframeSize() { updateframeSize(_barInfo, true); }

void ColorBarcode::printFrame(DrawingContext& ctx, const DrawingOptions& drawing, const RectF& aRect, std::int32_t label_num) {
    // The label's value and the frame it needs come and go unseen: printing
    // leaves no undo step (which would also drop what could be redone) and
    // gives the object back as it found it. Measuring the kept value again
    // instead would refit a frame sized apart from its bars, and every label
    // after the first would be drawn in that refitted frame.
    const UndoRegistrationPause pause(undoManager());
    const TBarInfo kept = _barInfo;
    const RectF keptFrame = _frameBounds;
    // A label without a value is not printed; nothing has changed yet, so there is nothing to put
    // back.
    if (_seqInfo.isPresent() && !makeSeqBarData(label_num)) return;
    // Set only for the length of the base class's printing.
    _printedRecord = label_num;
    ColorRect::printFrame(ctx, drawing, aRect, label_num);
    _printedRecord.reset();
    _barInfo = kept;
    applyFrameBounds(keptFrame, false);
}

// Replaces matches from left to right without looking at the inserted text again: "aa" by "b" in
// "aaa" gives "ba".
std::string ColorBarcode::replaceInCString(std::string_view text, std::string_view pattern,
                                           std::string_view replacement) {
    // An empty pattern would match at each position without moving start, and the loop would not
    // end.
    if (pattern.empty()) return std::string(text);
    std::string out;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(pattern, start)) != std::string_view::npos; start = at + pattern.size()) {
        out.append(text.substr(start, at - start));
        out.append(replacement);
    }
    out.append(text.substr(start));
    return out;
}
