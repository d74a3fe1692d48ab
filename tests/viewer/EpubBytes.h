#pragma once
// EPUB books built from their parts for the tests: the mimetype file, the container, a
// package document with its metadata, manifest and spine, and content documents, put in
// a ZIP archive (ZipBytes.h) in the order given.

#include "ZipBytes.h"

#include <QByteArray>
#include <QByteArrayList>
#include <vector>

namespace epub_bytes {

inline zip_bytes::Entry Mimetype() { return zip_bytes::StoredEntry("mimetype", "application/epub+zip"); }

inline zip_bytes::Entry Container(const QByteArray& packagePath = "OEBPS/content.opf") {
    return zip_bytes::StoredEntry(
        "META-INF/container.xml",
        "<?xml version=\"1.0\"?>\n<container version=\"1.0\" "
        "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles><rootfile full-path=\"" +
            packagePath + "\" media-type=\"application/oebps-package+xml\"/></rootfiles></container>");
}

// A manifest item: its id, its path from the package and its media type.
struct Item {
    QByteArray id;
    QByteArray href;
    QByteArray mediaType = "application/xhtml+xml";
};

// A package document with the title and authors, the items in the manifest's order and the
// spine's itemrefs as written ("ch1", or "notes\" linear=\"no" for an attribute more).
inline QByteArray Package(const QByteArray& title, const QByteArrayList& authors, const std::vector<Item>& manifest,
                          const QByteArrayList& spine) {
    QByteArray package =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" "
        "unique-identifier=\"id\"><metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">";
    if (!title.isEmpty()) package += "<dc:title>" + title + "</dc:title>";
    for (const QByteArray& author : authors) package += "<dc:creator>" + author + "</dc:creator>";
    package += "<dc:language>ru</dc:language></metadata><manifest>";
    for (const Item& item : manifest)
        package += "<item id=\"" + item.id + "\" href=\"" + item.href + "\" media-type=\"" + item.mediaType + "\"/>";
    package += "</manifest><spine>";
    for (const QByteArray& itemref : spine) package += "<itemref idref=\"" + itemref + "\"/>";
    return package + "</spine></package>\n";
}

// A content document in XHTML with the body and what the head holds besides its title.
inline QByteArray Chapter(const QByteArray& body, const QByteArray& head = "") {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" "
           "xmlns:epub=\"http://www.idpf.org/2007/ops\"><head><title>Глава</title>" +
           head + "</head><body>" + body + "</body></html>\n";
}

inline QByteArray Book(const std::vector<zip_bytes::Entry>& entries) { return zip_bytes::Archive(entries); }

}  // namespace epub_bytes
