#include "labelstock/TLabelType.h"

#include <algorithm>
#include <cstring>

#include <glib.h>

#include "platform/Utf8.h"

void TLabelType::copyTextInto(char* field, std::size_t size, std::string_view text) {
    const std::size_t n = utf8SafeCut(text, size - 1);
    std::memcpy(field, text.data(), n);
    std::memset(field + n, 0, size - n);
}

std::string decodeUtf8OrLatin1(std::string_view bytes) {
    if (g_utf8_validate(bytes.data(), static_cast<gssize>(bytes.size()), nullptr)) return std::string(bytes);
    std::string text;
    text.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else {
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}

std::string TLabelType::getName() const { return decodeUtf8OrLatin1(fieldText(productCode)); }

TLabelShape labelShapeFor(float width, float height, float radius) {
    if (radius == 0) return kLabelShapeRectangle;
    // The exact larger side decides, as in the custom label editor, so a 2.625 in
    // label with a small radius stays a rounded rectangle and a 0.75 in round
    // label (radius 0.375) becomes an oval.
    double half = std::max(width, height) / 2.0;
    return half > radius ? kLabelShapeRounded : kLabelShapeOval;
}

TLabel TLabelType::getLabelStruct() const {
    TLabel label;
    label.setname(getName());
    label.setwidth(static_cast<float>(labelWidth));
    label.setheight(static_cast<float>(labelHeight));
    label.settop_margin(static_cast<float>(topMargin));
    label.setleft_margin(static_cast<float>(leftMargin));
    label.setvert_distance(static_cast<float>(verPitch - labelHeight));
    label.sethor_distance(static_cast<float>(horPitch - labelWidth));
    // The readers keep counts within a 16-bit range, so the narrowing is exact.
    label.setnum_label(static_cast<int16_t>(numberAcross));
    label.setnum_downlabel(static_cast<int16_t>(numberDown));
    label.setunits(1);
    label.setdeleted(0);
    label.setround_param(static_cast<float>(labelRadius));
    label.setshape(labelShapeFor(label.getwidth(), label.getheight(), label.getround_param()));
    return label;
}
