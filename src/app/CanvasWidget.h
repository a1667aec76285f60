#pragma once
// The scrolled area that shows the label canvas: a grid of the two ruler
// slots (filled by the rulers' work; empty until then), the drawing area,
// two scroll bars on adjustments of its own and, at the right end of the
// horizontal bar, the zoom button with its menu.
//
// It is the canvas's view host and clipboard: it keeps the picture of the
// visible part (CanvasBackingStore) and draws again only what the canvas
// invalidated, forwards pointer, wheel, gesture, key and drop events to the
// canvas as plain records, shows the canvas's pointer shapes, and lays the
// text editor over a text box under editing. It holds no document state.

#include "app/Artwork.h"
#include "canvas/CanvasBackingStore.h"
#include "canvas/CanvasPorts.h"

#include <gtkmm.h>

#include <functional>
#include <memory>

class CanvasControllers;
class RectsView;
class TextOverlay;

class CanvasWidget : public Gtk::Grid, public ViewHost, public ClipboardPort {
public:
    explicit CanvasWidget(RectsView& view);
    ~CanvasWidget() override;

    RectsView& rectsView() const { return _view; }
    Gtk::DrawingArea& drawingArea() { return _area; }
    // The rulers' places: above the canvas, left of it, and the corner where
    // they meet. Empty boxes until the rulers' work fills them.
    Gtk::Box& horizontalRulerSlot() { return _horizontalRulerSlot; }
    Gtk::Box& verticalRulerSlot() { return _verticalRulerSlot; }
    Gtk::Box& rulerCornerSlot() { return _rulerCorner; }
    Gtk::MenuButton& zoomButton() { return _zoomButton; }
    Gtk::Scrollbar& horizontalScrollbar() { return _hbar; }
    Gtk::Scrollbar& verticalScrollbar() { return _vbar; }
    const CanvasBackingStore& backingStore() const { return _store; }
    TextOverlay& textOverlay() { return *_overlay; }
    // The text view of the text box under editing, or null.
    Gtk::TextView* editingTextView() const;
    const CanvasCursor& currentCursor() const { return _cursor; }

    // The context menu's model (the window builds it from the menu tables);
    // `addCustomChildren` puts the model's custom items in each time the menu
    // takes the model.
    void setContextMenuModel(const Glib::RefPtr<Gio::MenuModel>& model,
                             std::function<void(Gtk::PopoverMenu&)> addCustomChildren = {});
    Gtk::PopoverMenu& contextMenu() { return _contextMenu; }
    // Opens it at a point of the drawing area, its items validated first.
    void showContextMenu(double x, double y);
    // Called after each pointer, key or wheel event the canvas handled, and
    // after each drop: the window re-validates its commands.
    void setAfterEvent(std::function<void()> callback) { _afterEvent = std::move(callback); }
    // A menu at the pointer (the barcode tool's symbology menu): shown by the
    // window, which knows where the pointer was last pressed.
    void setPopupHandler(std::function<void(const std::vector<MenuItem>&, std::function<void(std::optional<int>)>)> h) {
        _popup = std::move(h);
    }

    // The event controllers (keys and modifiers are plugged in there).
    CanvasControllers& controllers() { return *_controllers; }

    // Refits the canvas to its area once GTK has finished laying it out
    // (after a resize of the window, the divider or the side panel).
    void scheduleFitAfterResize();

    // Between the drawing area's points and canvas points.
    PointF canvasPointAt(double x, double y) const;
    PointF areaPointFor(PointF canvasPoint) const;
    // Screen points per canvas point as the view is laid out.
    double layoutScale() const;

    // --- ViewHost
    void invalidate(const RectF& rect) override;
    void invalidateAll() override;
    RectF clipFrame() const override;
    RectF visibleRect() const override;
    void setFrameAndBounds(SizeF frame, const RectF& bounds) override;
    void scrollTo(PointF canvasPoint) override;
    void setZoomText(const std::string& text) override;
    void setCursor(const CanvasCursor& cursor) override;
    void beginTextEditing(ColorRect& object) override;
    void endTextEditing(ColorRect& object) override;
    void changeEditingFont(FontPanel& panel) override;
    void focusCanvas() override;
    void popupMenu(const std::vector<MenuItem>& items, std::function<void(std::optional<int>)> done) override;
    bool isDarkMode() const override;
    void beep() override;
    bool runsTasks() const override { return true; }
    void runOnMainThread(std::function<void()> task) override;

    // --- ClipboardPort: the desktop's clipboard. A read is bounded: data
    // above kClipboardLimit bytes is refused.
    static constexpr std::size_t kClipboardLimit = 64 * 1024 * 1024;
    void setContents(std::vector<ClipboardItem> items) override;
    bool offers(const std::string& mime) const override;
    void read(const std::string& mime, std::function<void(std::optional<std::vector<std::uint8_t>>)> done) override;

private:
    void draw(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height);
    void updateViewport();
    void configureAdjustments();
    // Follows a new size of the drawing area after the frame's layout (on the
    // frame clock's layout signal, after the windows' own layout).
    void watchLayouts();
    void afterLayout();
    void scrolled();
    void setupControllers();
    void afterEvent();
    void buildZoomMenu();
    void takeContextMenuModel();
    // Pops the context menu up at this point of the drawing area, placed
    // where all of it lies inside the window.
    void popContextMenu(double x, double y);
    void dropFiles(const std::vector<std::string>& paths, PointF at);
    void dropColour(const Colour& colour, PointF at);
    void scrollBy(double dx, double dy);

    RectsView& _view;
    // Idle callbacks of a drawing that come after the widget is gone do nothing.
    std::shared_ptr<bool> _drawAlive = std::make_shared<bool>(true);
    Gtk::Box _horizontalRulerSlot{Gtk::Orientation::HORIZONTAL};
    Gtk::Box _verticalRulerSlot{Gtk::Orientation::VERTICAL};
    Gtk::Box _rulerCorner;
    Gtk::Overlay _stack;
    Gtk::DrawingArea _area;
    Glib::RefPtr<Gtk::Adjustment> _hadj, _vadj;
    Gtk::Scrollbar _hbar, _vbar;
    Gtk::MenuButton _zoomButton;
    Gtk::PopoverMenu _contextMenu;
    Glib::RefPtr<Gio::MenuModel> _contextMenuModel;
    std::function<void(Gtk::PopoverMenu&)> _contextMenuChildren;
    // The menu's rows were made anew and are not measured whole yet: GTK
    // shows a section's separator from an idle callback, and a menu popped
    // up before it is sized without them, its last rows out of sight.
    bool _contextRowsNew = false;
    sigc::connection _contextMenuWaiting;
    std::unique_ptr<TextOverlay> _overlay;
    Glib::RefPtr<Gio::SimpleActionGroup> _actions;
    Glib::RefPtr<Gio::SimpleAction> _zoomAction;
    CanvasBackingStore _store;
    CursorCache _cursors;
    CanvasCursor _cursor;
    SizeF _frame{};
    RectF _bounds{};
    sigc::connection _fitIdle;
    sigc::connection _afterLayout;
    bool _resized = false;
    std::function<void()> _afterEvent;
    // Tasks posted by runOnMainThread run only while this holds.
    std::shared_ptr<bool> _tasksAlive = std::make_shared<bool>(true);
    std::function<void(const std::vector<MenuItem>&, std::function<void(std::optional<int>)>)> _popup;

    // Pointer state of the controllers (CanvasControllers.cpp).
    friend class CanvasControllers;
    std::unique_ptr<CanvasControllers> _controllers;
};
