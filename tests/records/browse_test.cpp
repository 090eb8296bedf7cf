// The browse base on a real songs file: paging, the empty list, kept layouts, filtered sort
// orders and their reset values, locators, select mode, the form calls with their navigation
// loop, refreshing on focus, read errors and the frame's toolbar.
#include "records/listformats.h"
#include "core/programsettings.h"
#include "core/standardwarnings.h"
#include "core/coretest.h"
#include "runtime/data/transaction.h"
#include "runtime/expr/exprview.h"
#include "runtime/threads/callprotocol.h"
#include "runtime/ui/browsetoolbar.h"
#include "runtime/ui/listcontrol.h"
#include "support/windows/controltesting.h"
#include "support/windows/listtesting.h"
#include "testbrowse.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QHeaderView>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

using namespace tbk;
using namespace tbk::data;
using namespace tbk::windowtest;
using namespace coretest;

namespace {

// One form invocation as the form received it: the request, plus the buffer's id, media and
// category at the moment of the call.
struct FormCall {
    qint32 request;
    int id;            // MUS:ID in the buffer as the form found it
    QString media;
    qint32 category;
};

class BrowseTest : public CoreTest {
protected:
    // Opens the four files for the whole test, so once a browse closes each file still shows one
    // use. GlobalRequest 0 opens the browse in its normal mode unless a test sets SelectRecord
    // before open().
    void SetUp() override {
        CoreTest::SetUp();
        for (DataFile *f : {static_cast<DataFile *>(&CF), static_cast<DataFile *>(&MUS),
                            static_cast<DataFile *>(&MED), static_cast<DataFile *>(&CAT)})
            openForUse(*f);
        DateFormat = "";
        GlobalRequest = 0;
    }
    // DateFormat is global and one test sets it to d2, so it is cleared again for the next test.
    void TearDown() override {
        DateFormat = "";
        CoreTest::TearDown();
    }

    // FileNumber pads the id to three digits, so 7 gives "F007". A failed add stops the calling
    // test with the data error code.
    static void addSong(int id, const QString &artist, const QString &media = "CD", int bpm = 0, int category = 0) {
        MUS.clear();
        MUS.ID = id;
        MUS.Artist = artist;
        MUS.Title = QStringLiteral("Song %1").arg(id);
        MUS.Media = media;
        MUS.FileNumber = QStringLiteral("F%1").arg(id, 3, 10, QLatin1Char('0'));
        MUS.BeatsPerMinute = bpm;
        MUS.CategoryID = category;
        ASSERT_TRUE(MUS.add()) << errorCode();
    }
    // Songs 1..n: artists "Artist 01".. in id order, media CD and Vinyl by turns, bpm 10 * id.
    static void addSongs(int n) {
        // Two-digit zero padding keeps artist order equal to id order up to 99 songs. Song 2, for
        // instance, is "Artist 02", Vinyl, 20 bpm.
        for (int i = 1; i <= n; ++i)
            addSong(i, QStringLiteral("Artist %1").arg(i, 2, 10, QLatin1Char('0')), i % 2 ? "CD" : "Vinyl", 10 * i);
    }

    // Runs the browse on its own thread with form() as its update procedure. lines is the number
    // of rows that fit, and the paging checks need at least four.
    void open() {
        thread = startSongBrowse(browse, [this] { form(); });
        ASSERT_TRUE(runUntilIdle());
        ASSERT_TRUE(browse);
        list = browse->list().control();
        lines = list->linesFit();
        ASSERT_GE(lines, 4);
    }
    void settle() { ASSERT_TRUE(runUntilIdle()); }
    void press(const QString &button) {
        ASSERT_TRUE(pressButton(thread, button)) << button.toStdString();
        settle();
    }
    // Focus goes to the list first so the key reaches it and not another control.
    void key(Qt::Key k, Qt::KeyboardModifiers m = {}) {
        list->setFocus();
        pressListKey(list, k, m);
        settle();
    }
    // One key click per character, with the loop settled after each, so the locator handles every
    // keystroke before the next one arrives.
    void type(const QString &text) {
        list->setFocus();
        for (QChar c : text) {
            QTest::keyClick(list, c.toLatin1());
            settle();
        }
    }
    // The scroll action rides in key and the repeat count in value, so scroll(ScrollLineUp, 3)
    // moves three lines in one event.
    void scroll(ScrollAction a, int value = 1) {
        Event e = Event::of(EventKind::Scroll, browse->frame(), list);
        e.key = a;
        e.value = value;
        postToWindow(browse->frame(), e);
        settle();
    }
    // The song ids the page shows, from its titles "Song n".
    QList<int> page() const {
        QList<int> ids;
        for (int r = 0; r < list->listModel()->rowCount(); ++r)
            ids << list->rowTexts(r).value(1).trimmed().mid(5).toInt();
        return ids;
    }
    int currentId() const {
        const int r = list->currentRow();
        // No current row gives id 0.
        return r < 0 ? 0 : page().value(r);
    }
    static QList<int> range(int from, int to) {
        QList<int> out;
        for (int i = from; i <= to; ++i)
            out << i;
        return out;
    }
    // A missing or hidden button counts as not enabled, which is how Select reads as off outside
    // select mode.
    bool enabled(const QString &button) const {
        auto *b = qobject_cast<QPushButton *>(findControl(browse->widget(), button));
        return b && b->isEnabled() && b->isVisible();
    }
    void form() {
        ProcedureCall call;
        // The call is recorded before formAction runs, so the entry keeps the buffer as the form
        // received it. With no action set, the response is left as ProcedureCall set it.
        calls.push_back({call.request(), MUS.ID.value(), MUS.Media.str(), MUS.CategoryID.value()});
        if (formAction)
            formAction(call);
    }
    // Form actions as the forms complete them.
    std::function<void(ProcedureCall &)> inserting(const QString &artist) {
        // Each insert takes the next id from 1000 upward and a matching title, so page() reads it
        // back. The response becomes completed only if the add succeeded.
        return [this, artist](ProcedureCall &call) {
            MUS.ID = nextId++;
            MUS.Artist = artist;
            MUS.Title = QStringLiteral("Song %1").arg(MUS.ID.value());
            if (MUS.add())
                call.setResponse(RequestCompleted);
        };
    }

    TestSongBrowse *browse = nullptr;
    int thread = 0;
    ListControl *list = nullptr;
    int lines = 0;
    std::vector<FormCall> calls;
    std::function<void(ProcedureCall &)> formAction;
    int nextId = 1000;
};

TEST_F(BrowseTest, PagesLinesAndEndsWithTheRecordOfTheCurrentRowInTheBuffer) {
    addSongs(60);
    open();
    // Artists sort in id order, so the first page shows ids 1 to lines, with record 1 loaded.
    EXPECT_EQ(page(), range(1, lines));
    EXPECT_EQ(MUS.ID.value(), 1);
    EXPECT_EQ(browse->widget()->windowTitle(), "Songs - 60 entries");
    EXPECT_TRUE(list->isThumbVisible());

    key(Qt::Key_Down);
    EXPECT_EQ(currentId(), 2);
    EXPECT_EQ(MUS.ID.value(), 2) << "the new current row's record is loaded";
    scroll(ScrollPageDown);
    EXPECT_EQ(page(), range(1 + lines, 2 * lines));
    EXPECT_EQ(currentId(), 2 + lines);
    // With lines = 10, the page shows 11 to 20 with 12 current. Three lines up makes 9 current,
    // which is above the page, so the page is read again as 9 to 18.
    scroll(ScrollLineUp, 3);   // past the top of the page: reads the lines before it
    EXPECT_EQ(page(), range(lines - 1, 2 * lines - 2));
    EXPECT_EQ(currentId(), lines - 1);
    scroll(ScrollBottom);
    // With lines = 10 the last page shows 51 to 60.
    EXPECT_EQ(page(), range(61 - lines, 60));
    EXPECT_EQ(currentId(), 60);
    EXPECT_GE(list->thumb(), 95);
    scroll(ScrollLineDown);   // at the end nothing moves
    EXPECT_EQ(currentId(), 60);
    scroll(ScrollPageUp);
    EXPECT_EQ(currentId(), 60 - lines);
    scroll(ScrollTop);
    EXPECT_EQ(currentId(), 1);
    EXPECT_EQ(list->thumb(), 1);

    // The thumb's middle stop: the first artist at or after it, halfway through the names.
    scroll(ScrollThumb, 50);
    EXPECT_GT(currentId(), 20);
    EXPECT_LT(currentId(), 40);
    EXPECT_EQ(MUS.ID.value(), currentId());
    ASSERT_TRUE(pressButton(thread, "Close"));
    settle();
    EXPECT_FALSE(browse);
    EXPECT_EQ(GlobalResponse, RequestCancelled);
    // The one use left is the one SetUp took.
    EXPECT_EQ(FileUseCount(MUS), 1) << "the browse's own use of the file ended";
}

TEST_F(BrowseTest, AShortPageHidesTheThumbAndAnEmptyListAcceptsOnlyAdd) {
    open();
    EXPECT_EQ(page(), QList<int>{});
    EXPECT_FALSE(list->isThumbVisible());
    EXPECT_FALSE(enabled("Change"));
    EXPECT_FALSE(enabled("Delete"));
    EXPECT_FALSE(enabled("Copy"));
    EXPECT_TRUE(enabled("Add"));
    EXPECT_FALSE(enabled("Select")) << "shown only in select mode";
    EXPECT_EQ(MUS.Artist.str(), "") << "an empty list leaves the buffer blank";

    // Delete, Ctrl+Enter and the popup's greyed Change do nothing.
    key(Qt::Key_Delete);
    key(Qt::Key_Return, Qt::ControlModifier);
    QTest::mouseClick(list->viewport(), Qt::RightButton);
    settle();
    EXPECT_FALSE(chooseMenuItem(thread, "Change"));
    dismissMenu(thread);
    settle();
    EXPECT_TRUE(calls.empty());

    // Insert: a blank record goes to the form; the new song comes up current.
    formAction = inserting("Zappa");
    key(Qt::Key_Insert);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].request, InsertRecord);
    EXPECT_EQ(calls[0].id, 0);
    // nextId starts at 1000, so the first inserted song is 1000.
    EXPECT_EQ(page(), QList<int>{1000});
    EXPECT_FALSE(list->isThumbVisible());
    EXPECT_TRUE(enabled("Change"));
    EXPECT_EQ(browse->widget()->windowTitle(), "Songs - 1 entries");

    // And through the popup.
    formAction = inserting("Abba");
    ASSERT_TRUE(rightClickRow(list, 0));
    settle();
    ASSERT_TRUE(chooseMenuItem(thread, "Add"));
    settle();
    ASSERT_EQ(calls.size(), 2u);
    // Abba sorts before Zappa, so the new record 1001 takes the top line.
    EXPECT_EQ(page(), (QList<int>{1001, 1000}));
    EXPECT_EQ(currentId(), 1001) << "positioned on the written record";
}

TEST_F(BrowseTest, AKeptLayoutIsUsedUntilTheDesignOrTheDateFormatChanges) {
    addSongs(3);
    // The file in the working directory holds two entries under the browse's section.
    // SRCFOriginal?Browse keeps the design's format as last seen; SRCF?Browse keeps the user's
    // layout.
    const QString file = QStringLiteral(".\\POSITION.INI");
    open();
    EXPECT_EQ(getIni("BrowseTestSongs", "SRCFOriginal?Browse", "", file), TestSongBrowse::kFormat);
    EXPECT_EQ(list->format(), TestSongBrowse::kFormat);
    // Widening column 0 to 120 units changes the format string the list reports, and Close writes
    // that string back.
    list->header()->resizeSection(0, list->unitsToPixels(120));
    const QString widened = list->format();
    ASSERT_NE(widened, TestSongBrowse::kFormat);
    press("Close");
    EXPECT_EQ(getIni("BrowseTestSongs", "SRCF?Browse", "", file), widened);

    open();
    EXPECT_EQ(list->format(), widened);
    press("Close");

    // Another date format: the design's date column changes, the kept layout is dropped.
    DateFormat = "d2";
    open();
    const QString dated = replaceDatePictures(TestSongBrowse::kFormat, "d2");
    EXPECT_TRUE(dated.contains("~Released~@d2@"));
    EXPECT_EQ(list->format(), dated);
    // The design now differs from the recorded one, so the list starts from the dated design
    // instead of the widened layout, and the new design is recorded.
    EXPECT_EQ(getIni("BrowseTestSongs", "SRCFOriginal?Browse", "", file), dated);
    press("Close");
}

TEST_F(BrowseTest, AFilteredSortOrderFollowsItsResetFieldAndPrimesNewRecords) {
    addSongs(12);
    open();
    // The filter value is lowercase, yet it matches the songs stored as Vinyl: 2, 4 ... 12.
    MED.Media = "vinyl";
    ASSERT_TRUE(chooseTab(thread, "By Media"));
    settle();
    EXPECT_EQ(page(), (QList<int>{2, 4, 6, 8, 10, 12}));
    EXPECT_EQ(browse->list().resetValue(1, "MED:Media").toString(), "vinyl");

    // Another media chosen elsewhere: the next refresh sees it differ from the saved value.
    MED.Media = "CD";
    // A Sized event makes the browse refresh, and there it compares MED:Media with the saved reset
    // value.
    postToWindow(browse->frame(), Event::of(EventKind::Sized, browse->frame()));
    settle();
    EXPECT_EQ(page(), (QList<int>{1, 3, 5, 7, 9, 11}));

    // The search is ANDed with the filter, also after a change of tab.
    browse->searchFilter = "MUS:BeatsPerMinute > 50";
    press("Search");
    // CD songs are 1, 3 ... 11 at 10 bpm per id, so "more than 50" leaves 7, 9 and 11.
    EXPECT_EQ(page(), (QList<int>{7, 9, 11}));
    ASSERT_TRUE(chooseTab(thread, "By Artist"));
    settle();
    // On the artist tab the search still holds without the media filter. bpm above 50 leaves 6 to
    // 12, of which the page shows at most lines rows.
    EXPECT_EQ(page(), range(6, 12).mid(0, std::min(7, lines)));

    // Add on the media tab primes the filtered media.
    ASSERT_TRUE(chooseTab(thread, "By Media"));
    settle();
    // An empty action leaves the call uncompleted; only the primed buffer the form received
    // matters here.
    formAction = [](ProcedureCall &) {};
    press("Add");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].media, "CD");
    EXPECT_EQ(calls[0].id, 0);

    // A search that cannot be read: warning 36, nothing listed.
    browse->searchFilter = "MUS:NoSuchField = 1";
    ASSERT_TRUE(pressButton(thread, "Search"));
    ASSERT_TRUE(runUntil([&] { return !messageText(thread).isEmpty(); }));
    EXPECT_TRUE(messageText(thread).contains("attempting to open the current VIEW")) << messageText(thread).toStdString();
    ASSERT_TRUE(answerMessage(thread, ButtonOK));
    settle();
    // After the warning the list is empty and Change is off, as for an empty file.
    EXPECT_EQ(page(), QList<int>{});
    EXPECT_FALSE(enabled("Change"));
}

TEST_F(BrowseTest, IncrementalLocatorsOnTextAndOnNumbers) {
    // Ids run from 1000: eight artists in order, then eight songs by Z that differ only in bpm,
    // for the BPM tab.
    for (const char *a : {"Abba", "Beatles", "Blondie", "Chic", "Chicago", "Clash", "Doors", "Eagles"})
        addSong(nextId++, QString::fromLatin1(a), "CD", 0);
    for (int bpm : {90, 100, 118, 121, 125, 128, 140, 20})
        addSong(nextId++, "Z", "CD", bpm);
    open();
    type("ch");
    EXPECT_EQ(MUS.Artist.str(), "Chic");
    EXPECT_EQ(controlText(thread, "Locator"), "ch");
    type("ica");
    EXPECT_EQ(MUS.Artist.str(), "Chicago");
    // Two backspaces take "chica" back to "chi", and the list returns to the first artist at or
    // after it.
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    EXPECT_EQ(controlText(thread, "Locator"), "chi");
    EXPECT_EQ(MUS.Artist.str(), "Chic");
    type("z");
    EXPECT_EQ(MUS.Artist.str(), "Clash") << "the first at or after \"chiz\"";
    // A scroll clears the locator; selecting the tab again starts a new one.
    key(Qt::Key_PageDown);
    EXPECT_EQ(controlText(thread, "Locator"), "");

    ASSERT_TRUE(chooseTab(thread, "By BPM"));
    settle();
    // The number locator finds the first bpm at or above the typed value, so 12 finds 20, the
    // lowest bpm.
    type("12");
    EXPECT_EQ(MUS.BeatsPerMinute.value(), 20) << "12 or more: 20 comes first";
    type("2");
    EXPECT_EQ(MUS.BeatsPerMinute.value(), 125) << "122 or more";
    type("x");   // not a number any more: counts as 0
    EXPECT_EQ(controlText(thread, "Locator"), "122x");
}

TEST_F(BrowseTest, SelectModeOpensAtTheCallersRecordAndHandsTheChoiceBack) {
    addSongs(40);
    // The buffer holds song 30 when the browse opens, and select mode starts there.
    ASSERT_TRUE(loadSong(30));
    GlobalRequest = SelectRecord;
    open();
    EXPECT_EQ(currentId(), 30);
    EXPECT_TRUE(enabled("Select"));
    EXPECT_TRUE(qobject_cast<QPushButton *>(findControl(browse->widget(), "Select"))->isDefault());
    scroll(ScrollLineDown);
    // One line down makes 31 current. The double click hands 31 back through the buffer and closes
    // the browse.
    ASSERT_TRUE(doubleClickRow(list, list->currentRow()));
    settle();
    EXPECT_TRUE(calls.empty()) << "a double click selects instead of changing";
    EXPECT_FALSE(browse);
    EXPECT_EQ(GlobalResponse, RequestCompleted);
    EXPECT_EQ(MUS.ID.value(), 31);

    GlobalRequest = SelectRecord;
    // The buffer still holds 31 from the last choice, so the browse opens there.
    open();
    EXPECT_EQ(currentId(), 31);
    press("Close");
    EXPECT_EQ(GlobalResponse, RequestCancelled);
}

TEST_F(BrowseTest, CopyAndChangeCallTheFormWithTheCurrentRecordAndFollowTheWrittenOne) {
    addSongs(30);
    open();
    scroll(ScrollLineDown, 2);
    ASSERT_EQ(currentId(), 3);
    MUS.Artist = "scribbled over";   // the buffer is read again before the call
    // The form checks that it received record 3 read afresh, then writes a new song whose artist
    // sorts after every other.
    formAction = [this](ProcedureCall &call) {
        EXPECT_EQ(MUS.Artist.str(), "Artist 03");
        MUS.ID = nextId++;
        MUS.Artist = "Artist 99";
        MUS.Title = "Song 1000";
        if (MUS.add())
            call.setResponse(RequestCompleted);
    };
    press("Copy");
    ASSERT_EQ(calls.size(), 1u);
    // Copy reaches the form with the SelectRecord request and the current record's id.
    EXPECT_EQ(calls[0].request, SelectRecord);
    EXPECT_EQ(calls[0].id, 3);
    EXPECT_EQ(currentId(), 1000);
    EXPECT_EQ(page().last(), 1000) << "the last record of the view";

    // A change that moves the record in the key: the list follows it.
    scroll(ScrollTop);
    formAction = [](ProcedureCall &call) {
        // Record 1 becomes "Artist 05a", which sorts after Artist 05 and before Artist 06.
        MUS.Artist = "Artist 05a";
        if (MUS.put())
            call.setResponse(RequestCompleted);
    };
    key(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].request, ChangeRecord);
    EXPECT_EQ(calls[1].id, 1);
    EXPECT_EQ(currentId(), 1);
    // Record 1 keeps the top line, and the rows after it are read from its new place in the key: 6
    // and 7.
    EXPECT_EQ(page().mid(0, 3), (QList<int>{1, 6, 7})) << "on the line it had";

    // Cancelled: the list stays where it was.
    scroll(ScrollTop);
    // No response is set, so the call counts as cancelled and the list is not moved.
    formAction = [](ProcedureCall &) { MUS.Artist = "not written"; };
    // After the rename the key runs 2, 3, 4, 5, 1, 6 ..., so row 1 of the top page is song 3.
    ASSERT_TRUE(doubleClickRow(list, 1));
    settle();
    EXPECT_EQ(calls.back().id, 3);
    EXPECT_EQ(currentId(), 3);
}

TEST_F(BrowseTest, TheNavigationRequestMovesTheFormOnFromRecordToRecord) {
    addSongs(30);
    open();
    // Change: next, next, next page, prior record, first page, last page, then done.
    std::deque<qint32> navigation{2008, 2008, 2006, 2009, 2005, 2004, 0};
    // Every call pops one entry, so the deque holds exactly one per expected call, ending with the
    // 0 that stops the loop.
    formAction = [&](ProcedureCall &call) {
        call.setResponse(RequestCompleted);
        NavigationRequest = navigation.front();
        navigation.pop_front();
    };
    press("Change");
    std::vector<int> ids;
    for (const FormCall &c : calls) {
        EXPECT_EQ(c.request, ChangeRecord);
        ids.push_back(c.id);
    }
    // From 3, next page lands lines further on and prior record steps back one. First page then
    // returns to 1, and last page to 30.
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 3 + lines, 2 + lines, 1, 30}));
    EXPECT_EQ(currentId(), 30);

    // 2000 turns the change into inserts: each gets a blank buffer.
    calls.clear();
    scroll(ScrollTop);
    navigation = {2000, 2008, 0};
    formAction = [&](ProcedureCall &call) {
        // The next request is taken before the form runs, so the loop moves on whether or not the
        // insert was written.
        const qint32 next = navigation.front();
        navigation.pop_front();
        if (call.request() == InsertRecord) {
            inserting("Insert")(call);
        } else {
            call.setResponse(RequestCompleted);
        }
        NavigationRequest = next;
    };
    press("Change");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].request, ChangeRecord);
    EXPECT_EQ(calls[1].request, InsertRecord);
    EXPECT_EQ(calls[1].id, 0);
    EXPECT_EQ(calls[2].request, InsertRecord);
    EXPECT_EQ(calls[2].id, 0);
    // The 30 songs plus the two inserts, written as 1000 and 1001.
    EXPECT_EQ(MUS.records(), 32);
    EXPECT_EQ(currentId(), 1001) << "on the last written record";
    EXPECT_EQ(browse->widget()->windowTitle(), "Songs - 32 entries");
}

// A search the songs must answer one by one (the category is not looked up in SQL here): the
// program takes its events meanwhile under the wait cursor, and the list shows what it found.
TEST_F(BrowseTest, ASearchReadRowByRowLetsTheProgramRunUnderTheWaitCursor) {
    // Three times kRefusedBetweenCalls songs go in one transaction with five-digit artist numbers.
    // Only song songs - 1 gets category 1, Rock, so it is the one match.
    const int songs = 3 * expr::ExprView::kRefusedBetweenCalls;
    ASSERT_TRUE(beginTransaction(1, {&MUS, &CAT}));
    for (int i = 1; i <= songs; ++i)
        addSong(i, QStringLiteral("Artist %1").arg(i, 5, 10, QLatin1Char('0')), "CD", 0, i == songs - 1 ? 1 : 0);
    CAT.clear();
    CAT.CategoryID = 1;
    CAT.Category = "Rock";
    ASSERT_TRUE(CAT.add());
    ASSERT_TRUE(commitTransaction());
    open();
    int seen = 0;
    QTimer watch;
    // A zero-interval timer fires whenever the event loop runs. Each tick that sees the wait
    // cursor shows that events were handled during the search.
    QObject::connect(&watch, &QTimer::timeout, [&seen] {
        const QCursor *c = QGuiApplication::overrideCursor();
        seen += c && c->shape() == Qt::WaitCursor;
    });
    watch.start(0);
    browse->searchFilter = "CAT:Category = 'Rock'";
    press("Search");
    watch.stop();
    EXPECT_GT(seen, 0);
    // The override cursor is gone again once the search ends.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(page(), QList<int>{songs - 1});
}

TEST_F(BrowseTest, DeleteRemovesTheRowAndTheNextTakesItsLine) {
    addSongs(20);
    open();
    scroll(ScrollLineDown, 2);
    formAction = [](ProcedureCall &call) {
        if (MUS.remove())
            call.setResponse(RequestCompleted);
    };
    key(Qt::Key_Delete);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].request, DeleteRecord);
    EXPECT_EQ(calls[0].id, 3);
    // With 3 deleted, the song just after the page moves up onto its last line.
    QList<int> expected = range(1, lines + 1);
    expected.removeAll(3);
    EXPECT_EQ(page(), expected);
    // The current row stays at 2, which now holds song 4, and song 4 is in the buffer as well.
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_EQ(MUS.ID.value(), 4);
}

TEST_F(BrowseTest, GainingTheFocusShowsWhatAnotherThreadChanged) {
    addSongs(10);
    open();
    scroll(ScrollLineDown, 3);
    // Another thread renames the current song and adds one after it.
    bool done = false;
    // The other thread writes through the same files. The browse learns of it only through the
    // GainFocus event below.
    startThread([&] {
        ASSERT_TRUE(loadSong(4));
        MUS.Title = "Song 4";
        MUS.Artist = "Artist 04 (live)";
        ASSERT_TRUE(MUS.put());
        addSong(500, "Artist 04 b");
        done = true;
    });
    ASSERT_TRUE(runUntil([&] { return done; }));
    settle();
    EXPECT_EQ(browse->widget()->windowTitle(), "Songs - 10 entries") << "nothing told the browse yet";
    postToWindow(browse->frame(), Event::of(EventKind::GainFocus, browse->frame()));
    settle();
    EXPECT_EQ(browse->widget()->windowTitle(), "Songs - 11 entries");
    EXPECT_EQ(currentId(), 4);
    EXPECT_TRUE(list->rowTexts(list->currentRow()).value(0).contains("(live)"));
    // "Artist 04 b" sorts right after "Artist 04 (live)", so song 500 falls on the current page.
    EXPECT_TRUE(page().contains(500));
}

TEST_F(BrowseTest, AReadErrorShowsWarning35AndClosesTheBrowse) {
    addSongs(30);
    open();
    // With the file closed, the next read the list needs fails.
    MUS.close();   // the file goes away under the list
    Event e = Event::of(EventKind::Scroll, browse->frame(), list);
    e.key = ScrollPageDown;
    e.value = 1;
    postToWindow(browse->frame(), e);
    ASSERT_TRUE(runUntil([&] { return !messageText(thread).isEmpty(); }));
    // Paging down forces that read. The warning must be answered before the browse closes.
    EXPECT_TRUE(messageText(thread).contains("from the Tunebank file")) << messageText(thread).toStdString();
    ASSERT_TRUE(answerMessage(thread, ButtonOK));
    settle();
    EXPECT_FALSE(browse) << "the browse closed";
}

// The frame's browse buttons, as the frame's toolbar holds them.
class BrowseToolbarTest : public BrowseTest {
protected:
    // Builds a frame with one toolbar action per browse button. Each action is tagged with its id
    // under kBrowseButtonProperty and registered with the router, which then turns the buttons on
    // and off from the active browse.
    void SetUp() override {
        BrowseTest::SetUp();
        frame = std::make_unique<QMainWindow>();
        auto *bar = frame->addToolBar(QStringLiteral("Browse"));
        router = std::make_unique<ToolbarRouter>(frame.get(), nullptr);
        for (const BrowseButtonInfo &b : browseButtons()) {
            QAction *a = bar->addAction(QString::fromLatin1(b.text));
            a->setProperty(kBrowseButtonProperty, int(b.id));
            router->addButton(b.id, a);
        }
        frame->resize(1200, 100);   // every button on show, none in the bar's overflow
        frame->show();
    }
    void TearDown() override {
        // The base teardown runs first, then the router goes before the frame it was built on.
        BrowseTest::TearDown();
        router.reset();
        frame.reset();
    }
    std::unique_ptr<QMainWindow> frame;
    std::unique_ptr<ToolbarRouter> router;
};

TEST_F(BrowseToolbarTest, TheToolbarFollowsTheButtonsAndScrollsTheList) {
    open();
    ASSERT_TRUE(activate(browse->frame()));
    settle();
    // With an empty list only Insert, the paging buttons, Locate and Help are on.
    EXPECT_EQ(enabledToolbarButtons(frame.get()),
              (QList<int>{ToolbarInsert, ToolbarFirstPage, ToolbarPriorPage, ToolbarPriorRecord, ToolbarNextRecord,
                          ToolbarNextPage, ToolbarLastPage, ToolbarLocate, ToolbarHelp}));
    EXPECT_EQ(toolbarTooltip(frame.get(), ToolbarInsert), "Insert a new Record");
    EXPECT_EQ(toolbarTooltip(frame.get(), ToolbarFirstPage), "Go to the First Page");

    formAction = inserting("Abba");
    ASSERT_TRUE(pressToolbarButton(frame.get(), ToolbarInsert));
    settle();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].request, InsertRecord);
    EXPECT_TRUE(enabledToolbarButtons(frame.get()).contains(ToolbarChange)) << "the list has a row now";
    press("Close");

    // Abba, song 1000, stays in the file and sorts before every "Artist" name, so the order is
    // 1000, 1, 2 ...
    addSongs(40);
    open();
    ASSERT_TRUE(activate(browse->frame()));
    settle();
    ASSERT_TRUE(pressToolbarButton(frame.get(), "Go to the Last Page"));
    settle();
    EXPECT_EQ(currentId(), 40);
    ASSERT_TRUE(pressToolbarButton(frame.get(), "Go to the Prior Record"));
    settle();
    EXPECT_EQ(currentId(), 39);
    ASSERT_TRUE(pressToolbarButton(frame.get(), "Go to the First Page"));
    ASSERT_TRUE(pressToolbarButton(frame.get(), "Go to the Next Page"));
    settle();
    // The first page holds 1000 and songs 1 to lines - 1, so the next page starts at song lines.
    EXPECT_EQ(currentId(), lines) << "the page after the first, which Abba (1000) heads";
    formAction = [](ProcedureCall &) {};
    ASSERT_TRUE(pressToolbarButton(frame.get(), ToolbarDelete));
    settle();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].request, DeleteRecord);
    EXPECT_EQ(calls[1].id, lines);
}

} // namespace

// Not a check, so disabled: run with --gtest_also_run_disabled_tests, TBK_SCREENSHOT set and a
// real display (xvfb-run with QT_QPA_PLATFORM=xcb); saves a picture of the test browse.
TEST_F(BrowseTest, DISABLED_Screenshot) {
    const QString path = qEnvironmentVariable("TBK_SCREENSHOT");
    if (path.isEmpty())
        GTEST_SKIP() << "TBK_SCREENSHOT not set";
    DateFormat = "d2";
    addSongs(40);
    open();
    browse->frame()->move(20, 20);
    // The typed text goes to the locator, so the picture shows the list positioned part way down.
    type("artist 2");
    runFor(500);
    // Grabs the whole screen, not just the browse window, and saves it to the given path.
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(path));
    press("Close");
}
