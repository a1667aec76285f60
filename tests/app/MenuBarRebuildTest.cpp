// The menus' models are built again when a title or a mixed state changes;
// GTK must not be left holding widgets of the old menus.

#include "GuiDriver.h"

#include <gtest/gtest.h>

namespace {

TEST(MenuBarRebuild, ASelectionDraggedOutOverTheMenuBarLeavesNoWarning) {
    runWindowTest([](GuiSession& s) {
        LogWatch log;
        for (double x : {20.0, 100.0}) {
            s.click(s.window().toolbar().toolButton(2));
            s.drag(s.canvasArea(), s.areaPoint({x, 20}), s.areaPoint({x + 40, 50}));
        }
        s.key("l", ModifierCtrl);  // the second box locked: the two differ
        s.click(s.canvasArea(), s.areaPoint({300, 200}));
        s.settle(200);
        // A rubber band from below the boxes, over them, out onto the menu bar.
        s.press(s.canvasArea(), s.areaPoint({160, 150}));
        for (int i = 1; i <= 8; ++i) {
            s.pointerTo(s.window(), {400.0 - 27 * i, 200.0 - 24 * i});
            s.settle(30);
        }
        s.release();
        s.settle(500);
        s.click(s.canvasArea(), s.areaPoint({300, 200}));
        s.settle(300);
        s.click(s.canvasArea(), s.areaPoint({30, 30}));
        s.settle(300);
        for (const std::string& m : log.messages()) ADD_FAILURE() << m;
    });
}

}  // namespace
