// The document dictionary of a drawing object: the keys it writes, the order
// in which it reads them back, and the factory that picks the class.

#include "objects/ColorRect.h"

#include "objects/ColorLine.h"
#include "objects/ColorOval.h"
#include "objects/ColourArchiveCache.h"
#include "objects/DictionaryValues.h"
#include "objects/ObjectHost.h"
#include "objects/TextArchiveCache.h"
#include "platform/Archive.h"
#include "platform/UndoManager.h"

#include <cmath>
#include <limits>
#include <map>
#include <type_traits>

namespace {

// Values outside the 32-bit range saturate instead of wrapping: a stored 3000000000 becomes
// 2147483647, and -3000000000 becomes -2147483648.
std::int32_t clampToInt32(std::int64_t v) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

template <class T>
PropertyList archived(const T& value) {
    return PropertyList(archivedData(value));
}

// For a Colour argument, overload resolution prefers this plain function to the template above, so
// colours are written through colour_archive, the same pair of routines unarchivedValue uses to
// read them.
PropertyList archived(const Colour& colour) { return PropertyList(colour_archive::archived(colour)); }

// The value archived under key: nothing when the key is absent; an empty
// optional inside when it is present but holds no such value.
template <class T>
std::optional<std::optional<T>> unarchivedValue(const PropertyList& dict, std::string_view key) {
    const PropertyList* v = dict.get(key);
    if (!v) return std::nullopt;
    // The outer optional is engaged here and the inner one empty. A caller testing just the outer
    // level therefore still runs, and hands its setter an empty colour instead of skipping the
    // key.
    if (!v->isData()) return std::optional<T>();
    const PlistData& bytes = v->asData();
    // The type is chosen at compile time: colours and texts have archive routines of their own,
    // and anything else, such as a date or a list of strings, goes through the generic unarchive.
    if constexpr (std::is_same_v<T, Colour>) return colour_archive::unarchived(bytes);
    else if constexpr (std::is_same_v<T, AttributedText>) return text_archive::unarchived(bytes);
    else return unarchive<T>(std::span<const std::uint8_t>(bytes.data(), bytes.size()));
}

// The table is built on the first call, so registration works even from another file's static
// initialiser. The transparent comparator std::less<> allows lookups by string types other than
// std::string. ColorBarcode has no entry until registerGraphicClass adds one.
std::map<std::string, ColorRect::GraphicFactory, std::less<>>& graphicClasses() {
    static std::map<std::string, ColorRect::GraphicFactory, std::less<>> classes = {
        {"ColorRect", [] { return std::make_unique<ColorRect>(); }},
        {"ColorLine", []() -> std::unique_ptr<ColorRect> { return std::make_unique<ColorLine>(); }},
        {"ColorOval", []() -> std::unique_ptr<ColorRect> { return std::make_unique<ColorOval>(); }},
    };
    return classes;
}

}  // namespace

// --- factory ----------------------------------------------------------------------

bool ColorRect::registerGraphicClass(std::string_view className, GraphicFactory factory) {
    // Documents name only the four drawing classes.
    if (!factory || (className != "ColorRect" && className != "ColorLine" && className != "ColorOval" &&
                     className != "ColorBarcode"))
        return false;
    // Registering a name again replaces the earlier factory, the three built-in ones included.
    graphicClasses()[std::string(className)] = factory;
    return true;
}

// Yields null for a missing or non-text class name, a name without a factory, a text over the
// limit, or a factory that returns null. The refusal message is set for the oversized text alone,
// so a caller can tell that case from the others; otherwise the string is left as it was.
std::unique_ptr<ColorRect> ColorRect::graphicWithPropertyListRepresentation(const PropertyList& dict,
                                                                          ObjectHost* view,
                                                                          std::string* refusal) {
    const PropertyList* name = dict.get("Class");
    if (!name || !name->isString()) return nullptr;
    auto it = graphicClasses().find(name->asString());
    if (it == graphicClasses().end()) return nullptr;
    // The archive holds at least two thirds of the text's UTF-8 bytes (it may
    // store the text as UTF-16): only a large one is decoded here to be measured.
    if (const PropertyList* text = dict.get("Text"); text && text->isData() && text->asData().size() * 2 > kMaxTextBytes) {
        // Doubling the archive size in the test above errs on the side of decoding. With a limit
        // of 900 bytes, a 901-byte text may take just 601 archived bytes, and 1202 exceeds 900, so
        // it is measured exactly here. A text that cannot be decoded is not refused; the object
        // then loads without it.
        if (auto t = unarchivedValue<AttributedText>(dict, "Text"); t && *t && (*t)->string().size() > kMaxTextBytes) {
            if (refusal) *refusal = kTextTooLongMessage;
            return nullptr;
        }
    }
    std::unique_ptr<ColorRect> graphic = it->second();
    if (!graphic) return nullptr;
    // The host is set before loading, so the setters called while the dictionary is read already
    // run on an object that has its view.
    graphic->setMainView(view);
    graphic->loadPropertyListRepresentation(dict);
    return graphic;
}

// Each component is judged alone, so one bad number does not discard the rest: {NaN, 10, 70000,
// 50} becomes {0, 10, 100, 50}. A magnitude of exactly 65535 already counts as bad, while smaller
// negative sizes pass unchanged.
RectF ColorRect::checkBounds(const RectF& r) {
    auto bad = [](double v) { return !std::isfinite(v) || std::fabs(v) >= 65535; };
    return {bad(r.x) ? 0 : r.x, bad(r.y) ? 0 : r.y, bad(r.width) ? 100 : r.width, bad(r.height) ? 100 : r.height};
}

// --- text ---------------------------------------------------------------------------

void ColorRect::setFont(const Font& font) {
    // Drawing objects keep their fonts in their text runs; the text view's own
    // whole-text font setting does nothing here.
    (void)font;
}

// The old text is captured before the assignment; afterwards it would be lost to undo. Running the
// undo step calls this method again, which registers the reverse change in turn. Passing the
// object's own text returns early, with no undo step and no change notice.
void ColorRect::setContents(const AttributedText& text) {
    if (&text == &_text) return;
    // The copy of the old text is made only when an undo step keeps it.
    if (undoManager()) registerUndo([this, old = _text] { setContents(old); }, "Change Text");
    _text = text;
    changed();
}

// Works on a copy because editing _text in place would destroy the old value before the undo step
// could capture it, and passing _text itself would hit the early return.
void ColorRect::setContents(std::string_view text) {
    AttributedText replacement = _text;
    replacement.setString(text);
    setContents(replacement);
}

// --- writing ------------------------------------------------------------------------

PropertyList ColorRect::propertyListRepresentation() const {
    PropertyList d = PropertyList::makeDictionary();
    // Room for every key below and a subclass's own, taken at once instead
    // of growing the dictionary key by key.
    d.dictionary().reserve(64);
    // graphicWithPropertyListRepresentation looks this name up in the class table, so an object
    // whose name has no factory there cannot be read back.
    d.set("Class", className());
    d.set("Bounds", stringFromRect(_frameBounds));
    d.set("DrawsFill", flagString(_fill));
    // An unset colour writes no key at all, here and for the other optional colours below. On
    // reading, an absent key leaves the object's current colour alone.
    if (_color_fill) d.set("FillColor", archived(*_color_fill));
    d.set("DrawsStroke", flagString(_stroke));
    if (_color_stroke) d.set("StrokeColor", archived(*_color_stroke));
    d.set("StrokeLineWidth", measureString(_lineWidth));
    d.set("DrawsImage", flagString(_drawsimg));
    writeImageDictionary(d);
    d.set("ImageXOffset", measureString(_ximg_offset));
    d.set("ImageYOffset", measureString(_yimg_offset));
    d.set("ImageXScale", measureString(_ximg_scale));
    d.set("ImageYScale", measureString(_yimg_scale));
    d.set("IsText", flagString(_isedit));
    d.set("Text", archived(_text));
    d.set("IsLocked", flagString(_locked));
    d.set("IsResizable", flagString(_isresizable));
    d.set("Rotation", measureString(_angle));
    d.set("IsScaleWithBox", flagString(_isscalewithbox));
    d.set("DrawsShadow", flagString(_shadow));
    d.set("FixedRatio", flagString(fixRatio()));
    // Stored as a percentage: drawImage divides it by 100, so 50 draws at half opacity.
    d.set("ImageOpacity", measureString(img_opacity));
    d.set("FillType", wholeString(_fillType));
    if (_fillColor2) d.set("FillColor2", archived(*_fillColor2));
    d.set("FillAngle", measureString(_fillAngle));
    d.set("ShadowDistance", measureString(_shadowDistance));
    if (_shadowColor) d.set("ShadowColor", archived(*_shadowColor));
    d.set("ShadowAngle", measureString(_shadowAngle));
    d.set("ShadowBlur", wholeString(_shadowBlur));
    d.set("LinePattern", wholeString(_linePattern));
    d.set("UseTint", flagString(_tint));
    if (_tintColor) d.set("TintColor", archived(*_tintColor));
    d.set("FlipHor", flagString(_flipH));
    d.set("FlipVert", flagString(_flipV));
    d.set("ImageTile", measureString(img_tile));
    d.set("labelAlignmntKey", static_cast<std::int64_t>(_labelAlignmnt));

    const Sequence& s = _seqInfo;
    d.set("SequencePresent", flagString(s.isPresent()));
    // Written even when empty, because the reader switches the sequence off if it finds no text
    // under this key.
    d.set("SequencePrefix", s.prefix());
    d.set("SequenceStart", s.counter());
    d.set("SequencePost", s.postamble());
    d.set("SequenceIncr", s.increment());
    // A repeat below 1 is saved as 1, so 0 and -3 both come back as 1.
    d.set("SequenceRepeat", wholeString(s.repeat() < 1 ? 1 : s.repeat()));
    d.set("SequenceFilePresent", flagString(s.isFile()));
    d.set("SequenceFilePath", s.path());
    d.set("FileDataRepeatKey", s.repeatFile());

    // A workbook binding is written as long as it names a workbook, also while
    // the column is empty: it fills again when the workbook does.
    if (!_ed.array().empty() || !_ed.path().empty()) {
        // The five keys are written as a group or not at all. When they are absent, the reader
        // ends up with an empty binding.
        d.set("ExcelDataPath", _ed.path());
        d.set("ExcelDataSheetPath", _ed.sheet());
        d.set("ExcelDataColumnPath", _ed.column());
        d.set("ExcelDataModifiedPath", archived(_ed.modified()));
        d.set("ExcelDataArrayPath", archived(_ed.array()));
    }
    return d;
}

// --- reading ------------------------------------------------------------------------

void ColorRect::loadPropertyListRepresentation(const PropertyList& d) {
    // Anything but a dictionary leaves the object untouched, including the sequence and workbook
    // data that are otherwise reset below.
    if (!d.isDictionary()) return;

    if (auto c = unarchivedValue<Colour>(d, "FillColor")) setFillColor(*c);
    // Applied after the colour, so the stored flag has the last word. The stroke below follows the
    // same order.
    if (d.contains("DrawsFill")) setDrawsFill(isYes(d, "DrawsFill"));
    if (auto c = unarchivedValue<Colour>(d, "StrokeColor")) setStrokeColor(*c);
    if (auto v = measureValue(d, "StrokeLineWidth")) setStrokeLineWidth(static_cast<float>(*v));
    if (d.contains("DrawsStroke")) setDrawsStroke(isYes(d, "DrawsStroke"));
    if (d.contains("DrawsImage")) setDrawsImage(isYes(d, "DrawsImage"));
    readImageDictionary(d);
    if (d.contains("IsScaleWithBox")) setScaleWithBox(isYes(d, "IsScaleWithBox"));

    // Malformed or huge numbers are replaced one by one in checkBounds before the frame is set.
    if (auto b = textValue(d, "Bounds")) setFrameBounds(checkBounds(rectFromString(*b)));

    if (auto v = measureValue(d, "ImageXOffset")) setXImageOffset(static_cast<float>(*v));
    if (auto v = measureValue(d, "ImageYOffset")) setYImageOffset(static_cast<float>(*v));
    if (auto v = measureValue(d, "ImageXScale")) setXImageScale(static_cast<float>(*v));
    if (auto v = measureValue(d, "ImageYScale")) setYImageScale(static_cast<float>(*v));
    if (d.contains("IsText")) setEdit(isYes(d, "IsText"));
    // An undecodable or oversized text is skipped and the current one kept. The factory has
    // already refused oversized texts, but this method can also be called directly.
    if (auto t = unarchivedValue<AttributedText>(d, "Text"))
        if (*t && (*t)->string().size() <= kMaxTextBytes) setContents(**t);
    // Set before the rotation is read, which is why the angle needs a separate path for locked
    // objects.
    if (d.contains("IsLocked")) setLocked(isYes(d, "IsLocked"));
    if (d.contains("IsResizable")) setResizable(isYes(d, "IsResizable"));
    if (auto v = measureValue(d, "Rotation")) {
        // The lock guards the user's edits, not the stored angle of a locked object.
        float a = static_cast<float>(*v);
        // Just an exact 360 is folded to 0 on this path; 45 stays 45, and 400 stays 400.
        if (_locked) _angle = a == 360 ? 0 : a;
        else setAngle(a, false);
    }

    // Unknown numbers are kept, not rejected: drawFrame paints a solid fill for any value other
    // than its two gradient types.
    if (auto v = wholeValue(d, "FillType")) _fillType = clampToInt32(*v);
    if (auto c = unarchivedValue<Colour>(d, "FillColor2")) setFillColor2(*c);
    if (auto v = measureValue(d, "FillAngle")) _fillAngle = *v;
    if (auto v = measureValue(d, "ShadowDistance")) _shadowDistance = *v;
    if (auto c = unarchivedValue<Colour>(d, "ShadowColor")) setShadowColor(*c);
    if (auto v = measureValue(d, "ShadowAngle")) _shadowAngle = *v;
    if (auto v = wholeValue(d, "ShadowBlur")) _shadowBlur = clampToInt32(*v);
    // drawFrame dashes the stroke for values above 0 and leaves it solid for 0 or less.
    if (auto v = wholeValue(d, "LinePattern")) _linePattern = clampToInt32(*v);
    if (d.contains("DrawsShadow")) _shadow = isYes(d, "DrawsShadow");
    if (d.contains("FixedRatio")) _fixRatio = isYes(d, "FixedRatio");
    if (auto v = measureValue(d, "ImageOpacity")) img_opacity = static_cast<float>(*v);
    if (d.contains("UseTint")) setTintImage(isYes(d, "UseTint"));
    if (auto c = unarchivedValue<Colour>(d, "TintColor")) setTintImageColor(*c);
    if (d.contains("FlipHor")) _flipH = isYes(d, "FlipHor");
    if (d.contains("FlipVert")) _flipV = isYes(d, "FlipVert");

    if (auto v = measureValue(d, "ImageTile")) {
        // Raises 0.5 to 1 and keeps 2.5. NaN needs its own test because comparing it with 1 is
        // false.
        img_tile = *v < 1 || std::isnan(*v) ? 1.0f : static_cast<float>(*v);
        passTileToImage();
    }
    if (auto v = wholeValue(d, "labelAlignmntKey")) _labelAlignmnt = clampToInt32(*v);

    Sequence& s = _seqInfo;
    // Unlike the flags above, this is assigned without checking that the key exists, so a value
    // from before the load does not survive. The file flag and path below are overwritten in the
    // same way.
    s.setIsPresent(isYes(d, "SequencePresent"));
    if (auto t = textValue(d, "SequenceStart")) s.setCounter(*t);
    if (auto t = textValue(d, "SequencePost")) s.setPostamble(*t);
    if (auto t = textValue(d, "SequenceIncr")) s.setIncrement(*t);
    // Read back with the width it is written with ("%ld").
    if (auto v = wholeValue(d, "SequenceRepeat")) s.setRepeat(*v);
    s.setIsFile(isYes(d, "SequenceFilePresent"));
    s.setPath(textValue(d, "SequenceFilePath").value_or(""));
    if (auto t = textValue(d, "SequencePrefix")) {
        s.setPrefix(*t);
    } else {
        s.setPrefix("");
        // Must come after the flag was read above, since it overrides it: a dictionary that says
        // the sequence is present but has no prefix loads with the sequence off.
        s.setIsPresent(false);
    }

    // Starting from an empty binding keeps a workbook from an earlier state from mixing with the
    // new keys. Each key then fills its own field, and an undecodable date or array leaves that
    // field at its default.
    _ed = ExcelData();
    if (auto t = textValue(d, "ExcelDataPath")) _ed.setPath(*t);
    if (auto t = textValue(d, "ExcelDataSheetPath")) _ed.setSheet(*t);
    if (auto t = textValue(d, "ExcelDataColumnPath")) _ed.setColumn(*t);
    if (auto v = unarchivedValue<PlistDate>(d, "ExcelDataModifiedPath"))
        if (*v) _ed.setModified(**v);
    if (auto v = unarchivedValue<std::vector<std::string>>(d, "ExcelDataArrayPath"))
        if (*v) _ed.setArray(std::move(**v));

    // Read outside the workbook group, as it is written even without a binding. An absent key
    // keeps the current value.
    if (auto v = wholeValue(d, "FileDataRepeatKey")) s.setRepeatFile(*v);
}
