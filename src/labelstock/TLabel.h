#pragma once
// One label-stock sheet format: how big one label is, where the first label sits
// on the sheet, the gaps between labels, how many there are across and down and
// what outline each label has. Lengths are inches in single precision.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/PropertyList.h"

// The key names of a format's fields in one of its stored forms.
struct TLabelKeys {
    const char* width;
    const char* height;
    const char* top_margin;
    const char* left_margin;
    const char* vert_distance;
    const char* hor_distance;
    const char* num_label;
    const char* num_downlabel;
    const char* units;
    const char* deleted;
    const char* round_param;
    const char* shape;
};

// The custom-format file's entries name the fields as the format does.
inline constexpr TLabelKeys kCustomFormatKeys{
    "width", "height", "top_margin", "left_margin", "vert_distance", "hor_distance",
    "num_label", "num_downlabel", "units", "deleted", "round_param", "shape",
};
// Documents use shorter names.
inline constexpr TLabelKeys kDocumentLabelKeys{
    "width", "height", "top_m", "left_m", "v_dist", "h_dist",
    "number", "number_down", "units", "deleted", "round", "shape",
};

// Outline of one label.
enum TLabelShape : int16_t {
    kLabelShapeRectangle = 1,
    kLabelShapeRounded = 2,  // rectangle with corners of radius `round_param`
    kLabelShapeOval = 3,     // oval filling the label rectangle
};

class TLabel {
public:
    // Labels on one sheet beyond this many are refused: in documents, label-
    // stock lists, custom formats and the format editor. The largest delivered
    // stock holds 270 (10 x 27); a sheet's cost grows faster than its cells
    // (a PDF page's analysis in Cairo with the square of the shapes drawn, so
    // 10,000 cells took 3.4 s a page, and the window's sheet preview records
    // every cell), while 2,500 cells write a page of boxes within a second.
    static constexpr std::int64_t kMaxCells = 2500;
    // The message a document or format with more cells is refused with.
    static constexpr const char* kTooManyCellsMessage = "The sheet holds more than 2,500 labels.";
    // Whether across x down labels fit within kMaxCells (both counts at least 1).
    static bool fitsCellLimit(std::int64_t across, std::int64_t down) {
        return across >= 1 && down >= 1 && across <= kMaxCells && down <= kMaxCells && across * down <= kMaxCells;
    }
    // The labels across and down a stored format gives: each count that is a
    // whole number from 1 to 1,000, else the new format's.
    static std::pair<std::int64_t, std::int64_t> countsOf(const PlistDictionary& d, const TLabelKeys& keys);
    // True when those counts make more than kMaxCells (then neither is used).
    static bool holdsTooManyCells(const PlistDictionary& d, const TLabelKeys& keys);

    // A new format: "Untitled" (localised), 4 x 2 in, margins 0.15 in, gaps 0.2 in,
    // 2 across, 5 down, a plain rectangle.
    TLabel();

    TLabel copy() const { return *this; }
    // The format itself: the format lists send this to whatever item they hold.
    TLabel& getLabel() { return *this; }
    const TLabel& getLabel() const { return *this; }

    const std::string& getName() const { return name; }
    const std::string& getname() const { return name; }
    float getwidth() const { return width; }
    float getheight() const { return height; }
    float gettop_margin() const { return top_margin; }
    float getleft_margin() const { return left_margin; }
    float getvert_distance() const { return vert_distance; }
    float gethor_distance() const { return hor_distance; }
    float getround_param() const { return round_param; }
    int16_t getnum_label() const { return num_label; }
    int16_t getnum_downlabel() const { return num_downlabel; }
    int16_t getunits() const { return units; }
    int16_t getdeleted() const { return deleted; }
    int16_t getshape() const { return shape; }

    // No setter checks its value: the format is a plain record.
    void setname(std::string n) { name = std::move(n); }
    void setwidth(float v) { width = v; }
    void setheight(float v) { height = v; }
    void settop_margin(float v) { top_margin = v; }
    void setleft_margin(float v) { left_margin = v; }
    void setvert_distance(float v) { vert_distance = v; }
    void sethor_distance(float v) { hor_distance = v; }
    void setround_param(float v) { round_param = v; }
    void setnum_label(int16_t v) { num_label = v; }
    void setnum_downlabel(int16_t v) { num_downlabel = v; }
    void setunits(int16_t v) { units = v; }
    void setdeleted(int16_t v) { deleted = v; }
    void setshape(int16_t v) { shape = v; }

    // The format as the custom-format file stores it: thirteen entries in this
    // order, lengths as "%.2f" (hundredths of an inch), counts and flags as "%d".
    std::vector<std::pair<std::string, std::string>> propertyDictionary() const;
    // The text form of that dictionary, for logging.
    std::string description() const;

    // The format as a document stores it: "name", "width", "height", "top_m",
    // "left_m", "v_dist", "h_dist" ("%.2f"), "number", "number_down", "units",
    // "deleted" ("%d"), "round" ("%.2f"), "shape" ("%d") and, when flags are given,
    // "label_cell" with exactly across x down of them.
    PropertyList labelRepresentation(const std::vector<uint8_t>* cellFlags) const;
    // The format of a document dictionary: the first element of its "TLabel" array
    // over the defaults, each key that is present read as a number (texts and
    // numbers alike). Counts outside 1 to 1000, lengths that are not finite and a
    // width or height that is not positive are ignored, as a document comes from
    // outside. With `cellFlags`, the skip flags:
    // across x down bytes, zero where "label_cell" has no byte for them.
    static TLabel labelWithRepresentation(const PropertyList& document, std::vector<uint8_t>* cellFlags);
    // The format of one stored dictionary over the defaults, its fields named by
    // `keys`, read with the same bounds: "name" only as a text, lengths and
    // counts as numbers or texts of numbers, each kept only when usable.
    static TLabel labelWithDictionary(const PlistDictionary& dictionary, const TLabelKeys& keys);

    friend bool operator==(const TLabel&, const TLabel&) = default;

private:
    // name, then the fields in their order under `keys`, as texts.
    std::vector<std::pair<std::string, std::string>> entries(const TLabelKeys& keys) const;

    std::string name;
    float width = 4.0f;
    float height = 2.0f;
    float top_margin = 0.15f;
    float left_margin = 0.15f;
    float vert_distance = 0.2f;  // gap between two label rows, not the pitch
    float hor_distance = 0.2f;   // gap between two label columns, not the pitch
    int16_t num_label = 2;       // labels across
    int16_t num_downlabel = 5;   // labels down
    int16_t units = 1;           // always 1; stored and restored only
    int16_t deleted = 0;         // always 0; stored and restored only
    float round_param = 0;       // corner radius
    int16_t shape = kLabelShapeRectangle;
};

// "%.2f" of a length, always with a full stop whatever the process locale.
std::string formatHundredths(double value);
