// The fuzz target's path with mutated and truncated documents, so that every
// test run covers opening hostile files.

#include "support/ByteMutation.h"
#include "FakeDocumentPorts.h"

#include "fuzz/DocumentInput.h"

#include <cstring>
#include <random>

namespace {

// The loops state no expectations of their own, so a wrong result has to surface inside
// document_fuzz::feed. The unmutated document goes in first in each format, as the baseline the
// mutated rounds start from.
TEST_F(DocumentFixture, MutatedDocumentsAreRefusedWholeOrOpenWhole) {
    makeSampleDocument();
    for (PlistFormat format : {PlistFormat::Binary, PlistFormat::Xml}) {
        const PlistData full = drawDocumentDictionaryForGraphics(view->document(), view->getRects()).serialize(format).value();
        document_fuzz::feed(full.data(), full.size());

        // Seeded inside the format loop, so the XML rounds do not depend on how many numbers the
        // binary rounds drew.
        std::mt19937 rng(20261218);  // fixed: the same inputs on every run
        for (int round = 0; round < 200; ++round) {
            PlistData bytes = full;
            mutateBytes(bytes, rng);
            document_fuzz::feed(bytes.data(), bytes.size());
        }
    }
    // Values of the right key but the wrong kind or size.
    std::string text;
    {
        // The swaps below are plain text replacements, so they need the XML form.
        const PlistData xml = drawDocumentDictionaryForGraphics(view->document(), view->getRects()).serialize(PlistFormat::Xml).value();
        text.assign(xml.begin(), xml.end());
    }
    // The tabs and line breaks are part of what is searched for: these strings must match the
    // serializer's indentation exactly.
    const std::pair<const char*, const char*> swaps[] = {
        {"<key>number</key>\n\t\t\t<string>3</string>", "<key>number</key>\n\t\t\t<string>99999</string>"},
        {"<key>number_down</key>\n\t\t\t<string>2</string>", "<key>number_down</key>\n\t\t\t<string>-4</string>"},
        {"<integer>1</integer>", "<real>nan</real>"},
        {"<key>GroupContents</key>", "<key>GroupContents</key><string>0,0,0</string><key>x</key>"},
        {"<key>ObjectsList</key>\n\t<array>", "<key>ObjectsList</key>\n\t<array><dict><key>Class</key><string>Group</string></dict>"},
    };
    for (const auto& [from, to] : swaps) {
        std::string changed = text;
        const std::size_t at = changed.find(from);
        // A swap that matched nothing would feed the unchanged document and test nothing, so it
        // fails here with the text it looked for.
        ASSERT_NE(at, std::string::npos) << from;
        changed.replace(at, std::strlen(from), to);
        document_fuzz::feed(reinterpret_cast<const std::uint8_t*>(changed.data()), changed.size());
    }
}

}  // namespace
