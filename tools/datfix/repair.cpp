#include "tools/datfix/repair.h"

#include "runtime/data/declaration.h"
#include "runtime/data/driver.h"
#include "runtime/data/schema.h"
#include "runtime/values/diskwrite.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tbk::datfix {

namespace {

using data::FieldDecl;
using data::FieldKind;
using data::FileStructure;

struct Db {
    sqlite3 *h = nullptr;
    ~Db() { sqlite3_close_v2(h); }
    QString error() const { return QString::fromUtf8(sqlite3_errmsg(h)); }
};

bool exec(Db &db, const QString &sql) {
    return sqlite3_exec(db.h, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

QString textOf(sqlite3_stmt *st, int column) {
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, column)));
}

quint32 be(const uchar *p, int n) {
    quint32 v = 0;
    for (int i = 0; i < n; ++i)
        v = v << 8 | p[i];
    return v;
}

quint32 be(const QByteArray &bytes, qsizetype at) { return be(reinterpret_cast<const uchar *>(bytes.constData()) + at, 4); }

// The first page's header, as much of it as the file holds.
QByteArray headerOf(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(100) : QByteArray();
}

bool looksLikeDatabase(const QByteArray &header) { return header.startsWith(QByteArray("SQLite format 3\0", 16)); }

// The program writes its texts in UTF-8 only (0: not yet set); SQLite would read every text of a
// file whose header names another encoding wrongly.
bool saysUtf8(const QByteArray &header) { return header.size() >= 60 && be(header, 56) <= 1; }

constexpr qint64 kCopyChunk = 1 << 20;

const QByteArray kJournalMagic("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);

// The name of the super-journal that a journal's end names, and where that name's part begins.
QString superJournalOf(const QByteArray &j, qsizetype *at) {
    const qsizetype n = j.size();
    if (n < 20 || !j.endsWith(kJournalMagic))
        return {};
    const quint32 length = be(j, n - 16);
    if (!length || length > quint32(n - 20))
        return {};
    const QByteArray super = j.mid(n - 16 - length, length);
    quint32 sum = 0;
    for (char c : super)
        sum += quint32(int(c));   // as SQLite sums it: the bytes as plain chars
    if (sum != be(j, n - 12))
        return {};
    *at = n - 20 - length;
    return QString::fromUtf8(super);
}

// Copies a file, or its first `length` bytes, into a new file with its mode, and forces the copy
// to the disk: the system's reason when it cannot (a partial copy goes again).
QString copyToDisk(const QString &from, const QString &to, qint64 length = -1) {
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return in.errorString();
    struct stat st {};
    const int fd = ::fstat(in.handle(), &st) == 0 ? ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                                          st.st_mode & 07777)
                                                   : -1;
    if (fd < 0)
        return systemErrorText(errno);
    int error = 0;
    QString failed;
    for (qint64 at = 0; !error && (length < 0 || at < length);) {
        const QByteArray chunk = in.read(length < 0 ? kCopyChunk : qMin(kCopyChunk, length - at));
        if (chunk.isEmpty()) {
            if (in.error() != QFileDevice::NoError)
                failed = in.errorString();
            break;
        }
        error = writeAllAt(fd, chunk, at);
        at += chunk.size();
    }
    if (!error && failed.isEmpty() && ::fsync(fd) != 0)
        error = errno;
    ::close(fd);
    if (error)
        failed = systemErrorText(error);
    if (!failed.isEmpty())
        ::unlink(QFile::encodeName(to).constData());
    return failed;
}

// A journal left by a commit over several files ends with the name of the super-journal whose
// removal completes that commit. While that is there the commit is unfinished, and the journal
// rolls the file back; once it is gone SQLite takes the journal for a finished commit's. The
// backup's journal goes without the name, so that the backup still rolls back to the records
// held before the commit after the program has rolled back the other files and removed it.
// The error text when it cannot.
QString copyJournal(const QString &from, const QString &to) {
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return in.errorString();
    const QByteArray j = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return in.errorString();
    qsizetype named = 0;
    return copyToDisk(from, to, QFileInfo::exists(superJournalOf(j, &named)) ? named : -1);
}

// Whether SQLite takes the journal for a crash's and plays it back: it passes over an empty one and
// one whose header a finished commit zeroed (the persist mode keeps the journal between commits),
// and takes one it cannot read for a crash's.
bool isCrashJournal(const QString &path) {
    if (!QFileInfo::exists(path))
        return false;
    QFile f(path);
    char first = 0;
    return !f.open(QIODevice::ReadOnly) || (f.getChar(&first) && first != 0);
}

// Forces a file, or a folder's list of names, to the disk: the system's reason when it cannot.
QString syncToDisk(const QString &path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return systemErrorText(errno);
    const int rc = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    return rc == 0 ? QString() : systemErrorText(error);
}

// What playing back a journal left by a crash cannot undo. SQLite stops at the first record
// whose checksum fails (or whose page number is 0), and plays back nothing when the first header
// is damaged: the pages of the records from there on that the unfinished commit wrote (they are
// not as the journal keeps them) keep what it wrote. Where records are missing or torn, which
// pages they held is unknown: any page not played back may keep what the commit wrote.
struct JournalCheck {
    bool damaged = false;
    bool incomplete = false;     // records are missing or torn
    bool finished = false;       // a commit over several files that had finished: nothing is played back
    QSet<quint32> notUndone;
    QHash<quint32, QByteArray> before;   // those pages as the journal keeps them, where their checksum holds
    QSet<quint32> restored;      // the pages played back: as the last finished commit left them
    quint32 pages = 0;           // the file's length in pages once played back
    quint32 pageSize = 0;
};

JournalCheck checkJournal(const QString &path, const QString &dbPath, quint32 dbPageSize, quint32 dbPages) {
    JournalCheck out;
    QFile f(path), db(dbPath);
    if (!f.open(QIODevice::ReadOnly) || !db.open(QIODevice::ReadOnly))
        return out;
    QByteArray j = f.readAll();
    // A commit over several files whose super-journal is gone is finished: nothing is played back.
    qsizetype named = 0;
    if (const QString super = superJournalOf(j, &named); !super.isEmpty()) {
        if (!QFileInfo::exists(super)) {
            out.finished = true;
            return out;
        }
        j.truncate(named);   // the name is no record
    }
    const auto plausible = [](quint32 v, quint32 low) { return v >= low && v <= 65536 && !(v & (v - 1)); };
    quint32 sector = 512, pageSize = dbPageSize, pages = dbPages;
    bool stopped = false;
    for (qint64 at = 0, segment = 0; at + 28 <= j.size(); ++segment) {
        const bool good = j.mid(at, 8) == kJournalMagic;
        if (!good && segment > 0)
            break;   // past the last segment
        quint32 records = be(j, at + 8);
        const quint32 init = be(j, at + 12);
        if (segment == 0) {
            if (plausible(be(j, at + 20), 512))
                sector = be(j, at + 20);
            if (plausible(be(j, at + 24), 512))
                pageSize = be(j, at + 24);
            if (good && be(j, at + 16))
                pages = be(j, at + 16);
        }
        if (!good || !pageSize)
            stopped = out.damaged = true;
        at += sector;
        const qint64 record = 8 + qint64(pageSize);
        // A header that counts no records was written before the journal was synced, and so
        // before the file: SQLite plays back none of the records after it.
        if (!good || records == 0xffffffff)
            records = quint32((j.size() - at) / record);
        quint32 i = 0;
        for (; i < records && at + record <= j.size(); ++i, at += record) {
            const quint32 page = be(j, at);
            quint32 sum = init;
            for (qint64 k = pageSize - 200; k > 0; k -= 200)
                sum += uchar(j[at + 4 + k]);
            const bool sound = page != 0 && sum == be(j, at + 4 + pageSize);
            if (!stopped && !sound)
                stopped = out.damaged = true;
            if (!stopped) {
                out.restored.insert(page);
            } else if (page < 1 || page > pages) {
                out.incomplete = true;   // torn: no page of the file
            } else if (!out.restored.contains(page) && db.seek(qint64(page - 1) * pageSize)
                       && db.read(pageSize) != j.mid(at + 4, pageSize)) {
                out.notUndone.insert(page);   // the commit wrote it: the page is not as the journal keeps it
                if (sound)
                    out.before.insert(page, j.mid(at + 4, pageSize));
            }
        }
        if (i < records)
            out.incomplete = out.damaged = true;
        at = (at + sector - 1) / sector * sector;
    }
    out.pages = pages;
    out.pageSize = pageSize;
    return out;
}

QString metaValue(Db &db, const char *name) {
    sqlite3_stmt *st = nullptr;
    QString v;
    if (sqlite3_prepare_v2(db.h, "SELECT value FROM tbk_meta WHERE name=?", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, name, -1, SQLITE_STATIC);
        if (sqlite3_step(st) == SQLITE_ROW)
            v = textOf(st, 0);
    }
    sqlite3_finalize(st);
    return v;
}

QStringList tableNames(Db &db, bool *ok) {
    QStringList names;
    sqlite3_stmt *st = nullptr;
    int rc = sqlite3_prepare_v2(db.h, "SELECT name FROM sqlite_master WHERE type='table'", -1, &st, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        if ((rc = sqlite3_step(st)) != SQLITE_ROW)
            break;
        names << textOf(st, 0);
    }
    sqlite3_finalize(st);
    *ok = rc == SQLITE_DONE;
    return names;
}

// The b-trees (tables and keys, by name) that have a page among `pages`; all of them, as far as
// anyone can tell, when the walk cannot be made.
QSet<QString> treesOn(Db &db, const QSet<quint32> &pages, bool *known) {
    QSet<QString> names;
    QStringList list;
    for (quint32 p : pages)
        list << QString::number(p);
    sqlite3_stmt *st = nullptr;
    const QByteArray sql = "SELECT DISTINCT name FROM dbstat WHERE pageno IN (" + list.join(QLatin1Char(',')).toUtf8() + ')';
    int rc = sqlite3_prepare_v2(db.h, sql.constData(), -1, &st, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        names.insert(textOf(st, 0));
        rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
    *known = rc == SQLITE_DONE;
    return names;
}

constexpr int kCheckLimit = 20;

// One line per problem: a row of the check's answer can hold several, a line each.
QStringList integrityProblems(Db &db) {
    QStringList out;
    sqlite3_stmt *st = nullptr;
    const QByteArray sql = "PRAGMA integrity_check(" + QByteArray::number(kCheckLimit) + ')';
    int rc = sqlite3_prepare_v2(db.h, sql.constData(), -1, &st, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        if ((rc = sqlite3_step(st)) != SQLITE_ROW)
            break;
        for (const QString &line : textOf(st, 0).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (line != QLatin1String("ok") && !line.startsWith(QLatin1String("*** in database")))
                out << line;
    }
    if (rc != SQLITE_DONE && out.isEmpty())
        out << db.error();
    sqlite3_finalize(st);
    return out;
}

// The columns of the table of records: names, and what each holds on the pages (a value type;
// SQLITE_NULL for the position, which lives in the cell; 0 for anything but NULL).
struct Columns {
    QStringList names;
    QList<int> types;
    void add(const QString &name, const QString &declared) {
        names << name;
        const QString d = declared.toUpper();
        types << (d.contains(QLatin1String("PRIMARY KEY")) ? SQLITE_NULL
                  : d.startsWith(QLatin1String("INTEGER")) ? SQLITE_INTEGER
                  : d.startsWith(QLatin1String("TEXT"))    ? SQLITE_TEXT
                                                           : 0);
    }
};

Columns columnsOf(Db &db) {
    Columns cols;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db.h, "SELECT name, type, pk FROM pragma_table_info('records')", -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            cols.add(textOf(st, 0), textOf(st, 1) + (sqlite3_column_int(st, 2) ? QStringLiteral(" PRIMARY KEY") : QString()));
    sqlite3_finalize(st);
    return cols;
}

// The columns the program makes for the structure, for a file that no longer lists its own.
Columns declaredColumns(const FileStructure &s) {
    Columns cols;
    cols.add(QStringLiteral("_rid"), QStringLiteral("INTEGER PRIMARY KEY"));
    cols.add(QStringLiteral("_ver"), QStringLiteral("INTEGER"));
    for (const FieldDecl &f : s.fields())
        cols.add(f.name, f.kind == FieldKind::Text || f.kind == FieldKind::Memo ? QStringLiteral("TEXT") : QStringLiteral("INTEGER"));
    return cols;
}

// The most bytes a row can take: each text at most four bytes a character.
qint64 longestRow(const FileStructure &s, const Columns &cols) {
    qint64 bytes = 16 * qint64(cols.names.size() + 1);
    for (const FieldDecl &f : s.fields())
        bytes += f.kind == FieldKind::Text || f.kind == FieldKind::Memo ? 4 * qint64(f.size) : 0;
    return bytes;
}

const QString kCountTable = QStringLiteral("tbk_count"), kSequenceTable = QStringLiteral("sqlite_sequence");

// The number of records the file's own count holds; -1 when it keeps none it keeps up.
qint64 recordCount(Db &db) {
    sqlite3_stmt *st = nullptr;
    qint64 n = -1;
    if (sqlite3_prepare_v2(db.h, "SELECT n FROM tbk_count WHERE (SELECT count(*) FROM sqlite_master WHERE type='trigger'"
                                 " AND tbl_name='records' AND name IN ('tbk_count_add','tbk_count_remove'))=2",
                           -1, &st, nullptr) == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return n;
}

// The positions the keys still list: they name the records whose rows could not be read. A key
// that holds every record and reads to its end lists them all (`complete`).
struct KeyPositions {
    QSet<qint64> listed, complete;
    bool haveComplete = false;
};

// `untrusted`: the trees not to be believed (pages a damaged journal could not undo).
KeyPositions positionsInKeys(Db &db, const FileStructure &s, const QSet<QString> &untrusted) {
    KeyPositions out;
    for (const data::KeyDecl &k : s.keys()) {
        if (untrusted.contains(data::schema::indexName(k)))
            continue;
        const QString cond = data::schema::inKeyCondition(s, k);
        const QByteArray sql = QStringLiteral("SELECT _rid FROM records INDEXED BY %1%2")
                                   .arg(data::schema::indexName(k), cond.isEmpty() ? QString() : QStringLiteral(" WHERE ") + cond)
                                   .toUtf8();
        sqlite3_stmt *st = nullptr;
        QSet<qint64> rids;
        int rc = sqlite3_prepare_v2(db.h, sql.constData(), -1, &st, nullptr);
        while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
            rids.insert(sqlite3_column_int64(st, 0));
            rc = SQLITE_OK;
        }
        sqlite3_finalize(st);
        out.listed += rids;
        if (rc == SQLITE_DONE && cond.isEmpty() && !out.haveComplete) {
            out.complete = rids;
            out.haveComplete = true;
        }
    }
    return out;
}

// The last position given out to a record, as the file's sequence holds it; -1 when it holds none.
qint64 givenOut(Db &db) {
    sqlite3_stmt *st = nullptr;
    qint64 v = -1;
    if (sqlite3_prepare_v2(db.h, "SELECT seq FROM sqlite_sequence WHERE name='records'", -1, &st, nullptr) == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW)
        v = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return v;
}

qint64 highestPosition(Db &db, const QSet<qint64> &read) {
    const qint64 v = givenOut(db);
    return v >= 0 ? v : read.isEmpty() ? 0 : *std::max_element(read.begin(), read.end());
}

QList<qint64> sorted(const QSet<qint64> &set) {
    QList<qint64> list(set.begin(), set.end());
    std::sort(list.begin(), list.end());
    return list;
}

// The rows read set beside the file's own count and the positions its keys list.
struct CountCheck {
    qint64 missing = 0;       // records not read; -1: some, how many is unknown
    QList<qint64> unread;     // their numbers, or those the keys list that were not read
    QSet<qint64> unlisted;    // rows read that no key lists, while the count agrees with the keys
    qint64 surplus = 0;       // rows read beyond the count, which ones unknown
    bool byKey = false;       // a key that lists every record named those not read
    bool atLeast = false;     // `missing` is the least lost: how many in all cannot be known
};

// A key that lists every record and agrees with the file's count names the records not read,
// and the rows read that it does not list are records deleted that a write lost brought back.
// Else the count says how many are missing (or how many too many were read) and the keys which
// ones (a damaged key page can name positions never given out: only those up to the highest
// count). Missing -1 when neither knows and reading stopped at damage. `count`: the file's, -1
// when it keeps none that can be believed.
CountCheck checkCount(Db &db, const FileStructure &s, const QSet<qint64> &read, bool stopped, const QSet<QString> &untrusted,
                      qint64 count) {
    CountCheck out;
    const KeyPositions keys = positionsInKeys(db, s, untrusted);
    if (keys.haveComplete && (count < 0 || count == keys.complete.size())) {
        out.unread = sorted(keys.complete - read);
        out.missing = out.unread.size();
        out.byKey = true;
        if (count >= 0)
            out.unlisted = read - keys.complete;
        return out;
    }
    const qint64 highest = highestPosition(db, read);
    QSet<qint64> notRead;
    for (qint64 rid : keys.listed)
        if (rid >= 1 && rid <= highest && !read.contains(rid))
            notRead.insert(rid);
    out.unread = sorted(notRead);
    if (count >= 0) {
        out.missing = qMax<qint64>(0, count - read.size());
        out.surplus = qMax<qint64>(0, read.size() - count);
    } else {
        out.missing = out.unread.isEmpty() && stopped ? -1 : out.unread.size();
    }
    return out;
}

// "3,17,40" for a statement.
QString numbers(const QSet<qint64> &set) {
    QStringList parts;
    for (qint64 n : set)
        parts << QString::number(n);
    return parts.join(QLatin1Char(','));
}

// "3, 17-40, 52", the first few stretches only.
QString stretches(const QList<qint64> &sorted, int *count = nullptr) {
    QStringList parts;
    int n = 0;
    for (qsizetype i = 0; i < sorted.size();) {
        qsizetype j = i;
        while (j + 1 < sorted.size() && sorted[j + 1] == sorted[j] + 1)
            ++j;
        if (++n <= 10)
            parts << (i == j ? QString::number(sorted[i]) : QStringLiteral("%1-%2").arg(sorted[i]).arg(sorted[j]));
        i = j + 1;
    }
    if (count)
        *count = n;
    return parts.join(QStringLiteral(", ")) + (n > 10 ? QStringLiteral(", ...") : QString());
}

// The file a name stands for: a link's target, beside which SQLite keeps its journal and the
// file is rebuilt, so that the link stays.
QString fileNamed(const QString &name) {
    const QString target = QFileInfo(name).canonicalFilePath();
    return target.isEmpty() ? QFileInfo(name).absoluteFilePath() : target;
}

// A backup never replaces an earlier one: that may hold the only copy of the rows an earlier
// repair could not read.
QString freeBackupName(const QString &name) {
    const QString base = name + QStringLiteral(".bak");
    QString backup = base;
    for (int n = 1; QFileInfo::exists(backup) || QFileInfo::exists(backup + QStringLiteral("-journal")); ++n)
        backup = base + QString::number(n);
    return backup;
}

// The run's hold on the file: the lock the program's stations take on its "-lock" companion.
class Lock {
public:
    explicit Lock(const QString &path) {
        const QByteArray lock = QFile::encodeName(path + QStringLiteral("-lock"));
        fd_ = ::open(lock.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0 && (errno == EACCES || errno == EROFS)) {
            const int refused = errno;
            fd_ = ::open(lock.constData(), O_RDONLY | O_CLOEXEC);   // the lock needs no write
            if (fd_ < 0 && errno == ENOENT)
                errno = refused;   // why it could not be made
        }
        if (fd_ < 0)
            error_ = errno;
        else if (::flock(fd_, LOCK_EX | LOCK_NB) != 0)
            error_ = errno == EWOULDBLOCK ? 0 : errno;
        else
            ok_ = true;
    }
    ~Lock() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool ok() const { return ok_; }
    // Why it was not taken when another program holds it not: the system's reason.
    int error() const { return error_; }

private:
    int fd_ = -1;
    bool ok_ = false;
    int error_ = 0;
};

// Whether the user may read and write the file: the system's reason when not. A file whose
// mode lets nobody write it is read-only also for an administrator, who is never refused.
QString accessProblem(const QString &path) {
    const QByteArray p = QFile::encodeName(path);
    struct stat st {};
    if (::stat(p.constData(), &st) != 0)
        return systemErrorText(errno);
    if (::access(p.constData(), R_OK | W_OK) != 0)
        return systemErrorText(errno);
    if (!(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)))
        return systemErrorText(EACCES);
    return {};
}

struct Value {
    int type = SQLITE_NULL;
    qint64 i = 0;
    double d = 0;
    QByteArray bytes;
};

Value valueOf(sqlite3_value *v) {
    Value out;
    out.type = sqlite3_value_type(v);
    if (out.type == SQLITE_INTEGER)
        out.i = sqlite3_value_int64(v);
    else if (out.type == SQLITE_FLOAT)
        out.d = sqlite3_value_double(v);
    else if (out.type != SQLITE_NULL)
        out.bytes = QByteArray(static_cast<const char *>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
    return out;
}

void bind(sqlite3_stmt *st, int i, const Value &v) {
    if (v.type == SQLITE_INTEGER)
        sqlite3_bind_int64(st, i, v.i);
    else if (v.type == SQLITE_FLOAT)
        sqlite3_bind_double(st, i, v.d);
    else if (v.type == SQLITE_TEXT)
        sqlite3_bind_text(st, i, v.bytes.constData(), int(v.bytes.size()), SQLITE_TRANSIENT);
    else if (v.type == SQLITE_BLOB)
        sqlite3_bind_blob(st, i, v.bytes.constData(), int(v.bytes.size()), SQLITE_TRANSIENT);
    else
        sqlite3_bind_null(st, i);
}

// The file format's variable-length integer; the bytes it takes, 0 when cut short.
int varint(const uchar *p, const uchar *end, quint64 *v) {
    quint64 r = 0;
    for (int i = 0; i < 9 && p + i < end; ++i) {
        if (i == 8) {
            *v = r << 8 | p[i];
            return 9;
        }
        r = r << 7 | (p[i] & 0x7f);
        if (!(p[i] & 0x80)) {
            *v = r;
            return i + 1;
        }
    }
    return 0;
}

// A row's values from its record.
bool decode(const QByteArray &payload, QList<Value> &out) {
    const auto *p = reinterpret_cast<const uchar *>(payload.constData()), *end = p + payload.size();
    quint64 header = 0;
    const int used = varint(p, end, &header);
    if (!used || header > quint64(payload.size()))
        return false;
    const uchar *types = p + used, *data = p + header;
    while (types < p + header) {
        quint64 t = 0;
        const int n = varint(types, p + header, &t);
        if (!n || t == 10 || t == 11)
            return false;
        types += n;
        Value v;
        static const int sizes[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
        const quint64 size = t >= 12 ? (t - 12) / 2 : quint64(sizes[t]);
        if (size > quint64(end - data))
            return false;
        if (t >= 1 && t <= 7) {
            quint64 u = (data[0] & 0x80) && t != 7 ? ~quint64(0) : 0;
            for (quint64 i = 0; i < size; ++i)
                u = u << 8 | data[i];
            v.type = t == 7 ? SQLITE_FLOAT : SQLITE_INTEGER;
            v.i = qint64(u);
            std::memcpy(&v.d, &u, sizeof v.d);
        } else if (t == 8 || t == 9) {
            v.type = SQLITE_INTEGER;
            v.i = qint64(t - 8);
        } else if (t >= 12) {
            v.type = t & 1 ? SQLITE_TEXT : SQLITE_BLOB;
            v.bytes = QByteArray(reinterpret_cast<const char *>(data), int(size));
        }
        data += size;
        out << v;
    }
    return true;
}

// The rows held whole on a leaf of a table as it stands in a page image; false when the image
// is no such leaf.
bool rowsOnLeaf(const QByteArray &image, bool first, QList<QList<Value>> &rows) {
    const auto *p = reinterpret_cast<const uchar *>(image.constData()), *end = p + image.size();
    const int h = first ? 100 : 0;
    if (image.size() < h + 8 || p[h] != 0x0d || h + 8 + 2 * int(be(p + h + 3, 2)) > image.size())
        return false;
    for (int c = 0, cells = int(be(p + h + 3, 2)); c < cells; ++c) {
        const int at = int(be(p + h + 8 + 2 * c, 2));
        quint64 length = 0, rid = 0;
        const int used = at < image.size() ? varint(p + at, end, &length) : 0;
        const int more = used ? varint(p + at + used, end, &rid) : 0;
        QList<Value> values;
        if (!more || length > quint64(image.size() - 35) || length > quint64(end - p - at - used - more)
            || !decode(QByteArray(reinterpret_cast<const char *>(p + at + used + more), int(length)), values))
            return false;
        rows << values;
    }
    return true;
}

// The count held on a page of the count's table that is one leaf with one row (as the program
// keeps it), as it stands in a page image; -1 when it holds no such thing.
qint64 countOnPage(const QByteArray &image, bool first) {
    QList<QList<Value>> rows;
    return rowsOnLeaf(image, first, rows) && rows.size() == 1 && rows[0].size() == 1 && rows[0][0].type == SQLITE_INTEGER ? rows[0][0].i : -1;
}

// The last position given out to a record, as a page of the sequences' table that is one leaf
// holds it in a page image; -1 when it holds no such thing.
qint64 sequenceOnPage(const QByteArray &image, bool first) {
    QList<QList<Value>> rows;
    if (rowsOnLeaf(image, first, rows))
        for (const QList<Value> &row : rows)
            if (row.size() == 2 && row[0].type == SQLITE_TEXT && row[0].bytes == "records" && row[1].type == SQLITE_INTEGER)
                return row[1].i;
    return -1;
}

// Whether a row read from the pages is one of the table's: as many values as it has columns,
// each of the column's type, none NULL but the position (which lives in the cell).
bool fits(const Columns &cols, const QList<Value> &row) {
    if (row.size() != cols.types.size())
        return false;
    for (qsizetype c = 0; c < row.size(); ++c)
        if (cols.types[c] ? row[c].type != cols.types[c] : row[c].type == SQLITE_NULL)
            return false;
    return true;
}

// The file's pages read directly, for the rows its damaged structure no longer leads to (or
// that SQLite will not read at all, as in a file cut short), and for what the check of a row
// that SQLite reads cannot tell: whose overflow chain is broken.
class Pages {
public:
    // The file as its first page describes it.
    explicit Pages(const QString &path) : f_(path) {
        if (!f_.open(QIODevice::ReadOnly))
            return;
        const QByteArray h = f_.read(100);
        if (h.size() < 100)
            return;
        const auto *p = reinterpret_cast<const uchar *>(h.constData());
        size_ = be(p + 16, 2) == 1 ? 65536 : int(be(p + 16, 2));
        usable_ = size_ - p[20];
        if (size_ < 512 || (size_ & (size_ - 1)) || usable_ < 480 || be(p + 56, 4) > 1)   // UTF-8 only
            return;
        measure();
        // The count in the header holds when the file was last written by a version that keeps it.
        if (be(p + 28, 4) && be(p + 24, 4) == be(p + 92, 4))
            count_ = qMin(count_, be(p + 28, 4));
        // A trunk of the free list holds page numbers only: a page whose next trunk or leaves lie
        // outside the file (a b-tree page begins with its type) is none, and neither it nor what
        // it seems to list is taken for free.
        for (quint32 trunk = be(p + 32, 4); trunk && trunk <= count_ && !free_.contains(trunk);) {
            const QByteArray t = page(trunk);
            const quint32 next = be(t, 0), n = be(t, 4);
            if (next > count_ || n > quint32(usable_ / 4 - 2))
                break;
            QList<quint32> leaves;
            for (quint32 i = 0; i < n; ++i)
                leaves << be(t, 8 + 4 * i);
            if (std::any_of(leaves.begin(), leaves.end(), [&](quint32 l) { return l < 2 || l > count_; }))
                break;
            free_.insert(trunk);
            for (quint32 l : leaves)
                free_.insert(l);
            trunk = next;
        }
    }
    // The file read in pages of `size` bytes, for a first page that no longer tells.
    Pages(const QString &path, int size) : f_(path), size_(size), usable_(size) {
        if (f_.open(QIODevice::ReadOnly))
            measure();
    }

    // Calls `row(position, values)` for every row of every table leaf page in use whose cell lies
    // within the page's content and whose record can be read whole; `row` answers whether the
    // row is one of the table's (and so the page one of its leaves).
    template <class F>
    void forEachRow(F row) {
        for (quint32 n = 1; n <= count_; ++n) {
            if (free_.contains(n))
                continue;
            int present = 0;
            const QByteArray pg = page(n, &present);
            const auto *p = reinterpret_cast<const uchar *>(pg.constData());
            const int h = n == 1 ? 100 : 0, end = qMin(usable_, present);
            if (end < h + 8 || p[h] != 0x0d)
                continue;
            const int cells = int(be(p + h + 3, 2)), first = h + 8 + 2 * cells;
            if (first > end)
                continue;
            for (int c = 0; c < cells; ++c) {
                // A pointer into the header or the pointer array, or past the content, leads to no cell.
                const int at = int(be(p + h + 8 + 2 * c, 2));
                if (at < first || at >= end)
                    continue;
                quint64 length = 0, rid = 0;
                const int used = varint(p + at, p + end, &length);
                const int more = used ? varint(p + at + used, p + end, &rid) : 0;
                if (!more || qint64(rid) <= 0)
                    continue;
                QByteArray payload;
                QList<Value> values;
                if (payloadOf({n, qint64(rid)}, p + at + used + more, p + end, length, payload) && decode(payload, values)
                    && row(qint64(rid), values)) {
                    tableLeaves_.insert(n);
                    if (watched_.contains(n) || (given_ >= 0 && qint64(rid) > given_))
                        touched_.insert({n, qint64(rid)});
                    if (given_ >= 0 && qint64(rid) > given_) {
                        beyondGiven_.insert(n);
                        beyondGiven_.unite(chain_);
                    }
                    if (settled_.contains(n))
                        highestSettled_ = qMax(highestSettled_, qint64(rid));
                }
            }
        }
    }

    // The records of the table whose overflow chain shares a page with another's, loops or
    // leaves the file.
    QSet<qint64> brokenChains() const { return ofTable(broken_); }

    // Pages to watch while the rows are walked, and the records of the table that lie on one of
    // them, leaf or overflow page, or that hold a position beyond `given` (when known), with the
    // pages of the latter.
    void watch(const QSet<quint32> &pages, qint64 given = -1) {
        watched_ = pages;
        given_ = given;
    }
    QSet<qint64> onWatchedPages() const { return ofTable(touched_); }
    QSet<quint32> pagesBeyondGiven() const { return beyondGiven_; }
    // Pages as the last finished commit left them, and the highest position of a row of the
    // table on one: that commit gave it out.
    void settle(const QSet<quint32> &pages) { settled_ = pages; }
    qint64 highestSettled() const { return highestSettled_; }

private:
    void measure() {
        const qint64 bytes = f_.size();
        count_ = quint32(qMin<qint64>((bytes + size_ - 1) / size_, 0x7fffffff));
    }

    // A whole page; `present`: how much of it the file holds (its last page may be cut short).
    QByteArray page(quint32 n, int *present = nullptr) {
        QByteArray p;
        if (n >= 1 && n <= count_ && f_.seek(qint64(n - 1) * size_))
            p = f_.read(size_);
        if (present)
            *present = int(p.size());
        if (p.size() != size_)
            p.append(QByteArray(size_ - p.size(), '\0'));
        return p;
    }

    // A row's cell: its leaf page and its position (positions are of one table each).
    struct Cell {
        quint32 leaf;
        qint64 rid;
        bool operator==(const Cell &o) const { return leaf == o.leaf && rid == o.rid; }
        friend size_t qHash(const Cell &c, size_t seed = 0) { return qHashMulti(seed, c.leaf, c.rid); }
    };

    // The part of a row kept on its leaf page, then the chain of overflow pages. Each page joins
    // one chain only, the first to reach it: a chain that reaches it later is broken, and so is
    // that first one's, so the walk reads every page once however the chains are tangled.
    bool payloadOf(const Cell &cell, const uchar *at, const uchar *end, quint64 length, QByteArray &out) {
        const qint64 x = usable_ - 35, m = (usable_ - 12) * 32 / 255 - 23;
        qint64 local = qint64(length);
        if (length > quint64(x)) {
            const qint64 k = m + qint64((length - quint64(m)) % quint64(usable_ - 4));
            local = k <= x ? k : m;
        }
        if (length > (quint64(1) << 30) || end - at < local + (qint64(length) > local ? 4 : 0))
            return false;
        const auto broken = [&](const Cell *other) {
            broken_.insert(cell);
            if (other)
                broken_.insert(*other);
            return false;
        };
        out = QByteArray(reinterpret_cast<const char *>(at), int(local));
        chain_.clear();
        quint32 next = qint64(length) > local ? be(at + local, 4) : 0;
        while (out.size() < qint64(length)) {
            if (!next || next > count_ || free_.contains(next))
                return broken(nullptr);
            if (const auto o = owner_.constFind(next); o != owner_.constEnd())
                return broken(&*o);
            owner_.insert(next, cell);
            if (given_ >= 0 && cell.rid > given_)
                chain_.insert(next);
            if (watched_.contains(next))
                touched_.insert(cell);
            int present = 0;
            const QByteArray o = page(next, &present);
            const int take = int(qMin<qint64>(usable_ - 4, qint64(length) - out.size()));
            if (4 + take > present)
                return broken(nullptr);
            out += o.mid(4, take);
            next = be(o, 0);
        }
        return true;
    }

    QSet<qint64> ofTable(const QSet<Cell> &cells) const {
        QSet<qint64> rids;
        for (const Cell &c : cells)
            if (tableLeaves_.contains(c.leaf))
                rids.insert(c.rid);
        return rids;
    }

    QFile f_;
    int size_ = 0, usable_ = 0;
    quint32 count_ = 0;
    QSet<quint32> free_;
    QHash<quint32, Cell> owner_;   // overflow page -> the cell whose chain reached it first
    QSet<Cell> broken_;
    QSet<quint32> tableLeaves_;
    QSet<quint32> watched_;
    QSet<Cell> touched_;
    qint64 given_ = -1;
    QSet<quint32> chain_;         // the overflow pages of the row being read, when beyond `given_`
    QSet<quint32> beyondGiven_;
    QSet<quint32> settled_;
    qint64 highestSettled_ = 0;
};

constexpr int kSmallestPage = 512, kLargestPage = 65536;

// The page size of a file whose first page no longer tells it: the one at which the pages give
// the most rows of the table; 0 when none gives any.
int guessPageSize(const QString &path, const Columns &cols) {
    int best = 0;
    qint64 most = 0;
    for (int size = kSmallestPage; size <= kLargestPage; size *= 2) {
        qint64 rows = 0;
        Pages(path, size).forEachRow([&](qint64, const QList<Value> &row) {
            rows += fits(cols, row);
            return false;
        });
        if (rows > most) {
            most = rows;
            best = size;
        }
    }
    return best;
}

// The copy of its structure the file keeps, found on its pages.
bool structureOnPages(const QString &path, FileStructure &out) {
    for (int size = kSmallestPage; size <= kLargestPage; size *= 2) {
        bool found = false;
        Pages(path, size).forEachRow([&](qint64, const QList<Value> &row) {
            found = found
                    || (row.size() == 2 && row[0].type == SQLITE_TEXT && row[0].bytes == "structure" && row[1].type == SQLITE_TEXT
                        && data::schema::parseExample(QString::fromUtf8(row[1].bytes), out, nullptr));
            return false;
        });
        if (found)
            return true;
    }
    return false;
}

// Puts rows into the rebuilt file. A row the file refuses (a unique key already holds its
// values) is left out, and the kept record whose values it repeats noted; any other failed
// write ends the copy with its error.
class Writer {
public:
    Writer(Db &to, const Columns &cols, const FileStructure &s) : to_(to), s_(s) {
        QStringList dst{QStringLiteral("_rid")}, qs{QStringLiteral("?")};
        src_ << int(cols.names.indexOf(QStringLiteral("_rid")));
        if (const int v = int(cols.names.indexOf(QStringLiteral("_ver"))); v >= 0) {
            src_ << v;
            dst << QStringLiteral("_ver");
            qs << QStringLiteral("?");
        }
        for (const FieldDecl &f : s.fields()) {
            int at = -1;
            for (int c = 0; c < cols.names.size() && at < 0; ++c)
                if (cols.names[c].compare(f.name, Qt::CaseInsensitive) == 0)
                    at = c;
            fieldColumn_ << at;
            if (at >= 0) {
                src_ << at;
                dst << data::schema::column(f);
                qs << QStringLiteral("?");
            }
        }
        prepare(QStringLiteral("INSERT INTO records(%1) VALUES(%2)").arg(dst.join(QLatin1Char(',')), qs.join(QLatin1Char(','))), &insert_);
        for (const data::KeyDecl &k : s.keys()) {
            if (!k.unique())
                continue;
            QStringList same;
            for (int i : k.fields)
                same << data::schema::column(s.fields()[size_t(i)]) + QStringLiteral("=?");
            const QString cond = data::schema::inKeyCondition(s, k);
            if (!cond.isEmpty())
                same << cond;
            sqlite3_stmt *st = nullptr;
            prepare(QStringLiteral("SELECT _rid FROM records WHERE ") + same.join(QStringLiteral(" AND ")), &st);
            holders_.push_back({&k, st});
        }
    }
    ~Writer() {
        sqlite3_finalize(insert_);
        for (const Holder &h : holders_)
            sqlite3_finalize(h.st);
    }
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    // False when the row could not be written for another reason than a refusal (error()).
    bool put(qint64 rid, const QList<Value> &row) {
        if (!error_.isEmpty() || rid <= 0 || read.contains(rid))
            return error_.isEmpty();
        sqlite3_bind_int64(insert_, 1, rid);
        for (qsizetype i = 1; i < src_.size(); ++i)
            bind(insert_, int(i + 1), row[src_[i]]);
        const int rc = sqlite3_step(insert_);
        if (rc != SQLITE_DONE && (rc & 0xff) != SQLITE_CONSTRAINT)
            error_ = to_.error();
        sqlite3_reset(insert_);
        if (!error_.isEmpty())
            return false;
        read.insert(rid);
        if (rc == SQLITE_DONE) {
            ++kept;
            // The program writes its texts whole, in UTF-8 and without NUL characters.
            for (qsizetype i = 1; i < src_.size(); ++i)
                if (const Value &v = row[src_[i]]; v.type == SQLITE_TEXT && (v.bytes.contains('\0') || !QUtf8StringView(v.bytes).isValidUtf8()))
                    garbled.insert(rid);
            return true;
        }
        refused << rid;
        for (const Holder &h : holders_) {
            int b = 0;
            for (int f : h.key->fields)
                bind(h.st, ++b, fieldValue(row, f));
            if (sqlite3_step(h.st) == SQLITE_ROW)
                clashes.insert(sqlite3_column_int64(h.st, 0));
            sqlite3_reset(h.st);
        }
        return true;
    }
    const QString &error() const { return error_; }

    QSet<qint64> read;      // every row read: kept or refused
    QSet<qint64> refused;
    QSet<qint64> clashes;   // kept records whose values a refused row repeated
    QSet<qint64> garbled;   // kept records with a text no program writes
    qint64 kept = 0;

private:
    struct Holder {
        const data::KeyDecl *key;
        sqlite3_stmt *st;
    };
    void prepare(const QString &sql, sqlite3_stmt **st) {
        if (error_.isEmpty() && sqlite3_prepare_v2(to_.h, sql.toUtf8().constData(), -1, st, nullptr) != SQLITE_OK)
            error_ = to_.error();
    }
    // The value the row gives the field: its column's, else the column's default.
    Value fieldValue(const QList<Value> &row, int field) const {
        if (fieldColumn_[field] >= 0)
            return row[fieldColumn_[field]];
        Value v;
        const FieldKind kind = s_.fields()[size_t(field)].kind;
        v.type = kind == FieldKind::Text || kind == FieldKind::Memo ? SQLITE_TEXT : SQLITE_INTEGER;
        return v;
    }

    Db &to_;
    const FileStructure &s_;
    QList<int> src_, fieldColumn_;
    sqlite3_stmt *insert_ = nullptr;
    std::vector<Holder> holders_;
    QString error_;
};

// Calls `entry(position, field, agrees)` for each field of each entry the file's keys hold:
// whether the record kept holds the same value. SQLite reads a key's fields and positions from
// the key itself.
template <class F>
void compareWithKeys(Db &from, Db &to, const FileStructure &s, F entry) {
    for (const data::KeyDecl &k : s.keys()) {
        QStringList cols;
        for (int i : k.fields)
            cols << data::schema::column(s.fields()[size_t(i)]);
        const QString cond = data::schema::inKeyCondition(s, k);
        const QByteArray inKey = QStringLiteral("SELECT %1,_rid FROM records INDEXED BY %2%3")
                                     .arg(cols.join(QLatin1Char(',')), data::schema::indexName(k),
                                          cond.isEmpty() ? QString() : QStringLiteral(" WHERE ") + cond)
                                     .toUtf8();
        const QByteArray kept = QStringLiteral("SELECT %1 FROM records WHERE _rid=?").arg(cols.join(QLatin1Char(','))).toUtf8();
        sqlite3_stmt *entries = nullptr, *row = nullptr;
        if (sqlite3_prepare_v2(from.h, inKey.constData(), -1, &entries, nullptr) == SQLITE_OK
            && sqlite3_prepare_v2(to.h, kept.constData(), -1, &row, nullptr) == SQLITE_OK) {
            const int n = int(cols.size());
            while (sqlite3_step(entries) == SQLITE_ROW) {
                const qint64 rid = sqlite3_column_int64(entries, n);
                sqlite3_bind_int64(row, 1, rid);
                if (sqlite3_step(row) == SQLITE_ROW)
                    for (int c = 0; c < n; ++c) {
                        const Value a = valueOf(sqlite3_column_value(entries, c)), b = valueOf(sqlite3_column_value(row, c));
                        entry(rid, k.fields[size_t(c)], a.type == b.type && a.i == b.i && a.d == b.d && a.bytes == b.bytes);
                    }
                sqlite3_reset(row);
            }
        }
        sqlite3_finalize(entries);
        sqlite3_finalize(row);
    }
}

// The records kept with a value that a key of the file holds otherwise, and no key as kept: the
// row changed (kept as read). A value that some key confirms was changed in another key only.
QSet<qint64> disagreeingWithKeys(Db &from, Db &to, const FileStructure &s) {
    QHash<QPair<qint64, int>, bool> confirmed;   // the values some key holds otherwise
    compareWithKeys(from, to, s, [&](qint64 rid, int field, bool agrees) {
        if (!agrees)
            confirmed.insert({rid, field}, false);
    });
    if (!confirmed.isEmpty())
        compareWithKeys(from, to, s, [&](qint64 rid, int field, bool agrees) {
            if (agrees)
                if (auto c = confirmed.find({rid, field}); c != confirmed.end())
                    *c = true;
        });
    QSet<qint64> out;
    for (auto c = confirmed.cbegin(); c != confirmed.cend(); ++c)
        if (!c.value())
            out.insert(c.key().first);
    return out;
}

// Copies the rows SQLite reads, in order of position, into `w`; `stopped`: reading stopped at
// damage. False when a write failed.
bool copyReadableRows(Db &from, const Columns &cols, Writer &w, bool *stopped) {
    const int ridAt = int(cols.names.indexOf(QStringLiteral("_rid")));
    sqlite3_stmt *rows = nullptr;
    int rc = sqlite3_prepare_v2(from.h, "SELECT * FROM records ORDER BY rowid", -1, &rows, nullptr);
    QList<Value> row(cols.names.size());
    bool written = true;
    while (written && rc == SQLITE_OK && (rc = sqlite3_step(rows)) == SQLITE_ROW) {
        for (qsizetype c = 0; c < row.size(); ++c)
            row[c] = valueOf(sqlite3_column_value(rows, int(c)));
        written = w.put(sqlite3_column_int64(rows, ridAt), row);
        rc = SQLITE_OK;
    }
    sqlite3_finalize(rows);
    *stopped = rc != SQLITE_DONE;
    return written;
}

// One run over one file, in the steps a reader names: open and check, walk (copy every row that
// can be read into the new file), compare with the keys and the count, write (put the new file in
// the original's place), report. A step that refuses leaves its answer in `out` and ends the run.
class Repair {
public:
    Repair(const QString &name, const QString &example)
        : name_(name), example_(example), given_(QFileInfo(name).absoluteFilePath()), path_(fileNamed(name)),
          journal_(path_ + QStringLiteral("-journal")), fixed_(path_ + QStringLiteral(".fix")) {}

    Outcome run() {
        if (openAndCheck() && walk()) {
            compare();
            if (write())
                report();
        }
        return out_;
    }

private:
    // Ends the run without a new file. Once opening the file has played back (or removed) a
    // journal a crash left, the file is no longer as found: the copy stays and the message says so.
    bool refuse(int exit, const QString &message) {
        QString done = QStringLiteral("nothing was changed");
        if (!backup_.isEmpty() && crashJournal_ && !QFileInfo::exists(journal_)) {
            done = (journalCheck_.finished ? QStringLiteral("the journal a finished commit left beside %1 was removed, as the program removes it")
                                           : QStringLiteral("the journal a crash left beside %1 was played back into it, as the program plays it back"))
                   + QStringLiteral(" when it opens the file; nothing else was changed, and %2 holds the file and its journal as found");
            done = done.arg(name_, backup_);
        } else if (!backup_.isEmpty()) {
            QFile::remove(backup_);
            QFile::remove(backup_ + QStringLiteral("-journal"));
        }
        out_.exit = exit;
        out_.messages << message + QStringLiteral("; ") + done;
        return false;
    }
    // The new file goes, with a journal its failed commit may have left.
    void dropNewFile() {
        sqlite3_close_v2(to_.h);
        to_.h = nullptr;
        QFile::remove(fixed_);
        QFile::remove(fixed_ + QStringLiteral("-journal"));
    }
    // Like a refusal, but the copy stays: the original may already be changed.
    bool fail(const QString &message) {
        out_.exit = Unrecoverable;
        out_.messages << message;
        return false;
    }

    bool openAndCheck() {
        if (!QFileInfo::exists(path_)) {
            out_.exit = Missing;
            out_.messages << QStringLiteral("%1: file not found").arg(name_);
            return false;
        }
        if (QFileInfo(path_).size() == 0) {
            out_.exit = Unrecoverable;
            out_.messages << QStringLiteral("%1 is empty: it holds no records; nothing was changed").arg(name_);
            return false;
        }
        // The file is rebuilt in its place, and a journal left by a crash is played back into it:
        // both must be the user's to write. A read-only file is never replaced.
        crashJournal_ = isCrashJournal(journal_);
        for (const QString &file : crashJournal_ ? QStringList{path_, journal_} : QStringList{path_}) {
            const QString why = accessProblem(file);
            if (why.isEmpty())
                continue;
            const QString notPlayed = crashJournal_ ? QStringLiteral(" (the journal a crash left cannot be played back until then)") : QString();
            return refuse(Unrecoverable, QStringLiteral("cannot open %1 for reading and writing: %2%3; make it readable and writable "
                                                        "for you, or have its owner repair it, and try again")
                                             .arg(file == path_ ? name_ : name_ + QStringLiteral("-journal"), why, notPlayed));
        }
        // The copy and the new file are made beside the file.
        const QString folder = QFileInfo(path_).absolutePath();
        if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
            return refuse(Unrecoverable, QStringLiteral("cannot write in %1, the folder of %2: %3; the repair keeps a copy of the file "
                                                        "there: make the folder writable for you and try again")
                                             .arg(folder, name_, systemErrorText(errno)));
        // The lock the program takes, on the name it opens.
        lock_ = std::make_unique<Lock>(given_);
        if (!lock_->ok() && lock_->error())
            return refuse(Unrecoverable, QFileInfo::exists(given_ + QStringLiteral("-lock"))
                                             ? QStringLiteral("cannot lock %1 through %1-lock: %2; make that file readable for you "
                                                              "(or remove it while no program uses %1) and try again")
                                                   .arg(name_, systemErrorText(lock_->error()))
                                             : QStringLiteral("cannot make %1-lock, the lock of %1: %2; make its folder writable for you and try again")
                                                   .arg(name_, systemErrorText(lock_->error())));
        if (!lock_->ok()) {
            out_.exit = InUse;
            out_.messages << QStringLiteral("%1 is in use; close the program and try again").arg(name_);
            return false;
        }
        // Keep the original exactly as found, with a journal left by a crash: opening it may roll
        // that back. The copy is on the disk, its name too, before anything changes: it may come
        // to hold the only copy of records. A refusal takes it away again.
        backup_ = freeBackupName(QFileInfo(given_).isSymLink() ? path_ : name_);
        const QString backupJournal = backup_ + QStringLiteral("-journal");
        const QString cannotCopy = QStringLiteral("cannot keep a copy of %1 as %2: %3");
        if (const QString why = copyToDisk(path_, backup_); !why.isEmpty())
            return refuse(Unrecoverable, cannotCopy.arg(name_, backup_, why));
        if (const QString why = crashJournal_ ? copyJournal(journal_, backupJournal) : QString(); !why.isEmpty())
            return refuse(Unrecoverable, cannotCopy.arg(journal_, backupJournal, why));
        if (const QString why = syncToDisk(folder); !why.isEmpty())
            return refuse(Unrecoverable, cannotCopy.arg(name_, backup_, why));

        QString why;
        QFile ex(example_);
        bool haveStructure = !example_.isEmpty() && ex.open(QIODevice::ReadOnly)
                             && data::schema::parseExample(QString::fromUtf8(ex.readAll()), structure_, &why);
        const QString notOurs = QStringLiteral("%1 is not a data file of this program").arg(name_);
        const QByteArray header = headerOf(path_);
        const bool ours = looksLikeDatabase(header);
        if (crashJournal_ && ours && header.size() >= 18) {
            const quint32 raw = be(header, 16) >> 16, pageSize = raw == 1 ? 65536 : raw;
            journalCheck_ = checkJournal(journal_, path_, pageSize, quint32(QFileInfo(path_).size() / qMax<quint32>(pageSize, 512)));
        }
        QString listing = QStringLiteral("its first page is damaged");
        if (ours && !saysUtf8(header))
            listing += QStringLiteral(" (it names a text encoding the program never writes)");
        else if (ours) {
            if (sqlite3_open_v2(path_.toUtf8().constData(), &from_.h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
                return refuse(Unrecoverable, QStringLiteral("cannot open %1: %2").arg(name_, from_.error()));
            data::registerCollation(from_.h);
            // Lets SQLite read a file shorter than its header says, as far as it goes; a cell that
            // lies outside its page's content stops the read instead of making up a row.
            exec(from_, QStringLiteral("PRAGMA writable_schema=ON"));
            exec(from_, QStringLiteral("PRAGMA cell_size_check=ON"));
            // A column the table no longer has is an error, not a text in double quotes.
            sqlite3_db_config(from_.h, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
            // The table list may break off at a damaged page: the rows can still be read if the
            // records table came before it.
            bool schemaOk = false;
            const QStringList tables = tableNames(from_, &schemaOk);
            if (schemaOk && !tables.contains(QStringLiteral("records")))
                return refuse(NotOurs, notOurs);
            listing = schemaOk ? QStringLiteral("the table of records cannot be read") : from_.error();
            columns_ = columnsOf(from_);
        }
        // Without the table's columns the rows are read from the pages alone, as the declaration
        // lays them out, when some page still holds such rows.
        readable_ = columns_.names.contains(QStringLiteral("_rid"));
        if (!haveStructure)
            haveStructure = readable_ ? data::schema::parseExample(metaValue(from_, "structure"), structure_, &why)
                                      : structureOnPages(path_, structure_);
        const QString beyondRepair = QStringLiteral("%1 is damaged beyond repair (%2)").arg(name_, listing);
        if (!haveStructure && !readable_)
            return ours ? refuse(Unrecoverable, beyondRepair) : refuse(NotOurs, notOurs);
        if (!haveStructure)
            return refuse(NotOurs, QStringLiteral("the structure of %1 is unknown (%2)").arg(name_, why));
        // The program writes the table and its copy of the structure together: a column the table
        // names otherwise than that copy (when they have as many) is a damaged name, and the values
        // stand in the structure's order.
        bool renamed = false;
        if (readable_) {
            FileStructure own(QString(), 0);
            const Columns expected = declaredColumns(data::schema::parseExample(metaValue(from_, "structure"), own, nullptr) ? own : structure_);
            renamed = expected.names.size() == columns_.names.size()
                      && !std::equal(expected.names.begin(), expected.names.end(), columns_.names.begin(),
                                     [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; });
            if (renamed)
                columns_ = expected;
        }
        if (!readable_) {
            columns_ = declaredColumns(structure_);
            if (!(pageSize_ = guessPageSize(path_, columns_)))
                return ours ? refuse(Unrecoverable, beyondRepair) : refuse(NotOurs, notOurs);
        }
        // A row longer than any the structure allows is damage: SQLite refuses to read it rather
        // than follow a looping overflow chain for the length its cell claims. (Never below 64 KiB,
        // for the check's answer.)
        if (readable_)
            sqlite3_limit(from_.h, SQLITE_LIMIT_LENGTH, int(qBound(qint64(1) << 16, longestRow(structure_, columns_), qint64(1) << 30)));

        // What a damaged journal could not undo is not believed: not the count, nor a key, on such a
        // page. When records of it are missing or torn, that may be any page it did not play back.
        unsure_ = journalCheck_.notUndone;
        if (journalCheck_.incomplete)
            for (quint32 p = 1, n = quint32(QFileInfo(path_).size() / qMax<quint32>(journalCheck_.pageSize, 512)); p <= n; ++p)
                if (!journalCheck_.restored.contains(p))
                    unsure_.insert(p);
        if (readable_ && !unsure_.isEmpty()) {
            bool known = false;
            untrusted_ = treesOn(from_, unsure_, &known);
            if (!known) {
                untrusted_ << kCountTable << kSequenceTable;
                for (const data::KeyDecl &k : structure_.keys())
                    untrusted_ << data::schema::indexName(k);
            }
            // The last position the last finished commit gave out: any row beyond it is the
            // unfinished commit's.
            givenOut_ = untrusted_.contains(kSequenceTable) ? onPageBefore(kSequenceTable, sequenceOnPage) : givenOut(from_);
        }
        out_.problems = readable_ ? integrityProblems(from_) : QStringList{listing};
        if (renamed)
            out_.problems << QStringLiteral("the table names its columns otherwise than the file's structure");
        return true;
    }

    // Every row that can be read goes into the new file: those SQLite reads, then, past damage,
    // those on the pages (where every row's overflow chain is checked).
    bool walk() {
        QFile::remove(fixed_);
        stopped_ = !readable_;
        if (sqlite3_open_v2(fixed_.toUtf8().constData(), &to_.h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            return refuse(Unrecoverable, QStringLiteral("cannot write %1: %2").arg(fixed_, to_.error()));
        data::registerCollation(to_.h);
        QString error;
        const auto step = [&](const QString &sql) {
            if (error.isEmpty() && !exec(to_, sql))
                error = to_.error();
        };
        step(QStringLiteral("BEGIN"));
        for (const QString &s : data::schema::createTable(structure_, QStringLiteral("main"), QStringLiteral("records")))
            step(s);
        for (const data::KeyDecl &k : structure_.keys())
            step(data::schema::createIndex(structure_, QStringLiteral("main"), k));
        if (error.isEmpty()) {
            Writer w(to_, columns_, structure_);
            if (readable_ && w.error().isEmpty())
                copyReadableRows(from_, columns_, w, &stopped_);
            if (w.error().isEmpty() && (stopped_ || !out_.problems.isEmpty() || !unsure_.isEmpty())) {
                std::unique_ptr<Pages> pages = readable_ ? std::make_unique<Pages>(path_) : std::make_unique<Pages>(path_, pageSize_);
                pages->watch(unsure_, givenOut_);
                pages->settle(journalCheck_.restored);
                pages->forEachRow([&](qint64 rid, const QList<Value> &row) {
                    if (row.size() == 1 && row[0].type == SQLITE_INTEGER)   // the file's record count
                        counts_.insert(row[0].i);
                    if (!fits(columns_, row))
                        return false;
                    w.put(rid, row);
                    return true;
                });
                damaged_ = pages->brokenChains();
                notUndone_ = pages->onWatchedPages();
                unsure_ += pages->pagesBeyondGiven();
                damaged_ += notUndone_;
                highestSettled_ = pages->highestSettled();
            }
            error = w.error();
            read_ = w.read;
            refused_ = w.refused;
            damaged_ += w.clashes + w.garbled;
            out_.kept = w.kept;
        }
        for (const QString &statement : data::schema::keepCount(QStringLiteral("main")))
            step(statement);
        if (error.isEmpty() && data::schema::writeMeta(to_.h, structure_, QStringLiteral("main")) != SQLITE_OK)
            error = to_.error();
        step(QStringLiteral("COMMIT"));
        if (!error.isEmpty()) {
            dropNewFile();
            return refuse(Unrecoverable, QStringLiteral("cannot build the new file: %1").arg(error));
        }
        return true;
    }

    // What the new file lacks or holds otherwise than the original's keys and count say. The
    // count is always compared with the rows: a write the disk lost can leave every page
    // readable and the keys in agreement with what it holds.
    void compare() {
        if (readable_ && !out_.problems.isEmpty())
            damaged_ += disagreeingWithKeys(from_, to_, structure_);
        if (!readable_) {   // the count the pages hold, when they hold one
            if (journalCheck_.incomplete) {
                count_.atLeast = true;   // the count on the pages may be the unfinished commit's
            } else if (counts_.size() == 1) {
                count_.missing = qMax<qint64>(0, *counts_.begin() - read_.size());
                count_.surplus = qMax<qint64>(0, read_.size() - *counts_.begin());
            } else {
                count_.missing = -1;
            }
            return;
        }
        const qint64 count = untrusted_.contains(kCountTable) ? onPageBefore(kCountTable, countOnPage) : recordCount(from_);
        if (!out_.problems.isEmpty() || stopped_ || journalCheck_.damaged || (count >= 0 && count != read_.size()))
            count_ = checkCount(from_, structure_, read_, stopped_, untrusted_, count);
        if (!unsure_.isEmpty() && !count_.byKey)
            weighUnfinishedCommit(count);
        count_.unlisted -= refused_;
    }

    // After a journal that could not undo every page, the count, the highest position given out
    // and the keys may be the unfinished commit's, and rows it added may be among those read:
    // those beyond the last position the last finished commit gave out are no records it held.
    // Proven lost are the positions up to that one (not knowing it, up to the highest a page the
    // journal played back holds) that a key lists and no row read holds. Only a count and a
    // sequence both as that commit left them tell how many were lost in all.
    void weighUnfinishedCommit(qint64 count) {
        const bool given = givenOut_ >= 0;
        const qint64 highest = given ? givenOut_ : highestSettled_;
        QSet<qint64> proven;
        for (qint64 rid : positionsInKeys(from_, structure_, {}).listed)
            if (rid >= 1 && rid <= highest && !read_.contains(rid))
                proven.insert(rid);
        qint64 before = 0;
        for (qint64 rid : read_)
            before += rid <= highest;
        count_ = CountCheck();
        count_.unread = sorted(proven);
        if (count >= 0 && given) {
            count_.missing = qMax<qint64>(0, count - before);
            count_.surplus = qMax<qint64>(0, before - count);
        } else {
            count_.missing = qMax<qint64>(count >= 0 ? count - read_.size() : 0, proven.size());
            count_.atLeast = true;
        }
    }

    // What `read` finds on the root of a table as the last finished commit left it, on a page the
    // journal could not undo: -1 when the journal holds no sound copy of it.
    qint64 onPageBefore(const QString &table, qint64 (*read)(const QByteArray &, bool)) {
        sqlite3_stmt *st = nullptr;
        qint64 root = 0;
        if (sqlite3_prepare_v2(from_.h, "SELECT rootpage FROM sqlite_master WHERE type='table' AND name=?", -1, &st, nullptr) == SQLITE_OK) {
            const QByteArray name = table.toUtf8();
            sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW)
                root = sqlite3_column_int64(st, 0);
        }
        sqlite3_finalize(st);
        const auto image = journalCheck_.before.constFind(quint32(root));
        return image == journalCheck_.before.constEnd() ? -1 : read(*image, root == 1);
    }

    // The new file, less the rows that may have been deleted, in the original's place.
    bool write() {
        if (!count_.unlisted.isEmpty()) {
            QString error;
            for (const QString &sql : {QStringLiteral("BEGIN"), QStringLiteral("DELETE FROM records WHERE _rid IN (%1)").arg(numbers(count_.unlisted)),
                                       QStringLiteral("COMMIT")})
                if (error.isEmpty() && !exec(to_, sql))
                    error = to_.error();
            if (!error.isEmpty()) {
                dropNewFile();
                return refuse(Unrecoverable, QStringLiteral("cannot build the new file: %1").arg(error));
            }
            out_.kept -= count_.unlisted.size();
        }
        sqlite3_close_v2(to_.h);
        to_.h = nullptr;
        sqlite3_close_v2(from_.h);
        from_.h = nullptr;
        // The rebuilt file, and the folder's names, on the disk before it takes the original's
        // place (the backup is there already): a power cut leaves one file or the other whole.
        if (const QString why = syncToDisk(fixed_); !why.isEmpty()) {
            dropNewFile();
            return refuse(Unrecoverable, QStringLiteral("cannot write the new file to the disk: %1").arg(why));
        }
        // A journal left beside the rebuilt file would be played back into it.
        if (QFileInfo::exists(journal_) && !QFile::remove(journal_))
            return fail(QStringLiteral("cannot remove %1, which would undo the repair; the rebuilt file is %2").arg(journal_, fixed_));
        if (const QString why = syncToDisk(QFileInfo(path_).absolutePath()); !why.isEmpty())
            return fail(QStringLiteral("cannot write the folder of %1 to the disk: %2; the rebuilt file is %3").arg(name_, why, fixed_));
        if (::rename(fixed_.toUtf8().constData(), path_.toUtf8().constData()) != 0)
            return fail(QStringLiteral("cannot replace %1; the rebuilt file is %2").arg(name_, fixed_));
        return true;
    }

    void report() {
        for (qint64 rid : refused_)
            damaged_.remove(rid);
        damaged_.intersect(read_);
        out_.damaged = sorted(damaged_);
        out_.refused = sorted(refused_);
        const QList<qint64> &unread = count_.unread;
        const qint64 missing = count_.missing;
        out_.lostNumbers = sorted(QSet<qint64>(unread.begin(), unread.end()) + refused_ + count_.unlisted);
        out_.lost = missing < 0 || count_.atLeast ? -1 : missing + refused_.size() + count_.unlisted.size();
        out_.surplus = count_.surplus;
        out_.damageFound =
            !out_.problems.isEmpty() || stopped_ || out_.lost != 0 || !out_.damaged.isEmpty() || out_.surplus || journalCheck_.damaged;
        const qsizetype n = out_.problems.size();
        const QString found = n >= kCheckLimit ? QStringLiteral("%1 or more").arg(n) : QString::number(n);
        if (!out_.damageFound)
            out_.messages << QStringLiteral("%1: no damage found").arg(name_);
        else if (!out_.problems.isEmpty())
            out_.messages << QStringLiteral("%1: %2 problem(s) found, first: %3").arg(name_, found, out_.problems.first());
        else
            out_.messages << QStringLiteral("%1: damage found in its records").arg(name_);
        out_.messages << QStringLiteral("%1 rebuilt: %2 record(s) kept; the original is kept as %3").arg(name_).arg(out_.kept).arg(backup_);
        if (journalCheck_.damaged) {
            const QString named = notUndone_.isEmpty() ? QString() : QStringLiteral(" (numbers %1)").arg(stretches(sorted(notUndone_)));
            QString undone = QStringLiteral("the journal a crash left beside %1 is damaged: ").arg(name_);
            if (journalCheck_.incomplete)
                undone += QStringLiteral("records of it are missing or torn, so any of the %1 page(s) it did not play back may keep changes of "
                                         "the unfinished commit, and %2 record(s) on them may hold them%3")
                              .arg(unsure_.size())
                              .arg(notUndone_.size())
                              .arg(named);
            else if (!unsure_.isEmpty())
                undone += QStringLiteral("%1 page(s) the unfinished commit changed could not be undone, and %2 record(s) on them may hold its changes%3")
                              .arg(unsure_.size())
                              .arg(notUndone_.size())
                              .arg(named);
            else
                undone += QStringLiteral("no change of the unfinished commit is left");
            out_.messages << undone + QStringLiteral("; %1 holds the file and its journal as found").arg(backup_);
        }
        const QString unknown = QStringLiteral("how many records %1 held at its last finished commit cannot be known (the damaged "
                                               "journal did not play back the pages that tell)")
                                    .arg(name_);
        if (missing < 0) {
            out_.messages << QStringLiteral("some records of %1 could not be read; %2 still holds them").arg(name_, backup_);
        } else if (missing > 0) {
            QString numbers = stretches(unread, &out_.unreadable);
            if (unread.isEmpty())
                numbers = QStringLiteral("numbers unknown");
            else
                numbers = (unread.size() < missing   ? QStringLiteral("among them numbers ")
                           : unread.size() > missing ? QStringLiteral("from among numbers ")
                                                     : QStringLiteral("numbers "))
                          + numbers;
            QString line = QStringLiteral("%1 record(s) of %2 could not be read (%3)").arg(missing).arg(name_, numbers);
            if (count_.atLeast)
                line = QStringLiteral("at least ") + line + QStringLiteral("; ") + unknown;
            out_.messages << line + QStringLiteral("; %1 still holds them").arg(backup_);
        } else if (count_.atLeast) {
            out_.messages << QStringLiteral("records of %1 may be lost: %2; %3 still holds them").arg(name_, unknown, backup_);
        }
        if (!count_.unlisted.isEmpty())
            out_.messages << QStringLiteral("%1 record(s) of %2 left out: no key lists them and the file's count agrees, so they may have "
                                            "been deleted (numbers %3); %4 still holds them")
                                 .arg(count_.unlisted.size()).arg(name_, stretches(sorted(count_.unlisted)), backup_);
        if (out_.surplus)
            out_.messages << QStringLiteral("%1 record(s) of %2 more than its own count says were read and kept: some of them may have been deleted")
                                 .arg(out_.surplus).arg(name_);
        if (!refused_.isEmpty())
            out_.messages << QStringLiteral("%1 record(s) of %2 left out, refused by a unique key: another record kept holds the same values (numbers %3); %4 still holds them")
                                 .arg(refused_.size()).arg(name_, stretches(out_.refused), backup_);
        if (!damaged_.isEmpty())
            out_.messages << QStringLiteral("%1 record(s) of %2 kept that may be damaged (numbers %3); %4 holds them as found")
                                 .arg(damaged_.size()).arg(name_, stretches(out_.damaged), backup_);
        out_.exit = out_.lost != 0                         ? Lost
                    : !damaged_.isEmpty() || out_.surplus || journalCheck_.damaged ? Damaged
                    : out_.damageFound                    ? Repaired
                                                          : Done;
    }

    Outcome out_;
    // The name as given (a link's, whose lock the program takes) and the file it stands for.
    const QString name_, example_, given_, path_, journal_, fixed_;
    QString backup_;
    std::unique_ptr<Lock> lock_;   // held to the end of the run
    FileStructure structure_{QString(), 0};
    Db from_, to_;
    Columns columns_;
    bool readable_ = false;   // SQLite reads the table of records
    int pageSize_ = 0;        // of a file read from its pages alone
    // The walk's findings.
    bool stopped_ = false;    // SQLite's read stopped at damage
    QSet<qint64> read_, refused_, damaged_, counts_;
    CountCheck count_;        // the comparison's
    // A journal a crash left: what it could not undo, the trees on those pages, the records there.
    bool crashJournal_ = false;
    JournalCheck journalCheck_;
    QSet<quint32> unsure_;    // pages that may keep what the unfinished commit wrote
    QSet<QString> untrusted_;
    QSet<qint64> notUndone_;  // the records on them
    qint64 givenOut_ = -1;    // the last position the last finished commit gave out, when known
    qint64 highestSettled_ = 0;
};

} // namespace

Outcome run(const QStringList &args) {
    Outcome out;
    QString name, example;
    for (const QString &a : args) {
        if (a.startsWith(QLatin1String("/E:"), Qt::CaseInsensitive))
            example = a.mid(3);
        else if (a.compare(QLatin1String("/K"), Qt::CaseInsensitive) == 0)
            ;   // the original is always kept
        else if (name.isEmpty() && !a.startsWith(QLatin1Char('/')))
            name = a;
        else {
            out.exit = Usage;
            out.messages << QStringLiteral("unknown argument \"%1\"").arg(a);
        }
    }
    if (name.isEmpty() || out.exit == Usage) {
        out.exit = Usage;
        out.messages << QStringLiteral("usage: datfix <file> [/E:<example>.dex] [/K]");
        return out;
    }
    return Repair(name, example).run();
}

} // namespace tbk::datfix
