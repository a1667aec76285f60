// A QR Code its data cannot make says so: the barcode selected on the canvas,
// made a QR Code at level M in the barcode panel and given 4,000 letters
// pasted into its data, raises one alert over the window, and no more however
// often the canvas redraws.

#include "DialogHelpers.h"
#include "GuiDriver.h"

#include "app/panels/BarcodeInfoView.h"
#include "barcodeengine/BarcodeTypes.h"
#include "barcode/ColorBarcode.h"
#include "platform/Settings.h"
#include "platform/UndoManager.h"

#include <gtest/gtest.h>

namespace {

// The message dialogs on screen.
std::vector<Gtk::MessageDialog*> shownAlerts() {
    std::vector<Gtk::MessageDialog*> alerts;
    for (Gtk::Window* w : Gtk::Window::list_toplevels())
        if (auto* dialog = dynamic_cast<Gtk::MessageDialog*>(w); dialog && dialog->get_mapped())
            alerts.push_back(dialog);
    return alerts;
}

}  // namespace

TEST(SymbolAlert, PastedDataTooLongForTheQRCodeShowsOneAlert) {
    runWindowTest([](GuiSession& s) {
        s.emptyLabel();
        BarcodeInfoView& panel = s.window().barcodeInfoView();
        auto barcode = s.placeBarcode(kCode128Auto, "12345", {30, 20, 150, 100});
        s.view().undoManager()->removeAllActions();
        s.settle(50);

        // Selected by a click on it.
        const RectF frame = barcode->frameBounds();
        s.click(s.canvasArea(), s.areaPoint({frame.x + frame.width / 2, frame.y + frame.height / 2}));
        ASSERT_TRUE(s.waitUntil([&] { return s.view().isSelected(barcode.get()); }));

        // Made a QR Code by searching the symbology list.
        s.click(panel.typeDropDown());
        const auto popovers = GuiSession::findAll<Gtk::Popover>(panel.typeDropDown());
        ASSERT_FALSE(popovers.empty());
        Gtk::Popover* popover = popovers.front();
        ASSERT_TRUE(s.waitUntil([&] { return popover->get_mapped(); }));
        s.type("QR Code");
        Gtk::Label* item = nullptr;
        ASSERT_TRUE(s.waitUntil([&] {
            item = nullptr;
            for (Gtk::Label* l : GuiSession::findAll<Gtk::Label>(*popover))
                if (l->get_mapped() && l->get_text().raw() == "QR Code") item = l;
            return item != nullptr;
        }));
        s.click(*item);
        ASSERT_TRUE(s.waitUntil([&] { return barcode->barType() == kQRCode; }));
        EXPECT_FALSE(Settings::standard().hasKey("QRCodeErrorLevel"));  // none stored: level M

        // 4,000 letters pasted over the data: level M holds 3,391.
        const std::string tooLong(4000, 'A');
        s.window().get_clipboard()->set_text(tooLong);
        // The first click after the list's popover closed only ends its grab.
        for (int attempt = 0; attempt < 2 && !panel.dataView().has_focus(); ++attempt) {
            s.clickInSight(panel.dataView());
            s.waitUntil([&] { return panel.dataView().has_focus(); }, 1000);
        }
        ASSERT_TRUE(panel.dataView().has_focus());
        s.key("a", ModifierCtrl);
        s.key("v", ModifierCtrl);
        ASSERT_TRUE(s.waitUntil([&] { return barcode->barInfo().data() == tooLong; }))
            << barcode->barInfo().data().size() << " bytes: " << barcode->barInfo().data().substr(0, 40);

        ASSERT_TRUE(s.waitUntil([] { return !shownAlerts().empty(); }));
        std::vector<Gtk::MessageDialog*> alerts = shownAlerts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0]->property_text().get_value().raw(), "QRCode Code error");
        EXPECT_EQ(alerts[0]->get_transient_for(), &s.window());
        s.screenshot("symbol-alert-qr-light");
        s.setDark(true);
        s.screenshot("symbol-alert-qr-dark");
        s.setDark(false);

        // Redraws bring no second alert.
        for (int i = 0; i < 5; ++i) {
            s.canvasArea().queue_draw();
            s.settle(60);
        }
        EXPECT_EQ(shownAlerts().size(), 1u);
        s.clickButtonLabelled(*alerts[0], "Close");
        ASSERT_TRUE(s.waitUntil([] { return shownAlerts().empty(); }));
        s.canvasArea().queue_draw();
        s.settle(200);
        EXPECT_TRUE(shownAlerts().empty());
        EXPECT_EQ(barcode->barInfo().data(), tooLong);
    });
}
