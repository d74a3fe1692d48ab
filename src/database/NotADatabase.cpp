#include "database/NotADatabase.h"

#include "database/DatabaseFile.h"

namespace {

const char kNothingWritten[] =
    "В этот файл ничего не будет записано; закладки и вид окна не сохраняются, пока не выбрана другая база "
    "закладок.";
const char kChooseAnotherName[] = "Выберите для новой базы закладок другое имя.";

}  // namespace

std::optional<std::string> NotADatabaseMessage(const std::string& path, DatabaseRole role) {
    if (!trdb::IsForeignFile(path)) return std::nullopt;
    return "Файл «" + path + "» не является базой закладок: его имя не оканчивается на " + trdb::kDatabaseExtension +
           ", а размер не подходит для базы закладок. " +
           (role == DatabaseRole::InUse ? kNothingWritten : kChooseAnotherName);
}
