// The objects the window tests put on the label. Apart from GuiDriver.cpp:
// the barcode's headers and Xlib's both name a type Font.

#include "GuiDriver.h"

#include "barcodeengine/BarcodeTypes.h"
#include "barcode/ColorBarcode.h"
#include "platform/UndoManager.h"

std::shared_ptr<ColorBarcode> GuiSession::placeBarcode(int type, const std::string& data, RectF frame) {
    auto b = std::make_shared<ColorBarcode>(frame);
    TBarInfo record = b->getBarInfo();
    record.type = static_cast<std::int16_t>(type);
    record.setData(data);
    b->setBarInfo(record);
    b->setBarType(type);
    b->setDrawBarcode(true);
    view().insertGraphic(b, static_cast<std::int64_t>(view().getRects().size()));
    view().undoManager()->removeAllActions();
    return b;
}
