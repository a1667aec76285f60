#include "panels/QRTemplates.h"

#include "panels/ContactContent.h"

namespace {
std::string workPhone(const ContactPerson* person) {
    const std::string* phone = person ? person->firstPhone(kABPhoneWorkLabel) : nullptr;
    return phone && !phone->empty() ? *phone : QRTemplates::examplePhoneNumber;
}
}  // namespace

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
    return tag >= QRTemplateNone && tag <= QRTemplateXCard ? static_cast<int>(tag) : QRTemplateNone;
}

void QRTemplates::setDefaultTemplate(int tag, Settings& settings) {
    settings.setInteger(tag, "QRCodeTemplate");
    settings.synchronize();
}
