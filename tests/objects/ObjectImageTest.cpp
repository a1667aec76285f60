// The object image: tiling, masks, tint, the prepared-picture cache and its
// invalidation, and the image dictionary.

#include "RecordingRectsView.h"
#include "support/RefusedPictures.h"

#include "objects/ColorRect.h"
#include "objects/specImage.h"
#include "platform/DrawingContext.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

// Prepares pictures through specImage, ColorRect and tintedImageWithColor and judges the results
// by single pixels, cache state and property-list contents. Many cases start from a red picture
// with a blue top-left block, so the place of the blue shows where a cell or the whole picture
// landed. Setters change an input, prepareImage() yields the finished picture, and hasPrepared()
// tells whether the previous one was kept. The later tests send the same settings through
// ColorRect and its dictionary form. Colours are packed with alpha in the top byte, so 0xFFFF0000
// is opaque red.
constexpr std::uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

// 300 × 200 red pixels with a blue 10 × 10 block at the top-left corner.
ImagePtr markedImage() {
    ImagePtr image = Image::create(300, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) image->setPixel(x, y, x < 10 && y < 10 ? kBlue : kRed);
    return image;
}

// The comparison is exact, so a pixel blended at the edge of a scaled block matches neither
// colour. Sample points therefore have to lie inside an area, not on its border.
bool isBlue(const Image& image, int x, int y) { return image.straightPixel(x, y) == kBlue; }
bool isRed(const Image& image, int x, int y) { return image.straightPixel(x, y) == kRed; }

}  // namespace

// The tile count divides both sides of the picture: 300 × 200 at 2 gives 150 × 100 cells, and at
// 2.5 gives 120 × 80. The blue block shrinks with its cell, to 5 pixels and 4 pixels a side.
TEST(ObjectImage, TilingLaysCellsFromTheBottomLeft) {
    struct Case {
        float tiles;
        std::vector<std::pair<int, int>> cellCorners;  // top-left corners of whole cells (blue)
        std::vector<std::pair<int, int>> red;
    };
    const Case cases[] = {
        // Four 150 × 100 cells.
        {2, {{0, 0}, {150, 0}, {0, 100}, {150, 100}}, {{10, 10}, {160, 110}, {149, 99}}},
        // 3 × 3 cells of 120 × 80 from the bottom: rows at y 120, 40 and −40
        // (cut), columns at x 0, 120 and 240 (cut).
        {2.5f, {{0, 120}, {120, 120}, {240, 120}, {0, 40}, {120, 40}, {240, 40}}, {{1, 1}, {125, 1}, {10, 130}}},
    };
    for (const Case& k : cases) {
        auto image = specImage::withImage(markedImage());
        image->setTile(k.tiles);
        ImagePtr prepared = image->prepareImage();
        ASSERT_TRUE(prepared);
        EXPECT_EQ(prepared->pixelsWide(), 300);
        EXPECT_EQ(prepared->pixelsHigh(), 200);
        // One pixel in from the corner stays within the smallest block, which is 4 pixels wide,
        // and off its blended edge. At 2.5 tiles the point (1, 1) is red instead, because the cut
        // top row starts at −40 and y = 1 is already 41 pixels down its cell.
        for (auto [x, y] : k.cellCorners) EXPECT_TRUE(isBlue(*prepared, x + 1, y + 1)) << k.tiles << ": " << x << "," << y;
        for (auto [x, y] : k.red) EXPECT_TRUE(isRed(*prepared, x, y)) << k.tiles << ": " << x << "," << y;
    }
}

TEST(ObjectImage, TileCountsThatDrawNothingOrTooMuch) {
    auto image = specImage::withImage(markedImage());
    // Zero tiles still yields a picture, but one with every sampled pixel fully transparent;
    // callers do not get null.
    image->setTile(0);
    ImagePtr empty = image->prepareImage();
    ASSERT_TRUE(empty);
    for (auto [x, y] : {std::pair{0, 0}, {150, 100}, {299, 199}}) EXPECT_EQ(empty->pixel(x, y), 0u);

    // A hostile document's count is bounded: a billion tiles draw as the
    // largest count there is, pixel for pixel.
    image->setTile(specImage::kMaxTiles);
    ImagePtr most = image->prepareImage();
    image->setTile(1e9f);
    ImagePtr bounded = image->prepareImage();
    ASSERT_TRUE(most && bounded);
    // This compares pointers. Two distinct pictures show that the second call prepared afresh, so
    // the loop below does not compare one cached picture with itself.
    ASSERT_NE(most, bounded);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) ASSERT_EQ(bounded->pixel(x, y), most->pixel(x, y)) << x << "," << y;
}

// The steps share one image and build on each other, so their order matters: "same tile count"
// needs the count still at 1, and "new tint flag" needs tint still off. Moving a step can turn a
// real change into a repeated value.
TEST(ObjectImage, CacheIsDroppedOnlyWhenAnInputChanges) {
    auto image = specImage::withImage(markedImage());
    struct Step {
        const char* what;
        std::function<void(specImage&)> change;
        bool dropsCache;
    };
    // Rotation and the mono flag are expected to keep the cache, so neither may be worked into the
    // prepared picture. Setting a colour drops it even when the image had none before.
    const Step steps[] = {
        {"same tint flag", [](specImage& i) { i.setTint(false); }, false},
        {"same tile count", [](specImage& i) { i.setTile(1); }, false},
        {"rotation", [](specImage& i) { i.setRotation(90); }, false},
        {"mono flag", [](specImage& i) { i.setMono(true); }, false},
        {"a colour, even none", [](specImage& i) { i.setColor(std::nullopt); }, true},
        {"new tint flag", [](specImage& i) { i.setTint(true); }, true},
        {"new tile count", [](specImage& i) { i.setTile(2); }, true},
        {"mask name", [](specImage& i) { i.setImageMaskName("MaskOval"); }, true},
        {"mask flag", [](specImage& i) { i.setImageMaskFlag(false); }, true},
    };
    for (const Step& step : steps) {
        // Each round fills the cache first; without that, a step after a dropping one would find
        // it already empty and prove nothing.
        ASSERT_TRUE(image->prepareImage());
        ASSERT_TRUE(image->hasPrepared());
        step.change(*image);
        EXPECT_EQ(image->hasPrepared(), !step.dropsCache) << step.what;
    }
    // A tiled picture is made once and reused.
    ImagePtr tiled = image->prepareImage();
    // Equal pointers, not equal pixels, show the reuse. By now the image has 2 tiles and its mask
    // flag is off.
    EXPECT_EQ(image->prepareImage(), tiled);
}

TEST(ObjectImage, TintColoursOnlyCoveredPixels) {
    ImagePtr source = Image::create(20, 20);  // left half opaque red, right half transparent
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 10; ++x) source->setPixel(x, y, kRed);
    auto image = specImage::withImage(source);
    image->setTint(true);
    // Tint needs both the flag and a colour; with the flag alone the source red comes through.
    EXPECT_EQ(image->prepareImage()->straightPixel(5, 5), kRed);  // no colour: untinted
    image->setColor(Colour::deviceRGB(0, 1, 0));
    ImagePtr tinted = image->prepareImage();
    // The tint replaces the colour and keeps the coverage: opaque red turns opaque green, while
    // the transparent right half stays 0 at (15, 5).
    EXPECT_EQ(tinted->straightPixel(5, 5), 0xFF00FF00u);
    EXPECT_EQ(tinted->pixel(15, 5), 0u);

    // Through the object: the tint check box and colour reach the image.
    RecordingRectsView view;
    auto o = std::make_unique<ColorRect>(RectF{0, 0, 20, 20});
    o->setMainView(&view);
    // Colour and flag are set before there is an image, so the object has to hand them on when
    // setImage() runs. The later setTintImage(false) checks the other path, a change reaching an
    // image already in place.
    o->setTintImageColor(Colour::deviceRGB(0, 0, 1));
    o->setTintImage(true);
    o->setImage(source);
    EXPECT_EQ(o->image()->prepareImage()->straightPixel(5, 5), kBlue);
    o->setTintImage(false);
    EXPECT_EQ(o->image()->prepareImage()->straightPixel(5, 5), kRed);
    o.reset();
}

TEST(ObjectImage, MasksAreShippedNamesOnly) {
    ImagePtr source = Image::create(100, 100);
    source->fill(kRed);
    // Each name offered in the list must also load, so the list and the lookup cannot drift apart.
    for (const std::string& name : specImage::availableMaskNames()) EXPECT_TRUE(specImage::maskImageNamed(name)) << name;

    auto image = specImage::withImage(source);
    image->setImageMaskName("MaskOval");
    ImagePtr masked = image->prepareImage();
    EXPECT_EQ(masked->straightPixel(50, 50), kRed);
    // In a 100 × 100 box an inscribed oval has radius 50, and (1, 1) is about 69 from the centre.
    EXPECT_EQ(masked->pixel(1, 1), 0u);  // outside the oval

    // The mask flag switches it off.
    RecordingRectsView view;
    // With a controller set, a flag change is reported as "changed:Attributes" and registered for
    // undo with the view's manager.
    image->setController(&view);
    image->setImageMaskFlag(false);
    EXPECT_EQ(image->prepareImage()->straightPixel(1, 1), kRed);
    EXPECT_TRUE(view.called("changed:Attributes"));
    // Closes the group opened by the flag change, so that undo() has a finished step to take back.
    view.endEvent();
    view.undo.undo();
    EXPECT_TRUE(image->isDrawMask());
    // The image was declared before the view and would outlive it at the end of the scope.
    // Dropping it here ends it while its controller still exists.
    image.reset();

    // Names of no shipped mask, paths among them, leave the picture unmasked.
    for (const char* name : {"NoSuchMask", "masks/MaskOval", "../resources/masks/MaskOval", "/etc/passwd"}) {
        // The lookup takes bare mask names, so even a path ending in a valid name finds nothing.
        EXPECT_FALSE(specImage::maskImageNamed(name)) << name;
        auto other = specImage::withImage(source);
        other->setImageMaskName(name);
        // The oval mask would clear this corner, so red here means that no mask was applied.
        EXPECT_EQ(other->prepareImage()->straightPixel(1, 1), kRed) << name;
    }
}

TEST(ObjectImage, DictionaryRoundTrip) {
    ImagePtr source = markedImage();
    // At 144 dpi the 300 pixels measure 150 points. Size and pixel count now differ, and checking
    // both on the way back shows that the resolution survived.
    source->setResolution(144);
    auto image = specImage::withImage(source);
    image->setImageMaskName("MaskDiamond");
    image->setMono(true);
    image->setRotation(-90);

    // The argument decides whether the picture data goes in; with false only the settings are
    // written.
    PropertyList d = image->propertyListRepresentation(true);
    EXPECT_EQ(d.get("drawMask")->asString(), "YES");
    EXPECT_EQ(d.get("IsMono")->asString(), "YES");
    EXPECT_EQ(d.get("MaskImageName")->asString(), "MaskDiamond");
    EXPECT_EQ(d.get("ImageAngle")->asString(), "-90");
    ASSERT_TRUE(d.get("Image") && d.get("Image")->isData());

    auto back = specImage::objectWithPropertyListRepresentation(d);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->imageMaskName(), "MaskDiamond");
    EXPECT_TRUE(back->getMono());
    EXPECT_EQ(back->getRotation(), -90);
    EXPECT_EQ(back->size(), source->size());
    ASSERT_EQ(back->representation()->pixelsWide(), 300);
    EXPECT_TRUE(isBlue(*back->representation(), 5, 5));
    EXPECT_TRUE(isRed(*back->representation(), 200, 100));

    // Without the picture there is no image.
    PropertyList bare = image->propertyListRepresentation(false);
    EXPECT_FALSE(bare.contains("Image"));
    EXPECT_FALSE(specImage::objectWithPropertyListRepresentation(bare));
    // Flags are on only for "YES".
    PropertyList odd = d;
    // Lower-case "yes" reads as off, and the image itself still loads.
    odd.set("drawMask", "yes");
    EXPECT_FALSE(specImage::objectWithPropertyListRepresentation(odd)->isDrawMask());
    // Undecodable data.
    odd.set("Image", PropertyList(PlistData{1, 2, 3}));
    // Bytes that do not decode give null for the whole image, not an image without a picture.
    EXPECT_FALSE(specImage::objectWithPropertyListRepresentation(odd));
}

TEST(ObjectImage, ObjectDictionaryCarriesTheImage) {
    RecordingRectsView view;
    auto o = std::make_unique<ColorRect>(RectF{0, 0, 10, 10});
    o->setMainView(&view);
    o->setImage(markedImage());
    o->setImageTile(2);
    // The bounds are set after the picture because setImage() fits the box to the picture and
    // would overwrite them.
    o->setFrameBounds({5, 5, 60, 40});
    PropertyList d = o->propertyListRepresentation();
    ASSERT_TRUE(d.get("Image") && d.get("Image")->isDictionary());

    auto back = ColorRect::graphicWithPropertyListRepresentation(d, &view);
    ASSERT_TRUE(back && back->hasValidImage());
    EXPECT_EQ(back->frameBounds(), RectF(5, 5, 60, 40));  // the stored bounds win over fitting
    EXPECT_EQ(back->image()->tile(), 2);
    EXPECT_FALSE(back->drawsFill());

    // An object without an image writes no "Image" key.
    auto plain = std::make_unique<ColorRect>(RectF{0, 0, 10, 10});
    EXPECT_FALSE(plain->propertyListRepresentation().contains("Image"));

    // Older documents hold the picture itself as data.
    PropertyList old = d;
    // The value's type selects the reader: a dictionary holds settings and picture, plain data is
    // the picture alone.
    old.set("Image", PropertyList(specImage::archivedImageData(*markedImage())));
    auto fromOld = ColorRect::graphicWithPropertyListRepresentation(old, &view);
    ASSERT_TRUE(fromOld && fromOld->hasValidImage());
    EXPECT_EQ(fromOld->frameBounds(), RectF(5, 5, 60, 40));
    back.reset();
    fromOld.reset();
    o.reset();
}

TEST(ObjectImage, RefusedPicturesAreKeptAsReadUntilReplacedOrDeleted) {
    RecordingRectsView view;
    auto plain = std::make_unique<ColorRect>(RectF{5, 5, 60, 40});
    const PropertyList base = plain->propertyListRepresentation();
    for (const RefusedPicture& picture : refusedPictures()) {
        // In the form this program writes, and as older documents hold it.
        for (const PropertyList& value : {imageValueHolding(picture.bytes), PropertyList::makeData(picture.bytes)}) {
            SCOPED_TRACE(std::string(picture.name) + (value.isData() ? ", bare bytes" : ", settings"));
            PropertyList d = base;
            d.set("Image", value);
            auto o = ColorRect::graphicWithPropertyListRepresentation(d, &view);
            ASSERT_TRUE(o);
            // Drawn as an object without an image, written back as it was read.
            EXPECT_FALSE(o->image());
            EXPECT_FALSE(o->hasValidImage());
            ASSERT_TRUE(o->unreadPicture());
            EXPECT_EQ(o->unreadPicture()->why, picture.why);
            EXPECT_TRUE(o->holdsPicture());
            const PropertyList written = o->propertyListRepresentation();
            ASSERT_TRUE(written.get("Image"));
            // The whole value is compared, so the settings around the bytes must come back
            // unchanged as well as the bytes.
            EXPECT_EQ(*written.get("Image"), value);

            // Another picture replaces it; deleting the image takes it away.
            auto replaced = ColorRect::graphicWithPropertyListRepresentation(d, &view);
            // A second object is read from the same dictionary, which leaves the first with its
            // unread picture for the delete check.
            replaced->setImage(markedImage());
            EXPECT_FALSE(replaced->unreadPicture());
            EXPECT_NE(*replaced->propertyListRepresentation().get("Image"), value);
            o->deleteImage();
            EXPECT_FALSE(o->holdsPicture());
            EXPECT_FALSE(o->propertyListRepresentation().contains("Image"));
        }
    }
    // Settings without picture bytes hold no picture to keep.
    PropertyList bare = base;
    bare.set("Image", PropertyList::makeDictionary({{"drawMask", "YES"}}));
    EXPECT_FALSE(ColorRect::graphicWithPropertyListRepresentation(bare, &view)->holdsPicture());
}

TEST(ObjectImage, SetImageTakesTheProportionsWithinTwoHundredPoints) {
    RecordingRectsView view;
    auto o = std::make_unique<ColorRect>(RectF{7, 8, 10, 10});
    o->setMainView(&view);
    o->setImage(Image::create(400, 100));
    // The longer side becomes 200: 400 × 100 is halved to 200 × 50. The origin (7, 8) stays.
    EXPECT_EQ(o->frameBounds(), RectF(7, 8, 200, 50));
    o->setImage(nullptr);  // ignored
    EXPECT_TRUE(o->image());
    o->setScaleWithBox(false);
    o->setImage(Image::create(10, 40));
    // With scaling off the box is left alone; fitting the 10 × 40 picture would have made it 50 ×
    // 200.
    EXPECT_EQ(o->frameBounds(), RectF(7, 8, 200, 50));
    o->deleteImage();
    EXPECT_FALSE(o->hasValidImage());
    o.reset();
}

TEST(ObjectImage, TintedImageWithColor) {
    ImagePtr source = Image::create(4, 4);
    source->setPixel(0, 0, kRed);
    ImagePtr tinted = tintedImageWithColor(source, Colour::deviceRGB(0, 0, 1));
    EXPECT_EQ(tinted->straightPixel(0, 0), kBlue);
    // By default only covered pixels take the colour. SourceOver below lays it over the full area,
    // so the empty pixel (3, 3) turns blue there.
    EXPECT_EQ(tinted->pixel(3, 3), 0u);
    ImagePtr over = tintedImageWithColor(source, Colour::deviceRGB(0, 0, 1), CompositeOperation::SourceOver);
    EXPECT_EQ(over->straightPixel(3, 3), kBlue);
}

TEST(ObjectImage, VectorPicturesArePreparedAtFifteenHundredPixels) {
    struct Case {
        SizeF page;
        int wide, high;
    };
    // The longer side is raised to 1500 pixels: 100 × 50 grows 15 times to 1500 × 750. A page
    // already longer than that keeps one pixel per point, so 2000 × 100 is not reduced.
    const Case cases[] = {{{100, 50}, 1500, 750}, {{2000, 100}, 2000, 100}};
    for (const Case& k : cases) {
        std::filesystem::path file = std::filesystem::temp_directory_path() / "vector-picture.pdf";
        {
            auto pdf = DrawingContext::forPDF(file.string(), k.page);
            ASSERT_TRUE(pdf);
            // Only the left half is painted, which puts the sample at (2, 2) in red for both
            // pages.
            pdf->fillRect({0, 0, k.page.width / 2, k.page.height}, Colour::deviceRGB(1, 0, 0));
            ASSERT_TRUE(pdf->finish());
        }
        auto image = specImage::withImage(ColorRect::NSImageFromPath(file.string()));
        ASSERT_TRUE(image && image->isValid());
        EXPECT_EQ(image->size(), k.page);
        ImagePtr prepared = image->prepareImage();
        EXPECT_EQ(prepared->pixelsWide(), k.wide);
        EXPECT_EQ(prepared->pixelsHigh(), k.high);
        EXPECT_TRUE(isRed(*prepared, 2, 2));
        std::filesystem::remove(file);
    }
}
