#pragma once
// Recording stand-ins for the document file panels, a fixture that plugs them
// into the output fixture's canvas, and a sample document holding every kind
// of content a file carries.

#include "FakeOutputPorts.h"

#include "document/DocumentDictionary.h"
#include "labelstock/MeasurementUnit.h"
#include "objects/ColorLine.h"
#include "objects/ColorOval.h"
#include "objects/Group.h"
#include "print/PageSetup.h"


// The output fixture's dialogs: questions, confirmations, the export and
// the document file panels, each waiting for the test's answer.
using DocumentDialogs = ExportDialogs;

// What a canvas holds as a document, for comparing before and after.
struct DocumentState {
    PropertyList dictionary;  // objects, groups, label with flags, unit, page setup, bookmarks
    std::string path;
    bool changed = false;
    std::size_t undoSteps = 0;
    friend bool operator==(const DocumentState&, const DocumentState&) = default;
};

struct DocumentFixture : OutputFixture {
    DocumentDialogs documentDialogs;

    void SetUp() override {
        OutputFixture::SetUp();
        view->setDialogPort(&documentDialogs);
    }

    DocumentState state() const {
        return {drawDocumentDictionaryForGraphics(view->document(), view->getRects()), view->getFilePath(), view->isChanged(),
                undo.undoCount()};
    }

    // A document of every kind of content: a 3 × 2 format of its own with
    // two cells skipped, a text box, an oval and a line grouped, a Code 128
    // barcode, centimetres, landscape A4 and two bookmarks, one of them a
    // path that is no UTF-8.
    void makeSampleDocument() {
        TLabel label;
        label.setname("Sample 3x2");
        label.setwidth(2.5f);
        label.setheight(1.25f);
        label.setnum_label(3);
        label.setnum_downlabel(2);
        label.setshape(kLabelShapeRounded);
        label.setround_param(0.1f);
        view->setTLabel(label, true);
        view->getEnableLabelFlags()[1] = 1;
        view->getEnableLabelFlags()[4] = 1;

        auto text = add({10, 10, 80, 30});
        text->setEdit(true);
        text->setContents(std::string_view("Ünïcødé 条形码"));
        auto oval = std::make_shared<ColorOval>(RectF{100, 10, 40, 20});
        auto line = std::make_shared<ColorLine>(RectF{10, 50, 50, 10});
        view->insertGraphic(oval, 1);
        view->insertGraphic(line, 2);
        view->group_({oval, line}, true);
        addNumberedBarcode({120, 40, 10, 10}, false);
        view->clearSelection();

        view->setMeasure(MeasurementUnit(UnitKind::Centimeters).measure());
        view->setPageSetup(PageSetup(SizeF{PageSetup::kA4.height, PageSetup::kA4.width}, 1));
        view->addBookmark(PlistData{'/', 't', 'm', 'p', '/', 'a', '.', 't', 'x', 't'});
        view->addBookmark(PlistData{'/', 0xff, 0xfe, '.', 'x', 'l', 's', 'x'});
        undo.removeAllActions();
        view->wasChanged();
    }
};
