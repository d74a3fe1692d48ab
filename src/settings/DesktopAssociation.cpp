#include "settings/DesktopAssociation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

#include "platform/Desktop.h"

namespace {

const char* const kTrdbMimeType = "application/x-folivant-trdb";
const char* const kDesktopEntryName = "folivant.desktop";
const char* const kMimePackageName = "folivant-trdb.xml";
const char* const kIconName = "folivant";
// The files that an installation puts into the system's folders.
const char* const kMimePackageResource = ":/desktop/folivant-trdb.xml";
const char* const kDesktopEntryResource = ":/desktop/folivant.desktop";
const char* const kIconResource = ":/icons/folivant.svg";
const char* const kDefaultApplicationsSection = "[Default Applications]";
const char* const kAddedAssociationsSection = "[Added Associations]";
const int kToolTimeoutMs = 15000;

QString DataHome() { return QFile::decodeName(platform::XdgDataHome().c_str()); }
QString ConfigHome() { return QFile::decodeName(platform::XdgConfigHome().c_str()); }

// Replaces the file at once (temporary file, then rename), creating its folder; nothing
// is written without content.
void WriteWholeFile(const QString& path, const QByteArray& content) {
    if (content.isEmpty()) return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(content);
    file.commit();
}

// A value of type string in a desktop entry: backslash, newline, tab and return escaped.
std::string EscapeDesktopString(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
            case '\\': escaped += "\\\\"; break;
            case '\n': escaped += "\\n"; break;
            case '\t': escaped += "\\t"; break;
            case '\r': escaped += "\\r"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

QByteArray Resource(const char* name) {
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The installed desktop entry runs "folivant" from PATH; the user's own names this
// executable by its full path.
QByteArray DesktopEntry(const std::string& executablePath) {
    const std::string exec = "Exec=" + EscapeDesktopString(DesktopExecProgram(executablePath)) + " %f";
    QList<QByteArray> lines = Resource(kDesktopEntryResource).split('\n');
    for (QByteArray& line : lines) {
        if (line.startsWith("Exec=")) line = QByteArray::fromStdString(exec);
    }
    return lines.join('\n');
}

// Sets "type=entry" in the given section of a mimeapps.list text, adding the section
// when it is missing; every other line stays as it was.
QByteArray WithMimeAppsEntry(const QByteArray& text, const QByteArray& section, const QByteArray& entry) {
    const QByteArray key = QByteArray(kTrdbMimeType) + "=";
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    qsizetype sectionStart = -1;
    qsizetype sectionEnd = lines.size();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (!line.startsWith('[')) continue;
        if (sectionStart >= 0) {
            sectionEnd = i;
            break;
        }
        if (line == section) sectionStart = i;
    }
    const QByteArray newLine = key + entry + ";";
    if (sectionStart < 0) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) lines.append(QByteArray());
        lines.append(section);
        lines.append(newLine);
    } else {
        qsizetype existing = -1;
        for (qsizetype i = sectionStart + 1; i < sectionEnd; ++i) {
            if (lines[i].trimmed().startsWith(key)) existing = i;
        }
        if (existing >= 0)
            lines[existing] = newLine;
        else
            lines.insert(sectionStart + 1, newLine);
    }
    return lines.join('\n') + "\n";
}

void SetDefaultApplication() {
    const QString path = ConfigHome() + "/mimeapps.list";
    QByteArray text;
    QFile existing(path);
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly)) return;  // never replace associations we cannot read
        text = existing.readAll();
    }
    text = WithMimeAppsEntry(text, kDefaultApplicationsSection, kDesktopEntryName);
    text = WithMimeAppsEntry(text, kAddedAssociationsSection, kDesktopEntryName);
    WriteWholeFile(path, text);
}

// Runs a refresh tool, when it is installed, with an argument list; it never blocks for long.
void RunToolIfPresent(const QString& tool, const QStringList& arguments) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) return;
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForFinished(kToolTimeoutMs)) process.kill();
    process.waitForFinished(1000);
}

}  // namespace

std::string DesktopExecProgram(const std::string& executablePath) {
    std::string quoted = "\"";
    for (char c : executablePath) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
        if (c == '%') quoted += '%';
    }
    return quoted + "\"";
}

void InstallDesktopAssociation(const std::string& executablePath) {
    const QString dataHome = DataHome();
    WriteWholeFile(dataHome + "/mime/packages/" + kMimePackageName, Resource(kMimePackageResource));
    WriteWholeFile(dataHome + "/applications/" + kDesktopEntryName, DesktopEntry(executablePath));
    WriteWholeFile(dataHome + "/icons/hicolor/scalable/apps/" + kIconName + ".svg", Resource(kIconResource));
    SetDefaultApplication();
    RunToolIfPresent("update-mime-database", {dataHome + "/mime"});
    RunToolIfPresent("update-desktop-database", {dataHome + "/applications"});
}
