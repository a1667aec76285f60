// The panels' own field widgets in a window of their own, driven with the
// pointer and the keyboard: the number field with its arrows, and the field
// that takes a dropped data file.

#include "GuiDriver.h"

#include "app/panels/ControlBinder.h"
#include "app/panels/DragDropTextField.h"
#include "app/panels/UnitSpinButton.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// A window with two number fields (the second to tab into) and a drop field.
struct FieldWindow {
    Gtk::Window window;
    Gtk::Box box{Gtk::Orientation::VERTICAL, 6};
    UnitSpinButton first, second;
    DragDropTextField dropField;

    std::vector<std::string> typed;  // texts the first field handed over
    std::vector<double> stepped;     // values its arrows moved to
    std::vector<std::string> dropped;
    bool refuse = false;
    std::function<void()> busyRelease;
    std::optional<double> ceiling;  // the owner keeps its value at most this

    FieldWindow() {
        const NumberFormatter points("#,##0.00 pt");
        for (UnitSpinButton* field : {&first, &second}) {
            field->setFormatter(points);
            field->setStepperRange(0, 1000, 1);
            field->showValue("36.00 pt", 36);
            box.append(*field);
        }
        // The owner: takes numbers and shows them back, refuses on demand,
        // and steps ten points while Ctrl is held.
        first.setTextHandler([this](const std::string& text) {
            typed.push_back(text);
            std::optional<double> v = first.formatter().parse(text);
            if (!v || refuse) return false;
            first.showValue(first.formatter().format(*v), *v);
            return true;
        });
        first.setStepHandler([this](double v) {
            stepped.push_back(v);
            const double kept = ceiling ? std::min(v, *ceiling) : v;
            first.showValue(first.formatter().format(kept), kept);
            if (busyRelease) {
                // The person lets go at once, but the program stays busy past
                // GTK's half second before a held arrow repeats.
                busyRelease();
                busyRelease = nullptr;
                g_usleep(700 * 1000);
            }
        });
        first.setPressHandler([this](bool ctrl) { first.setStepperRange(0, 1000, ctrl ? 10 : 1); });
        dropField.setDropHandler([this](const std::string& path) { dropped.push_back(path); });
        box.append(dropField);
        box.set_margin(12);
        window.set_child(box);
        window.set_default_size(260, -1);
    }

    Gtk::Button& arrow(UnitSpinButton& field, const char* which) {
        for (Gtk::Button* b : GuiSession::findAll<Gtk::Button>(field))
            if (b->has_css_class(which)) return *b;
        throw std::runtime_error("no arrow");
    }
};

TEST(FieldWidgets, TheNumberFieldHandsOverTypedTextAndStepsButShowingFiresNothing) {
    runWindowTest([](GuiSession& s) {
        FieldWindow w;
        w.window.set_transient_for(s.window());
        w.window.present();
        ASSERT_TRUE(s.waitUntil([&] { return w.window.get_mapped(); }));
        s.focus(w.window);

        // Shown by the owner: its text, and no handler ran.
        EXPECT_EQ(w.first.get_text(), "36.00 pt");
        w.first.showValue("40.00 pt", 40);
        w.first.setStepperRange(0, 500, 1);
        EXPECT_EQ(w.first.get_text(), "40.00 pt");
        EXPECT_TRUE(w.typed.empty());
        EXPECT_TRUE(w.stepped.empty());

        // Tabbing in and out of an untouched field hands nothing over.
        s.click(w.first, PointF{20, w.first.get_height() / 2.0});
        ASSERT_SOON(s, GuiSession::hasFocusWithin(w.first));
        s.key("Tab");
        ASSERT_SOON(s, !GuiSession::hasFocusWithin(w.first));
        EXPECT_TRUE(w.typed.empty());

        // Typed and left with Tab: handed over once, as typed, and shown as the owner says.
        s.click(w.first, PointF{20, w.first.get_height() / 2.0});
        s.key("a", ModifierCtrl);
        s.type("12.5");
        s.key("Tab");
        // The checks below read the last text handed over.
        ASSERT_SOON_EQ(s, w.typed, std::vector<std::string>{"12.5"});
        EXPECT_SOON_EQ(s, w.first.get_text(), "12.50 pt");
        EXPECT_DOUBLE_EQ(w.first.get_value(), 12.5);

        // Refused text gives way to the one shown, with Enter as with Tab.
        s.click(w.first, PointF{20, w.first.get_height() / 2.0});
        s.key("a", ModifierCtrl);
        s.type("abc");
        s.key("Return");
        ASSERT_SOON_EQ(s, w.typed.size(), 2u);
        EXPECT_EQ(w.typed.back(), "abc");
        EXPECT_SOON_EQ(s, w.first.get_text(), "12.50 pt");
        w.refuse = true;
        s.key("a", ModifierCtrl);
        s.type("99");
        s.key("Return");
        ASSERT_SOON_EQ(s, w.typed.size(), 3u);
        EXPECT_EQ(w.typed.back(), "99");
        EXPECT_SOON_EQ(s, w.first.get_text(), "12.50 pt");
        w.refuse = false;
        // Escape takes the typing back; nothing is handed over.
        s.key("a", ModifierCtrl);
        s.type("77");
        s.key("Escape");
        EXPECT_SOON_EQ(s, w.first.get_text(), "12.50 pt");
        s.key("Return");
        EXPECT_EQ(w.typed.back(), "99");
        const std::size_t handedOver = w.typed.size();

        // The arrows step by the owner's step; with Ctrl held ten times that.
        s.click(w.arrow(w.first, "up"));
        ASSERT_SOON_EQ(s, w.stepped.size(), 1u);
        EXPECT_DOUBLE_EQ(w.stepped.back(), 13.5);
        EXPECT_SOON_EQ(s, w.first.get_text(), "13.50 pt");
        s.click(w.arrow(w.first, "up"), std::nullopt, 1, ModifierCtrl);
        ASSERT_SOON_EQ(s, w.stepped.size(), 2u);
        EXPECT_DOUBLE_EQ(w.stepped.back(), 23.5);
        s.click(w.arrow(w.first, "down"));
        ASSERT_SOON_EQ(s, w.stepped.size(), 3u);
        EXPECT_DOUBLE_EQ(w.stepped.back(), 22.5);
        EXPECT_EQ(w.typed.size(), handedOver);  // stepping typed nothing

        // A quick click steps once even when the owner kept the program busy
        // until the arrow's repeat was due.
        w.busyRelease = [&] { s.buttonUp(); };
        s.buttonDown(w.arrow(w.first, "up"));
        ASSERT_SOON_EQ(s, w.stepped.size(), 4u);
        s.settle(300);
        ASSERT_EQ(w.stepped.size(), 4u);
        EXPECT_DOUBLE_EQ(w.first.get_value(), 23.5);
        EXPECT_SOON_EQ(s, w.first.get_text(), "23.50 pt");
        s.click(w.arrow(w.first, "down"));
        ASSERT_SOON_EQ(s, w.stepped.size(), 5u);
        EXPECT_DOUBLE_EQ(w.stepped.back(), 22.5);

        // The wheel over a field without the keyboard leaves its number alone.
        s.click(w.second, PointF{20, w.second.get_height() / 2.0});
        ASSERT_SOON(s, GuiSession::hasFocusWithin(w.second));
        s.wheel(w.first, true);
        EXPECT_DOUBLE_EQ(w.first.get_value(), 22.5);
        EXPECT_EQ(w.stepped.size(), 5u);
        s.screenshot("field-widgets-light");
        w.window.close();
    });
}

// An owner that answers a step with another value (objects that keep a
// smaller one) takes one step per click or key: the value it shows is not
// handed back to it as a step of the person's.
TEST(FieldWidgets, AStepTheOwnerAnswersWithAnotherValueIsOneStep) {
    runWindowTest([](GuiSession& s) {
        FieldWindow w;
        w.window.present();
        s.settle(300);
        w.ceiling = 30;
        s.click(w.arrow(w.first, "up"));
        ASSERT_SOON(s, !w.stepped.empty());
        s.settle(300);
        EXPECT_EQ(w.stepped, (std::vector<double>{37}));
        EXPECT_DOUBLE_EQ(w.first.get_value(), 30);
        EXPECT_SOON_EQ(s, w.first.get_text(), "30.00 pt");
        // The keys too, from a field the keyboard is in.
        s.click(w.first, PointF{20, w.first.get_height() / 2.0});
        ASSERT_SOON(s, GuiSession::hasFocusWithin(w.first));
        w.stepped.clear();
        s.key("Page_Up");
        ASSERT_SOON(s, !w.stepped.empty());
        s.settle(300);
        EXPECT_EQ(w.stepped, (std::vector<double>{40}));
        EXPECT_SOON_EQ(s, w.first.get_text(), "30.00 pt");
        // A step the owner takes as it is still steps on from there.
        s.key("Down");
        ASSERT_SOON(s, w.stepped.size() >= 2);
        s.settle(300);
        EXPECT_EQ(w.stepped, (std::vector<double>{40, 29}));
        EXPECT_SOON_EQ(s, w.first.get_text(), "29.00 pt");
        w.window.close();
    });
}

// The same for a slider: the value the panel shows in answer to a move is
// not a move.
TEST(FieldWidgets, ASliderMoveThePanelAnswersWithAnotherValueIsOneMove) {
    runWindowTest([](GuiSession& s) {
        Gtk::Window window;
        Gtk::Scale slider(Gtk::Orientation::HORIZONTAL);
        slider.set_range(0, 100);
        slider.set_increments(1, 10);
        slider.set_size_request(200, -1);
        showSliderValue(slider, 50);
        std::vector<double> moves;
        bool showing = false;  // as a panel's binder is while it shows
        onSliderMoved(slider, [&] {
            if (showing) return;
            moves.push_back(slider.get_value());
            showing = true;
            // The objects keep at most 40, and the panel shows first what
            // they had, then what they have: two values, as the inspector's
            // field and stepper show them.
            showSliderValue(slider, 50);
            showSliderValue(slider, std::min(slider.get_value(), 40.0), 0, 100);
            showing = false;
        });
        window.set_child(slider);
        window.present();
        s.settle(300);
        s.click(slider, PointF{100, slider.get_height() / 2.0});
        showing = true;
        showSliderValue(slider, 30);
        showing = false;
        moves.clear();
        s.key("Right");
        ASSERT_SOON(s, !moves.empty());
        s.settle(300);
        EXPECT_EQ(moves, (std::vector<double>{31}));
        EXPECT_DOUBLE_EQ(slider.get_value(), 40);
        window.close();
    });
}

// Hands the field a drop of these files as the desktop would.
bool dropFiles(DragDropTextField& field, const std::vector<std::string>& uris) {
    GSList* files = nullptr;
    for (const std::string& uri : uris) files = g_slist_append(files, g_file_new_for_uri(uri.c_str()));
    GValue value = G_VALUE_INIT;
    g_value_init(&value, GDK_TYPE_FILE_LIST);
    g_value_take_boxed(&value, gdk_file_list_new_from_list(files));
    gboolean handled = FALSE;
    g_signal_emit_by_name(field.dropTarget()->gobj(), "drop", &value, 5.0, 5.0, &handled);
    g_value_unset(&value);
    g_slist_free_full(files, g_object_unref);
    return handled;
}

TEST(FieldWidgets, TheDropFieldTakesTheFirstDataFileAndRefusesTheRest) {
    const auto folder = std::filesystem::path(::testing::TempDir()) / "stripwise-drop-field";
    std::filesystem::create_directories(folder / "folder.txt");
    for (const char* name : {"data.txt", "book.xlsx", "DATA.TXT", "other.txt"}) std::ofstream(folder / name) << "1\n";
    const auto uri = [&](const char* name) { return Glib::filename_to_uri((folder / name).string()); };

    runWindowTest([&](GuiSession&) {
        FieldWindow w;
        struct Case {
            std::vector<std::string> uris;
            bool taken;
            const char* shows;  // the file name the field shows after the drop
        };
        const Case cases[] = {
            {{uri("DATA.TXT")}, false, ""},                       // the extension's case counts
            {{uri("folder.txt")}, false, ""},                     // a folder, whatever its name
            {{"https://example.org/data.txt"}, false, ""},        // no local path
            {{uri("data.txt"), uri("book.xlsx")}, true, "data.txt"},  // the first of two
            {{uri("book.xlsx")}, true, "book.xlsx"},
            {{uri("DATA.TXT"), uri("other.txt")}, false, "book.xlsx"},  // only the first counts
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.uris.front());
            EXPECT_EQ(dropFiles(w.dropField, c.uris), c.taken);
            const std::string shown = w.dropField.get_text();
            EXPECT_EQ(shown.empty() ? "" : std::filesystem::path(shown).filename().string(), c.shows);
        }
        EXPECT_EQ(w.dropped.size(), 2u);

        // A disabled field takes nothing.
        w.dropField.set_sensitive(false);
        EXPECT_FALSE(dropFiles(w.dropField, {uri("other.txt")}));
        EXPECT_EQ(w.dropped.size(), 2u);
    });
}

}  // namespace
