#pragma once
// The freedesktop side of the .trdb registration, for the current user. The installed
// program (the one that the desktop's "folivant.desktop" starts) is never hidden: a copy
// that runs from elsewhere (a build tree, an unpacked folder) writes an entry of its own,
// "folivant-<hash>.desktop" with its full path, together with a shared-mime-info package
// for *.trdb and the icon; the default application for the type is the installed entry
// whenever there is one, else the copy's. Entries of copies whose program is gone are
// removed, and the MIME and desktop databases are refreshed when something changed (beside
// the program: logic/settings/DesktopRefresh).

#include <QStringList>
#include <string>

enum class DefaultApplication {
    Take,  // a registration: the default application becomes the one that should open .trdb files
    Mend,  // a start: the default changes only when it starts no program or hides the installed one
};

// Brings the association in order for the program at executablePath; the failures, one
// Russian sentence each naming the file; empty when everything was written.
QStringList UpdateDesktopAssociation(const std::string& executablePath, DefaultApplication mode);

// The desktop ID of a copy's own entry, the same for the same path on every run.
std::string CopyDesktopEntryId(const std::string& executablePath);

// The Exec line's program argument: quoted and escaped as desktop entries require.
std::string DesktopExecProgram(const std::string& executablePath);
