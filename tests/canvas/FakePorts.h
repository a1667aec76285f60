/*
 * Lets canvas tests run without a window: what the view sends through its ports is stored in
 * public fields that a test reads back, and what the view asks for is answered from values the
 * test can set beforehand. CanvasFixture owns the ports and the view, hands the view their
 * addresses in SetUp and then gives it a label. Dialog answers, and clipboard reads on request,
 * are held as callbacks until the test releases them, so the test decides when the view continues.
 * The view host also does arithmetic, because zoom scale, visible area and scroll limits depend on
 * one another.
 */
#pragma once
// Recording stand-ins for the window side of the canvas: the view host (a
// scrolled area that clamps its scroll position as a real one does), the
// rulers, the window, the clipboard, the dialogs and the inspector panels,
// and a fixture that plugs them all into a RectsView.

#include "canvas/CanvasPorts.h"
#include "canvas/RectsView.h"
#include "objects/ColorRect.h"
#include "objects/PanelServices.h"
#include "platform/Settings.h"
#include "platform/UndoManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <functional>
#include <optional>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The scale is not set directly. It follows from the frame and bounds last given to
// setFrameAndBounds, so the visible area and the scroll limits change with each zoom.
class RecordingViewHost : public ViewHost {
public:
    RectF clip{0, 0, 800, 600};
    SizeF frame{};
    RectF bounds{};
    PointF scroll{};  // the canvas point at the top-left of the visible area
    bool dark = false;
    std::string zoomText;
    std::vector<RectF> invalidated;
    int invalidatedAll = 0;
    // Holds one clamped position per scrollTo call. A shift caused by setFrameAndBounds alone is
    // not listed.
    std::vector<PointF> scrolls;
    // Borrowed pointers: an entry does not keep its object alive.
    std::vector<ColorRect*> editingEnded;

    void invalidate(const RectF& r) override { invalidated.push_back(r); }
    void invalidateAll() override { ++invalidatedAll; }
    RectF clipFrame() const override { return clip; }
    // What a scrolled window shows: the clip's size in canvas points from
    // the scroll position, which stays inside the bounds.
    RectF visibleRect() const override {
        // At scale 2 the 800 × 600 clip shows 400 × 300 canvas points.
        const double s = scale();
        return {scroll.x, scroll.y, clip.width / s, clip.height / s};
    }
    void setFrameAndBounds(SizeF f, const RectF& b) override {
        frame = f;
        bounds = b;
        // Has to follow both assignments, because the clamp takes the scale and the edges from
        // them. A position that was valid before may lie outside the new bounds.
        clampScroll();
    }
    void scrollTo(PointF p) override {
        scroll = p;
        clampScroll();
        // Stored after the clamp, so a request past the edge appears as the position reached, not
        // the one asked for.
        scrolls.push_back(scroll);
    }
    void setZoomText(const std::string& text) override { zoomText = text; }
    void endTextEditing(ColorRect& o) override { editingEnded.push_back(&o); }
    bool isDarkMode() const override { return dark; }

    // Forgets the redraw records only; scrolls, ended edits and the zoom text stay. Call it just
    // before the step whose redraws are to be counted.
    void resetCounts() {
        invalidated.clear();
        invalidatedAll = 0;
    }

private:
    // A frame 1600 wide over bounds 800 wide gives 2. While either width is zero, as before the
    // first setFrameAndBounds, the scale is 1, which keeps visibleRect from dividing by zero.
    double scale() const { return bounds.width > 0 && frame.width > 0 ? frame.width / bounds.width : 1; }
    // The outer max decides when the visible area is larger than the bounds. With bounds from 0 to
    // 288 and 800 points visible, the upper limit is 288 − 800 = −512, and the max brings x back
    // to 0.
    void clampScroll() {
        const RectF v = visibleRect();
        scroll.x = std::max(bounds.x, std::min(scroll.x, bounds.x + bounds.width - v.width));
        scroll.y = std::max(bounds.y, std::min(scroll.y, bounds.y + bounds.height - v.height));
    }
};

// Visibility follows what the view sets, while the thickness stays at whatever the test assigns.
class RecordingRulers : public RulerPort {
public:
    bool visible = false;
    double rulerThickness = 0;
    PointF offsets{};
    std::vector<std::string> calls;

    bool rulersVisible() const override { return visible; }
    void setRulersVisible(bool v) override { visible = v; }
    double thickness() const override { return rulerThickness; }
    void setRulerOffsets(PointF o) override { offsets = o; }
    void updateRulers() override { calls.push_back("updateRulers"); }
};

// The vectors keep each call in order, so a test can also see repeats; the label description keeps
// only the latest text.
class RecordingWindow : public WindowPort {
public:
    std::vector<Colour> coloursShown;
    std::vector<bool> changedMarks;
    std::vector<std::string> measureButtonTitles;
    std::vector<std::string> titles;
    std::vector<std::string> recentDocuments;
    int sheetPreviewRedraws = 0;
    std::string labelDescription;

    void setLabelDescription(const std::string& text) override { labelDescription = text; }
    void showColor(const Colour& c) override { coloursShown.push_back(c); }
    void documentChanged(bool changed) override { changedMarks.push_back(changed); }
    void redrawSheetPreview() override { ++sheetPreviewRedraws; }
    void setMeasureButtonTitle(const std::string& title) override { measureButtonTitles.push_back(title); }
    void setWindowTitle(const std::string& path) override { titles.push_back(path); }
    void addRecentDocument(const std::string& path) override { recentDocuments.push_back(path); }
};

// A clipboard in memory; reads answer at once unless `answerLater` is set,
// in which case answerPending() delivers them.
class FakeClipboard : public ClipboardPort {
public:
    std::vector<ClipboardItem> items;
    bool answerLater = false;
    std::vector<std::function<void()>> pending;

    // Replaces the former contents as a whole; nothing is merged by type.
    void setContents(std::vector<ClipboardItem> newItems) override { items = std::move(newItems); }
    bool offers(const std::string& mime) const override {
        return std::any_of(items.begin(), items.end(), [&](const ClipboardItem& i) { return i.mime == mime; });
    }
    // The bytes are looked up now and copied into the answer, so a later setContents does not
    // alter a read that is still waiting. If several items share the type the last one wins; if
    // none has it, the callback gets an empty optional.
    void read(const std::string& mime, std::function<void(std::optional<std::vector<std::uint8_t>>)> done) override {
        std::optional<std::vector<std::uint8_t>> found;
        for (const ClipboardItem& i : items)
            if (i.mime == mime) found = i.bytes;
        auto answer = [done = std::move(done), found] { done(found); };
        if (answerLater)
            pending.push_back(answer);
        else
            answer();
    }
    void answerPending() {
        // Moved out before the loop because an answer may start another read, which would push
        // onto the vector being walked. A read queued that way waits for the next call.
        auto waiting = std::move(pending);
        pending.clear();
        for (auto& a : waiting) a();
    }
};

// Alerts are recorded; questions and the document file panels wait until
// the test answers them.
class RecordingDialogs : public DialogPort {
public:
    struct Question {
        std::string title, message;
        std::array<std::string, 3> buttons;
        std::function<void(int)> answer;
    };
    std::vector<std::pair<std::string, std::string>> alerts;
    std::vector<Question> questions;
    // Requests stay here after they are answered, while the answer queues shrink from the front,
    // so the indexes of the two match only until the first answer.
    std::vector<OpenDocumentRequest> openRequests;
    std::vector<SaveDocumentRequest> saveRequests;
    std::deque<std::function<void(std::optional<std::string>)>> openAnswers;
    std::deque<std::function<void(std::optional<SaveDocumentAnswer>)>> saveAnswers;
    std::vector<OpenFileRequest> openFileRequests;
    std::deque<std::function<void(std::optional<std::string>)>> openFileAnswers;

    void alert(const std::string& title, const std::string& message) override { alerts.emplace_back(title, message); }
    void question(const std::string& title, const std::string& message, const std::array<std::string, 3>& buttons,
                  std::function<void(int)> answer) override {
        questions.push_back({title, message, buttons, std::move(answer)});
    }
    void requestOpenDocument(const OpenDocumentRequest& request,
                             std::function<void(std::optional<std::string>)> answer) override {
        openRequests.push_back(request);
        openAnswers.push_back(std::move(answer));
    }
    void requestSaveDocument(const SaveDocumentRequest& request,
                             std::function<void(std::optional<SaveDocumentAnswer>)> answer) override {
        saveRequests.push_back(request);
        saveAnswers.push_back(std::move(answer));
    }
    void requestOpenFile(const OpenFileRequest& request,
                         std::function<void(std::optional<std::string>)> answer) override {
        openFileRequests.push_back(request);
        openFileAnswers.push_back(std::move(answer));
    }
    // Answers the oldest file panel (images, data files).
    void answerOpenFile(std::optional<std::string> path) {
        // With nothing waiting this records a failure and returns from the helper before front()
        // touches an empty deque. The calling test itself goes on.
        ASSERT_FALSE(openFileAnswers.empty());
        auto a = std::move(openFileAnswers.front());
        // Removed before the call, since the callback may open another panel and push onto this
        // same queue.
        openFileAnswers.pop_front();
        a(std::move(path));
    }
    // Answers the oldest open panel.
    void answerOpen(std::optional<std::string> path) {
        ASSERT_FALSE(openAnswers.empty());
        auto a = std::move(openAnswers.front());
        openAnswers.pop_front();
        a(std::move(path));
    }
    // Takes the save panels in the order they were requested, separately from the open panels.
    void answerSave(std::optional<SaveDocumentAnswer> answer) {
        ASSERT_FALSE(saveAnswers.empty());
        auto a = std::move(saveAnswers.front());
        saveAnswers.pop_front();
        a(std::move(answer));
    }
    // Drops the messages so that a test can compare the whole sequence of alerts with a plain list
    // of titles.
    std::vector<std::string> alertTitles() const {
        std::vector<std::string> titles;
        for (const auto& a : alerts) titles.push_back(a.first);
        return titles;
    }
    // Answers the oldest open question with the button's index.
    void answer(int button) {
        ASSERT_FALSE(questions.empty());
        // Moved into a local before it runs: a callback that asks a further question may make the
        // vector reallocate, and the running function must not live inside it.
        Question q = std::move(questions.front());
        questions.erase(questions.begin());
        q.answer(button);
    }
};

// Implements both panel interfaces, so the fixture plugs one object into both outlets and calls
// through either land in the same map.
class RecordingPanels : public ObjectInfoServices, public BarcodeInfoServices {
public:
    // Keyed by method name. Reading a missing key with [] gives 0, so a call that never came can
    // be checked in the same way.
    std::map<std::string, int> counts;

    void refresh() override { ++counts["refresh"]; }
    void enableControls() override { ++counts["enableControls"]; }
    void updateValues() override { ++counts["updateValues"]; }
    void updateFontValues() override { ++counts["updateFontValues"]; }
    void enableText() override { ++counts["enableText"]; }
    void updateObjectValues() override { ++counts["updateObjectValues"]; }
    void alignObjectEdges(int) override { ++counts["alignObjectEdges"]; }
    void setObjectSize(int) override { ++counts["setObjectSize"]; }
    TextSizeRange textSizeRange() const override { return {1, 500}; }
    void updateCounterValues() override { ++counts["updateCounterValues"]; }
};

// A folder of its own for a test's settings, removed afterwards, so that
// settings one test saves never reach another (tests run in parallel too).
struct SettingsFolder {
    // Stays empty if the folder could not be made, and the destructor then removes nothing.
    std::filesystem::path path;
    SettingsFolder() {
        // mkdtemp writes the final name over the X's, so this has to be a writable array, not a
        // pointer to a literal.
        char pattern[] = "/tmp/stripwise-canvas-settings-XXXXXX";
        if (::mkdtemp(pattern)) path = pattern;
    }
    ~SettingsFolder() {
        // With an error code a failed removal is not thrown; an exception leaving a destructor
        // would end the test program.
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

// A canvas on its own undo manager with every port recorded, showing a
// 4 × 2 inch label at k = 1 in an 800 × 600 area.
struct CanvasFixture : ::testing::Test {
    UndoManager undo;
    SettingsFolder settingsFolder;
    // Takes its path from settingsFolder and so must be declared after it. It is also destroyed
    // first, before the folder is removed.
    Settings settings{settingsFolder.path};
    RecordingViewHost host;
    RecordingRulers rulers;
    RecordingWindow window;
    FakeClipboard clipboard;
    RecordingDialogs dialogs;
    RecordingPanels panels;
    std::unique_ptr<RectsView> view;

    void SetUp() override {
        view = std::make_unique<RectsView>(undo, settings);
        view->setViewHost(&host);
        view->setRulerPort(&rulers);
        view->setWindowPort(&window);
        view->setClipboardPort(&clipboard);
        view->setDialogPort(&dialogs);
        view->setObjectInfoOutlet(&panels);
        view->setBarcodeInfoOutlet(&panels);
        // Comes after the ports are plugged in, so calls made while the label is set may already
        // be recorded before the test body starts.
        setLabel(4, 2);
    }
    // The view goes here and not with the members, because a derived fixture's members are
    // destroyed before this class's. Ports that such a fixture plugged in would otherwise be gone
    // while the view still pointed to them.
    void TearDown() override { view.reset(); }

    void setLabel(float widthInches, float heightInches) {
        // Starts from a default label, so everything but width and height keeps its default value.
        TLabel label;
        label.setwidth(widthInches);
        label.setheight(heightInches);
        view->setTLabel(label, true);
    }
    // Objects appended to the canvas without leaving an undo step.
    GraphicPtr add(const RectF& frame) {
        auto o = std::make_shared<ColorRect>(frame);
        view->insertGraphic(o, static_cast<std::int64_t>(view->getRects().size()));
        // Clears the whole undo history, not just this insertion, so add objects before performing
        // the steps a test wants to undo.
        undo.removeAllActions();
        return o;
    }
    // The squares are 20 wide and start at x = 10, 40, 70 and so on, which leaves gaps of 10
    // between neighbours.
    std::vector<GraphicPtr> addRow(int count) {
        std::vector<GraphicPtr> made;
        for (int i = 0; i < count; ++i) made.push_back(add({10.0 + 30 * i, 10, 20, 20}));
        return made;
    }
    // Ends the current event, as the window does after each one.
    void endEvent() { undo.endEventGroup(); }
    // Plain pointers in the canvas's own order, for comparing with the objects that add()
    // returned.
    std::vector<ColorRect*> order() const {
        std::vector<ColorRect*> o;
        for (const GraphicPtr& g : view->getRects()) o.push_back(g.get());
        return o;
    }
    std::vector<ColorRect*> selection() const {
        std::vector<ColorRect*> s;
        for (const GraphicPtr& g : view->selectedObjects()) s.push_back(g.get());
        return s;
    }
};
