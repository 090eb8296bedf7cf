// The import as the user runs it: the file dialog, the assignment window, the run on real files
// with what it adds to the songs and categories files, the round trip through the export, and
// the run's failures.
#include "impextest.h"

#include "core/programsettings.h"
#include "impex/exportfields.h"
#include "impex/exportrun.h"
#include "impex/importrun.h"
#include "impex/importsongs.h"
#include "runtime/data/driver.h"
#include "runtime/data/transaction.h"
#include "runtime/threads/callprotocol.h"
#include "runtime/threads/halt.h"
#include "runtime/threads/logicalthread.h"
#include "runtime/threads/messagebox.h"
#include "runtime/threads/scheduler.h"
#include "runtime/ui/listcontrol.h"
#include "runtime/values/dates.h"
#include "runtime/values/pause.h"
#include "runtime/values/picture.h"
#include "runtime/values/text.h"
#include "support/windows/controltesting.h"
#include "support/windows/listtesting.h"
#include "support/filesizelimit.h"
#include "support/fulldisk.h"
#include "support/windows/scriptedanswers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <sqlite3.h>

#include <chrono>
#include <set>
#include <thread>

using namespace tbk;
using namespace tbk::windowtest;
using namespace impextest;

namespace {

using Assign = std::function<void(ImportFieldLists &)>;

void writeFile(const QString &name, const QByteArray &bytes) {
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Columns to targets by name: {"Field_1", "MUS:Artist"}, ...
Assign columnsTo(const QList<QPair<QString, QString>> &pairs) {
    return [pairs](ImportFieldLists &lists) {
        for (const auto &[column, target] : pairs)
            AssignImportField(lists, int(importTargetNames().indexOf(target)), lists.columnIndex(column));
    };
}

// The file `importFile` reads.
ImportTransfer *importing = nullptr;

// Auto as its button runs it, the date columns' pictures chosen by the file and told.
void autoButton(ImportFieldLists &lists) {
    AutoAssignImportFields(lists);
    tellChosenDatePictures(chooseDatePictures(*importing, lists));
}

// The import as OK starts it, with the columns assigned by `assign`; the messages it showed.
std::vector<ShownMessage> importFile(const QString &file, const Assign &assign, bool strip,
                                     std::deque<int> answers = {ButtonNo}) {
    return runAnswering([&] {
        FilesInUse files{&CAT, &MUS};
        ImportTransfer t;
        const qint64 size = ImportOpenNamedFile(t, file);
        ASSERT_GT(size, 0);
        ImportFieldLists lists;
        ASSERT_TRUE(readImportColumns(t, lists));
        importing = &t;
        assign(lists);
        RunImport(t, lists, strip, size);
    }, std::move(answers));
}

std::vector<data::Record> songsById() {
    FilesInUse files{&MUS};
    std::vector<data::Record> out;
    MUS.set(MUS.KEYID);
    while (MUS.next())
        out.push_back(MUS.record());
    return out;
}

// The names of the fields in which two songs differ, those ignored apart.
QStringList differences(const data::Record &a, const data::Record &b, const QStringList &ignored = {}) {
    QStringList out;
    const auto &fields = MUS.structure().fields();
    for (size_t i = 0; i < a.cells.size(); ++i)
        if (!(a.cells[i] == b.cells[i]) && !ignored.contains(fields[i].name))
            out << fields[i].name;
    return out;
}

QStringList categories() {
    FilesInUse files{&CAT};
    return cataloguetest::rows(CAT, CAT.KeyCategoryID,
                               [] { return QString("%1=%2").arg(CAT.CategoryID.value()).arg(CAT.Category.str()); });
}

// Inserts into the file's records meeting the condition fail, behind the driver's back.
void refuseInserts(const QString &file, const QString &condition) {
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
    data::registerCollation(db);
    const QString sql = "CREATE TRIGGER refuse BEFORE INSERT ON records WHEN " + condition +
                        " BEGIN SELECT RAISE(ABORT, 'refused'); END";
    EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// Lines "<artist>,<prefix><n>" for n from 1.
void writeLines(const QString &name, const QByteArray &artist, const QByteArray &prefix, int count) {
    QByteArray lines;
    for (int i = 1; i <= count; ++i)
        lines += artist + "," + prefix + QByteArray::number(i) + "\n";
    writeFile(name, lines);
}

// The import of such a file (artist, title) as OK starts it, on a thread of its own.
struct RunningImport {
    int thread = 0;
    bool done = false;
    ImportOutcome outcome;
    QString status() const { return controlText(thread, "Status"); }
};

// With `told`, as the window's OK runs it, its messages shown (and the outcome not kept).
std::unique_ptr<RunningImport> startImport(const QString &file, int commitMs = kImportCommitMs, bool told = false) {
    auto run = std::make_unique<RunningImport>();
    RunningImport *r = run.get();
    r->thread = startThread([r, file, commitMs, told] {
        FilesInUse files{&CAT, &MUS};
        ImportTransfer t;
        const qint64 size = ImportOpenNamedFile(t, file);
        ImportFieldLists lists;
        if (size > 0 && readImportColumns(t, lists)) {
            columnsTo({{"Field_1", "MUS:Artist"}, {"Field_2", "MUS:Title"}})(lists);
            if (told)
                RunImport(t, lists, false, size);
            else
                r->outcome = ImportFileSongs(t, lists, false, size, commitMs);
        }
        ImportCloseFile(t);
        r->done = true;
    });
    return run;
}

// The import stands still, saying that it waits for another station.
bool waitIsTold(const RunningImport &run) {
    const bool told = runUntil([&] { return run.done || run.status() == "Waiting for another station..."; }, 20000);
    EXPECT_FALSE(run.done) << run.outcome.failure.toStdString();
    return told && !run.done;
}

// Cancel while the import waits ends it as cancelled, not as failed.
void cancelWhileWaiting(const QString &file) {
    auto run = startImport(file);
    ASSERT_TRUE(waitIsTold(*run));
    ASSERT_TRUE(pressButton(run->thread, "Cancel"));
    ASSERT_TRUE(runUntil([&] { return run->done; }, 20000));
    EXPECT_TRUE(run->outcome.cancelled);
    EXPECT_EQ(run->outcome.failure, "");
}

// Another program's connection to the songs file, behind the driver's back.
class OtherProgram {
public:
    OtherProgram() {
        sqlite3_open("tbkdata.dat", &db_);
        data::registerCollation(db_);
    }
    ~OtherProgram() { sqlite3_close(db_); }
    bool exec(const char *sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

private:
    sqlite3 *db_ = nullptr;
};

// The helper program as a second station in the test's folder, once it says "ready".
std::unique_ptr<QProcess> startStation(const QStringList &args) {
    auto p = std::make_unique<QProcess>();
    p->setProgram(QStringLiteral(TBK_IMPEX_CHILD));
    p->setArguments(args);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start();
    while (!p->canReadLine() && p->waitForReadyRead(20000)) {
    }
    EXPECT_EQ(p->readLine().trimmed(), QByteArray("ready"));
    return p;
}

// Each commit of the connection takes this much longer, as a commit at a million songs does (0:
// as it is).
void slowCommits(int ms) {
    static int delay = 0;
    delay = ms;
    sqlite3_commit_hook(data::driver::db(), ms > 0 ? +[](void *) {
        QThread::msleep(ulong(delay));
        return 0;
    } : nullptr, nullptr);
}

// Every song's identifier is its own.
void expectUniqueIds(const std::vector<data::Record> &songs) {
    std::set<qint32> ids;
    for (const data::Record &song : songs) {
        MUS.setRecord(song);
        EXPECT_TRUE(ids.insert(MUS.ID.value()).second) << MUS.ID.value();
    }
}

void exportAll(const QString &file) {
    runAnswering([&] {
        FilesInUse files{&CAT, &MUS};
        ASSERT_TRUE(RunExportToFile(file, exportableFields(), true));
    });
}

// The song every field of which the round trip carries: quotes, commas, memo line breaks, text
// beyond Latin, no category, bare years and low day numbers, times past an hour.
void prepareFullSong(int id) {
    prepareSong(id, QString("Artist %1, \"The\" Caf\u00e9 M\u00fcller").arg(id, 4, 10, QChar('0')),
                QString("Title \"%1\" \u6771\u4eac \u0391\u03b8\u03ae\u03bd\u03b1").arg(id), id % 4);
    MUS.Mix = "Mix, long";
    MUS.Album = QString("Album %1").arg(id % 7);
    MUS.Media = "CD";
    MUS.FileNumber = QString("F%1").arg(id);
    MUS.ReleaseDate = id % 5 == 0 ? 0 : id % 5 == 1 ? 1900 + id % 100 : id % 5 == 2 ? id % 3000 + 1 : 60000 + id;
    MUS.ChartNumber = id % 256;
    MUS.TrackNumber = id % 20;
    MUS.Side = id % 3;
    MUS.Time = (id * 37 % 20000) * 100 + id % 100 + 1;
    MUS.UserDefinedKeyField = "key";
    MUS.AdditionalInformation1 = "one";
    MUS.AdditionalInformation3 = "three \"3\"";
    MUS.BeatsPerMinute = id % 180;
    MUS.Style = "Pop";
    MUS.Recording = QString("Recorded\r\nin \"Studio\" %1").arg(id);
    MUS.Composer = "Composer";
    MUS.PerformanceNotes = "notes, with commas";
    MUS.LastPlayed = id % 3 == 0 ? 0 : id % 3 == 1 ? 70000 + id : 1950 + id % 70;
    MUS.Skips = id % 2;
    MUS.EndType = "Fade";
    MUS.InOut = "in/out";
    MUS.Notes = QString("First line\n\n\"Quoted\" line, %1\nlast").arg(id);
    MUS.Rating = id % 10;
    MUS.Live = 1;
    MUS.DoNotPlay = id % 2;
}

// The export's fields of those names, with their default pictures and the header.
void exportFields(const QString &file, const QStringList &names) {
    QList<ExportField> fields = exportableFields();
    fields.removeIf([&](const ExportField &f) { return !names.contains(f.field); });
    runAnswering([&] {
        FilesInUse files{&CAT, &MUS};
        ASSERT_TRUE(RunExportToFile(file, fields, true));
    });
}

// A bare release year goes out as a plain year, which a date mode takes as January 1 of it.
data::Record roundTripped(data::Record r) {
    qint64 &date = r.cells[size_t(MUS.ReleaseDate.index())].n;
    if (isBareYear(qint32(date)) && dayNumber(int(date), 1, 1) > kLastBareYear)
        date = dayNumber(int(date), 1, 1);
    return r;
}

std::vector<qint64> valuesOf(int field) {
    std::vector<qint64> out;
    for (const data::Record &r : songsById())
        out.push_back(r.cells[size_t(field)].n);
    return out;
}

class ImportTest : public ExportTest {
protected:
    void TearDown() override {
        DateFormat = "";
        ExportTest::TearDown();
    }
};

} // namespace

TEST_F(ImportTest, OurExportsHeaderAfterAutoImportsEverySongAgain) {
    makeCatalogue([] {
        for (int i = 1; i <= 3; ++i)
            addCategory(i, QString("Category %1").arg(i));
        prepareFullSong(1);
        ASSERT_TRUE(MUS.add());
        prepareFullSong(2);
        ASSERT_TRUE(MUS.add());
    });
    // A path far longer than 80 characters, through the file dialog.
    const QString folder = QDir::current().filePath(QString("a folder with a rather long name/").repeated(3));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + "songs exported with a long name.csv";
    exportAll(file);

    GlobalResponse = 0;
    const int t = startThread(ImportSongs);
    ASSERT_TRUE(runUntilIdle());
    ASSERT_TRUE(activeWindow(t));
    EXPECT_EQ(activeWindow(t)->windowTitle(), "Import File");
    ASSERT_TRUE(chooseFile(t, file));
    ASSERT_TRUE(runUntilIdle());
    QWidget *window = activeWindow(t);
    ASSERT_EQ(window->windowTitle(), "Assign fields for Import...");
    auto *columns = qobject_cast<ListControl *>(findControl(window, "Import Fields"));
    auto *targets = qobject_cast<ListControl *>(findControl(window, "Target Fields"));
    const QStringList columnRows = listRows(columns);
    ASSERT_EQ(columnRows.size(), 30);
    EXPECT_EQ(columnRows[0], "Field_1|Alpha-num|MUS:Artist");
    EXPECT_EQ(columnRows[7], "Field_8|Numeric|MUS:CategoryID");   // unquoted in the first song's line
    EXPECT_EQ(columnRows[29], "Field_30|Alpha-num|CAT:Category");
    EXPECT_EQ(controlText(t, "RecordNumber").trimmed(), "1");
    EXPECT_EQ(controlValue(t, "StripHeader").toInt(), 0);
    EXPECT_EQ(focusedName(), "Import Fields");

    ASSERT_TRUE(pressButton(t, "Auto"));
    ASSERT_TRUE(runUntilIdle());
    // The dates take the user's own picture, which reads them as the export's does, the time the
    // export's; the numbers stay numbers.
    const QStringList typed = listRows(columns);
    EXPECT_EQ(typed[6], "Field_7|@d17|MUS:ReleaseDate");
    EXPECT_EQ(typed[7], "Field_8|Numeric|MUS:CategoryID");
    EXPECT_EQ(typed[11], "Field_12|@t4|MUS:Time");
    EXPECT_EQ(typed[21], "Field_22|@d17|MUS:LastPlayed");
    const QStringList targetRows = listRows(targets);
    ASSERT_EQ(targetRows.size(), 29);
    // The category by its name.
    for (int i = 0; i < 29; ++i)
        EXPECT_EQ(targetRows[i], QString("%1|=|Field_%2").arg(importTargetNames()[i]).arg(i == 7 ? 30 : i + 1));
    EXPECT_EQ(controlValue(t, "StripHeader").toInt(), 1);

    // The highlight of one list follows the other's.
    ASSERT_TRUE(clickRow(columns, 6));
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(targets->currentRow(), 6);
    ASSERT_TRUE(clickRow(targets, 2));
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(columns->currentRow(), 2);

    ASSERT_TRUE(pressButton(t, "OK"));
    ASSERT_TRUE(runUntil([&] { return !messageText(t).isEmpty(); }));
    EXPECT_EQ(activeWindow(t)->windowTitle(), "Import Complete");
    EXPECT_EQ(messageText(t), "The Songs database has been updated.  Do you want to create Albums database entries "
                              "for the imported songs?");
    ASSERT_TRUE(answerMessage(t, ButtonNo));
    ASSERT_TRUE(waitForEnd(t));
    EXPECT_EQ(GlobalResponse, RequestCompleted);

    const std::vector<data::Record> songs = songsById();
    ASSERT_EQ(songs.size(), 4u);
    // The export writes in artist order: songs 1 and 2 come back as 3 and 4.
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(differences(roundTripped(songs[i]), songs[2 + i], {"Time"}), QStringList{"ID"});
        EXPECT_EQ(songs[2 + i].cells[size_t(MUS.ID.index())].n, qint64(3 + i));
    }
}

TEST_F(ImportTest, AThousandSongsRoundTripThroughExportAndImport) {
    makeCatalogue([] {
        for (int i = 1; i <= 3; ++i)
            addCategory(i, QString("Category %1").arg(i));
        for (int id = 1; id <= 1000; ++id) {
            prepareFullSong(id);
            ASSERT_TRUE(MUS.add());
        }
    });
    // The short date with four-digit years.
    const QLocale locale;
    QLocale::setDefault(QLocale::c());
    exportAll("all.csv");
    const std::vector<data::Record> before = songsById();
    ASSERT_TRUE(MUS.create());   // the songs file empty again, the categories kept
    const auto shown = importFile("all.csv", AutoAssignImportFields, true);
    QLocale::setDefault(locale);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Import Complete");
    const std::vector<data::Record> after = songsById();
    ASSERT_EQ(after.size(), before.size());
    const auto second = [](const data::Record &r) { return (r.cells[size_t(MUS.Time.index())].n - 1) / 100; };
    for (size_t i = 0; i < after.size(); ++i) {
        ASSERT_EQ(differences(roundTripped(before[i]), after[i], {"Time"}), QStringList()) << "song " << i + 1;
        ASSERT_EQ(second(before[i]), second(after[i])) << "song " << i + 1;
    }
    EXPECT_EQ(categories(), (QStringList{"1=Category 1", "2=Category 2", "3=Category 3"}));
}

TEST_F(ImportTest, TextsNumbersAndMediaAsTheLineGivesThemAndWhatCannotBeKeptIsTold) {
    makeCatalogue();
    const QByteArray longName = QByteArray(50, 'n');
    writeFile("in.csv", "\"Smith, John\",\"He said \"\"yes\"\"\",3,C,\"10/31/1987\",1987\n"
                        "\"a\"\"b\",,\"\",7\n"
                        "x,\"y\"z300,d,,,\n"
                        "Lonely,-5,99999999999,D\n"
                        "B,,-7,B\n"
                        "\"" + longName + "+\",x,12abc\n");
    const QList<QPair<QString, QString>> common{{"Field_1", "MUS:Artist"}, {"Field_2", "MUS:Title"},
                                                {"Field_3", "MUS:TrackNumber"}, {"Field_3", "MUS:BeatsPerMinute"},
                                                {"Field_4", "MUS:Media"}};
    DateFormat = "d2";
    // An unquoted year is January 1 of it; a text is read as the user writes dates.
    for (const auto &[column, picture, date] : {std::tuple{"Field_5", "", 68242},
                                               std::tuple{"Field_6", "", dayNumber(1987, 1, 1)},
                                               std::tuple{"Field_5", "@d2", 68242}}) {
        ASSERT_TRUE(MUS.create());
        const auto shown = importFile("in.csv", [&](ImportFieldLists &lists) {
            columnsTo(common)(lists);
            columnsTo({{column, "MUS:ReleaseDate"}})(lists);
            if (*picture)
                setColumnPicture(lists.columns[lists.columnIndex(column)], picture);
        }, false, {ButtonOK, ButtonNo});
        const std::vector<data::Record> songs = songsById();
        ASSERT_EQ(songs.size(), 6u);
        EXPECT_EQ(songs[0].cells[size_t(MUS.ReleaseDate.index())].n, date) << column << picture;
        // Told before the album question: nothing but the first number of "12abc".
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0].caption, "Values Not Kept");
        EXPECT_TRUE(shown[0].text.endsWith("\n\nField_1 to MUS:Artist: 1 too long (line 6)\n"
                                           "Field_3 to MUS:TrackNumber: 1 not read, 3 out of range (line 3, 4, 5, 6)\n"
                                           "Field_3 to MUS:BeatsPerMinute: 1 not read, 1 out of range (line 4, 6)"))
            << shown[0].text.toStdString();
        EXPECT_EQ(shown[1].caption, "Import Complete");
    }
    const std::vector<data::Record> songs = songsById();
    QStringList seen;
    for (const data::Record &r : songs) {
        MUS.setRecord(r);
        seen << QString("%1|%2|%3|%4|%5").arg(MUS.Artist.str(), MUS.Title.str()).arg(MUS.TrackNumber.value())
                    .arg(MUS.BeatsPerMinute.value()).arg(MUS.Media.str());
    }
    EXPECT_EQ(seen, (QStringList{"Smith, John|He said \"yes\"|3|3|Cassette (Dolby C)", "a\"b||0|0|7",
                                 "x|y|255|300|d", "Lonely|-5|255|2147483647|Cassette (DBX)",
                                 "B||0|-7|Cassette (Dolby B)", longName + "|x|0|0|"}));
}

TEST_F(ImportTest, ShortTimesAfterAutoAreMinutesAndSecondsUnlessThePictureIsTyped) {
    makeCatalogue([] {
        prepareSong(1, "Own", "Own");
        MUS.Time = timeOf(0, 3, 28);
        ASSERT_TRUE(MUS.add());
    });
    exportFields("times.csv", {"MUS:Title", "MUS:Time"});
    QByteArray bytes = fileBytes("times.csv");
    ASSERT_TRUE(bytes.endsWith("\"Own\",\"00:03:28\"\n")) << bytes.constData();
    writeFile("times.csv", bytes + "\"Short\",\"3:28\"\n\"Long\",\"1:02:03\"\n");
    for (const bool typed : {false, true}) {
        ASSERT_TRUE(MUS.create());
        importFile("times.csv", [&](ImportFieldLists &lists) {
            AutoAssignImportFields(lists);
            if (typed)
                setColumnPicture(lists.columns[1], "@t4");
        }, true);
        // Typed, h:mm reads 3 hours 28 minutes.
        const qint64 shortTime = typed ? timeOf(3, 28, 0) : timeOf(0, 3, 28);
        EXPECT_EQ(valuesOf(MUS.Time.index()), (std::vector<qint64>{timeOf(0, 3, 28), shortTime, timeOf(1, 2, 3)}))
            << typed;
    }
}

TEST_F(ImportTest, YearOnlyExportWritesBareYearsAsNumbersAndTheImportTakesYearsInEitherMode) {
    makeCatalogue([] {
        for (const auto &[id, date] : {std::pair{1, 1999}, std::pair{2, 68242}, std::pair{3, 0}}) {
            prepareSong(id, QString("Artist %1").arg(id), "Song");
            MUS.ReleaseDate = date;
            ASSERT_TRUE(MUS.add());
        }
    });
    DateFormat = "n4b";
    exportFields("years.csv", {"MUS:Artist", "MUS:ReleaseDate"});
    QStringList years;
    for (const QString &line : fileLines("years.csv"))
        years << line.split(',').value(1);
    EXPECT_EQ(years, (QStringList{"\"MUS:ReleaseDate\"", "1999", "\"10/31/1987\"", "\"\""}));

    for (const auto &[format, year, dated] :
         {std::tuple{"n4b", 1999, 1987}, std::tuple{"d6", dayNumber(1999, 1, 1), 68242}}) {
        DateFormat = format;
        ASSERT_TRUE(MUS.create());
        importFile("years.csv", AutoAssignImportFields, true);
        EXPECT_EQ(valuesOf(MUS.ReleaseDate.index()), (std::vector<qint64>{year, dated, 0})) << format;
    }
}

TEST_F(ImportTest, TimesAndDatesAssignedByHandAreReadAsTheFormsReadThem) {
    makeCatalogue();
    // Times unquoted (a number column) and quoted (a text column); day-first dates, ISO dates, a
    // number far beyond any day.
    writeFile("hand.csv", "A,5:05,\"5:05\",22/05/1969\n"
                          "B,1:02:03,\"1:02:03\",1969-05-22\n"
                          "C,00:00:00,\"00:00:00\",05/06/1969\n"
                          "D,305,\"305\",1969\n"
                          "E,,,19690522\n");
    const std::vector<qint64> times{timeOf(0, 5, 5), timeOf(1, 2, 3), 0, 305, 0};
    const qint32 may22 = dayNumber(1969, 5, 22);
    // Under Year Only a date is its year.
    for (const auto &[format, column, dates] :
         {std::tuple{"d6", "Field_2", std::vector<qint64>{may22, may22, dayNumber(1969, 6, 5), dayNumber(1969, 1, 1), 0}},
          std::tuple{"n4b", "Field_3", std::vector<qint64>{1969, 1969, 1969, 1969, 0}}}) {
        DateFormat = format;
        ASSERT_TRUE(MUS.create());
        const auto shown = importFile("hand.csv", columnsTo({{"Field_1", "MUS:Title"}, {column, "MUS:Time"},
                                                             {"Field_4", "MUS:ReleaseDate"}}),
                                      false, {ButtonOK, ButtonNo});
        EXPECT_EQ(valuesOf(MUS.Time.index()), times) << format;
        EXPECT_EQ(valuesOf(MUS.ReleaseDate.index()), dates) << format;
        ASSERT_EQ(shown.size(), 2u) << format;
        EXPECT_TRUE(shown[0].text.endsWith("\n\nField_4 to MUS:ReleaseDate: 1 not read (line 5)"))
            << shown[0].text.toStdString();
    }
}

// Auto gave a column the date picture, then the user moved its field to another column: Auto
// again passes over the column that feeds nothing.
TEST_F(ImportTest, AutoPassesOverADateColumnThatFeedsNoField) {
    makeCatalogue();
    writeFile("moved.csv", "\"MUS:ReleaseDate\",\"Year\"\n\"someday\",\"1999\"\n");
    QStringList unread{"not chosen"};
    runAnswering([&unread] {
        ImportTransfer t;
        ASSERT_GT(ImportOpenNamedFile(t, "moved.csv"), 0);
        ImportFieldLists lists;
        ASSERT_TRUE(readImportColumns(t, lists));
        AutoAssignImportFields(lists);
        columnsTo({{"Field_2", "MUS:ReleaseDate"}})(lists);
        unread = chooseDatePictures(t, lists).unread;
        ImportCloseFile(t);
    });
    EXPECT_EQ(unread, QStringList());
}

TEST_F(ImportTest, OurExportIntoAnotherCatalogueKeepsCategoriesByName) {
    makeCatalogue([] {
        addCategory(1, "Rock");
        addCategory(2, "Funk");
        for (const int category : {1, 2, 0}) {
            prepareSong(category + 1, QString("Artist %1").arg(category), "Song", category);
            ASSERT_TRUE(MUS.add());
        }
    });
    exportAll("all.csv");
    makeCatalogue([] {
        addCategory(1, "Electronic");
        addCategory(5, "Funk");
    });
    importFile("all.csv", AutoAssignImportFields, true);
    EXPECT_EQ(valuesOf(MUS.CategoryID.index()), (std::vector<qint64>{0, 6, 5}));
    EXPECT_EQ(categories(), (QStringList{"1=Electronic", "5=Funk", "6=Rock"}));
}

TEST_F(ImportTest, AutoGivesADateColumnThePictureThatReadsItWholeAndSaysWhenNoneDoes) {
    makeCatalogue([] {
        for (const auto &[id, date] : {std::pair{1, dayNumber(1969, 5, 22)}, std::pair{2, dayNumber(1969, 6, 5)}}) {
            prepareSong(id, QString("Artist %1").arg(id), "Song");
            MUS.ReleaseDate = date;
            MUS.LastPlayed = date;
            ASSERT_TRUE(MUS.add());
        }
    });
    QList<ExportField> fields = exportableFields();
    fields.removeIf([](const ExportField &f) { return f.field != "MUS:Artist" && !f.field.contains("Date") &&
                                                      f.field != "MUS:LastPlayed"; });
    fields[1].picture = "@d6";
    fields[2].picture = "@d6";
    runAnswering([&] {
        FilesInUse files{&CAT, &MUS};
        ASSERT_TRUE(RunExportToFile("d6.csv", fields, true));
    });
    writeFile("d6.csv", fileBytes("d6.csv") + "\"Artist 3\",\"\",\"someday\"\n");
    ASSERT_TRUE(MUS.create());

    const int t = startThread(ImportSongs);
    ASSERT_TRUE(chooseFile(t, "d6.csv"));
    ASSERT_TRUE(runUntilIdle());
    auto *columns = qobject_cast<ListControl *>(findControl(activeWindow(t), "Import Fields"));
    ASSERT_TRUE(pressButton(t, "Auto"));
    ASSERT_TRUE(runUntil([&] { return !messageText(t).isEmpty(); }));
    EXPECT_EQ(activeWindow(t)->windowTitle(), "Dates Not Read");
    EXPECT_TRUE(messageText(t).startsWith("No date picture reads every value of Field_3 (MUS:LastPlayed)."));
    ASSERT_TRUE(answerMessage(t, ButtonOK));
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(listRows(columns)[1], "Field_2|@d6|MUS:ReleaseDate");
    ASSERT_TRUE(pressButton(t, "OK"));
    ASSERT_TRUE(runUntil([&] { return !messageText(t).isEmpty(); }));
    EXPECT_EQ(activeWindow(t)->windowTitle(), "Values Not Kept");
    EXPECT_TRUE(messageText(t).endsWith("Field_3 to MUS:LastPlayed: 1 not read (line 4)")) << messageText(t).toStdString();
    ASSERT_TRUE(answerMessage(t, ButtonOK));
    ASSERT_TRUE(runUntil([&] { return activeWindow(t) && activeWindow(t)->windowTitle() == "Import Complete"; }));
    ASSERT_TRUE(answerMessage(t, ButtonNo));
    ASSERT_TRUE(waitForEnd(t));
    EXPECT_EQ(valuesOf(MUS.ReleaseDate.index()), (std::vector<qint64>{dayNumber(1969, 5, 22), dayNumber(1969, 6, 5), 0}));
}

// A day-first user's own dates, which month-first reads as well: Auto takes the user's format,
// and says so where the two read other dates; not where they agree.
TEST_F(ImportTest, AutoTakesTheUsersOwnDateFormatAmongThoseThatReadAColumnAndTellsWhereTheyDiffer) {
    makeCatalogue();
    DateFormat = "d6";
    writeFile("own.csv", "\"MUS:Title\",\"MUS:ReleaseDate\",\"MUS:LastPlayed\"\n"
                         "\"A\",\"01/02/2003\",\"01/01/2003\"\n"
                         "\"B\",\"05/06/1969\",\"05/05/1969\"\n"
                         "\"C\",\"12/11/1980\",\"\"\n");
    const auto shown = importFile("own.csv", [](ImportFieldLists &lists) {
        autoButton(lists);
        EXPECT_EQ(lists.columns[1].picture, "@d6");
        EXPECT_EQ(lists.columns[2].picture, "@d6");
    }, true, {ButtonOK, ButtonNo});
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].caption, "Dates Read Two Ways");
    EXPECT_EQ(shown[0].text, "Another date picture would read other dates: Field_2 (MUS:ReleaseDate) is read as "
                             "@d6. If the file does not write its dates so, give the column its picture with the "
                             "Picture button.");
    EXPECT_EQ(valuesOf(MUS.ReleaseDate.index()),
              (std::vector<qint64>{dayNumber(2003, 2, 1), dayNumber(1969, 6, 5), dayNumber(1980, 11, 12)}));
    EXPECT_EQ(valuesOf(MUS.LastPlayed.index()), (std::vector<qint64>{dayNumber(2003, 1, 1), dayNumber(1969, 5, 5), 0}));
}

// Under Year Only a release date Auto reads as a date, whichever picture reads it, is its year;
// a number beyond any day is none.
TEST_F(ImportTest, UnderYearOnlyAutoStoresTheYearOfEveryDateItReads) {
    makeCatalogue();
    DateFormat = "n4b";
    writeFile("years.csv", "\"MUS:Title\",\"MUS:ReleaseDate\"\n\"A\",\"22/05/1969\"\n\"B\",\"1969-05-22\"\n"
                           "\"C\",\"05/06/1969\"\n\"D\",19690522\n");
    const auto shown = importFile("years.csv", autoButton, true, {ButtonOK, ButtonNo});
    EXPECT_EQ(valuesOf(MUS.ReleaseDate.index()), (std::vector<qint64>{1969, 1969, 1969, 0}));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0].text.endsWith("\n\nField_2 to MUS:ReleaseDate: 1 not read (line 5)"))
        << shown[0].text.toStdString();
}

// A text column under a date picture takes the day number of a date; a text that is none is
// stored blank, and told.
TEST_F(ImportTest, ATextThePictureCannotReadIsStoredBlankAndTold) {
    makeCatalogue();
    writeFile("in.csv", "\"10/31/1987\"\n\"someday\"\n");
    const auto shown = importFile("in.csv", [](ImportFieldLists &lists) {
        columnsTo({{"Field_1", "MUS:Composer"}})(lists);
        setColumnPicture(lists.columns[0], "@d2");
    }, false, {ButtonOK, ButtonNo});
    QStringList composers;
    for (const data::Record &r : songsById()) {
        MUS.setRecord(r);
        composers << MUS.Composer.str();
    }
    EXPECT_EQ(composers, (QStringList{"68242", ""}));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0].text.endsWith("\n\nField_1 to MUS:Composer: 1 not read (line 2)"))
        << shown[0].text.toStdString();
}

// Every media name of the songs is one the media list holds, as the song form requires: one it
// lacks is added, one it spells otherwise takes its spelling, "b" and "c" are the cassettes.
TEST_F(ImportTest, EveryMediaOfTheImportedSongsIsOneTheMediaListHolds) {
    makeCatalogue();
    {
        FilesInUse files{&MED};
        cataloguetest::addMedia("CD");
        cataloguetest::addMedia("Cassette (Dolby B)");
    }
    writeFile("in.csv", "A,Vinyl\nB,b\nC,vinyl\nD,cd\nE,\nF,c\nG,Cassette (Dolby-B)\n");
    importFile("in.csv", columnsTo({{"Field_1", "MUS:Title"}, {"Field_2", "MUS:Media"}}), false);
    QStringList media;
    for (const data::Record &r : songsById()) {
        MUS.setRecord(r);
        media << MUS.Media.str();
    }
    EXPECT_EQ(media, (QStringList{"Vinyl", "Cassette (Dolby B)", "Vinyl", "CD", "", "Cassette (Dolby C)",
                                  "Cassette (Dolby-B)"}));
    FilesInUse files{&MED};
    EXPECT_EQ(cataloguetest::media(),
              (QStringList{"Cassette (Dolby B)", "Cassette (Dolby C)", "Cassette (Dolby-B)", "CD", "Vinyl"}));
}

TEST_F(ImportTest, BareYearsGoOutAsNumbersUnderAnyDatePictureAndNoTimeComesBackAsNone) {
    makeCatalogue([] {
        for (const auto &[id, date, time] : {std::tuple{1, 2004, 0}, std::tuple{2, 68242, timeOf(0, 3, 28)}}) {
            prepareSong(id, QString("Artist %1").arg(id), "Song");
            MUS.ReleaseDate = date;
            MUS.Time = time;
            ASSERT_TRUE(MUS.add());
        }
    });
    for (const auto &[format, picture, day] :
         {std::tuple{"n4b", "@d6", "\"31/10/1987\""}, std::tuple{"d2", "@d2", "\"10/31/1987\""}}) {
        DateFormat = format;
        QList<ExportField> fields = exportableFields();
        fields.removeIf([](const ExportField &f) { return f.field != "MUS:ReleaseDate" && f.field != "MUS:Time"; });
        fields[0].picture = picture;
        runAnswering([&] {
            FilesInUse files{&CAT, &MUS};
            ASSERT_TRUE(RunExportToFile("years.csv", fields, true));
        });
        EXPECT_EQ(fileLines("years.csv"),
                  (QStringList{"\"MUS:ReleaseDate\",\"MUS:Time\"", "2004,\"\"", QString(day) + ",\"00:03:28\""}))
            << format;
    }
    // A blank time and midnight are no time.
    writeFile("years.csv", fileBytes("years.csv") + "1999,\"00:00:00\"\n");
    ASSERT_TRUE(MUS.create());
    importFile("years.csv", AutoAssignImportFields, true);
    EXPECT_EQ(valuesOf(MUS.Time.index()), (std::vector<qint64>{0, timeOf(0, 3, 28), 0}));
}

TEST_F(ImportTest, EachLineIsANewSongWithTheNextIdentifierAndItsCategory) {
    makeCatalogue([] {
        addCategory(1, "Rock");
        addCategory(3, "Jazz");
        for (int id : {1, 2, 7}) {
            prepareSong(id, "Old", "Song");
            ASSERT_TRUE(MUS.add());
        }
    });
    // What another window left in the shared buffer stays out of the songs.
    MUS.Title = "Leak";
    MUS.AlbumID = 5;
    writeFile("in.csv", "A,T1,rock\n\n"
                        "B\n"
                        "C,T3,3\n"
                        "D,T4,\"  \"\n"
                        "E,T5,Blues\n"
                        "F,T6,99\n"
                        "G,T7,blues\n"
                        "H,T8,0\n");
    const auto shown = importFile("in.csv", columnsTo({{"Field_1", "MUS:Artist"}, {"Field_2", "MUS:Title"},
                                                       {"Field_3", "MUS:CategoryID"}}), false);
    ASSERT_EQ(shown.size(), 1u);
    QStringList seen;
    for (const data::Record &r : songsById()) {
        MUS.setRecord(r);
        seen << QString("%1 %2|%3|%4|%5").arg(MUS.ID.value()).arg(MUS.Artist.str(), MUS.Title.str())
                    .arg(MUS.CategoryID.value()).arg(MUS.AlbumID.value());
    }
    EXPECT_EQ(seen, (QStringList{"1 Old|Song|1|0", "2 Old|Song|1|0", "7 Old|Song|1|0", "8 A|T1|1|0", "9 B||0|0",
                                 "10 C|T3|3|0", "11 D|T4|0|0", "12 E|T5|4|0", "13 F|T6|5|0", "14 G|T7|4|0",
                                 "15 H|T8|0|0"}));
    EXPECT_EQ(categories(), (QStringList{"1=Rock", "3=Jazz", "4=Blues", "5=99"}));

    // Into an empty categories file the first category added is 1.
    ASSERT_TRUE(CAT.create());
    importFile("in.csv", columnsTo({{"Field_3", "MUS:CategoryID"}}), false);
    EXPECT_EQ(categories(), (QStringList{"1=rock", "2=3", "3=Blues", "4=99"}));
    // A category named "0" is the one "0" names.
    {
        FilesInUse files{&CAT};
        addCategory(9, "0");
    }
    ASSERT_TRUE(MUS.create());
    importFile("in.csv", columnsTo({{"Field_3", "MUS:CategoryID"}}), false);
    MUS.setRecord(songsById().back());
    EXPECT_EQ(MUS.CategoryID.value(), 9);
}

TEST_F(ImportTest, FailedAddsAreReportedAndWhatWasAddedStays) {
    makeCatalogue([] { addCategory(1, "Rock"); });
    refuseInserts("TBKCAT.dat", "NEW.\"Category\" = 'Refused'");
    refuseInserts("tbkdata.dat", "NEW.\"Title\" = 'Refused'");
    QByteArray lines = "A,T1,Refused\n\nB,T2,Rock\n";
    for (int i = 3; i <= 60; ++i)
        lines += "S,T" + QByteArray::number(i) + ",Rock\n";
    lines += "X,Refused,Rock\nY,After,Rock\n";
    writeFile("in.csv", lines);
    const auto shown = importFile("in.csv", columnsTo({{"Field_1", "MUS:Artist"}, {"Field_2", "MUS:Title"},
                                                       {"Field_3", "MUS:CategoryID"}}), false,
                                  {ButtonOK, ButtonOK, ButtonYes});
    // The refused song ends the run as a refused commit does: no completion.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].caption, "Record Insert Error");
    EXPECT_EQ(shown[1].caption, "Cannot ADD to Tunebank!");
    // The line to go on from: the empty one counts.
    EXPECT_EQ(shown[1].text, "Error #19 - constraint failed\n\nThe Songs database holds 60 song(s) now. The file's songs "
                             "are stored up to its line 61.");
    EXPECT_EQ(shown[1].icon, QMessageBox::Question);
    const std::vector<data::Record> songs = songsById();
    ASSERT_EQ(songs.size(), 60u);   // the songs before the refused one, across batches
    MUS.setRecord(songs[0]);
    EXPECT_EQ(MUS.CategoryID.value(), 0);
    MUS.setRecord(songs[59]);
    EXPECT_EQ(MUS.Title.str(), "T60");
    EXPECT_EQ(categories(), QStringList{"1=Rock"});

    // A quoted field that never closes has the lines after it read to see where it ends: the line
    // named is still that of the last song stored.
    writeFile("open.csv", "O,\"open\nP,T2\nX,Refused\nQ,T4\n");
    const auto again = importFile("open.csv", columnsTo({{"Field_1", "MUS:Artist"}, {"Field_2", "MUS:Title"}}), false,
                                  {ButtonOK});
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].text, "Error #19 - constraint failed\n\nThe Songs database holds 62 song(s) now. The file's songs "
                             "are stored up to its line 2.");
}

TEST_F(ImportTest, ARefusedCommitEndsTheImportWithItsErrorAndTheSongsTheFileHolds) {
    makeSongs(3);
    QByteArray lines;
    for (int i = 1; i <= 200; ++i)
        lines += "A," + QByteArray::number(i) + "\n";
    writeFile("in.csv", lines);
    std::vector<ShownMessage> shown;
    {
        FilesInUse files{&MUS};   // the connection, and the hook on it, last the import
        sqlite3_commit_hook(data::driver::db(), [](void *) { return 1; }, nullptr);
        shown = importFile("in.csv", columnsTo({{"Field_1", "MUS:Artist"}, {"Field_2", "MUS:Title"}}), false,
                           {ButtonOK, ButtonNo});
        sqlite3_commit_hook(data::driver::db(), nullptr, nullptr);
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Cannot ADD to Tunebank!");
    EXPECT_EQ(shown[0].text, "Error #19 - constraint failed\n\nThe Songs database holds 3 song(s) now. None of the "
                             "file's songs is stored.");
    EXPECT_EQ(songsById().size(), 3u);
}

// Another station's write that takes its time holds the import up, the wait told; its song keeps
// its identifier and the import's come after it. Cancel ends such a wait.
TEST_F(ImportTest, AnotherStationsSlowWriteIsWaitedForWithTheWaitToldAndItsSongIsKept) {
    makeSongs(3);
    writeLines("in.csv", "A", "", 500);
    OtherProgram station;
    ASSERT_TRUE(station.exec("BEGIN IMMEDIATE; INSERT INTO records(\"ID\", \"Title\") VALUES(4, 'station')"));
    auto run = startImport("in.csv");
    ASSERT_TRUE(waitIsTold(*run));
    ASSERT_TRUE(runUntil([&] { return run->done; }, 1500) == false);   // the station takes 1.5 s
    ASSERT_TRUE(station.exec("COMMIT"));
    ASSERT_TRUE(runUntil([&] { return run->done; }, 20000));
    EXPECT_EQ(run->outcome.failure, "");
    EXPECT_EQ(run->outcome.added, 500);
    std::vector<data::Record> songs = songsById();
    ASSERT_EQ(songs.size(), 504u);
    MUS.setRecord(songs[3]);
    EXPECT_EQ(MUS.Title.str(), "station");
    MUS.setRecord(songs.back());
    EXPECT_EQ(MUS.ID.value(), 504);

    ASSERT_TRUE(station.exec("BEGIN IMMEDIATE"));
    cancelWhileWaiting("in.csv");
    ASSERT_TRUE(station.exec("ROLLBACK"));
    EXPECT_EQ(songsById().size(), 504u);
}

// A program reading the songs file when the import commits: the commit waits for it, the wait
// told, and no song is lost; Cancel meanwhile keeps what was committed before, and another window
// using the files meanwhile commits the import itself.
TEST_F(ImportTest, AReaderAtTheCommitIsWaitedForAndNoSongIsLost) {
    makeSongs(3);
    writeLines("in.csv", "A", "", 2000);
    OtherProgram reader;
    ASSERT_TRUE(reader.exec("BEGIN; SELECT count(*) FROM records"));
    auto run = startImport("in.csv");
    ASSERT_TRUE(waitIsTold(*run));
    ASSERT_TRUE(runUntil([&] { return run->done; }, 2500) == false);
    ASSERT_TRUE(reader.exec("COMMIT"));
    ASSERT_TRUE(runUntil([&] { return run->done; }, 20000));
    EXPECT_EQ(run->outcome.failure, "");
    EXPECT_EQ(run->outcome.added, 2000);
    EXPECT_EQ(songsById().size(), 2003u);

    ASSERT_TRUE(reader.exec("BEGIN; SELECT count(*) FROM records"));
    cancelWhileWaiting("in.csv");
    ASSERT_TRUE(reader.exec("COMMIT"));
    EXPECT_EQ(songsById().size(), 2003u);

    // Another window's use of the files meanwhile waits for the commit, the others going on, and
    // then sees the import's songs.
    ASSERT_TRUE(reader.exec("BEGIN; SELECT count(*) FROM records"));
    run = startImport("in.csv");
    ASSERT_TRUE(waitIsTold(*run));
    qint64 seen = -1;
    startThread([&] {
        FilesInUse files{&MUS};
        seen = MUS.records();
    });
    EXPECT_FALSE(runUntil([&] { return seen >= 0; }, 1000));
    ASSERT_TRUE(reader.exec("COMMIT"));
    ASSERT_TRUE(runUntil([&] { return run->done && seen >= 0; }, 20000));
    EXPECT_EQ(seen, 4003);
    EXPECT_EQ(run->outcome.failure, "");
    EXPECT_EQ(songsById().size(), 4003u);
}

// A reader that never lets go of the songs file while another window's read has to commit the
// import's songs: that window waits, the others go on, the import's window says it waits, and its
// Cancel ends the import with what was committed before kept and told; the program's close ends
// such a wait too. Nothing more is committed once the reader goes.
TEST_F(ImportTest, AReaderThatNeverLetsGoStopsNoWindowAndCancelOrTheCloseEndsTheImport) {
    makeSongs(3);
    writeLines("in.csv", "A", "", 200000);
    int ticks = 0;
    startThread([&] {
        for (;;) {
            pauseFor(10);
            ++ticks;
        }
    });
    const auto run = startImport("in.csv", kImportCommitMs, true);
    const int importer = run->thread;
    // This use of the files commits what the import has added so far.
    qint64 kept = 0;
    ASSERT_TRUE(runUntil([&] { return run->done || (MUS.isOpen() && (kept = MUS.records()) > 1000); }, 20000));
    ASSERT_FALSE(run->done);
    auto reader = startStation({QStringLiteral("read")});
    const auto readSongs = [](qint64 &seen) {
        return startThread([&seen] {
            FilesInUse files{&MUS};
            seen = MUS.records();
        });
    };
    qint64 seen = -1;
    readSongs(seen);
    const auto waiting = [](int thread) {
        return runUntil([thread] { return controlText(thread, "Status") == "Waiting for another station..."; }, 10000);
    };
    ASSERT_TRUE(waiting(importer));
    const int before = ticks;
    runFor(500);
    EXPECT_GT(ticks, before + 10) << "the other windows stood still";
    EXPECT_EQ(seen, -1);
    ASSERT_TRUE(pressButton(importer, "Cancel"));
    ASSERT_TRUE(runUntil([&] { return activeWindow(importer) && activeWindow(importer)->windowTitle() == "Import Cancelled"; }, 5000));
    EXPECT_EQ(messageText(importer), QString("The Songs database holds %1 song(s) now. The file's songs are stored up to "
                                             "its line %2.").arg(kept).arg(kept - 3));
    ASSERT_TRUE(answerMessage(importer, ButtonOK));
    ASSERT_TRUE(runUntil([&] { return run->done && seen >= 0; }));
    EXPECT_EQ(seen, kept);

    // Again, and the program closes while another window waits.
    auto again = startImport("in.csv", 60000);
    runFor(300);
    qint64 seenAgain = -1;
    readSongs(seenAgain);
    ASSERT_TRUE(waiting(again->thread));
    detail::beginClosing(0);
    QElapsedTimer closing;
    closing.start();
    ASSERT_TRUE(runUntil([&] { return !halting(); }, 10000));
    EXPECT_LT(closing.elapsed(), 3000);
    EXPECT_EQ(reader->state(), QProcess::Running) << "the reader let go first";
    reader->closeWriteChannel();
    ASSERT_TRUE(reader->waitForFinished(10000));
    const std::vector<data::Record> songs = songsById();
    ASSERT_EQ(qint64(songs.size()), kept);
    MUS.setRecord(songs.back());
    EXPECT_EQ(MUS.Title.str(), QString::number(kept - 3));
}

// The program closing while an import's transaction is open and a reader holds the songs file:
// the commit of the songs so far cannot wait through the window it took down, and the program ends.
TEST_F(ImportTest, AHaltWhileAReaderHoldsTheFileEndsAnImportWithoutACrash) {
    makeSongs(3);
    writeLines("in.csv", "A", "", 200000);
    OtherProgram reader;
    ASSERT_TRUE(reader.exec("BEGIN; SELECT count(*) FROM records"));
    FilesInUse files{&MUS};   // the connection, and the hook on it, last the import
    int writes = 0;
    sqlite3_update_hook(
        data::driver::db(), [](void *n, int, const char *, const char *, sqlite3_int64) {
            if (++*static_cast<int *>(n) == 100)
                detail::beginClosing(0);
        },
        &writes);
    auto run = startImport("in.csv", 60000);
    const bool ended = runUntil([&] { return writes >= 100 && !halting(); }, 20000);
    sqlite3_update_hook(data::driver::db(), nullptr, nullptr);
    ASSERT_TRUE(ended);
    EXPECT_FALSE(run->done);   // unwound, not returned
    ASSERT_TRUE(reader.exec("COMMIT"));
    EXPECT_EQ(songsById().size(), 3u);
}

// Two stations import into one folder at once, this one's commits slow: neither stops, and every
// song has its own number.
TEST_F(ImportTest, TwoStationsImportIntoOneFolderAtOnceThoughOneCommitsSlowly) {
    makeSongs(3);
    constexpr int kLines = 20000;
    writeLines("a.csv", "A", "a", kLines);
    writeLines("b.csv", "B", "b", 2 * kLines);   // the other still imports at this one's commits
    auto other = startStation({QStringLiteral("import"), QStringLiteral("b.csv")});
    FilesInUse files{&MUS};   // the connection, and the hook on it, last the import
    slowCommits(1500);
    auto run = startImport("a.csv");
    const bool done = runUntil([&] { return run->done; }, 120000);
    slowCommits(0);
    ASSERT_TRUE(done);
    ASSERT_TRUE(other->state() == QProcess::NotRunning || other->waitForFinished(120000));
    EXPECT_EQ(other->readAll().trimmed(), "added " + QByteArray::number(2 * kLines));
    EXPECT_EQ(run->outcome.failure, "");
    EXPECT_EQ(run->outcome.added, kLines);
    const std::vector<data::Record> songs = songsById();
    EXPECT_EQ(songs.size(), size_t(3 + 3 * kLines));
    expectUniqueIds(songs);
}

// A second station saving songs during a long import whose commits take longer than a station
// waits, as at a million songs: each save waits for the commit the import makes for it, and none
// is refused.
TEST_F(ImportTest, AStationSavingDuringALongImportIsNeverRefusedThoughTheCommitsAreSlow) {
    makeSongs(3);
    writeLines("in.csv", "A", "", 200000);
    FilesInUse files{&MUS};   // the connection, and the hook on it, last the import
    slowCommits(2200);
    auto run = startImport("in.csv");
    runFor(300);
    auto station = startStation({QStringLiteral("save"), QStringLiteral("2")});
    const bool done = runUntil([&] { return run->done && station->state() == QProcess::NotRunning; }, 120000);
    slowCommits(0);
    ASSERT_TRUE(done);
    EXPECT_EQ(station->readAll().trimmed(), "refused 0");
    EXPECT_EQ(run->outcome.added, 200000);
    // In order of addition the station's songs come among the import's, not after them.
    std::vector<qint32> ids;
    MUS.setPhysical();
    while (MUS.next())
        ids.push_back(MUS.ID.value());
    EXPECT_EQ(std::count_if(ids.begin(), ids.end(), [](qint32 id) { return id < 0; }), 2);
    EXPECT_GT(ids.back(), 0) << "the station got in only after the import";
}

// A program that only polls for the files with SQLite's busy wait gets in between two commits of
// a long import, not after its end.
TEST_F(ImportTest, AProgramPollingForTheFilesGetsInDuringALongImport) {
    makeSongs(3);
    constexpr int kLines = 200000;
    writeLines("in.csv", "A", "", kLines);
    auto run = startImport("in.csv", 300);
    QElapsedTimer started;
    started.start();
    ASSERT_TRUE(runUntil([&] { return run->done || started.elapsed() > 500; }, 20000));
    ASSERT_FALSE(run->done) << "the import was over too soon";
    auto writer = startStation({QStringLiteral("write")});
    ASSERT_TRUE(runUntil([&] { return run->done || writer->state() == QProcess::NotRunning; }, 120000));
    EXPECT_FALSE(run->done) << "the program got in only after the import";
    ASSERT_TRUE(runUntil([&] { return run->done; }, 120000));
    ASSERT_TRUE(writer->state() == QProcess::NotRunning || writer->waitForFinished(120000));
    EXPECT_EQ(writer->exitCode(), 0);
    EXPECT_EQ(run->outcome.failure, "");
    EXPECT_EQ(run->outcome.added, kLines);
    FilesInUse files{&MUS};
    EXPECT_EQ(MUS.records(), 3 + kLines + 1);   // the program's song has no identifier
}

TEST_F(ImportTest, ADiskFullInAnAddIsToldByItsOwnErrorThoughTheCommitThenFindsNoTransaction) {
    FullDisk disk;   // before the connection opens, which then writes through it
    makeSongs(3);
    QByteArray lines;
    for (int i = 1; i <= 200; ++i)
        lines += "A," + QByteArray::number(i) + "\n";
    writeFile("in.csv", lines);
    disk.fillAfter(16 * 1024);
    const auto shown = importFile("in.csv", columnsTo({{"Field_1", "MUS:Artist"}, {"Field_2", "MUS:Title"}}), false,
                                  {ButtonOK, ButtonYes});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Error #13 - database or disk is full\n\nThe Songs database holds 3 song(s) now. None of "
                             "the file's songs is stored.");
}

// The file-size limit is named as the full disk is, not as a fault of the disk.
TEST_F(ImportTest, AWritePastTheFileSizeLimitIsToldAsSuch) {
    makeSongs(3);
    writeLines("in.csv", "A", "", 5000);
    std::vector<ShownMessage> shown;
    {
        FileSizeLimit limit(QFileInfo("tbkdata.dat").size() + 64 * 1024);
        shown = importFile("in.csv", columnsTo({{"Field_1", "MUS:Artist"}, {"Field_2", "MUS:Title"}}), false,
                           {ButtonOK, ButtonYes});
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.startsWith("Error #10 - File too large\n\nThe Songs database holds 3 song(s) now."))
        << shown[0].text.toStdString();
}

TEST_F(ImportTest, TwoImportsReadOneFileAtOnceAndAWriterIsShutOut) {
    writeFile("in.csv", "A,1\n");
    TransferTextFile writer(QStringLiteral("TransferFile"), QString());
    writer.setName("in.csv");
    auto shown = runAnswering([&] {
        ImportTransfer first, second;
        EXPECT_GT(ImportOpenNamedFile(first, "in.csv"), 0);
        EXPECT_GT(ImportOpenNamedFile(second, "in.csv"), 0);
        EXPECT_FALSE(writer.open(data::SharedReadWrite));
    });
    EXPECT_TRUE(shown.empty());
    // The other way round: a writer's open shuts an import out.
    ASSERT_TRUE(writer.open(data::SharedReadWrite));
    shown = runAnswering([] {
        ImportTransfer t;
        EXPECT_EQ(ImportOpenNamedFile(t, "in.csv"), -1);
    });
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Error #32 - File Is Already Locked");
}

TEST_F(ImportTest, CancelKeepsEverySongAddedBeforeIt) {
    makeCatalogue();
    constexpr int kLines = 200000;   // far more than a few turns take, even on a loaded machine
    QByteArray lines;
    for (int i = 1; i <= kLines; ++i)
        lines += "A," + QByteArray::number(i) + "\n";
    writeFile("many.csv", lines);
    ImportOutcome outcome;
    bool done = false;
    const int t = startThread([&] {
        FilesInUse files{&CAT, &MUS};
        ImportTransfer transfer;
        const qint64 size = ImportOpenNamedFile(transfer, "many.csv");
        ImportFieldLists lists;
        if (size > 0 && readImportColumns(transfer, lists)) {
            columnsTo({{"Field_1", "MUS:Artist"}, {"Field_2", "MUS:Title"}})(lists);
            outcome = ImportFileSongs(transfer, lists, false, size);
        }
        ImportCloseFile(transfer);
        done = true;
    });
    ASSERT_TRUE(runUntil([&] { return done || (MUS.isOpen() && MUS.records() > 0); }, 20000));
    // Another window's transaction between two turns is its own, though the import's spans turns.
    bool added = false;
    startThread([&] {
        if (data::beginTransaction(2, {&CAT})) {
            CAT.clear();
            CAT.CategoryID = 7;
            CAT.Category = "Pop";
            added = CAT.add() && data::rollbackTransaction();
        }
    });
    ASSERT_TRUE(runUntil([&] { return added || done; }, 20000));
    EXPECT_TRUE(added);
    ASSERT_FALSE(done) << "the import ended before Cancel";
    ASSERT_TRUE(pressButton(t, "Cancel"));
    ASSERT_TRUE(runUntil([&] { return done; }, 20000));
    // Committed by the import itself, before it ended.
    EXPECT_FALSE(data::driver::inTransaction());
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_GT(outcome.added, 0);
    EXPECT_LT(outcome.added, kLines);
    const std::vector<data::Record> songs = songsById();
    ASSERT_EQ(qint64(songs.size()), outcome.added);
    for (size_t i = 0; i < songs.size(); ++i) {
        MUS.setRecord(songs[i]);
        ASSERT_EQ(MUS.Title.str(), QString::number(i + 1));
        ASSERT_EQ(MUS.ID.value(), qint32(i + 1));
    }
}

TEST_F(ImportTest, OverLongLinesAreSkippedAndNamedAndAHeaderAloneAddsNothing) {
    makeCatalogue();
    writeFile("long.csv", "a\n" + QByteArray(16001, 'x') + "\nb\n\n" + QByteArray(20000, 'y') + "\nc\n");
    auto shown = importFile("long.csv", columnsTo({{"Field_1", "MUS:Title"}}), false, {ButtonOK, ButtonNo});
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].caption, "Lines Skipped");
    EXPECT_EQ(shown[0].text,
              "2 line(s) longer than 16000 characters could not be imported and were skipped: line 2, 5.");
    EXPECT_EQ(songsById().size(), 3u);

    ASSERT_TRUE(MUS.create());
    writeFile("header.csv", "\"MUS:Artist\",\"MUS:Title\"\n");
    shown = importFile("header.csv", [](ImportFieldLists &lists) {
        EXPECT_EQ(lists.columns[1].picture, "@S1000");   // no second line to type the columns
        AutoAssignImportFields(lists);
    }, true);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Import Complete");
    EXPECT_TRUE(songsById().empty());
}

// With no line short enough to show, the import ends at once, and says why.
TEST_F(ImportTest, AFileOfOneOverLongLineSaysSo) {
    makeCatalogue();
    writeFile("one.csv", QByteArray(16001, 'x') + "\n");
    GlobalResponse = 0;
    const int t = startThread(ImportSongs);
    ASSERT_TRUE(chooseFile(t, "one.csv"));
    ASSERT_TRUE(runUntilIdle());
    ASSERT_TRUE(activeWindow(t)) << "ended without a word";
    EXPECT_EQ(activeWindow(t)->windowTitle(), "Lines Skipped");
    EXPECT_EQ(messageText(t), "1 line(s) longer than 16000 characters could not be imported and were skipped: line 1.");
    ASSERT_TRUE(answerMessage(t, ButtonOK));
    ASSERT_TRUE(waitForEnd(t));
    EXPECT_EQ(GlobalResponse, RequestCancelled);
}

TEST_F(ImportTest, TheWindowAssignsByHandShowsTheNextLinesAndRefusesAnEmptyChoice) {
    makeCatalogue();
    writeFile("empty.csv", "");
    writeFile("locked.csv", "a\n");
    writeFile("in.csv", "first,1,\"x\"\n\"second\",2\n");
    ImportTransfer holder;   // another open, denying others
    holder.file.setName("locked.csv");
    ASSERT_TRUE(holder.file.open(data::ReadOnly | data::DenyAll));

    // An empty file: the message, and the dialog again; a file that cannot be opened ends it.
    GlobalResponse = 0;
    int t = startThread(ImportSongs);
    ASSERT_TRUE(chooseFile(t, "empty.csv"));
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(activeWindow(t)->windowTitle(), "Attention!");
    EXPECT_EQ(messageText(t), "That file is empty!  Please pick another file.");
    ASSERT_TRUE(answerMessage(t, ButtonOK));
    ASSERT_TRUE(chooseFile(t, "locked.csv"));
    ASSERT_TRUE(runUntilIdle());
    EXPECT_TRUE(activeWindow(t)->windowTitle().startsWith("Cannot OPEN "));
    EXPECT_TRUE(activeWindow(t)->windowTitle().endsWith("locked.csv"));
    EXPECT_TRUE(messageText(t).startsWith("Error #"));
    ASSERT_TRUE(answerMessage(t, ButtonOK));
    ASSERT_TRUE(waitForEnd(t));
    EXPECT_EQ(GlobalResponse, RequestCancelled);

    t = startThread(ImportSongs);
    ASSERT_TRUE(chooseFile(t, "in.csv"));
    ASSERT_TRUE(runUntilIdle());
    QWidget *window = activeWindow(t);
    auto *columns = qobject_cast<ListControl *>(findControl(window, "Import Fields"));
    auto *targets = qobject_cast<ListControl *>(findControl(window, "Target Fields"));
    EXPECT_EQ(listRows(columns), (QStringList{"Field_1|Alpha-num|first", "Field_2|Numeric|1", "Field_3|Alpha-num|x"}));

    ASSERT_TRUE(pressButton(t, "OK"));
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(activeWindow(t)->windowTitle(), "No Fields Selected for Import!");
    EXPECT_EQ(messageText(t), "You must select one or more fields to import.");
    ASSERT_TRUE(answerMessage(t, ButtonOK));
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(window->focusWidget(), columns);

    // Field_2 to the track number, taken off and given again.
    ASSERT_TRUE(clickRow(columns, 1));
    ASSERT_TRUE(clickRow(targets, 9));
    ASSERT_TRUE(pressButton(t, "Assign"));
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(listRows(targets)[9], "MUS:TrackNumber|=|Field_2");
    EXPECT_EQ(window->focusWidget(), targets);
    ASSERT_TRUE(pressButton(t, "Unassign"));
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(listRows(targets)[9], "MUS:TrackNumber||");
    // One column for two targets: the second one clicked stays highlighted.
    for (int target : {9, 16}) {
        ASSERT_TRUE(clickRow(columns, 1));
        ASSERT_TRUE(clickRow(targets, target));
        ASSERT_TRUE(pressButton(t, "Assign"));
        ASSERT_TRUE(runUntilIdle());
    }
    for (auto [list, row] : {std::pair{targets, 9}, std::pair{columns, 0}, std::pair{targets, 16}}) {
        ASSERT_TRUE(clickRow(list, row));
        ASSERT_TRUE(runUntilIdle());
    }
    EXPECT_EQ(columns->currentRow(), 1);
    EXPECT_EQ(targets->currentRow(), 16);

    // A picture for Field_1.
    ASSERT_TRUE(clickRow(columns, 0));
    ASSERT_TRUE(pressButton(t, "Picture"));
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(controlValue(t, "Picture").toString(), "@S1000");
    ASSERT_TRUE(fillEntry(t, "Picture", "@d2"));
    ASSERT_TRUE(pressButton(t, "OK"));
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(listRows(columns)[0], "Field_1|@d2|first");
    EXPECT_EQ(window->focusWidget(), columns);

    // Next shows the second line and ends Auto; at the last line it ends itself.
    auto *next = qobject_cast<QPushButton *>(findControl(window, "Next"));
    ASSERT_TRUE(pressButton(t, "Next"));
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(controlText(t, "RecordNumber").trimmed(), "2");
    EXPECT_EQ(listRows(columns), (QStringList{"Field_1|@d2|second", "Field_2|Numeric|2", "Field_3|Alpha-num|x"}));
    EXPECT_FALSE(findControl(window, "Auto")->isEnabled());
    EXPECT_TRUE(next->isEnabled());
    ASSERT_TRUE(pressButton(t, "Next"));
    ASSERT_TRUE(runUntilIdle());
    EXPECT_FALSE(next->isEnabled());
    EXPECT_EQ(controlText(t, "RecordNumber").trimmed(), "2");
    EXPECT_EQ(listRows(columns)[0], "Field_1|@d2|second");

    ASSERT_TRUE(pressButton(t, "Cancel"));
    ASSERT_TRUE(waitForEnd(t));
    EXPECT_EQ(GlobalResponse, RequestCancelled);
    EXPECT_TRUE(songsById().empty());
}
