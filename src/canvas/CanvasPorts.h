#pragma once
// The canvas's ports to the toolkit: small interfaces the window side
// implements and the canvas calls. Every member has a default that does
// nothing (a question answers its last button, a menu is dismissed, a
// clipboard read finds nothing), so a canvas without a window, or with only
// some ports plugged in, runs headless; tests plug in recording fakes.
//
// Rectangles and points are canvas points (label points, y growing downward,
// the label's top-left corner at the origin) unless a member says otherwise.

#include "objects/MenuItem.h"
#include "platform/Color.h"
#include "platform/Geometry.h"
#include "platform/ImageFormats.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class ColorRect;
class FontPanel;

// A pointer shape: one of the system's, or a named image of the resources
// shown with its hot spot.
struct CanvasCursor {
    enum class Kind { Arrow, IBeam, Crosshair, OpenHand, Image };
    Kind kind = Kind::Arrow;
    std::string imageName;   // Kind::Image: "rotateCursor3", "resizeCursorH", "lock16", ...
    PointF hotSpot{9, 9};    // image cursors: pixels from the image's top-left corner
    friend bool operator==(const CanvasCursor&, const CanvasCursor&) = default;
};

// The scrolled drawing area that shows the canvas.
class ViewHost {
public:
    virtual ~ViewHost() = default;
    // Redraw requests, exact (the host keeps a backing picture and re-renders
    // only what was invalidated).
    virtual void invalidate(const RectF& rect) { (void)rect; }
    virtual void invalidateAll() {}
    // The area the canvas may fill, in screen points: the scrolled area
    // without scroll bars, rulers included (the canvas takes them off itself).
    virtual RectF clipFrame() const { return {}; }
    // The part of the canvas in sight, in canvas points.
    virtual RectF visibleRect() const { return {}; }
    // The view's size in screen points and the canvas rectangle it shows: one
    // canvas point is frame.width ÷ bounds.width screen points.
    virtual void setFrameAndBounds(SizeF frame, const RectF& bounds) { (void)frame, (void)bounds; }
    // Scrolls so that this canvas point lies at the top-left of the visible area.
    virtual void scrollTo(PointF canvasPoint) { (void)canvasPoint; }
    // The zoom button's text ("150%").
    virtual void setZoomText(const std::string& text) { (void)text; }
    virtual void setCursor(const CanvasCursor& cursor) { (void)cursor; }
    // In-place text editing of a text box: the host lays its text editor over
    // the object and takes it away again.
    virtual void beginTextEditing(ColorRect& object) { (void)object; }
    virtual void endTextEditing(ColorRect& object) { (void)object; }
    // The font panel's pending change, for the text under editing.
    virtual void changeEditingFont(FontPanel& panel) { (void)panel; }
    virtual void focusCanvas() {}
    // A context menu at the pointer; the answer is the chosen item's tag, or
    // nothing when the menu was dismissed.
    virtual void popupMenu(const std::vector<MenuItem>& items, std::function<void(std::optional<int>)> done) {
        (void)items;
        if (done) done(std::nullopt);
    }
    virtual bool isDarkMode() const { return false; }
    // Whether the host has an event loop that runs tasks (runOnMainThread).
    virtual bool runsTasks() const { return false; }
    // Runs `task` on the window's thread at a later pass of its event loop.
    // Called from any thread; only when runsTasks() says yes.
    virtual void runOnMainThread(std::function<void()> task) { (void)task; }
    virtual void beep() {}
};

// The two rulers around the canvas.
class RulerPort {
public:
    virtual ~RulerPort() = default;
    virtual bool rulersVisible() const { return false; }
    virtual void setRulersVisible(bool visible) { (void)visible; }
    // How much room a shown ruler takes: the vertical ruler's width and the
    // horizontal ruler's height, in screen points.
    virtual double thickness() const { return 0; }
    // The horizontal ruler's height and the vertical ruler's width, where they differ.
    virtual double horizontalThickness() const { return thickness(); }
    virtual double verticalThickness() const { return thickness(); }
    // Where the rulers' zero lies: the canvas origin measured from the first
    // canvas point the view shows, in canvas points.
    virtual void setRulerOffsets(PointF originOffset) { (void)originOffset; }
    // Rebuilds both rulers (unit, markers) from the canvas's selection.
    virtual void updateRulers() {}
    // Three lines per ruler (minimum, middle, maximum) following a dragged rectangle.
    virtual void beginEchoingMoveToRulers(const RectF& rect) { (void)rect; }
    virtual void continueEchoingMoveToRulers(const RectF& rect) { (void)rect; }
    virtual void stopEchoingMoveToRulers() {}
    // Two lines per ruler at the rectangle's edges, and their removal.
    virtual void drawRulerlinesWithRect(const RectF& rect) { (void)rect; }
    virtual void eraseRulerlinesWithRect(const RectF& rect) { (void)rect; }
};

// The merge-record navigator's state: whether it is shown, which of its four
// buttons are enabled and its caption.
struct NavigatorState {
    bool shown = false;
    bool previous = false;
    bool next = false;
    bool first = false;
    bool last = false;
    std::string caption;
    friend bool operator==(const NavigatorState&, const NavigatorState&) = default;
};

// The document window around the canvas.
class WindowPort {
public:
    virtual ~WindowPort() = default;
    // The current tool changed (the tool buttons follow).
    virtual void toolChanged(int tool) { (void)tool; }
    // The colour panel shows this colour (it stays closed when it is closed).
    virtual void showColor(const Colour& colour) { (void)colour; }
    // Opens the colour panel, or brings it to the front; its OK sends the
    // chosen colour to RectsView::setObjectColor.
    virtual void showColorPanel() {}
    // Opens the font panel on FontPanel::shared()'s selected font; its OK makes
    // the aspects the user changed the panel's pending change and sends
    // RectsView::changeFont(FontPanel::shared()).
    virtual void showFontPanel() {}
    // Slides the properties side panel out of sight or back; `onDone` runs
    // when the slide has ended (at once when nothing slides).
    virtual void showHideGraphicOpt(std::function<void()> onDone) {
        if (onDone) onDone();
    }
    virtual void setLabelDescription(const std::string& text) { (void)text; }
    virtual void redrawSheetPreview() {}
    virtual void setNavigator(const NavigatorState& state) { (void)state; }
    // The document's path ("" for an untitled document); the window builds its title.
    virtual void setWindowTitle(const std::string& path) { (void)path; }
    virtual void addRecentDocument(const std::string& path) { (void)path; }
    // The unsaved-changes mark.
    virtual void documentChanged(bool changed) { (void)changed; }
    // The measurement button's title ("inch", "cm", "pt", "pc", localised).
    virtual void setMeasureButtonTitle(const std::string& title) { (void)title; }
};

// One representation of the clipboard's content.
struct ClipboardItem {
    std::string mime;  // "application/x-stripwise-graphic", "application/pdf"
    std::vector<std::uint8_t> bytes;
};

// The system clipboard. Reading is asynchronous: the answer comes later, or
// at once when the data is at hand.
class ClipboardPort {
public:
    virtual ~ClipboardPort() = default;
    // Replaces the clipboard's content with these representations, in order.
    virtual void setContents(std::vector<ClipboardItem> items) { (void)items; }
    virtual bool offers(const std::string& mime) const {
        (void)mime;
        return false;
    }
    virtual void read(const std::string& mime, std::function<void(std::optional<std::vector<std::uint8_t>>)> done) {
        (void)mime;
        if (done) done(std::nullopt);
    }
};

// The Save panel of Export Label and Export Barcode: a file name in a folder
// and a choice among the export formats (kExportFormats of ImageFormats.h,
// listed in tag order), PDF at first.
struct ExportFileRequest {
    std::string title;  // the panel's title; empty: the toolkit's own
    std::string name;   // the name field's text at the start, without extension
    int formatTag = exportTag(ExportFormat::PDF);  // the format chosen at the start
};
struct ExportFileAnswer {
    std::string path;   // as the user chose it; the canvas adds the format's
                        // extension when the name lacks it
    int formatTag = exportTag(ExportFormat::PDF);
};

// The Export Sequence dialog: a folder (chosen with the toolkit's folder
// chooser), a format, the first and last record (counted from 1; the dialog
// keeps last at least first) and a file-name prefix, with an "Export" button.
struct SequenceExportRequest {
    int formatTag = exportTag(ExportFormat::PDF);
    std::int64_t firstRecord = 1;
    std::int64_t lastRecord = 1;
    std::string prefix;
};
struct SequenceExportAnswer {
    std::string folder;
    int formatTag = exportTag(ExportFormat::PDF);
    std::int64_t firstRecord = 1;
    std::int64_t lastRecord = 1;
    std::string prefix;
};

// An open panel for one existing file (no folders): the image the selection
// takes, or the text data file of a numbering sequence.
struct OpenFileRequest {
    enum class Kind {
        Image,      // every image file the program reads
        TextData,   // ".txt" files
        MergeData,  // ".txt" files and workbooks (".xlsx"), names as they are written
        Workbook,   // workbooks (".xlsx")
    };
    std::string title;  // the panel's title
    Kind kind = Kind::Image;
};

// The file panels of documents. Open offers files with the given extensions
// (folders cannot be chosen). Save asks for a document file; Save As adds a
// choice among the types below, and the panel's file type follows the choice.
// The panel asks before replacing the name the user typed; the canvas adds
// the type's extension when the name lacks it and asks itself when that
// longer name exists.
struct OpenDocumentRequest {
    std::string title;                    // "Choose the Stripwise Document to Open"
    std::vector<std::string> extensions;  // "stripwise", "stwd"
};
struct SaveDocumentRequest {
    std::string title;     // empty: the toolkit's own
    std::string name;      // the name field at the start, without extension
    bool withTypes = false;  // Save As: the type pop-up, starting at typeTag
    int typeTag = 1;
};
struct SaveDocumentAnswer {
    std::string path;  // as the user chose it
    int typeTag = 1;   // 1 without the type pop-up
};

// The types of Save As, by the tag of their pop-up item: the document itself
// (XML), a paginated PDF of all sheets, PostScript and TIFF of one sheet.
struct SaveAsType {
    int tag;
    const char* extension;
    const char* title;  // the pop-up item, through the string tables
};
// tag, extension, title
inline constexpr std::array<SaveAsType, 4> kSaveAsTypes = {{
    {1, "stwd", "Stripwise Document"},
    {2, "pdf", "PDF"},
    {3, "ps", "PostScript"},
    {4, "tiff", "TIFF"},
}};

// Alerts and questions, answered asynchronously.
class DialogPort {
public:
    virtual ~DialogPort() = default;
    // An informational alert with a "Close" button.
    virtual void alert(const std::string& title, const std::string& message) { (void)title, (void)message; }
    // A question with three buttons (for example "Save...", "Don't Save",
    // "Cancel"); the answer is the index of the button pressed. Asked of no
    // one, it answers the last button: the choice that changes nothing.
    virtual void question(const std::string& title, const std::string& message,
                          const std::array<std::string, 3>& buttons, std::function<void(int)> answer) {
        (void)title, (void)message, (void)buttons;
        if (answer) answer(2);
    }
    // A question with two buttons (for example "OK" and "Cancel"); the answer
    // is true for the first. Asked of no one, it answers false.
    virtual void confirm(const std::string& title, const std::string& message,
                         const std::array<std::string, 2>& buttons, std::function<void(bool)> answer) {
        (void)title, (void)message, (void)buttons;
        if (answer) answer(false);
    }
    // A two-button question whose first button risks someone's work (saving
    // over a file another program changed): the second button, the one that
    // changes nothing, is the default. The answer is true for the first.
    // Asked of no one, it answers false.
    virtual void confirmRisky(const std::string& title, const std::string& message,
                              const std::array<std::string, 2>& buttons, std::function<void(bool)> answer) {
        (void)title, (void)message, (void)buttons;
        if (answer) answer(false);
    }
    // The export Save panel; nothing when the user cancelled.
    virtual void requestExportFile(const ExportFileRequest& request,
                                   std::function<void(std::optional<ExportFileAnswer>)> answer) {
        (void)request;
        if (answer) answer(std::nullopt);
    }
    // The document file panels; nothing when the user cancelled.
    virtual void requestOpenDocument(const OpenDocumentRequest& request,
                                     std::function<void(std::optional<std::string>)> answer) {
        (void)request;
        if (answer) answer(std::nullopt);
    }
    virtual void requestSaveDocument(const SaveDocumentRequest& request,
                                     std::function<void(std::optional<SaveDocumentAnswer>)> answer) {
        (void)request;
        if (answer) answer(std::nullopt);
    }
    // The Export Sequence dialog; nothing when the user cancelled.
    virtual void requestSequenceExport(const SequenceExportRequest& request,
                                       std::function<void(std::optional<SequenceExportAnswer>)> answer) {
        (void)request;
        if (answer) answer(std::nullopt);
    }
    // The open panel; the chosen file's path, nothing when the user cancelled.
    virtual void requestOpenFile(const OpenFileRequest& request,
                                 std::function<void(std::optional<std::string>)> answer) {
        (void)request;
        if (answer) answer(std::nullopt);
    }
};
