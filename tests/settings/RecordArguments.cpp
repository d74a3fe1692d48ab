// A stand-in for the companion editor: writes its working folder and its arguments, each
// followed by a zero byte, into "arguments.txt" beside its own executable, then exits.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    char self[PATH_MAX] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return 1;
    std::string folder(self);
    folder.erase(folder.rfind('/') + 1);
    char workingFolder[PATH_MAX] = {};
    if (!getcwd(workingFolder, sizeof workingFolder)) return 1;

    std::string record = std::string(workingFolder) + '\0';
    for (int i = 1; i < argc; ++i) record += std::string(argv[i]) + '\0';

    // Written under another name and renamed, so the test never reads half a record.
    const std::string partial = folder + "arguments.part";
    FILE* file = std::fopen(partial.c_str(), "wb");
    if (!file) return 1;
    std::fwrite(record.data(), 1, record.size(), file);
    std::fclose(file);
    return std::rename(partial.c_str(), (folder + "arguments.txt").c_str()) == 0 ? 0 : 1;
}
