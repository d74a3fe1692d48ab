#pragma once
// The package of an EPUB book: the container names the package document, whose metadata
// gives the title block and whose spine gives the order of the content documents (the
// items marked linear="no" after the others); the encryption document tells DRM from the
// obfuscation of fonts. Paths are those of the archive's files, references resolved
// inside the archive.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

inline constexpr char kEpubContainerPath[] = "META-INF/container.xml";
inline constexpr char kEpubEncryptionPath[] = "META-INF/encryption.xml";

// The path in the archive that a reference (a link, a picture's source) made in the file
// at documentPath names: relative to that file's folder, "/..." from the archive's root,
// "../" never above the root, its fragment and query left off, %-escapes decoded. Nothing
// for a reference that leaves the archive (a scheme such as http: or file:) or names no file.
std::optional<QByteArray> ArchivePath(const QByteArray& documentPath, QByteArrayView reference);

// The package document's path that the container names; nothing when it names none.
std::optional<QByteArray> PackagePath(const QByteArray& container);

struct EpubPackage {
    QStringList authors;
    QString title;
    std::vector<QByteArray> readingOrder;  // the content documents' paths in the archive
};

EpubPackage ReadPackage(const QByteArray& package, const QByteArray& packagePath);

// Whether the encryption document names any encryption but the obfuscation of fonts.
bool NamesDrm(const QByteArray& encryption);
