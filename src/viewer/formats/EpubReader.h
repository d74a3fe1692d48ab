#pragma once
// EPUB 2 and 3 books: a ZIP archive whose "mimetype" file says application/epub+zip, or that
// holds META-INF/container.xml. The title block comes from the package's metadata (authors,
// title), as for FictionBook; then the content documents in the spine's order
// (EpubPackage.h), each read by HtmlContentReader.h, and their PNG, JPEG, GIF and SVG
// pictures; a book big enough is read on the usable cores, each document into a part of its
// own (EpubFiles.h), the parts joined in that order. Without a container or a package, the content documents (.xhtml,
// .html, .htm) come in the archive's order. A spine item that is missing or damaged is left out; a reference never
// leaves the archive and nothing is fetched.

#include "viewer/formats/BookText.h"
#include "viewer/formats/ZipArchive.h"

bool IsEpub(const ZipReader& archive);

// Throws UnreadableBookContent when the book is encrypted (DRM), holds more files than a
// book does, or unpacks to more than sizeLimit bytes; std::bad_alloc when the memory runs out.
BookText ReadEpub(const ZipReader& archive, qint64 sizeLimit);
