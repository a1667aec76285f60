#pragma once
// What drawing objects ask of the inspector panels. The panels implement these;
// objects reach them through their canvas (RectsViewServices::objectInfoOutlet
// and barcodeInfoOutlet) and never hold them themselves.

// The object inspector.
class ObjectInfoServices {
public:
    virtual ~ObjectInfoServices() = default;
    // Reloads the text controls (size, colour, font, alignment, kerning, leading)
    // from the first selected object.
    virtual void updateFontValues() = 0;
    // Enables the text controls that fit the selected objects.
    virtual void enableText() = 0;
    // Reloads the geometry fields (origin, size, angle) and the fix-ratio and
    // mirror check boxes from the selection.
    virtual void updateObjectValues() = 0;
};

// The barcode panel.
class BarcodeInfoServices {
public:
    virtual ~BarcodeInfoServices() = default;
    // Reloads the numbering controls from the Sequence of the first selected
    // plain object or barcode, or empties them.
    virtual void updateCounterValues() = 0;
};
