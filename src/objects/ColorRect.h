#pragma once
// ColorRect: the drawing object every label element is made of — a plain
// rectangle, a text box, an image holder, and through its subclasses a line
// (ColorLine), an ellipse (ColorOval) and a barcode (ColorBarcode).
//
// It is a model object, not a widget. It holds its geometry, its paint, its
// image, its (possibly empty) attributed text and its merge-field settings; the
// canvas attaches a text editor to it only while the user edits the box in
// place (isEditable), and draws it through a DrawingContext.
//
// Geometry is in canvas points, y growing downward. An object turns about the
// centre of its box by its angle (positive: clockwise on screen) and is
// mirrored about that centre before the turn.
//
// Text mode (isEdit): the frame bounds reach handleWidth (4 points) beyond the
// visible box on every side, so that the handles lie outside the text. The
// origin and size accessors report and take the visible box.
//
// Undo: every attribute setter records its own inverse with the canvas's undo
// manager, names the step with a localised text and asks the canvas to redraw.
// Without a canvas (mainView null) setters change the field and do nothing else.
//
// Where the members are defined:
//   ColorRect.cpp           fields, creation, copying, geometry, attribute setters
//   ColorRectKnobs.cpp      knobs, hit testing, resizing, flips, moves, alignment
//   ColorRectMerge.cpp      numbering and data-file merge values
//   ColorRectDrawing.cpp    drawing (drawFrame, printFrame, drawSelect, outlines)
//   ColorRectImage.cpp      the object's image
//   ColorRectText.cpp       text attributes
//   ColorRectDictionary.cpp the document dictionary

#include "objects/ExcelData.h"
#include "objects/Knob.h"
#include "objects/MenuItem.h"
#include "objects/PointerEvent.h"
#include "objects/Sequence.h"
#include "objects/SequenceDataFile.h"
#include "objects/UnreadPicture.h"
#include "platform/AffineTransform.h"
#include "platform/AttributedText.h"
#include "platform/BezierPath.h"
#include "platform/Color.h"
#include "platform/Font.h"
#include "platform/Geometry.h"
#include "platform/PropertyList.h"
#include "platform/TextLayoutCache.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class DrawingContext;
struct DrawingOptions;
struct Shadow;
class Group;
class Image;
class ObjectHost;
enum class ObjectAspect;
class UndoManager;
class specImage;
struct TBarInfo;

// Kind of fill (_fillType).
enum TFillType : std::int32_t {
    FillSolid = 0,           // the fill colour
    FillRadialGradient = 1,  // from the fill colour to the second colour, radially
    FillAxialGradient = 2,   // from the fill colour to the second colour along the fill angle
};

// Output modes set by the canvas around exports and copies (_export).
inline constexpr std::int64_t OutputScreen = 0;
inline constexpr std::int64_t OutputBitmap = 1;  // bitmap export or the picture of a copy
inline constexpr std::int64_t OutputVector = 2;  // PDF or EPS export

class ColorRect {
public:
    static constexpr float kHandleWidth = 4;
    static constexpr float kHandleHalfWidth = 2;
    // The platform's not-found index.
    static constexpr std::int64_t notFound = std::numeric_limits<std::int64_t>::max();
    // The most text one object holds, in UTF-8 bytes: some thirty pages of
    // small print, far above any label. An object read with a longer text is
    // refused (and with it the document).
    static constexpr std::size_t kMaxTextBytes = 64 * 1024;
    // The most text of one object that is laid out and drawn. Pango's cost
    // grows faster than the text on long words (one word of 1 MB took 137 MB
    // and 6 s; of 8 KB, under 0.5 s), so a longer text (typed, pasted, a merge
    // value) is drawn up to here: three pages of small print, more than a
    // label shows. The text itself is kept whole.
    static constexpr std::size_t kMaxDrawnTextBytes = 8 * 1024;
    // The message an object (and its document) is refused with past it.
    static constexpr const char* kTextTooLongMessage = "A text box holds more than 65,536 bytes of text.";

    // --- creation and copying -------------------------------------------------
    // Every field at its creation value; the frame becomes the frame bounds.
    explicit ColorRect(const RectF& frame = {});
    virtual ~ColorRect();
    ColorRect& operator=(const ColorRect&) = delete;

    // The class name documents store under "Class".
    virtual std::string className() const { return "ColorRect"; }
    // A new object of the same class with its creation values on an empty
    // rectangle (the platform's plain init).
    virtual std::unique_ptr<ColorRect> makeEmpty() const;
    // A copy without canvas: the attributes are applied through the setters
    // (frame bounds, colours, stroke, fill, shadow, image offsets and scales,
    // angle, text mode, ... flips). Text, image, image path, lock, centred image,
    // label alignment, group, numbering and workbook settings are not copied.
    virtual std::unique_ptr<ColorRect> copyWithZone() const;

    // --- wiring (plain stores: no undo, no redraw) --------------------------------
    void setMainView(ObjectHost* view) { _mainView = view; }
    ObjectHost* mainView() const { return _mainView; }
    // The canvas's undo manager, or null without a canvas.
    UndoManager* undoManager() const;
    void setGroup(Group* group) { _group = group; }
    Group* getGroup() const { return _group; }
    void setExport(std::int64_t mode) { _export = mode; }
    std::int64_t exportMode() const { return _export; }
    void setEd(const ExcelData& ed) { _ed = ed; }
    const ExcelData& ed() const { return _ed; }
    ExcelData& ed() { return _ed; }
    void setDragging(bool on) { _dragging = on; }
    bool dragging() const { return _dragging; }

    // --- geometry ------------------------------------------------------------------
    const RectF& frameBounds() const { return _frameBounds; }
    // Undoable ("Change Object Origin", "... Size" or "... Bounds"); nothing
    // happens when the rectangle is unchanged.
    virtual void setFrameBounds(const RectF& rect);
    float originX() const;
    float originY() const;
    float width() const;
    float height() const;
    void setOriginX(float x);
    void setOriginY(float y);
    virtual void setWidth(float w);
    virtual void setHeight(float h);
    virtual SizeF minSize() const { return {2, 2}; }
    float minHeight() const { return 2; }
    float handleWidth() const { return kHandleWidth; }
    float handleHalfWidth() const { return kHandleHalfWidth; }
    float angle() const { return _angle; }
    // Refused while locked; 360 is stored as 0.
    void setAngle(float a, bool undo);
    // The axis-aligned box around the frame bounds turned by the angle.
    RectF frameBoundsRotated() const;
    // The object's turn and mirror onto the context (mirror first when drawing).
    void rotateFrame(DrawingContext& ctx, float a) const;
    void flipFrame(DrawingContext& ctx) const;
    // The transforms that rotateFrame and flipFrame apply.
    AffineTransform rotationTransform(float a) const;
    AffineTransform flipTransform() const;
    // The path turned by the angle about the centre of the frame bounds and
    // closed; nothing when the angle is 0.
    std::optional<BezierPath> getRotatedBoundsPath(const BezierPath& path) const;
    // The clip outline, turned like the object.
    virtual std::optional<BezierPath> getRotatedBounds() const;
    // The rectangle the rulers mark.
    virtual RectF rulerBounds() const;
    // Half the shorter side: the widest stroke the inspector offers.
    virtual float getMaxLineWidth() const;
    // Moves the box so that its centre lies on the point.
    void center(PointF p);
    // The rectangle turned a quarter about its centre, unless the angle is a
    // multiple of 180 degrees.
    RectF rotateRectCenter(const RectF& rect) const;
    // The box of the text view: the frame bounds (barcodes) or the frame bounds
    // inset by handleWidth, as the last setFrameBounds left it.
    const RectF& textFrame() const { return _textFrame; }
    // Inset of the text inside its box (both axes: the stroke width).
    SizeF textContainerInset() const { return _textInset; }

    // --- attributes with undo --------------------------------------------------------
    const std::optional<Colour>& fillColor() const { return _color_fill; }
    void setFillColor(std::optional<Colour> c);
    const std::optional<Colour>& strokeColor() const { return _color_stroke; }
    void setStrokeColor(std::optional<Colour> c);
    bool isScaleWithBox() const { return _isscalewithbox; }
    virtual void setScaleWithBox(bool on);
    virtual void setScaleWithBoxOnly(bool on) { _isscalewithbox = on; }
    bool centeredImage() const { return _centeredImage; }
    void setCenteredImage(bool on);
    bool isLocked() const { return _locked; }
    void setLocked(bool on);
    virtual bool isResizable() const { return _isresizable; }
    void setResizable(bool on);
    virtual bool drawsFill() const { return _fill; }
    void setDrawsFill(bool on);
    bool drawsStroke() const { return _stroke; }
    void setDrawsStroke(bool on);
    void setDrawsStrokeOnly(bool on) { _stroke = on; }
    bool drawsShadow() const { return _shadow; }
    void setDrawsShadow(bool on);
    float strokeLineWidth() const { return _lineWidth; }
    void setStrokeLineWidth(float w);
    bool drawsImage() const { return _drawsimg; }
    void setDrawsImage(bool on);
    void setXImageOffset(float inches);
    void setYImageOffset(float inches);
    void setXImageScale(float percent);
    void setYImageScale(float percent);
    // The stored offsets, or 0 while the image is scaled with the box.
    float getXImageOffset() const;
    float getYImageOffset() const;
    // The stored scales, or, while the image is scaled with the box and there
    // is an image, 100 × box side ÷ image side.
    float getXImageScale() const;
    float getYImageScale() const;
    float imageOpacity() const { return img_opacity; }
    void setImageOpacity(float percent);
    std::int32_t fillType() const { return _fillType; }
    void setFillType(std::int32_t type);
    const std::optional<Colour>& fillColor2() const { return _fillColor2; }
    void setFillColor2(std::optional<Colour> c);
    double fillAngle() const { return _fillAngle; }
    void setFillAngle(double degrees);
    double shadowDistance() const { return _shadowDistance; }
    void setShadowDistance(double distance);
    const std::optional<Colour>& shadowColor() const { return _shadowColor; }
    void setShadowColor(std::optional<Colour> c);
    double shadowAngle() const { return _shadowAngle; }
    void setShadowAngle(double degrees);
    std::int32_t shadowBlur() const { return _shadowBlur; }
    void setShadowBlur(std::int32_t blur);
    std::int32_t linePattern() const { return _linePattern; }
    void setLinePattern(std::int32_t pattern);
    virtual bool fixRatio() const { return _fixRatio; }
    virtual void setFixRatio(bool on);
    bool tintImage() const { return _tint; }
    void setTintImage(bool on);
    const std::optional<Colour>& tintImageColor() const { return _tintColor; }
    void setTintImageColor(std::optional<Colour> c);
    // _flipH mirrors top to bottom ("Flip Vertically"), _flipV left to right
    // ("Flip Horizontally").
    bool flipHor() const { return _flipH; }
    void setFlipHor(bool on);
    bool flipVert() const { return _flipV; }
    void setFlipVert(bool on);
    float imageTile() const { return img_tile; }
    void setImageTile(float tiles);

    bool isEdit() const { return _isedit; }
    void setEdit(bool on) { _isedit = on; }

    // --- what a class can do ----------------------------------------------------------
    virtual bool canFill() const { return true; }
    virtual bool canStroke() const { return true; }
    virtual bool canDrawsImage() const { return true; }
    virtual bool canFixRatio() const { return true; }

    // --- barcode hooks (the barcode object replaces them) ---------------------------
    virtual void setDrawBarcode(bool) {}
    virtual float barHeight() const { return 0; }

    // --- knobs, hit testing and pointer editing (ColorRectKnobs.cpp) ---------------
    virtual std::uint32_t knobMask() const { return 0xFFFFFFFFu; }
    // The canvas zoom for the handles' hit area, 1 without a canvas. Drawing
    // takes its zoom from the drawing value instead.
    float zoom() const;
    void drawHandleAtPoint(DrawingContext& ctx, PointF p, const DrawingOptions& drawing) const;
    virtual void drawHandlesInView(DrawingContext& ctx, const DrawingOptions& drawing) const;
    virtual TKnob knobUnderPoint(PointF p) const;
    // Tests the rotation squares with the template square; p is already in the
    // object's unrotated frame.
    virtual TKnob rotateKnobUnderPoint(const RectF& hitTemplate, PointF p) const;
    virtual bool hitTest(PointF p, bool isSelected) const;
    virtual RectF drawingBounds() const;
    RectF update_bounds() const { return drawingBounds(); }
    virtual BezierPath drawingPath() const;
    // Where a middle knob (2, 4, 5, 7) lies; for a turned object the outermost
    // corner in that direction, whose id replaces knob.
    PointF knobLocation(TKnob& knob) const;
    // The box whose edges a knob drag puts under the pointer (before the
    // turn): the frame bounds, or the box inside the handle margin for an
    // object whose resize keeps that margin (text mode here; ovals and
    // barcodes always).
    virtual RectF resizeBox() const { return knobBox(); }
    static TKnob indexToKnob(int index);
    static TKnob flipKnob(TKnob knob, bool horizontal);
    // One step of a knob drag; the result is the knob of the next step.
    virtual TKnob resizeByMovingKnob(TKnob knob, PointF p, const PointerEvent& event);
    // One step of a rotation drag, without an undo step of its own.
    void rotateByMovingKnob(float delta);
    // Toggle the left-right (_flipV) and top-bottom (_flipH) mirroring as a
    // knob drag turns the box inside out. The inverse is recorded without a
    // name, so that it joins the step of the drag; the menu commands use
    // setFlipVert and setFlipHor instead.
    virtual void flipHorizontally();
    virtual void flipVertically();
    void moveBy(PointF offset);
    void moveImageBy(PointF offset);
    virtual void alignLeft();
    virtual void alignRight();
    virtual void alignCenter();
    virtual void alignJustified();
    bool validateMenuItem(const MenuItem& item);

    // --- text, as the editor and the drawing see it ------------------------------------
    const AttributedText& textStorage() const { return _text; }
    AttributedText& textStorage() { return _text; }
    void setText(const AttributedText& text) { _text = text; }
    // Set by the canvas while the user edits the text in place.
    bool isEditable() const { return _editable; }
    void setEditable(bool on) { _editable = on; }
    TextRange selectedRange() const { return _selectedRange; }
    void setSelectedRange(TextRange range) { _selectedRange = range; }
    // The attributes the editor gives typed characters.
    const TextAttributes& typingAttributes() const { return _typingAttributes; }
    void setTypingAttributes(const TextAttributes& attributes) { _typingAttributes = attributes; }
    // Shows the selection's font in the font panel, unless a font chosen at
    // the insertion point is pending (ColorRectText.cpp).
    void updateFontPanel();
    // The editor has handled a pointer or key event in the box under editing.
    void textEventHandled();
    bool followsFontPanel() const { return update; }
    std::int64_t typingFontPosition() const { return position; }

    // --- text attributes (ColorRectText.cpp) --------------------------------------
    virtual Font textSize() const;
    virtual void setTextSize(const Font& font);
    // One attribute run from range.location gets the font (undoable); the
    // result is the rest of the range after that run.
    TextRange setTextSizeInRange(const Font& font, TextRange range);
    // Nothing for an empty text or a location outside it; black (CMYK black
    // with "useCMYK") where the text carries no colour.
    virtual std::optional<Colour> textColor() const;
    virtual void setTextColor(const Colour& colour);
    virtual float characterSpacing() const;
    virtual void setCharacterSpacing(float kerning);
    virtual float lineSpacing() const;
    virtual void setLineSpacing(float spacing);
    // 0 left, 1 right, 2 centre, 3 justified (the platform's values; natural reads as 0).
    virtual std::int32_t textAlign() const;
    virtual void setTextAlign(std::int32_t align);

    // --- drawing (ColorRectDrawing.cpp) ------------------------------------------
    // Every drawing call is told how to draw (screen or output, zoom, merge
    // record, colour model) by `drawing` and asks the canvas nothing.
    // The outline: the box (inset in text mode and by half the stroke width).
    virtual BezierPath bezierPath() const;
    // The clip outline: a rectangle path of the frame bounds.
    virtual std::optional<BezierPath> bezierClipPath() const;
    virtual void drawFrame(DrawingContext& ctx, const DrawingOptions& drawing, const RectF& aRect, bool selected);
    // The axis-aligned box, in canvas points, that holds every pixel drawFrame
    // and drawSelect paint with `drawing`: stroke, image, handles, the turn,
    // the shadow and antialiasing included. A canvas skips an object whose
    // box misses the rectangle it redraws, so this errs on the large side.
    RectF drawnBounds(const DrawingOptions& drawing) const;
    virtual void printFrame(DrawingContext& ctx, const DrawingOptions& drawing, const RectF& aRect, std::int32_t label_num);
    // Output drawing without a label's merge value (a box under editing is
    // drawn as if it were not).
    void printFrame(DrawingContext& ctx, const DrawingOptions& drawing, const RectF& aRect);
    // The Print command reaching a box under editing prints the sheet.
    void print();
    virtual void drawSelect(DrawingContext& ctx, const DrawingOptions& drawing, const RectF& aRect);
    virtual void drawImage(DrawingContext& ctx, const DrawingOptions& drawing);

    // --- image (ColorRectImage.cpp) -----------------------------------------------
    const std::shared_ptr<specImage>& image() const { return _image; }
    virtual void setImage(const std::shared_ptr<Image>& image);
    // Loads the file, keeps the path and sets the image ("Change Image").
    bool setImagePath(const std::string& path);
    const std::string& imagePath() const { return image_path; }
    bool hasValidImage() const;
    void deleteImage();
    // Puts back an image this object held, as it was (mask, rotation, mono
    // flag included) and without fitting the frame to it: the undo of
    // deleteImage. No undo step of its own.
    void restoreImage(const std::shared_ptr<specImage>& image);
    void fitImage();
    // The undo of fitImage: applies the current offsets and scales again.
    void fitImageReset();
    // The image file at the path, or null.
    static std::shared_ptr<Image> NSImageFromPath(const std::string& path);
    // The "Image" key of the object dictionary (ColorRectImage.cpp).
    void writeImageDictionary(PropertyList& dict) const;
    void readImageDictionary(const PropertyList& dict);

    // A picture the dictionary held that the reader refused (too large,
    // damaged, a format it does not decode). The object draws no image, as
    // without one, but keeps the "Image" value exactly as read and writes it
    // back wherever its dictionary goes (files, clipboard, drops), so that
    // saving never drops what the file held, until the object gets another
    // picture or its image is deleted.
    const std::optional<UnreadPicture>& unreadPicture() const { return _unreadPicture; }
    // An image or an unread picture: what deleting the image takes away.
    bool holdsPicture() const { return _image != nullptr || _unreadPicture.has_value(); }
    // Puts back an unread picture this object held: the undo of deleteImage.
    // No undo step of its own.
    void restoreUnreadPicture(const UnreadPicture& picture);

    // --- document dictionary (ColorRectDictionary.cpp) ---------------------------
    virtual void setFont(const Font& font);
    // The object's keys; subclasses add theirs after the base keys.
    virtual PropertyList propertyListRepresentation() const;
    // Applies the keys present, in the order the format defines.
    virtual void loadPropertyListRepresentation(const PropertyList& dict);
    // A new object of the class named by "Class" (ColorRect, ColorLine,
    // ColorOval or ColorBarcode), given the canvas and loaded from the
    // dictionary; null for any other or a missing class name, and null with
    // the reason in `refusal` (when given) for a text past kMaxTextBytes.
    static std::unique_ptr<ColorRect> graphicWithPropertyListRepresentation(const PropertyList& dict,
                                                                            ObjectHost* view,
                                                                            std::string* refusal = nullptr);
    // Makes a new object of one of the drawing classes with its creation
    // values. ColorRect, ColorLine and ColorOval are known from the start; the
    // barcode module registers "ColorBarcode". Names outside the four are refused.
    using GraphicFactory = std::unique_ptr<ColorRect> (*)();
    static bool registerGraphicClass(std::string_view className, GraphicFactory factory);
    // Numbers of 65535 or more in magnitude, or not numbers, are replaced: the
    // origin by 0, the size by 100.
    static RectF checkBounds(const RectF& rect);
    // The largest magnitude an object's origin and size take while edited, one
    // point inside what checkBounds keeps.
    static constexpr float kLargestCoordinate = 65534;
    // Replaces the whole text, undoable ("Change Text"); a plain text takes the
    // attributes of the text it replaces.
    void setContents(const AttributedText& text);
    void setContents(std::string_view text);

    // --- merge fields (ColorRectMerge.cpp) -----------------------------------------
    const Sequence& getSequence() const { return _seqInfo; }
    Sequence& getSequence() { return _seqInfo; }
    // Replaces the record, undoable ("Serialization Change").
    void setSequenceInfo(const Sequence& seq);
    // Switches numbering, undoable ("Serialization Enabled").
    void setSequenceEnabled(bool on);
    bool isSeqActive() const { return _seqInfo.isPresent(); }
    bool fileSequenceEnabled() const;
    // Loads the text data file into sdata; the record count afterwards. The
    // file is read only when its size or modification time changed since it
    // was last read (SequenceRecordsCache); one that cannot be read keeps the
    // records of the last load and sets dataFileFailed. The explicit loads
    // call it: choosing the file, a document just read, the window becoming
    // active, printing and exporting every record (print/SheetLayout.cpp,
    // RectsView::exportSeqBarcode). Drawing and counting never read or even
    // look at the file: they use what the last load gave.
    std::int32_t getseq_datafile();
    // Lets go of the records when a print is done; the screen goes on showing
    // the records of the last load from the records cache (fileRecords).
    virtual void emptyseq_datafile();
    // The records merging uses: the object's own, else the records of the
    // last load of its file still in the cache; read from memory only.
    const std::vector<std::string>& fileRecords() const;
    // How the data file's lines become records.
    virtual RecordRule recordRule() const;
    std::int64_t getPageCount() const;
    // The merge value of record n, or nothing.
    std::optional<std::string> makeSeqData(std::int64_t n) const;
    virtual bool makeSeqBarData(std::int64_t n);
    virtual void setSequence();
    float labelAlignment() const { return static_cast<float>(_labelAlignmnt); }
    void setLabelAlignment(std::int32_t alignment);
    // Hooks of the barcode object.
    virtual void setBarInfo(const TBarInfo&) {}
    virtual void updateframeSize() {}
    virtual std::string getBarcodeString() const { return ""; }

    // Copies the paint, stroke, shadow and image settings of another object
    // straight into the fields (no undo, no redraw).
    void syncronizeWith(const ColorRect& other);

protected:
    // Every field as it stands, the canvas, group and overlay image included:
    // for subclasses that make a detached copy (see ColorBarcode::copyForOutput),
    // which then drop the canvas and the group and copy the image.
    ColorRect(const ColorRect&) = default;

    // The undo step of a setter: records `inverse` for this object and names
    // the step with the localised text of `actionKey` (no name when empty).
    // An object without an undo manager (one being read from a document, or
    // a copy drawn on an export worker) records nothing, and its setters'
    // closures are not made into functions, which allocates for most of them.
    template <class Inverse>
    void registerUndo(Inverse&& inverse, std::string_view actionKey) {
        if (UndoManager* um = undoManager()) recordUndo(*um, std::forward<Inverse>(inverse), actionKey);
    }
    void recordUndo(UndoManager& um, std::function<void()> inverse, std::string_view actionKey);
    // After an attribute change: redraw the object (or the whole canvas) and
    // update the rulers.
    void changed(bool wholeCanvas = false);
    // The box of the visible object: the frame bounds, inset in text mode.
    RectF knobBox() const;
    // The plain box's frame change (undo step, redraw), the step named after
    // what changed or left unnamed for the caller to name. Undone the same
    // way, past the size rules a subclass puts in setFrameBounds.
    void applyFrameBounds(const RectF& rect, bool nameStep);
    // The frame change itself, without its undo step.
    void placeFrameBounds(const RectF& rect, bool nameStep);
    // drawnBounds before the object's turn and shadow: what it draws in its
    // own frame.
    virtual RectF unturnedDrawnBounds(const DrawingOptions& drawing) const;
    // The object's drop shadow at a canvas zoom (distance and blur scaled by
    // it); no shadow without a colour.
    Shadow shadowAtZoom(float zoom) const;

    // The undo step of a text attribute change over `range`: its undo gives
    // every character of the range back the attributes it has now (runs with
    // no font, colour or kerning included), whatever is selected by then.
    void recordTextAttributes(TextRange range, std::string_view actionKey, ObjectAspect aspect);
    void restoreTextAttributes(TextRange range, const AttributedText& saved, const std::string& actionKey,
                               ObjectAspect aspect);
    // Numbering switched with the text it leaves (the placeholder, or nothing
    // to keep the text as it is); their undo gives the old text back.
    void placeSequenceInfo(const Sequence& seq, std::optional<AttributedText> text);
    void placeSequenceEnabled(bool on, std::optional<AttributedText> text);

    // Image hooks (ColorRectImage.cpp): pass a setting on to the image.
    void passTintToImage();
    void passTintColorToImage();
    void passTileToImage();
    // Pixel size of the image as drawn, or nothing without an image.
    std::optional<SizeF> imageSize() const;

    // --- fields, in the declared order of the document model ---------------------
    RectF _frameBounds;
    std::optional<Colour> _color_fill;
    std::optional<Colour> _color_stroke;
    std::shared_ptr<specImage> _image;
    std::optional<UnreadPicture> _unreadPicture;  // only while _image is null
    std::string image_path;
    ObjectHost* _mainView = nullptr;
    float _ximg_offset = 0;
    float _yimg_offset = 0;
    float _ximg_scale = 100;
    float _yimg_scale = 100;
    float _angle = 0;
    float _lineWidth = 0.5f;
    bool _locked = false;
    bool _stroke = false;
    bool _fill = true;
    bool _shadow = false;
    bool _drawsimg = true;
    bool _isedit = false;
    bool _isresizable = true;
    std::int64_t _export = OutputScreen;
    bool _centeredImage = false;
    bool _isscalewithbox = true;
    float img_opacity = 100;
    float img_tile = 1;
    std::int32_t _fillType = FillSolid;
    std::optional<Colour> _fillColor2;
    double _fillAngle = 0;
    double _shadowDistance = 10;
    std::optional<Colour> _shadowColor;
    double _shadowAngle = 45;
    std::int32_t _shadowBlur = 10;
    std::int32_t _linePattern = 0;
    bool _fixRatio = false;
    bool _tint = false;
    std::optional<Colour> _tintColor;
    bool _flipH = false;
    bool _flipV = false;
    Group* _group = nullptr;
    bool _dragging = false;
    std::int32_t _labelAlignmnt = 1;
    Sequence _seqInfo;
    // The cache's records fileRecords last handed out, kept alive while in use.
    mutable SharedRecords _heldRecords;
    ExcelData _ed;
    bool update = true;
    std::int64_t position = notFound;

    // The text view part.
    AttributedText _text;
    RectF _textFrame;
    SizeF _textInset{};
    bool _editable = false;
    TextRange _selectedRange{};
    TextAttributes _typingAttributes{};
    // The layout of the text drawFrame drew last.
    TextLayoutCache _textLayout;
};
