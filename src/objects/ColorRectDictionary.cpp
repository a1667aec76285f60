// The document dictionary of a drawing object.

#include "objects/ColorRect.h"

void ColorRect::setFont(const Font& font) { _text.setFont(font, {0, _text.length()}); }

PropertyList ColorRect::propertyListRepresentation() const {
    PropertyList dict = PropertyList::makeDictionary();
    return dict;
}

void ColorRect::loadPropertyListRepresentation(const PropertyList& dict) { (void)dict; }
