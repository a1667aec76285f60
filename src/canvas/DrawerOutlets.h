#pragma once
// What the canvas asks of the two option panes beside it, the graphic-options
// pane and the barcode pane, and the records the barcode pane writes into the
// selection. The panes implement these (src/panels); the canvas holds them as
// outlets (RectsView::setGraphicOptDrawerOutlet, setBarcodeOptDrawerOutlet),
// not owned. The unit change reaches them through DrawerServices
// (MeasurementServices.h).

#include "objects/Sequence.h"

#include <cstdint>
#include <string>

// The sequence record the barcode pane exchanges with the selected objects:
// the drawing objects' own numbering settings.
using TSequence = Sequence;

// The fields of a barcode record (TBarInfo) that the barcode pane fills, as a
// set: a change writes only the fields of the control that changed into each
// selected barcode's own record.
enum BarInfoField : std::uint32_t {
    BarFieldData = 1u << 0,         // the data, its length byte and strlength
    BarFieldType = 1u << 1,         // the symbology; the barcode's own widths are then
                                    //   kept within the pane's ranges (kDrawerBarWidth...)
    BarFieldWidth = 1u << 2,        // barW and spaceW
    BarFieldWidthAdjust = 1u << 3,  // widthAdjust
    BarFieldHeight = 1u << 4,       // barH
    BarFieldCharGap = 1u << 5,      // chargap (the Code 39 gap)
    BarFieldAttachment = 1u << 6,   // attachment (the bookland prefix)
    BarFieldHRT = 1u << 7,
    BarFieldSSymbol = 1u << 8,
    BarFieldESymbol = 1u << 9,
    BarFieldPrintChChar = 1u << 10,
    BarFieldCheckSymb = 1u << 11,
    BarFieldBearers = 1u << 12,
    BarFieldISBNFormat = 1u << 13,
};

// The fields of a sequence record the pane fills, as a set.
enum SequenceField : std::uint32_t {
    SequenceFieldPresent = 1u << 0,
    SequenceFieldPrefix = 1u << 1,
    SequenceFieldCounter = 1u << 2,
    SequenceFieldPostamble = 1u << 3,
    SequenceFieldIncrement = 1u << 4,
    SequenceFieldRepeat = 1u << 5,
    SequenceFieldTextOnly = 1u << 6,
    SequenceFieldIsFile = 1u << 7,
    SequenceFieldPath = 1u << 8,
};

// The bar width the pane offers, in thousandths of an inch: narrower bars do
// not print reliably, wider ones make symbols wider than a label. The width
// adjustment runs from minus half the bar width to 0.
inline constexpr double kDrawerBarWidthMinimum = 8;
inline constexpr double kDrawerBarWidthMaximum = 50;

// Shown or hidden by the View menu; the window reveals it with a slide.
class DrawerPaneServices {
public:
    virtual ~DrawerPaneServices() = default;
    virtual bool isShown() const = 0;
    // Shows or hides the pane; a pane that comes into sight reloads its
    // controls from the selection.
    virtual void setShown(bool shown) = 0;
};

// The graphic-options pane (stroke, fill, line width, image, angle).
class GraphicOptDrawerServices : public DrawerPaneServices {
public:
    // Reloads the controls from the selection while the pane is shown
    // (setObjOptDrawerItemsState); hidden, it does nothing.
    virtual void setObjOptDrawerItemsState() = 0;
};

// The barcode pane (symbology, dimensions, text options, numbering).
class BarcodeOptDrawerServices : public DrawerPaneServices {
public:
    // Reloads the barcode controls from the first selected barcode and the
    // sequence controls from the first numbering object, while shown.
    virtual void refresh() = 0;
    // The action of the pane's control with this tag, on the state it shows.
    virtual void barcodeDidChange(int tag) = 0;
    // The data file chosen for the sequence: the path field shows it and the
    // selected numbering objects take it.
    virtual void setDataFilePath(const std::string& path) = 0;
};
