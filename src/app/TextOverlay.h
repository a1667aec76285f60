#pragma once
// The editor laid over a text box while its text is edited in place: a
// Gtk::TextView in a Gtk::Fixed above the canvas, on the box's text frame and
// scaled by the zoom, so that the text keeps its place and size on the label.
//
// The box's attributed text is the document: the view shows it with one tag
// per attribute run (font, colour, kerning, alignment, spacing), each edit
// enters the box as one undoable change of its text on the window's undo
// manager, followed by textEventHandled(), and a change of the box's text from
// elsewhere (the font panel, the inspector) is shown again. The box draws
// everything but its glyphs meanwhile.

#include "platform/AttributedText.h"

#include <gtkmm.h>

#include <map>

class CanvasWidget;
class ColorRect;
class FontPanel;

class TextOverlay {
public:
    explicit TextOverlay(CanvasWidget& canvas);
    ~TextOverlay();

    Gtk::Fixed& layer() { return *_layer; }
    // The editor while a box is edited, else null.
    Gtk::TextView* textView() const { return _object ? const_cast<Gtk::TextView*>(&_view) : nullptr; }
    ColorRect* object() const { return _object; }

    void begin(ColorRect& object);
    void end(ColorRect& object);
    // Follows the box's frame, the zoom and the scroll position.
    void reposition();
    // Shows the box's text again (after a change made outside the editor).
    void reload();
    // The font panel's pending change on every run of the selection, or on
    // the typing attributes at a caret, as one undo step.
    void changeFont(FontPanel& panel);

private:
    void load();
    // The window's context menu at a point of the editor.
    void showCanvasMenu(double x, double y);
    // The view's lines broken where the label breaks them.
    void placeGlyphsAsTheLabel();
    void replaceBufferText(const std::string& text);
    void applyTags(const AttributedText& text, TextRange range);
    Glib::RefPtr<Gtk::TextTag> tagFor(const TextAttributes& attributes);
    void inserted(const Gtk::TextBuffer::iterator& end, const Glib::ustring& text);
    void erasing(const Gtk::TextBuffer::iterator& start, const Gtk::TextBuffer::iterator& end);
    void selectionMoved();
    void replaceText(const AttributedText& text);
    TextRange selection() const;

    CanvasWidget& _canvas;
    Gtk::Fixed* _layer;  // owned by the canvas's overlay
    Gtk::TextView _view;
    Glib::RefPtr<Gtk::TextBuffer> _buffer;
    ColorRect* _object = nullptr;
    bool _loading = false;
    std::map<std::string, Glib::RefPtr<Gtk::TextTag>> _tags;
    sigc::connection _menuClosed;
};
