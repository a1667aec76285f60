// The barcode panel's address-book content on a real canvas, with contacts
// read from vCard files in the contacts folder of a data folder of the
// test's own: the people table, its groups and search, the texts the
// templates put into two-dimensional codes (read back by zxing-cpp), each
// barcode's own typed data, the undo steps, and content too long to keep.

#include "BarcodePanelFixture.h"

#include "barcodeengine/BarcodeTypes.h"
#include "localisation/Language.h"
#include "localisation/TextFormat.h"
#include "panels/PeopleList.h"
#include "panels/QRTemplates.h"
#include "platform/FileUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using C = BarcodeInfoControl;

const std::string kJohnCard = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;John\r\nFN:John  Doe\r\nEND:VCARD";
const std::string kLongOrganisation(5000, 'x');

class AddressBookContent : public BarcodePanelFixture {
protected:
    void SetUp() override {
        BarcodePanelFixture::SetUp();
        if (const char* data = std::getenv("XDG_DATA_HOME")) savedDataHome = data;
        dataHome = std::filesystem::path(::testing::TempDir()) /
                   ("data-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dataHome);
        setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
        std::filesystem::create_directories(Contacts::defaultFolder());
        ASSERT_TRUE(writeFileAtomically(Contacts::defaultFolder() / "people.vcf",
                                        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;John\r\nEND:VCARD\r\n"
                                        "BEGIN:VCARD\r\nN:Smith;Amy\r\nCATEGORIES:Friends\r\nEND:VCARD\r\n"
                                        "BEGIN:VCARD\r\nORG:Acme\r\nCATEGORIES:Clients\r\nEND:VCARD\r\n"
                                        "BEGIN:VCARD\r\nN:Card;Long\r\nORG:" + kLongOrganisation +
                                            "\r\nCATEGORIES:Friends\r\nEND:VCARD\r\n"));
        usePeopleIn(Contacts::defaultFolder());
    }
    void TearDown() override {
        info->setPeopleList(nullptr);
        people.reset();
        contacts.reset();
        BarcodePanelFixture::TearDown();
        if (savedDataHome) setenv("XDG_DATA_HOME", savedDataHome->c_str(), 1);
        std::filesystem::remove_all(dataHome);
    }
    void usePeopleIn(const std::filesystem::path& folder) {
        info->setPeopleList(nullptr);
        contacts = std::make_unique<Contacts>(folder);
        people = std::make_unique<PeopleList>(*contacts);
        info->setPeopleList(people.get());
    }
    // The names of the table's rows, shown or not.
    std::vector<std::string> rows() const {
        std::vector<std::string> names;
        for (int row = 0; row < info->numberOfRows(); ++row) names.push_back(people->objectValue(row));
        return names;
    }
    // The row that shows this name; −1 when none does.
    int rowOf(const std::string& name) const {
        const std::vector<std::string> names = rows();
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return static_cast<int>(i);
        return -1;
    }
    // A two-dimensional code with a template chosen and the full vCard as its mode.
    std::shared_ptr<ColorBarcode> cardBarcode(int type, const std::string& data, int templateTag) {
        auto b = barcode(type, data);
        b->setUseTemplate(templateTag);
        b->setUseVCardData(true);
        undo.removeAllActions();
        return b;
    }

    std::filesystem::path dataHome;
    std::optional<std::string> savedDataHome;
    std::unique_ptr<Contacts> contacts;
    std::unique_ptr<PeopleList> people;
};

// The user's road: the box on, the vCard template, a search for "OE", John
// Doe chosen, the values-only mode; then no row and a text-message template.
// What the code carries is what zxing-cpp reads from the drawn symbol.
TEST_F(AddressBookContent, ContactAndTemplateTextsReachTheSymbol) {
    EXPECT_EQ(info->groupItems(),
              (std::vector<BarcodeInfo::PopUpItem>{{"All", 0}, {"Clients", 1}, {"Friends", 2}}));
    EXPECT_EQ(rows(), (std::vector<std::string>{"Acme", "Amy Smith", "John Doe", "Long Card"}));
    EXPECT_EQ(shown(C::abtable).state, 0) << "set-up selects the first person";
    EXPECT_EQ(info->peoplePlaceholder(), "");
    EXPECT_EQ(info->objectValue(0), "") << "the table is hidden without a two-dimensional code";

    auto qr = barcode(kQRCode, "typed");
    select({qr});
    EXPECT_TRUE(shown(C::btnABdata).enabled);
    EXPECT_FALSE(shown(C::pbQRCodeTemplate).enabled) << "templates follow the box";

    // A new barcode starts with the vCard template, values only: the first
    // person's card, its data typed before kept aside.
    EXPECT_EQ(qr->useTemplate(), QRTemplateVCard);
    info->toggle(C::btnABdata);
    endEvent();
    EXPECT_TRUE(qr->useAddressData());
    EXPECT_EQ(shown(C::mxABDataMode).state, 1);
    EXPECT_EQ(qr->barInfo().data(), "Acme");
    EXPECT_EQ(qr->saveBarData(), std::optional<std::string>("typed"));
    EXPECT_TRUE(shown(C::pbQRCodeTemplate).enabled);
    EXPECT_FALSE(shown(C::abtable).hidden);
    EXPECT_EQ(info->objectValue(0), "Acme");
    EXPECT_TRUE(shown(C::abSearchField).enabled);
    info->takeIndex(C::mxABDataMode, 0);
    endEvent();
    EXPECT_TRUE(qr->useVCardData());
    EXPECT_EQ(qr->barInfo().data(), "BEGIN:VCARD\r\nVERSION:3.0\r\nORG:Acme\r\nEND:VCARD");

    info->controlTextDidChange(C::abSearchField, "OE");
    EXPECT_EQ(rows(), std::vector<std::string>{"John Doe"});
    EXPECT_EQ(shown(C::abtable).state, -1) << "searching deselects";
    EXPECT_TRUE(port.changed.count(C::abtable));
    info->takeIndex(C::abtable, 0);
    endEvent();
    EXPECT_EQ(qr->barInfo().data(), kJohnCard);
    EXPECT_EQ(shown(C::tvBarData).text, kJohnCard);
    EXPECT_EQ(Settings::standard().stringForKey("BarcodeDataString"), kJohnCard);

    info->takeIndex(C::mxABDataMode, 1);
    endEvent();
    EXPECT_FALSE(qr->useVCardData());
    EXPECT_EQ(qr->barInfo().data(), "Doe;John\r\nJohn  Doe");
    ZXing::Result read = readDrawn(*qr);
    ASSERT_TRUE(read.isValid());
    EXPECT_EQ(read.text(), "Doe;John\r\nJohn  Doe");
    info->takeIndex(C::mxABDataMode, 0);
    read = readDrawn(*qr);
    ASSERT_TRUE(read.isValid());
    EXPECT_EQ(read.text(), kJohnCard);

    // Editing the search leaves no row selected: the phone templates write
    // their stand-in number.
    info->controlTextDidChange(C::abSearchField, "");
    EXPECT_EQ(rows().size(), 4u);
    info->takeTag(C::pbQRCodeTemplate, QRTemplateTextMessage);
    endEvent();
    EXPECT_EQ(qr->useTemplate(), QRTemplateTextMessage);
    EXPECT_EQ(QRTemplates::defaultTemplate(), QRTemplateTextMessage) << "new barcodes start with it";
    EXPECT_EQ(qr->barInfo().data(), "smsto:pnonenumber:message");
    EXPECT_TRUE(shown(C::abtable).hidden) << "a message template shows no people";
    read = readDrawn(*qr);
    ASSERT_TRUE(read.isValid());
    EXPECT_EQ(read.text(), "smsto:pnonenumber:message");
}

// Two barcodes, each with data of its own: the box on saves each one's data
// and gives both the content; the box off gives each its own data back.
// Either is one undo step that brings back flags, data, template and mode.
TEST_F(AddressBookContent, EachBarcodeKeepsItsOwnData) {
    auto qr = cardBarcode(kQRCode, "FIRST", QRTemplatePhone);
    auto aztec = cardBarcode(kAztec, "SECOND", QRTemplateNone);
    select({qr, aztec});

    info->toggle(C::btnABdata);
    endEvent();
    for (const auto& b : {qr, aztec}) {
        EXPECT_TRUE(b->useAddressData());
        EXPECT_EQ(b->barInfo().data(), "tel:pnonenumber");  // Acme, the first person, has no phone
        EXPECT_EQ(b->useTemplate(), QRTemplatePhone);
    }
    EXPECT_EQ(qr->saveBarData(), std::optional<std::string>("FIRST"));
    EXPECT_EQ(aztec->saveBarData(), std::optional<std::string>("SECOND"));
    EXPECT_EQ(undo.undoCount(), 1u);

    info->toggle(C::btnABdata);
    endEvent();
    EXPECT_EQ(qr->barInfo().data(), "FIRST");
    EXPECT_EQ(aztec->barInfo().data(), "SECOND");
    EXPECT_FALSE(qr->useAddressData());
    EXPECT_FALSE(aztec->useAddressData());
    EXPECT_EQ(shown(C::tvBarData).text, "FIRST");
    EXPECT_EQ(shown(C::btnABdata).state, 0);
    EXPECT_EQ(undo.undoCount(), 2u);

    // Undoing the box off brings back both flags and both contents.
    ASSERT_TRUE(view->undo());
    for (const auto& b : {qr, aztec}) {
        EXPECT_TRUE(b->useAddressData());
        EXPECT_EQ(b->barInfo().data(), "tel:pnonenumber");
    }
    EXPECT_EQ(shown(C::btnABdata).state, 1);
    // Undoing the box on brings back each one's data, saved data and template.
    ASSERT_TRUE(view->undo());
    EXPECT_EQ(qr->barInfo().data(), "FIRST");
    EXPECT_EQ(aztec->barInfo().data(), "SECOND");
    EXPECT_FALSE(qr->useAddressData());
    EXPECT_FALSE(aztec->saveBarData());
    EXPECT_EQ(aztec->useTemplate(), QRTemplateNone);
    ASSERT_TRUE(view->redo());
    EXPECT_EQ(aztec->saveBarData(), std::optional<std::string>("SECOND"));

    // A template or mode change is one step too.
    info->takeTag(C::pbQRCodeTemplate, QRTemplateMECARD);
    endEvent();
    EXPECT_EQ(aztec->barInfo().data(), "MECARD:;");
    ASSERT_TRUE(view->undo());
    EXPECT_EQ(aztec->barInfo().data(), "tel:pnonenumber");
    EXPECT_EQ(aztec->useTemplate(), QRTemplatePhone);
    EXPECT_EQ(shown(C::pbQRCodeTemplate).state, QRTemplatePhone);
}

// Content longer than a barcode holds is refused with an alert naming its
// size: the box, the mode, the row and the template change nothing.
TEST_F(AddressBookContent, ContentTooLongChangesNothing) {
    auto qr = cardBarcode(kQRCode, "FIRST", QRTemplateVCard);
    auto aztec = cardBarcode(kAztec, "SECOND", QRTemplateVCard);
    select({qr, aztec});
    info->takeIndex(C::abtable, rowOf("Long Card"));  // hidden while the box is off: not taken
    EXPECT_EQ(shown(C::abtable).state, 0);
    people->selectRow(rowOf("Long Card"));
    const std::string longCard = QRTemplates::templateByType(QRTemplateVCard, people->abPerson().get());
    ASSERT_GT(longCard.size(), BarcodeInfo::kMaxContentBytes);

    auto unchanged = [&] {
        EXPECT_EQ(qr->barInfo().data(), "FIRST");
        EXPECT_EQ(aztec->barInfo().data(), "SECOND");
        EXPECT_FALSE(qr->useAddressData());
        EXPECT_FALSE(aztec->useAddressData());
        EXPECT_FALSE(qr->saveBarData());
        EXPECT_EQ(qr->useTemplate(), QRTemplateVCard);
        EXPECT_EQ(undo.undoCount(), 0u);
    };
    port.changed.clear();
    info->toggle(C::btnABdata);
    endEvent();
    unchanged();
    EXPECT_EQ(shown(C::btnABdata).state, 0);
    EXPECT_TRUE(port.changed.count(C::btnABdata)) << "the box shows off again";
    ASSERT_EQ(dialogs.alerts.size(), 1u);
    EXPECT_EQ(dialogs.alerts[0].first, "Content Too Long");
    EXPECT_NE(dialogs.alerts[0].second.find(std::to_string(longCard.size())), std::string::npos);
    EXPECT_NE(dialogs.alerts[0].second.find("4095"), std::string::npos);

    // With John chosen the box goes on; choosing the long card then, or a
    // template that writes it, is refused alike.
    people->selectRow(rowOf("John Doe"));
    info->toggle(C::btnABdata);
    endEvent();
    ASSERT_EQ(qr->barInfo().data(), kJohnCard);
    undo.removeAllActions();
    QRTemplates::setDefaultTemplate(QRTemplateVCard);
    info->takeIndex(C::abtable, rowOf("Long Card"));
    info->takeIndex(C::mxABDataMode, 1);
    info->takeTag(C::pbQRCodeTemplate, QRTemplateXCard);
    endEvent();
    EXPECT_EQ(dialogs.alerts.size(), 4u);
    for (const auto& b : {qr, aztec}) {
        EXPECT_EQ(b->barInfo().data(), kJohnCard);
        EXPECT_TRUE(b->useVCardData());
        EXPECT_EQ(b->useTemplate(), QRTemplateVCard);
    }
    EXPECT_EQ(QRTemplates::defaultTemplate(), QRTemplateVCard);
    EXPECT_EQ(shown(C::pbQRCodeTemplate).state, QRTemplateVCard);
    EXPECT_EQ(shown(C::mxABDataMode).state, 0);
    EXPECT_EQ(undo.undoCount(), 0u);
}

// A group lists its members alone and leaves no row selected; an empty
// address book says where vCard files go and offers no box.
TEST_F(AddressBookContent, GroupsAndAnEmptyAddressBook) {
    auto qr = cardBarcode(kQRCode, "typed", QRTemplateVCard);
    qr->setUseAddressData(true);
    select({qr});
    ASSERT_TRUE(shown(C::abGroups).enabled);
    info->takeTag(C::abGroups, 2);
    EXPECT_EQ(shown(C::abGroups).state, 2);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Amy Smith", "Long Card"}));
    EXPECT_EQ(shown(C::abtable).state, -1);
    info->takeTag(C::abGroups, 7);  // no such item
    EXPECT_EQ(shown(C::abGroups).state, 2);
    info->takeTag(C::abGroups, 0);
    EXPECT_EQ(rows().size(), 4u);

    const std::filesystem::path empty = dataHome / "empty";
    std::filesystem::create_directories(empty);
    usePeopleIn(empty);
    select({qr});
    EXPECT_EQ(info->numberOfRows(), 0);
    EXPECT_EQ(shown(C::abtable).state, -1);
    EXPECT_FALSE(shown(C::btnABdata).enabled);
    const std::string placeholder = info->peoplePlaceholder();
    EXPECT_NE(placeholder.find(empty.string()), std::string::npos) << placeholder;
    EXPECT_NE(placeholder.find(".vcf"), std::string::npos) << placeholder;
}

// The folder changed while the program runs: a card added to an empty book
// enables the box; a new group joins the pop-up with the chosen group kept by
// its name; people added are listed when the group shown is chosen again.
TEST_F(AddressBookContent, TheControlsFollowTheContactsFolder) {
    const std::filesystem::path folder = dataHome / "later";
    std::filesystem::create_directories(folder);
    usePeopleIn(folder);
    auto qr = cardBarcode(kQRCode, "typed", QRTemplateVCard);
    select({qr});
    EXPECT_FALSE(shown(C::btnABdata).enabled);
    EXPECT_FALSE(info->followContactsFolder()) << "nothing changed";

    ASSERT_TRUE(writeFileAtomically(folder / "a.vcf", "BEGIN:VCARD\r\nN:Doe;John\r\nCATEGORIES:Friends\r\nEND:VCARD\r\n"));
    EXPECT_TRUE(info->followContactsFolder());
    EXPECT_TRUE(shown(C::btnABdata).enabled);
    EXPECT_EQ(info->peoplePlaceholder(), "");
    EXPECT_EQ(rows(), std::vector<std::string>{"John Doe"});
    info->toggle(C::btnABdata);
    info->takeTag(C::abGroups, 1);
    ASSERT_EQ(info->groupItems(), (std::vector<BarcodeInfo::PopUpItem>{{"All", 0}, {"Friends", 1}}));

    // "Clients" sorts before "Friends": the pop-up still names Friends.
    ASSERT_TRUE(writeFileAtomically(folder / "b.vcf", "BEGIN:VCARD\r\nN:Smith;Amy\r\nCATEGORIES:Clients,Friends\r\nEND:VCARD\r\n"));
    EXPECT_TRUE(info->followContactsFolder());
    EXPECT_EQ(info->groupItems(), (std::vector<BarcodeInfo::PopUpItem>{{"All", 0}, {"Clients", 1}, {"Friends", 2}}));
    EXPECT_EQ(shown(C::abGroups).state, 2);
    EXPECT_EQ(rows(), std::vector<std::string>{"John Doe"}) << "listed until the group is chosen";
    info->takeTag(C::abGroups, 2);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Amy Smith", "John Doe"}));
}

// Every title the address-book controls show is in the tables, and every
// translation of the alert and the placeholder keeps its values.
TEST(AddressBookTexts, TitlesAndMessagesInEveryLanguage) {
    for (const char* language : {"en", "de", "es", "ru", "zh-Hans"}) {
        Language::setLanguage(language);
        for (int tag = QRTemplateNone; tag <= QRTemplateXCard; ++tag)
            EXPECT_TRUE(Language::stringForKey(QRTemplates::templateTitle(tag))) << language << " " << tag;
        for (const char* key : {"All", "Full Card", "Values Only", "Content Too Long"})
            EXPECT_TRUE(Language::stringForKey(key)) << language << " " << key;
        const char* tooLong = "This content has %d bytes; a barcode holds at most %d bytes.";
        const std::optional<std::string> message = Language::stringForKey(tooLong);
        ASSERT_TRUE(message) << language;
        const std::string filled = fillPlaceholders(*message, "", {"5123", "4095"});
        EXPECT_NE(filled.find("5123"), std::string::npos) << language;
        EXPECT_NE(filled.find("4095"), std::string::npos) << language;
        const char* noPeople = "No contacts yet. Put vCard files (.vcf) into the folder %@.";
        ASSERT_TRUE(Language::stringForKey(noPeople)) << language;
        EXPECT_NE(fillPlaceholders(*Language::stringForKey(noPeople), "", {"/x/contacts"}).find("/x/contacts"),
                  std::string::npos) << language;
    }
    Language::setLanguage("en");
    EXPECT_EQ(BarcodeInfo::popUpItems(BarcodeInfoControl::pbQRCodeTemplate).size(), 10u);
    EXPECT_EQ(BarcodeInfo::popUpItems(BarcodeInfoControl::mxABDataMode),
              (std::vector<BarcodeInfo::PopUpItem>{{"Full Card", 0}, {"Values Only", 1}}));
}

}  // namespace
