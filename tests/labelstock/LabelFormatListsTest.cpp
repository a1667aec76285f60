/*
 * Runs the format lists over real stock, custom and settings files, with fakes for the window and
 * the canvas. A choice has to reach three places: the selection in the port, the current label in
 * the host and the settings on disk, and most tests compare them after a click or command. Calling
 * start again drops all objects and loads from the same files, so what it brings back must have
 * been saved. Selecting through the port is silent, so the pick helpers send the change notice
 * themselves.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "FormatListsFakes.h"
#include "labelstock/LabelFormatLists.h"
#include "localisation/Language.h"
#include "platform/Bundle.h"

namespace {

namespace fs = std::filesystem;

using Rows = std::vector<std::string>;

// While root runs the tests, permissions do not stop it: for its lifetime the
// effective user becomes "nobody", so that a read-only folder is one.
class UnprivilegedUser {
public:
    UnprivilegedUser() {
        // seteuid changes only the effective user; the real one stays root, which is what allows
        // the way back. The flag is set only if the switch worked.
        if (geteuid() == 0) _switched = seteuid(65534) == 0;
    }
    ~UnprivilegedUser() {
        if (_switched) {
            // A failed return is reported, since the rest of the tests would otherwise run as the
            // other user.
            EXPECT_EQ(seteuid(0), 0);
        }
    }
    // A copy would switch back to root when the first of the two objects ends.
    UnprivilegedUser(const UnprivilegedUser&) = delete;
    UnprivilegedUser& operator=(const UnprivilegedUser&) = delete;

private:
    bool _switched = false;
};

class LabelFormatListsTest : public ::testing::Test {
protected:
    // The stock file has to exist before start, because the database is built from the folder
    // there.
    LabelFormatListsTest() {
        writeSampleStock(folder.path);
        start();
    }

    // A session on the same files: a new database, custom list and settings.
    void start() {
        // The old lists go first because they were built on the settings object that the next line
        // replaces.
        lists.reset();
        settings = std::make_unique<Settings>(folder.path / "config");
        lists = std::make_unique<LabelFormatLists>(std::make_unique<DataSource>(folder.path),
                                                   std::make_unique<CustomDataSource>(customFile), *settings);
        // The port reads the data source owned by the new lists, so it is built after them, and
        // both fakes are connected before loadLists fills the outline. Loading applies no format
        // by itself; that takes selectLabelFormat.
        port = std::make_unique<FakeFormatListsPort>(lists->dataSource());
        host = std::make_unique<FakeFormatListsHost>();
        lists->setPort(port.get());
        lists->setHost(host.get());
        lists->loadLists();
    }

    // The user clicks a row of the outline as shown ("Mailing", "  5161").
    void pickRow(const std::string& shown) {
        auto row = port->rowNamed(shown);
        ASSERT_TRUE(row) << shown;
        // A failed ASSERT above leaves only this helper, not the test, which then goes on with its
        // own checks.
        port->selectOutlineRow(*row);
        lists->outlineViewSelectionDidChange();
    }
    void pickTableRow(std::size_t row) {
        port->selectTableRow(row);
        lists->tableViewSelectionDidChange();
    }
    // Opening a row concerns the port alone; the lists are not told.
    void expand(const std::string& shown) {
        auto row = port->rowNamed(shown);
        ASSERT_TRUE(row) << shown;
        port->expandOutlineRow(*row);
    }
    // New custom formats through the editor, confirmed under these names.
    void addCustom(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            // The script runs inside newCustomLabel and its 1 confirms the editor, so each format
            // is in the list before the next name is taken.
            port->editorScript = [name](EditCustomLabel& editor) {
                editor.setFormatTitle(name);
                return 1;
            };
            lists->newCustomLabel();
        }
        // Without a script the next editor stays open, so one left behind would confirm later
        // editors by surprise.
        port->editorScript = nullptr;
    }
    // A fresh data source reads the file, so the names are those on disk and not those in memory.
    std::vector<std::string> savedNames() const {
        std::vector<std::string> names;
        CustomDataSource saved(customFile);
        for (const TLabel& label : saved.formats()) names.push_back(label.getName());
        return names;
    }
    // Settings are opened anew for each question, so a value counts only once it is written.
    std::string setting(const char* key) const { return Settings(folder.path / "config").stringForKey(key); }

    StockFolder folder;
    // customFile is built from folder and therefore declared after it. Members are destroyed in
    // reverse order, so lists goes before the settings it was built on.
    const fs::path customFile = folder.path / "support" / "custom.plist";
    std::unique_ptr<Settings> settings;
    std::unique_ptr<LabelFormatLists> lists;
    std::unique_ptr<FakeFormatListsPort> port;
    std::unique_ptr<FakeFormatListsHost> host;
};

const Rows kCollapsed{"Address", "Badges", "CD", "Mailing", "Size 5160 compatible"};

}  // namespace

TEST_F(LabelFormatListsTest, TheSearchTextNarrowsBothListsAndOpensCategoriesShowingMatches) {
    // This format goes straight into the data source, past the editor and its naming; the table
    // shows it once the lists fill it again.
    lists->customDataSource().addNewFormat([] {
        TLabel label;
        label.setname("l7160");
        return label;
    }());
    addCustom({"L7160 copy"});
    EXPECT_EQ(port->shownRows(), kCollapsed);
    EXPECT_EQ(port->viewButtonTitle, "View by Product Number");

    // For "5160" Mailing opens because a format inside matches, while "Size 5160 compatible" is
    // listed for its own name and stays closed. The table is empty there, as neither custom name
    // contains "5160".
    struct Case {
        const char* filter;
        Rows outline;
        Rows table;
    };
    const Case cases[] = {
        {"5160", {"Mailing", "  5160", "Size 5160 compatible"}, {}},
        {"L71", {"Address", "  L7160", "  L7161"}, {"L7160 copy"}},  // case matters in the table only
        {"l71", {"Address", "  L7160", "  L7161"}, {"l7160"}},
        {"", kCollapsed, {"l7160", "L7160 copy"}},
    };
    for (FormatTab tab : {FormatTab::Standard, FormatTab::Custom}) {  // the hidden list follows too
        port->tab = tab;
        for (const Case& c : cases) {
            lists->setFormatFilter(c.filter);
            EXPECT_EQ(lists->getFormatFilter(), c.filter);
            EXPECT_EQ(port->shownRows(), c.outline) << c.filter;
            EXPECT_EQ(port->table, c.table) << c.filter;
        }
    }
    // A category listed for its own name shows all its formats.
    lists->setFormatFilter("5160");
    // X1 and X2 do not contain the search text, yet opening their category shows both.
    expand("Size 5160 compatible");
    EXPECT_EQ(port->shownRows(), (Rows{"Mailing", "  5160", "Size 5160 compatible", "  X1", "  X2"}));
}

TEST_F(LabelFormatListsTest, PickingAFormatMakesItCurrentAndRemembersItWhileCategoriesChangeNothing) {
    addCustom({"Mine"});
    // Creating Mine made it current, so the record is cleared to leave only the picks that follow.
    host->applied.clear();
    port->tableSelection.reset();

    // A category is not a format: nothing is applied and the remembered choice stays what it was.
    pickRow("Mailing");
    EXPECT_TRUE(host->applied.empty());
    EXPECT_EQ(setting("LabelFormatType"), "1");  // still the custom format made last
    EXPECT_FALSE(lists->selectedListFormat());

    expand("Mailing");
    pickRow("  5161");
    ASSERT_EQ(host->appliedNames(), Rows{"5161"});
    // 5161 is at flat position 4 of the sample stock, hence the width 1.4.
    EXPECT_FLOAT_EQ(host->current.getwidth(), 1.4f);
    EXPECT_EQ(setting("LabelFormatType"), "0");
    EXPECT_EQ(setting("LabelName"), "5161");
    EXPECT_TRUE(Settings(folder.path / "config").boolForKey("IsCategory"));
    EXPECT_EQ(lists->selectedListFormat()->getName(), "5161");

    port->tab = FormatTab::Custom;
    // Setting the tab on the port notifies nobody, so the lists are told separately. The custom
    // buttons stay off until a table row is selected.
    lists->tabDidChange(FormatTab::Custom);
    EXPECT_FALSE(port->buttonsEnabled);
    EXPECT_FALSE(lists->selectedListFormat());
    pickTableRow(0);
    EXPECT_EQ(host->appliedNames(), (Rows{"5161", "Mine"}));
    EXPECT_TRUE(port->buttonsEnabled);
    EXPECT_EQ(port->selectedOutlineRow(), std::nullopt);  // one list holds the choice
    EXPECT_EQ(setting("LabelFormatType"), "1");
    EXPECT_EQ(setting("LabelName"), "Mine");
    EXPECT_EQ(lists->selectedListFormat()->getName(), "Mine");

    // Mailing is still open, so the format can be picked at once. The stock choice must clear the
    // table and switch the custom buttons off again.
    pickRow("  5160");
    EXPECT_EQ(port->tableSelection, std::nullopt);
    EXPECT_FALSE(port->buttonsEnabled);
    EXPECT_GE(host->previews, 3);
}

TEST_F(LabelFormatListsTest, ARestartRestoresTheCustomFormatsAndTheLastChoice) {
    // Nothing remembered: 3612, in its category.
    lists->selectLabelFormat(true);
    // With empty settings the restore falls back to 3612 and opens only the category that holds
    // it.
    EXPECT_EQ(host->appliedNames(), Rows{"3612"});
    EXPECT_EQ(port->selectedOutlineName(), "3612");
    EXPECT_EQ(port->shownRows(), (Rows{"Address", "Badges", "CD", "Mailing", "  5160", "  5161", "  3612",
                                       "Size 5160 compatible"}));

    expand("Address");
    pickRow("  L7161");
    // The new session starts with closed categories, so the restore must open Address before it
    // can select and scroll to L7161.
    start();
    lists->selectLabelFormat(true);
    EXPECT_EQ(host->appliedNames(), Rows{"L7161"});
    EXPECT_EQ(port->selectedOutlineName(), "L7161");
    // The row scrolled to must be the one after opening the category. Two empty values would be
    // equal too, but the name check above rules that out.
    EXPECT_EQ(port->scrolledOutlineRow, port->selectedOutlineRow());

    // Picked in the flat list: the list comes back flat.
    lists->changeViewType();
    pickRow("X1");
    start();
    lists->selectLabelFormat(true);
    EXPECT_EQ(port->viewButtonTitle, "View by Categories");
    // The flat list keeps the load order, so it starts with L7160 and not with a category.
    EXPECT_EQ(port->shownRows().front(), "L7160");
    EXPECT_EQ(host->appliedNames(), Rows{"X1"});
    EXPECT_EQ(port->selectedOutlineName(), "X1");

    addCustom({"A", "B"});
    pickTableRow(1);
    start();
    EXPECT_EQ(port->table, (Rows{"A", "B"}));
    lists->selectLabelFormat(true);
    EXPECT_EQ(port->tab, FormatTab::Custom);
    // Row 1 is "B": the tab, the row, the buttons and the current label all have to come back from
    // the saved name and type.
    EXPECT_EQ(port->tableSelection, 1u);
    EXPECT_TRUE(port->buttonsEnabled);
    EXPECT_EQ(host->appliedNames(), Rows{"B"});
}

TEST_F(LabelFormatListsTest, TheRestoreFindsTheNamedFormatAsShownAndAppliesNothingHidden) {
    expand("Mailing");
    pickRow("  5161");
    host->applied.clear();

    // Counting rows from the remembered position would land on another format
    // with the categories above it open.
    lists->setFormatFilter("");
    // When 5161 was picked it was row 5. With the three formats of Address and the one of Badges
    // shown above it, it is row 9.
    expand("Address");
    expand("Badges");
    lists->selectLabelFormat(false);
    EXPECT_EQ(host->appliedNames(), Rows{"5161"});
    EXPECT_EQ(port->selectedOutlineName(), "5161");

    lists->setFormatFilter("L71");
    lists->selectLabelFormat(false);
    // The list still holds the single entry from before the filter, so the hidden format was not
    // applied a second time.
    EXPECT_EQ(host->appliedNames(), Rows{"5161"});  // not shown: nothing applied
    EXPECT_EQ(port->shownRows(), (Rows{"Address", "  L7160", "  L7161"}));
}

TEST_F(LabelFormatListsTest, TheWalkSelectsTheCurrentFormatAndClosesWhatItOpenedInVain) {
    addCustom({"Mine"});
    host->applied.clear();
    expand("CD");  // open before the walk: stays open

    // The current name is set directly, so applied stays empty unless the walk itself applies
    // something.
    host->current.setname("5161");
    lists->adjustLabelListSelection();
    // Address and Badges were opened in search of the name and closed again, CD was open already,
    // and Mailing stays open because it holds the match.
    EXPECT_EQ(port->shownRows(), (Rows{"Address", "Badges", "CD", "  CD123", "Mailing", "  5160", "  5161", "  3612",
                                       "Size 5160 compatible"}));
    EXPECT_EQ(port->selectedOutlineName(), "5161");
    EXPECT_EQ(port->tab, FormatTab::Standard);
    EXPECT_EQ(port->tableSelection, std::nullopt);
    EXPECT_TRUE(host->applied.empty());  // the format and its label cells stay

    // Closing Mailing also drops the selection of 5161, which leaves only CD open as the state to
    // compare with.
    port->collapseOutlineRow(*port->rowNamed("Mailing"));
    const Rows before = port->shownRows();
    host->current.setname("Mine");
    lists->adjustLabelListSelection();
    // The walk looks through the stock categories in vain, closes them and then finds the name in
    // the custom table.
    EXPECT_EQ(port->shownRows(), before);
    EXPECT_EQ(port->tab, FormatTab::Custom);
    EXPECT_EQ(port->tableSelection, 0u);
    EXPECT_EQ(port->selectedOutlineRow(), std::nullopt);

    // A name in neither list changes nothing: the rows, the table selection and the beep count
    // stay.
    host->current.setname("Nowhere");
    lists->adjustLabelListSelection();
    EXPECT_EQ(port->shownRows(), before);
    EXPECT_EQ(port->tableSelection, 0u);
    EXPECT_EQ(host->beeps, 0);
    EXPECT_TRUE(host->applied.empty());

    // Hidden by the search text: the tab comes up without a selection.
    lists->setFormatFilter("zzz");
    host->current.setname("Mine");
    lists->adjustLabelListSelection();
    EXPECT_EQ(port->tableSelection, std::nullopt);

    // The search by name chooses the format as a click does, or beeps.
    lists->setFormatFilter("");
    lists->searchLabelName("Nowhere");
    EXPECT_EQ(host->beeps, 1);
    // An empty search text is ignored, so the count of beeps does not rise.
    lists->searchLabelName("");
    EXPECT_EQ(host->beeps, 1);
    // Unlike the walk, the search applies the format it finds and saves it as the last choice.
    lists->searchLabelName("X2");
    EXPECT_EQ(host->appliedNames(), Rows{"X2"});
    EXPECT_EQ(port->selectedOutlineName(), "X2");
    EXPECT_EQ(setting("LabelName"), "X2");
    lists->searchLabelName("Mine");
    EXPECT_EQ(host->appliedNames(), (Rows{"X2", "Mine"}));
    EXPECT_EQ(setting("LabelFormatType"), "1");
}

TEST_F(LabelFormatListsTest, SwitchingTheViewShowsTheCurrentFormatWithoutApplyingItAgain) {
    expand("Mailing");
    pickRow("  5161");
    lists->changeViewType();
    EXPECT_EQ(port->viewButtonTitle, "View by Categories");
    // Ten rows are the ten sample formats without any category row.
    EXPECT_EQ(port->shownRows().size(), 10u);
    EXPECT_EQ(port->selectedOutlineName(), "5161");
    EXPECT_EQ(host->appliedNames(), Rows{"5161"});
    lists->changeViewType();
    // Back in the category view the rows are built anew, so Mailing has to be opened again to show
    // the selection.
    EXPECT_EQ(port->selectedOutlineName(), "5161");
    EXPECT_EQ(port->shownRows(), (Rows{"Address", "Badges", "CD", "Mailing", "  5160", "  5161", "  3612",
                                       "Size 5160 compatible"}));
    EXPECT_EQ(host->appliedNames(), Rows{"5161"});

    // A custom choice leaves the stock list without a selection in either view.
    addCustom({"Mine"});
    // This switch goes to the flat list while the current format is a custom one, so no stock row
    // may be selected and the table keeps its row.
    lists->changeViewType();
    EXPECT_EQ(port->selectedOutlineRow(), std::nullopt);
    EXPECT_EQ(port->tableSelection, 0u);
    EXPECT_EQ(host->current.getName(), "Mine");
}

TEST_F(LabelFormatListsTest, NewAndCopiedFormatsGetFreeNamesAndAreChosen) {
    // A taken name gets the first free number, starting at 1: "Sheet", then "Sheet1", then
    // "Sheet2".
    addCustom({"Sheet", "Sheet", "Sheet"});
    EXPECT_EQ(port->table, (Rows{"Sheet", "Sheet1", "Sheet2"}));
    EXPECT_EQ(port->tableSelection, 2u);
    EXPECT_EQ(host->appliedNames(), (Rows{"Sheet", "Sheet1", "Sheet2"}));
    EXPECT_EQ(savedNames(), (Rows{"Sheet", "Sheet1", "Sheet2"}));
    EXPECT_EQ(setting("LabelName"), "Sheet2");

    // Copying a stock format: the editor starts with it, the copy is "_custom".
    port->tab = FormatTab::Standard;
    expand("Mailing");
    for (int copy = 0; copy < 2; ++copy) {
        // The row is picked again in each turn, because the copy moved the selection to the custom
        // table. The second copy finds "3612_custom" taken and becomes "3612_custom1".
        pickRow("  3612");
        port->editorScript = [](EditCustomLabel& editor) {
            EXPECT_EQ(editor.formatTitle(), "3612");
            // 3612 is at flat position 7, so the editor must start with 1.7 inches and not with a
            // default label.
            EXPECT_EQ(editor.text(EditCustomLabel::Field::Width), "1.700 in");
            return 1;
        };
        lists->editStandardLabel();
        EXPECT_EQ(port->tab, FormatTab::Custom);
        // New formats are added at the end, so the copy is the last row.
        EXPECT_EQ(port->tableSelection, port->table.size() - 1);
        EXPECT_EQ(port->selectedOutlineRow(), std::nullopt);
        port->tab = FormatTab::Standard;
    }
    EXPECT_EQ(savedNames(), (Rows{"Sheet", "Sheet1", "Sheet2", "3612_custom", "3612_custom1"}));
    EXPECT_EQ(host->current.getName(), "3612_custom1");
    EXPECT_FLOAT_EQ(host->current.getwidth(), 1.7f);

    // A category's double click opens or closes it and nothing else.
    pickRow("Badges");
    // The count is taken before the double clicks, to show that neither of them starts an editor.
    const int runs = port->editorRuns;
    lists->editStandardLabel();
    // The format appears directly below its category, and the second double click takes it away
    // again.
    EXPECT_EQ(port->rowNamed("  5395"), *port->rowNamed("Badges") + 1);
    lists->editStandardLabel();
    EXPECT_FALSE(port->rowNamed("  5395"));
    EXPECT_EQ(port->editorRuns, runs);

    // Hidden by the search text: made current, no row selected.
    lists->setFormatFilter("zzz");
    // "Hidden" does not contain "zzz": it is saved and made current although the table has no row
    // to select.
    addCustom({"Hidden"});
    EXPECT_EQ(host->current.getName(), "Hidden");
    EXPECT_EQ(port->tableSelection, std::nullopt);
    EXPECT_FALSE(port->buttonsEnabled);
    EXPECT_EQ(savedNames().back(), "Hidden");
}

TEST_F(LabelFormatListsTest, CancelLeavesEveryFormatAsItWas) {
    addCustom({"A"});
    // The whole file is compared later, so a change to any stored value would show and not just
    // one to the names.
    const std::string saved = fileBytes(customFile);
    const TLabel a = lists->customDataSource().formats()[0];
    host->applied.clear();

    // The script changes the width and the name before it answers 0, so the test fails if the
    // editor works on the stored format itself.
    auto editAndCancel = [](EditCustomLabel& editor) {
        editor.setWidth(9);
        editor.setFormatTitle("Z");
        return 0;
    };
    port->editorScript = editAndCancel;
    pickTableRow(0);
    // Picking the row applied A, so the record is emptied once more before the cancelled commands.
    host->applied.clear();
    lists->editCustomLabel();
    lists->newCustomLabel();
    expand("Mailing");
    // Selected through the port without a notice, so 5160 is not applied and applied can stay
    // empty.
    port->selectOutlineRow(*port->rowNamed("  5160"));
    lists->editStandardLabel();
    // One run made A, and the three cancelled commands add three more.
    EXPECT_EQ(port->editorRuns, 4);
    EXPECT_EQ(lists->customDataSource().formats(), std::vector<TLabel>{a});
    EXPECT_EQ(fileBytes(customFile), saved);
    EXPECT_TRUE(host->applied.empty());

    // While the editor is open the other commands wait.
    port->editorScript = nullptr;
    // Without a script the editor stays open. The next new and delete commands are then ignored:
    // runs stay at 5 and no question is asked.
    lists->newCustomLabel();
    EXPECT_TRUE(lists->isBusy());
    lists->newCustomLabel();
    lists->deleteCustomLabel();
    EXPECT_EQ(port->editorRuns, 5);
    EXPECT_FALSE(host->pending);
    port->openEditor->setFormatTitle("Late");
    // The name given while the editor was open is taken only now, when the editor is confirmed.
    port->finishEditor(1);
    EXPECT_FALSE(lists->isBusy());
    EXPECT_EQ(savedNames(), (Rows{"A", "Late"}));
}

TEST_F(LabelFormatListsTest, AnEditedFormatTakesNoOtherFormatsName) {
    addCustom({"A", "B"});
    pickTableRow(1);
    // B is renamed to a name that is in use, so it becomes "A1"; the other edit, 4 across, is
    // kept.
    port->editorScript = [](EditCustomLabel& editor) {
        editor.setFormatTitle("A");
        editor.setNumberX(4);
        return 1;
    };
    lists->editCustomLabel();
    EXPECT_EQ(port->table, (Rows{"A", "A1"}));
    EXPECT_EQ(host->current.getName(), "A1");
    EXPECT_EQ(host->current.getnum_label(), 4);
    // The settings follow the rename; with the old name a restart would look for "B" and not find
    // it.
    EXPECT_EQ(setting("LabelName"), "A1");
    EXPECT_EQ(port->tableSelection, 1u);

    // A format's own name does not count as taken, or confirming without a change would rename it
    // each time.
    port->editorScript = [](EditCustomLabel&) { return 1; };  // its own name stays
    lists->editCustomLabel();
    EXPECT_EQ(savedNames(), (Rows{"A", "A1"}));
}

TEST_F(LabelFormatListsTest, DeleteAsksThenChoosesTheRowBeforeTheDeletedOne) {
    addCustom({"A", "B", "C"});
    pickTableRow(0);
    host->applied.clear();

    lists->deleteCustomLabel();
    ASSERT_TRUE(host->pending);
    EXPECT_EQ(host->pending->message, "Are you sure you wish to delete the A custom format?");
    EXPECT_EQ(host->pending->defaultButton, "OK");
    EXPECT_EQ(host->pending->alternateButton, "Cancel");
    // Answering 0 cancels and leaves the file as it was.
    host->answer(0);
    EXPECT_EQ(savedNames(), (Rows{"A", "B", "C"}));

    lists->deleteCustomLabel();
    host->answer(1);
    EXPECT_EQ(port->table, (Rows{"B", "C"}));
    // Row 0 has no row before it, so the selection stays at 0, where B has moved up, and B becomes
    // current.
    EXPECT_EQ(port->tableSelection, 0u);  // the new first row
    EXPECT_EQ(host->appliedNames(), Rows{"B"});
    EXPECT_EQ(savedNames(), (Rows{"B", "C"}));

    // This is the usual case: C in row 1 is deleted and row 0 before it is chosen.
    pickTableRow(1);
    lists->deleteCustomLabel();
    host->answer(1);
    EXPECT_EQ(port->tableSelection, 0u);
    EXPECT_EQ(host->current.getName(), "B");

    lists->deleteCustomLabel();
    host->answer(1);
    EXPECT_TRUE(port->table.empty());
    EXPECT_EQ(port->tableSelection, std::nullopt);
    EXPECT_FALSE(port->buttonsEnabled);
    EXPECT_EQ(host->current.getName(), "B");  // the canvas keeps it until another is picked
    // Deleting the last format still writes the file, as an empty dictionary, so the deleted
    // format cannot return at the next start.
    auto root = PropertyList::readFile(customFile);
    ASSERT_TRUE(root && root->isDictionary());
    EXPECT_TRUE(root->asDictionary().empty());

    lists->deleteCustomLabel();  // no row: no question
    EXPECT_FALSE(host->pending);
}

TEST_F(LabelFormatListsTest, AFailedSaveTellsTheUserAndLeavesTheOldFileAsItWas) {
    addCustom({"A"});
    const std::string saved = fileBytes(customFile);
    // The outer folder must stay open to the other user, so that the save fails at the read-only
    // inner folder and not on the way to it.
    ASSERT_EQ(::chmod(folder.path.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(customFile.parent_path().c_str(), 0555), 0);
    {
        // The block ends the switch before the chmod below, which needs the owner's rights again.
        UnprivilegedUser nobody;
        addCustom({"B"});
    }
    // Write permission comes back here because the save at the end of the test needs it.
    ASSERT_EQ(::chmod(customFile.parent_path().c_str(), 0755), 0);
    ASSERT_EQ(host->alerts.size(), 1u);
    EXPECT_EQ(host->alerts[0].first, "Could not save the custom label formats.");
    // The first letter is left out so that the text matches with a capital or a small one.
    EXPECT_NE(host->alerts[0].second.find("ermission denied"), std::string::npos) << host->alerts[0].second;
    EXPECT_EQ(fileBytes(customFile), saved);
    std::vector<std::string> files;  // no temporary file is left behind
    for (const auto& file : fs::directory_iterator(customFile.parent_path())) files.push_back(file.path().filename());
    EXPECT_EQ(files, Rows{"custom.plist"});
    // The list keeps the new format and chose it; the next save writes it.
    EXPECT_EQ(port->table, (Rows{"A", "B"}));
    EXPECT_EQ(host->current.getName(), "B");
    EXPECT_TRUE(lists->saveCustomFormats());
    EXPECT_EQ(savedNames(), (Rows{"A", "B"}));
}

TEST_F(LabelFormatListsTest, TheDescriptionLineShowsTheFormatInTheUnit) {
    struct Case {
        UnitKind unit;
        const char* text;
    };
    const Case cases[] = {
        {UnitKind::Centimeters, "10.16 cm x 5.08 cm, 2 across, 5 down"},
        {UnitKind::Inches, "4.00 inch x 2.00 inch, 2 across, 5 down"},
        {UnitKind::Points, "288.00 pt x 144.00 pt, 2 across, 5 down"},
    };
    for (const Case& c : cases) {
        host->unit = MeasurementUnit(c.unit);
        // The current label is still a default TLabel, so the line sent to the host and the result
        // of the free function must be the same text.
        lists->changeLabelDescription();
        EXPECT_EQ(host->description, c.text);
        EXPECT_EQ(labelDescription(TLabel(), MeasurementUnit(c.unit)), c.text);
    }
}

TEST_F(LabelFormatListsTest, ADocumentsFormatThatNeitherListKnowsIsKeptAsCustom) {
    EXPECT_TRUE(lists->knowsFormat("5160"));
    EXPECT_FALSE(lists->knowsFormat("From a document"));
    TLabel label;
    label.setname("From a document");
    label.setwidth(3.25f);
    lists->keepDocumentFormat(label);
    EXPECT_TRUE(lists->knowsFormat("From a document"));
    EXPECT_EQ(port->table, Rows{"From a document"});
    EXPECT_EQ(port->tableSelection, 0u);
    EXPECT_TRUE(host->applied.empty());  // the document makes it current itself
    // The whole label is compared, so the width of 3.25 must have reached the file along with the
    // name.
    EXPECT_EQ(CustomDataSource(customFile).formats(), std::vector<TLabel>{label});
    EXPECT_EQ(port->searchClears, 0);

    // A search that would hide the new row is cleared, and the row is selected;
    // one that shows it stays.
    struct Case {
        const char* search;
        const char* name;
        bool cleared;
    };
    // "Another document" does not contain "5160", so the search is cleared; "Third document"
    // contains "Third" and the search stays.
    const Case cases[] = {{"5160", "Another document", true}, {"Third", "Third document", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search);
        // The fake only counts up, so each case starts its count of clears from 0.
        port->searchClears = 0;
        lists->setFormatFilter(c.search);
        TLabel next;
        next.setname(c.name);
        lists->keepDocumentFormat(next);
        EXPECT_EQ(port->searchClears, c.cleared ? 1 : 0);
        EXPECT_EQ(lists->getFormatFilter(), c.cleared ? "" : c.search);
        ASSERT_TRUE(port->tableSelection);
        // The row number depends on the search: under "Third" the new format is the only row,
        // without a search it comes after the others. The name tells whether the right one is
        // selected.
        EXPECT_EQ(port->table.at(*port->tableSelection), c.name);
    }
}

// Every delivered translation of the two texts with values keeps all of them:
// one that lost a value would fall back to English.
TEST_F(LabelFormatListsTest, EveryTranslationShowsEveryValue) {
    // "Q7" is easy to find in a sentence of any of the languages, so its absence means that the
    // name was lost.
    addCustom({"Q7"});
    for (const char* language : {"de", "es", "ru", "zh-Hans"}) {
        Bundle::main().setPreferredLocalization(language);
        Language::setLanguage(language);
        std::string description = labelDescription(TLabel(), MeasurementUnit(UnitKind::Inches));
        lists->deleteCustomLabel();
        ASSERT_TRUE(host->pending);
        std::string question = host->pending->message;
        // Cancelling keeps Q7 selected, so the next language can ask about it again.
        host->answer(0);
        // Both texts are already taken, and the other tests expect English, so the language goes
        // back before the comparisons.
        Bundle::main().setPreferredLocalization("en");
        Language::setLanguage("en");

        // A text equal to the English one would mean that the translation was not used.
        EXPECT_NE(description, "4.00 inch x 2.00 inch, 2 across, 5 down") << language;
        for (const char* value : {"4.00", "2.00", "2", "5"}) {
            EXPECT_NE(description.find(value), std::string::npos) << language << ": " << description;
        }
        // The English question contains the word "custom", so finding it here would show a
        // fallback to English.
        EXPECT_EQ(question.find("custom"), std::string::npos) << language << ": " << question;
        EXPECT_NE(question.find("Q7"), std::string::npos) << language << ": " << question;
    }
}
