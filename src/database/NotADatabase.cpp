#include "database/NotADatabase.h"

#include <filesystem>
#include <system_error>

#include "database/DatabaseFile.h"
#include "database/TrdbLayout.h"

namespace {

const char kNothingWritten[] =
    "В этот файл ничего не будет записано; закладки и вид окна не сохраняются, пока не выбрана другая база "
    "закладок.";
const char kChooseAnotherName[] = "Выберите для новой базы закладок другое имя.";

// Why the file is no database: a length no database has, or, of a database's length, bytes
// that no writer of one could have written.
std::string Reason(const std::string& path) {
    std::error_code error;
    const std::uintmax_t length = std::filesystem::file_size(path, error);
    const bool lengthFits = !error && length >= static_cast<std::uintmax_t>(trdb::kHeaderSize) &&
                            (length - trdb::kHeaderSize) % trdb::kRecordSize == 0;
    return lengthFits ? "а содержимое не похоже на базу закладок" : "а размер не подходит для базы закладок";
}

}  // namespace

std::optional<std::string> NotADatabaseMessage(const std::string& path, DatabaseRole role) {
    if (!trdb::IsForeignFile(path)) return std::nullopt;
    return "Файл «" + path + "» не является базой закладок: его имя не оканчивается на " + trdb::kDatabaseExtension +
           ", " + Reason(path) + ". " + (role == DatabaseRole::InUse ? kNothingWritten : kChooseAnotherName);
}
