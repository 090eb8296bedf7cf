// The File Manager driven as a user drives it: tags, Info, the exclusive actions on files the
// program holds, damaged keys, failed packs and builds, the highlighted row, Fix with the repair
// utility, the start-up offer, and the open counts left as they were.
#include "setup/filemanager.h"

#include "setup/startuprepair.h"
#include "core/coretest.h"
#include "runtime/data/driver.h"
#include "runtime/data/upgrader.h"
#include "runtime/threads/callprotocol.h"
#include "runtime/ui/listcontrol.h"
#include "support/windows/controltesting.h"
#include "support/filesizelimit.h"
#include "support/windows/listtesting.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <sqlite3.h>

using namespace tbk;
using namespace tbk::data;
using namespace tbk::windowtest;
using namespace coretest;

namespace {

// Fixture that drives the File Manager on its own logical thread: SetUp leaves every registered
// file on disk and some open, most tests call open() and closeWith(), and TearDown compares every
// file's open count with the snapshot SetUp took.
class FileManagerTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // Every data file there; the frame's three open through the counts.
        run([] {
            // Opening each registered file once, then closing all but CF, leaves every file on
            // disk with only CF still open from this loop.
            for (const RegisteredFile &r : registeredDataFiles())
                OpenDataFile(*r.file);
            for (const RegisteredFile &r : registeredDataFiles())
                if (r.file != &CF)
                    r.file->close();
            // MUS, ALB and MED are then opened through openForUse, so their use counts are above
            // zero when the File Manager starts.
            for (DataFile *f : {static_cast<DataFile *>(&MUS), static_cast<DataFile *>(&ALB),
                                static_cast<DataFile *>(&MED)})
                openForUse(*f);
        });
        for (const RegisteredFile &r : registeredDataFiles())
            up_UsingFile(r.file->prefix(), r.file->label(), *r.file, r.registration);
        // CAT gets records 1 to 3, named C1 to C3, and is closed again; this is why Info and Pack
        // later show "3" for Categories while CAT itself is closed.
        CAT.open();
        for (int id = 1; id <= 3; ++id) {
            CAT.clear();
            CAT.CategoryID = id;
            CAT.Category = QStringLiteral("C%1").arg(id);
            ASSERT_TRUE(CAT.add());
        }
        CAT.close();
        // The snapshot is taken after all setup opening, so TearDown judges only what the File
        // Manager did.
        counts = useCounts();
    }
    void TearDown() override {
        EXPECT_EQ(useCounts(), counts) << "the File Manager changed an open count";
        CoreTest::TearDown();
    }

    // One entry per file, in registeredDataFiles() order, so two snapshots compare position by
    // position.
    static std::vector<int> useCounts() {
        std::vector<int> out;
        for (const RegisteredFile &r : registeredDataFiles())
            out.push_back(FileUseCount(*r.file));
        return out;
    }

    // FileManager runs with GlobalRequest set to ChangeRecord; done becomes true, and response is
    // copied from GlobalResponse, only when it returns.
    void open() {
        // Reset so a second open() in the same test waits for its own return.
        done = false;
        thread = startThread([this] {
            GlobalRequest = ChangeRecord;
            FileManager();
            response = GlobalResponse;
            done = true;
        });
        // The thread needs a run of turns to build its window before activeWindow can find it.
        ASSERT_TRUE(runUntilIdle());
        window = activeWindow(thread);
        ASSERT_TRUE(window);
        list = qobject_cast<ListControl *>(findControl(window, "ListQueue"));
        ASSERT_TRUE(list);
    }
    // Even after Done, the response is expected to be RequestCancelled.
    void closeWith(const QString &button = QStringLiteral("Done")) {
        ASSERT_TRUE(pressButton(thread, button));
        ASSERT_TRUE(runUntil([this] { return done; }));
        EXPECT_EQ(response, RequestCancelled);
    }
    // Rows are taken to follow filemanager::tableLabels(); an unknown label gives -1.
    int row(const QString &label) const { return int(filemanager::tableLabels().indexOf(label)); }
    // Ctrl+click: the row's mark goes on or off, the others stay.
    void toggle(const QString &label) {
        ASSERT_TRUE(clickRow(list, row(label), Qt::ControlModifier));
        ASSERT_TRUE(runUntilIdle());
    }
    // Columns run tick, table, count and file name; a missing column reads as an empty string.
    QString cell(const QString &label, int column) const { return list->rowTexts(row(label)).value(column); }
    // A row counts as tagged when column 0 has a decoration, the tick.
    bool ticked(int r) const {
        return !list->listModel()->data(list->listModel()->index(r, 0), Qt::DecorationRole).isNull();
    }
    QList<int> tickedRows() const {
        QList<int> out;
        for (int r = 0; r < list->listModel()->rowCount(); ++r)
            if (ticked(r))
                out << r;
        return out;
    }
    // The turns run only if the press itself succeeded.
    bool press(const QString &button) { return pressButton(thread, button) && runUntilIdle(); }

    std::vector<int> counts;
    int thread = 0;
    bool done = false;
    // Stays at -1 until the File Manager returns.
    qint32 response = -1;
    QWidget *window = nullptr;
    ListControl *list = nullptr;
};

TEST_F(FileManagerTest, ListsTheThirteenTablesAndTagsThemByMarksOrAllAtOnce) {
    open();
    EXPECT_EQ(window->windowTitle(), "File Manager");
    ASSERT_EQ(list->listModel()->rowCount(), 13);
    EXPECT_EQ(list->listModel()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Table");
    // Before Info, the count reads "?" and the file name is blank.
    EXPECT_EQ(list->rowTexts(row("Tunebank")), QStringList({"", "Tunebank", "?", ""}));
    EXPECT_TRUE(tickedRows().isEmpty());
    EXPECT_EQ(findControl(window, "Tag All")->toolTip(), "Tag all the files");
    EXPECT_EQ(findControl(window, "Build")->toolTip(), "Build the key files for the tagged data files");

    toggle("Album");
    toggle("Media");
    EXPECT_EQ(tickedRows(), QList<int>({row("Album"), row("Media")}));
    toggle("Album");
    EXPECT_EQ(tickedRows(), QList<int>({row("Media")}));

    // Tag All ticks all 13 rows, and the list's own marked rows agree.
    ASSERT_TRUE(press("Tag All"));
    EXPECT_EQ(tickedRows().size(), 13);
    EXPECT_EQ(list->markedRows().size(), 13);
    ASSERT_TRUE(press("Untag All"));
    EXPECT_TRUE(tickedRows().isEmpty());
    EXPECT_TRUE(list->markedRows().isEmpty());
    closeWith();
    // Closing stores the list's position in POSITION.INI under the FileManager section.
    EXPECT_FALSE(getIni("FileManager", "SRCF?ListQueue", {}, ".\\POSITION.INI").isEmpty());
}

TEST_F(FileManagerTest, InfoCountsClosedAndOpenFilesAndLeavesEachAsItWas) {
    open();
    toggle("Categories");
    toggle("Tunebank");
    toggle("EventLog");
    ASSERT_TRUE(press("Info"));
    // Info fills count and file for the tagged rows: CAT's 3 records, MUS's 0.
    EXPECT_EQ(list->rowTexts(row("Categories")).mid(1), QStringList({"Categories", "3", "TBKCAT.dat"}));
    EXPECT_EQ(list->rowTexts(row("Tunebank")).mid(1), QStringList({"Tunebank", "0", "tbkdata.dat"}));
    EXPECT_EQ(list->rowTexts(row("EventLog")).mid(1), QStringList({"EventLog", "?", ""}));
    // Info leaves CAT closed as it found it, and MUS open in its shared mode.
    EXPECT_FALSE(CAT.isOpen());
    EXPECT_TRUE(MUS.isOpen());
    EXPECT_EQ(MUS.openMode(), SharedReadWrite);
    closeWith();
}

// Files never created are shown so: no box, and Pack and Build pass over them, making nothing.
TEST_F(FileManagerTest, FilesNeverCreatedAreShownSoAndPassedOver) {
    // Both files are removed before the window opens, so they have never existed from its point of
    // view.
    ASSERT_TRUE(QFile::remove(QStringLiteral("tbkfont.dat")) && QFile::remove(QStringLiteral("tbklabel.dat")));
    open();
    for (const char *label : {"Fonts", "Labels", "Categories"})
        toggle(QString::fromLatin1(label));
    for (const char *action : {"Info", "Pack", "Build", "Release"}) {
        ASSERT_TRUE(press(action));
        EXPECT_TRUE(messageText(thread).isEmpty()) << action << ": " << messageText(thread).toStdString();
        EXPECT_EQ(list->rowTexts(row("Fonts")).mid(2), QStringList({"none", "tbkfont.dat (not created)"})) << action;
        EXPECT_EQ(cell("Labels", 3), "tbklabel.dat (not created)") << action;
        EXPECT_EQ(cell("Categories", 2), "3") << action;
    }
    // None of the four actions may have created them.
    EXPECT_FALSE(QFile::exists(QStringLiteral("tbkfont.dat")) || QFile::exists(QStringLiteral("tbklabel.dat")));
    closeWith();
}

TEST_F(FileManagerTest, InfoOnAFileThatCannotBeOpenedOffersToEndTheProgram) {
    QFile bad(QStringLiteral("tbkfont.dat"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // 4096 bytes of 'x' replace the file, so opening it fails.
    bad.write(QByteArray(4096, 'x'));
    bad.close();
    open();
    toggle("Fonts");
    ASSERT_TRUE(pressButton(thread, "Info"));
    ASSERT_TRUE(runUntilIdle());
    EXPECT_TRUE(messageText(thread).startsWith("Error opening file : Fonts Error : ")) << messageText(thread).toStdString();
    // Ignore keeps the window going with the row at "?" and no exit requested.
    ASSERT_TRUE(answerMessage(thread, ButtonIgnore));
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(cell("Fonts", 2), "?");
    EXPECT_TRUE(exitCodes.empty());

    ASSERT_TRUE(pressButton(thread, "Info"));
    ASSERT_TRUE(runUntilIdle());
    // Abort ends the program, recorded as exit code 0.
    ASSERT_TRUE(answerMessage(thread, ButtonAbort));
    ASSERT_TRUE(runUntil([this] { return !exitCodes.empty(); }));
    EXPECT_EQ(exitCodes, std::vector<int>({0}));
    // Taken again, so TearDown compares with the state the ended program left.
    counts = useCounts();
}

TEST_F(FileManagerTest, ExclusiveActionsOnTheFramesFilesAskForExclusiveAccessAndGoOn) {
    open();
    for (const char *label : {"Album", "Categories", "Tunebank", "PlaylistMaster"})
        toggle(QString::fromLatin1(label));
    // Of the four tagged rows, Album and Tunebank are held open by the frame, so each action is
    // refused twice, one box each, before it goes on.
    for (const char *action : {"Build", "Pack", "Release"}) {
        ASSERT_TRUE(pressButton(thread, action));
        for (int refused = 0; refused < 2; ++refused) {
            ASSERT_TRUE(runUntilIdle());
            EXPECT_EQ(messageText(thread), "This option requires exclusive file access.\nPlease ensure no other "
                                           "users are in the system.")
                << action;
            EXPECT_EQ(activeWindow(thread)->windowTitle(), "File Access Error");
            ASSERT_TRUE(answerMessage(thread, ButtonOK));
        }
        ASSERT_TRUE(runUntilIdle());
        EXPECT_TRUE(messageText(thread).isEmpty()) << action;
        // The rows not held are still processed: Categories 3, PlaylistMaster 0, while Album stays
        // at "?".
        EXPECT_EQ(cell("Categories", 2), "3") << action;
        EXPECT_EQ(cell("PlaylistMaster", 2), "0") << action;
        EXPECT_EQ(cell("Album", 2), "?") << action;
        EXPECT_TRUE(MUS.isOpen() && ALB.isOpen()) << action;
        EXPECT_FALSE(CAT.isOpen() || PLD.isOpen()) << action;
    }
    closeWith();
}

TEST_F(FileManagerTest, BuildMendsDamagedKeysAndRunsOnTheHighlightedRowWhenNoDataFileIsTagged) {
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open("TBKCAT.dat", &db), SQLITE_OK);
        // Dropping the key index makes the next CAT.open() fail with InvalidKeyFile.
        ASSERT_EQ(sqlite3_exec(db, "DROP INDEX k_keycategory", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    ASSERT_FALSE(CAT.open());
    ASSERT_EQ(errorCode(), InvalidKeyFile);
    open();
    // Only the event log tagged, the categories row highlighted.
    toggle("EventLog");
    ASSERT_EQ(list->currentRow(), row("EventLog"));
    // Two Ctrl+clicks tag and untag Categories, leaving it the current row but untagged while
    // EventLog is the only tagged row.
    ASSERT_TRUE(clickRow(list, row("Categories"), Qt::ControlModifier));
    ASSERT_TRUE(clickRow(list, row("Categories"), Qt::ControlModifier));
    ASSERT_TRUE(runUntilIdle());
    ASSERT_EQ(list->currentRow(), row("Categories"));
    ASSERT_EQ(tickedRows(), QList<int>({row("EventLog")}));

    // Build then works on the highlighted Categories row, and CAT opens again afterwards.
    ASSERT_TRUE(press("Build"));
    EXPECT_TRUE(messageText(thread).isEmpty());
    EXPECT_EQ(cell("Categories", 2), "3");
    EXPECT_TRUE(CAT.open()) << errorText().toStdString();
    CAT.close();
    closeWith();
}

TEST_F(FileManagerTest, PackAndBuildThatFailTellTheDriversTextAndLeaveTheRowAsItWas) {
    open();
    toggle("Categories");
    {
        // The limit lasts for this block only, so both actions fail on file size and the later
        // Build has room.
        FileSizeLimit full(1024);   // no room for the journal
        for (const char *action : {"Pack", "Build"}) {
            ASSERT_TRUE(press(action));
            EXPECT_EQ(messageText(thread), QStringLiteral("Error %1 : Categories Error : File too large")
                                               .arg(action == QLatin1String("Pack") ? "packing file" : "building keys"));
            EXPECT_EQ(activeWindow(thread)->windowTitle(), "Error");
            ASSERT_TRUE(answerMessage(thread, ButtonOK));
            ASSERT_TRUE(runUntilIdle());
            // After a failure the row goes back to "?" and CAT is closed again.
            EXPECT_EQ(cell("Categories", 2), "?") << action;
            EXPECT_FALSE(CAT.isOpen()) << action;
        }
    }
    // Keys that cannot be built again over the rows they index.
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open("TBKCAT.dat", &db), SQLITE_OK);
    // Row 2 is renamed C1, so the rows read C1, C1, C3 and the dropped key cannot be built again
    // without a duplicate.
    EXPECT_EQ(sqlite3_exec(db, "DROP INDEX k_keycategory; UPDATE records SET \"Category\"='C1' WHERE _rid=2", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    ASSERT_TRUE(press("Build"));
    EXPECT_EQ(messageText(thread), "Error building keys : Categories Error : Creates Duplicate Key");
    ASSERT_TRUE(answerMessage(thread, ButtonOK));
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(cell("Categories", 2), "?");
    closeWith();
}

// The repair utility itself, first on PATH.
class FixTest : public FileManagerTest {
protected:
    // oldPath is a member initialised before SetUp runs, so it holds PATH as it was; the utility's
    // directory goes first and TearDown restores PATH.
    void SetUp() override {
        FileManagerTest::SetUp();
        qputenv("PATH", QFileInfo(QStringLiteral(TBK_DATFIX)).path().toUtf8() + ":" + oldPath);
    }
    void TearDown() override {
        qputenv("PATH", oldPath);
        FileManagerTest::TearDown();
    }
    // The next box the utility's end brings, on the window's thread.
    QString outcome() {
        // The utility is a separate program, so its answer may take up to 20 seconds.
        EXPECT_TRUE(runUntil([&] { return !messageText(thread).isEmpty(); }, 20000));
        return messageText(thread);
    }
    // A key's page wiped behind the driver's back: the rows stay whole.
    static void damageCategoryKey() {
        sqlite3 *db = nullptr;
        sqlite3_stmt *st = nullptr;
        ASSERT_EQ(sqlite3_open("TBKCAT.dat", &db), SQLITE_OK);
        // SQLite numbers pages from 1, so the key's root page starts at (rootpage - 1) *
        // page_size; rootpage 3 with 4096-byte pages gives byte 8192.
        ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master "
                                         "WHERE name='k_keycategory'",
                                     -1, &st, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        const qint64 size = sqlite3_column_int64(st, 1), at = (sqlite3_column_int64(st, 0) - 1) * size;
        // The statement and connection are released before the raw write, so SQLite holds no
        // handle on the file.
        sqlite3_finalize(st);
        sqlite3_close(db);
        QFile f(QStringLiteral("TBKCAT.dat"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.seek(at));
        // The page must hold "C2" before it is zeroed, so the right page is wiped.
        ASSERT_TRUE(f.read(size).contains("C2"));
        ASSERT_TRUE(f.seek(at) && f.write(QByteArray(size, '\0')) == size);
    }

    const QByteArray oldPath = qgetenv("PATH");
};

TEST_F(FixTest, FixTellsWhetherTheUtilityFoundDamageOrRepairedIt) {
    open();
    toggle("Categories");
    ASSERT_TRUE(press("Fix"));
    // Pressing Fix leaves TBKCAT.dex beside the data file before the utility's answer arrives.
    EXPECT_TRUE(QFile::exists("TBKCAT.dex"));
    QString said = outcome();
    EXPECT_TRUE(said.startsWith("The Fix Utility checked TBKCAT.dat: no damage found.\n\ndatfix: ")) << said.toStdString();
    EXPECT_EQ(activeWindow(thread)->windowTitle(), "Information");
    ASSERT_TRUE(answerMessage(thread, ButtonOK));
    ASSERT_TRUE(runUntilIdle());

    damageCategoryKey();
    ASSERT_TRUE(press("Fix"));
    said = outcome();
    EXPECT_TRUE(said.startsWith("The Fix Utility repaired TBKCAT.dat.\n\ndatfix: ")) << said.toStdString();
    EXPECT_FALSE(said.contains("no damage found")) << said.toStdString();
    ASSERT_TRUE(answerMessage(thread, ButtonOK));
    ASSERT_TRUE(runUntilIdle());
    // After a repair the row goes back to "?" until another action counts it.
    EXPECT_EQ(cell("Categories", 2), "?");
    // The program works on the rebuilt file, not on the one it replaced.
    ASSERT_TRUE(press("Pack"));
    EXPECT_EQ(messageText(thread), "");
    EXPECT_EQ(cell("Categories", 2), "3");
    ASSERT_TRUE(CAT.open());
    CAT.clear();
    CAT.Category = QStringLiteral("C2");
    // Looking up C2 by the key finds the record whose key page was wiped.
    EXPECT_TRUE(CAT.get(CAT.KeyCategory));
    CAT.close();
    closeWith();
}

TEST_F(FixTest, AFixTheUtilityRefusesIsReportedWithItsWordsAndTheWindowStaysUsable) {
    open();
    toggle("Tunebank");
    ASSERT_TRUE(press("Fix"));
    // Tunebank is held open by the program, so the utility refuses with exit status 4, and the box
    // quotes that status and the utility's own words.
    EXPECT_EQ(outcome(), "The Fix Utility did not repair tbkdata.dat (exit status 4).\n\n"
                         "datfix: tbkdata.dat is in use; close the program and try again");
    EXPECT_EQ(activeWindow(thread)->windowTitle(), "Error");
    ASSERT_TRUE(answerMessage(thread, ButtonOK));
    ASSERT_TRUE(runUntilIdle());
    ASSERT_TRUE(press("Info"));
    // Info still counts the file after the refusal.
    EXPECT_NE(cell("Tunebank", 2), "?");
    closeWith();
}

TEST_F(FileManagerTest, WithAFileMarkedTheWindowOpensNotEvenAfterNo) {
    // With the marker naming TBKCAT a question comes first and is answered No; with a name of no
    // file here the thread may end within the first run of turns.
    for (const char *name : {"TBKCAT", "nothing of ours"}) {
        setCrashMarker(QString::fromLatin1(name));
        done = false;
        thread = startThread([this] {
            FileManager();
            done = true;
        });
        ASSERT_TRUE(runUntilIdle());
        if (!done) {
            EXPECT_TRUE(messageText(thread).contains("TBKCAT"));
            ASSERT_TRUE(answerMessage(thread, ButtonNo));
        }
        ASSERT_TRUE(runUntil([this] { return done; }));
        // No keeps the TBKCAT marker; the other name is gone afterwards.
        EXPECT_EQ(marker(), QString::fromLatin1(name) == "TBKCAT" ? "TBKCAT" : "") << name;
    }
}

} // namespace

// Not a check, so disabled: run with --gtest_also_run_disabled_tests, TBK_SCREENSHOT set and a
// real display (e.g. under xvfb-run with QT_QPA_PLATFORM=xcb); saves a picture of the window.
TEST_F(FileManagerTest, DISABLED_Screenshot) {
    const QString path = qEnvironmentVariable("TBK_SCREENSHOT");
    if (path.isEmpty())
        GTEST_SKIP() << "TBK_SCREENSHOT not set";
    open();
    toggle("Categories");
    toggle("Tunebank");
    ASSERT_TRUE(press("Info"));
    toggle("PlaylistMaster");
    window->move(20, 20);
    // The pause lets the moved window repaint before the whole screen is grabbed.
    runFor(500);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(path));
    closeWith();
}
