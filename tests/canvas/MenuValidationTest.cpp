// Which commands the canvas enables, how items are checked and titled, and
// the toolbar's own rules.

#include "FakeOutputPorts.h"

#include "barcode/ColorBarcode.h"
#include "canvas/DrawerOutlets.h"
#include "canvas/WindowMenus.h"
#include "localisation/Language.h"
#include "objects/Group.h"
#include "platform/Image.h"

#include <fstream>
#include <set>

namespace {

// The two option panes, shown or hidden.
struct FakePane : GraphicOptDrawerServices, BarcodeOptDrawerServices {
    bool shown = false;
    bool isShown() const override { return shown; }
    void setShown(bool s) override { shown = s; }
    void setObjOptDrawerItemsState() override {}
    void refresh() override {}
    void barcodeDidChange(int) override {}
    void setDataFilePath(const std::string&) override {}
};

struct MenuValidation : CanvasFixture {
    // Asks the view afresh at each call, so a test can change the canvas between two checks and
    // see the effect.
    MenuItemState state(const std::string& action, int tag = 0) { return view->menuItemState({action, tag}); }
    bool enabled(const std::string& action, int tag = 0) { return state(action, tag).enabled; }
    // Puts the barcode in front of the existing objects and clears the undo history, so the setup
    // cannot turn Undo on.
    GraphicPtr addBarcode(const RectF& frame) {
        auto b = std::make_shared<ColorBarcode>(frame);
        view->insertGraphic(b, static_cast<std::int64_t>(view->getRects().size()));
        undo.removeAllActions();
        return b;
    }
};

// Runs the four combinations of objects and changes. The menu's Save wants both, the toolbar's
// wants just a change, so an emptied label can be saved from the toolbar alone.
TEST_F(MenuValidation, SaveInTheMenuNeedsObjectsButTheToolbarOnlyChanges) {
    struct Case {
        const char* name;
        bool objects, changed;
        bool menu, toolbar;
    };
    const Case cases[] = {
        {"unchanged, empty", false, false, false, false},
        {"unchanged, with objects", true, false, false, false},
        {"changed, empty label", false, true, false, true},
        {"changed, with objects", true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Builds the canvas anew for each case, so that neither objects nor the changed mark carry
        // over from the case before.
        SetUp();
        if (c.objects) add({10, 10, 20, 20});
        // Set after the object is added, so the case's value stands whatever adding did to the
        // mark.
        view->setChanged(c.changed);
        EXPECT_EQ(enabled("saveDocument"), c.menu);
        EXPECT_EQ(view->validateToolbarItem(kSaveDocumentItem), c.toolbar);
        // Print, Save As and the label export follow the objects alone.
        EXPECT_EQ(enabled("print"), c.objects);
        EXPECT_EQ(enabled("saveDocumentAs"), c.objects);
        EXPECT_EQ(view->validateToolbarItem(kPrintDocumentItem), c.objects);
        TearDown();
    }
}

// Walks one canvas through none, one, two and grouped objects. The steps build on each other, as
// selectRect() adds to the selection instead of replacing it.
TEST_F(MenuValidation, SelectionRulesOfTheEditAndObjectCommands) {
    auto objects = addRow(3);
    EXPECT_FALSE(enabled("cut"));
    EXPECT_FALSE(enabled("delete_"));
    EXPECT_FALSE(enabled("group"));
    EXPECT_FALSE(enabled("rotate"));
    EXPECT_TRUE(enabled("selectAll"));
    EXPECT_TRUE(enabled("paste"));  // whatever the clipboard holds

    view->selectRect(objects[0]);
    EXPECT_TRUE(enabled("cut"));
    EXPECT_TRUE(enabled("delete_"));
    EXPECT_TRUE(enabled("rotate"));
    EXPECT_FALSE(enabled("group"));          // one object
    EXPECT_FALSE(enabled("setObjectAlign", 1));

    // Now two are selected: Group, align and size come on, and Rotate, which wants a single
    // object, goes off.
    view->selectRect(objects[1]);
    EXPECT_TRUE(enabled("group"));
    EXPECT_FALSE(enabled("rotate"));          // two objects
    EXPECT_TRUE(enabled("setObjectAlign", 4));
    EXPECT_TRUE(enabled("setObjectSize", 3));
    EXPECT_FALSE(enabled("ungroup"));

    // Delete needs the select tool; the clipboard commands do not.
    view->setCurrToolClass(ToolText);
    EXPECT_FALSE(enabled("delete_"));
    EXPECT_TRUE(enabled("cut"));
    EXPECT_TRUE(enabled("copy"));
    view->setCurrToolClass(ToolSelect);

    // Grouped: Group is off as soon as one selected object has a group.
    view->group();
    // Starts a new selection, so that the group comes in through one member and a free object
    // joins it.
    view->clearSelection();
    view->selectRect(objects[0]);  // selects the whole group
    view->selectRect(objects[2]);
    EXPECT_FALSE(enabled("group"));
    // The same mixed selection allows Ungroup, as it contains a group.
    EXPECT_TRUE(enabled("ungroup"));
}

TEST_F(MenuValidation, SelectAllIsOffOnAnEmptyLabel) {
    EXPECT_FALSE(enabled("selectAll"));
    EXPECT_FALSE(enabled("exportLabel"));
}

// The check mark has three values: 0 when no selected object is locked, 1 when all are and -1 when
// they differ.
TEST_F(MenuValidation, LockShowsAllNoneOrMixed) {
    auto objects = addRow(2);
    view->selectRect(objects[0]);
    view->selectRect(objects[1]);
    EXPECT_EQ(state("lock").state, 0);
    objects[0]->setLocked(true);
    EXPECT_EQ(state("lock").state, -1);
    EXPECT_TRUE(state("lock").enabled);
    // Choosing the item in the mixed state locks all.
    view->lock(state("lock").state == 1);
    EXPECT_EQ(state("lock").state, 1);
    view->lock(state("lock").state == 1);
    EXPECT_EQ(state("lock").state, 0);
}

// Three stages of one box: plain, in text mode and under editing. The text commands come on step
// by step, while the other commands keep following the canvas's rules.
TEST_F(MenuValidation, ATextBoxUnderEditingAnswersForItsOwnCommands) {
    auto box = add({10, 10, 100, 40});  // no text mode: the canvas's rule says no
    view->selectRect(box);
    for (const char* a : {"alignLeft", "alignCenter", "alignRight", "alignJustified", "showTextFont"})
        EXPECT_FALSE(enabled(a)) << a;
    EXPECT_FALSE(enabled("addFontTrait", 2));

    // Text mode alone, set by a different flag than editing: alignment comes on but the font panel
    // does not.
    box->setEdit(true);
    EXPECT_TRUE(enabled("alignLeft"));
    EXPECT_FALSE(enabled("showTextFont"));  // not under editing, no barcode

    box->setEditable(true);
    for (const char* a : {"alignLeft", "alignCenter", "alignRight", "alignJustified", "showTextFont"})
        EXPECT_TRUE(enabled(a)) << a;
    EXPECT_TRUE(enabled("addFontTrait", 1));
    EXPECT_TRUE(enabled("modifyFont", 3));
    // The canvas still decides everything else.
    for (const char* a : {"cut", "copy", "duplicate", "bringToFront"}) EXPECT_TRUE(enabled(a)) << a;
    // Even while the box is being edited, Delete still goes by the tool, and the text tool turns
    // it off.
    view->setCurrToolClass(ToolText);
    EXPECT_FALSE(enabled("delete_"));
    box->setEditable(false);
}

TEST_F(MenuValidation, BarcodeCommandsAndTheFontPanel) {
    auto code = addBarcode({10, 10, 100, 50});
    auto box = add({150, 10, 50, 50});
    view->selectRect(code);
    EXPECT_TRUE(enabled("exportObject"));
    EXPECT_FALSE(enabled("exportSeqBarcode"));
    EXPECT_TRUE(enabled("showTextFont"));  // only barcodes selected
    EXPECT_TRUE(view->validateToolbarItem(kFontsItem));
    // Exporting a sequence needs a barcode with numbering switched on; the plain export above did
    // not.
    code->setSequenceEnabled(true);
    EXPECT_TRUE(enabled("exportSeqBarcode"));
    // Added to the barcode, not put in its place: the mixed selection turns off both the export
    // and the font panel.
    view->selectRect(box);
    EXPECT_FALSE(enabled("exportObject"));
    EXPECT_FALSE(enabled("showTextFont"));
    EXPECT_FALSE(view->selectedisBarcodes());
}

TEST_F(MenuValidation, TheImageItemIsTitledByTheFirstSelectedObject) {
    // With nothing selected the item still needs a title and falls back to adding, although it is
    // off.
    EXPECT_EQ(state("toggleQRCodeImage").titleKey, "Add Image");
    EXPECT_FALSE(enabled("toggleQRCodeImage"));
    auto box = add({10, 10, 50, 50});
    view->selectRect(box);
    EXPECT_TRUE(enabled("toggleQRCodeImage"));
    EXPECT_EQ(state("toggleQRCodeImage").titleKey, "Add Image");
    // The title follows the object at once: it is worked out when asked for, with no new selection
    // needed.
    box->setImage(Image::create(4, 4));
    EXPECT_EQ(state("toggleQRCodeImage").titleKey, "Delete Image");
    EXPECT_EQ(state("visitSite").titleKey, "Visit our Web Site");
}

TEST_F(MenuValidation, ActualSizeIsOffOnlyAtOneHundredPercentWithoutAFit) {
    // A coefficient of 1.5 is what the canvas shows as 100 %, hence the item is off here.
    view->setZoomCoeff(1.5f);
    EXPECT_FALSE(enabled("adjustZoom"));
    view->zoomIn();
    EXPECT_TRUE(enabled("adjustZoom"));
    // The command brings the canvas back to that size and so switches itself off.
    view->adjustZoom();
    EXPECT_FALSE(enabled("adjustZoom"));
    // A fit that happens to show 100 % still leaves a fit to undo.
    view->zoomMenuSelect(7);
    view->setZoomValue(view->getZoomCoeff());
    EXPECT_TRUE(enabled("adjustZoom"));
}

TEST_F(MenuValidation, UndoAndRedoFollowTheUndoManager) {
    auto objects = addRow(2);
    EXPECT_FALSE(enabled("undo"));
    EXPECT_FALSE(enabled("redo"));
    view->selectRect(objects[0]);
    view->bringToFront();
    // The event is ended before Undo is checked, so that the move to the front stands as a
    // finished step.
    endEvent();
    EXPECT_TRUE(enabled("undo"));
    view->undo();
    EXPECT_FALSE(enabled("undo"));
    EXPECT_TRUE(enabled("redo"));
}

// The answers about the side panel, its sections and the panes come from hooks and outlets that
// may be unset. The test reads the states first without them, then with them, and last after the
// side panel has slid away.
TEST_F(MenuValidation, WindowQueriesCheckAndEnableTheSidePanelAndPanes) {
    // Without the parts that answer: the side panel's command is off, the
    // panes are off, New is on.
    EXPECT_FALSE(enabled("showHideGraphicOpt"));
    EXPECT_FALSE(enabled("showHideGraphicOptDrawer"));
    EXPECT_FALSE(enabled("showHideBarcodeInfo"));
    EXPECT_TRUE(enabled("newDocument"));

    // Section 3 counts as open and the others as closed. The hook below looks into this set
    // through a reference.
    std::set<int> open{3};
    // A reference to the view's own hooks, so each assignment below takes effect without being
    // handed back.
    WindowHooks& h = view->windowHooks();
    h.hasPropertiesView = [] { return true; };
    h.isSectionOpen = [&](int tag) { return open.count(tag) > 0; };
    // New was on while this hook was unset; with a hook that answers no, it goes off.
    h.hasSelectedListFormat = [] { return false; };
    FakePane graphicPane, barcodePane;
    view->setGraphicOptDrawerOutlet(&graphicPane);
    view->setBarcodeOptDrawerOutlet(&barcodePane);
    // The pane is shown while the barcode information is not. The two look alike in name but have
    // separate commands, and the different values show that neither answers for the other.
    barcodePane.shown = true;
    h.barcodeInfoVisible = [] { return false; };
    EXPECT_TRUE(enabled("showHideGraphicOpt"));
    EXPECT_EQ(state("showHideGraphicOpt").state, 1);
    EXPECT_EQ(state("openProperties", 3).state, 1);
    EXPECT_EQ(state("openProperties", 4).state, 0);
    EXPECT_TRUE(enabled("openProperties", 4));
    EXPECT_FALSE(enabled("newDocument"));
    EXPECT_TRUE(enabled("showHideBarcodeInfo"));
    EXPECT_EQ(state("showHideBarcodeInfo").state, 0);
    // The panes' items are checked while the pane is in sight.
    EXPECT_TRUE(enabled("showHideGraphicOptDrawer"));
    EXPECT_EQ(state("showHideGraphicOptDrawer").state, 0);
    EXPECT_EQ(state("showHideBarcodeOptDrawer").state, 1);

    // Slid away: the sections cannot be opened and Graphic Options is unchecked.
    view->showHideGraphicOpt();
    // Read this flag with care: it is true after the panel has slid away, not while it is in
    // sight.
    EXPECT_TRUE(view->opened());
    EXPECT_FALSE(enabled("openProperties", 3));
    EXPECT_EQ(state("showHideGraphicOpt").state, 0);
    // Snapping is on from the start, so the first call switches it off.
    EXPECT_EQ(state("snapToGuides").state, 1);
    view->snapToGuides();
    EXPECT_EQ(state("snapToGuides").state, 0);
}

// While the pointer is tracked every command in the table must be off, whatever its own rule says.
// Going through the whole table covers commands added later as well.
TEST_F(MenuValidation, NothingIsEnabledWhileThePointerIsTrackedOrForAnUnknownCommand) {
    auto objects = addRow(2);
    view->selectRect(objects[0]);
    // Asked before tracking starts, so the unknown name is the one reason for the refusal.
    EXPECT_FALSE(enabled("noSuchCommand"));
    view->setMouseTracking(true);
    for (const MenuEntry& e : allMenuCommands()) EXPECT_FALSE(enabled(e.action, e.tag)) << e.action;
    view->setMouseTracking(false);
}

TEST_F(MenuValidation, ToolbarRules) {
    auto objects = addRow(1);
    // The zoom tools and the colours item want a selection; the others are always on.
    EXPECT_FALSE(view->validateToolbarItem(kZoomToolItem));
    EXPECT_FALSE(view->validateToolbarItem(kColorsItem));
    for (const char* id : {kFrameToolItem, kMeasureItem, kInspectorItem, kBarcodeInfoItem})
        EXPECT_TRUE(view->validateToolbarItem(id)) << id;
    // An identifier without a rule reads as off, not on.
    EXPECT_FALSE(view->validateToolbarItem("Unknown Item"));
    view->selectRect(objects[0]);
    EXPECT_TRUE(view->validateToolbarItem(kZoomToolItem));
}

// While one output runs, no command may start another over it: a second
// print would find the calibration panel or the job in use, and an export
// would change the barcode a paused sequence export has yet to give back.
TEST(OutputCommands, AreOffWhileAPrintOrASequenceExportRuns) {
    // The commands that start an output. They are checked together, because any of them running
    // has to block the whole set.
    const char* const commands[] = {"print", "runPageLayout", "exportLabel", "exportObject", "exportSeqBarcode"};
    struct Case {
        const char* name;
        // `start` brings the fixture into the busy state and `end` leaves it again. Both take the
        // fixture as an argument, since it is created anew for each case.
        std::function<void(OutputFixture&)> start, end;
    };
    const Case cases[] = {
        {"calibration panel shown", [](OutputFixture& f) { f.view->print(); },
         [](OutputFixture& f) { f.printPort.shownPanel->buttonPressed(PrintingPanel::kCancel); }},
        {"print job running",
         [](OutputFixture& f) {
             // Two steps are needed for this state: print() shows the panel, and the panel's Print
             // button starts the job that `end` finishes.
             f.view->print();
             f.printPort.shownPanel->buttonPressed(PrintingPanel::kPrint);
         },
         [](OutputFixture& f) { f.printPort.jobs.back()->finish(PrintJob::Outcome::Printed); }},
        {"sequence export waiting for the replace question",
         [](OutputFixture& f) {
             // The target folder gets an n1.png beforehand, so the export meets a file that exists
             // and stops at the replace question. That pause is the state under test.
             std::filesystem::create_directory(f.folder.path / "out");
             std::ofstream(f.folder / "out/n1.png") << "kept";
             f.view->exportSeqBarcode();
             f.exportDialogs.answerSequence(SequenceExportAnswer{f.folder / "out", 4, 1, 1, "n"});
             // A failed ASSERT leaves just this lambda, not the test, so the checks after `start`
             // would still run.
             ASSERT_TRUE(f.view->isSequenceExportRunning());
         },
         [](OutputFixture& f) { f.exportDialogs.answerConfirmation(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework does not run this object, so TestBody() is filled in merely to make
        // the class usable, and SetUp() and TearDown() are called by hand.
        struct Fixture : OutputFixture {
            void TestBody() override {}
        } f;
        f.SetUp();
        auto barcode = f.addNumberedBarcode();
        // All commands must be on beforehand; otherwise being off during the output would prove
        // nothing.
        for (const char* command : commands) EXPECT_TRUE(f.view->menuItemState({command, 0}).enabled) << command;
        c.start(f);
        for (const char* command : commands) EXPECT_FALSE(f.view->menuItemState({command, 0}).enabled) << command;
        EXPECT_FALSE(f.view->validateToolbarItem(kPrintDocumentItem));
        c.end(f);
        // Ending the output, even by cancelling or refusing, has to give the commands back.
        for (const char* command : commands) EXPECT_TRUE(f.view->menuItemState({command, 0}).enabled) << command;
        EXPECT_TRUE(f.view->validateToolbarItem(kPrintDocumentItem));
        f.TearDown();
    }
}

// Guards the menu tables against gaps. The first half puts the canvas in a state where nearly
// every command applies and expects each to be on; the second gathers the titles and looks them up
// in each language.
TEST(WindowMenus, EveryCommandHasARuleAndEveryTitleATranslation) {
    UndoManager undo;
    Settings settings{std::filesystem::temp_directory_path() / "stripwise-menu-test-settings"};
    RectsView view(undo, settings);
    view.windowHooks().hasPropertiesView = [] { return true; };
    // One fake serves both outlets, as the test needs the panes to exist but not to differ.
    FakePane pane;
    view.setGraphicOptDrawerOutlet(&pane);
    view.setBarcodeOptDrawerOutlet(&pane);
    // A changed document with one selected barcode under text editing meets the needs of Save, the
    // exports and the font commands at the same time.
    view.setChanged(true);
    view.insertGraphic(std::make_shared<ColorBarcode>(RectF{0, 0, 50, 50}), 0);
    view.selectAll();
    view.getRects().front()->setEditable(true);
    // With everything in place each command is on for some state: a command
    // the rules do not know would stay off for ever.
    for (const MenuEntry& e : allMenuCommands()) {
        // Compared as string views because the action is a plain character pointer, and == on two
        // of those would compare addresses.
        if (std::string_view(e.action) == "undo" || std::string_view(e.action) == "redo" ||
            std::string_view(e.action) == "group" || std::string_view(e.action) == "ungroup" ||
            std::string_view(e.action) == "setObjectAlign" || std::string_view(e.action) == "setObjectSize" ||
            std::string_view(e.action) == "exportSeqBarcode" || std::string_view(e.action) == "toggleQRCodeImage" ||
            std::string_view(e.action) == "adjustZoom")
            continue;  // each needs a state of its own, tested above
        EXPECT_TRUE(view.menuItemState({e.action, e.tag}).enabled) << e.action;
    }
    view.getRects().front()->setEditable(false);

    // Every title, of menus, items, submenus and the toolbar, is in all five tables.
    std::set<std::string> keys;
    // Held in a std::function so that the lambda can call itself for submenus; a plain `auto`
    // variable could not be used inside its own definition.
    std::function<void(std::span<const MenuEntry>)> walk = [&](std::span<const MenuEntry> entries) {
        for (const MenuEntry& e : entries) {
            // Entries with an empty title have nothing to translate and are passed over.
            if (*e.titleKey) keys.insert(e.titleKey);
            if (e.kind == MenuEntry::Kind::Submenu) walk(e.submenu);
        }
    };
    for (const MenuDefinition& m : windowMenuBar()) {
        keys.insert(m.titleKey);
        walk(m.entries);
    }
    walk(canvasContextMenu());
    // Added by hand, as the walk over the tables does not reach them: the titles an item takes on
    // by state, such as Delete Image, and texts of the toolbar.
    for (const char* k : {"Delete Image", "Add Image", "Visit our Web Site", "v Document", "Save Document",
                          "Object Information", "Change Measurement Units", "Zoom In", "Zoom Out"})
        keys.insert(k);
    for (const ToolButton& b : objectToolButtons()) keys.insert(b.toolTipKey);
    for (const std::string language : {"en", "de", "es", "ru", "zh"}) {
        Language::setLanguage(language);
        for (const std::string& key : keys)
            EXPECT_TRUE(Language::stringForKey(key).has_value()) << language << ": " << key;
    }
    // The language is shared by the whole process, so it is set back for the tests that run after
    // this one.
    Language::setLanguage("en");
}

TEST(WindowMenus, ToolbarItemsInTheirOrder) {
    EXPECT_EQ(toolbarDefaultItemIdentifiers(),
              (std::vector<std::string>{kSaveDocumentItem, kFrameToolItem, kMeasureItem, kZoomToolItem,
                                        kFixedSpaceItem, kInspectorItem, kPrintDocumentItem}));
    // Not among the allowed items: zoom in and out alone, the barcode panel.
    for (const char* id : {kZoomInItem, kZoomOutItem, kBarcodeInfoItem}) {
        const auto allowed = toolbarAllowedItemIdentifiers();
        EXPECT_EQ(std::find(allowed.begin(), allowed.end(), id), allowed.end()) << id;
    }
    // Label and tool tip come out translated, so the language is fixed before they are compared.
    Language::setLanguage("en");
    const auto print = toolbarItem(kPrintDocumentItem, true);
    // The lines below read through `print`, so the test has to stop here if there is no item.
    ASSERT_TRUE(print);
    EXPECT_EQ(print->label, "Print");
    EXPECT_EQ(print->toolTip, "v Document");
    EXPECT_EQ(print->darkImage, "print_doc_white");
    EXPECT_EQ(print->action, "print");
    EXPECT_EQ(toolbarItem(kSaveDocumentItem, true)->toolTip, "Save Document");
    EXPECT_EQ(toolbarItem(kInspectorItem, true)->action, "showHideGraphicOpt");
    // With false as the second argument there is no item even for an identifier that gave one
    // above.
    EXPECT_FALSE(toolbarItem(kSaveDocumentItem, false));
    EXPECT_FALSE(toolbarItem("Unknown", true));
}

TEST(WindowMenus, ContextMenuIsTheEditMenuFromCutOnAndTheFirstSixObjectCommands) {
    std::vector<std::string> actions;
    // Separators and submenus are skipped, so the comparison covers the order of the commands and
    // not how they are divided.
    for (const MenuEntry& e : canvasContextMenu())
        if (e.kind == MenuEntry::Kind::Command) actions.push_back(e.action);
    EXPECT_EQ(actions, (std::vector<std::string>{"cut", "copy", "paste", "duplicate", "delete_", "selectAll",
                                                 "bringToFront", "sendToBack", "group", "ungroup", "lock",
                                                 "rotate"}));
    // One action name per item that is enabled and checked on its own.
    MenuEntry section{MenuEntry::Kind::Command, "Image", "openProperties", 3};
    // The sections share the action openProperties and differ by tag. Appending the tag keeps the
    // names apart: tag 3 gives openProperties-3.
    EXPECT_EQ(menuActionName(section), "openProperties-3");
}

}  // namespace
