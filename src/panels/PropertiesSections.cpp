/*
 * Keeps a numbered list of panel sections, each with an open flag, and carries that state to and
 * from one settings integer. Sections have to be added first, since openProperties looks up the
 * decoded tags in the list and passes over those it does not find. Clicks and menu commands meet
 * in buttonTabClicked, which changes the flag, informs the port if one is set, and then has store
 * write the open tags back.
 */
#include "panels/PropertiesSections.h"

#include "localisation/Language.h"
#include "panels/BarcodeInfoControls.h"
#include "panels/ObjectInfoControls.h"

#include <algorithm>
#include <limits>

namespace {

// The key the open sections are kept under, and the sections a first launch opens.
constexpr const char* kPropertiesType = "PropertiesType";
constexpr std::int64_t kFirstLaunchSections = 6;

struct InspectorImage {
    ObjectInfoPage page;
    const char* image;
};
// inspector page, header artwork
constexpr InspectorImage kInspectorImages[] = {
    {ObjectInfoPage::Geometry, "section_geometry"},
    {ObjectInfoPage::LineFillShadow, "section_line_fill"},
    {ObjectInfoPage::Image, "section_image"},
    {ObjectInfoPage::Text, "section_text"},
    {ObjectInfoPage::Arrange, "section_arrange"},
};

struct BarcodeImage {
    BarcodeInfoPage page;
    const char* image;
};
// barcode panel page, header artwork
constexpr BarcodeImage kBarcodeImages[] = {
    {BarcodeInfoPage::Barcode, "section_barcode"},
    {BarcodeInfoPage::Symbol, "section_symbol"},
    {BarcodeInfoPage::Numbering, "section_numbering"},
};

}  // namespace

int PropertiesSections::addSection(std::string identifier, std::string image) {
    // Tags follow the list's length, so the first section gets 1 and the sixth gets 6. The
    // settings hold these tags, so a changed order of adding makes a stored value open other
    // sections.
    const int tag = static_cast<int>(_sections.size()) + 1;
    _sections.push_back({tag, std::move(identifier), std::move(image), false});
    return tag;
}

void PropertiesSections::addInspectorSections() {
    for (const InspectorImage& row : kInspectorImages) addSection(pageTitle(row.page), row.image);
}

void PropertiesSections::addBarcodePanelSections() {
    for (const BarcodeImage& row : kBarcodeImages) addSection(pageTitle(row.page), row.image);
}

std::string PropertiesSections::title(const PropertiesSection& section) { return localizedText(section.identifier); }

// The pointer goes into _sections, so it holds only until addSection grows the vector.
PropertiesSection* PropertiesSections::section(int tag) {
    for (PropertiesSection& s : _sections)
        if (s.tag == tag) return &s;
    return nullptr;
}

const PropertiesSection* PropertiesSections::section(int tag) const {
    for (const PropertiesSection& s : _sections)
        if (s.tag == tag) return &s;
    return nullptr;
}

void PropertiesSections::openProperties() {
    std::optional<std::int64_t> stored;
    if (_settings.hasKey(kPropertiesType)) stored = _settings.integerForKey(kPropertiesType);
    for (int tag : decodePropertiesType(stored)) {
        PropertiesSection* s = section(tag);
        // A section that is already open is not reported to the port a second time.
        if (!s || s->open) continue;
        s->open = true;
        if (_port) _port->sectionChanged(tag, true, false);
    }
}

void PropertiesSections::buttonTabClicked(int tag, bool on) {
    PropertiesSection* s = section(tag);
    if (!s) return;
    // The port hears only of real changes, and only after the flag is set, so isButtonPressed
    // already gives the new state during the call.
    if (s->open != on) {
        s->open = on;
        if (_port) _port->sectionChanged(tag, on, true);
    }
    store();
}

void PropertiesSections::openPropertiesByType(int tag) {
    if (const PropertiesSection* s = section(tag)) buttonTabClicked(tag, !s->open);
}

bool PropertiesSections::isButtonPressed(int tag) const {
    const PropertiesSection* s = section(tag);
    return s && s->open;
}

void PropertiesSections::store() {
    std::vector<int> open;
    for (const PropertiesSection& s : _sections)
        if (s.open) open.push_back(s.tag);
    _settings.setInteger(encodePropertiesType(open), kPropertiesType);
    _settings.synchronize();
}

std::vector<int> PropertiesSections::decodePropertiesType(std::optional<std::int64_t> stored) {
    std::int64_t v = stored.value_or(0);
    // A negative value becomes 1, because the digit loop below runs only while v is above 0 and
    // would yield no tag.
    if (v == 0) v = kFirstLaunchSections;
    else if (v <= 1) v = 1;
    std::vector<int> tags;
    // Digits from the right; a 0 names no section.
    for (; v > 0; v /= 10)
        if (const int digit = static_cast<int>(v % 10); digit != 0) tags.push_back(digit);
    // A stored 616 gives 6, 1, 6 from the right; sorting puts equal tags side by side, which
    // unique needs, and 1, 6 remain.
    std::sort(tags.begin(), tags.end());
    tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
    return tags;
}

std::int64_t PropertiesSections::encodePropertiesType(std::span<const int> openTags) {
    std::int64_t value = 0;
    // One digit per section: a tag above 9 cannot be written without turning
    // into other sections' digits, so it is left out.
    // Past 18 digits the value would not fit; the headers never make so many.
    for (int tag : openTags) {
        if (tag < 1 || tag > 9) continue;
        // Tested before multiplying, since signed overflow is undefined; 9 is the largest digit
        // the next line can add.
        if (value > (std::numeric_limits<std::int64_t>::max() - 9) / 10) break;
        value = value * 10 + tag;
    }
    return value;
}
