#include "runtime/data/driver.h"

#include "runtime/data/datafile.h"
#include "runtime/data/errors.h"
#include "runtime/values/pause.h"
#include "runtime/values/text.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <map>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace tbk::data {

namespace {

bool continuationAt(const unsigned char *s, int i, int n) {
    return i < n && (s[i] & 0xC0) == 0x80;
}

// Decoded as a whole string decodes this part of it: a byte order mark kept as a character, each
// byte of a broken sequence one replacement character.
QString decodeKeyText(const unsigned char *s, int n) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return utf8(QByteArrayView(s, n));
}

// The collation of text keys: case-blind, trailing blanks ignored (tbk::compareText); plain
// ASCII, the common case, is compared on the bytes without converting. Any bytes, valid UTF-8 or
// not, are in the order of their decoded texts, else an index on them is out of order.
int compareTbkText(void *, int n1, const void *p1, int n2, const void *p2) {
    auto a = static_cast<const unsigned char *>(p1);
    auto b = static_cast<const unsigned char *>(p2);
    while (n1 > 0 && a[n1 - 1] == ' ')
        --n1;
    while (n2 > 0 && b[n2 - 1] == ' ')
        --n2;
    const int n = n1 < n2 ? n1 : n2;
    int i = 0;
    for (; i < n; ++i) {
        unsigned char x = a[i], y = b[i];
        if (x == y)
            continue;   // the same bytes are the same text, whatever the rule
        if ((x | y) & 0x80)
            break;
        if (x >= 'A' && x <= 'Z')
            x += 32;
        if (y >= 'A' && y <= 'Z')
            y += 32;
        if (x != y)
            return x < y ? -1 : 1;
    }
    // Where one ends the other goes on; a continuation byte there makes what they share decode
    // otherwise in the longer one.
    if (i == n && (n1 == n2 || !continuationAt(n1 < n2 ? b : a, n, n1 < n2 ? n2 : n1)))
        return n1 == n2 ? 0 : n1 < n2 ? -1 : 1;
    // Beyond ASCII: the rest by the runtime's own case-blind rule, as keys compare in memory,
    // decoded from a place where a character starts in both.
    while (i > 0 && (continuationAt(a, i, n1) || continuationAt(b, i, n2)))
        --i;
    const int c = compareText(decodeKeyText(a + i, n1 - i), decodeKeyText(b + i, n2 - i), Qt::CaseInsensitive);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

using driver::Attachment;

constexpr int kDefaultBusyMs = 2000;
// A wait that runs out while a run of this program holds the file goes on this long at most: the
// run lets it in at its turn's end, once its commit is written, which at a million songs may take
// longer than the wait itself.
constexpr qint64 kRunPatienceMs = 10000;

struct State {
    sqlite3 *db = nullptr;
    QString mainPath;                     // absolute path of the main database ("" temp)
    // By absolute path; a map, so that each attachment keeps its address.
    std::map<QString, Attachment> attached;
    quint64 uses = 0;                     // the clock of Attachment::lastUse
    QHash<QString, sqlite3_stmt *> stmts;
    bool inTransaction = false;
    bool lingering = false;
    const Attachment *current = nullptr;  // the file of the operation under way
    const sqlite3_file *busyFile = nullptr;   // the last whose lock another process held
    int busyMs = kDefaultBusyMs;
    QElapsedTimer busyWaited;
    qint64 writes = 0;
    int nextAlias = 1;
    quint64 generation = 1;
    int holder = 0;                       // the logical thread holding the connection, 0 none
    int stepping = 0;                     // steps under way (driver::step)
    // The statement stepping, and how long since it began or last let the others run.
    const sqlite3_stmt *running = nullptr;
    QElapsedTimer sinceTurn;
    bool turning = false;
    std::exception_ptr halted;            // caught in a turn, for the stepping thread
    std::vector<const driver::StatementTurns *> turns;
    bool wentPastLimit = false;           // a write of the operation under way met the size limit
};

// Never destroyed: file objects are globals whose destructors may run after ours would.
State &st() {
    static State *s = new State;
    return *s;
}

DataFile *g_main = nullptr;
const QByteArray kCacheSize = "-" + QByteArray::number(driver::kCacheKiB);
// SQLite sorts as much in memory in one step as the main database's cache holds: the main file
// (the Configuration file) is small, and a small cache for it keeps each such step of a long
// ORDER BY short enough for the windows to run between them.
const QByteArray kMainCacheSize = "-2048";
constexpr qsizetype kMaxCachedStatements = 256;
// The tries at another process's lock come this often: a long run that let go of a file for us
// waits for nothing longer than this.
constexpr int kBusyStepMs = 5;

void attachKnownFiles(State &s);

sqlite3_file *fileOf(sqlite3 *db, const QString &alias) {
    sqlite3_file *f = nullptr;
    if (sqlite3_file_control(db, alias.toUtf8().constData(), SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK)
        return nullptr;
    return f;
}

// A file's lock calls, as SQLite makes them, with the one that found another process's lock
// noted: a commit over several files waits for one of them, not for the file last used. And its
// writes, with one the file-size limit refused noted, whatever file it was: SQLite has rolled back
// and deleted a journal whose write failed before it says so.
struct FileWatch {
    const sqlite3_io_methods *real;
    sqlite3_io_methods watched;
};
// Never destroyed, as the state: a file that closes among the static destructors still calls
// through them.
std::vector<std::unique_ptr<FileWatch>> &fileWatches() {
    static auto *watches = new std::vector<std::unique_ptr<FileWatch>>;
    return *watches;
}

const sqlite3_io_methods *realMethods(const sqlite3_file *f) {
    for (const auto &w : fileWatches())
        if (f->pMethods == &w->watched)
            return w->real;
    return nullptr;
}

int watchedLock(sqlite3_file *f, int level) {
    const sqlite3_io_methods *real = realMethods(f);
    if (!real)
        return SQLITE_IOERR_LOCK;
    const int rc = real->xLock(f, level);
    if ((rc & 0xff) == SQLITE_BUSY)
        st().busyFile = f;
    return rc;
}

int watchedWrite(sqlite3_file *f, const void *bytes, int n, sqlite3_int64 at) {
    const sqlite3_io_methods *real = realMethods(f);
    if (!real)
        return SQLITE_IOERR_WRITE;
    const int rc = real->xWrite(f, bytes, n, at);
    int err = 0;
    if (rc != SQLITE_OK && real->xFileControl(f, SQLITE_FCNTL_LAST_ERRNO, &err) == SQLITE_OK && err == EFBIG)
        st().wentPastLimit = true;
    return rc;
}

void watch(sqlite3_file *f) {
    if (!f || !f->pMethods)
        return;
    for (const auto &w : fileWatches()) {
        if (f->pMethods == &w->watched)
            return;
        if (f->pMethods == w->real) {
            f->pMethods = &w->watched;
            return;
        }
    }
    auto w = std::make_unique<FileWatch>(FileWatch{f->pMethods, *f->pMethods});
    w->watched.xLock = watchedLock;
    w->watched.xWrite = watchedWrite;
    f->pMethods = &w->watched;
    fileWatches().push_back(std::move(w));
}

// The connection opens every file, journals included, through the system's own VFS, watched.
int openWatched(sqlite3_vfs *vfs, sqlite3_filename name, sqlite3_file *f, int flags, int *outFlags) {
    auto *real = static_cast<sqlite3_vfs *>(vfs->pAppData);
    const int rc = real->xOpen(real, name, f, flags, outFlags);
    if (rc == SQLITE_OK)
        watch(f);
    return rc;
}

const char *watchingVfs() {
    static sqlite3_vfs vfs{};
    sqlite3_vfs *real = sqlite3_vfs_find(nullptr);
    if (real != &vfs && vfs.pAppData != real) {
        sqlite3_vfs_unregister(&vfs);
        vfs = *real;
        vfs.pNext = nullptr;
        vfs.zName = "tbkwatched";
        vfs.pAppData = real;
        vfs.xOpen = openWatched;
        sqlite3_vfs_register(&vfs, 0);
    }
    return vfs.zName;
}

// The disk file whose lock SQLite waits for: the operation's own file unless another's lock
// held SQLite up.
QString waitedFor(State &s) {
    if (s.busyFile)
        for (const auto &[path, a] : s.attached)
            if (a.attached && fileOf(s.db, a.alias) == s.busyFile)
                return path;
    return s.current ? s.current->path : QString();
}

// Whether the system refused a write to a data file or its journal for the file-size limit.
bool wentPastSizeLimit(State &s) {
    if (!s.db)
        return false;
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return false;
    if (s.wentPastLimit)
        return true;
    for (const auto &[path, a] : s.attached)
        if (QFileInfo(path).size() >= qint64(limit.rlim_cur))
            return true;
    return false;
}

// SQLite's wait for another process's lock, with the file waited for marked meanwhile.
int waitForLock(void *, int tries) {
    State &s = st();
    if (tries == 0)
        s.busyWaited.start();
    const QString file = waitedFor(s);
    const qint64 waited = s.busyWaited.elapsed();
    qint64 left = s.busyMs - waited;
    // Only a wait of the usual length waits on for a run: the shorter ones are tries.
    if (left <= 0 && s.busyMs >= kDefaultBusyMs && driver::patientFor(file, waited))
        left = kBusyStepMs;
    if (left <= 0)
        return 0;
    driver::WaitMark mark(file);
    QThread::msleep(ulong(qMin<qint64>(left, kBusyStepMs)));
    return 1;
}

// A statement of a logical thread that has run this long since it began or last let the
// windows run lets them run again; SQLite asks whether to go on after every so many of its steps.
constexpr qint64 kTurnMs = 30;
constexpr int kStepsPerAsk = 1000;

// A halt gives up a statement that only reads. One that writes is finished without further
// turns: given up, it would roll its whole transaction back, which the unwinding run commits.
int stopForHalt(const State &s) {
    return s.running && sqlite3_stmt_readonly(const_cast<sqlite3_stmt *>(s.running)) ? 1 : 0;
}

// SQLite asks between steps: a long statement holds the connection and lets the other windows
// run, or gives up. Only a step of ours (driver::step) turns, which rethrows a halt met here:
// nothing may unwind through SQLite.
int statementTurn(void *) {
    State &s = st();
    if (s.stepping == 0 || s.turning || s.sinceTurn.elapsed() < kTurnMs)
        return 0;
    const int thread = pausingThread();
    if (thread == 0)
        return 0;
    if (s.halted)
        return stopForHalt(s);
    const driver::StatementTurns *own = nullptr;
    for (const driver::StatementTurns *t : s.turns)
        if (t->thread() == thread)
            own = t;
    s.turning = true;
    int stop = 0;
    try {
        const driver::ConnectionHold hold;
        if (own && !own->goOn())
            stop = 1;
        else
            yieldTurn();
    } catch (...) {
        s.halted = std::current_exception();
        stop = stopForHalt(s);
    }
    s.turning = false;
    s.sinceTurn.start();
    return stop;
}

// The statement's time is counted from its first step, over the steps that follow.
void beginStep(State &s, const sqlite3_stmt *stmt) {
    if (stmt != s.running || !stmt || !sqlite3_stmt_busy(const_cast<sqlite3_stmt *>(stmt))) {
        s.running = stmt;
        s.sinceTurn.start();
    }
    ++s.stepping;
}

// The main file when the connection made it: a missing file, not one found empty.
QString &madeMain() {
    static QString path;
    return path;
}

bool openConnection() {
    // The program's threads take turns on one system thread: SQLite's own locking and memory
    // statistics would only cost a mutex per call. Refused once SQLite has started; harmless.
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_SINGLETHREAD);
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)configured;
    State &s = st();
    QString path;
    if (g_main) {
        path = g_main->fullPath();
        if (!QFileInfo::exists(path))
            madeMain() = path;
    }
    const QByteArray p = path.toUtf8();
    const char *vfs = watchingVfs();
    int rc = sqlite3_open_v2(p.constData(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, vfs);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(s.db, "PRAGMA main.schema_version", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK && !path.isEmpty()) {
        // The main file is unusable (not a database): go on without atomic multi-file
        // commits rather than refuse every file; the main file's own open reports the fault.
        sqlite3_close_v2(s.db);
        s.db = nullptr;
        path.clear();
        rc = sqlite3_open_v2("", &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs);
    }
    if (rc != SQLITE_OK) {
        setDriverError(rc, QString::fromUtf8(sqlite3_errstr(rc)));
        sqlite3_close_v2(s.db);
        s.db = nullptr;
        return false;
    }
    s.mainPath = path;
    if (!path.isEmpty())
        s.attached.emplace(path, Attachment{path, QStringLiteral("main")});
    registerCollation(s.db);
    sqlite3_exec(s.db, (QByteArray("PRAGMA main.journal_mode=DELETE;PRAGMA main.secure_delete=ON;PRAGMA main.cache_size=") + kMainCacheSize).constData(),
                 nullptr, nullptr, nullptr);
    sqlite3_busy_handler(s.db, waitForLock, nullptr);
    sqlite3_progress_handler(s.db, kStepsPerAsk, statementTurn, nullptr);
    attachKnownFiles(s);
    return true;
}

int rawAttach(State &s, const QString &absPath, const QString &alias) {
    sqlite3_stmt *stmt = nullptr;
    const QByteArray sql = ("ATTACH DATABASE ?1 AS " + alias).toUtf8();
    int rc = sqlite3_prepare_v2(s.db, sql.constData(), -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        const QByteArray p = absPath.toUtf8();
        sqlite3_bind_text(stmt, 1, p.constData(), int(p.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    if (rc == SQLITE_OK) {
        // Deleted records leave nothing on the pages, whatever the library's default: a repair
        // that reads a damaged file's pages directly cannot bring them back.
        const QByteArray jm = ("PRAGMA " + alias + ".journal_mode=DELETE;PRAGMA " + alias + ".secure_delete=ON;PRAGMA " + alias
                               + ".cache_size=" + kCacheSize).toUtf8();
        sqlite3_exec(s.db, jm.constData(), nullptr, nullptr, nullptr);
    }
    return rc;
}

bool isMain(const Attachment &a) { return a.alias == QLatin1String("main"); }

// A file replaced on disk since it was attached (the repair utility renames a new one over the
// old): the attachment still reads the old one and may not write to it.
bool replacedOnDisk(State &s, const Attachment &a) {
    int moved = 0;
    return a.attached && !isMain(a) && QFileInfo::exists(a.path)
           && sqlite3_file_control(s.db, a.alias.toUtf8().constData(), SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK
           && moved;
}

bool detachSchema(State &s, const QString &alias) {
    driver::finalizeAll();
    const QByteArray sql = ("DETACH DATABASE " + alias).toUtf8();
    return sqlite3_exec(s.db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool rawDetach(State &s, const QString &absPath) {
    auto it = s.attached.find(absPath);
    if (it == s.attached.end())
        return true;
    if (it->second.users > 0 || s.inTransaction)
        return false;
    if (it->second.attached && !isMain(it->second) && !detachSchema(s, it->second.alias))
        return false;
    if (s.current == &it->second)
        s.current = nullptr;
    s.attached.erase(it);
    return true;
}

// Whether the connection may let go of the file now: SQLite refuses to detach one with a
// statement stepping or a lock held, and a transaction could not attach it again.
bool idle(State &s, const Attachment &a) {
    if (!a.attached || isMain(a) || a.kept > 0)
        return false;
    const QByteArray alias = a.alias.toUtf8();
    return sqlite3_txn_state(s.db, alias.constData()) == SQLITE_TXN_NONE;
}

// Makes room for one more attachment when the connection holds as many as SQLite allows:
// lets go of a file nobody has open, else of the idle open one least recently used. False
// when there is no room to be made.
bool makeRoom(State &s, bool dropHolds = true) {
    int held = 0;
    for (const auto &[path, a] : s.attached)
        if (a.attached && !isMain(a))
            ++held;
    if (held < sqlite3_limit(s.db, SQLITE_LIMIT_ATTACHED, -1))
        return true;
    if (s.inTransaction || !sqlite3_get_autocommit(s.db))
        return false;
    std::vector<Attachment *> idleOnes;
    for (auto &[path, a] : s.attached)
        if (idle(s, a))
            idleOnes.push_back(&a);
    std::sort(idleOnes.begin(), idleOnes.end(), [](const Attachment *a, const Attachment *b) {
        return (a->users == 0) != (b->users == 0) ? a->users == 0 : a->lastUse < b->lastUse;
    });
    for (Attachment *a : idleOnes) {
        if (a->users == 0) {
            if (rawDetach(s, a->path))
                return true;
            continue;
        }
        if (detachSchema(s, a->alias)) {
            a->attached = false;
            return true;
        }
    }
    // While a file holds its reads, SQLite keeps a read lock on every file used meanwhile. The
    // holds only spare lock calls: they go, as they do for a write that waits.
    if (!dropHolds)
        return false;
    for (DataFile *f : DataFile::all())
        f->releaseReads();
    return makeRoom(s, false);
}

// SQLite refuses ATTACH inside a transaction, and housekeeping keeps one open across events
// while other windows open files. So every data file that exists is attached as soon as the
// connection opens (as many as SQLite takes), and files stay attached until the connection
// closes or another file needs the room.
void attachKnownFiles(State &s) {
    for (DataFile *f : DataFile::all()) {
        const QString path = f->fullPath();
        if (s.attached.count(path) || path == s.mainPath || !QFileInfo::exists(path))
            continue;
        const QString alias = QStringLiteral("f%1").arg(s.nextAlias++);
        if (rawAttach(s, path, alias) == SQLITE_OK)
            s.attached.emplace(path, Attachment{path, alias});
    }
}

} // namespace

void registerCollation(sqlite3 *db) {
    sqlite3_create_collation(db, "TBKTEXT", SQLITE_UTF8, nullptr, compareTbkText);
}

void setMainFile(DataFile *file) { g_main = file; }
bool madeByConnection(const QString &absPath) { return !absPath.isEmpty() && absPath == madeMain(); }
DataFile *mainFile() { return g_main; }

namespace driver {

sqlite3 *db() {
    if (!st().db)
        openConnection();
    return st().db;
}

bool connected() { return st().db != nullptr; }

bool isMainPath(const QString &absPath) { return st().db && !st().mainPath.isEmpty() && st().mainPath == absPath; }

Attachment *attach(const QString &absPath, const QString &label) {
    State &s = st();
    if (!enter(label))
        return nullptr;
    if (!db())
        return nullptr;
    auto it = s.attached.find(absPath);
    if (it != s.attached.end() && it->second.users == 0 && replacedOnDisk(s, it->second) && rawDetach(s, absPath))
        it = s.attached.end();
    if (it != s.attached.end()) {
        if (!use(&it->second, label))
            return nullptr;
        ++it->second.users;
        return &it->second;
    }
    const QString alias = QStringLiteral("f%1").arg(s.nextAlias++);
    makeRoom(s);   // else SQLite's own refusal says why
    const int rc = rawAttach(s, absPath, alias);
    if (rc != SQLITE_OK) {
        fail(rc, label);
        return nullptr;
    }
    Attachment &a = s.attached.emplace(absPath, Attachment{absPath, alias}).first->second;
    a.users = 1;
    a.lastUse = ++s.uses;
    s.current = &a;
    return &a;
}

bool use(Attachment *a, const QString &label) {
    State &s = st();
    if (!enter(label))
        return false;
    a->lastUse = ++s.uses;
    s.current = a;
    if (a->attached)
        return true;
    makeRoom(s);
    const int rc = rawAttach(s, a->path, a->alias);
    if (rc != SQLITE_OK) {
        fail(rc, label);
        return false;
    }
    a->attached = true;
    return true;
}

void keep(Attachment *a, bool on) { a->kept += on ? 1 : a->kept > 0 ? -1 : 0; }

void detach(const QString &absPath) {
    auto it = st().attached.find(absPath);
    if (it != st().attached.end() && it->second.users > 0)
        --it->second.users;
}

bool dropAttachment(const QString &absPath) {
    if (!enter(absPath))
        return false;
    return rawDetach(st(), absPath);
}

void releaseIfIdle() {
    State &s = st();
    if (!s.db || s.inTransaction)
        return;
    for (const auto &[path, a] : s.attached)
        if (a.users > 0)
            return;
    finalizeAll();
    s.writes += sqlite3_total_changes64(s.db);   // the count goes on across connections
    sqlite3_close_v2(s.db);
    s.db = nullptr;
    s.mainPath.clear();
    s.current = nullptr;
    s.busyFile = nullptr;
    s.attached.clear();
}

sqlite3_stmt *prepare(const QString &sql, const QString &label) {
    State &s = st();
    if (!enter(label))
        return nullptr;
    if (!db())
        return nullptr;
    auto it = s.stmts.constFind(sql);
    if (it != s.stmts.constEnd()) {
        sqlite3_reset(*it);
        sqlite3_clear_bindings(*it);
        return *it;
    }
    if (s.stmts.size() >= kMaxCachedStatements)
        finalizeAll();   // filters make statements of their own: keep the cache bounded
    sqlite3_stmt *stmt = nullptr;
    const QByteArray u = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(s.db, u.constData(), int(u.size()), SQLITE_PREPARE_PERSISTENT,
                                      &stmt, nullptr);
    if (rc != SQLITE_OK) {
        fail(rc, label);
        return nullptr;
    }
    s.stmts.insert(sql, stmt);
    return stmt;
}

void bind(sqlite3_stmt *stmt, int i, const QVariant &v) {
    if (v.metaType() == QMetaType::fromType<SqlPointer>()) {
        const SqlPointer p = v.value<SqlPointer>();
        sqlite3_bind_pointer(stmt, i, p.to, p.type, nullptr);
    } else if (v.typeId() == QMetaType::QString) {
        const QByteArray u = v.toString().toUtf8();
        sqlite3_bind_text(stmt, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    } else if (v.typeId() == QMetaType::Double) {
        sqlite3_bind_double(stmt, i, v.toDouble());
    } else if (!v.isValid()) {
        sqlite3_bind_null(stmt, i);
    } else {
        sqlite3_bind_int64(stmt, i, v.toLongLong());
    }
}

bool exec(const QString &sql, const QString &label) {
    if (!enter(label))
        return false;
    if (!db())
        return false;
    char *msg = nullptr;
    const QByteArray u = sql.toUtf8();
    State &s = st();
    beginStep(s, nullptr);
    const int rc = sqlite3_exec(s.db, u.constData(), nullptr, nullptr, &msg);
    --s.stepping;
    sqlite3_free(msg);
    if (s.halted)
        std::rethrow_exception(std::exchange(s.halted, nullptr));
    if (rc != SQLITE_OK) {
        fail(rc, label);
        return false;
    }
    ++st().writes;
    return true;
}

int step(sqlite3_stmt *stmt, const QString &label) {
    if (!enter(label))
        return SQLITE_LOCKED;
    State &s = st();
    beginStep(s, stmt);
    const int rc = sqlite3_step(stmt);
    --s.stepping;
    if (s.halted) {
        sqlite3_reset(stmt);
        std::rethrow_exception(std::exchange(s.halted, nullptr));
    }
    return rc;
}

StatementTurns::StatementTurns(std::function<bool()> goOn) : goOn_(std::move(goOn)), thread_(pausingThread()) {
    st().turns.push_back(this);
}

StatementTurns::~StatementTurns() { std::erase(st().turns, this); }

bool commitOrRollback(const QString &label) {
    if (exec(QStringLiteral("COMMIT"), label))
        return true;
    const int code = errorCode(), dcode = driverErrorCode();
    const QString dtext = driverErrorText();
    sqlite3_exec(st().db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (code == DriverError)
        setDriverError(dcode, dtext, label);
    else
        setError(code, label);
    return false;
}

void fail(int rc, const QString &label) {
    const int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
        setError(FileLocked, label);
        return;
    }
    // A file or folder nobody may write to (read-only media, permissions) is no lock.
    if (primary == SQLITE_READONLY || primary == SQLITE_PERM) {
        setError(AccessDenied, label);
        return;
    }
    QString text = st().db ? QString::fromUtf8(sqlite3_errmsg(st().db)) : QString();
    if (text.isEmpty() || text == QLatin1String("not an error"))
        text = QString::fromUtf8(sqlite3_errstr(rc));
    // SQLite names a full disk but not the file-size limit, which is as much the cause.
    if (primary == SQLITE_IOERR && wentPastSizeLimit(st()))
        text = QStringLiteral("File too large");
    setDriverError(rc, text, label);
}

quint64 generation() { return st().generation; }

void finalizeAll() {
    ++st().generation;
    for (sqlite3_stmt *stmt : std::as_const(st().stmts))
        sqlite3_finalize(stmt);
    st().stmts.clear();
}

bool inTransaction() { return st().inTransaction; }

void setInTransaction(bool on) { st().inTransaction = on; }

ConnectionHold::ConnectionHold() : previous_(st().holder) { st().holder = pausingThread(); }

ConnectionHold::~ConnectionHold() { st().holder = previous_; }

bool heldByOther() { return st().holder != 0 && st().holder != pausingThread(); }

bool callerCanWait() { return pausingThread() != 0 && std::uncaught_exceptions() == 0; }

bool enter(const QString &label) {
    if (heldByOther()) {
        if (!callerCanWait()) {
            setError(FileLocked, label);
            return false;
        }
        while (heldByOther())
            pauseFor(kBusyStepMs);
    }
    if (st().lingering && !settleLingering()) {
        setError(FileLocked, label);
        return false;
    }
    st().wentPastLimit = false;
    return true;
}

bool lingering() { return st().lingering; }

void setLingering(bool on) { st().lingering = on; }

void setBusyTimeout(int ms) { st().busyMs = ms; }

int busyTimeout() { return st().busyMs; }

int defaultBusyTimeout() { return kDefaultBusyMs; }

// The records' writes are counted by SQLite, the statements run here by us.
qint64 writeCount() { return st().writes + (st().db ? sqlite3_total_changes64(st().db) : 0); }

QString lockPath(const QString &absPath) { return absPath + QStringLiteral("-lock"); }

QString waitPath(const QString &absPath) { return absPath + QStringLiteral("-wait"); }

// The marks live in a file of their own, which no flock lock ever meets: a network share makes
// flock a lock on the whole file, which these would take for a station that waits.
int openWaitFile(const QString &absPath) {
    const QByteArray p = waitPath(absPath).toUtf8();
    const int fd = ::open(p.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    return fd >= 0 ? fd : ::open(p.constData(), O_RDONLY | O_CLOEXEC);
}

// A mark is a read lock on a byte of the "-wait" file, of this open file description alone
// (closing another descriptor of the file leaves it): the first for a wait, the second for a run.
static struct flock markByte(short type, FileMark::Kind kind) {
    struct flock l {};
    l.l_type = type;
    l.l_whence = SEEK_SET;
    l.l_start = kind == FileMark::Running ? 1 : 0;
    l.l_len = 1;
    return l;
}

static bool marked(int waitFd, FileMark::Kind kind) {
    struct flock l = markByte(F_WRLCK, kind);
    return waitFd >= 0 && ::fcntl(waitFd, F_OFD_GETLK, &l) == 0 && l.l_type != F_UNLCK;
}

FileMark::FileMark(const QString &absPath, Kind kind) {
    if (absPath.isEmpty())
        return;
    fd_ = openWaitFile(absPath);
    struct flock l = markByte(F_RDLCK, kind);
    if (fd_ >= 0 && ::fcntl(fd_, F_OFD_SETLK, &l) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

FileMark::~FileMark() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool othersWait(int waitFd) { return marked(waitFd, FileMark::Waiting); }

bool patientFor(const QString &absPath, qint64 waitedMs) {
    if (absPath.isEmpty() || waitedMs >= kRunPatienceMs)
        return false;
    const int fd = openWaitFile(absPath);
    const bool held = marked(fd, FileMark::Running);
    if (fd >= 0)
        ::close(fd);
    return held;
}

} // namespace driver
} // namespace tbk::data
