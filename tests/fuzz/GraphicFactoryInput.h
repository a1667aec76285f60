#pragma once
// Feeds bytes to the object factory as document dictionaries, for the fuzz
// target and for the test that runs the same path with random bytes. Input
// that parses as a property list is used as it stands (a dictionary, or an
// array of them as a document's object list); anything else is turned into a
// dictionary of the known keys with values of every type the bytes choose.
// Whatever the input: no crash, no hang, and each object built writes a
// dictionary that builds an object of the same class again.

#include "objects/ColorRect.h"
#include "objects/ColourArchiveCache.h"
#include "objects/Group.h"
#include "platform/Archive.h"

#include <cstdint>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace graphic_fuzz {

class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : _data(data), _size(size) {}
    bool empty() const { return _pos >= _size; }
    std::uint8_t byte() { return _pos < _size ? _data[_pos++] : 0; }
    std::string text(std::size_t maxLength) {
        // The length byte is read first: what is left is counted after it.
        const std::size_t wanted = byte() % (maxLength + 1);
        const std::size_t n = std::min<std::size_t>(wanted, _size - std::min(_pos, _size));
        std::string s(reinterpret_cast<const char*>(_data + _pos), n);
        _pos += n;
        return s;
    }
    double number() {
        static const double kValues[] = {0, 1, -1, 0.5, 2.5, 65534, 65535, -70000, 1e300, -1e-300, 360, 90};
        std::uint8_t b = byte();
        if (b < 200) return kValues[b % (sizeof kValues / sizeof kValues[0])];
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits = (bits << 8) | byte();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }

private:
    const std::uint8_t* _data;
    std::size_t _size;
    std::size_t _pos = 0;
};

inline const std::vector<std::string>& knownKeys() {
    static const std::vector<std::string> keys = {
        "Class", "Bounds", "DrawsFill", "FillColor", "DrawsStroke", "StrokeColor", "StrokeLineWidth", "DrawsImage",
        "Image", "ImageXOffset", "ImageYOffset", "ImageXScale", "ImageYScale", "IsText", "Text", "IsLocked",
        "IsResizable", "Rotation", "IsScaleWithBox", "DrawsShadow", "FixedRatio", "ImageOpacity", "FillType",
        "FillColor2", "FillAngle", "ShadowDistance", "ShadowColor", "ShadowAngle", "ShadowBlur", "LinePattern",
        "UseTint", "TintColor", "FlipHor", "FlipVert", "ImageTile", "labelAlignmntKey", "SequencePresent",
        "SequencePrefix", "SequenceStart", "SequencePost", "SequenceIncr", "SequenceRepeat", "SequenceFilePresent",
        "SequenceFilePath", "FileDataRepeatKey", "ExcelDataPath", "ExcelDataSheetPath", "ExcelDataColumnPath",
        "ExcelDataModifiedPath", "ExcelDataArrayPath", "startAtLine", "TextAngle", "TextFlip", "GroupContents",
        "GroupAngle", "GroupBounds"};
    return keys;
}

inline PropertyList randomValue(ByteReader& in, const std::string& key) {
    static const char* kClasses[] = {"ColorRect", "ColorLine", "ColorOval", "ColorBarcode", "NSView", ""};
    switch (in.byte() % 10) {
        case 0: return key == "Class" ? PropertyList(kClasses[in.byte() % 6]) : PropertyList(in.text(24));
        case 1: return in.byte() % 2 ? "YES" : "NO";
        case 2: return PropertyList(in.number());
        case 3: {
            double v = in.number();
            return PropertyList(static_cast<std::int64_t>(std::isnan(v) ? 0 : std::clamp(v, -1e18, 1e18)));
        }
        case 4: return PropertyList(stringFromRect({in.number(), in.number(), in.number(), in.number()}));
        // The archive of a colour as the objects write it (the same bytes
        // as archivedData gives).
        case 5: return PropertyList(colour_archive::archived(Colour::deviceRGB(in.number(), in.number(), in.number())));
        case 6: return PropertyList(archivedData(AttributedText(in.text(40))));
        case 7: return PropertyList(archivedData(std::vector<std::string>{in.text(8), in.text(8)}));
        case 8: return PropertyList::makeData(in.text(32));
        default: return PropertyList::makeArray({PropertyList(in.text(4))});
    }
}

inline PropertyList randomDictionary(ByteReader& in) {
    PropertyList d = PropertyList::makeDictionary();
    static const char* kClasses[] = {"ColorRect", "ColorLine", "ColorOval"};
    d.set("Class", kClasses[in.byte() % 3]);
    const auto& keys = knownKeys();
    int count = in.byte() % 24;
    d.dictionary().reserve(static_cast<std::size_t>(count) + 1);
    for (int i = 0; i < count && !in.empty(); ++i) {
        const std::string& key = keys[in.byte() % keys.size()];
        d.set(key, randomValue(in, key));
    }
    return d;
}

inline void buildAll(std::span<const PropertyList> dicts) {
    std::vector<std::unique_ptr<ColorRect>> objects;
    std::vector<ColorRect*> plain;
    objects.reserve(dicts.size());
    plain.reserve(dicts.size());
    for (const PropertyList& d : dicts) {
        std::unique_ptr<ColorRect> o = ColorRect::graphicWithPropertyListRepresentation(d, nullptr);
        if (!o) continue;
        PropertyList written = o->propertyListRepresentation();
        std::unique_ptr<ColorRect> again = ColorRect::graphicWithPropertyListRepresentation(written, nullptr);
        if (!again || again->className() != o->className()) std::abort();
        o->drawingBounds();
        o->knobUnderPoint({1, 1});
        plain.push_back(o.get());
        objects.push_back(std::move(o));
    }
    // The same dictionaries read as groups over the objects just built.
    std::vector<std::unique_ptr<Group>> groups;
    for (const PropertyList& d : dicts) {
        auto g = std::make_unique<Group>();
        if (g->loadPropertyListRepresentation(d, plain)) {
            g->propertyListRepresentation(plain);
            g->resizeByMovingKnob(8, {50, 50}, {});
            groups.push_back(std::move(g));
        }
    }
    groups.clear();
}

inline void feed(const std::uint8_t* data, std::size_t size) {
    std::string error;
    if (auto parsed = PropertyList::parse(std::span<const std::uint8_t>(data, size), &error)) {
        if (parsed->isDictionary()) buildAll(std::span(&*parsed, 1));
        else if (parsed->isArray()) buildAll(parsed->asArray());
        return;
    }
    ByteReader in(data, size);
    std::vector<PropertyList> dicts;
    dicts.reserve(8);
    while (!in.empty() && dicts.size() < 8) dicts.push_back(randomDictionary(in));
    buildAll(dicts);
}

}  // namespace graphic_fuzz
