// A book dropped onto the main window (a file dragged from a file manager) opens as if chosen
// with «Новая книга»: at its first bookmark, with its caption; what carries no local file is
// refused at the window's edge, and a file that cannot be opened is reported with the book
// that was open staying.

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <memory>

#include "AppFixture.h"
#include "TrdbBytes.h"
#include "text/PathText.h"

namespace {

class BookDropTest : public AppFixture {
protected:
    // Drags data over the main window; true when the window takes the drop.
    bool DragOver(const QMimeData& data) {
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(App, &enter);
        return enter.isAccepted();
    }
    void Drop(const QMimeData& data) {
        QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(App, &drop);
    }
    static std::unique_ptr<QMimeData> FileData(const std::string& path) {
        auto data = std::make_unique<QMimeData>();
        data->setUrls({QUrl::fromLocalFile(PathText(path))});
        return data;
    }
};

TEST_F(BookDropTest, ADroppedBookOpensAtItsFirstBookmark) {
    const std::string book = WriteBook(home_, "Долгая дорога.txt", NumberedLines(50));
    std::vector<uint8_t> database = EmptyHeaderBytes();
    Append(database, RecordByHand(book, 1, 7));
    WriteFileBytes(databasePath_, database);
    const auto data = FileData(book);

    ASSERT_TRUE(DragOver(*data));
    Drop(*data);

    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(TopLineText(), "Строка 7");
    EXPECT_EQ(App->windowTitle(), "[" + PathText(book) + "] - base");
    EXPECT_EQ(State().CurrentBook.FileName, book);
    EXPECT_TRUE(App->Bookmarks->isEnabled());
}

TEST_F(BookDropTest, WhatCarriesNoLocalFileIsNotTaken) {
    QMimeData text;
    text.setText(QStringLiteral("просто слова"));
    QMimeData remote;
    remote.setUrls({QUrl(QStringLiteral("https://folivant.example/книга.txt"))});

    EXPECT_FALSE(DragOver(text));
    EXPECT_FALSE(DragOver(remote));
}

TEST_F(BookDropTest, ADroppedFileThatCannotBeOpenedIsReportedAndTheBookStays) {
    OpenBook(WriteBook(home_, "книга.txt", {"Первая книга"}));
    const std::string gone = home_.File("пропавшая.txt");

    const auto data = FileData(gone);
    ASSERT_TRUE(DragOver(*data));
    Drop(*data);

    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, "Не удалось открыть файл «" + PathText(gone) + "»: Нет такого файла или каталога");
    EXPECT_EQ(messages_[0].icon, MessageIcon::Error);
    EXPECT_EQ(TopLineText(), "Первая книга");
}

}  // namespace
