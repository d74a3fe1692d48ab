#pragma once
// The freedesktop side of the .trdb registration, for the current user: a shared-mime-info
// package for *.trdb, a desktop entry that opens such a file with this executable, its
// icon and the default-application entry; then the MIME and desktop databases are
// refreshed when their tools are installed.

#include <string>

void InstallDesktopAssociation(const std::string& executablePath);

// The Exec line's program argument: quoted and escaped as desktop entries require.
std::string DesktopExecProgram(const std::string& executablePath);
