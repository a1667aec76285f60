#pragma once
// A menu command as the validation code sees it: the action it sends (the
// member name of the action, "alignLeft", "showTextFont", "copy") and the
// item's tag.

#include <string>

struct MenuItem {
    std::string action;
    int tag = 0;
};
