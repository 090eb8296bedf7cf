#include "runtime/data/transaction.h"

#include "runtime/data/datafile.h"
#include "runtime/data/driver.h"
#include "runtime/values/pause.h"

#include <QElapsedTimer>
#include <QSet>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace tbk::data {

namespace {

// The connection holds one transaction at a time: none may begin while one waits to.
bool beginning = false;
// The run whose transaction lingers, and the runs whose lingering one failed to commit, with
// the commit's error, until each resumes: a failure is told to its own run, not the next one.
const void *lingerer = nullptr;
struct LingerFailure {
    const void *run;
    int code, driverCode;
    QString driverText, file;
};
std::vector<LingerFailure> lingerFailures;

void forgetFailure(const void *run) {
    std::erase_if(lingerFailures, [run](const LingerFailure &f) { return f.run == run; });
}

constexpr qint64 kRetryMs = 20;
// A long run lets a waiting station have its files for up to this long before it takes them
// again: a station's write takes milliseconds, and one waiting on yet another's lock must not
// hold the run up for long.
constexpr qint64 kGiveWayMs = 500;
constexpr int kGiveWayStepMs = 2;
// After a commit for its age the run leaves the files free this long: a program that polls for
// them (SQLite's own busy wait, at most 100 ms between tries) gets in.
constexpr qint64 kFreeAfterCommitMs = 120;
// A wait shorter than this goes untold: a station's write takes milliseconds.
constexpr qint64 kTellWaitMs = 250;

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

// Tries at the locks until they are had or `left` (given the milliseconds waited) allows no
// more waiting.
bool beginWaiting(const std::vector<DataFile *> &files, const std::function<qint64(qint64)> &left) {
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
        const qint64 rest = attempt == Try::Failed ? 0 : left(waited.elapsed());
        if (rest <= 0)
            return false;
        driver::WaitMark mark(busy->fullPath());
        pauseFor(int(qMin(kRetryMs, rest)));
    }
}

} // namespace

bool beginTransaction(int timeoutSeconds, const std::vector<DataFile *> &files) {
    const qint64 limit = qint64(qMax(0, timeoutSeconds)) * 1000;
    return beginWaiting(files, [limit](qint64 waited) { return limit - waited; });
}

bool commitTransaction() {
    clearError();
    if (!driver::inTransaction()) {
        setError(NoTransaction);
        return false;
    }
    if (sqlite3_get_autocommit(driver::db())) {
        // SQLite already rolled back after an error: nothing was committed.
        driver::setInTransaction(false);
        setError(NoTransaction);
        return false;
    }
    if (!driver::exec(QStringLiteral("COMMIT"), QString()))
        return false;   // still active: the caller rolls back
    driver::setInTransaction(false);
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
    driver::setInTransaction(false);
    return ok;
}

bool inTransaction() {
    driver::enter(QString());
    return driver::inTransaction();
}

void lingerTransaction(const void *run) {
    forgetFailure(run);
    if (driver::inTransaction()) {
        lingerer = run;
        driver::setLingering(true);
    }
}

bool resumeTransaction(const void *run) {
    if (driver::lingering() && lingerer == run) {
        driver::setLingering(false);
        return true;
    }
    // Another run's may linger: it stays, to be committed by whoever uses the files next.
    const auto failure = std::find_if(lingerFailures.begin(), lingerFailures.end(),
                                      [run](const LingerFailure &f) { return f.run == run; });
    if (failure != lingerFailures.end()) {
        if (failure->code == DriverError)
            setDriverError(failure->driverCode, failure->driverText, failure->file);
        else
            setError(failure->code, failure->file);
        lingerFailures.erase(failure);
    }
    return false;
}

RunTransaction::RunTransaction(std::vector<DataFile *> files, int commitMs)
    : files_(std::move(files)), commitMs_(commitMs) {}

RunTransaction::~RunTransaction() { commit(); }

bool RunTransaction::start() {
    gaveUp_ = false;
    bool lost = false;
    if (begun_) {
        if (resumed())
            return true;
        lost = errorCode() != NoError;
    }
    {
        std::optional<KeptError> kept;
        if (lost)
            kept.emplace();
        giveWay();
        if (sinceDueCommit_.isValid() && sinceDueCommit_.elapsed() < kFreeAfterCommitMs)
            pauseFor(int(kFreeAfterCommitMs - sinceDueCommit_.elapsed()));
        sinceDueCommit_.invalidate();
        if (hook_) {
            // Another station's lock is waited for as long as it is held, the wait told.
            begun_ = beginWaiting(files_, [this](qint64 waited) { return stillWaiting(waited) ? kRetryMs : 0; });
            waitOver();
        } else {
            // Another process's lock is waited for a moment only: the run goes on without.
            begun_ = beginTransaction(1, files_);
        }
    }
    age_.start();
    return !lost;
}

bool RunTransaction::pause() {
    if (begun_ && age_.elapsed() < commitMs_ && !stationWaits()) {
        lingerTransaction(this);
        lingering_ = true;
        return true;
    }
    const bool due = begun_ && !stationWaits();
    const bool committed = commit();
    if (committed && due)
        sinceDueCommit_.start();
    return committed;
}

bool RunTransaction::commit() {
    gaveUp_ = false;
    if (!begun_)
        return true;
    if (!resumed())
        return errorCode() == NoError;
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
// have done, the other threads running meanwhile; the transaction lingers then, so that their
// work does not join it.
bool RunTransaction::commitWaiting() {
    QElapsedTimer waited;
    waited.start();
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
        lingerTransaction(this);
        pauseFor(int(kRetryMs));
        clearError();
        if (!resumeTransaction(this)) {
            // Another's use of the files committed it meanwhile, or failed to.
            waitOver();
            return errorCode() == NoError;
        }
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

// False when someone else's use of the files committed it meanwhile (or failed to).
bool RunTransaction::resumed() {
    if (!std::exchange(lingering_, false))
        return true;
    clearError();
    begun_ = resumeTransaction(this);
    if (!begun_ && errorCode() == NoError)
        ++commits_;
    return begun_;
}

namespace driver {

void settleLingering() {
    if (!lingering())
        return;
    setLingering(false);
    // The caller's own operation follows: it must not see this commit's error.
    KeptError kept;
    // A reader that holds the commit up is waited for, by SQLite with the whole program: the
    // run's work is not thrown away to a reader.
    const int busyMs = busyTimeout();
    setBusyTimeout(defaultBusyTimeout());
    bool committed = commitTransaction();
    while (!committed && errorCode() == FileLocked && inTransaction() && !sqlite3_get_autocommit(db()))
        committed = commitTransaction();
    setBusyTimeout(busyMs);
    if (committed)
        return;
    lingerFailures.push_back({lingerer, errorCode(), driverErrorCode(), driverErrorText(), errorFile()});
    rollbackTransaction();
}

} // namespace driver

} // namespace tbk::data
