#pragma once
// One edit of barcode records, the way the barcode panel and the barcode pane
// both make it: each barcode that takes the edit gets a copy of its own
// record, changed by the edit and handed back through
// ColorBarcode::setBarInfoObject, which records the barcode's undo, keeps its
// font and measures it again. A barcode whose record the edit leaves as it was
// records nothing, so an edit that changes nothing leaves no undo step.
//
// The panel and the pane differ only in the rules they give: which barcodes
// take the edit, how the undo step is made and named, the user defaults
// stored for new barcodes, and what follows each write.

#include "barcodeengine/TBarInfo.h"

#include <cstddef>
#include <functional>
#include <span>

class ColorBarcode;
class UndoManager;

struct BarcodeEditRules {
    // Which of the barcodes given take the edit (empty: every one).
    std::function<bool(const ColorBarcode&)> takes;
    // The undo step: without a manager the changes join the group the caller
    // holds open; with one they are one step of their own in it, named by the
    // "UndoStrings" key `stepName` when one is given and something changed.
    UndoManager* ownStep = nullptr;
    const char* stepName = nullptr;
    // Run once after the barcodes took the edit, whether or not one changed:
    // what new barcodes start with.
    std::function<void()> storeDefaults;
    // Run for each barcode whose record changes, just before it takes the
    // new record and just after, with the record it took.
    std::function<void(ColorBarcode&)> beforeWrite;
    std::function<void(ColorBarcode&, const TBarInfo& written)> afterWrite;
};

// `edit` changes a copy of one record and answers whether it changed it.
// Answers how many barcodes took a changed record.
std::size_t applyBarcodeEdit(std::span<ColorBarcode* const> barcodes, const std::function<bool(TBarInfo&)>& edit,
                             const BarcodeEditRules& rules = {});
