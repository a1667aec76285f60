#include "app/CanvasWidget.h"

#include "app/Appearance.h"
#include "app/CanvasControllers.h"
#include "app/TextOverlay.h"
#include "canvas/RectsView.h"
#include "canvas/ZoomButton.h"
#include "objects/ColorRect.h"
#include "platform/NotificationCenter.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace {

// A line of the scroll bars' arrows and wheel notches, in screen points.
constexpr double kScrollStep = 20;
// What a popover menu adds around its rows: its frame, padding and shadow.
constexpr int kMenuFrame = 24;

// Reads a stream to its end in chunks, asynchronously; more than `limit`
// bytes, or a failed read, answers nothing.
struct BoundedRead : std::enable_shared_from_this<BoundedRead> {
    Glib::RefPtr<Gio::InputStream> stream;
    std::size_t limit = 0;
    std::vector<std::uint8_t> data;
    std::function<void(std::optional<std::vector<std::uint8_t>>)> done;

    void next() {
        auto self = shared_from_this();
        stream->read_bytes_async(64 * 1024, [self](Glib::RefPtr<Gio::AsyncResult>& result) {
            Glib::RefPtr<Glib::Bytes> bytes;
            try {
                bytes = self->stream->read_bytes_finish(result);
            } catch (const Glib::Error&) {
                return self->finish(false);
            }
            gsize size = 0;
            const auto* p = static_cast<const std::uint8_t*>(bytes ? bytes->get_data(size) : nullptr);
            if (size == 0) return self->finish(true);
            if (self->data.size() + size > self->limit) return self->finish(false);
            self->data.insert(self->data.end(), p, p + size);
            self->next();
        });
    }
    void finish(bool ok) {
        auto answer = std::move(done);
        done = nullptr;
        try {
            stream->close();
        } catch (const Glib::Error&) {
        }
        if (answer) answer(ok ? std::optional(std::move(data)) : std::nullopt);
    }
};

}  // namespace

CanvasWidget::CanvasWidget(RectsView& view)
    : _view(view),
      _hadj(Gtk::Adjustment::create(0, 0, 1, kScrollStep, 100, 1)),
      _vadj(Gtk::Adjustment::create(0, 0, 1, kScrollStep, 100, 1)),
      _hbar(_hadj, Gtk::Orientation::HORIZONTAL),
      _vbar(_vadj, Gtk::Orientation::VERTICAL) {
    add_css_class("canvas");
    _area.set_hexpand(true);
    _area.set_vexpand(true);
    _area.set_focusable(true);
    _area.set_can_focus(true);
    _area.set_draw_func(sigc::mem_fun(*this, &CanvasWidget::draw));
    // The scroll bars and the text editor follow a new size once the frame's
    // layout is done, not from inside it: GTK lays the canvas out again at
    // its own size whenever a menu hanging from it changes size, and a widget
    // that changes the layout while GTK lays out leaves the canvas's side of
    // the window marked for a layout that no frame then does.
    _area.signal_resize().connect([this](int, int) {
        _resized = true;
        if (!_afterLayout.connected()) afterLayout();
        scheduleFitAfterResize();
    });
    _area.signal_realize().connect([this] { watchLayouts(); }, true);
    _area.signal_unrealize().connect([this] { _afterLayout.disconnect(); });

    _stack.set_child(_area);
    _overlay = std::make_unique<TextOverlay>(*this);
    _stack.add_overlay(_overlay->layer());

    attach(_rulerCorner, 0, 0);
    attach(_horizontalRulerSlot, 1, 0);
    attach(_verticalRulerSlot, 0, 1);
    attach(_stack, 1, 1);
    attach(_vbar, 2, 1);
    // The zoom button sits at the right end of the horizontal scroll bar,
    // reaching into the corner below the vertical one.
    auto* bottom = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL);
    _hbar.set_hexpand(true);
    _hbar.set_valign(Gtk::Align::CENTER);
    bottom->append(_hbar);
    bottom->append(_zoomButton);
    attach(*bottom, 1, 2, 2, 1);

    _hadj->signal_value_changed().connect(sigc::mem_fun(*this, &CanvasWidget::scrolled));
    _vadj->signal_value_changed().connect(sigc::mem_fun(*this, &CanvasWidget::scrolled));

    // The zoom menu: 25 % to 400 %, then the three fits; the item checked is
    // the one the zoom button's model names.
    _actions = Gio::SimpleActionGroup::create();
    _zoomAction = Gio::SimpleAction::create("zoom", Glib::VARIANT_TYPE_INT32, Glib::Variant<int>::create(2));
    _zoomAction->signal_activate().connect([this](const Glib::VariantBase& target) {
        const int tag = Glib::VariantBase::cast_dynamic<Glib::Variant<int>>(target).get();
        _view.zoomMenuSelect(tag);
        afterEvent();
    });
    _actions->add_action(_zoomAction);
    insert_action_group("canvas", _actions);
    _zoomButton.add_css_class("zoom-button");
    _zoomButton.set_always_show_arrow(true);
    _zoomButton.set_direction(Gtk::ArrowType::UP);
    _zoomButton.set_label(_view.zoomButton().scaleText());
    _zoomButton.set_focus_on_click(false);
    buildZoomMenu();

    _contextMenu.set_parent(_area);
    _contextMenu.set_has_arrow(false);

    _controllers = std::make_unique<CanvasControllers>(*this);
}

CanvasWidget::~CanvasWidget() {
    _fitIdle.disconnect();
    _afterLayout.disconnect();
    _contextMenuWaiting.disconnect();
    _contextMenu.unparent();
}

void CanvasWidget::buildZoomMenu() {
    auto menu = Gio::Menu::create();
    auto sizes = Gio::Menu::create();
    auto fits = Gio::Menu::create();
    int index = 0;
    for (const ZoomButton::Item& item : ZoomButton::items()) {
        if (!item.separator) {
            auto entry = Gio::MenuItem::create(item.title, "");
            entry->set_action_and_target("canvas.zoom", Glib::Variant<int>::create(index));
            (item.fitMode == 0 ? sizes : fits)->append_item(entry);
        }
        ++index;
    }
    menu->append_section(sizes);
    menu->append_section(fits);
    _zoomButton.set_menu_model(menu);
}

Gtk::TextView* CanvasWidget::editingTextView() const { return _overlay->textView(); }

void CanvasWidget::setContextMenuModel(const Glib::RefPtr<Gio::MenuModel>& model,
                                       std::function<void(Gtk::PopoverMenu&)> addCustomChildren) {
    // The menu's widgets are made when it first pops up, not at start-up;
    // from then on it follows every new model (a new language, a retitled
    // item), also while it is open.
    _contextMenuModel = model;
    _contextMenuChildren = std::move(addCustomChildren);
    if (_contextMenu.get_menu_model()) takeContextMenuModel();
}

void CanvasWidget::takeContextMenuModel() {
    _contextMenu.set_menu_model(_contextMenuModel);
    if (_contextMenuChildren) _contextMenuChildren(_contextMenu);
    _contextRowsNew = true;
}


void CanvasWidget::afterEvent() {
    if (_afterEvent) _afterEvent();
}

void CanvasWidget::showContextMenu(double x, double y) {
    if (!_contextMenuModel) return;
    if (_contextMenu.get_menu_model() != _contextMenuModel) takeContextMenuModel();
    afterEvent();  // the items are validated before they show
    // A place out of the canvas's sight (the caret of a text scrolled away,
    // for the menu key) is taken to the nearest edge: the menu points into
    // the window, never past it and off the screen.
    x = std::clamp(x, 0.0, std::max(0.0, _area.get_width() - 1.0));
    y = std::clamp(y, 0.0, std::max(0.0, _area.get_height() - 1.0));
    _contextMenuWaiting.disconnect();
    if (!_contextRowsNew) {
        popContextMenu(x, y);
        return;
    }
    // New rows get their separators from an idle callback of a higher
    // priority than this one: the menu pops up once they are in place.
    _contextMenuWaiting = Glib::signal_idle().connect([this, x, y] {
        _contextRowsNew = false;
        popContextMenu(x, y);
        return false;
    });
}

void CanvasWidget::popContextMenu(double x, double y) {
    // The menu lies inside the window, every row in sight: below the
    // point where there is room, else as low as it fits.
    // (GTK keeps a menu on the monitor only, and cuts it off at the
    // monitor's foot.)
    auto* window = dynamic_cast<Gtk::Widget*>(_area.get_root());
    double top = 0, left = 0;
    int below = 0, above = 0, natural = 0;
    if (window && _area.translate_coordinates(*window, 0, 0, left, top)) {
        // The menu's rows (the hidden popover itself measures nothing), its
        // frame and shadow.
        int minimum = 0, ignored = 0;
        if (Gtk::Widget* rows = _contextMenu.get_child())
            rows->measure(Gtk::Orientation::VERTICAL, -1, minimum, natural, ignored, ignored);
        natural += kMenuFrame;
        above = static_cast<int>(top + y);
        below = window->get_height() - above;
    }
    // The menu always opens below the point it points to, raised until it
    // fits: it keeps its side, since changing a popover menu's side while
    // its rows are still being built crashed GTK 4.8 in a notify handler.
    if (natural > below) y = std::max(-top, y - (natural - below));
    Gdk::Rectangle at(static_cast<int>(x), static_cast<int>(y), 1, 1);
    _contextMenu.set_pointing_to(at);
    _contextMenu.popup();
}

void CanvasWidget::dropFiles(const std::vector<std::string>& paths, PointF at) {
    _view.dropFiles(paths, at);
    afterEvent();
}

void CanvasWidget::dropColour(const Colour& colour, PointF at) {
    _view.dropColour(colour, at);
    afterEvent();
}

void CanvasWidget::scrollBy(double dx, double dy) {
    _hadj->set_value(_hadj->get_value() + dx);
    _vadj->set_value(_vadj->get_value() + dy);
}

// --- geometry ------------------------------------------------------------------------------

double CanvasWidget::layoutScale() const {
    if (_bounds.width > 0 && _frame.width > 0) return _frame.width / _bounds.width;
    const float z = _view.zoomValue();
    return z > 0 ? z : 1;
}

PointF CanvasWidget::canvasPointAt(double x, double y) const {
    const double s = layoutScale();
    return {_bounds.x + (_hadj->get_value() + x) / s, _bounds.y + (_vadj->get_value() + y) / s};
}

PointF CanvasWidget::areaPointFor(PointF p) const {
    const double s = layoutScale();
    return {(p.x - _bounds.x) * s - _hadj->get_value(), (p.y - _bounds.y) * s - _vadj->get_value()};
}

RectF CanvasWidget::clipFrame() const {
    return {0, 0, static_cast<double>(_area.get_width() + _verticalRulerSlot.get_width()),
            static_cast<double>(_area.get_height() + _horizontalRulerSlot.get_height())};
}

RectF CanvasWidget::visibleRect() const {
    const double s = layoutScale();
    const PointF origin = canvasPointAt(0, 0);
    return {origin.x, origin.y, _area.get_width() / s, _area.get_height() / s};
}

void CanvasWidget::setFrameAndBounds(SizeF frame, const RectF& bounds) {
    _frame = frame;
    _bounds = bounds;
    configureAdjustments();
    invalidateAll();
}

void CanvasWidget::watchLayouts() {
    _afterLayout.disconnect();
    if (Glib::RefPtr<Gdk::FrameClock> clock = _area.get_frame_clock())
        _afterLayout = clock->signal_layout().connect([this] { afterLayout(); }, true);
}

void CanvasWidget::afterLayout() {
    if (!_resized) return;
    _resized = false;
    configureAdjustments();
}

void CanvasWidget::configureAdjustments() {
    const double w = _area.get_width(), h = _area.get_height();
    const double upperX = std::max<double>(_frame.width, w), upperY = std::max<double>(_frame.height, h);
    _hadj->configure(std::clamp(_hadj->get_value(), 0.0, std::max(0.0, upperX - w)), 0, upperX, kScrollStep,
                     std::max(1.0, w * 0.9), std::max(1.0, w));
    _vadj->configure(std::clamp(_vadj->get_value(), 0.0, std::max(0.0, upperY - h)), 0, upperY, kScrollStep,
                     std::max(1.0, h * 0.9), std::max(1.0, h));
    scrolled();
}

void CanvasWidget::scrollTo(PointF canvasPoint) {
    const double s = layoutScale();
    _hadj->set_value((canvasPoint.x - _bounds.x) * s);
    _vadj->set_value((canvasPoint.y - _bounds.y) * s);
}

void CanvasWidget::scrolled() {
    _area.queue_draw();
    _overlay->reposition();
    NotificationCenter::defaultCenter().post("VisibleRectChanged", this);
}

void CanvasWidget::scheduleFitAfterResize() {
    // After the allocation: refitting sets the adjustments, which must not
    // happen while GTK allocates sizes.
    if (_fitIdle.connected()) return;
    _fitIdle = Glib::signal_idle().connect(
        [this] {
            _view.resizeRectViewBound(true, true);
            _overlay->reposition();
            return false;
        },
        Glib::PRIORITY_HIGH_IDLE);
}

void CanvasWidget::setZoomText(const std::string& text) {
    _zoomButton.set_label(text);
    const std::optional<int> checked = ZoomButton::checkedItem(_view.getZoom(), _view.getZoomFit());
    _zoomAction->change_state(Glib::Variant<int>::create(checked.value_or(-1)));
    _overlay->reposition();
}

// --- drawing -------------------------------------------------------------------------------

void CanvasWidget::updateViewport() {
    const RectF visible = visibleRect();
    _store.setViewport({static_cast<double>(_area.get_width()), static_cast<double>(_area.get_height())},
                       _area.get_scale_factor(), visible.origin(), layoutScale());
}

void CanvasWidget::draw(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height) {
    updateViewport();
    if (_store.needsDisplay()) {
        _view.beginScreenDrawing();
        _store.update(_view);
        if (_view.endScreenDrawing())
            Glib::signal_idle().connect_once([alive = std::weak_ptr<bool>(_drawAlive), &view = _view] {
                if (!alive.expired()) view.updateRulers();
            });
    }
    // What lies under the veil outside the paper.
    const double ground = isDarkMode() ? 0.12 : 1.0;
    cr->set_source_rgb(ground, ground, ground);
    cr->rectangle(0, 0, width, height);
    cr->fill();
    if (cairo_surface_t* picture = _store.surface()) {
        cairo_t* c = cr->cobj();
        cairo_save(c);
        const double s = 1.0 / _store.scale();
        cairo_scale(c, s, s);
        cairo_set_source_surface(c, picture, 0, 0);
        cairo_paint(c);
        cairo_restore(c);
    }
}

void CanvasWidget::invalidate(const RectF& rect) {
    updateViewport();
    _store.invalidate(rect);
    _area.queue_draw();
}

void CanvasWidget::invalidateAll() {
    _store.invalidateAll();
    _area.queue_draw();
}

// --- the rest of the view host -------------------------------------------------------------

void CanvasWidget::setCursor(const CanvasCursor& cursor) {
    _cursor = cursor;
    _area.set_cursor(_cursors.cursor(cursor));
}

// The box draws its glyphs only while no editor lies over it: its picture
// changes both ways.
void CanvasWidget::beginTextEditing(ColorRect& object) {
    _overlay->begin(object);
    invalidate(object.drawnBounds(_view.drawingOptions()));
}

void CanvasWidget::endTextEditing(ColorRect& object) {
    _overlay->end(object);
    invalidate(object.drawnBounds(_view.drawingOptions()));
}
void CanvasWidget::changeEditingFont(FontPanel& panel) { _overlay->changeFont(panel); }

void CanvasWidget::focusCanvas() {
    if (Gtk::TextView* text = _overlay->textView())
        text->grab_focus();
    else
        _area.grab_focus();
}

void CanvasWidget::popupMenu(const std::vector<MenuItem>& items, std::function<void(std::optional<int>)> done) {
    if (_popup) return _popup(items, std::move(done));
    if (done) done(std::nullopt);
}

bool CanvasWidget::isDarkMode() const { return isDarkAppearance(); }

void CanvasWidget::beep() { _area.error_bell(); }

void CanvasWidget::runOnMainThread(std::function<void()> task) {
    // GLib's idle sources may be added from any thread; the task runs on the
    // thread of the default main context, the window's, and the window then
    // validates its commands as after an event (a task may end an export).
    // Nothing runs once this widget is gone.
    auto* held = new std::function<void()>([this, alive = std::weak_ptr<bool>(_tasksAlive), task = std::move(task)] {
        if (!alive.lock()) return;
        task();
        if (_afterEvent) _afterEvent();
    });
    g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        held, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

// --- the clipboard -------------------------------------------------------------------------

void CanvasWidget::setContents(std::vector<ClipboardItem> items) {
    std::vector<Glib::RefPtr<Gdk::ContentProvider>> providers;
    for (ClipboardItem& item : items) {
        auto bytes = Glib::Bytes::create(item.bytes.data(), item.bytes.size());
        providers.push_back(Gdk::ContentProvider::create(item.mime, bytes));
    }
    get_clipboard()->set_content(Gdk::ContentProvider::create(providers));
}

bool CanvasWidget::offers(const std::string& mime) const {
    auto formats = const_cast<CanvasWidget*>(this)->get_clipboard()->get_formats();
    return formats && formats->contain_mime_type(mime);
}

void CanvasWidget::read(const std::string& mime,
                        std::function<void(std::optional<std::vector<std::uint8_t>>)> done) {
    auto clipboard = get_clipboard();
    clipboard->read_async(
        {mime}, Glib::PRIORITY_DEFAULT, [clipboard, done = std::move(done)](Glib::RefPtr<Gio::AsyncResult>& result) {
            Glib::RefPtr<Gio::InputStream> stream;
            try {
                Glib::ustring chosen;
                stream = clipboard->read_finish(result, chosen);
            } catch (const Glib::Error&) {
                if (done) done(std::nullopt);
                return;
            }
            auto reading = std::make_shared<BoundedRead>();
            reading->stream = stream;
            reading->limit = kClipboardLimit;
            reading->done = done;
            reading->next();
        });
}
