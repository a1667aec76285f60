// The barcode keys of the document dictionary, after the base keys.

#include "barcodeengine/BarcodeTypes.h"
#include "barcode/ColorBarcode.h"
#include "symbologies1d/EANUPC.h"
#include "objects/DictionaryValues.h"
#include "platform/Archive.h"
#include "platform/Geometry.h"
#include "platform/Log.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <span>
#include <string>

namespace {

// Fixed-point texts ("%.4f", "%.2f") with '.' as the decimal point whatever
// the locale: the desktop session sets the user's locale, and a German one
// would write "0,7500", which reads back as 0.
std::string fixedText(double value, int precision) {
    char buf[512];
    const auto [end, error] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, precision);
    if (error != std::errc()) return "0";
    return std::string(buf, end);
}

std::string fixed4(double value) { return fixedText(value, 4); }
std::string fixed2(double value) { return fixedText(value, 2); }

// Integers written through "%d": 32-bit signed decimals.
std::string int32String(std::int64_t value) {
    return std::to_string(static_cast<std::int32_t>(value));
}

std::int32_t int32Value(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

bool isCompletedType(int type) { return type >= kUPCA && type <= kEAN8; }

}  // namespace

// The barcode keys in the order they are written.
extern const std::array<const char*, 31> kBarcodeDocumentKeys = {
    "BarcodeData",    "BarcodeH",           "BarcodeW",         "BarcodeSpaceW",   "BarcodeCharGap",
    "BarcodeRotate",  "BarcodeWAdjust",     "BarcodeType",      "BarcodeHRT",      "BarcodeSSymbol",
    "BarcodeESymbol", "BarcodePrintChChar", "BarcodeCheckSymb", "BarcodeBearers",  "BarcodeChange",
    "BarcodeFlags",   "BarcodeAttachment",  "BarcodeTextHeight", "BarcodeFont",    "ISBNFlag",
    "TextAlignKey",   "pdf417values",       "itf14TextGroups",  "ShowTextOnly",    "UseAddressBookDataKey",
    "UseVCardDataKey", "UseTemplate",       "HrtOffset",        "CharSpacingKey",  "SaveBarDataKey",
    "BarDataLength",
};

PropertyList ColorBarcode::propertyListRepresentation() const {
    PropertyList d = ColorRect::propertyListRepresentation();
    // With merge data on, the screen sizes the frame to the record shown,
    // which is the canvas's state and not the document's: the frame written
    // is the one for the first record, the record a document opens at, so
    // that what is written does not depend on where the navigator stood.
    if (_isDrawBarcode && isSeqActive() && _export == OutputScreen) {
        try {
            d.set("Bounds", stringFromRect(frameForRecord(recordAt(0))));
        } catch (const std::exception& e) {
            logText(e.what());
        }
    }
    const TBarInfo& b = _barInfo;
    const bool completed = isCompletedType(b.type);
    std::string data = completed ? getBarcodeString() : b.data();
    // A UPC or EAN barcode keeps its typed length, so that it reads back with
    // the same digits; data typed with an add-on (N + 1 or N + 4 digits) has
    // the check digit inserted before the add-on, and only the whole completed
    // string gives the same symbol again.
    std::int64_t length = b.strlength;
    if (completed) {
        const std::size_t typed = b.BarStr[0];
        const auto n = static_cast<std::size_t>(eanSymbolLength(b.type));
        if (typed == n + 1 || typed == n + 4) length = static_cast<std::int64_t>(data.size());
    }
    d.set("BarcodeData", data);
    d.set("BarcodeH", fixed4(b.barH));
    d.set("BarcodeW", fixed4(b.barW));
    d.set("BarcodeSpaceW", fixed4(b.spaceW));
    d.set("BarcodeCharGap", fixed4(b.chargap));
    d.set("BarcodeRotate", fixed4(b.rotate));
    d.set("BarcodeWAdjust", fixed4(b.widthAdjust));
    d.set("BarcodeType", int32String(b.type));
    d.set("BarcodeHRT", flagString(b.HRT));
    d.set("BarcodeSSymbol", flagString(b.sSymbol));
    d.set("BarcodeESymbol", flagString(b.eSymbol));
    d.set("BarcodePrintChChar", flagString(b.printChChar));
    d.set("BarcodeCheckSymb", flagString(b.CheckSymb));
    d.set("BarcodeBearers", flagString(b.bearers));
    d.set("BarcodeChange", flagString(b.change));
    d.set("BarcodeFlags", PropertyList(static_cast<std::int64_t>(b.flags)));
    d.set("BarcodeAttachment", int32String(b.attachment));
    d.set("BarcodeTextHeight", fixed2(b.TextHeight));
    d.set("BarcodeFont", PropertyList(archivedData(getFont())));
    d.set("ISBNFlag", int32String(b.isbnFormat));
    d.set("TextAlignKey", int32String(b.textAlign));
    d.set("pdf417values", int32String(b.pdf417values));
    d.set("itf14TextGroups", int32String(b.itf14TextGroups));
    d.set("ShowTextOnly", flagString(_seqInfo.textOnly()));
    d.set("UseAddressBookDataKey", flagString(_useABData));
    d.set("UseVCardDataKey", flagString(_useVCard));
    d.set("UseTemplate", PropertyList(static_cast<std::int64_t>(_useTemplate)));
    d.set("HrtOffset", PropertyList(static_cast<double>(b.hrtOffset)));
    d.set("CharSpacingKey", fixed4(_charSpace));
    if (_saveBarData) d.set("SaveBarDataKey", *_saveBarData);
    d.set("BarDataLength", int32String(length));
    return d;
}

void ColorBarcode::loadPropertyListRepresentation(const PropertyList& dict) {
    TBarInfo& b = _barInfo;
    // 1. The type first: the base setters behave by type. A number outside the
    // type table (a damaged document) keeps the new barcode's type.
    if (auto v = wholeValue(dict, "BarcodeType"))
        if (isValidBarType(static_cast<int>(std::clamp<std::int64_t>(*v, -1, 64)))) b.type = static_cast<std::int16_t>(*v);
    // 2. The base keys.
    ColorRect::loadPropertyListRepresentation(dict);
    // 3. The data.
    std::int64_t bytesRead = -1;
    if (auto v = textValue(dict, "BarcodeData")) {
        setData(*v);
        bytesRead = b.strlength;
    }
    // 4. Dimensions.
    auto measure = [&](const char* key, double& field) {
        if (auto v = measureValue(dict, key)) field = static_cast<float>(*v);
    };
    measure("BarcodeH", b.barH);
    measure("BarcodeW", b.barW);
    measure("BarcodeSpaceW", b.spaceW);
    measure("BarcodeCharGap", b.chargap);
    measure("BarcodeRotate", b.rotate);
    measure("BarcodeWAdjust", b.widthAdjust);
    // 5. Flags.
    auto flag = [&](const char* key, std::uint8_t& field) {
        if (dict.get(key)) field = isYes(dict, key) ? 1 : 0;
    };
    flag("BarcodeHRT", b.HRT);
    flag("BarcodeSSymbol", b.sSymbol);
    flag("BarcodeESymbol", b.eSymbol);
    flag("BarcodePrintChChar", b.printChChar);
    flag("BarcodeCheckSymb", b.CheckSymb);
    flag("BarcodeBearers", b.bearers);
    flag("BarcodeChange", b.change);
    // 6. Low bytes.
    if (auto v = wholeValue(dict, "BarcodeFlags")) b.flags = static_cast<std::uint8_t>(*v & 0xFF);
    if (auto v = wholeValue(dict, "BarcodeAttachment")) b.attachment = static_cast<std::uint8_t>(*v & 0xFF);
    // 7-8. Text.
    if (auto v = measureValue(dict, "BarcodeTextHeight")) b.TextHeight = *v;
    if (const PropertyList* v = dict.get("BarcodeFont"); v && v->isData()) {
        const PlistData& bytes = v->asData();
        if (std::optional<Font> font = unarchive<Font>(std::span<const std::uint8_t>(bytes.data(), bytes.size())))
            setSFont(*font);
    }
    // 9-10.
    b.isbnFormat = int32Value(wholeValue(dict, "ISBNFlag").value_or(0));
    if (auto v = wholeValue(dict, "TextAlignKey")) b.textAlign = int32Value(*v);
    if (auto v = wholeValue(dict, "pdf417values")) b.pdf417values = int32Value(*v);
    if (auto v = wholeValue(dict, "itf14TextGroups")) b.itf14TextGroups = int32Value(*v);
    // 11-13.
    _seqInfo.setTextOnly(isYes(dict, "ShowTextOnly"));
    if (dict.get("UseAddressBookDataKey")) _useABData = isYes(dict, "UseAddressBookDataKey");
    if (dict.get("UseVCardDataKey")) _useVCard = isYes(dict, "UseVCardDataKey");
    if (auto v = wholeValue(dict, "UseTemplate")) _useTemplate = int32Value(*v);
    // 14-15.
    if (auto v = measureValue(dict, "HrtOffset")) b.hrtOffset = static_cast<float>(*v);
    if (auto v = measureValue(dict, "CharSpacingKey")) _charSpace = static_cast<float>(*v);
    if (auto v = textValue(dict, "SaveBarDataKey")) _saveBarData = *v;
    // 16. The data length: never more than the bytes the record holds.
    const std::int64_t held = bytesRead >= 0 ? bytesRead : b.strlength;
    if (auto v = wholeValue(dict, "BarDataLength"))
        b.strlength = std::clamp<std::int64_t>(*v, 0, held);
    else
        b.strlength = std::min<std::int64_t>(b.BarStr[0], held);
    // 17. The symbol is measured. A frame the document holds is kept: a frame
    // sized apart from the bars (a barcode whose bars do not follow its
    // frame) reads back as it was saved; without one the frame fits the symbol.
    setDrawBarcode(true);
    updateframeSize();
    if (auto v = textValue(dict, "Bounds")) {
        const RectF stored = checkBounds(rectFromString(*v));
        if (stored.width > 0 && stored.height > 0 && _frameBounds != stored) applyFrameBounds(stored, false);
    }
}
