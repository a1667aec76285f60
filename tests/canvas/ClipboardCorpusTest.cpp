// The fuzz target's path with mutated and truncated clipboard data, so that
// every test run covers pasting hostile input.

#include "support/ByteMutation.h"
#include "FakePorts.h"

#include "barcode/ColorBarcode.h"
#include "barcodeengine/BarcodeTypes.h"
#include "document/DocumentDictionary.h"
#include "fuzz/ClipboardInput.h"
#include "objects/ColorLine.h"
#include "objects/ColorOval.h"

#include <cstring>
#include <random>

namespace {

// What a copy of a few objects of every class, two of them grouped, puts on
// the clipboard.
PlistData sampleClipboard(CanvasFixture& f) {
    auto text = f.add({10, 10, 80, 30});
    text->setEdit(true);
    text->setContents("Ünïcødé 条形码");
    auto oval = std::make_shared<ColorOval>(RectF{100, 10, 40, 20});
    auto line = std::make_shared<ColorLine>(RectF{10, 60, 50, 10});
    auto barcode = std::make_shared<ColorBarcode>(RectF{150, 10, 60, 60});
    barcode->setBarType(kQRCode);
    for (const GraphicPtr& o : {GraphicPtr(oval), GraphicPtr(line), GraphicPtr(barcode)})
        f.view->insertGraphic(o, static_cast<std::int64_t>(f.view->getRects().size()));
    f.view->group_({oval, line}, true);
    return drawDocumentDataForGraphics(f.view->document(), f.view->getRects()).value();
}

TEST_F(CanvasFixture, MutatedClipboardDataNeverBreaksTheCanvas) {
    const PlistData full = sampleClipboard(*this);
    const RebuiltGraphics sample = graphicsFromDrawDocumentDictionary(*view, *drawDocumentDictionaryFromData(full));
    ASSERT_EQ(sample.objects.size(), 4u);
    ASSERT_EQ(sample.groups.size(), 1u);
    clipboard_fuzz::feed(full.data(), full.size());

    std::mt19937 rng(20261217);  // fixed: the same inputs on every run
    for (int round = 0; round < 300; ++round) {
        PlistData bytes = full;
        mutateBytes(bytes, rng);
        clipboard_fuzz::feed(bytes.data(), bytes.size());
    }
    // Numbers in the right places but of the wrong kind or size.
    std::string text(full.begin(), full.end());
    for (const char* from : {"0,1", "<string>1</string>"}) {
        for (const char* to : {"-1,99999999999999999999", "<real>nan</real>", "1,1,1,1"}) {
            std::string changed = text;
            if (std::size_t at = changed.find(from); at != std::string::npos) changed.replace(at, std::strlen(from), to);
            clipboard_fuzz::feed(reinterpret_cast<const std::uint8_t*>(changed.data()), changed.size());
        }
    }
}

}  // namespace
