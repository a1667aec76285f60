#pragma once
// A menu command: the action it sends (the member name of the action,
// "alignLeft", "showTextFont", "copy", "addBarcodeType") and the item's tag,
// as the validation code sees it; and, for menus the core builds itself (the
// barcode tool's symbology menu), the title shown and the check mark.

#include <string>
#include <utility>

struct MenuItem {
    MenuItem() = default;
    MenuItem(std::string action_, int tag_ = 0, std::string title_ = {}, bool checked_ = false)
        : action(std::move(action_)), tag(tag_), title(std::move(title_)), checked(checked_) {}

    std::string action;
    int tag = 0;
    std::string title;
    bool checked = false;
};
