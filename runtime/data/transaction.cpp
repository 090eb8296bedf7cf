#include "runtime/data/transaction.h"

#include "runtime/data/datafile.h"
#include "runtime/data/driver.h"
#include "runtime/values/pause.h"

#include <QElapsedTimer>
#include <QSet>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tbk::data {

namespace {

// The connection holds one transaction at a time: none may begin while one waits to.
bool beginning = false;
// The run whose transaction lingers, with its wait hook: another window's use that must wait for
// a reader to let the run's commit through tells the wait in the run's window, and gives it up at
// the run's Cancel.
const void *lingerer = nullptr;
const std::function<bool(bool)> *lingererHook = nullptr;
// While another thread commits a run's transaction and waits for a reader meanwhile: the run,
// and its hook while the run is there to hear.
bool settling = false;
const void *settlingRun = nullptr;
const std::function<bool(bool)> *settlingHook = nullptr;
// How a run's lingering transaction ended in another's hands when not committed, until the run
// resumes: a failure is told to its own run, not the next one.
struct LingerEnd {
    const void *run;
    bool gaveUp;   // its wait for a reader given up (Cancel, the program's close): rolled back
    int code, driverCode;
    QString driverText, file;
};
std::vector<LingerEnd> lingerEnds;

// The marks of a run's transaction, from its begin until it ends: a station that waits for one of
// its files meanwhile is let in at the run's turn's end. None while its commit waits for a
// reader, which it cannot promise to be done with.
std::vector<std::unique_ptr<driver::RunMark>> runMarks;

void markRun(const std::vector<DataFile *> &files) {
    for (const DataFile *f : files)
        runMarks.push_back(std::make_unique<driver::RunMark>(f->fullPath()));
}

void transactionEnded() {
    driver::setInTransaction(false);
    runMarks.clear();
}

void forgetFailure(const void *run) {
    std::erase_if(lingerEnds, [run](const LingerEnd &f) { return f.run == run; });
}

constexpr qint64 kRetryMs = 20;
// A long run lets a waiting station have its files for up to this long before it takes them
// again: a station's write takes milliseconds, and one waiting on yet another's lock must not
// hold the run up for long.
constexpr qint64 kGiveWayMs = 500;
constexpr int kGiveWayStepMs = 2;
// After a commit that ends a long hold the run leaves the files free this long: a program that
// polls for them (SQLite's own busy wait, at most 100 ms between tries) gets in.
constexpr qint64 kFreeAfterCommitMs = 120;
// A wait shorter than this goes untold: a station's write takes milliseconds.
constexpr qint64 kTellWaitMs = 250;

// A pause in the middle of a commit that waits for a reader: should the thread unwind meanwhile
// (a halt), the transaction is rolled back first, as nothing may wait to commit it later.
void pauseCommitting(int ms) {
    try {
        pauseFor(ms);
    } catch (...) {
        KeptError kept;
        rollbackTransaction();
        throw;
    }
}

enum class Try { Locked, Busy, Failed };

// One try at the write locks of the files, without waiting. Locked leaves the transaction
// begun; otherwise nothing is held and the error is set. Busy names the file another holds.
Try lockFiles(const std::vector<DataFile *> &files, DataFile *&busy) {
    for (DataFile *f : files)
        if (!f->isOpen()) {
            setError(FileNotOpen, f->label());
            return Try::Failed;
        }
    // Within the transaction SQLite attaches nothing: the files it names must be attached now.
    for (DataFile *f : files)
        if (!f->ensureAttached())
            return Try::Failed;
    if (!driver::exec(QStringLiteral("BEGIN"), QString()))
        return Try::Failed;
    QSet<QString> done;
    for (DataFile *f : files) {
        if (done.contains(f->schemaName()))
            continue;
        done.insert(f->schemaName());
        // A write that changes nothing takes the file's write lock now.
        if (!driver::exec(QStringLiteral("DELETE FROM %1.tbk_meta WHERE 0").arg(f->schemaName()), f->label())) {
            // The error stays the driver's: 32 for another's lock only, worth waiting for.
            sqlite3_exec(driver::db(), "ROLLBACK", nullptr, nullptr, nullptr);
            busy = f;
            return errorCode() == FileLocked ? Try::Busy : Try::Failed;
        }
    }
    return Try::Locked;
}

} // namespace

namespace {

// Tries at the locks until they are had or `left` (given the milliseconds waited and the file
// another holds) allows no more waiting.
bool beginWaiting(const std::vector<DataFile *> &files, const std::function<qint64(qint64, const DataFile &)> &left) {
    if (!driver::enter(QString()))
        return false;
    clearError();
    if (driver::inTransaction() || beginning) {
        setError(TransactionActive);
        return false;
    }
    beginning = true;
    struct Done {
        ~Done() { beginning = false; }   // also when a halt ends the wait
    } done;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // SQLite's own wait would hold up every thread: it tries once, and the wait is ours.
        driver::setBusyTimeout(0);
        DataFile *busy = nullptr;
        const Try attempt = lockFiles(files, busy);
        driver::setBusyTimeout(driver::defaultBusyTimeout());
        if (attempt == Try::Locked) {
            clearError();   // of the tries before
            driver::setInTransaction(true);
            return true;
        }
        const qint64 rest = attempt == Try::Failed ? 0 : left(waited.elapsed(), *busy);
        if (rest <= 0)
            return false;
        driver::WaitMark mark(busy->fullPath());
        pauseFor(int(qMin(kRetryMs, rest)));
    }
}

} // namespace

bool beginTransaction(int timeoutSeconds, const std::vector<DataFile *> &files) {
    const qint64 limit = qint64(qMax(0, timeoutSeconds)) * 1000;
    return beginWaiting(files, [limit](qint64 waited, const DataFile &busy) -> qint64 {
        if (waited < limit)
            return limit - waited;
        return limit > 0 && driver::patientFor(busy.fullPath(), waited) ? kRetryMs : 0;
    });
}

bool commitTransaction() {
    clearError();
    if (!driver::inTransaction()) {
        setError(NoTransaction);
        return false;
    }
    if (sqlite3_get_autocommit(driver::db())) {
        // SQLite already rolled back after an error: nothing was committed.
        transactionEnded();
        setError(NoTransaction);
        return false;
    }
    if (!driver::exec(QStringLiteral("COMMIT"), QString()))
        return false;   // still active: the caller rolls back
    transactionEnded();
    return true;
}

bool rollbackTransaction() {
    clearError();
    if (!driver::inTransaction()) {
        setError(NoTransaction);
        return false;
    }
    bool ok = true;
    if (!sqlite3_get_autocommit(driver::db()))
        ok = driver::exec(QStringLiteral("ROLLBACK"), QString());
    transactionEnded();
    return ok;
}

bool inTransaction() {
    driver::enter(QString());
    return driver::inTransaction();
}

void lingerTransaction(const void *run, const std::function<bool(bool)> *waitHook) {
    forgetFailure(run);
    if (driver::inTransaction()) {
        lingerer = run;
        lingererHook = waitHook;
        driver::setLingering(true);
    }
}

bool resumeTransaction(const void *run, bool *gaveUp) {
    if (gaveUp)
        *gaveUp = false;
    // Another thread commits it and waits for a reader: how that ends is known once it has.
    while (settling && settlingRun == run) {
        if (!driver::callerCanWait()) {
            // The run is being ended (a halt unwinds it): nobody is left to tell the wait to.
            settlingHook = nullptr;
            if (gaveUp)
                *gaveUp = true;
            return false;
        }
        pauseFor(int(kRetryMs));
    }
    if (driver::lingering() && lingerer == run) {
        driver::setLingering(false);
        return true;
    }
    // Another run's may linger: it stays, to be committed by whoever uses the files next.
    const auto end = std::find_if(lingerEnds.begin(), lingerEnds.end(), [run](const LingerEnd &f) { return f.run == run; });
    if (end != lingerEnds.end()) {
        if (end->gaveUp) {
            if (gaveUp)
                *gaveUp = true;
        } else if (end->code == DriverError) {
            setDriverError(end->driverCode, end->driverText, end->file);
        } else {
            setError(end->code, end->file);
        }
        lingerEnds.erase(end);
    }
    return false;
}

RunTransaction::RunTransaction(std::vector<DataFile *> files, int commitMs, int freeEveryMs)
    : files_(std::move(files)), commitMs_(commitMs), freeEveryMs_(freeEveryMs < 0 ? commitMs : freeEveryMs) {}

RunTransaction::~RunTransaction() { commit(); }

bool RunTransaction::start() {
    gaveUp_ = false;
    bool lost = false;
    if (begun_) {
        if (resumed())
            return true;
        if (gaveUp_)
            return false;   // the run's writes since its last commit are rolled back: it ends
        lost = errorCode() != NoError;
    }
    {
        std::optional<KeptError> kept;
        if (lost)
            kept.emplace();
        giveWay();
        if (sinceFreeingCommit_.isValid()) {
            if (sinceFreeingCommit_.elapsed() < kFreeAfterCommitMs)
                pauseFor(int(kFreeAfterCommitMs - sinceFreeingCommit_.elapsed()));
            sinceFreeingCommit_.invalidate();
            heldSinceFree_.invalidate();
        }
        if (!heldSinceFree_.isValid())
            heldSinceFree_.start();
        if (hook_) {
            // Another station's lock is waited for as long as it is held, the wait told.
            begun_ = beginWaiting(files_, [this](qint64 waited, const DataFile &) { return stillWaiting(waited) ? kRetryMs : 0; });
            waitOver();
        } else {
            // Another process's lock is waited for a moment only: the run goes on without.
            begun_ = beginTransaction(1, files_);
        }
        if (begun_)
            markRun(files_);
    }
    age_.start();
    return !lost;
}

bool RunTransaction::pause() {
    if (begun_ && age_.elapsed() < commitMs_ && !stationWaits()) {
        lingerTransaction(this, &hook_);
        lingering_ = true;
        return true;
    }
    const bool held = begun_ && heldSinceFree_.isValid() && heldSinceFree_.elapsed() >= freeEveryMs_;
    const bool committed = commit();
    if (committed && held)
        sinceFreeingCommit_.start();
    return committed;
}

bool RunTransaction::commit() {
    gaveUp_ = false;
    if (!begun_)
        return true;
    if (!resumed())
        return errorCode() == NoError && !gaveUp_;
    begun_ = false;
    if (commitWaiting()) {
        ++commits_;
        return true;
    }
    KeptError kept;
    rollbackTransaction();
    return false;
}

// A commit that meets another's read keeps the transaction and tries again once the reader may
// have done, the other threads running meanwhile. It holds the connection while it waits: their
// uses of the files wait for its end, and none of their work joins the transaction.
bool RunTransaction::commitWaiting() {
    QElapsedTimer waited;
    waited.start();
    std::optional<driver::ConnectionHold> hold;
    for (;;) {
        // A moment's read is waited for by SQLite, a longer one by the run.
        if (hook_)
            driver::setBusyTimeout(int(kRetryMs));
        const bool committed = commitTransaction();
        driver::setBusyTimeout(driver::defaultBusyTimeout());
        if (committed || !hook_ || errorCode() != FileLocked || !driver::inTransaction()
            || sqlite3_get_autocommit(driver::db())) {
            waitOver();
            return committed;
        }
        if (!stillWaiting(waited.elapsed())) {
            waitOver();
            return false;
        }
        if (!hold)
            hold.emplace();
        runMarks.clear();
        pauseCommitting(int(kRetryMs));
        clearError();
    }
}

// Whether a wait goes on; a long one is told through the hook, which may give it up.
bool RunTransaction::stillWaiting(qint64 waitedMs) {
    if (waitedMs < kTellWaitMs)
        return true;
    toldWaiting_ = true;
    if (hook_(true))
        return true;
    gaveUp_ = true;
    return false;
}

void RunTransaction::waitOver() {
    if (std::exchange(toldWaiting_, false))
        hook_(false);
}

bool RunTransaction::stationWaits() const {
    return std::any_of(files_.begin(), files_.end(), [](const DataFile *f) { return f->otherStationWaits(); });
}

// A station that waits for the files gets them before the run takes them again: it marks its
// wait while it sleeps between tries, which come at most 20 ms apart.
void RunTransaction::giveWay() const {
    QElapsedTimer waited;
    waited.start();
    while (stationWaits() && waited.elapsed() < kGiveWayMs)
        pauseFor(kGiveWayStepMs);
}

// False when someone else's use of the files committed it meanwhile, or failed to, or gave up
// waiting for a reader at the hook's word (gaveUp() then true).
bool RunTransaction::resumed() {
    if (!lingering_)
        return true;
    clearError();
    bool gaveUp = false;
    // Still lingering should the wait for another's commit unwind.
    begun_ = resumeTransaction(this, &gaveUp);
    lingering_ = false;
    if (gaveUp)
        gaveUp_ = true;
    else if (!begun_ && errorCode() == NoError)
        ++commits_;
    return begun_;
}

namespace driver {

bool settleLingering() {
    if (!lingering())
        return true;
    // Held until the run's transaction is settled: the other threads' uses wait, and the run
    // hears how it ended when it resumes.
    ConnectionHold hold;
    setLingering(false);
    const void *run = lingerer;
    settling = true;
    settlingRun = run;
    settlingHook = lingererHook;
    struct Settled {
        ~Settled() { settling = false; }
    } settled;
    // The caller's own operation follows: it must not see this commit's error.
    KeptError kept;
    const auto hooked = [] { return settlingHook && *settlingHook; };
    const auto end = [run](bool gaveUp) {
        lingerEnds.push_back({run, gaveUp, errorCode(), driverErrorCode(), driverErrorText(), errorFile()});
        KeptError failure;
        rollbackTransaction();
    };
    QElapsedTimer waited;
    waited.start();
    bool told = false;
    const auto over = [&told, &hooked] {
        if (told && hooked())
            (*settlingHook)(false);
        return true;
    };
    for (;;) {
        // A moment's read is waited for by SQLite, a longer one by suspending this thread.
        setBusyTimeout(int(kRetryMs));
        const bool committed = commitTransaction();
        setBusyTimeout(defaultBusyTimeout());
        if (committed || errorCode() != FileLocked || !inTransaction() || sqlite3_get_autocommit(db())) {
            if (!committed)
                end(false);
            return over();
        }
        if (!callerCanWait()) {
            // Nothing off the threads may wait: the run's transaction lingers on, the use refused.
            setLingering(true);
            return false;
        }
        // A reader holds the commit up. The wait is told in the run's window, whose Cancel gives
        // it up; without one the commit fails as a run's without a window does.
        if (waited.elapsed() >= kTellWaitMs) {
            if (hooked()) {
                told = true;
                if (!(*settlingHook)(true)) {
                    end(true);
                    return over();
                }
            } else if (waited.elapsed() >= defaultBusyTimeout()) {
                end(false);
                return over();
            }
        }
        runMarks.clear();
        try {
            pauseFor(int(kRetryMs));
        } catch (...) {
            end(true);   // the program's close: the run is being ended too
            throw;
        }
    }
}

} // namespace driver

} // namespace tbk::data
