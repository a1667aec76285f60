#pragma once
// What the canvas asks of the inspector panels. The panels implement these;
// the canvas holds them as its outlets (RectsView::objectInfoOutlet and
// barcodeInfoOutlet) and tells them what an object's change means for them
// (ObjectHost::objectChanged). Both panels read the canvas's selection, which
// they hold by reference.

// The point sizes the inspector's text-size control accepts, both inclusive
// and whole numbers: a font change from the font panel keeps inside them.
struct TextSizeRange {
    int minimum = 0;
    int maximum = 0;
    bool contains(double size) const { return size >= minimum && size <= maximum; }
};

// The object inspector.
class ObjectInfoServices {
public:
    virtual ~ObjectInfoServices() = default;
    // Reloads every field from the selection and enables the controls that
    // fit it: after each change of the selection or of an object.
    virtual void refresh() = 0;
    // Enables the geometry, line, fill, shadow, image, alignment and text
    // controls that fit the selection (after grouping and ungrouping).
    virtual void enableControls() = 0;
    // Reloads the geometry, graphic, image and font fields (the rulers' refresh).
    virtual void updateValues() = 0;
    // Reloads the text controls (size, colour, font, alignment, kerning, leading)
    // from the first selected object.
    virtual void updateFontValues() = 0;
    // Enables the text controls that fit the selected objects.
    virtual void enableText() = 0;
    // Reloads the geometry fields (origin, size, angle) and the fix-ratio and
    // mirror check boxes from the selection.
    virtual void updateObjectValues() = 0;
    // Aligns the selection's edges or centres, or gives it one size; the code
    // is the tag of the command that asked.
    virtual void alignObjectEdges(int code) = 0;
    virtual void setObjectSize(int code) = 0;
    virtual TextSizeRange textSizeRange() const = 0;
};

// The barcode panel.
class BarcodeInfoServices {
public:
    virtual ~BarcodeInfoServices() = default;
    // Reloads every field from the selection.
    virtual void refresh() = 0;
    // Reloads the numbering controls from the Sequence of the first selected
    // plain object or barcode, or empties them.
    virtual void updateCounterValues() = 0;
    // Enables the numbering controls that fit the first selected plain object
    // or barcode (after a workbook was read or a numbering setting changed).
    virtual void enableSerializeControls() {}
    // Gives the keyboard back to the canvas (after a numbering action).
    virtual void makeRectViewKey() {}
};
