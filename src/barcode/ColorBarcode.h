#pragma once
// ColorBarcode: the barcode drawing object. A ColorRect that carries one
// barcode record (TBarInfo) by value and a few settings of its own.
//
// A new barcode takes its settings from the user defaults that the last edited
// barcode wrote back (type, dimensions, font, spacing, alignment), so the next
// barcode looks like the last one.
//
// Undo: setSFont, setHrtOffset, setCharacterSpacing, setBarInfoObject and the
// address-book setters record their inverse without naming the step; the barcode
// panel and the inspector name it and group the changes of one user action.
//
// Where the members are defined:
//   ColorBarcode.cpp            fields, creation, setters, merge data, strings
//   ColorBarcodeDictionary.cpp  the document keys
//   ColorBarcodeDrawing.cpp     measuring and drawing the symbol
//   ColorBarcodeGeometry.cpp    size limits, knob-drag re-measuring, knobs,
//                               the overlay image, error messages
// How each type is measured, drawn and refused is its family's
// (SymbologyFamilies.h); the 2-D and DataBar families are in MatrixFamilies.cpp.

#include "barcode/BarcodeDefaults.h"
#include "barcodeengine/BarInfo.h"
#include "barcodeengine/LinearEngine.h"
#include "barcodeengine/TBarInfo.h"
#include "objects/ColorRect.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

class ColorBarcode : public ColorRect {
public:
    // The settings of a new barcode, then the user defaults (see the .cpp).
    explicit ColorBarcode(const RectF& frame = {});
    // A new barcode given `record` at once (as setBarInfo does), measured once
    // for it rather than first for the default data.
    ColorBarcode(const TBarInfo& record, const RectF& frame);
    ~ColorBarcode() override;

    std::string className() const override { return "ColorBarcode"; }
    std::unique_ptr<ColorRect> makeEmpty() const override { return std::make_unique<ColorBarcode>(); }
    // A copy to draw away from the canvas, on another thread too: every
    // setting, the record, the frame and the merge data as they stand, with
    // its own overlay image and no canvas, group, undo steps or alerts. The
    // copy shares nothing it could change with this barcode; making it only
    // reads this one.
    std::unique_ptr<ColorBarcode> copyForOutput() const;
    // Makes "ColorBarcode" known to the document factory (also done when the
    // program starts); true when it is registered.
    static bool registerClass();

    // Only QR symbols carry an image over them.
    bool canDrawsImage() const override;
    // The QR correction level (0 L, 1 M, 2 Q, 3 H) QR symbols are drawn with
    // under `settings` ("QRCodeErrorLevel"; M when it holds no level).
    static int qrErrorLevel(const BarcodeSettings& settings);

    // --- the record ---------------------------------------------------------------
    TBarInfo getBarInfo() const { return _barInfo; }
    const TBarInfo& barInfo() const { return _barInfo; }
    std::int32_t barType() const { return _barInfo.type; }
    // The measured symbol height (bottom − top of BarRect).
    float barHeight() const override;
    // Applies a record's settings (data, widths, type, options); writes the
    // type and dimensions back to the user defaults and re-measures.
    void setBarInfo(const TBarInfo& record) override;
    // The undoable form the barcode panel uses; a null info applies an
    // all-zero record with the font.
    void setBarInfoObject(const BarInfo* info, const Font& font);
    // Stores the type; Pharmacode types also take the symbol's dimensions.
    void setBarType(std::int32_t type);
    void setDrawBarcode(bool on) override { _isDrawBarcode = on; }
    bool isDrawBarcode() const { return _isDrawBarcode; }
    // The address-book settings. Each setter is undoable (the step is left
    // unnamed for the caller), so that the content, the flag that says where
    // it came from, the data typed before it, the template and the vCard mode
    // go back together.
    const std::optional<std::string>& saveBarData() const { return _saveBarData; }
    void setSaveBarData(std::optional<std::string> text);
    bool useAddressData() const { return _useABData; }
    void setUseAddressData(bool on);
    bool useVCardData() const { return _useVCard; }
    void setUseVCardData(bool on);
    std::int32_t useTemplate() const { return _useTemplate; }
    void setUseTemplate(std::int32_t tag);
    // The data as a string; the UPC, EAN and bookland types completed with
    // their check digit. Empty when the data is not valid UTF-8.
    std::string getBarcodeString() const override;

    // --- human-readable text ----------------------------------------------------
    Font getFont() const;
    Font textFont() const { return getFont(); }
    Font textSize() const override { return getFont(); }
    // Undoable; writes "TextHeight" and "fontName" to the user defaults.
    void setSFont(const std::optional<Font>& font);
    // The font a font change converted (the font panel's result).
    void setFont(const Font& font) override { setSFont(font); }
    // Caps the size by the bar height, then setSFont.
    void setTextSize(const Font& font) override;
    std::optional<Colour> textColor() const override { return strokeColor(); }
    void setTextColor(const Colour& colour) override { setStrokeColor(colour); }
    float hrtOffset() const { return _barInfo.hrtOffset; }
    void setHrtOffset(float offset);
    float characterSpacing() const override { return static_cast<float>(_charSpace); }
    void setCharacterSpacing(float spacing) override;
    float maxCharacterSpacing() const;
    float lineSpacing() const override { return 0; }
    void setLineSpacing(float) override {}
    std::int32_t textAlign() const override { return static_cast<std::int32_t>(_barInfo.textAlign); }
    void setTextAlign(std::int32_t align) override;
    bool canAlign() const;
    void alignLeft() override { setTextAlign(0); }
    void alignRight() override { setTextAlign(1); }
    void alignCenter() override { setTextAlign(2); }
    void alignJustified() override { setTextAlign(3); }

    // --- PDF417 -----------------------------------------------------------------
    std::int32_t rowHeight() const;
    void setRowHeight(std::int32_t rows);
    std::int32_t codeAspect() const;
    void setCodeAspect(std::int32_t aspect);

    // --- merge data ---------------------------------------------------------------
    bool makeSeqBarData(std::int64_t n) override;
    // Records of the data file: blank-line separated blocks for the 2-D types
    // that take several lines, lines for the others.
    RecordRule recordRule() const override;
    void emptyseq_datafile() override;
    // Puts the merge value of the canvas's current record into the record.
    void modifyTextInBarinfo(TBarInfo& record);
    // Derives the counter's prefix, number (at most five digits) and suffix
    // from the data.
    void initSeqValues();
    bool isTextOnly(const TBarInfo& record) const;
    void setSequence() override;
    // Measures the symbol and sizes the frame to it.
    void updateframeSize() override;
    // The frame a record needs (the symbol plus the handle width on every
    // side), placed against the current frame by the label alignment while
    // merge data is on; the measured symbol goes to `measured` when given.
    // Types whose measuring is not wired in yet keep the current frame.
    // Measuring changes nothing in the object.
    RectF frameForRecord(const TBarInfo& record, std::optional<Rect>* measured = nullptr) const;
    // frameForRecord, applied to the object (its frame and the record's
    // measured rectangle) when setrect is on.
    RectF updateframeSize(const TBarInfo& record, bool setrect);
    // Whether the screen shows the barcode with the value of the canvas's merge
    // record (a drawn barcode with merge data, not while printing or exporting).
    bool previewsMergeRecord(const DrawingOptions& drawing) const;
    // The record drawn: the barcode's own, with the merge value of the canvas's
    // current record while the screen previews one.
    TBarInfo shownRecord(const DrawingOptions& drawing) const;
    // The record drawn for the merge record at `index` (the barcode's own
    // record when it has no merge data).
    TBarInfo recordAt(std::int64_t index) const;
    // Sizes the frame to the record shown, without an undo step; nothing
    // without a merge preview. The canvas calls it when the record shown, the
    // merge data or the barcode changes, so that drawing finds the frame ready.
    void fitFrameToShownRecord(const DrawingOptions& drawing);
    // Draws the box, then the symbol in the object's mirrored and turned frame
    // (with the current record's merge value on screen only). Drawing changes
    // nothing in the object: the frame and record it needs are computed anew.
    void drawFrame(DrawingContext& ctx, const DrawingOptions& drawing, const RectF& aRect, bool selected) override;
    // The box's bounds with the overlay image and the message of a symbol
    // that could not be drawn, which may run below a small box.
    RectF unturnedDrawnBounds(const DrawingOptions& drawing) const override;
    void printFrame(DrawingContext& ctx, const DrawingOptions& drawing, const RectF& aRect, std::int32_t label_num) override;

    // --- document -------------------------------------------------------------------
    PropertyList propertyListRepresentation() const override;
    void loadPropertyListRepresentation(const PropertyList& dict) override;

    // Replaces every occurrence of pattern, left to right without overlap.
    static std::string replaceInCString(std::string_view text, std::string_view pattern, std::string_view replacement);

    // What the engine asks of this barcode while it measures or draws it.
    BarcodeDrawingHost* drawingHost() { return &_host; }

    // --- geometry and presentation (ColorBarcodeGeometry.cpp) -----------------------
    // The aspect lock follows from the type; the overlay image never scales
    // with the box.
    bool fixRatio() const override;
    void setFixRatio(bool) override {}
    void setScaleWithBox(bool) override {}
    void setScaleWithBoxOnly(bool) override {}
    bool isResizable() const override;
    SizeF minSize() const override { return {10, 10}; }
    // Limits the size to what the symbol can fill (between its smallest and
    // largest bar dimensions); while a knob is dragged the bar dimensions
    // follow the new size.
    void setFrameBounds(const RectF& rect) override;
    void setWidth(float w) override;
    void setHeight(float h) override;
    // The bar width (thousandths of an inch) and bar height (inches) at which
    // the symbol fills the object's box. Always ends, with a dimension above 0.
    double findWidth();
    double findHeight();
    TKnob resizeByMovingKnob(TKnob knob, PointF p, const PointerEvent& event) override;
    TKnob knobUnderPoint(PointF p) const override;
    // The resize always keeps the handle margin.
    RectF resizeBox() const override { return _frameBounds.insetBy(kHandleWidth, kHandleWidth); }
    void drawSelect(DrawingContext& ctx, const DrawingOptions& drawing, const RectF& aRect) override;
    // The eight resize knobs, none while the canvas prints; no rotation knob.
    void drawHandlesInView(DrawingContext& ctx, const DrawingOptions& drawing) const override;
    // Where the overlay image of a QR symbol is drawn, or nothing without a
    // valid image.
    std::optional<RectF> overlayImageRect() const;
    void drawImage(DrawingContext& ctx, const DrawingOptions& drawing) override;
    // Draws a message in place of a symbol that cannot be drawn: Helvetica 9
    // points, dark grey, centred in the object's box inside a 10-point margin.
    // It is part of the drawing, so exports and printed labels show it too,
    // in the drawing pass's colour model. An empty message draws nothing.
    void drawText(DrawingContext& ctx, const DrawingOptions& drawing, std::string_view message);
    // The message of the last drawing of the symbol; empty when it drew none.
    const std::string& errorText() const { return _errorText; }
    // The box the message is laid out in.
    RectF errorTextRect() const;
    // An alert for the canvas to show later (never from drawing). Raised once
    // per change of the data or the type: repeating it for the same symbol
    // does nothing.
    struct Alert {
        std::string message;
        std::string detail;
    };
    void alertWithMessage(std::string_view message, std::string_view detail);
    const std::optional<Alert>& alertSheet() const { return _alertSheet; }
    // The alert waiting to be shown, handed over once.
    std::optional<Alert> takeAlertSheet();
    // An alert with the type and data of the symbol it was raised for: what a
    // copy drawn apart (copyForOutput) hands back to the barcode it came from.
    struct RaisedAlert {
        Alert alert;
        std::pair<std::int32_t, std::string> symbol;
    };
    // The alert waiting to be shown with its symbol, handed over once.
    std::optional<RaisedAlert> takeRaisedAlert();
    // Raises a copy's alert here as if this barcode had drawn the copy's
    // symbol itself: nothing when the last alert here was for that symbol.
    void raiseAlert(RaisedAlert raised);
    // The labels whose output drawing (print, export) found no symbol since
    // the last take: the record (counted from 0) and the alert message of
    // each. Screen drawings leave nothing here.
    std::map<std::int64_t, std::string> takeFailedOutputRecords();

private:
    // `measure` off leaves the frame as given, for a record that follows at once.
    ColorBarcode(const RectF& frame, bool measure);
    // copyForOutput's copy (the host points at the copy itself).
    ColorBarcode(const ColorBarcode& other);
    class Host final : public BarcodeDrawingHost {
    public:
        explicit Host(ColorBarcode& owner) : _owner(owner) {}
        Font getFont() const override { return _owner.getFont(); }
        Colour strokeColor() const override;
        double characterSpacing() const override { return _owner._charSpace; }

    private:
        ColorBarcode& _owner;
    };

    // The canvas's drawing value as it stands (DrawingOptions::standalone()
    // without a canvas): what measuring outside a drawing pass is made with.
    DrawingOptions measuringOptions() const;
    // Replaces the data keeping the record's invariants.
    void setData(std::string_view bytes) { _barInfo.setData(bytes); }
    // The bar dimensions a knob drag found, with their inverse on the undo
    // stack beside the frame's (undoing the frame alone would leave a symbol
    // that no longer fits it).
    void setBarDimensions(double barH, double barW, double spaceW);

    TBarInfo _barInfo;
    bool _isDrawBarcode = false;
    std::optional<std::string> _saveBarData;
    bool _useABData = false;
    bool _useVCard = false;
    std::int32_t _useTemplate = 0;
    double _charSpace = 0;
    Host _host{*this};
    std::string _errorText;
    std::optional<Alert> _alertSheet;
    // The type and data of the symbol the last alert sheet was raised for.
    std::optional<std::pair<std::int32_t, std::string>> _alertSheetFor;
    // The alert message of the drawing under way, when it made no symbol.
    std::optional<std::string> _drawingAlert;
    // The record printFrame is drawing, for the failures noted meanwhile.
    std::optional<std::int64_t> _printedRecord;
    std::map<std::int64_t, std::string> _failedOutputRecords;
};
