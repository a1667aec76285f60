#include "app/TextOverlay.h"

#include "app/CanvasWidget.h"
#include "canvas/RectsView.h"
#include "objects/ColorRect.h"
#include "platform/FontPanel.h"
#include "platform/UndoManager.h"

#include <pango/pango.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The box draws its lines this far from the sides of its text frame.
constexpr int kLineFragmentPadding = 5;
// A text view keeps this much of its width for the caret after a line's
// last character: its lines wrap this much short of the view's width.
constexpr int kCaretRoom = 1;

// A layer over the canvas that only its children take events in: the rest
// of the canvas stays under the pointer.
class PassThroughFixed : public Gtk::Fixed {
protected:
    bool contains_vfunc(double, double) const override { return false; }
};

std::string keyOf(const TextAttributes& a) {
    std::string key;
    char buffer[160];
    if (a.font) {
        std::snprintf(buffer, sizeof buffer, "f:%s/%.3f/%d/%d;", a.font->family().c_str(), a.font->size(),
                      a.font->weight(), a.font->isItalic() ? 1 : 0);
        key += buffer;
    }
    if (a.colour) {
        const RGBA c = a.colour->rgba();
        std::snprintf(buffer, sizeof buffer, "c:%.4f/%.4f/%.4f/%.4f;", c.r, c.g, c.b, c.a);
        key += buffer;
    }
    if (a.kerning) {
        std::snprintf(buffer, sizeof buffer, "k:%.3f;", *a.kerning);
        key += buffer;
    }
    if (a.paragraphStyle) {
        std::snprintf(buffer, sizeof buffer, "p:%d/%.3f/%.3f;", static_cast<int>(a.paragraphStyle->alignment),
                      a.paragraphStyle->lineSpacing, a.paragraphStyle->paragraphSpacing);
        key += buffer;
    }
    return key;
}

Gtk::Justification justificationOf(TextAlignment a) {
    switch (a) {
        case TextAlignment::Right: return Gtk::Justification::RIGHT;
        case TextAlignment::Center: return Gtk::Justification::CENTER;
        case TextAlignment::Justified: return Gtk::Justification::FILL;
        default: return Gtk::Justification::LEFT;
    }
}

}  // namespace

TextOverlay::TextOverlay(CanvasWidget& canvas) : _canvas(canvas), _layer(Gtk::make_managed<PassThroughFixed>()) {
    _layer->set_hexpand(true);
    _layer->set_vexpand(true);
    _buffer = _view.get_buffer();
    _view.add_css_class("text-overlay");
    _view.set_wrap_mode(Gtk::WrapMode::WORD_CHAR);
    _view.set_left_margin(kLineFragmentPadding);
    _view.set_right_margin(kLineFragmentPadding);
    _view.set_top_margin(0);
    _view.set_bottom_margin(0);
    // The editor's own undo would keep a second history beside the window's.
    _buffer->set_enable_undo(false);
    _view.set_visible(false);

    _buffer->signal_insert().connect(
        [this](const Gtk::TextBuffer::iterator& end, const Glib::ustring& text, int) {
            if (!_loading) inserted(end, text);
        },
        true);
    _buffer->signal_erase().connect(
        [this](const Gtk::TextBuffer::iterator& start, const Gtk::TextBuffer::iterator& end) {
            if (!_loading) erasing(start, end);
        },
        false);
    _buffer->signal_mark_set().connect(
        [this](const Gtk::TextBuffer::iterator&, const Glib::RefPtr<Gtk::TextBuffer::Mark>& mark) {
            if (_loading || !_object) return;
            if (mark == _buffer->get_insert() || mark == _buffer->get_selection_bound()) selectionMoved();
        });

    // The editor's own context menu would be placed through the layer's
    // scaling, away from the pointer and at some zooms off every monitor:
    // a right click (or the menu key) opens the window's context menu at
    // the pointer (or at the caret) instead, with the text still edited.
    gtk_widget_action_set_enabled(GTK_WIDGET(_view.gobj()), "menu.popup", FALSE);
    auto secondary = Gtk::GestureClick::create();
    secondary->set_button(GDK_BUTTON_SECONDARY);
    secondary->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    secondary->signal_pressed().connect([this, gesture = secondary.get()](int, double x, double y) {
        gesture->set_state(Gtk::EventSequenceState::CLAIMED);
        showCanvasMenu(x, y);
    });
    _view.add_controller(secondary);
    auto menuKey = Gtk::EventControllerKey::create();
    menuKey->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    menuKey->signal_key_pressed().connect(
        [this](guint keyval, guint, Gdk::ModifierType state) {
            const bool shift = (state & Gdk::ModifierType::SHIFT_MASK) == Gdk::ModifierType::SHIFT_MASK;
            if (keyval != GDK_KEY_Menu && !(keyval == GDK_KEY_F10 && shift)) return false;
            Gdk::Rectangle caret;
            _view.get_iter_location(_buffer->get_insert()->get_iter(), caret);
            int x = 0, y = 0;
            _view.buffer_to_window_coords(Gtk::TextWindowType::WIDGET, caret.get_x(), caret.get_y() + caret.get_height(),
                                          x, y);
            showCanvasMenu(x, y);
            return true;
        },
        false);
    _view.add_controller(menuKey);

    // The text lies on the white label in either appearance: black text and
    // caret, the theme's selection.
    auto css = Gtk::CssProvider::create();
    css->load_from_data(
        "textview.text-overlay, textview.text-overlay > text { background: transparent; color: black; "
        "caret-color: black; }");
    Gtk::StyleContext::add_provider_for_display(_view.get_display(), css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

TextOverlay::~TextOverlay() {
    _menuClosed.disconnect();
    if (_view.get_parent()) _layer->remove(_view);
}

void TextOverlay::showCanvasMenu(double x, double y) {
    double ax = 0, ay = 0;
    if (!_view.translate_coordinates(_canvas.drawingArea(), x, y, ax, ay)) return;
    // The keyboard comes back to the text when the menu closes, whether an
    // item was chosen or not.
    _menuClosed.disconnect();
    _menuClosed = _canvas.contextMenu().signal_closed().connect([this] {
        _menuClosed.disconnect();
        if (_object && _view.get_visible()) _view.grab_focus();
    });
    _canvas.showContextMenu(ax, ay);
}

// --- showing the text ----------------------------------------------------------------------

Glib::RefPtr<Gtk::TextTag> TextOverlay::tagFor(const TextAttributes& attributes) {
    const std::string key = keyOf(attributes);
    if (auto it = _tags.find(key); it != _tags.end()) return it->second;
    auto tag = _buffer->create_tag();
    // Words break as on the label: without a hyphen.
    tag->property_insert_hyphens() = false;
    if (attributes.font) {
        // Absolute sizes: one point of the label is one unit of the view,
        // which the layer scales by the zoom.
        PangoFontDescription* description = attributes.font->newPangoDescription();
        tag->property_font_desc() = Pango::FontDescription(description, false);
    }
    if (attributes.colour) {
        const RGBA c = attributes.colour->rgba();
        tag->property_foreground_rgba() = Gdk::RGBA(c.r, c.g, c.b, c.a);
    }
    // A text tag's letter spacing takes no negative value (GTK warns and
    // drops it): tightened text shows untightened while it is edited; the
    // text keeps its kerning, which the tags never give back.
    if (attributes.kerning)
        tag->property_letter_spacing() = static_cast<int>(std::lround(std::max(0.0, *attributes.kerning) * PANGO_SCALE));
    if (attributes.paragraphStyle) {
        tag->property_justification() = justificationOf(attributes.paragraphStyle->alignment);
        tag->property_pixels_inside_wrap() = static_cast<int>(std::lround(attributes.paragraphStyle->lineSpacing));
        tag->property_pixels_below_lines() = static_cast<int>(
            std::lround(attributes.paragraphStyle->lineSpacing + attributes.paragraphStyle->paragraphSpacing));
    }
    _tags[key] = tag;
    return tag;
}

void TextOverlay::applyTags(const AttributedText& text, TextRange range) {
    const bool wasLoading = _loading;
    _loading = true;
    auto start = _buffer->get_iter_at_offset(static_cast<int>(range.location));
    auto end = _buffer->get_iter_at_offset(static_cast<int>(range.end()));
    _buffer->remove_all_tags(start, end);
    // Text without a font shows in the box's default font.
    TextAttributes defaults{.font = Font()};
    for (const AttributedText::Run& run : text.runs()) {
        const std::size_t from = std::max(run.range.location, range.location);
        const std::size_t to = std::min(run.range.end(), range.end());
        if (from >= to) continue;
        TextAttributes a = defaults;
        a.merge(run.attributes);
        _buffer->apply_tag(tagFor(a), _buffer->get_iter_at_offset(static_cast<int>(from)),
                           _buffer->get_iter_at_offset(static_cast<int>(to)));
    }
    _loading = wasLoading;
}

void TextOverlay::load() {
    if (!_object) return;
    _loading = true;
    const AttributedText& text = _object->textStorage();
    // The same words are only styled again (a command may have changed their
    // attributes); other words replace the old without dropping the selection.
    if (_buffer->get_text(true).raw() != text.string()) replaceBufferText(text.string());
    applyTags(text, {0, text.length()});
    const TextRange sel = _object->selectedRange();
    const std::size_t length = text.length();
    const std::size_t from = std::min(sel.location == TextRange::notFound ? length : sel.location, length);
    const std::size_t to = std::min(from + sel.length, length);
    _buffer->select_range(_buffer->get_iter_at_offset(static_cast<int>(to)),
                          _buffer->get_iter_at_offset(static_cast<int>(from)));
    _loading = false;
}

void TextOverlay::replaceBufferText(const std::string& text) {
    // A buffer with selected text holds the display's primary selection; for
    // a moment without a selection it gives it up, and taking it back at once
    // is no cure: the display's late notice of the release reads as another
    // program taking it, on which the buffer clears its selection. So the
    // selection lasts through the change: all the old text selected, the new
    // text added after it, the old text removed.
    if (!_buffer->get_has_selection() || text.empty()) {
        _buffer->set_text(text);
        return;
    }
    _buffer->select_range(_buffer->end(), _buffer->begin());
    const int oldLength = _buffer->end().get_offset();
    _buffer->insert(_buffer->end(), text);
    _buffer->erase(_buffer->begin(), _buffer->get_iter_at_offset(oldLength));
}

void TextOverlay::reload() {
    if (!_object) return;
    load();
    reposition();
}

// --- editing -----------------------------------------------------------------------------

void TextOverlay::begin(ColorRect& object) {
    if (_object == &object) return;
    if (_object) end(*_object);
    _object = &object;
    if (!_view.get_parent()) _layer->put(_view, 0, 0);
    placeGlyphsAsTheLabel();
    load();
    _view.set_visible(true);
    reposition();
    _view.grab_focus();
}

void TextOverlay::end(ColorRect& object) {
    if (_object != &object) return;
    _object = nullptr;
    _view.set_visible(false);
    _loading = true;
    _buffer->set_text("");
    _loading = false;
    _canvas.drawingArea().grab_focus();
}

void TextOverlay::reposition() {
    if (!_object) return;
    const RectF frame = _object->textFrame();
    const double w = std::trunc(_object->strokeLineWidth());
    const PointF origin = _canvas.areaPointFor({frame.x + w, frame.y + w});
    const double scale = _canvas.layoutScale();
    _view.set_size_request(std::max(1, static_cast<int>(std::lround(frame.width - 2 * w))) + kCaretRoom,
                           std::max(1, static_cast<int>(std::lround(frame.height - 2 * w))));
    // gtkmm has no wrapper for a child's transform. Setting one lays the
    // layer out again even when it is the same, so only a change is set.
    const graphene_point_t offset{static_cast<float>(origin.x), static_cast<float>(origin.y)};
    GskTransform* t = gsk_transform_translate(nullptr, &offset);
    t = gsk_transform_scale(t, static_cast<float>(scale), static_cast<float>(scale));
    if (!gsk_transform_equal(gtk_fixed_get_child_transform(_layer->gobj(), GTK_WIDGET(_view.gobj())), t))
        gtk_fixed_set_child_transform(_layer->gobj(), GTK_WIDGET(_view.gobj()), t);
    gsk_transform_unref(t);
}

void TextOverlay::placeGlyphsAsTheLabel() {
    // The label places its glyphs at fractions of a point. The view's own
    // contexts round every glyph's place to whole units (Pango's default,
    // which GTK leaves), and at one unit to the point that moves where words
    // break. Set before the text is laid out.
    for (const Glib::RefPtr<Pango::Context>& context : {_view.get_ltr_context(), _view.get_rtl_context()})
        if (context && pango_context_get_round_glyph_positions(context->gobj()))
            pango_context_set_round_glyph_positions(context->gobj(), FALSE);
}

TextRange TextOverlay::selection() const {
    Gtk::TextBuffer::iterator a, b;
    _buffer->get_selection_bounds(a, b);
    const int from = std::min(a.get_offset(), b.get_offset()), to = std::max(a.get_offset(), b.get_offset());
    return {static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)};
}

void TextOverlay::replaceText(const AttributedText& text) {
    _object->setContents(text);
}

void TextOverlay::inserted(const Gtk::TextBuffer::iterator& end, const Glib::ustring& text) {
    if (!_object) return;
    const std::size_t count = text.size();  // characters
    const std::size_t at = static_cast<std::size_t>(end.get_offset()) - count;
    AttributedText changed = _object->textStorage();
    const bool typingPending =
        !_object->followsFontPanel() && _object->typingFontPosition() == static_cast<std::int64_t>(at);
    changed.replaceCharacters({at, 0}, text.raw());
    // A font chosen at the caret goes to the characters typed there.
    if (typingPending || changed.length() == count) {
        TextAttributes typing = _object->typingAttributes();
        if (!typing.empty()) changed.addAttributes(typing, {at, count});
    }
    replaceText(changed);
    applyTags(changed, {at, count});
    _object->setSelectedRange(selection());
    _object->textEventHandled();
    _canvas.rectsView().textDidChange();
}

void TextOverlay::erasing(const Gtk::TextBuffer::iterator& start, const Gtk::TextBuffer::iterator& end) {
    if (!_object) return;
    const int from = std::min(start.get_offset(), end.get_offset()), to = std::max(start.get_offset(), end.get_offset());
    if (from == to) return;
    AttributedText changed = _object->textStorage();
    changed.replaceCharacters({static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)}, "");
    replaceText(changed);
    // The caret lands at the start of the erased range.
    _object->setSelectedRange({static_cast<std::size_t>(from), 0});
    _object->textEventHandled();
    _canvas.rectsView().textDidChange();
}

void TextOverlay::selectionMoved() {
    _object->setSelectedRange(selection());
    _object->textEventHandled();
}

void TextOverlay::changeFont(FontPanel& panel) {
    if (!_object) return;
    const TextRange sel = selection();
    if (sel.length == 0) {
        // At a caret the characters typed next take the converted font.
        TextAttributes typing{.font = Font()};
        typing.merge(_object->typingAttributes());
        if (sel.location > 0 && sel.location <= _object->textStorage().length()) {
            TextAttributes before = _object->textStorage().attributesAt(sel.location - 1);
            if (before.font) typing.font = before.font;
        }
        _object->setTextSize(panel.convertFont(*typing.font));
        return;
    }
    AttributedText changed = _object->textStorage();
    for (const AttributedText::Run& run : _object->textStorage().runs()) {
        const std::size_t from = std::max(run.range.location, sel.location);
        const std::size_t to = std::min(run.range.end(), sel.end());
        if (from >= to) continue;
        changed.setFont(panel.convertFont(run.attributes.font.value_or(Font())), {from, to - from});
    }
    // One step: the whole text before the change comes back.
    replaceText(changed);
    applyTags(changed, sel);
    _object->textEventHandled();
}
