#pragma once
// The places where the parts of the document window plug into the canvas's
// start-up, its end and its menu rules. Each part fills the hooks it owns
// (the owner is named beside each); an empty hook does nothing, and a query
// left empty answers as stated.
//
// The start-up runs the hooks in the order of RectsView::awakeFromNib,
// applicationWillFinishLaunching and applicationDidFinishLaunching; the end in
// the order of applicationWillTerminate.

#include <functional>

struct WindowHooks {
    // --- awakeFromNib, in its order
    std::function<void()> createHorizontalRuler;     // rulers: the ruler above the canvas
    std::function<void()> createVerticalRuler;       // rulers: the ruler left of the canvas
    std::function<void()> detachToolbarViews;        // window: tool and unit views into the toolbar
    std::function<void()> setToolTips;               // window: the tool buttons' tips
    std::function<void()> updateToolButtons;         // window: tool images for the appearance
    std::function<void()> setupToolbar;              // window: the toolbar, once
    std::function<void()> createColorPanel;          // drawers: the canvas's own colour panel
    std::function<void()> setupGraphicOptDrawer;     // drawers: size and place of the drawer
    std::function<void()> setupObjectInfo;           // inspector: takes the selection
    std::function<void()> setupBarcodeOptDrawer;     // drawers: size and place of the drawer
    std::function<void()> setupBarcodeInfo;          // barcode panel: takes the selection
    std::function<void()> registerForDrops;          // window: files and colours
    std::function<void()> restoreWindowFrame;        // window: size and maximised state
    std::function<void()> acceptMouseMovedEvents;    // window
    std::function<void()> initExportFormats;         // export: the format pop-ups
    std::function<void()> setSequenceExportTitle;    // export: "Untitled" in the sequence panel
    std::function<void()> setFormatButtonToolTips;   // format lists: add, delete, edit
    std::function<void()> connectFormatDoubleClicks; // format lists: editing on double click
    // format lists: the saved label format made current (true: the stock
    // list may switch its view)
    std::function<void(bool mayChangeView)> selectLabelFormat;
    std::function<void()> addNavigatorView;          // numbering: the record navigator

    // --- applicationWillFinishLaunching
    std::function<void()> setListHeaders;            // format lists: "Label Formats"

    // --- applicationDidFinishLaunching
    std::function<void()> fillPropertiesView;        // side panel: inspector and barcode panel inside
    std::function<void()> observeAppearance;         // window: dark mode changes

    // --- the window became the active one (and when a panel hands the
    // keyboard back): merge data is read again (numbering)
    std::function<void()> windowDidBecomeKey;

    // --- applicationWillTerminate
    std::function<void()> saveWindowFrame;           // window
    std::function<void()> stopObservingAppearance;   // window

    // --- queries of the menu rules and the end
    std::function<bool()> objectInfoVisible;         // side panel; empty: the side panel is shown
    std::function<bool()> barcodeInfoVisible;        // side panel; empty: the side panel is shown
    std::function<bool()> hasPropertiesView;         // window: the side panel exists; empty: no
    std::function<bool(int tag)> isSectionOpen;      // side panel: a section is open; empty: no
    // format lists: a format is chosen in the list shown (selectedListFormat);
    // empty: yes
    std::function<bool()> hasSelectedListFormat;

    // --- commands of the side panel
    std::function<void(int tag)> openPropertiesByType;  // side panel: toggles a section
};
