#pragma once
// A canvas whose ports also record what pointer editing, tools, keys and the
// clipboard ask of the window: cursors, text editing, the symbology menu (a
// test answers it), beeps, tool buttons and the side panel. The canvas uses
// the process's settings, where new barcodes read their type.

#include "FakePorts.h"

#include "platform/DrawingContext.h"

#include <cmath>
#include <filesystem>
#include <numbers>

class PointerHost : public RecordingViewHost {
public:
    std::vector<CanvasCursor> cursors;
    std::vector<ColorRect*> editingBegan;
    std::vector<std::vector<MenuItem>> menus;
    // The menu's answer: the chosen tag, or nothing (dismissed).
    std::function<std::optional<int>(const std::vector<MenuItem>&)> menuAnswer;
    int beeps = 0;
    int focused = 0;

    void setCursor(const CanvasCursor& c) override { cursors.push_back(c); }
    void beginTextEditing(ColorRect& o) override { editingBegan.push_back(&o); }
    void popupMenu(const std::vector<MenuItem>& items, std::function<void(std::optional<int>)> done) override {
        menus.push_back(items);
        done(menuAnswer ? menuAnswer(items) : std::nullopt);
    }
    void beep() override { ++beeps; }
    void focusCanvas() override { ++focused; }
    std::string lastCursorName() const { return cursors.empty() ? "" : cursors.back().imageName; }
};

class PointerWindow : public RecordingWindow {
public:
    std::vector<int> toolButtons;
    int sidePanelSlides = 0;
    void toolChanged(int tool) override { toolButtons.push_back(tool); }
    void showHideGraphicOpt(std::function<void()> onDone) override {
        ++sidePanelSlides;
        if (onDone) onDone();
    }
};

class EchoRulers : public RecordingRulers {
public:
    void drawRulerlinesWithRect(const RectF&) override { calls.push_back("draw"); }
    void eraseRulerlinesWithRect(const RectF&) override { calls.push_back("erase"); }
    void beginEchoingMoveToRulers(const RectF&) override { calls.push_back("begin"); }
    void stopEchoingMoveToRulers() override { calls.push_back("stop"); }
};

struct PointerFixture : CanvasFixture {
    PointerHost pointerHost;
    PointerWindow pointerWindow;
    EchoRulers echoRulers;

    void SetUp() override {
        Settings::standard().removeObjectForKey("BarcodeTag");
        view = std::make_unique<RectsView>(undo, Settings::standard());
        view->setViewHost(&pointerHost);
        view->setRulerPort(&echoRulers);
        view->setWindowPort(&pointerWindow);
        view->setClipboardPort(&clipboard);
        view->setDialogPort(&dialogs);
        view->setObjectInfoOutlet(&panels);
        view->setBarcodeInfoOutlet(&panels);
        setLabel(4, 2);
        undo.removeAllActions();
    }
    void TearDown() override {
        view.reset();
        Settings::standard().removeObjectForKey("BarcodeTag");
    }

    static PointerEvent event(PointerPhase phase, PointF p, unsigned modifiers = ModifierNone, int clicks = 1) {
        PointerEvent e;
        e.phase = phase;
        e.location = p;
        e.modifiers = modifiers;
        e.clickCount = clicks;
        return e;
    }
    void press(PointF p, unsigned modifiers = ModifierNone, int clicks = 1) {
        view->mouseDown(event(PointerPhase::Press, p, modifiers, clicks));
    }
    void dragTo(PointF p, unsigned modifiers = ModifierNone) {
        view->mouseDragged(event(PointerPhase::Drag, p, modifiers));
    }
    void release(PointF p, unsigned modifiers = ModifierNone) {
        view->mouseUp(event(PointerPhase::Release, p, modifiers));
        endEvent();
    }
    void click(PointF p, unsigned modifiers = ModifierNone, int clicks = 1) {
        press(p, modifiers, clicks);
        release(p, modifiers);
    }
    // A press, two drag events on the way and the release at `to`.
    void drag(PointF from, PointF to, unsigned modifiers = ModifierNone) {
        press(from, modifiers);
        dragTo({(from.x + to.x) / 2, (from.y + to.y) / 2}, modifiers);
        dragTo(to, modifiers);
        release(to, modifiers);
    }
    // Selected without leaving an undo step.
    void selectOnly(const std::vector<GraphicPtr>& objects) {
        view->clearSelection();
        for (const GraphicPtr& o : objects) view->selectRect(o);
        endEvent();
        undo.removeAllActions();
        view->setChanged(false);
    }
    void useTool(int tool) {
        view->matrixFrameItem(tool);
        endEvent();
        undo.removeAllActions();
    }
};

// A PNG of width × height pixels at 72 dpi, written into the temporary folder.
inline std::string writeTestImage(const std::string& name, double width = 100, double height = 100) {
    const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / name;
    auto ctx = DrawingContext::forImage({width, height});
    ctx->fillRect({0, 0, width, height}, Colour::calibratedRGB(0.2, 0.5, 0.8));
    ctx->writePNG(path.string());
    return path.string();
}
