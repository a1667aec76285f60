// The canvas as the label-format lists' host: a picked format becomes the
// canvas's label with fresh cells and its description line, New follows the
// selection, the start-up restores the remembered format, and the delete
// question and the save failure go through the canvas's dialogs.

#include "FakePorts.h"
#include "labelstock/FormatListsFakes.h"

#include "labelstock/LabelFormatLists.h"
#include "localisation/Language.h"

namespace {

using Rows = std::vector<std::string>;

// Confirmations wait until the test answers them; beeps are counted.
class ConfirmingDialogs : public RecordingDialogs {
public:
    struct Confirmation {
        std::string title, message;
        std::array<std::string, 2> buttons;
        std::function<void(bool)> answer;
    };
    // Answering does not remove an entry, so a second confirmation is found at index 1.
    std::vector<Confirmation> confirmations;

    void confirm(const std::string& title, const std::string& message, const std::array<std::string, 2>& buttons,
                 std::function<void(bool)> answer) override {
        confirmations.push_back({title, message, buttons, std::move(answer)});
    }
};

class BeepingHost : public RecordingViewHost {
public:
    int beeps = 0;
    void beep() override { ++beeps; }
};

// Adds format lists backed by files in a folder of their own. `confirming` and `beepingHost` take
// the place of the base fixture's `dialogs` and `host` during SetUp, so tests here must look at
// the new ones for alerts and beeps.
struct FormatListsCanvas : CanvasFixture {
    StockFolder folder;
    // Built from folder.path, so it has to stay declared after folder.
    std::filesystem::path customFile = folder.path / "support" / "custom.plist";
    std::unique_ptr<LabelFormatLists> lists;
    std::unique_ptr<FakeFormatListsPort> port;
    ConfirmingDialogs confirming;
    BeepingHost beepingHost;

    void SetUp() override {
        CanvasFixture::SetUp();
        // The sample files must exist before plugLists() loads the lists from this folder.
        writeSampleStock(folder.path);
        view->setDialogPort(&confirming);
        view->setViewHost(&beepingHost);
        plugLists();
    }
    void TearDown() override {
        // Detaches the lists while both they and the view still exist; the base class destroys the
        // view next.
        view->setLabelFormatLists(nullptr);
        CanvasFixture::TearDown();
    }
    void plugLists() {
        // On a repeated call the view has to let go of the old lists first, because the assignment
        // below destroys them.
        if (lists) view->setLabelFormatLists(nullptr);
        lists = std::make_unique<LabelFormatLists>(std::make_unique<DataSource>(folder.path),
                                                   std::make_unique<CustomDataSource>(customFile), settings);
        port = std::make_unique<FakeFormatListsPort>(lists->dataSource());
        lists->setPort(port.get());
        view->setLabelFormatLists(lists.get());
        // Loading comes last, when the port and the view are both connected to the new lists.
        lists->loadLists();
    }
    // Takes the text as displayed, indentation included: "  5161" is a format under a category,
    // "Mailing" the category itself. If the row is missing, only this helper returns and the test
    // goes on with the label unchanged.
    void pick(const std::string& shown) {
        auto row = port->rowNamed(shown);
        ASSERT_TRUE(row) << shown;
        port->selectOutlineRow(*row);
        view->outlineViewSelectionDidChange();
    }
    void addCustom(const char* name, float width) {
        // Plays the user's part in the editor by filling in the name and width; the other values
        // are left as the editor has them.
        port->editorScript = [name, width](EditCustomLabel& editor) {
            editor.setFormatTitle(name);
            editor.setWidth(width);
            return 1;
        };
        view->newCustomLabel();
        // Removed again so that a later editor does not repeat this name and width.
        port->editorScript = nullptr;
    }
    bool newEnabled() { return view->menuItemState({"newDocument", 0}).enabled; }
};

}  // namespace

TEST_F(FormatListsCanvas, APickedFormatBecomesTheLabelWithFreshCellsAndItsDescription) {
    view->getEnableLabelFlags()[3] = 1;  // a cell switched off
    view->setFormatFilter("516");
    EXPECT_EQ(view->formatFilter(), "516");
    // "Mailing" does not contain the filter text itself but stays as the heading of the two
    // formats that do.
    EXPECT_EQ(port->shownRows(), (Rows{"Mailing", "  5160", "  5161", "Size 5160 compatible"}));

    pick("Mailing");  // a category: nothing chosen, New has no format
    EXPECT_EQ(view->getLabel().getName(), "Untitled");
    EXPECT_FALSE(newEnabled());

    pick("  5161");
    EXPECT_EQ(view->getLabel().getName(), "5161");
    EXPECT_FLOAT_EQ(view->getLabel().getwidth(), 1.4f);
    // Ten cells, 2 across by 5 down, all zero: the flag set at index 3 above has not carried over.
    EXPECT_EQ(view->getEnableLabelFlags(), std::vector<std::uint8_t>(10, 0));
    EXPECT_EQ(window.labelDescription, "1.40 inch x 1.00 inch, 2 across, 5 down");
    EXPECT_TRUE(newEnabled());
    EXPECT_EQ(settings.stringForKey("LabelName"), "5161");

    // The description follows the measurement button.
    view->changeMesurement();
    // 1.40 × 2.54 = 3.556, shown as 3.56.
    EXPECT_EQ(window.labelDescription, "3.56 cm x 2.54 cm, 2 across, 5 down");

    // A name neither list holds beeps; one that the stock list holds is chosen.
    view->searchLabelName("nothing");
    EXPECT_EQ(beepingHost.beeps, 1);
    // "L7160" does not contain "516", so the filter is lifted before the search.
    view->setFormatFilter("");
    view->searchLabelName("L7160");
    EXPECT_EQ(view->getLabel().getName(), "L7160");
    EXPECT_TRUE(view->knowsFormat("L7160"));
    EXPECT_FALSE(view->knowsFormat("nothing"));
}

TEST_F(FormatListsCanvas, StartUpRestoresTheRememberedFormatAndTheLastView) {
    // These three values play the part of an earlier session and must be in place before
    // awakeFromNib restores from them.
    settings.setInteger(0, "LabelFormatType");
    settings.setBool(false, "IsCategory");
    settings.setObject(PropertyList(std::string("5395")), "LabelName");
    view->awakeFromNib({1440, 900}, {508, 317.5});
    EXPECT_EQ(view->getLabel().getName(), "5395");
    EXPECT_FALSE(lists->dataSource().isCategories());
    EXPECT_EQ(port->selectedOutlineName(), "5395");
    EXPECT_TRUE(newEnabled());

    // Without lists nothing is restored and New is not held back.
    view->setLabelFormatLists(nullptr);
    // Puts a default label back; otherwise the 5395 restored above would still be showing and the
    // check below could not tell whether it had been restored again.
    view->setTLabel(TLabel(), true);
    view->awakeFromNib({1440, 900}, {508, 317.5});
    EXPECT_EQ(view->getLabel().getName(), "Untitled");
    EXPECT_TRUE(newEnabled());
}

TEST_F(FormatListsCanvas, DeletingAsksThroughTheCanvasAndChoosesTheRowBefore) {
    addCustom("A", 1);
    addCustom("B", 2);
    EXPECT_EQ(view->getLabel().getName(), "B");
    EXPECT_FLOAT_EQ(view->getLabel().getwidth(), 2);
    // Index 1 is the second row, B, the format just added.
    EXPECT_EQ(port->tableSelection, std::optional<std::size_t>(1));

    view->deleteCustomLabel();
    ASSERT_EQ(confirming.confirmations.size(), 1u);
    EXPECT_EQ(confirming.confirmations[0].title, "Are you sure you wish to delete the B custom format?");
    EXPECT_EQ(confirming.confirmations[0].message, "");
    EXPECT_EQ(confirming.confirmations[0].buttons, (std::array<std::string, 2>{"OK", "Cancel"}));
    confirming.confirmations[0].answer(false);  // Cancel keeps it
    EXPECT_EQ(port->table, (Rows{"A", "B"}));

    view->deleteCustomLabel();
    ASSERT_EQ(confirming.confirmations.size(), 2u);
    confirming.confirmations[1].answer(true);
    EXPECT_EQ(port->table, (Rows{"A"}));
    EXPECT_EQ(view->getLabel().getName(), "A");
    EXPECT_EQ(window.labelDescription, "1.00 inch x 2.00 inch, 2 across, 5 down");
    // A new data source reads the file again, which shows that the deletion reached the disk and
    // not only the lists in memory.
    EXPECT_EQ(CustomDataSource(customFile).count(), 1u);
}

TEST_F(FormatListsCanvas, AFailedSaveIsToldWithItsReasonAndTheFormatStaysChosen) {
    // The custom formats' folder cannot be made: a file stands in its place.
    std::ofstream(folder.path / "support") << "not a folder";
    // Replaces the lists made in SetUp, so that loading and saving both take place with the file
    // already in the way.
    plugLists();
    addCustom("Kept", 3);
    ASSERT_EQ(confirming.alerts.size(), 1u);
    const auto& alert = confirming.alerts[0];
    EXPECT_EQ(alert.first, "Could not save the custom label formats.");
    // Only the presence of a reason is checked, not its wording.
    EXPECT_FALSE(alert.second.empty());
    EXPECT_EQ(view->getLabel().getName(), "Kept");
    EXPECT_EQ(port->table, (Rows{"Kept"}));
}
