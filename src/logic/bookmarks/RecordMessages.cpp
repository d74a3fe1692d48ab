/*
 * Maps each record outcome to the user's error text, with an empty string for success.
 */
#include "logic/bookmarks/RecordMessages.h"

std::string RecordFailureMessage(RecordOutcome outcome) {
    switch (outcome) {
        case RecordOutcome::Done: return {};
        case RecordOutcome::ReadFailed: return "Сбой чтения файла данных";
        case RecordOutcome::WriteFailed: return "Сбой записи в файл данных";
        case RecordOutcome::NotRestored:
            return "Сбой записи в файл данных\nПрежнее содержимое файла вернуть не удалось: закладки в нём могут быть "
                   "повреждены.";
    }
    // Reached only by a value that has no case above; it then counts as no message.
    return {};
}
