// The side panel's pages that wait for the first frame: with the widths a
// start before remembered, the panel is exactly as wide at once as with every
// page built and keeps that width while they are built; a waiting page is
// built and shows the selection when it is first reached (its header, the
// menu, a widget asked for), and the model's changes meanwhile go nowhere.

#include "GuiDriver.h"

#include "app/PropertiesView.h"
#include "app/panels/BarcodeInfoView.h"
#include "app/panels/ObjectInfoView.h"
#include "app/panels/UnitSpinButton.h"
#include "objects/ColorRect.h"
#include "panels/BarcodeInfo.h"
#include "platform/Bundle.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using OC = ObjectInfoControl;
using BC = BarcodeInfoControl;

std::filesystem::path widthsFile() { return applicationCacheFolder() / "SidePanelWidths"; }

// The sections open at the start: the stored "PropertiesType".
std::function<void(Settings&)> opening(std::int64_t sections) {
    return [sections](Settings& settings) {
        if (sections) settings.setInteger(sections, "PropertiesType");
    };
}

// A start with nothing remembered builds every page before its first frame
// and remembers the widths; answers the side panel's and the canvas's widths.
std::pair<int, int> startWithEveryPageBuilt(std::int64_t sections) {
    std::filesystem::remove_all(applicationCacheFolder());
    std::pair<int, int> widths;
    runWindowTest(
        [&](GuiSession& s) {
            PropertiesView& panel = s.window().propertiesView();
            EXPECT_FALSE(panel.hasWaitingPages());
            widths = {panel.get_width(), s.canvasArea().get_width()};
            EXPECT_TRUE(std::filesystem::exists(widthsFile()));
        },
        opening(sections));
    return widths;
}

// The pages wait for as long as the test does not reach them.
struct HeldPages {
    HeldPages() { MainWindow::holdWaitingPages(true); }
    ~HeldPages() { MainWindow::holdWaitingPages(false); }
};

TEST(SidePanelPages, WaitingPagesGiveThePanelTheWidthOfEveryPageBuiltAndKeepIt) {
    // sections open at the start
    const std::int64_t cases[] = {
        0,   // a first start: the barcode page
        1,   // the inspector's first page only: every barcode page waits
        57,  // the inspector's last page and the barcode panel's second
    };
    for (const std::int64_t sections : cases) {
        SCOPED_TRACE(sections);
        const auto [panelWidth, canvasWidth] = startWithEveryPageBuilt(sections);
        HeldPages held;
        runWindowTest(
            [&](GuiSession& s) {
                PropertiesView& panel = s.window().propertiesView();
                EXPECT_TRUE(panel.hasWaitingPages());
                EXPECT_EQ(panel.get_width(), panelWidth);
                EXPECT_EQ(s.canvasArea().get_width(), canvasWidth);
                // Every frame while the pages are built, one by one, and after.
                int narrowest = panel.get_width(), widest = panel.get_width();
                panel.add_tick_callback([&](const Glib::RefPtr<Gdk::FrameClock>&) {
                    narrowest = std::min(narrowest, panel.get_width());
                    widest = std::max(widest, panel.get_width());
                    return true;
                });
                bool built = false;
                panel.buildWaitingPages([&] { built = true; });
                ASSERT_TRUE(s.waitUntil([&] { return built; }));
                s.settle(150);
                EXPECT_FALSE(panel.hasWaitingPages());
                EXPECT_EQ(narrowest, panelWidth);
                EXPECT_EQ(widest, panelWidth);
                EXPECT_EQ(panel.get_width(), panelWidth);
                EXPECT_EQ(s.canvasArea().get_width(), canvasWidth);
            },
            opening(sections));
    }
}

TEST(SidePanelPages, AWaitingPageIsBuiltWhenFirstReachedAndShowsTheSelection) {
    // Only the inspector's first page open: the others, the barcode panel's
    // too, wait.
    startWithEveryPageBuilt(1);
    HeldPages held;
    runWindowTest(
        [](GuiSession& s) {
            LogWatch log;
            PropertiesView& panel = s.window().propertiesView();
            ObjectInfoView& inspector = s.window().objectInfoView();
            BarcodeInfoView& barcodePanel = s.window().barcodeInfoView();
            ASSERT_FALSE(inspector.isBuilt(ObjectInfoPage::LineFillShadow));
            ASSERT_FALSE(barcodePanel.isBuilt(BarcodeInfoPage::Barcode));
            ASSERT_FALSE(barcodePanel.isBuilt(BarcodeInfoPage::Symbol));

            // The selection changes while the pages wait: the start's barcode
            // selected by a click, which the panels' models answer.
            ASSERT_FALSE(s.view().getRects().empty());
            const RectF frame = s.view().getRects().front()->frameBounds();
            s.click(s.canvasArea(), s.areaPoint({frame.x + frame.width / 2, frame.y + frame.height / 2}));
            ASSERT_EQ(s.view().selectedObjects().size(), 1u);
            EXPECT_FALSE(barcodePanel.isBuilt(BarcodeInfoPage::Barcode));

            // Its header opens a page: built, in its section, showing the selection.
            s.clickInSight(*panel.header(static_cast<int>(BarcodeInfoPage::Barcode)));
            Gtk::Widget& barcodePage = barcodePanel.page(BarcodeInfoPage::Barcode);
            ASSERT_TRUE(s.waitUntil([&] { return barcodePage.get_mapped(); }));
            const std::vector<BarcodeInfo::PopUpItem> types = BarcodeInfo::popUpItems(BC::pbBarType);
            const guint type = barcodePanel.typeDropDown().get_selected();
            ASSERT_LT(type, types.size());
            EXPECT_EQ(types[type].tag, barcodePanel.model().control(BC::pbBarType).state);
            EXPECT_EQ(barcodePanel.dataView().get_buffer()->get_text().raw(),
                      barcodePanel.model().control(BC::tvBarData).text);

            // The menu's command opens another.
            s.window().perform("openProperties", static_cast<int>(BarcodeInfoPage::Symbol));
            Gtk::Widget& symbolPage = barcodePanel.page(BarcodeInfoPage::Symbol);
            ASSERT_TRUE(s.waitUntil([&] { return symbolPage.get_mapped(); }));
            EXPECT_EQ(barcodePanel.spinButton(BC::tvBarHeight)->get_text().raw(),
                      barcodePanel.model().control(BC::tvBarHeight).text);
            // Every barcode page as wide as the others.
            EXPECT_EQ(symbolPage.get_width(), barcodePage.get_width());

            // A widget asked for (as the random walk and the tests ask) builds
            // its closed page into its section, showing the selection.
            ASSERT_FALSE(inspector.isBuilt(ObjectInfoPage::LineFillShadow));
            auto* lineWidth = inspector.spinButton(OC::tvLineWidth);
            ASSERT_NE(lineWidth, nullptr);
            EXPECT_TRUE(inspector.page(ObjectInfoPage::LineFillShadow).is_ancestor(panel));
            EXPECT_EQ(lineWidth->get_text().raw(), inspector.model().control(OC::tvLineWidth).text);
            EXPECT_EQ(lineWidth->get_sensitive(), inspector.model().control(OC::tvLineWidth).enabled);
            s.clickInSight(*panel.header(static_cast<int>(ObjectInfoPage::LineFillShadow)));
            ASSERT_TRUE(s.waitUntil([&] { return lineWidth->get_mapped(); }));

            // A page built later follows the selection like the others.
            ASSERT_TRUE(inspector.widget(OC::bFlipHor));
            s.view().clearSelection();
            EXPECT_SOON(s, !lineWidth->get_sensitive());
            EXPECT_EQ(log.messages(), std::vector<std::string>{});
        },
        opening(1));
}

}  // namespace
