#pragma once
// The side panel's sections without their widgets. The side panel shows every
// page of the object inspector and then of the barcode panel as a section: a
// header toggle (the page's image and title) and below it the page, shown or
// hidden by a short slide. Header tags run from 1 across both panels: the
// inspector's five pages are 1 to 5, the barcode panel's three 6 to 8.
//
// Which sections are open outlives the program in the user default
// "PropertiesType": the open sections' tags as decimal digits in header
// order ("16" = sections 1 and 6), 0 when none is open. It is stored on every
// header click. At start-up 0 or no value opens section 6 (the barcode
// panel's first page), a value of 1 or less opens section 1, and otherwise
// each digit opens the section of that tag. One digit holds one tag, so
// sections tagged above 9 are never stored: they start closed, and no other
// section opens in their place.
//
// The window's side panel asks this model for the headers (sections), tells it
// of header clicks (buttonTabClicked) and shows each section as the port says.

#include "platform/Settings.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct PropertiesSection {
    int tag;                 // 1, 2, ... in header order
    std::string identifier;  // the page's English title; the header shows its translation
    std::string image;       // the 26 × 26 artwork of the header (resources/images)
    bool open = false;
};

// The window side of the side panel.
class PropertiesSectionsPort {
public:
    virtual ~PropertiesSectionsPort() = default;
    // Show the section's content or hide it: sliding (100 ms) for a click,
    // at once at start-up. The header toggle shows `open` too.
    virtual void sectionChanged(int tag, bool open, bool animated) { (void)tag, (void)open, (void)animated; }
};

class PropertiesSections {
public:
    // The settings "PropertiesType" lives in (the window's).
    explicit PropertiesSections(Settings& settings) : _settings(settings) {}

    // Null puts back the port that does nothing.
    void setPort(PropertiesSectionsPort* port) { _port = port; }

    // A header for a page; answers its tag (the next one, from 1).
    int addSection(std::string identifier, std::string image);
    // The inspector's pages, then the barcode panel's, in that order (the
    // window's start-up adds both).
    void addInspectorSections();
    void addBarcodePanelSections();

    const std::vector<PropertiesSection>& sections() const { return _sections; }
    // The header's title in the interface language.
    static std::string title(const PropertiesSection& section);

    // At start-up, once the sections are added: the stored sections open,
    // without sliding. Nothing is stored.
    void openProperties();
    // The user clicked a header, which now shows `on`: the section opens or
    // closes, and the open sections are stored.
    void buttonTabClicked(int tag, bool on);
    // The menu's command for a section: toggles it as a header click does;
    // nothing for a tag no header carries.
    void openPropertiesByType(int tag);
    // Menu validation: whether the section of that tag is open (false for a
    // tag no header carries).
    bool isButtonPressed(int tag) const;

    // "PropertiesType": the tags a stored value opens, ascending (no value:
    // section 6); the value for the open sections' tags in header order.
    static std::vector<int> decodePropertiesType(std::optional<std::int64_t> stored);
    static std::int64_t encodePropertiesType(std::span<const int> openTags);

private:
    PropertiesSection* section(int tag);
    const PropertiesSection* section(int tag) const;
    void store();

    Settings& _settings;
    PropertiesSectionsPort* _port = nullptr;
    std::vector<PropertiesSection> _sections;
};
