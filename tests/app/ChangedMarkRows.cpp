/*
 * Operates one widget of the window through clicks and keys, and checks whether the document then
 * counts as changed. driveRow is the sequence the panel tests run for each row: driveWidget picks
 * a gesture by the widget's GTK type, answerDialogs closes whatever opened, expectMark compares
 * the view's changed flag and both Save actions, and a click on the canvas takes the focus away.
 * The document must be unmarked beforehand, since nothing here resets the flag. richBox supplies
 * objects for the tests that need many controls enabled at once.
 */
#include "ChangedMarkRows.h"

#include "DialogHelpers.h"

#include "platform/AttributedText.h"
#include "platform/Image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

// Closing one dialog can bring up another, so this looks again after each pass, at most five
// times, and stops at the first pass that finds none. The answer matters only to the page setup
// dialog; other mapped windows are cancelled or closed either way.
void answerDialogs(GuiSession& s, Answer answer) {
    for (int round = 0; round < 5; ++round) {
        s.settle(150);
        bool found = false;
        if (Gtk::Window* setup = dialogtest::toplevelOfType("GtkPageSetupUnixDialog")) {
            found = true;
            if (answer == Answer::Accept) s.clickButtonLabelled(*setup, "Apply");
            else gtk_dialog_response(GTK_DIALOG(setup->gobj()), GTK_RESPONSE_CANCEL);
        }
        for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
            if (w == &s.window() || !w->get_mapped()) continue;
            found = true;
            if (GTK_IS_DIALOG(w->gobj())) gtk_dialog_response(GTK_DIALOG(w->gobj()), GTK_RESPONSE_CANCEL);
            else w->close();
        }
        if (!found) return;
    }
}

// An expected mark may arrive late, so it is polled for; an unexpected one is caught only if it is
// already there, which is why callers settle first.
void expectMark(GuiSession& s, bool marked) {
    // A mark is waited for; its absence cannot be.
    if (marked) s.waitUntil([&] { return s.view().isChanged(); }, kSoonMilliseconds);
    s.window().validateCommands();
    EXPECT_EQ(s.view().isChanged(), marked);
    auto save = s.window().commandAction("saveDocument");
    ASSERT_TRUE(save);
    // The menu's Save also needs at least one object, while the toolbar's follows the mark alone:
    // a marked but empty label has the first disabled and the second enabled.
    EXPECT_EQ(save->get_enabled(), marked && !s.view().getRects().empty()) << "Save in the menu";
    auto toolbarSave = std::dynamic_pointer_cast<Gio::SimpleAction>(s.window().lookup_action("toolbar-saveDocument"));
    ASSERT_TRUE(toolbarSave);
    EXPECT_EQ(toolbarSave->get_enabled(), marked) << "Save in the toolbar";
}

// Stroke, fill, shadow, image and text are all present, so controls that depend on one of them
// have something to act on.
std::shared_ptr<ColorRect> richBox(const RectF& frame) {
    auto box = std::make_shared<ColorRect>(frame);
    box->setDrawsStroke(true);
    box->setDrawsFill(true);
    box->setFillType(2);
    box->setDrawsShadow(true);
    box->setImage(Image::create(8, 4));
    box->setDrawsImage(true);
    box->setScaleWithBox(false);
    box->setCenteredImage(false);
    box->setTintImage(true);
    box->setEdit(true);
    box->setText(AttributedText("Label"));
    return box;
}

namespace {

// Text typed over a field's own: select all first.
void typeOver(GuiSession& s, Gtk::Widget& field, const std::string& text) {
    s.click(field, PointF{16, field.get_height() / 2.0});
    s.key("a", ModifierCtrl);
    s.type(text);
}

// A number inside the arrows' range and away from the value shown.
std::string otherNumber(Gtk::SpinButton& spin) {
    // Three steps away, so the edit is a real change: 9 in a range of 0 to 10 with step 1 would
    // give 12, over the top, so 6 is typed.
    auto a = spin.get_adjustment();
    const double step = a->get_step_increment() > 0 ? a->get_step_increment() : 1;
    double target = a->get_value() + 3 * step;
    if (target > a->get_upper()) target = a->get_value() - 3 * step;
    if (target < a->get_lower()) target = (a->get_lower() + a->get_upper()) / 2;
    char text[64];
    if (step >= 1) std::snprintf(text, sizeof text, "%lld", static_cast<long long>(std::llround(target)));
    else std::snprintf(text, sizeof text, "%.4f", target);
    return text;
}

bool clickOtherToggle(GuiSession& s, Gtk::Widget& row) {
    for (Gtk::ToggleButton* t : GuiSession::findAll<Gtk::ToggleButton>(row))
        if (t->get_mapped() && !t->get_active()) {
            s.click(*t);
            return true;
        }
    return false;
}

}  // namespace

// Returns false, with the reason in why, when no gesture could be made; why is left untouched on
// success. True means only that the gesture was sent, not that a value changed.
bool driveWidget(GuiSession& s, Gtk::Widget& widget, Drive how, const std::string& text, std::string& why) {
    if (!widget.get_mapped()) {
        why = "not on screen";
        return false;
    }
    s.scrollIntoSight(widget);
    if (auto* spin = dynamic_cast<Gtk::SpinButton*>(&widget)) {
        if (how == Drive::Person) {
            typeOver(s, *spin, otherNumber(*spin));
            s.key("Return");
            return true;
        }
        auto a = spin->get_adjustment();
        // At the upper bound the up arrow could change nothing, so the down arrow is used: 10 of
        // at most 10 goes down.
        const bool up = a->get_value() + a->get_step_increment() <= a->get_upper();
        for (Gtk::Button* b : GuiSession::findAll<Gtk::Button>(*spin))
            if (b->has_css_class(up ? "up" : "down")) {
                s.click(*b);
                return true;
            }
        why = "no arrow button";
        return false;
    }
    if (auto* text_view = dynamic_cast<Gtk::TextView*>(&widget)) {
        // Nothing is selected first, so the text is added to what the view holds.
        s.click(*text_view, PointF{16, 12});
        s.type(text);
        return true;
    }
    if (auto* search = dynamic_cast<Gtk::SearchEntry*>(&widget)) {
        s.click(*search);
        s.type(text);
        return true;
    }
    if (auto* entry = dynamic_cast<Gtk::Entry*>(&widget)) {
        typeOver(s, *entry, text);
        s.key("Return");
        return true;
    }
    if (auto* dropDown = dynamic_cast<Gtk::DropDown*>(&widget)) {
        const guint count = dropDown->get_model() ? dropDown->get_model()->get_n_items() : 0;
        if (count < 2) {
            why = "fewer than two items";
            return false;
        }
        const guint selected = dropDown->get_selected();
        // Set directly, without opening the list, and wrapping round: with three items, the last
        // (2) is followed by 0.
        dropDown->set_selected(selected == GTK_INVALID_LIST_POSITION ? 0 : (selected + 1) % count);
        return true;
    }
    if (dynamic_cast<Gtk::CheckButton*>(&widget) || dynamic_cast<Gtk::Switch*>(&widget) ||
        dynamic_cast<Gtk::Button*>(&widget)) {
        s.click(widget);
        return true;
    }
    if (dynamic_cast<Gtk::Expander*>(&widget)) {
        s.click(widget, PointF{12, 10});
        return true;
    }
    if (auto* scale = dynamic_cast<Gtk::Scale*>(&widget)) {
        auto a = scale->get_adjustment();
        // The click lands in the half the value is not in: 3 on a scale of 0 to 10 gets a click at
        // 80% of the width.
        const bool lowHalf = a->get_value() < (a->get_lower() + a->get_upper()) / 2;
        s.click(*scale, PointF{scale->get_width() * (lowHalf ? 0.8 : 0.2), scale->get_height() / 2.0});
        return true;
    }
    if (auto* notebook = dynamic_cast<Gtk::Notebook*>(&widget)) {
        if (notebook->get_n_pages() < 2) {
            why = "one tab";
            return false;
        }
        Gtk::Widget* other = notebook->get_nth_page((notebook->get_current_page() + 1) % notebook->get_n_pages());
        Gtk::Widget* label = other ? notebook->get_tab_label(*other) : nullptr;
        if (!label) {
            why = "no tab label";
            return false;
        }
        s.click(*label);
        return true;
    }
    if (auto* list = dynamic_cast<Gtk::ListView*>(&widget)) {
        for (Gtk::Widget* row = list->get_first_child(); row; row = row->get_next_sibling())
            if (row->get_mapped() && (row->get_state_flags() & Gtk::StateFlags::SELECTED) != Gtk::StateFlags::SELECTED &&
                row->get_height() > 0) {
                s.click(*row);
                return true;
            }
        why = "no row that is not selected";
        return false;
    }
    // A row of toggle buttons or the switcher of a stack's tabs.
    if (dynamic_cast<Gtk::Box*>(&widget)) {
        // Switchers come first, so that a tab is chosen before any toggle button elsewhere in the
        // box.
        for (Gtk::StackSwitcher* switcher : GuiSession::findAll<Gtk::StackSwitcher>(widget))
            if (clickOtherToggle(s, *switcher)) return true;
        if (clickOtherToggle(s, widget)) return true;
    }
    why = "shows only";
    return false;
}

void driveRow(GuiSession& s, Gtk::Widget& widget, Drive how, const std::string& text, Mark mark, PointF away,
              const std::function<void()>& driven) {
    // Created before the gesture, so that it covers the drive, the dialogs and the leaving of the
    // widget.
    LogWatch watch;
    std::string why;
    // A failed assertion leaves only this function; the caller's loop goes on to its next row.
    ASSERT_TRUE(driveWidget(s, widget, how, text, why)) << why;
    answerDialogs(s, Answer::Cancel);
    s.settle(50);
    expectMark(s, mark == Mark::Marked);
    // Runs before the canvas is clicked, while the control still shows the result of the drive.
    if (driven) driven();
    s.click(s.canvasArea(), s.areaPoint(away));
    s.settle(300);
    EXPECT_SOON(s, s.canvasArea().has_focus()) << "the canvas has the keyboard after a click on it";
    // The streamed front() is evaluated only when the expectation fails, that is, when there is a
    // message to show.
    EXPECT_TRUE(watch.messages().empty()) << watch.messages().front();
}
