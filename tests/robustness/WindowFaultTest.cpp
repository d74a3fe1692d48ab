// The window-facing database operations under every single failing open, create, seek,
// read, write and flush of the database file: opening a book, the bookmarks dialog's
// «Создать», «Заменить» and «Удалить», the lists, saving the look at close and applying
// it, and the two database commands. Each shows its message in the program's message box
// (or none), and leaves the file as it was or with exactly the write that succeeded.

#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include <utility>

#include "AppFixture.h"
#include "FaultSweep.h"
#include "TrdbBytes.h"
#include "logic/reading/BookOpening.h"
#include "logic/reading/Navigation.h"
#include "logic/bookmarks/BookmarkOperations.h"
#include "logic/ReaderState.h"
#include "logic/bookmarks/ViewHeaderOperations.h"
#include "ui/BookShelfDialog.h"
#include "ui/BookmarksDialog.h"
#include "ui/OpenFileDialog.h"
#include "ui/PositionScrollBar.h"

namespace {

using platform::FileOperation;

const HeaderFields kStoredLook{0, 30, 35, 610, 450, "DejaVu Serif", 13, 1, 0x000000FF, 0x00996633};

// Where a scenario works: the open book and the database files, in the program whose
// windows and state it drives.
struct Places {
    std::string book;
    std::string database;  // the database in use, and the one swept unless a command chooses another
    std::string chosen;    // the database that the selection commands choose
    ReaderState* state = nullptr;
    TApp* App = nullptr;
    TManageBRMK* ManageBRMK = nullptr;
    TBookSh* BookSh = nullptr;

    ReaderState& State() const { return *state; }
    std::string TopLineText() const { return App->Viewer->LineText(App->Viewer->TopLine()).toStdString(); }
    std::string PanelText(int index) const { return App->Stat->PanelText(index).toStdString(); }
};

struct WindowScenario {
    const char* name;
    bool sweepsChosen;  // the faults hit Places::chosen instead of Places::database
    std::function<std::optional<Bytes>(const Places&)> initial;
    std::function<std::string(const Places&)> operation;
    std::function<RunResult(const std::optional<Fault>&, const Places&)> expect;
    std::function<void(const Places&)> prepare = nullptr;  // on the fresh file before each run, without faults
};

void PrintTo(const WindowScenario& scenario, std::ostream* out) { *out << scenario.name; }

std::string ViewerFont(const Places& places) {
    QFont font = places.App->Viewer->TextFont();
    return font.family().toStdString() + " " + std::to_string(font.pointSize()) + (font.bold() ? " bold" : "");
}

// The open book at reading position 7, written as the state's CurrentBook holds it.
void AtLineSeven(const Places& places) {
    places.State().CurrentBook = {places.book, 1, 0};
    places.App->ScView->SetPosition(7);
}

Bytes WithLook(const Places& places, const Bytes& file) {
    trdb::HeaderBytes look = trdb::EncodeViewHeader(CurrentViewHeader(*places.App));
    Bytes saved = file;
    std::copy(look.begin(), look.end(), saved.begin());
    return saved;
}

Bytes HeaderAndRecords(const std::vector<Bytes>& records) {
    Bytes file = HeaderByHand(kStoredLook);
    for (const Bytes& record : records) file.insert(file.end(), record.begin(), record.end());
    return file;
}

// The bookmarks dialog as the user has it before pressing a button: shown (which lists the
// bookmarks), the reading position at line 7, the given row selected (-1: none).
std::function<void(const Places&)> DialogWithRow(int row) {
    return [row](const Places& p) {
        AtLineSeven(p);
        p.ManageBRMK->hide();
        p.ManageBRMK->show();
        if (row >= 0) p.ManageBRMK->Currents->setCurrentRow(row);
    };
}

// The lines of the dialog's list, "12;30;".
std::string ListedLines(const Places& places) {
    std::string lines;
    for (int i = 0; i < places.ManageBRMK->Currents->count(); ++i) {
        const QString text = places.ManageBRMK->Currents->item(i)->text();
        const int open = text.indexOf('[');
        lines += text.mid(open + 1, text.indexOf(']') - open - 1).toStdString() + ";";
    }
    return lines;
}

std::function<std::string(const Places&)> Click(QPushButton* TManageBRMK::*button) {
    return [button](const Places& p) {
        (p.ManageBRMK->*button)->click();
        return ListedLines(p);
    };
}

// A button of the bookmarks dialog that writes one record in place, then lists the
// bookmarks again. The write opens the file once, seeks three times (its scan, the bytes
// it is about to cover, the write) and reads scanReads times and once more (those bytes);
// the listing follows. A failing scan says so, any other failure of the write leaves the
// file as it was and says so; the dialog then lists the bookmarks as they were.
// listedAfter[k] is the list when the k-th read of the listing fails; its last is the
// whole list.
std::function<RunResult(const std::optional<Fault>&, const Places&)> ButtonOutcomes(
    Bytes (*before)(const Places&), Bytes (*written)(const Places&), int scanReads, std::string listedBefore,
    std::vector<std::string> listedAfter) {
    return [=](const std::optional<Fault>& fault, const Places& p) -> RunResult {
        const Bytes was = before(p);
        const Bytes now = written(p);
        if (!fault) return {{}, listedAfter.back(), now};
        if (Is(fault, FileOperation::Seek, 0) || (Is(fault, FileOperation::Read) && fault->occurrence < scanReads))
            return {{kReadFailureShown}, listedBefore, was};
        const bool inTheWrite = Is(fault, FileOperation::Open, 0) || Is(fault, FileOperation::Seek, 1) ||
                                Is(fault, FileOperation::Seek, 2) || Is(fault, FileOperation::Read, scanReads) ||
                                Is(fault, FileOperation::Write) || Is(fault, FileOperation::Flush);
        if (inTheWrite) return {{kWriteFailureShown}, listedBefore, was};
        if (Is(fault, FileOperation::Open)) return {{}, "", now};
        if (Is(fault, FileOperation::Seek)) return {{kReadFailureShown}, "", now};
        return {{kReadFailureShown}, listedAfter.at(fault->occurrence - scanReads - 1), now};
    };
}

// The book's bookmarks at 12 and 30, before and after the buttons at line 7.
Bytes TwoBookmarks(const Places& p) {
    return HeaderAndRecords({RecordByHand(p.book, 1, 12), RecordByHand(p.book, 1, 30)});
}
Bytes SecondReplaced(const Places& p) {
    return HeaderAndRecords({RecordByHand(p.book, 1, 12), RecordByHand(p.book, 1, 7)});
}
Bytes FirstDeleted(const Places& p) {
    return HeaderAndRecords({RecordByHand(p.book, 0, 7), RecordByHand(p.book, 1, 30)});
}
Bytes AroundAFreeSlot(const Places& p) {
    return HeaderAndRecords(
        {RecordByHand(p.book, 1, 12), RecordByHand(p.book + ".old", 0, 2), RecordByHand(p.book, 1, 30)});
}
Bytes FreeSlotTaken(const Places& p) {
    return HeaderAndRecords({RecordByHand(p.book, 1, 12), RecordByHand(p.book, 1, 7), RecordByHand(p.book, 1, 30)});
}

const WindowScenario kScenarios[] = {
    {"OpenBookResumesAtItsBookmark", false,
     [](const Places& p) -> std::optional<Bytes> {
         return HeaderAndRecords({RecordByHand(p.book + ".old", 1, 3), RecordByHand(p.book, 1, 12)});
     },
     [](const Places& p) {
         p.App->OpenTextFile->trigger();  // the dialog answers the book
         return p.TopLineText() + " / " + std::to_string(p.State().CurrentBook.Line);
     },
     [](const std::optional<Fault>& fault, const Places& p) -> RunResult {
         const Bytes file = HeaderAndRecords({RecordByHand(p.book + ".old", 1, 3), RecordByHand(p.book, 1, 12)});
         if (!fault) return {{}, "Строка 12 / 12", file};
         // An open that fails (the create finds the file there) opens the book at its top.
         if (Is(fault, FileOperation::Open)) return {{}, "Строка 0 / 0", file};
         return {{kReadFailureShown}, "Строка 0 / 0", file};
     }},
    {"OpenBookCreatesTheMissingDatabase", false, [](const Places&) -> std::optional<Bytes> { return std::nullopt; },
     [](const Places& p) {
         p.App->OpenTextFile->trigger();
         return p.TopLineText();
     },
     [](const std::optional<Fault>& fault, const Places&) -> RunResult {
         if (Is(fault, FileOperation::Create)) return {{}, "Строка 0", std::nullopt};
         return {{}, "Строка 0", Bytes{}};
     }},
    // «Создать» takes the free slot of another book between the book's two bookmarks.
    {"CreateReusesAFreeSlot", false, AroundAFreeSlot, Click(&TManageBRMK::NewBMK),
     ButtonOutcomes(AroundAFreeSlot, FreeSlotTaken, 2, "12;30;", {"", "12;", "12;7;", "12;7;30;"}), DialogWithRow(-1)},
    {"ReplaceTheSecondBookmark", false, TwoBookmarks, Click(&TManageBRMK::SaveAs),
     ButtonOutcomes(TwoBookmarks, SecondReplaced, 2, "12;30;", {"", "12;", "12;7;"}), DialogWithRow(1)},
    {"DeleteTheFirstBookmark", false, TwoBookmarks, Click(&TManageBRMK::DelBMK),
     ButtonOutcomes(TwoBookmarks, FirstDeleted, 1, "12;30;", {"", "", "30;"}), DialogWithRow(0)},
    {"ListBookmarks", false,
     [](const Places& p) -> std::optional<Bytes> {
         return HeaderAndRecords({RecordByHand(p.book, 1, 12), RecordByHand(p.book, 1, 30)});
     },
     [](const Places& p) {
         AtLineSeven(p);
         CloseTheDialogOnceShown();
         p.App->Bookmarks->trigger();
         return ListedLines(p);
     },
     [](const std::optional<Fault>& fault, const Places& p) -> RunResult {
         const Bytes file = HeaderAndRecords({RecordByHand(p.book, 1, 12), RecordByHand(p.book, 1, 30)});
         if (!fault) return {{}, "12;30;", file};
         if (Is(fault, FileOperation::Open)) return {{}, "", file};
         const char* const listedBefore[] = {"", "12;", "12;30;"};
         return {{kReadFailureShown}, Is(fault, FileOperation::Read) ? listedBefore[fault->occurrence] : "", file};
     }},
    {"ListBooks", false,
     [](const Places& p) -> std::optional<Bytes> {
         return HeaderAndRecords({RecordByHand(p.book, 1, 12), RecordByHand(p.book + ".old", 1, 30)});
     },
     [](const Places& p) {
         CloseTheDialogOnceShown();
         p.App->AllMyBooks->trigger();
         std::string books;
         for (int i = 0; i < p.BookSh->BooksAre->count(); ++i) {
             const std::string name = p.BookSh->BooksAre->item(i)->text().toStdString();
             books += name.substr(name.rfind('/') + 1) + ";";
         }
         return books;
     },
     [](const std::optional<Fault>& fault, const Places& p) -> RunResult {
         const Bytes file = HeaderAndRecords({RecordByHand(p.book, 1, 12), RecordByHand(p.book + ".old", 1, 30)});
         if (!fault) return {{}, "tale.txt;tale.txt.old;", file};
         if (Is(fault, FileOperation::Open)) return {{}, "", file};
         const char* const listedBefore[] = {"", "tale.txt;", "tale.txt;tale.txt.old;"};
         return {{kReadFailureShown}, Is(fault, FileOperation::Read) ? listedBefore[fault->occurrence] : "", file};
     }},
    // Closing the main window writes the look over the header there.
    {"CloseTheWindow", false,
     [](const Places& p) -> std::optional<Bytes> { return HeaderAndRecords({RecordByHand(p.book, 1, 12)}); },
     [](const Places& p) {
         p.App->close();
         return "";
     },
     [](const std::optional<Fault>& fault, const Places& p) -> RunResult {
         const Bytes file = HeaderAndRecords({RecordByHand(p.book, 1, 12)});
         return {{}, "", fault ? file : WithLook(p, file)};
     },
     [](const Places& p) { p.App->show(); }},  // a window closed once sends no close event again
    {"LoadViewHeader", false, [](const Places&) -> std::optional<Bytes> { return HeaderAndRecords({}); },
     [](const Places& p) {
         p.App->Viewer->SetTextFont(QFont(QStringLiteral("DejaVu Sans"), 10));
         LoadViewHeader(p.State(), *p.App);
         return ViewerFont(p);
     },
     [](const std::optional<Fault>& fault, const Places&) -> RunResult {
         return {{}, fault ? "DejaVu Sans 10" : "DejaVu Serif 13 bold", HeaderAndRecords({})};
     }},
    {"OpenDatabase", true, [](const Places&) -> std::optional<Bytes> { return HeaderAndRecords({}); },
     [](const Places& p) {
         p.State().DatabasePath = p.database;
         p.App->Viewer->SetTextFont(QFont(QStringLiteral("DejaVu Sans"), 10));
         p.App->OpenDatabase->trigger();
         return ViewerFont(p) + " / " + p.PanelText(2);
     },
     [](const std::optional<Fault>& fault, const Places& p) -> RunResult {
         return {{}, (fault ? "DejaVu Sans 10 / " : "DejaVu Serif 13 bold / ") + p.chosen, HeaderAndRecords({})};
     }},
    {"NewDatabase", true, [](const Places&) -> std::optional<Bytes> { return std::nullopt; },
     [](const Places& p) {
         p.State().DatabasePath = p.database;
         p.App->NewDatabase->trigger();
         return p.TopLineText() + " / " + p.State().DatabasePath;
     },
     [](const std::optional<Fault>& fault, const Places& p) -> RunResult {
         // The book opens against the new database, which it creates empty.
         const std::string result = "Строка 0 / " + p.chosen;
         if (Is(fault, FileOperation::Create)) return {{}, result, std::nullopt};
         return {{}, result, Bytes{}};
     }},
};

class WindowFaultTest : public AppFixture, public testing::WithParamInterface<WindowScenario> {
protected:
    ~WindowFaultTest() override { OpenFileDialog::SetAnswerer({}); }

    std::vector<std::string> TakeMessages() {
        std::vector<std::string> texts;
        for (const RecordedMessage& m : std::exchange(messages_, {})) {
            EXPECT_EQ(m.icon, MessageIcon::Warning);
            texts.push_back(m.caption.toStdString() + " " + m.text.toStdString());
        }
        return texts;
    }
};

TEST_P(WindowFaultTest, EachFailingCallGivesItsMessageAndLeavesTheFileWhole) {
    const WindowScenario& scenario = GetParam();
    const Places places{WriteBook(home_, "tale.txt", NumberedLines(40)),
                        databasePath_,
                        home_.Documents() + "/chosen.trdb",
                        &State(),
                        App,
                        ManageBRMK,
                        BookSh};
    OpenFileDialog::SetAnswerer([&](const OpenFileDialog& dialog) -> std::optional<QString> {
        return QString::fromStdString(&dialog == App->OpenTXTDlg ? places.book : places.chosen);
    });
    OpenBook(places.book);  // a book is open before every scenario, at its top
    if (scenario.sweepsChosen) WriteFileBytes(places.database, HeaderAndRecords({}));
    TakeMessages();

    const std::string swept = scenario.sweepsChosen ? places.chosen : places.database;
    std::function<void()> prepare;
    if (scenario.prepare) prepare = [&] { scenario.prepare(places); };
    std::vector<FaultCase> cases = SweepFaults(
        swept, scenario.initial(places), [&] { return scenario.operation(places); }, [&] { return TakeMessages(); },
        prepare);
    ASSERT_GT(cases.size(), 1u);
    for (const FaultCase& done : cases) {
        SCOPED_TRACE(Describe(done.fault));
        ExpectRun(done.run, scenario.expect(done.fault, places));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryOperation, WindowFaultTest, testing::ValuesIn(kScenarios),
                         [](const testing::TestParamInfo<WindowScenario>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
