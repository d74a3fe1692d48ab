/*
 * Turns an error number into a message through a single switch that keeps no state. The number is
 * passed in and errno itself is not read here, so a caller must take it before another call
 * overwrites it.
 */
#include "text/SystemErrorText.h"

#include <cerrno>
#include <cstring>

QString SystemErrorText(int errorNumber) {
    switch (errorNumber) {
        case ENOENT: return QStringLiteral("Нет такого файла или каталога");
        case EACCES: return QStringLiteral("Отказано в доступе");
        case EPERM: return QStringLiteral("Операция не позволена");
        case EISDIR: return QStringLiteral("Это каталог");
        case ENOTDIR: return QStringLiteral("Часть пути не является каталогом");
        case ELOOP: return QStringLiteral("Слишком много уровней символьных ссылок");
        case ENAMETOOLONG: return QStringLiteral("Слишком длинное имя файла");
        case EMFILE:
        case ENFILE: return QStringLiteral("Слишком много открытых файлов");
        case EIO: return QStringLiteral("Ошибка ввода-вывода");
        case ENOMEM: return QStringLiteral("Недостаточно памяти");
        case EFBIG:
        case EOVERFLOW: return QStringLiteral("Файл слишком велик");
        case ENXIO:
        case ENODEV: return QStringLiteral("Нет такого устройства");
        // strerror may reuse its buffer on a later call, so its text is converted into a QString
        // of its own at once.
        default: return QString::fromLocal8Bit(std::strerror(errorNumber));
    }
}
