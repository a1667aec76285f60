// Drawing of Data Matrix symbols: one path with a hole per run of light
// modules (`draw`) and one square per dark module (`drawModules`) cover the
// same modules, and the picture the drawing layer makes of them reads back as
// the data.

#include "symbologies2d/CDataMatrix.h"
#include "symbologies2d/DataMatrixJudge.h"

#include "platform/BezierPath.h"
#include "platform/Color.h"
#include "platform/DrawingContext.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double ModulePoints = 4;  // module size in the tests' pictures
constexpr double PictureDpi = 216;  // 12 pixels per module

// The rectangle is in points, not pixels; the tests derive module centres from it.
struct Rendered {
    std::unique_ptr<DrawingContext> context;
    RectF symbolRect;
};

// Draws the symbol on white with a quiet zone of two modules, by either route.
Rendered render(const CDataMatrix& dm, bool moduleByModule) {
    // The margin goes on all four sides: a 10 by 10 symbol takes 40 points and its picture 56,
    // which is 168 pixels.
    const double quiet = 2 * ModulePoints;
    const RectF rect(quiet, quiet, dm.symbolCols() * ModulePoints, dm.symbolRows() * ModulePoints);
    const Colour white = Colour::white();
    auto context = DrawingContext::forImage({rect.width + 2 * quiet, rect.height + 2 * quiet}, PictureDpi, &white);
    if (moduleByModule) dm.drawModules(*context, rect, Colour::black());
    else dm.draw(*context, rect, Colour::black());
    return {std::move(context), rect};
}

bool darkAt(DrawingContext& context, double xPoints, double yPoints) {
    // 216 / 72 gives 3 pixels per point, so the centre of the first module, at 8 + 2 = 10 points,
    // is read at pixel 30.
    const double scale = PictureDpi / 72;
    const auto rgba = context.pixelAt(static_cast<int>(xPoints * scale), static_cast<int>(yPoints * scale));
    // Black on white leaves the channels equal, so one of them is enough.
    return rgba[0] < 128;
}

// Counts by the same threshold as darkAt, so a pixel on a blended edge counts only when it is more
// than half dark.
int darkPixels(DrawingContext& context) {
    int count = 0;
    for (int y = 0; y < context.pixelHeight(); ++y)
        for (int x = 0; x < context.pixelWidth(); ++x)
            if (context.pixelAt(x, y)[0] < 128) ++count;
    return count;
}

} // namespace

// Checks each module at its centre first, then the total ink, which would also show gaps or spill
// that the centres miss.
TEST(DataMatrixDrawing, BothRoutesMarkExactlyTheDarkModules) {
    for (const char* data : {"123456", "Stripwise label 0042", "A=B;C?D@E:F=G;H?I@J:K"}) {
        SCOPED_TRACE(data);
        CDataMatrix dm;
        ASSERT_EQ(dm.setData(data, false), 0);
        Rendered path = render(dm, false), squares = render(dm, true);
        for (int r = 0; r < dm.symbolRows(); ++r)
            for (int c = 0; c < dm.symbolCols(); ++c) {
                // Module centres, row 0 at the top of the rectangle.
                const double x = path.symbolRect.x + (c + 0.5) * ModulePoints;
                const double y = path.symbolRect.y + (r + 0.5) * ModulePoints;
                ASSERT_EQ(darkAt(*path.context, x, y), dm.module(r, c)) << r << "," << c;
                ASSERT_EQ(darkAt(*squares.context, x, y), dm.module(r, c)) << r << "," << c;
            }
        // The squares of drawModules are 3 % larger: a little more ink, never less.
        const int pathInk = darkPixels(*path.context), squareInk = darkPixels(*squares.context);
        // The module count gives an expected area that depends on neither drawing route.
        int darkModules = 0;
        for (int r = 0; r < dm.symbolRows(); ++r)
            for (int c = 0; c < dm.symbolCols(); ++c) darkModules += dm.module(r, c);
        const double pixelsPerModule = ModulePoints * PictureDpi / 72;
        // A module is 12 by 12 = 144 pixels and its edges fall on whole pixels, so the path may
        // stray by only half a pixel per dark module: 100 modules allow 14400 plus or minus 50.
        EXPECT_NEAR(pathInk, darkModules * pixelsPerModule * pixelsPerModule, darkModules * 0.5);
        EXPECT_GE(squareInk, pathInk);
        // A side of 1.03 gives an area of 1.0609, about 6.1 % more, which the 7 % limit just
        // admits. Overlap with dark neighbours only lowers the surplus.
        EXPECT_LE(squareInk - pathInk, darkModules * pixelsPerModule * pixelsPerModule * 0.07);
    }
}

TEST(DataMatrixDrawing, OnePathWithHolesOrOneSquarePerDarkModule) {
    CDataMatrix dm;
    ASSERT_EQ(dm.setData("ABCDEF", false), 0);
    // "ABCDEF" takes a 14 by 14 symbol, so a module measures 56 / 14 = 4 points. The unequal
    // offsets would reveal swapped x and y.
    const RectF rect(10, 20, 56, 56);
    // One hole per run of light modules along a row.
    int dark = 0, lightRuns = 0;
    for (int r = 0; r < dm.symbolRows(); ++r)
        for (int c = 0; c < dm.symbolCols(); ++c) {
            dark += dm.module(r, c);
            // A run is counted at its first light module: in column 0 or right after a dark one.
            // Dark, light, light, dark, light makes two runs.
            lightRuns += !dm.module(r, c) && (c == 0 || dm.module(r, c - 1));
        }

    auto recording = DrawingContext::forRecording();
    dm.draw(*recording, rect, Colour::black());
    ASSERT_EQ(recording->recording().size(), 1u);
    const auto& fill = recording->recording()[0];
    EXPECT_EQ(fill.kind, RecordedOperation::Kind::Fill);
    // Under the non-zero rule a hole stays open only if it winds against the outline. Just the
    // rule is checked here; the pixel comparison in the test above covers the effect.
    EXPECT_EQ(fill.rule, WindingRule::NonZero);
    int subpaths = 0;
    for (const auto& element : fill.path.elements()) subpaths += element.type == PathElementType::MoveTo;
    // Each subpath starts with one MoveTo: one for the outer rectangle and one for each hole.
    EXPECT_EQ(subpaths, 1 + lightRuns);
    const RectF bounds = fill.path.bounds();
    EXPECT_NEAR(bounds.x, rect.x, 1e-9);
    EXPECT_NEAR(bounds.y, rect.y, 1e-9);
    EXPECT_NEAR(bounds.width, rect.width, 1e-9);
    EXPECT_NEAR(bounds.height, rect.height, 1e-9);

    // Cleared so that the next count holds the squares alone. The checks on fill have to come
    // before this, as it is bound to an entry of the recording.
    recording->clearRecording();
    dm.drawModules(*recording, rect, Colour::black());
    ASSERT_EQ(static_cast<int>(recording->recording().size()), dark);
    const double module = rect.width / dm.symbolCols();
    // Starts as a default rectangle that unionWith has to leave out of the result; if it counted
    // as a point at the origin, covered.x would be 0 and not 10.
    RectF covered;
    for (const auto& op : recording->recording()) {
        const RectF square = op.path.bounds();
        // Each square is 4 * 1.03 = 4.12 points wide, so neighbouring squares overlap.
        EXPECT_NEAR(square.width, module * 1.03, 1e-9);
        EXPECT_NEAR(square.height, module * 1.03, 1e-9);
        covered = covered.unionWith(square);
    }
    // Same area, the last row and column overhanging by 3 % of a module.
    EXPECT_NEAR(covered.x, rect.x, 1e-9);
    EXPECT_NEAR(covered.y, rect.y, 1e-9);
    // The left column and bottom row of a Data Matrix are solid dark, so the union reaches the far
    // edges: 56 + 0.12 = 56.12 points.
    EXPECT_NEAR(covered.width, rect.width + 0.03 * module, 1e-9);
    EXPECT_NEAR(covered.height, rect.height + 0.03 * module, 1e-9);
}

TEST(DataMatrixDrawing, NothingIsDrawnWithoutASymbol) {
    CDataMatrix dm;
    // 3200 digits pack into 1600 codewords, above the 1558 that the largest symbol holds, so this
    // object never gets a symbol.
    EXPECT_EQ(dm.setData(std::string(3200, '9').c_str(), false), CDataMatrix::DataTooLong);
    auto recording = DrawingContext::forRecording();
    dm.draw(*recording, RectF(0, 0, 100, 100), Colour::black());
    dm.drawModules(*recording, RectF(0, 0, 100, 100), Colour::black());
    EXPECT_TRUE(recording->recording().empty());
    EXPECT_TRUE(dm.symbolPath(RectF(0, 0, 100, 100)).isEmpty());
}

TEST(DataMatrixDrawing, DrawnPicturesReadBack) {
    // Through Cairo, at a module size that is not a whole number of pixels.
    for (const char* data : {"Stripwise", "\xE8" "0112345678901231" "10AB12\x1D" "17251231"}) {
        CDataMatrix dm;
        // Where char is signed, 0xE8 reads as a negative number, so the comparison with 232 needs
        // the cast.
        const bool gs1 = static_cast<unsigned char>(data[0]) == 232;
        ASSERT_EQ(dm.setData(data, gs1), 0);
        for (bool squares : {false, true}) {
            const Colour white = Colour::white();
            const RectF rect(7.3, 7.3, 51.7, 51.7);
            // 7.3 + 51.7 + 7.3 = 66.3 points. At 144 dpi the symbol starts at pixel 14.6, so its
            // edges are blended, unlike in the 216 dpi pictures.
            auto context = DrawingContext::forImage({66.3, 66.3}, 144, &white);
            if (squares) dm.drawModules(*context, rect, Colour::black());
            else dm.draw(*context, rect, Colour::black());
            DataMatrixPicture picture;
            picture.width = context->pixelWidth();
            picture.height = context->pixelHeight();
            // Copied row by row from one channel, the order in which width and height describe the
            // picture.
            for (int y = 0; y < picture.height; ++y)
                for (int x = 0; x < picture.width; ++x) picture.pixels.push_back(context->pixelAt(x, y)[1]);
            const auto reading = readWithZXing(picture, false);
            ASSERT_TRUE(reading.has_value()) << data << (squares ? " (squares)" : " (path)");
            // The leading 232 marks the symbol as GS1 and is not part of the message, so it is
            // dropped from the expected bytes; the 0x1D separator stays.
            EXPECT_EQ(reading->bytes, gs1 ? std::string(data + 1) : std::string(data));
            // A second decoder gets the same pixels, so a picture that only one of them tolerates
            // still fails.
            const auto dmtx = readWithDmtx(picture);
            ASSERT_TRUE(dmtx.has_value()) << data << (squares ? " (squares)" : " (path)");
            EXPECT_EQ(dmtx->bytes, gs1 ? std::string(data + 1) : std::string(data));
        }
    }
}
