#pragma once
// The program's four windows on the offscreen platform in a fresh home folder (the whole
// program as start-up builds it, the bookmarks dialog and the book shelf with it), and
// databases written byte by byte, for the tests of the two dialogs.

#include <QListWidget>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>
#include <cstdint>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "InDialog.h"
#include "TrdbBytes.h"
#include "platform/TextCase.h"

namespace dialog_test {

struct Record {
    std::string fileName;
    uint8_t inUse;
    int32_t line;
};

// A header of zeros followed by the records.
inline std::vector<uint8_t> DatabaseBytes(const std::vector<Record>& records) {
    std::vector<uint8_t> bytes = EmptyHeaderBytes();
    for (const Record& record : records) Append(bytes, RecordByHand(record.fileName, record.inUse, record.line));
    return bytes;
}

inline std::string UpperCaseAscii(std::string text) {
    for (char& c : text) c = platform::UpperAscii(c);
    return text;
}

constexpr int kBelowTheItems = -1;  // a double-click in the empty part of a list

// A double-click of the left button on item row of the list, or below its items, delivered
// to the list's viewport as the mouse delivers it: a click, then a press that is also the
// double-click, then the release.
inline void DoubleClick(QListWidget& list, int row) {
    QWidget* viewport = list.viewport();
    const QPoint point = row == kBelowTheItems ? QPoint(viewport->width() / 2, viewport->height() - 4)
                                               : list.visualItemRect(list.item(row)).center();
    if (row == kBelowTheItems) {
        ASSERT_EQ(list.itemAt(point), nullptr);
    }
    QTest::mouseClick(viewport, Qt::LeftButton, {}, point);
    QTest::mousePress(viewport, Qt::LeftButton, {}, point);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, point);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, point);
}

inline QStringList ItemTexts(const QListWidget& list) {
    QStringList items;
    for (int i = 0; i < list.count(); ++i) items << list.item(i)->text();
    return items;
}

// The next widget that Tab reaches from widget, enabled or not (list and edit boxes bring
// their own parts into the focus chain, which Tab passes over).
inline QWidget* NextTabStop(QWidget* widget) {
    QWidget* next = widget->nextInFocusChain();
    while (next != widget && !(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
    return next;
}

class DialogTest : public AppFixture {
protected:
    // A book of the lines "Строка 0" .. "Строка count-1".
    std::string WriteNumberedBook(const std::string& name, int lineCount) {
        return WriteBook(home_, name, NumberedLines(lineCount));
    }
    void WriteDatabase(const std::vector<Record>& records) { WriteFileBytes(databasePath_, DatabaseBytes(records)); }
    std::vector<uint8_t> DatabaseOnDisk() const { return ReadFileBytes(databasePath_); }
    // The boxes shown so far, each as its caption, a blank and its text.
    QStringList Messages() const {
        QStringList shown;
        for (const RecordedMessage& message : messages_) shown << message.caption + " " + message.text;
        return shown;
    }
};

}  // namespace dialog_test
