#include "logic/settings/DesktopAssociation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "logic/settings/DesktopRefresh.h"
#include "platform/Desktop.h"
#include "text/PathText.h"

namespace {

const char* const kTrdbMimeType = "application/x-folivant-trdb";
// The installed program's desktop entry; a copy that runs from elsewhere has an entry of
// its own, "folivant-<16 hex digits of its path>.desktop", which names it by its full path.
const char* const kInstalledEntryName = "folivant.desktop";
const char* const kCopyEntryPrefix = "folivant-";
const char* const kDesktopEntrySuffix = ".desktop";
const char* const kMimePackageName = "folivant-trdb.xml";
const char* const kIconName = "folivant";
// The files that an installation puts into the system's folders.
const char* const kMimePackageResource = ":/desktop/folivant-trdb.xml";
const char* const kDesktopEntryResource = ":/desktop/folivant.desktop";
const char* const kIconResource = ":/icons/folivant.svg";
const char* const kDefaultApplicationsSection = "[Default Applications]";
const char* const kAddedAssociationsSection = "[Added Associations]";
const char* const kExecKey = "Exec=";
const char* const kTryExecKey = "TryExec=";
// The XDG data folders when $XDG_DATA_DIRS names none.
const char* const kDefaultDataDirs = "/usr/local/share:/usr/share";

QString DataHome() { return PathText(platform::XdgDataHome()); }
QString ConfigHome() { return PathText(platform::XdgConfigHome()); }
QString UserApplications() { return DataHome() + "/applications"; }
QString MimeAppsListPath() { return ConfigHome() + "/mimeapps.list"; }

// The data folders that desktop entries are looked up in, the user's own first.
QStringList DataFolders() {
    QStringList folders{DataHome()};
    const QByteArray dirs = qgetenv("XDG_DATA_DIRS");
    for (const QString& folder :
         QString::fromLocal8Bit(dirs.isEmpty() ? QByteArray(kDefaultDataDirs) : dirs).split(':'))
        if (QDir::isAbsolutePath(folder)) folders << folder;
    return folders;
}

// A file's bytes (a resource's too); empty when it cannot be read.
QByteArray FileContent(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The bytes of a file that may be missing (then empty); nothing when it is there but
// cannot be read.
std::optional<QByteArray> ContentIfReadable(const QString& path) {
    if (!QFileInfo::exists(path)) return QByteArray();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

// Replaces the file at once (temporary file, then rename), creating its folder; false
// when it could not be written.
bool ReplaceFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit();
}

// ReplaceFile, but a file that already holds the content is left alone.
bool WriteWholeFile(const QString& path, const QByteArray& content, bool* changed = nullptr) {
    if (QFileInfo::exists(path) && FileContent(path) == content) return true;
    if (!ReplaceFile(path, content)) return false;
    if (changed) *changed = true;
    return true;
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

std::string UnescapeDesktopString(const std::string& text) {
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            plain += text[i];
            continue;
        }
        const char c = text[++i];
        plain += c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
    }
    return plain;
}

// The program of an Exec value: its first argument, unquoted as DesktopExecProgram quotes.
std::string ExecProgram(const std::string& exec) {
    const std::string line = UnescapeDesktopString(exec);
    std::string program;
    if (line.empty() || line.front() != '"') return line.substr(0, line.find(' '));
    for (size_t i = 1; i < line.size() && line[i] != '"'; ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        if (line[i] == '%' && i + 1 < line.size() && line[i + 1] == '%') ++i;
        program += line[i];
    }
    return program;
}

// The value of a key of the entry's text ("Exec=", "TryExec="), empty when it has none.
std::string EntryValue(const QByteArray& entry, const char* key) {
    for (const QByteArray& line : entry.split('\n'))
        if (line.startsWith(key)) return line.mid(static_cast<qsizetype>(qstrlen(key))).trimmed().toStdString();
    return {};
}

// The program that a desktop entry starts: its TryExec, else its Exec's program.
std::string EntryProgram(const QByteArray& entry) {
    const std::string tryExec = EntryValue(entry, kTryExecKey);
    return tryExec.empty() ? ExecProgram(EntryValue(entry, kExecKey)) : UnescapeDesktopString(tryExec);
}

// The executable file that a program name stands for: a full path as it is, a bare name
// looked up along PATH; empty when there is none.
QString ExecutableOf(const std::string& program) {
    const QString name = PathText(program);
    if (name.isEmpty()) return {};
    if (!QDir::isAbsolutePath(name)) return QStandardPaths::findExecutable(name);
    const QFileInfo file(name);
    return file.isFile() && file.isExecutable() ? file.canonicalFilePath() : QString();
}

// The entry with this ID that the desktop uses: the first one along the data folders.
QString EntryFile(const QString& id) {
    for (const QString& folder : DataFolders()) {
        const QString path = folder + "/applications/" + id;
        if (QFileInfo::exists(path)) return path;
    }
    return {};
}

// The ID names an entry whose program is there.
bool EntryStartsAProgram(const QString& id) {
    const QString path = EntryFile(id);
    return !path.isEmpty() && !ExecutableOf(EntryProgram(FileContent(path))).isEmpty();
}

// A per-user entry that a copy of the program wrote: it names its program by its full path.
// The installed entry runs "folivant" from PATH.
bool IsCopyEntry(const QByteArray& entry) { return QDir::isAbsolutePath(PathText(EntryProgram(entry))); }

// The installed program, when the desktop has its entry and the program is there.
QString InstalledProgram() {
    const QString path = EntryFile(kInstalledEntryName);
    if (path.isEmpty()) return {};
    const QByteArray entry = FileContent(path);
    if (IsCopyEntry(entry)) return {};
    const QString program = ExecutableOf(EntryProgram(entry));
    return program.isEmpty() ? QString() : QFileInfo(program).canonicalFilePath();
}

// A copy's own entry: the installed entry's text with Exec and TryExec naming the copy.
QByteArray CopyEntry(const std::string& executablePath) {
    QList<QByteArray> lines = FileContent(kDesktopEntryResource).split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].startsWith(kExecKey)) continue;
        lines[i] =
            QByteArray::fromStdString(kExecKey + EscapeDesktopString(DesktopExecProgram(executablePath)) + " %f");
        lines.insert(i + 1, QByteArray::fromStdString(kTryExecKey + EscapeDesktopString(executablePath)));
        break;
    }
    return lines.join('\n');
}

// The first desktop ID of the type's line in the given section of a mimeapps.list text.
QString MimeAppsEntry(const QByteArray& text, const QByteArray& section) {
    const QByteArray key = QByteArray(kTrdbMimeType) + "=";
    bool inSection = false;
    for (const QByteArray& rawLine : text.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.startsWith('[')) inSection = line == section;
        if (inSection && line.startsWith(key)) return QString::fromUtf8(line.mid(key.size()).split(';').first());
    }
    return {};
}

// Sets "type=entry;" in the given section of a mimeapps.list text, adding the section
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

// One pass over the association; what could not be written is told in failures.
class AssociationUpdate {
public:
    AssociationUpdate(const std::string& executablePath, DefaultApplication mode)
        : executable_(executablePath), mode_(mode) {}

    QStringList Run() {
        MendCopyEntries();
        const QString installed = InstalledProgram();
        const bool thisIsInstalled =
            !installed.isEmpty() && installed == QFileInfo(PathText(executable_)).canonicalFilePath();
        const QString ownEntry = QString::fromStdString(CopyDesktopEntryId(executable_));
        // The installed program opens .trdb files whenever it is there.
        QString wanted = installed.isEmpty() ? ownEntry : QString(kInstalledEntryName);
        const std::optional<QByteArray> list = ContentIfReadable(MimeAppsListPath());
        const QString current = MimeAppsEntry(list.value_or(QByteArray()), kDefaultApplicationsSection);
        bool defaultNeeded = current != wanted;
        if (mode_ == DefaultApplication::Mend) {
            const bool startsNothing = !current.isEmpty() && !EntryStartsAProgram(current);
            const bool hidesInstalled = !installed.isEmpty() && current.startsWith(kCopyEntryPrefix);
            if (startsNothing && current == kInstalledEntryName && !movedTo_.isEmpty()) wanted = movedTo_;
            defaultNeeded = startsNothing || hidesInstalled;
        }
        if (!thisIsInstalled && (mode_ == DefaultApplication::Take || (defaultNeeded && wanted == ownEntry)))
            WriteCopyFiles();
        if (defaultNeeded) SetDefaultApplication(list, wanted.toUtf8());
        std::vector<RefreshTool> refresh;
        if (entriesChanged_) refresh.push_back({"update-desktop-database", {UserApplications()}});
        if (mimeChanged_) refresh.push_back({"update-mime-database", {DataHome() + "/mime"}});
        if (!refresh.empty()) RefreshInBackground(std::move(refresh));
        return failures_;
    }

private:
    // Entries that copies wrote: an entry whose program is gone is removed; one under the
    // installed entry's ID (as earlier versions wrote it), which hides the installed entry,
    // moves to its copy's own ID.
    void MendCopyEntries() {
        const QDir folder(UserApplications());
        const QStringList names = folder.entryList(
            {QString(kInstalledEntryName), QString(kCopyEntryPrefix) + "*" + kDesktopEntrySuffix}, QDir::Files);
        for (const QString& name : names) {
            const QString path = folder.filePath(name);
            const QByteArray entry = FileContent(path);
            if (!IsCopyEntry(entry)) continue;
            const std::string program = EntryProgram(entry);
            const bool programThere = !ExecutableOf(program).isEmpty();
            if (programThere && name != kInstalledEntryName) continue;
            const QString ownPath = folder.filePath(QString::fromStdString(CopyDesktopEntryId(program)));
            if (programThere && !WriteFile(ownPath, CopyEntry(program), &entriesChanged_)) continue;
            if (Remove(path) && programThere) movedTo_ = QFileInfo(ownPath).fileName();
        }
    }

    void WriteCopyFiles() {
        WriteFile(UserApplications() + "/" + QString::fromStdString(CopyDesktopEntryId(executable_)),
                  CopyEntry(executable_), &entriesChanged_);
        WriteFile(DataHome() + "/mime/packages/" + kMimePackageName, FileContent(kMimePackageResource), &mimeChanged_);
        WriteFile(DataHome() + "/icons/hicolor/scalable/apps/" + kIconName + ".svg", FileContent(kIconResource));
    }

    // Associations that cannot be read (list is nothing) are never replaced.
    void SetDefaultApplication(const std::optional<QByteArray>& list, const QByteArray& entry) {
        const QString path = MimeAppsListPath();
        bool written = list.has_value();
        if (list) {
            const QByteArray updated = WithMimeAppsEntry(WithMimeAppsEntry(*list, kDefaultApplicationsSection, entry),
                                                         kAddedAssociationsSection, entry);
            written = updated == *list || ReplaceFile(path, updated);
        }
        if (!written) failures_ << QString("Не записано приложение по умолчанию в «%1».").arg(path);
    }

    bool WriteFile(const QString& path, const QByteArray& content, bool* changed = nullptr) {
        if (!content.isEmpty() && WriteWholeFile(path, content, changed)) return true;
        failures_ << QString("Не записан файл «%1».").arg(path);
        return false;
    }

    bool Remove(const QString& path) {
        if (!QFile::remove(path)) {
            failures_ << QString("Не удалён устаревший файл «%1».").arg(path);
            return false;
        }
        entriesChanged_ = true;
        return true;
    }

    std::string executable_;
    DefaultApplication mode_;
    QStringList failures_;
    bool entriesChanged_ = false;
    bool mimeChanged_ = false;
    QString movedTo_;  // the ID that an entry under the installed entry's ID moved to
};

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

std::string CopyDesktopEntryId(const std::string& executablePath) {
    // FNV-1a of the path: the same ID for the same place on every run.
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char c : executablePath) hash = (hash ^ c) * 0x100000001b3ULL;
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return kCopyEntryPrefix + std::string(digits) + kDesktopEntrySuffix;
}

QStringList UpdateDesktopAssociation(const std::string& executablePath, DefaultApplication mode) {
    return AssociationUpdate(executablePath, mode).Run();
}
