#pragma once
// The content templates of two-dimensional codes: links, mail, messages, calls
// and contact cards. The tag is what barcodes store (useTemplate) and what the
// user default "QRCodeTemplate" keeps.

#include "platform/Contacts.h"
#include "platform/Settings.h"

#include <string>

enum QRTemplateType : int {
    QRTemplateNone = 0,
    QRTemplateURL = 1,
    QRTemplateEmail = 2,          // mailto
    QRTemplateTextMessage = 3,    // smsto
    QRTemplatePhone = 4,          // tel
    QRTemplateVCard = 5,          // vCard 3.0
    QRTemplateVideoLink = 6,
    QRTemplatePictureMessage = 7, // mmsto
    QRTemplateMECARD = 8,
    QRTemplateXCard = 9,
};

class QRTemplates {
public:
    QRTemplates() = delete;

    // The English title of a template (a key of the string tables), by tag
    // 0 to 9; nullptr for another tag.
    static const char* templateTitle(int tag);

    // The example values used without a person (or without the value).
    static constexpr const char* exampleURL = "https://www.example.com";
    static constexpr const char* exampleEmail = "name@example.com";
    static constexpr const char* exampleVideoLink = "https://www.youtube.com/watch?v=YourVideoId";
    // The phone-number stand-in, spelled as the format has always written it.
    static constexpr const char* examplePhoneNumber = "pnonenumber";

    // The text of a template for the selected person (nullptr: none selected);
    // vCardMode is the chosen cell of the vCard mode (0 full card, 1 values
    // only). Unknown tags and tag 0 give the empty text.
    static std::string templateByType(int tag, const ContactPerson* person, int vCardMode = 0);

    // The user default "QRCodeTemplate": the tag new barcodes start with. The
    // setter saves the settings at once; a stored tag outside 0-9 reads as 0.
    static int defaultTemplate(const Settings& settings = Settings::standard());
    static void setDefaultTemplate(int tag, Settings& settings = Settings::standard());
};
