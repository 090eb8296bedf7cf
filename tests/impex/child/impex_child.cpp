// A second station for the import tests, in the catalogue folder it is started in:
//   impex_child import FILE   imports the file's lines (artist, title) as the import window's OK
//                             does, says "ready" as it begins, then "added N" or the failure
//   impex_child write         a plain SQLite program: adds a song with SQLite's own busy wait of
//                             300 s, then says how many milliseconds that took
//   impex_child read          a plain SQLite program: reads the songs file in a transaction and
//                             keeps it until its input ends (at most 60 s)
//   impex_child save N        saves N songs a moment apart, by turns by itself and in a
//                             transaction as a form's OK does, then says how many were refused
#include "core/datafiles.h"
#include "core/fileaccess.h"
#include "impex/importfields.h"
#include "impex/importrun.h"
#include "runtime/data/driver.h"
#include "runtime/data/transaction.h"
#include "runtime/threads/halt.h"
#include "runtime/threads/scheduler.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>

#include <poll.h>

using namespace tbk;

namespace {

int importFile(const QString &name) {
    bool done = false;
    ImportOutcome outcome;
    startThread([&] {
        FilesInUse files{&CAT, &MUS};
        ImportTransfer t;
        const qint64 size = ImportOpenNamedFile(t, name);
        ImportFieldLists lists;
        if (size > 0 && readImportColumns(t, lists)) {
            const QStringList &targets = importTargetNames();
            AssignImportField(lists, int(targets.indexOf(QStringLiteral("MUS:Artist"))), 0);
            AssignImportField(lists, int(targets.indexOf(QStringLiteral("MUS:Title"))), 1);
            std::puts("ready");
            std::fflush(stdout);
            outcome = ImportFileSongs(t, lists, false, size);
        }
        ImportCloseFile(t);
        done = true;
    }, kMinimumThreadStack);
    while (!done) {
        QCoreApplication::processEvents();
        scheduler::runReady();
    }
    if (!outcome.failure.isEmpty())
        std::printf("%s\n", qPrintable(outcome.failure));
    else
        std::printf("added %lld\n", outcome.added);
    return outcome.failure.isEmpty() ? 0 : 1;
}

int writePlainly() {
    sqlite3 *db = nullptr;
    if (sqlite3_open("tbkdata.dat", &db) != SQLITE_OK)
        return 2;
    data::registerCollation(db);
    sqlite3_busy_timeout(db, 300000);
    std::puts("ready");
    std::fflush(stdout);
    QElapsedTimer took;
    took.start();
    const int rc = sqlite3_exec(db, "INSERT INTO records(\"Title\") VALUES('plain')", nullptr, nullptr, nullptr);
    std::printf("%lld\n", took.elapsed());
    sqlite3_close(db);
    return rc == SQLITE_OK ? 0 : 1;
}

int readAndHold() {
    sqlite3 *db = nullptr;
    if (sqlite3_open("tbkdata.dat", &db) != SQLITE_OK)
        return 2;
    data::registerCollation(db);
    if (sqlite3_exec(db, "BEGIN; SELECT count(*) FROM records", nullptr, nullptr, nullptr) != SQLITE_OK)
        return 1;
    std::puts("ready");
    std::fflush(stdout);
    pollfd input{0, POLLIN, 0};
    ::poll(&input, 1, 60000);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return 0;
}

int saveSongs(int count) {
    if (!MUS.open())
        return 2;
    std::puts("ready");
    std::fflush(stdout);
    int refused = 0;
    for (int n = 1; n <= count; ++n) {
        const bool framed = n % 2 == 0;
        bool saved = !framed || data::beginTransaction(2, {&MUS});
        if (saved) {
            MUS.clear();
            MUS.ID = -n;   // below the import's numbers
            MUS.Title = QStringLiteral("station");
            saved = MUS.add() && (!framed || data::commitTransaction());
        }
        if (!saved && data::inTransaction())
            data::rollbackTransaction();
        refused += !saved;
        QThread::msleep(200);
    }
    std::printf("refused %d\n", refused);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setExitHook([](int) {});
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == QLatin1String("import"))
        return importFile(args[1]);
    if (args.size() == 1 && args[0] == QLatin1String("write"))
        return writePlainly();
    if (args.size() == 1 && args[0] == QLatin1String("read"))
        return readAndHold();
    if (args.size() == 2 && args[0] == QLatin1String("save"))
        return saveSongs(args[1].toInt());
    return 3;
}
