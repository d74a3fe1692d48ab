// The options store at its size: the program's start (the first-run check, the four
// windows, the main window's first showing, which loads the options) with a store of
// 100,000 values against the same start with the five options alone; one value read from
// that store against reading its bytes once, and one value stored against writing its
// bytes to a new file once (flushed, renamed). Runs in a home folder of its own.
//   bench_settings_store [RUNS]

#include "core/Miscella.h"
#include "ui/Program.h"
#include "platform/Desktop.h"
#include "platform/Registry.h"
#include "logic/settings/SettingsStore.h"
#include "ui/ApplicationTitle.h"
#include "ui/MainWindow.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include "BenchHome.h"
#include "Timing.h"

namespace {

constexpr int kDefaultRuns = 7;
constexpr int kValuesPerKey = 20;
constexpr int kLargeStore = 100000;

// A store as another program might leave it beside the options: the options key with its
// five values first, then keys of twenty text values each (about 45 bytes a line).
std::string StoreText(int values) {
    std::string text = "REGEDIT4\n\n[HKEY_CURRENT_USER\\" + SettingsKey +
                       "]\n\"Подписи\"=\"1\"\n\"Панель\"=\"0\"\n\"Инфо\"=\"0\"\n\"Меню\"=\"1\"\n\"МаксЛинн\"=\"10\"\n";
    for (int i = 5; i < values; ++i) {
        if ((i - 5) % kValuesPerKey == 0)
            text +=
                "\n[HKEY_CURRENT_USER\\SOFTWARE\\Kestrova\\Архив\\Раздел " + std::to_string(i / kValuesPerKey) + "]\n";
        text += "\"Значение " + std::to_string(i) + "\"=\"книга " + std::to_string(i * 7) + ".txt\"\n";
    }
    return text;
}

void WriteStore(int values) {
    std::ofstream(platform::RegistryFilePath(platform::RegistryRoot::CurrentUser), std::ios::binary | std::ios::trunc)
        << StoreText(values);
}

// The start as RunProgram makes it, up to the message loop.
std::unique_ptr<Program> Start() {
    WriteFirstRunSettings(platform::RegistryRoot::CurrentUser);
    auto program = std::make_unique<Program>();
    program->App->show();
    QApplication::processEvents();
    return program;
}

std::string StorePath() { return platform::RegistryFilePath(platform::RegistryRoot::CurrentUser); }

// The least that any reading does: the file's bytes read once and their lines counted.
size_t ReadBytesAndCountLines() {
    std::ifstream in(StorePath(), std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
}

// The least that any change does: the same bytes written to a new file, flushed, and
// renamed over another.
void ReplaceWithTheSameBytes(const std::string& bytes) {
    const std::string path = StorePath() + ".copy";
    const std::string temporary = path + ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0)
        std::perror("baseline write");
    if (fd >= 0) ::close(fd);
    ::rename(temporary.c_str(), path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const BenchHome home;
    QApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(std::atoi(argv[1]), 1) : kDefaultRuns;
    QDir().mkpath(home.Path() + "/.config/Folivant");

    platform::SetCommandLine({"/usr/bin/folivant", (home.Path() + "/base.trdb").toStdString()});
    SetMessageBoxHandler([](const QString&, const QString&, MessageIcon) {});
    InstallErrorBox();
    SetApplicationTitle(QStringLiteral("Просмотр"));
    // Once untimed: registers the file type, which later starts find in place.
    WriteStore(5);
    Start();

    std::unique_ptr<Program> program;
    const auto start = [&] { program = Start(); };
    const auto stop = [&] { program.reset(); };
    WriteStore(5);
    const double small = MedianMilliseconds(runs, start, {}, stop);
    WriteStore(kLargeStore);
    const double large = MedianMilliseconds(runs, start, {}, stop);
    const std::string text = StoreText(kLargeStore);
    std::printf(
        "start, store of 100,000 values (%.1f MB): %8.2f ms   five values %8.2f ms   ratio %.2f   target 2.00\n",
        static_cast<double>(text.size()) / 1e6, large, small, large / small);

    // A read or a store takes a few milliseconds: more runs settle the median.
    const int valueRuns = runs * 5;
    size_t lines = 0;
    const double read = MedianMilliseconds(
        valueRuns, [] { Miscella::ReadRegText(platform::RegistryRoot::CurrentUser, SettingsKey, "МаксЛинн"); });
    const double readBytes = MedianMilliseconds(valueRuns, [&] { lines = ReadBytesAndCountLines(); });
    std::printf(
        "read a value, 100,000 values:   %8.2f ms   the bytes read once (%zu lines) %8.2f ms   ratio %.2f   "
        "target 3.00\n",
        read, lines, readBytes, read / readBytes);
    int count = 0;  // each store changes the value, so that every one rewrites the file
    const double write = MedianMilliseconds(valueRuns, [&] {
        Miscella::WriteRegText(platform::RegistryRoot::CurrentUser, SettingsKey, "МаксЛинн",
                               std::to_string(++count % 10));
    });
    const double writeBytes = MedianMilliseconds(valueRuns, [&] { ReplaceWithTheSameBytes(text); });
    std::printf(
        "store a value, 100,000 values:  %8.2f ms   the bytes replaced once %8.2f ms   ratio %.2f   target 2.00\n",
        write, writeBytes, write / writeBytes);
    return 0;
}
