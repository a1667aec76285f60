/*
 * Builds the text a two-dimensional code carries for a template tag, and keeps the default tag in
 * the settings. Links, addresses and numbers are asked for under the contact's work label, with
 * fixed examples where there is none; the card formats are handed to ContactContent.
 */
#include "panels/QRTemplates.h"

#include "panels/ContactContent.h"

namespace {

// English title of each template, by tag
constexpr const char* kTemplateTitles[] = {
    "None",             // 0
    "URL",              // 1
    "E-mail",           // 2 mailto
    "Text Message",     // 3 smsto
    "Phone Call",       // 4 tel
    "vCard",            // 5
    "Video Link",       // 6
    "Picture Message",  // 7 mmsto
    "MECARD",           // 8
    "xCard",            // 9
};

// An empty number counts as missing here, whereas templateByType keeps an empty URL or e-mail as
// it is, testing those for null alone.
std::string workPhone(const ContactPerson* person) {
    const std::string* phone = person ? person->firstPhone(kABPhoneWorkLabel) : nullptr;
    return phone && !phone->empty() ? *phone : QRTemplates::examplePhoneNumber;
}
}  // namespace

// The tag is the index into kTemplateTitles, so the table must keep the order of QRTemplateType;
// the range test keeps the index inside it.
const char* QRTemplates::templateTitle(int tag) {
    return tag >= QRTemplateNone && tag <= QRTemplateXCard ? kTemplateTitles[tag] : nullptr;
}

std::string QRTemplates::templateByType(int tag, const ContactPerson* person, int vCardMode) {
    switch (tag) {
    case QRTemplateURL: {
        const std::string* url = person ? person->firstURL(kABWorkLabel) : nullptr;
        return url ? *url : exampleURL;
    }
    case QRTemplateEmail: {
        const std::string* email = person ? person->firstEmail(kABEmailWorkLabel) : nullptr;
        return "mailto:" + (email ? *email : std::string(exampleEmail));
    }
    case QRTemplateTextMessage: return "smsto:" + workPhone(person) + ":message";
    case QRTemplatePhone: return "tel:" + workPhone(person);
    case QRTemplateVCard: return person ? ContactContent::vCardRepresentation(person, vCardMode) : std::string();
    case QRTemplateVideoLink: return exampleVideoLink;
    case QRTemplatePictureMessage: return "mmsto:" + workPhone(person) + ":message";
    case QRTemplateMECARD: return ContactContent::meCardRepresentation(person);
    case QRTemplateXCard: return ContactContent::xCardRepresentation(person);
    default: return {};
    }
}

int QRTemplates::defaultTemplate(const Settings& settings) {
    std::int64_t tag = settings.integerForKey("QRCodeTemplate");
    // The range is tested on the 64-bit value, before the cast, so a large stored number cannot be
    // cut down to a valid tag: 4294967297 gives 0, not 1.
    return tag >= QRTemplateNone && tag <= QRTemplateXCard ? static_cast<int>(tag) : QRTemplateNone;
}

void QRTemplates::setDefaultTemplate(int tag, Settings& settings) {
    settings.setInteger(tag, "QRCodeTemplate");
    settings.synchronize();
}
