#pragma once
// Document files as File ▸ Open reads them, for the canvas and for whatever
// opens a document without a window: the whole file read and checked first
// (DocumentDictionary.h), the alert's text when it is refused, the path a
// document opened from a file keeps, and the report on pictures the reader
// could not read.

#include "document/DocumentDictionary.h"
#include "document/LabelDocument.h"

#include <optional>
#include <string>
#include <string_view>

class ObjectHost;

// The extension of document files; a file of another extension opens untitled.
inline constexpr std::string_view kDocumentExtension = "stwd";

// Reads and checks the document file at path (at most kMaxDocumentBytes),
// building its objects with `host` as their main view. Nothing when the file
// cannot be read or is refused: the reason is logged, and `message` gets the
// alert's text ("Could not Open Document!", and for a limit of the program's
// own, which one).
std::optional<DrawDocument> readDocumentFile(const std::string& path, ObjectHost& host, std::string* message);

// The path a document opened from `path` keeps: the path itself for a
// ".stwd" file; "" (untitled, so that Save asks where to write) for another,
// the older ".stripwise" among them.
std::string documentPathForOpenedFile(const std::string& path);

// Opens a document file into a document no window shows, as File ▸ Open puts
// it on the canvas: the content replaced (objects with `host` as their main
// view), the format with its skip flags, the unit, the page setup where the
// file has a usable one, the bookmarks appended, the path, the merge data
// files read, every barcode fitted to the first record, and unchanged. False
// with `message` (see readDocumentFile) when the file is refused; the
// document is then as it was.
bool openDocumentFile(LabelDocument& document, const std::string& path, ObjectHost& host, std::string* message);

// One line per object whose picture could not be read: its kind, where it
// lies (left, top, in the document's unit) and why; each is logged too. Empty
// when every picture was read. The alert that shows the lines has the title
// kUnreadPicturesTitle and ends with kUnreadPicturesNote, both localised.
std::string unreadPicturesReport(const LabelDocument& document);
inline constexpr std::string_view kUnreadPicturesTitle = "Some pictures of the document cannot be shown:";
inline constexpr std::string_view kUnreadPicturesNote =
    "The objects keep these pictures: saving writes them back unchanged.";
