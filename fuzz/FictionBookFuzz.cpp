// The FictionBook reading on any bytes: it never crashes or hangs, its book text holds
// what the viewer relies on, and the book lays out and paints, pictures included.

#include <QByteArray>

#include "BookTextChecks.h"
#include "FuzzSupport.h"
#include "GuiChecks.h"
#include "viewer/formats/FictionBookReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = (StartOffscreenGui(), true);
    (void)started;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    IsFictionBook(bytes);
    BookText book = ReadFictionBook(bytes);
    CheckBookText(book);
    CheckLaysOutAndPaints(std::move(book));
    return 0;
}
