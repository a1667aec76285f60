#pragma once
// A picture a document held that the picture reader refused, kept as the
// file held it (ColorRect::unreadPicture).

#include "platform/PropertyList.h"

// Why the picture reader did not take a picture a document holds.
enum class PictureRefusal {
    TooLarge,       // it would take more memory than a picture may
    Damaged,        // a known kind of file whose data do not decode
    UnknownFormat,  // a kind of file the reader does not decode at all
};

struct UnreadPicture {
    PropertyList value;  // the object's "Image" value, exactly as read
    PictureRefusal why;
};
