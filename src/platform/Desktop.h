#pragma once
// Desktop services: the user's name, the documents folder, the command line the program
// was started with, and the executable's own path.

#include <string>
#include <vector>

namespace platform {

// The name of the user running the process; empty when it cannot be had.
std::string CurrentUserName();
// $HOME, else the home folder of the user's account; empty when neither is known.
std::string HomeFolder();
// The XDG base folders: $XDG_CONFIG_HOME and $XDG_DATA_HOME when they hold an absolute
// path, else HomeFolder() + "/.config" and "/.local/share"; empty without a home folder.
std::string XdgConfigHome();
std::string XdgDataHome();

// The XDG documents folder (XDG_DOCUMENTS_DIR of user-dirs.dirs, else ~/Documents when it
// exists, else $HOME), without a trailing '/'; empty when none can be found.
std::string DocumentsFolder();

// The program's arguments; argument 0 is the executable's full path (/proc/self/exe).
// main() records argv once (argument 0 replaced by ExecutablePath()); tests may set their
// own list, which is taken as given. Until then the list is read from /proc/self/cmdline.
void SetCommandLine(int argc, char** argv);
void SetCommandLine(const std::vector<std::string>& arguments);
const std::vector<std::string>& CommandLine();
std::string ExecutablePath();

}  // namespace platform
