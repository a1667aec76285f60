// The window's artwork as delivered in resources/images, and the help page.
// The pictures are read back with libpng: every image the window, rulers and
// panels ask for by name is there at its size and at twice it, cursors keep
// their hot spot on the glyph and point the way their names say, the forms for
// dark backgrounds are lighter than the others, and the folder's README lists
// exactly the images there are.

#include "platform/Bundle.h"

#include <gtest/gtest.h>

#include <png.h>

#include <cmath>
#include <fstream>
#include <map>
#include <numbers>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    const std::uint8_t* at(int x, int y) const { return &rgba[(std::size_t(y) * width + x) * 4]; }
    int alpha(int x, int y) const { return at(x, y)[3]; }
    double luminance(int x, int y) const {
        const std::uint8_t* p = at(x, y);
        return (0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]) / 255.0;
    }
    // A pixel of the glyph's black body, not its white outline.
    bool isInk(int x, int y) const { return alpha(x, y) > 128 && luminance(x, y) < 0.5; }
};

std::optional<Picture> readPng(const fs::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    image.format = PNG_FORMAT_RGBA;
    Picture picture;
    picture.width = int(image.width);
    picture.height = int(image.height);
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) return std::nullopt;
    return picture;
}

std::optional<Picture> readImage(const std::string& name, bool dark = false, int scale = 1) {
    auto found = Bundle::main().imageResource(name, dark, scale);
    if (!found) return std::nullopt;
    return readPng(found->path);
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

fs::path imagesFolder() { return Bundle::main().resourcePath() / "images"; }

struct Expected {
    std::string name;
    int width;
    int height;
    bool doubled = true;  // also drawn as NAME@2x.png
};

// Every image the window asks for by name, with its size in pixels.
std::vector<Expected> expectedImages() {
    std::vector<Expected> images;
    for (const char* tool : {"pointer_button", "txt_button", "rectangl_button", "elipse_button", "line_button",
                             "barcode_button", "rotate_button", "zoom_in", "zoom_out"}) {
        images.push_back({std::string("off_") + tool, 24, 24});
        images.push_back({std::string("off_") + tool + "_dark", 24, 24});
        images.push_back({std::string("on_") + tool, 24, 24});
    }
    for (const char* item : {"save_doc", "save_doc_white", "print_doc", "print_doc_white", "inspector",
                             "inspector_dark", "barinfo", "barinfo_dark", "zoomin", "zoomin_dark", "zoomout",
                             "zoomout_dark"})
        images.push_back({item, 24, 24});
    for (const char* button : {"btn_step_up", "btn_step_dn", "btn_top", "btn_bottom"})
        for (const char* form : {"_off", "_on", "_off_dark", "_on_dark"})
            images.push_back({std::string(button) + form, 16, 16});
    for (const char* align : {"tleft", "tcenter", "tright", "tjust"}) {
        images.push_back({align, 16, 16});
        images.push_back({std::string(align) + "_dark", 16, 16});
    }
    for (const char* arrange : {"align_left", "align_hcenter", "align_right", "align_top", "align_vcenter",
                                "align_bottom", "same_width", "same_height"}) {
        images.push_back({arrange, 16, 16});
        images.push_back({std::string(arrange) + "_dark", 16, 16});
    }
    for (const char* marker : {"EdgeMarkerLeft", "EdgeMarkerRight", "EdgeMarkerTop", "EdgeMarkerBottom"})
        images.push_back({marker, 8, 8});
    for (int n = 1; n <= 9; ++n) images.push_back({"rotateCursor" + std::to_string(n), 18, 18});
    for (const char* cursor : {"rotateCursor", "resizeCursor1", "resizeCursor2", "resizeCursorH", "resizeCursorV",
                               "lock16", "finger"})
        images.push_back({cursor, 18, 18});
    images.push_back({"bar", 24, 24});
    for (const char* section : {"geometry", "line_fill", "image", "text", "arrange", "barcode", "symbol",
                                "numbering"})
        images.push_back({std::string("section_") + section, 26, 26});
    images.push_back({"about", 405, 260});
    images.push_back({"stripwise", 256, 256, false});
    return images;
}

TEST(Artwork, EveryImageIsThereAtItsSizeAndAtTwiceIt) {
    std::set<std::string> expectedNames;
    for (const Expected& e : expectedImages()) {
        SCOPED_TRACE(e.name);
        expectedNames.insert(e.name);
        auto plain = readImage(e.name);
        ASSERT_TRUE(plain);
        EXPECT_EQ(plain->width, e.width);
        EXPECT_EQ(plain->height, e.height);
        auto found = Bundle::main().imageResource(e.name, false, 2);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->scale, e.doubled ? 2 : 1);
        if (!e.doubled) continue;
        auto doubled = readPng(found->path);
        ASSERT_TRUE(doubled);
        EXPECT_EQ(doubled->width, 2 * e.width);
        EXPECT_EQ(doubled->height, 2 * e.height);
    }
    // Nothing stray: a renamed source leaves no image nobody asks for.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(imagesFolder(), ec)) {
        if (entry.path().extension() != ".png") continue;
        std::string name = entry.path().stem().string();
        if (name.ends_with("@2x")) name.resize(name.size() - 3);
        EXPECT_TRUE(expectedNames.count(name)) << entry.path();
    }
}

TEST(Artwork, ReadmeListsExactlyTheImages) {
    // The first cell of every table row names the images of that row.
    std::set<std::string> listed;
    std::istringstream readme(readText(imagesFolder() / "README.md"));
    const std::regex name("`([A-Za-z0-9_]+)`");
    for (std::string line; std::getline(readme, line);) {
        if (!line.starts_with("| `")) continue;
        const std::string firstCell = line.substr(0, line.find('|', 1));
        for (std::sregex_iterator m(firstCell.begin(), firstCell.end(), name), end; m != end; ++m)
            listed.insert((*m)[1]);
    }
    std::set<std::string> expected;
    for (const Expected& e : expectedImages()) expected.insert(e.name);
    EXPECT_EQ(listed, expected);
}

struct HotSpot {
    const char* name;
    int x, y;
};
const HotSpot kCursors[] = {
    {"rotateCursor1", 9, 9}, {"rotateCursor2", 9, 9}, {"rotateCursor3", 9, 9}, {"rotateCursor4", 9, 9},
    {"rotateCursor5", 9, 9}, {"rotateCursor6", 9, 9}, {"rotateCursor7", 9, 9}, {"rotateCursor8", 9, 9},
    {"rotateCursor9", 9, 9}, {"rotateCursor", 9, 9},  {"resizeCursor1", 9, 9}, {"resizeCursor2", 9, 9},
    {"resizeCursorH", 9, 9}, {"resizeCursorV", 9, 9}, {"lock16", 9, 9},        {"bar", 9, 9},
    {"finger", 0, 0},
};

TEST(Artwork, CursorHotSpotsLieOnTheGlyph) {
    for (const HotSpot& c : kCursors) {
        for (int scale : {1, 2}) {
            SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(scale));
            auto picture = readImage(c.name, false, scale);
            ASSERT_TRUE(picture);
            // The pointer acts at the hot spot: within a pixel of it the cursor is opaque.
            int strongest = 0;
            for (int y = c.y * scale - scale; y <= c.y * scale + scale; ++y)
                for (int x = c.x * scale - scale; x <= c.x * scale + scale; ++x)
                    if (x >= 0 && y >= 0 && x < picture->width && y < picture->height)
                        strongest = std::max(strongest, picture->alpha(x, y));
            EXPECT_GE(strongest, 200);
        }
    }
}

// The ink's centre of mass and main axis, about the hot spot's pixel centre.
struct InkShape {
    double dx = 0, dy = 0;  // centroid offset, y downwards
    double axisDegrees = 0;  // main axis, from +x towards +y (screen), in (-90, 90]
};

InkShape inkShape(const Picture& p, double centreX, double centreY) {
    double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.isInk(x, y)) {
                const double u = x + 0.5 - centreX, v = y + 0.5 - centreY;
                n += 1, sx += u, sy += v, sxx += u * u, syy += v * v, sxy += u * v;
            }
    InkShape s;
    if (n == 0) return s;
    s.dx = sx / n, s.dy = sy / n;
    const double cxx = sxx / n - s.dx * s.dx, cyy = syy / n - s.dy * s.dy, cxy = sxy / n - s.dx * s.dy;
    s.axisDegrees = 0.5 * std::atan2(2 * cxy, cxx - cyy) * 180 / std::numbers::pi;
    return s;
}

double angleDifference(double a, double b, double period) {
    double d = std::fmod(std::fabs(a - b), period);
    return std::min(d, period - d);
}

TEST(Artwork, RotationCursorsCurveAroundTheTurningCentre) {
    // rotateCursor n stands for a pointer in the direction (n - 1) * 45 degrees
    // clockwise from straight above the turning centre. Its arc passes through
    // the hot spot and bends towards the centre, so the arc's ink lies on the
    // centre's side: opposite the pointer's direction.
    for (int n = 1; n <= 9; ++n) {
        SCOPED_TRACE("rotateCursor" + std::to_string(n));
        auto picture = readImage("rotateCursor" + std::to_string(n));
        ASSERT_TRUE(picture);
        const InkShape ink = inkShape(*picture, 9.5, 9.5);
        ASSERT_GT(std::hypot(ink.dx, ink.dy), 1.0);
        const double clockwiseFromUp = std::atan2(ink.dx, -ink.dy) * 180 / std::numbers::pi;
        const double pointer = (n - 1) % 8 * 45.0;
        EXPECT_LT(angleDifference(clockwiseFromUp, pointer + 180, 360), 15) << clockwiseFromUp;
    }
}

TEST(Artwork, ResizeCursorsLieAlongTheirKnobs) {
    struct Case {
        const char* name;
        double axis;  // screen degrees, y downwards
    };
    const Case cases[] = {
        {"resizeCursorH", 0},   // knobs 4 and 5: left, right
        {"resizeCursorV", 90},  // knobs 2 and 7: top, bottom
        {"resizeCursor1", 45},  // knobs 1 and 8: top-left, bottom-right
        {"resizeCursor2", -45}, // knobs 3 and 6: top-right, bottom-left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto picture = readImage(c.name);
        ASSERT_TRUE(picture);
        const InkShape ink = inkShape(*picture, 9.5, 9.5);
        EXPECT_LT(angleDifference(ink.axisDegrees, c.axis, 180), 5) << ink.axisDegrees;
        EXPECT_LT(std::hypot(ink.dx, ink.dy), 0.5);  // centred on the hot spot
    }
}

double meanInkLuminance(const Picture& p) {
    double weight = 0, sum = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const double a = p.alpha(x, y) / 255.0;
            weight += a;
            sum += a * p.luminance(x, y);
        }
    return weight > 0 ? sum / weight : 0;
}

TEST(Artwork, DarkBackgroundFormsAreLight) {
    std::vector<std::pair<std::string, std::string>> pairs = {
        {"save_doc", "save_doc_white"}, {"print_doc", "print_doc_white"}, {"inspector", "inspector_dark"},
        {"barinfo", "barinfo_dark"},    {"zoomin", "zoomin_dark"},        {"zoomout", "zoomout_dark"},
    };
    for (const char* tool : {"pointer_button", "txt_button", "rectangl_button", "elipse_button", "line_button",
                             "barcode_button", "rotate_button", "zoom_in", "zoom_out"})
        pairs.emplace_back(std::string("off_") + tool, std::string("off_") + tool + "_dark");
    for (const char* button : {"btn_step_up", "btn_step_dn", "btn_top", "btn_bottom"})
        for (const char* form : {"_off", "_on"})
            pairs.emplace_back(std::string(button) + form, std::string(button) + form + "_dark");
    for (const char* align : {"tleft", "tcenter", "tright", "tjust"})
        pairs.emplace_back(align, std::string(align) + "_dark");
    for (const char* arrange : {"align_left", "align_hcenter", "align_right", "align_top", "align_vcenter",
                                "align_bottom", "same_width", "same_height"})
        pairs.emplace_back(arrange, std::string(arrange) + "_dark");
    for (const auto& [light, dark] : pairs) {
        SCOPED_TRACE(light);
        auto onLight = readImage(light), onDark = readImage(dark);
        ASSERT_TRUE(onLight && onDark);
        // Ink for a light window is dark, ink for a dark window is light: each
        // keeps a contrast of at least half the scale against its background.
        EXPECT_LT(meanInkLuminance(*onLight), 0.5);
        EXPECT_GT(meanInkLuminance(*onDark), 0.5);
        // Both forms draw the same glyph.
        EXPECT_EQ(onLight->width, onDark->width);
        EXPECT_EQ(onLight->height, onDark->height);
    }
    // The dark lookup finds these forms by the plain name.
    EXPECT_EQ(Bundle::main().imageResource("off_pointer_button", true)->path,
              imagesFolder() / "off_pointer_button_dark.png");
}

TEST(HelpPage, LinksReachItsOwnSectionsTheBundledImagesOrExampleOrg) {
    const fs::path page = Bundle::main().resourcePath() / "help" / "main.htm";
    const std::string html = readText(page);
    ASSERT_FALSE(html.empty()) << page;
    EXPECT_NE(html.find("<html lang=\"en\">"), std::string::npos);

    std::set<std::string> ids;
    const std::regex id("\\sid=\"([^\"]+)\"");
    for (std::sregex_iterator m(html.begin(), html.end(), id), end; m != end; ++m) ids.insert((*m)[1]);

    const std::regex link("\\s(href|src|srcset)=\"([^\"]*)\"");
    const std::regex web("https?://(www\\.)?example\\.org(/[^\"]*)?");
    int links = 0;
    for (std::sregex_iterator m(html.begin(), html.end(), link), end; m != end; ++m) {
        const std::string target = (*m)[2];
        SCOPED_TRACE(target);
        ++links;
        if (target.starts_with("#")) {
            EXPECT_TRUE(ids.count(target.substr(1)));
        } else if (target.find("://") != std::string::npos || target.starts_with("mailto:")) {
            EXPECT_TRUE(std::regex_match(target, web));
        } else {
            ASSERT_FALSE(target.empty());
            EXPECT_TRUE(fs::is_regular_file(page.parent_path() / target));
            // Images come from the bundle's artwork.
            if (target.ends_with(".png")) {
                EXPECT_TRUE(readPng(page.parent_path() / target));
            }
        }
    }
    EXPECT_GT(links, 20);
}

}  // namespace
