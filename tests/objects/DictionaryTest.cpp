/*
 * Checks that drawing objects can be written to property list dictionaries and rebuilt from them,
 * both directly and through serialized bytes. An object is given unusual attributes by dressed(),
 * its dictionary passes through roundTrip(), and the factory builds a second object whose own
 * dictionary must match the first. Other tests pin the text or type of single values, the answer
 * to missing and malformed input, the class names the factory accepts and the repair of
 * coordinates. Where an undo stack is examined, the recording view supplies it, and endEvent() is
 * called first so that the edit forms a finished step.
 */
#include "RecordingRectsView.h"

#include "localisation/Language.h"
#include "objects/ColorLine.h"
#include "objects/ColorOval.h"
#include "objects/ColorRect.h"
#include "platform/Archive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

// The dictionary travels as the single element of an array, and element 0 is copied out after
// parsing. The format is given for writing alone: parse() gets just the bytes and has to recognise
// binary or XML itself.
PropertyList roundTrip(const PropertyList& dict, PlistFormat format) {
    std::optional<PlistData> bytes = PropertyList::makeArray({dict}).serialize(format);
    EXPECT_TRUE(bytes);
    std::optional<PropertyList> back = PropertyList::parse(std::span<const std::uint8_t>(bytes->data(), bytes->size()));
    EXPECT_TRUE(back);
    return *back->at(0);
}

// An object of the class with every attribute away from its creation value.
std::unique_ptr<ColorRect> dressed(std::unique_ptr<ColorRect> o) {
    o->setFrameBounds({12.25, 30.5, 140.75, 60});
    o->setFillColor(Colour::deviceRGB(0.1, 0.2, 0.3, 0.4));
    o->setStrokeColor(Colour::genericCMYK(0, 1, 0, 0));
    // Lengths and scales such as this one are stored as text with two decimals ("0.50", "100.00"
    // in KeysAndValueForms), so the value here needs no more than two or the round trip would lose
    // digits.
    o->setStrokeLineWidth(2.5f);
    o->setDrawsFill(false);
    o->setDrawsStroke(true);
    o->setDrawsShadow(true);
    o->setDrawsImage(false);
    o->setScaleWithBox(false);
    o->setXImageOffset(0.25f);
    o->setYImageOffset(-0.5f);
    o->setXImageScale(80);
    o->setYImageScale(120);
    o->setEdit(true);
    o->setText(AttributedText("Label text", {.font = Font("Helvetica", 14), .colour = Colour::deviceRGB(1, 0, 0)}));
    o->setResizable(false);
    o->setAngle(33.25f, false);
    o->setFixRatio(true);
    o->setImageOpacity(70);
    o->setFillType(FillAxialGradient);
    o->setFillColor2(Colour::deviceRGB(0, 0, 1));
    o->setFillAngle(45);
    o->setShadowDistance(4);
    o->setShadowColor(Colour::deviceWhite(0.3, 0.6));
    o->setShadowAngle(135);
    o->setShadowBlur(7);
    o->setLinePattern(2);
    o->setTintImage(true);
    o->setTintImageColor(Colour::deviceRGB(0, 1, 0, 0.5));
    o->setFlipHor(true);
    o->setFlipVert(true);
    o->setImageTile(3);
    o->setLabelAlignment(3);
    // The lock comes after setAngle(), so the object is still unlocked when it receives its angle.
    // The round trip then shows that a locked object gets its stored angle back.
    o->setLocked(true);
    Sequence s;
    s.setIsPresent(true);
    s.setPrefix("P-");
    s.setCounter("0007");
    s.setPostamble("-S");
    s.setIncrement("-2");
    // Larger than 4294967295, so a 32-bit integer anywhere between writing and reading would
    // change it.
    s.setRepeat(5000000000LL);
    s.setIsFile(true);
    s.setPath("/tmp/data.txt");
    s.setRepeatFile(3);
    // getSequence() gives access to the object's own sequence, so the assignment replaces it in
    // place. The workbook data below goes through a setter instead.
    o->getSequence() = s;
    ExcelData e;
    e.setPath("/tmp/book.xlsx");
    e.setSheet("Sheet 1");
    e.setColumn("C");
    e.setModified(PlistDate{123456.5});
    e.setArray({"a", "b"});
    o->setEd(e);
    return o;
}

// Two comparisons are layered here. The parsed dictionary against the written one tests
// serialization, and the rebuilt object's dictionary against the written one tests reading. An
// attribute that is written but ignored on reading passes the first and fails the second.
TEST(ObjectDictionary, EveryKeyOfEveryClassSurvivesBothForms) {
    std::vector<std::unique_ptr<ColorRect>> sources;
    sources.push_back(dressed(std::make_unique<ColorRect>()));
    {
        // The subclass attribute is set before dressed() takes the pointer, because what comes
        // back is a ColorRect pointer without the line's own setters.
        auto line = std::make_unique<ColorLine>();
        line->setStartsAtLowerLeft(true);
        sources.push_back(dressed(std::move(line)));
    }
    {
        auto oval = std::make_unique<ColorOval>();
        oval->setTextAngle(12.5f);
        oval->setTextFlip(2);
        sources.push_back(dressed(std::move(oval)));
    }
    for (const auto& source : sources) {
        // Written once per source, so both formats are compared with the same dictionary.
        const PropertyList written = source->propertyListRepresentation();
        for (PlistFormat format : {PlistFormat::Binary, PlistFormat::Xml}) {
            SCOPED_TRACE(source->className() + (format == PlistFormat::Binary ? " binary" : " XML"));
            PropertyList read = roundTrip(written, format);
            EXPECT_EQ(read, written);
            std::unique_ptr<ColorRect> back = ColorRect::graphicWithPropertyListRepresentation(read, nullptr);
            ASSERT_TRUE(back);
            EXPECT_EQ(back->className(), source->className());
            // Writing the read object gives the same dictionary, key for key.
            PropertyList again = back->propertyListRepresentation();
            // Going key by key names the attribute that differs, which one comparison of whole
            // dictionaries would not.
            for (const auto& entry : written.asDictionary())
                {
                // Asserted rather than expected, since the next line dereferences the result and a
                // missing key gives null.
                ASSERT_TRUE(again.get(entry.first)) << entry.first;
                EXPECT_EQ(*again.get(entry.first), entry.second) << entry.first;
            }
            // The loop finds missing or changed keys but not additional ones; equal sizes rule
            // those out.
            EXPECT_EQ(again.size(), written.size());
            EXPECT_EQ(back->getSequence().repeat(), 5000000000LL);
            EXPECT_EQ(back->ed(), source->ed());
            EXPECT_EQ(back->textStorage(), source->textStorage());
            EXPECT_FLOAT_EQ(back->angle(), 33.25f);  // locked, but the stored angle stands
        }
    }
}

// Pins the stored spelling of keys and values, which saved documents depend on. Switches are YES
// or NO, and numbers are mostly text, with two decimals for fractional attributes and none for
// whole ones. Changing a form here changes what existing readers meet.
TEST(ObjectDictionary, KeysAndValueForms) {
    ColorRect o({1, 2, 3, 4});
    // A repeat below 1 is not stored as given: -4 comes out as "1" below.
    o.getSequence().setRepeat(-4);
    PropertyList d = o.propertyListRepresentation();
    EXPECT_EQ(d.getString("Class"), "ColorRect");
    EXPECT_EQ(rectFromString(d.getString("Bounds")), RectF(1, 2, 3, 4));
    EXPECT_EQ(d.getString("DrawsFill"), "YES");
    EXPECT_EQ(d.getString("DrawsStroke"), "NO");
    EXPECT_EQ(d.getString("StrokeLineWidth"), "0.50");
    EXPECT_EQ(d.getString("ImageXScale"), "100.00");
    EXPECT_EQ(d.getString("FillType"), "0");
    EXPECT_EQ(d.getString("ShadowBlur"), "10");
    EXPECT_EQ(d.getString("SequenceRepeat"), "1");
    // Unlike FillType or ShadowBlur, this value is a real integer and not text, and the key's
    // spelling is part of the format.
    EXPECT_EQ(d.getInteger("labelAlignmntKey"), 1);
    EXPECT_TRUE(d.get("labelAlignmntKey")->isInteger());
    EXPECT_TRUE(d.get("FillColor")->isData());
    // The colour is stored as archived data, so it is decoded before being compared with the
    // creation value.
    EXPECT_EQ(unarchive<Colour>(d.getData("FillColor")), Colour::calibratedWhite(0.7, 0.5));
    // No workbook binding: none of the five workbook keys.
    for (const char* key : {"ExcelDataPath", "ExcelDataSheetPath", "ExcelDataColumnPath", "ExcelDataModifiedPath",
                            "ExcelDataArrayPath"})
        EXPECT_FALSE(d.contains(key)) << key;
    // An oval with no text angle or flip writes neither.
    PropertyList oval = ColorOval().propertyListRepresentation();
    // Absent keys, not zeros: an oval without these attributes adds nothing to the dictionary.
    EXPECT_FALSE(oval.contains("TextAngle"));
    EXPECT_FALSE(oval.contains("TextFlip"));
    EXPECT_EQ(ColorLine().propertyListRepresentation().getString("startAtLine"), "NO");
}

// Each case is a dictionary and a check on the object built from it. In the first, 70000 and
// -70000 are out of range and become 0 for the x origin and 100 for the height, while the valid 10
// and 50 beside them stay. Coordinates are thus repaired one at a time, not by discarding the
// rectangle.
TEST(ObjectDictionary, ReadingRules) {
    struct Case {
        const char* name;
        PropertyList dict;
        std::function<void(const ColorRect&)> check;
    } cases[] = {
        {"bounds out of range are repaired",
         PropertyList::makeDictionary({{"Class", "ColorRect"}, {"Bounds", "{{70000, 10}, {50, -70000}}"}}),
         [](const ColorRect& o) { EXPECT_EQ(o.frameBounds(), RectF(0, 10, 50, 100)); }},
        {"only YES is on",
         PropertyList::makeDictionary({{"Class", "ColorRect"}, {"DrawsFill", "yes"}, {"DrawsStroke", "YES"}}),
         [](const ColorRect& o) {
             // The comparison is case sensitive, so "yes" counts as off.
             EXPECT_FALSE(o.drawsFill());
             EXPECT_TRUE(o.drawsStroke());
         }},
        {"missing prefix turns numbering off",
         PropertyList::makeDictionary({{"Class", "ColorRect"}, {"SequencePresent", "YES"}, {"SequenceStart", "5"}}),
         [](const ColorRect& o) {
             // SequencePresent is YES, yet the absent prefix key wins and numbering is off. The
             // start value is still read, so the counter holds "5".
             EXPECT_FALSE(o.isSeqActive());
             EXPECT_EQ(o.getSequence().prefix(), "");
             EXPECT_EQ(o.getSequence().counter(), "5");
         }},
        {"tile below 1 reads as 1",
         PropertyList::makeDictionary({{"Class", "ColorRect"}, {"ImageTile", "0.50"}}),
         [](const ColorRect& o) { EXPECT_EQ(o.imageTile(), 1); }},
        {"missing keys keep the defaults", PropertyList::makeDictionary({{"Class", "ColorOval"}}),
         [](const ColorRect& o) {
             // The dictionary holds just the class name, so these are the values an object has on
             // creation.
             EXPECT_EQ(o.fillColor(), Colour::calibratedWhite(0.7, 0.5));
             EXPECT_EQ(o.shadowBlur(), 10);
             EXPECT_EQ(o.ed(), ExcelData());
             EXPECT_EQ(o.getSequence().path(), "");
         }},
        {"undecodable colour leaves the field empty",
         PropertyList::makeDictionary({{"Class", "ColorRect"}, {"FillColor", PropertyList::makeData("junk")}}),
         [](const ColorRect& o) { EXPECT_FALSE(o.fillColor().has_value()); }},
        {"a workbook binding with no values today is kept",
         PropertyList::makeDictionary({{"Class", "ColorRect"},
                                       {"ExcelDataPath", "/data/book.xlsx"},
                                       {"ExcelDataColumnPath", "B"},
                                       {"ExcelDataArrayPath",
                                        PropertyList(archivedData(std::vector<std::string>{}))}}),
         [](const ColorRect& o) {
             // The archived array is empty, but path and column must survive, and writing the
             // object again must still produce the workbook keys. Otherwise opening and saving
             // would drop the binding.
             EXPECT_EQ(o.ed().path(), "/data/book.xlsx");
             EXPECT_EQ(o.ed().column(), "B");
             PropertyList written = o.propertyListRepresentation();
             EXPECT_EQ(written.getString("ExcelDataPath"), "/data/book.xlsx");
             EXPECT_TRUE(written.contains("ExcelDataArrayPath"));
         }},
        {"oval text angle and flip",
         PropertyList::makeDictionary({{"Class", "ColorOval"}, {"TextAngle", "12.50"}, {"TextFlip", "3"}}),
         [](const ColorRect& o) {
             // A reference cast throws if the factory built another class, so the case cannot pass
             // on a plain rectangle.
             const auto& oval = dynamic_cast<const ColorOval&>(o);
             EXPECT_FLOAT_EQ(oval.textAngle(), 12.5f);
             EXPECT_EQ(oval.textFlip(), 3);
         }},
    };
    for (const Case& c : cases) {
        // Adds the case name to failures raised inside the lambdas, which do not know which case
        // they belong to.
        SCOPED_TRACE(c.name);
        std::unique_ptr<ColorRect> o = ColorRect::graphicWithPropertyListRepresentation(c.dict, nullptr);
        ASSERT_TRUE(o);
        c.check(*o);
    }
}

// The class name selects the type to build, and the view passed in becomes the object's main view.
TEST(ObjectDictionary, Factory) {
    RecordingRectsView view;
    for (const char* name : {"ColorRect", "ColorLine", "ColorOval"}) {
        auto o = ColorRect::graphicWithPropertyListRepresentation(PropertyList::makeDictionary({{"Class", name}}), &view);
        ASSERT_TRUE(o) << name;
        EXPECT_EQ(o->className(), name);
        EXPECT_EQ(o->mainView(), &view);
        // Detached before the object is destroyed at the end of the pass.
        o->setMainView(nullptr);
    }
    // In turn: a name that is no drawing class, no Class key, a Class that is a number, and a
    // value that is a string instead of a dictionary. Each gives null.
    for (PropertyList bad : {PropertyList::makeDictionary({{"Class", "NSView"}}), PropertyList::makeDictionary({}),
                             PropertyList::makeDictionary({{"Class", 3}}), PropertyList("ColorRect")})
        EXPECT_FALSE(ColorRect::graphicWithPropertyListRepresentation(bad, &view));
    // Only drawing classes can be registered.
    EXPECT_FALSE(ColorRect::registerGraphicClass("Anything", [] { return std::make_unique<ColorRect>(); }));
}

// The limit is exclusive: a magnitude of 65534 is kept with either sign, while 65535 is replaced
// by 0 in an origin and by 100 in a size. NaN and infinities are treated as out of range too.
TEST(ObjectDictionary, CheckBounds) {
    struct Case {
        RectF in, out;
    } cases[] = {
        {{1, 2, 3, 4}, {1, 2, 3, 4}},
        {{65534, -65534, 65534, -65534}, {65534, -65534, 65534, -65534}},
        {{65535, -65535, 65535, -65535}, {0, 0, 100, 100}},
        {{NAN, INFINITY, NAN, -INFINITY}, {0, 0, 100, 100}},
    };
    for (const Case& c : cases) EXPECT_EQ(ColorRect::checkBounds(c.in), c.out);
}

// However far an edit takes an object (a drag at a small zoom, many nudges),
// its saved frame reads back as it was.
TEST(ObjectDictionary, AnObjectEditedPastTheCoordinateLimitReopensAsSaved) {
    RecordingRectsView view;
    const RectF requests[] = {
        {-65537.3, -117.25, 116.5, 80.1},
        {70000, 1e9, 90000, -80000},
        {10, 20, NAN, INFINITY},
    };
    for (const RectF& r : requests) {
        {
            ColorRect o;
            o.setMainView(&view);
            // A valid frame first, so the request below is an edit of a placed object.
            o.setFrameBounds({1, 2, 30, 40});
            o.setFrameBounds(r);
            const PropertyList saved = o.propertyListRepresentation();
            auto back = ColorRect::graphicWithPropertyListRepresentation(saved, &view);
            ASSERT_TRUE(back);
            // Compared with the frame the object holds, not with the request, because the setter
            // may already have adjusted it. What matters is that reading does not repair it a
            // second time.
            EXPECT_EQ(back->frameBounds(), o.frameBounds());
            EXPECT_EQ(back->propertyListRepresentation(), saved);
            const RectF f = o.frameBounds();
            // NaN fails this as well, since a comparison with NaN is false.
            for (double v : {f.x, f.y, f.width, f.height}) EXPECT_LE(std::fabs(v), ColorRect::kLargestCoordinate);
            back->setMainView(nullptr);
        }
    }
}

TEST(ObjectDictionary, SetContentsIsUndoable) {
    RecordingRectsView view;
    ColorRect o;
    o.setMainView(&view);
    o.setText(AttributedText("old", {.colour = Colour::deviceRGB(1, 0, 0)}));
    // Plain text takes over the attributes of the text it replaces, so "new" is still red below.
    o.setContents(std::string_view("new"));
    view.endEvent();
    EXPECT_EQ(o.textStorage().string(), "new");
    EXPECT_EQ(o.textStorage().attributesAt(0).colour, Colour::deviceRGB(1, 0, 0));
    EXPECT_EQ(view.undo.undoActionName(), localizedText("Change Text"));
    view.undo.undo();
    EXPECT_EQ(o.textStorage().string(), "old");
    // The earlier step has just been undone, so anything left to undo could come only from this
    // call.
    o.setContents(o.textStorage());  // its own storage: nothing
    view.endEvent();
    EXPECT_FALSE(view.undo.canUndo());
    o.setMainView(nullptr);
}

}  // namespace
