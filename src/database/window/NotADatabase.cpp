/*
 * Tests a path with trdb::IsForeignFile and, if it is foreign, shows one error whose closing
 * sentence depends on the path's role.
 */
#include "database/window/NotADatabase.h"

#include "core/Miscella.h"
#include "database/DatabaseFile.h"

namespace {

const char kNothingWritten[] =
    "В этот файл ничего не будет записано; закладки и вид окна не сохраняются, пока не выбрана другая база "
    "закладок.";
const char kChooseAnotherName[] = "Выберите для новой базы закладок другое имя.";

bool TellWhenForeign(const std::string& path, const char* whatNow) {
    if (!trdb::IsForeignFile(path)) return false;
    // The chain starts with a std::string operand, so the later literals and whatNow are appended
    // as text.
    Miscella::ShowError("Файл «" + path + "» не является базой закладок: его имя не оканчивается на " +
                        trdb::kDatabaseExtension + ", а размер не подходит для базы закладок. " + whatNow);
    return true;
}

}  // namespace

bool TellWhenNotADatabase(const std::string& path) { return TellWhenForeign(path, kNothingWritten); }

bool TellWhenNotANewDatabase(const std::string& path) { return TellWhenForeign(path, kChooseAnotherName); }
