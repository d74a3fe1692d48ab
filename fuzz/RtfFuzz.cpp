// The RTF reader on any bytes behind "{\rtf": it never crashes or hangs, its book text
// holds what the viewer relies on, and the first paragraphs lay out at a window's width.

#include <QByteArray>
#include <QTextLayout>

#include "BookTextChecks.h"
#include "FuzzSupport.h"
#include "GuiChecks.h"
#include "viewer/formats/BookFile.h"
#include "viewer/layout/ParagraphLayout.h"
#include "viewer/formats/RtfReader.h"

namespace {

const int kParagraphsLaidOut = 40;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = (StartOffscreenGui(), true);
    (void)started;
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!bytes.startsWith("{\\rtf")) bytes.prepend("{\\rtf1 ");
    const BookText book = ReadRtf(bytes);
    CheckBookText(book);
    CheckBookText(ParseBook(bytes));

    LayoutSettings settings;
    settings.font = QFont("DejaVu Sans", 12);
    settings.width = 600;
    const std::vector<QTextCharFormat> formats = CharFormatsOf(book, settings.font);
    const int paragraphs = std::min<int>(static_cast<int>(book.paragraphs.size()), kParagraphsLaidOut);
    for (int i = 0; i < paragraphs; ++i) {
        QTextLayout layout;
        LayOutParagraph(layout, book, formats, i, settings);
        ParagraphHeight(layout, book, i, settings);
    }
    return 0;
}
