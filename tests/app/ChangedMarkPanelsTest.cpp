// The changed mark after every control of the object inspector's pages: each
// control of the inspector's own list is set to another value, through the
// model the window's widgets hand their edits to, on a document where it is
// enabled; every one of them changes what the file holds and so marks the
// document, with Save enabled in the menu and the toolbar.

#include "ChangedMarkRows.h"

#include "app/panels/ObjectInfoView.h"
#include "objects/ColorRect.h"
#include "panels/ObjectInfo.h"
#include "platform/AttributedText.h"
#include "platform/Image.h"
#include "platform/UndoManager.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using C = ObjectInfoControl;

// Sets a control to a value other than the one it shows, as its widget would.
void operate(ObjectInfo& info, C c) {
    const ObjectInfoControlState& shown = info.control(c);
    const auto other = [&](double v) {
        if (shown.maximum > shown.minimum) return v + 1 <= shown.maximum ? v + 1 : v - 1;
        return v + 1;
    };
    switch (controlInfo(c).kind) {
        case ControlKind::Field: info.controlTextDidEndEditing(c, std::to_string(other(shown.value))); break;
        case ControlKind::Stepper:
        case ControlKind::Slider: info.takeValue(c, other(shown.value)); break;
        case ControlKind::CheckBox: info.takeState(c, shown.state > 0 ? 0 : 1); break;
        case ControlKind::ColourWell: info.takeColour(c, Colour::calibratedRGB(0.2, 0.6, 0.3)); break;
        case ControlKind::PopUp:
        case ControlKind::Segments: info.takeIndex(c, shown.state == 0 ? 1 : 0); break;
        case ControlKind::Button: info.press(c); break;
    }
}

TEST(ChangedMark, EveryControlOfTheInspectorMarksTheDocument) {
    runWindowTest([](GuiSession& s) {
        ObjectInfo& info = s.window().objectInfoView().model();
        std::size_t operated = 0;
        for (std::size_t i = 0; i < kObjectInfoControlCount; ++i) {
            const C c = static_cast<C>(i);
            SCOPED_TRACE("control " + std::to_string(i) + " (" + (controlInfo(c).caption ? controlInfo(c).caption : "") +
                         ")");
            s.emptyLabel();
            auto a = richBox({30, 20, 80, 50});
            auto b = richBox({140, 70, 60, 40});
            for (const GraphicPtr& o : {GraphicPtr(a), GraphicPtr(b)})
                s.view().insertGraphic(o, static_cast<std::int64_t>(s.view().getRects().size()));
            s.view().clearSelection();
            s.view().selectRect(a);
            s.view().selectRect(b);
            info.refresh();
            s.view().undoManager()->removeAllActions();
            s.view().setChanged(false);
            s.settle(20);
            // A control this document leaves disabled is not counted.
            if (!info.control(c).enabled) continue;
            operate(info, c);
            ++operated;
            s.settle(20);
            expectMark(s, true);
        }
        EXPECT_GE(operated, kObjectInfoControlCount * 3 / 4);
    });
}

}  // namespace
