// Opening, creating and closing data files, and the operations on a whole file.
#include "runtime/data/datafile.h"

#include "runtime/data/driver.h"
#include "runtime/data/schema.h"
#include "runtime/data/transaction.h"
#include "runtime/values/pause.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tbk::data {

namespace {

// Counts the DataFile objects open now in the process; close() lets the shared connection go idle
// once it falls back to zero.
int openFileCount = 0;

// Pause between two tries at the share lock while open() waits out a RECOVER time.
constexpr qint64 kLockRetryMs = 20;
// Busy timeout used while a file without a kept count is given one at open, so a writer elsewhere
// delays the open only briefly.
constexpr int kCountWaitMs = 100;

} // namespace

// ---------------------------------------------------------------- opening

bool DataFile::lock(bool exclusive) {
    // A descriptor already here means the share lock is held or being waited for on this object,
    // so a second lock attempt fails rather than overwrite it.
    if (lockFd_ >= 0) {
        // Another thread's open of this file object is still waiting for the lock.
        setError(FileLocked, label_);
        return false;
    }
    // The wait comes from send("RECOVER=n"); with 0 the loop below tries once and fails at once.
    // RECOVER=3 gives 3000 ms, tried about every 20 ms.
    const qint64 waitMs = qint64(recoverSeconds_) * 1000;
    // The share modes are advisory locks on a file beside the data file: SQLite's own locks are
    // POSIX locks on the data file, which any close() of another descriptor would drop.
    const QByteArray lp = driver::lockPath(fullPath()).toUtf8();
    // The lock file is created on first use and then left on disk; only the flock on it carries
    // the sharing.
    lockFd_ = ::open(lp.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd_ < 0 && (errno == EROFS || errno == EACCES)) {
        // A folder nobody may write to (a catalogue on read-only media) can still be read.
        lockFd_ = ::open(lp.constData(), O_RDONLY | O_CLOEXEC);
        // On media without write access and without a lock file, a shared open proceeds with no
        // lock at all (lockFd_ stays -1); an exclusive one still fails.
        if (lockFd_ < 0 && !exclusive && (errno == ENOENT || errno == EROFS || errno == EACCES))
            return true;
    }
    if (lockFd_ < 0) {
        setError(AccessDenied, label_);
        return false;
    }
    QElapsedTimer t;
    t.start();
    try {
        // Non-blocking flock polled in a loop so the wait can be bounded and paused cooperatively;
        // an exclusive lock conflicts with every shared one, which is how DenyAll fails while any
        // other open exists.
        while (::flock(lockFd_, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
            if (t.elapsed() >= waitMs) {
                ::close(lockFd_);
                lockFd_ = -1;
                setError(FileLocked, label_);
                return false;
            }
            // Never sleeps past the deadline: with 3000 ms allowed and 2990 elapsed it pauses 10
            // ms, not 20.
            pauseFor(int(qMin<qint64>(kLockRetryMs, waitMs - t.elapsed())));
        }
    } catch (...) {
        // The program halts during the wait.
        ::close(lockFd_);
        lockFd_ = -1;
        throw;
    }
    // The wait file is opened only once the lock is held, so otherStationWaits() watches only
    // files this object has locked.
    waitFd_ = driver::openWaitFile(fullPath());
    return true;
}

// Releases both descriptors independently; either may already be -1, as after a lockless shared
// open on read-only media.
void DataFile::unlock() {
    if (lockFd_ >= 0) {
        ::flock(lockFd_, LOCK_UN);
        ::close(lockFd_);
        lockFd_ = -1;
    }
    if (waitFd_ >= 0) {
        ::close(waitFd_);
        waitFd_ = -1;
    }
}

bool DataFile::open(int mode) {
    clearError();
    if (open_) {
        setError(FileAlreadyOpen, label_);
        return false;
    }
    path_ = fullPath();
    if (!QFileInfo::exists(path_)) {
        setError(FileNotFound, label_);
        return false;
    }
    // Only share bits equal to DenyNone take the shared lock. Mode 66 (0x42) has 0x40 and shares;
    // 0x12 or plain ReadOnly (0x00) have other share bits and lock exclusively.
    const bool locked = lock((mode & 0xf0) != DenyNone);
    recoverSeconds_ = 0;   // a recovery wait serves the next open only
    if (!locked)
        return false;
    // Attaching happens only after the share lock is held, so an exclusive holder elsewhere keeps
    // this connection off the file.
    attachment_ = driver::attach(path_, label_);
    if (!attachment_) {
        unlock();
        // Lets the connection go if nothing else keeps it busy, so a failed open leaves no idle
        // attachment behind.
        driver::releaseIfIdle();
        return false;
    }
    alias_ = attachment_->alias;
    // On a layout mismatch the file is let go again in reverse order of acquisition: detach, then
    // unlock.
    if (!verifyLayout()) {
        // Letting go of the file touches no error state: verifyLayout's error stands.
        driver::detach(path_);
        attachment_ = nullptr;
        alias_.clear();
        unlock();
        driver::releaseIfIdle();
        return false;
    }
    // A failed count setup does not fail the open; records() then counts rows instead.
    counted_ = ensureCount();
    open_ = true;
    mode_ = mode;
    ++openFileCount;
    // A fresh open starts with no read position, so next() before any set*() reads from the first
    // record in physical order.
    cursor_ = Cursor{};
    return true;
}

// Checks in order: the database has objects at all, the records and tbk_meta tables exist, the
// owner password matches, the layout signature matches, then each key's index exists. Names are
// lowered so the index check is case-blind.
bool DataFile::verifyLayout() {
    sqlite3_stmt *st = driver::prepare(
        QStringLiteral("SELECT type,name FROM %1.sqlite_master").arg(alias_), label_);
    if (!st)
        return false;
    QSet<QString> names;
    int rc;
    while ((rc = driver::step(st, label_)) == SQLITE_ROW)
        names.insert(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1))).toLower());
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) {
        driver::fail(rc, label_);
        return false;
    }
    // SQLite creates an empty database on attach, so an empty schema means the file was never made
    // by create().
    if (names.isEmpty()) {
        setError(FileNotFound, label_);   // an empty database: never created
        return false;
    }
    if (!names.contains(QStringLiteral("records")) || !names.contains(QStringLiteral("tbk_meta"))) {
        setError(InvalidDataFile, label_);
        return false;
    }
    st = driver::prepare(QStringLiteral("SELECT name,value FROM %1.tbk_meta WHERE name IN ('layout','owner')").arg(alias_), label_);
    if (!st)
        return false;
    QString layout, owner;
    while ((rc = driver::step(st, label_)) == SQLITE_ROW) {
        const QString value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
        (sqlite3_column_text(st, 0)[0] == 'l' ? layout : owner) = value;
    }
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) {
        driver::fail(rc, label_);
        return false;
    }
    if (owner != structure_->ownerPassword()) {
        setError(InvalidDataFile, label_);   // the declaration does not hold the file's password
        return false;
    }
    if (layout != structure_->layoutSignature()) {
        setError(InvalidRecordDeclaration, label_);
        return false;
    }
    // Checked last so that buildKeys() on a closed file can accept exactly this error and rebuild
    // the missing indexes.
    for (const KeyDecl &k : structure_->keys())
        if (!names.contains(schema::indexName(k))) {
            setError(InvalidKeyFile, label_);
            return false;
        }
    return true;
}

// The count is whole when every object from schema::countObjects() is present (the query binds
// three names) and tbk_count holds exactly one row.
bool DataFile::keepsCount() {
    const QStringList objects = schema::countObjects();
    sqlite3_stmt *st = driver::prepare(
        QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE name IN (?,?,?)").arg(alias_), label_);
    if (!st)
        return false;
    for (int i = 0; i < objects.size(); ++i)
        driver::bind(st, i + 1, objects[i]);
    // A failed step counts as not whole, like a missing object.
    bool whole = driver::step(st, label_) == SQLITE_ROW && sqlite3_column_int(st, 0) == objects.size();
    sqlite3_reset(st);
    if (!whole)
        return false;
    st = driver::prepare(QStringLiteral("SELECT count(*) FROM %1.tbk_count").arg(alias_), label_);
    // The second statement may fail to prepare; it is reset only when it exists.
    whole = st && driver::step(st, label_) == SQLITE_ROW && sqlite3_column_int(st, 0) == 1;
    if (st)
        sqlite3_reset(st);
    return whole;
}

bool DataFile::ensureCount() {
    bool ok = keepsCount();
    // Inside a transaction the script's BEGIN/COMMIT cannot run, so the file is left uncounted for
    // now.
    if (!ok && !driver::inTransaction()) {
        // Opening waits a moment for another process's write, not the full busy time.
        driver::setBusyTimeout(kCountWaitMs);
        ok = runScript(QStringList{QStringLiteral("BEGIN")} + schema::keepCount(alias_) + QStringList{QStringLiteral("COMMIT")});
        driver::setBusyTimeout(driver::defaultBusyTimeout());
    }
    // Whatever runScript or the probes set is discarded: not having a count is no error for
    // open().
    clearError();
    return ok;
}

// Locks exclusively, attaches and runs `work`; whatever `work` returns, the file is detached and
// unlocked again, so the object ends closed.
bool DataFile::withExclusiveAttach(const std::function<bool()> &work) {
    if (!lock(true))
        return false;
    path_ = fullPath();
    attachment_ = driver::attach(path_, label_);
    bool ok = attachment_ != nullptr;
    if (ok) {
        alias_ = attachment_->alias;
        ok = work();
        driver::detach(path_);
        driver::releaseIfIdle();
    }
    attachment_ = nullptr;
    alias_.clear();
    unlock();
    return ok;
}

bool DataFile::checkClosedOutsideTransaction() {
    clearError();
    if (open_) {
        setError(FileAlreadyOpen, label_);
        return false;
    }
    if (inTransaction()) {
        setError(TransactionActive, label_);
        return false;
    }
    return true;
}

// Each statement runs in turn; only the first failure is handled and the rest are skipped.
bool DataFile::runScript(const QStringList &sql, qsizetype firstKeyIndex) {
    const auto &keys = structure_->keys();
    for (qsizetype i = 0; i < sql.size(); ++i) {
        if (driver::exec(sql[i], label_))
            continue;
        // Maps the failing statement back to its key. In buildKeys with two keys the list is
        // BEGIN, DROP, DROP, then the CREATEs from index 3; a refusal at 4 names key 1.
        const qsizetype key = firstKeyIndex < 0 ? -1 : i - firstKeyIndex;
        // Extended result codes carry SQLITE_CONSTRAINT in their low byte, hence the mask; only a
        // constraint refusal on a key statement becomes the duplicate-key error 40.
        if (key >= 0 && size_t(key) < keys.size() && (driverErrorCode() & 0xff) == SQLITE_CONSTRAINT)
            setDuplicateKeyError(label_, keys[size_t(key)].name);
        // The rollback's own result is ignored so the failing statement's error stays the one
        // reported.
        sqlite3_exec(driver::db(), "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    return true;
}

bool DataFile::create() {
    if (!checkClosedOutsideTransaction())
        return false;
    const QString path = fullPath();
    // The connection's main database file is never deleted here; its tables are dropped and remade
    // inside the transaction below.
    const bool isMain = driver::isMainPath(path);
    if (!isMain && QFileInfo::exists(path)) {
        // Replace whatever is there (also a file that is no database at all).
        if (!lock(true))
            return false;
        unlock();
        // The connection may still hold the old file attached; it must let go before the file is
        // removed under it.
        if (driver::connected() && !driver::dropAttachment(path)) {
            setError(FileLocked, label_);
            return false;
        }
        QFile::remove(path);
        // A leftover rollback journal would otherwise be applied to the new file when it is first
        // opened.
        QFile::remove(path + QStringLiteral("-journal"));
    }
    return withExclusiveAttach([&] {
        QStringList sql{QStringLiteral("BEGIN")};
        sqlite3_stmt *st = driver::prepare(
            QStringLiteral("SELECT type,name FROM %1.sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'").arg(alias_),
            label_);
        if (!st)
            return false;
        // Every user table is dropped by name, with embedded double quotes doubled, so even a
        // foreign database is emptied before the declared layout is made.
        while (driver::step(st, label_) == SQLITE_ROW)
            sql << QStringLiteral("DROP TABLE %1.\"%2\"").arg(alias_, QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1))).replace(QLatin1Char('"'), QStringLiteral("\"\"")));
        sqlite3_reset(st);
        sql << schema::createTable(*structure_, alias_, QStringLiteral("records"));
        for (const KeyDecl &k : structure_->keys())
            sql << schema::createIndex(*structure_, alias_, k);
        sql << schema::keepCount(alias_);
        if (!runScript(sql))
            return false;
        // The meta rows are written inside the transaction the script began, so a failure here
        // rolls back the whole creation.
        if (const int rc = schema::writeMeta(driver::db(), *structure_, alias_); rc != SQLITE_OK) {
            driver::fail(rc, label_);
            sqlite3_exec(driver::db(), "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
        return driver::commitOrRollback(label_);
    });
}

void DataFile::stream() { startStream(driver::kStreamCacheKiB); }

void DataFile::stream(const std::vector<int> &changedFields, bool adds) {
    clearError();
    // Cache is the usual size plus what the run touches: adding to a 50 MiB file gives kCacheKiB +
    // 51200 KiB; changing fields of one key adds that index's bytes.
    if (open_ && !streaming_)
        startStream(driver::kCacheKiB + (adds ? QFileInfo(path_).size() : keyBytes(changedFields)) / 1024);
}

// Sums, from the dbstat table in aggregate mode, the page bytes of each index holding any listed
// field; keys sharing none are skipped. Any failure answers 0, so the caller adds nothing.
qint64 DataFile::keyBytes(const std::vector<int> &fields) {
    qint64 bytes = 0;
    for (const KeyDecl &k : structure_->keys()) {
        if (std::none_of(k.fields.begin(), k.fields.end(),
                         [&](int f) { return std::find(fields.begin(), fields.end(), f) != fields.end(); }))
            continue;
        if (!ensureAttached())
            return 0;
        sqlite3_stmt *st = driver::prepare(QStringLiteral("SELECT pgsize FROM dbstat('%1', 1) WHERE name = ?").arg(alias_), label_);
        if (!st)
            return 0;
        driver::bind(st, 1, schema::indexName(k));
        if (driver::step(st, label_) == SQLITE_ROW)
            bytes += sqlite3_column_int64(st, 0);
        sqlite3_reset(st);
    }
    clearError();
    return bytes;
}

// A negative cache_size is read by SQLite as KiB, not pages.
void DataFile::startStream(qint64 cacheKiB) {
    clearError();
    // The journal is kept between commits instead of made and deleted for each one; it still
    // holds every commit's undo until that commit is done, and commits still wait for the disk:
    // a power cut must not damage the file. Between commits the file is everyone's: other
    // stations read it and write to it, and the cache is kept unless one of them wrote.
    if (open_ && !streaming_ && ensureAttached() &&
        driver::exec(QStringLiteral("PRAGMA %1.journal_mode=PERSIST;PRAGMA %1.cache_size=-%2").arg(alias_).arg(cacheKiB),
                     label_)) {
        streaming_ = true;
        // Marks the attachment as kept, so the connection does not let it go while streaming.
        driver::keep(attachment_, true);
    }
}

void DataFile::flush() {
    clearError();
    if (open_ && streaming_ &&
        driver::exec(QStringLiteral("PRAGMA %1.journal_mode=DELETE;PRAGMA %1.cache_size=-%2").arg(alias_).arg(driver::kCacheKiB),
                     label_)) {
        streaming_ = false;
        driver::keep(attachment_, false);
    }
}

bool DataFile::otherStationWaits() const { return driver::othersWait(waitFd_); }

bool DataFile::holdReads() {
    if (readHold_)
        return true;
    // Only in autocommit mode: inside a transaction SQLite already holds the locks, and a held
    // statement would end up in the transaction's scope.
    if (!open_ || inTransaction() || !sqlite3_get_autocommit(driver::db()) || !ensureAttached())
        return false;
    // Its own statement, out of the caches: emptying them must not end the hold unseen.
    const QByteArray sql = QStringLiteral("SELECT name FROM %1.tbk_meta").arg(alias_).toUtf8();
    // Stepping once and never resetting keeps the statement active, which keeps SQLite's read lock
    // on this file until releaseReads() finalizes it.
    if (sqlite3_prepare_v2(driver::db(), sql.constData(), int(sql.size()), &readHold_, nullptr) != SQLITE_OK ||
        driver::step(readHold_, label_) != SQLITE_ROW) {
        releaseReads();
        return false;
    }
    return true;
}

void DataFile::releaseReads() {
    if (readHold_) {
        sqlite3_finalize(readHold_);
        readHold_ = nullptr;
    }
}

// The read hold goes first, since switching the journal mode back in flush() needs no active
// statement on the file.
void DataFile::close() {
    if (!open_)
        return;
    releaseReads();
    flush();
    if (streaming_) {
        streaming_ = false;
        driver::keep(attachment_, false);
    }
    driver::detach(path_);
    unlock();
    open_ = false;
    attachment_ = nullptr;
    alias_.clear();
    --openFileCount;
    if (openFileCount == 0)
        driver::releaseIfIdle();
}

// Writes need a non-ReadOnly access nibble: mode 0x40 refuses them, 0x41 and 0x42 allow them.
bool DataFile::checkOpen(bool write) {
    clearError();
    if (!open_) {
        setError(FileNotOpen, label_);
        return false;
    }
    if (write && (mode_ & 0x0f) == ReadOnly) {
        setError(AccessDenied, label_);
        return false;
    }
    // driver::use may have to re-attach a file the connection let go for another one.
    return driver::use(attachment_, label_);
}

bool DataFile::ensureAttached() {
    if (!attachment_) {
        setError(FileNotOpen, label_);
        return false;
    }
    return driver::use(attachment_, label_);
}

// ---------------------------------------------------------------- the whole file

qint64 DataFile::records() {
    if (!checkOpen(false))
        return -1;
    // Two statement shapes cached separately: the kept count is a single-row read, the fallback a
    // full count of the records table.
    sqlite3_stmt *st = counted_ ? statement(8u << 12, [&] { return QStringLiteral("SELECT n FROM %1.tbk_count").arg(alias_); })
                                : statement(7u << 12, [&] { return QStringLiteral("SELECT count(*) FROM %1.records").arg(alias_); });
    if (!st)
        return -1;
    const int rc = driver::step(st, label_);
    const qint64 n = rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_reset(st);
    // The count row is gone: counting falls back to the rows, and the recursion ends because
    // counted_ is now false.
    if (rc == SQLITE_DONE && counted_) {
        counted_ = false;   // its row was taken away behind our back: count the rows
        return records();
    }
    if (rc != SQLITE_ROW)
        driver::fail(rc, label_);
    return n;
}

qint64 DataFile::bytes() {
    if (!checkOpen(false))
        return -1;
    return QFileInfo(path_).size();
}

bool DataFile::buildKeys() {
    clearError();
    if (inTransaction()) {
        setError(TransactionActive, label_);
        return false;
    }
    // Drops and recreates every declared index, then the count, in one transaction; a duplicate in
    // a unique key rolls all of it back with error 40.
    auto rebuild = [this] {
        QStringList sql{QStringLiteral("BEGIN")};
        for (const KeyDecl &k : structure_->keys())
            sql << QStringLiteral("DROP INDEX IF EXISTS %1.%2").arg(alias_, schema::indexName(k));
        const qsizetype firstKey = sql.size();
        for (const KeyDecl &k : structure_->keys())
            sql << schema::createIndex(*structure_, alias_, k);
        // A rebuild is also the repair of a count gone wrong.
        sql << schema::keepCount(alias_);
        if (!runScript(sql, firstKey) || !driver::commitOrRollback(label_))
            return false;
        counted_ = true;
        return true;
    };
    if (open_)
        return checkOpen(true) && rebuild();
    // A file whose keys are damaged cannot be opened: rebuild it closed, for itself alone.
    if (!QFileInfo::exists(fullPath())) {
        setError(FileNotFound, label_);
        return false;
    }
    return withExclusiveAttach([&] {
        // On a closed file only a missing index is forgiven; any other layout fault (password,
        // signature, no records table) still stops the rebuild.
        if (!verifyLayout() && errorCode() != InvalidKeyFile)
            return false;
        clearError();
        return rebuild();
    });
}

bool DataFile::pack() {
    if (!checkOpen(true))
        return false;
    if (inTransaction()) {
        setError(TransactionActive, label_);
        return false;
    }
    const QString cols = columns_;
    // Copies the rows into a fresh table numbered 1..n in their old order: positions 3, 7, 9
    // become 1, 2, 3. The sequence is then set to n so the next add gets n+1.
    QStringList sql{QStringLiteral("BEGIN")};
    sql << schema::createTable(*structure_, alias_, QStringLiteral("records_new"));
    sql << QStringLiteral("INSERT INTO %1.records_new(_rid,_ver,%2) SELECT row_number() OVER (ORDER BY _rid),_ver,%2 FROM %1.records")
               .arg(alias_, cols);
    sql << QStringLiteral("DROP TABLE %1.records").arg(alias_);
    sql << QStringLiteral("ALTER TABLE %1.records_new RENAME TO records").arg(alias_);
    for (const KeyDecl &k : structure_->keys())
        sql << schema::createIndex(*structure_, alias_, k);
    sql << schema::keepCount(alias_);   // the triggers went with the old table
    sql << QStringLiteral("UPDATE %1.sqlite_sequence SET seq=(SELECT n FROM %1.tbk_count) WHERE name='records'").arg(alias_);
    sql << QStringLiteral("COMMIT");
    // Finalizes the cached statements before and after, so none still refers to the records table
    // being dropped and replaced.
    driver::finalizeAll();
    const bool ok = runScript(sql);
    driver::finalizeAll();
    if (!ok)
        return false;
    counted_ = true;
    // VACUUM returns the freed pages to the disk; its result is ignored because the pack itself is
    // already committed.
    sqlite3_exec(driver::db(), QStringLiteral("VACUUM %1").arg(alias_).toUtf8().constData(), nullptr, nullptr, nullptr);
    // Positions changed, so the buffer's record number and the cursor would point at other
    // records.
    buffer_.position = 0;
    cursor_ = Cursor{};
    return true;
}

QString DataFile::send(const QString &command) {
    clearError();
    const QString c = command.trimmed();
    if (c.compare(QLatin1String("HELD"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("OFF");
    if (c.compare(QLatin1String("QUICKSCAN"), Qt::CaseInsensitive) == 0)
        return quickScan_ ? QStringLiteral("ON") : QStringLiteral("OFF");
    const qsizetype eq = c.indexOf(QLatin1Char('='));
    // No '=' (-1) or an empty name (0) is not a setting: the answer is "".
    if (eq <= 0)
        return {};
    const QString name = c.left(eq).trimmed();
    const QString value = c.mid(eq + 1).trimmed();
    if (name.compare(QLatin1String("RECOVER"), Qt::CaseInsensitive) == 0) {
        bool ok = false;
        const int n = value.toInt(&ok);
        // A negative or non-numeric RECOVER value is ignored and the previous one stays; larger
        // values are capped at an hour.
        if (ok && n >= 0)
            recoverSeconds_ = qMin(n, 3600);
    } else if (name.compare(QLatin1String("QUICKSCAN"), Qt::CaseInsensitive) == 0) {
        if (value.compare(QLatin1String("ON"), Qt::CaseInsensitive) == 0)
            quickScan_ = true;
        else if (value.compare(QLatin1String("OFF"), Qt::CaseInsensitive) == 0)
            quickScan_ = false;
    }
    return {};
}

} // namespace tbk::data
