/*
 * Applies one edit to a run of barcodes by copying each record, changing the copy and writing it
 * back, while the caller's rules decide which are skipped, how undo is grouped and what runs
 * around the writes.
 */
#include "canvas/BarcodeEdit.h"

#include "barcode/ColorBarcode.h"
#include "barcodeengine/BarInfo.h"
#include "platform/Bundle.h"
#include "platform/UndoManager.h"

std::size_t applyBarcodeEdit(std::span<ColorBarcode* const> barcodes, const std::function<bool(TBarInfo&)>& edit,
                             const BarcodeEditRules& rules) {
    UndoManager* step = rules.ownStep;
    if (step) step->beginUndoGrouping();
    std::size_t changed = 0;
    for (ColorBarcode* barcode : barcodes) {
        if (rules.takes && !rules.takes(*barcode)) continue;
        TBarInfo record = barcode->getBarInfo();
        if (!edit(record)) continue;
        if (rules.beforeWrite) rules.beforeWrite(*barcode);
        const BarInfo info(record);
        // A record without a font is written with the barcode's current one.
        barcode->setBarInfoObject(&info, record.font ? *record.font : barcode->getFont());
        if (rules.afterWrite) rules.afterWrite(*barcode, record);
        ++changed;
    }
    // The name lands on this step while its group is still open.
    if (step && rules.stepName && changed > 0)
        step->setActionName(Bundle::main().localizedString(rules.stepName, {}, "UndoStrings"));
    // Closes the group even when nothing changed, to pair with the begin above.
    if (step) step->endUndoGrouping();
    if (rules.storeDefaults) rules.storeDefaults();
    return changed;
}
