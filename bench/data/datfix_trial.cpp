// tbk_datfix_trial <folder> [files [songs [seed [first]]]]: the repair tool over randomly damaged copies
// of a catalogue's songs file (`songs` songs, some deleted, some with long memos), each rebuilt
// file compared record by record with the undamaged one. One line per file:
//   records held = kept unchanged + counted lost + named damaged + changed unseen
// where "changed unseen" are records kept changed that the tool did not name (listed: no key or
// page structure shows such a change), then the exceptions: a lost count that is not the number
// of records missing, a missing record left unnamed while the names are said to be exact, a
// record made up, an exit value that does not tell what was lost or named damaged, a refusal. Totals at the
// end; exits 1 when there was an exception. `first`: the number of the first file (to damage one
// file again as a longer run did).
#include "bench/data/catalogue.h"
#include "core/datafiles.h"
#include "runtime/data/driver.h"
#include "runtime/data/transaction.h"
#include "runtime/data/upgrader.h"
#include "tools/datfix/repair.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>

#include <sqlite3.h>

#include <cstdio>
#include <map>

using namespace tbk;
using namespace tbk::data;

namespace {

// Rows by position, each its values in column order.
using Rows = std::map<qint64, QList<QByteArray>>;

bool query(const QString &file, const char *sql, const std::function<void(sqlite3_stmt *)> &row) {
    sqlite3 *db = nullptr;
    sqlite3_stmt *st = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    if (ok) {
        registerCollation(db);
        ok = sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK;
        int rc = SQLITE_ROW;
        // The loop stops at the first code other than SQLITE_ROW, and rc keeps that code so the
        // check below can tell a finished query from a failed one.
        while (ok && (rc = sqlite3_step(st)) == SQLITE_ROW)
            row(st);
        ok = ok && rc == SQLITE_DONE;
    }
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    return ok;
}

// Reads every records row of `file`, keyed by its first column. A failed query is not reported and
// leaves the map short or empty.
Rows rowsOf(const QString &file) {
    Rows rows;
    // Runs `sql` read-only and hands each result row to `row`. Returns false when the open or
    // prepare fails, or when stepping ends on anything but SQLITE_DONE; rows already handed over
    // stay handed over. Finalize and close run on every path, and SQLite treats a null statement
    // or handle there as a no-op. The collation is registered on each new connection before the
    // statement is prepared.
    query(file, "SELECT * FROM records ORDER BY _rid", [&](sqlite3_stmt *st) {
        QList<QByteArray> values;
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            values << QByteArray::number(sqlite3_column_type(st, c)) + ':'
                          + QByteArray(static_cast<const char *>(sqlite3_column_blob(st, c)), sqlite3_column_bytes(st, c));
        // A repeated key keeps the later row.
        rows[sqlite3_column_int64(st, 0)] = values;
    });
    return rows;
}

// The undamaged file's pages, by what they hold.
struct Layout {
    int pageSize = 4096;
    qint64 pages = 0;
    // Page numbers of the records table only, as dbstat reports them.
    QList<quint32> leaves, overflows;
    QList<std::pair<quint32, quint32>> firstOverflows;   // (leaf, first overflow page of one of its cells)
};

// Reads the records table's pages from SQLite's dbstat table. Sorting by path puts a page such as
// "/1c2/" before its cells' overflow pages "/1c2/003+000000", so leafAt already knows the owning
// leaf when a first overflow page ("+000000") comes up. Cutting the path after its last slash
// gives the owner's path; an unknown owner gives leaf 0.
Layout layoutOf(const QString &file) {
    Layout l;
    QHash<QString, quint32> leafAt;
    query(file, "SELECT path, pageno, pagetype FROM dbstat WHERE name='records' ORDER BY path", [&](sqlite3_stmt *st) {
        const QString path = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        const quint32 page = quint32(sqlite3_column_int64(st, 1));
        const QByteArray type(reinterpret_cast<const char *>(sqlite3_column_text(st, 2)));
        if (type == "leaf") {
            l.leaves << page;
            leafAt[path] = page;
        } else if (type == "overflow") {
            l.overflows << page;
            if (path.endsWith(QLatin1String("+000000")))
                l.firstOverflows << std::pair{leafAt.value(path.left(path.lastIndexOf(QLatin1Char('/')) + 1)), page};
        }
    });
    query(file, "PRAGMA page_size", [&](sqlite3_stmt *st) { l.pageSize = sqlite3_column_int(st, 0); });
    // Whole pages only; a partial page at the end is not counted.
    l.pages = QFileInfo(file).size() / l.pageSize;
    return l;
}

// The catalogue the trials damage copies of: made once in <folder>/base.
bool makeBase(const QString &base, int songs, quint32 seed) {
    // An existing index file means an earlier run made the base, so `songs` and `seed` are not
    // checked against it.
    if (QFile::exists(base + QStringLiteral("/tbkdata.dex")))
        return true;
    // Clears what a failed earlier run may have left behind.
    QDir(base).removeRecursively();
    if (!QDir().mkpath(base) || !QDir::setCurrent(base) || !bench::generateCatalogue({songs, qMax(1, songs / 10), 50}))
        return false;
    if (!CF.open() || !MUS.open() || !up_UsingFile(QStringLiteral("MUS"), QStringLiteral("Tunebank"), MUS, 6))
        return false;
    QRandomGenerator r(seed);
    QSet<int> gone;
    // Deletes 400 consecutive ids first so that whole pages are freed. This needs songs > 401;
    // with 20000 the run starts somewhere in 1..19599.
    const int run = r.bounded(1, songs - 400);
    for (int id = run; id < run + 400; ++id)   // whole pages freed
        gone.insert(id);
    // Then random ids until songs/20 + 400 are gone; ids drawn twice count once. With 20000 songs
    // that is 1400 deleted, 1000 of them scattered.
    while (gone.size() < songs / 20 + 400)
        gone.insert(r.bounded(1, songs + 1));
    if (!beginTransaction(5, {&MUS}))
        return false;
    for (int id = 1; id <= songs; ++id) {
        MUS.clear();
        MUS.ID = id;
        // Each id must be found by its key first; any id that cannot be found stops the build.
        if (!MUS.get(MUS.KEYID))
            return false;
        if (gone.contains(id)) {
            if (!MUS.remove())
                return false;
        } else if (r.bounded(20) == 0) {
            // Memos of characters that take two and three bytes: rows longer than a page.
            QString notes;
            // Each character is U+00E9 or one of U+65E5..U+6624. In UTF-8 these take 2 and 3
            // bytes, so 2000 of them take 4000 to 6000 bytes.
            for (int i = 0; i < 2000; ++i)
                notes += QChar(r.bounded(2) ? 0xe9 : 0x65e5 + r.bounded(64));
            MUS.Notes = notes;
            MUS.Recording = notes.left(256);
            if (!MUS.put())
                return false;
        }
    }
    // A non-empty answer from up_MakeExample counts as failure.
    if (!commitTransaction() || !up_MakeExample(MUS).isEmpty())
        return false;
    // Every data file is closed so the bytes on disk are final before they are read raw and
    // copied.
    for (const RegisteredFile &f : registeredDataFiles())
        f.file->close();
    return true;
}

// Indexed by `kind` in damage(). The last name, "leaf bits", is handled by its default branch.
const char *const kKinds[] = {"bit flips",    "zeroed pages",   "swapped pages", "truncated", "cell pointer",
                              "overflow pointer", "free list", "first page",    "leaf bits"};

// The low `bytes` bytes of v, most significant first, as SQLite stores its integers: be(0x1234, 2)
// is 0x12 0x34, and any higher bits are dropped.
QByteArray be(quint32 v, int bytes = 4) {
    QByteArray b;
    for (int i = bytes - 1; i >= 0; --i)
        b += char(v >> (8 * i));
    return b;
}

// Damages the file's bytes in one random way of the kinds above; says what it did.
QString damage(QByteArray &f, const Layout &l, QRandomGenerator &r, int kind) {
    const int ps = l.pageSize;
    // Page numbers run from 1 to the number of whole pages.
    const auto pageNo = [&] { return quint32(r.bounded(qint64(1), l.pages + 1)); };
    // A write that would reach past the end of the file is skipped, so damage never makes the file
    // longer.
    const auto put = [&](qint64 at, const QByteArray &b) {
        if (at >= 0 && at + b.size() <= f.size())
            f.replace(at, b.size(), b);
    };
    QStringList what;
    switch (kind) {
    case 0:
        // Between 1 and 8 single-bit flips anywhere in the file.
        for (int i = r.bounded(1, 9); i > 0; --i) {
            const qint64 at = r.bounded(qint64(f.size()));
            const int bit = r.bounded(8);
            f[at] = char(f[at] ^ (1 << bit));
            what << QStringLiteral("%1.%2").arg(at).arg(bit);
        }
        break;
    case 1:
        // Between 1 and 3 pages, which may be the same page more than once.
        for (int i = r.bounded(1, 4); i > 0; --i) {
            const quint32 p = pageNo();
            put(qint64(p - 1) * ps, QByteArray(ps, '\0'));
            what << QString::number(p);
        }
        break;
    case 2: {
        // When a equals b, the swap changes nothing.
        const quint32 a = pageNo(), b = pageNo();
        const QByteArray pa = f.mid(qint64(a - 1) * ps, ps), pb = f.mid(qint64(b - 1) * ps, ps);
        put(qint64(a - 1) * ps, pb);
        put(qint64(b - 1) * ps, pa);
        what << QStringLiteral("%1<->%2").arg(a).arg(b);
        break;
    }
    case 3: {
        // Cuts the file to 40–99% of its size plus less than one page. For example, 8,000,000
        // bytes × 40/100 + 100 gives 3,200,100. qMin keeps the result within the file.
        const qint64 to = f.size() * r.bounded(40, 100) / 100 + r.bounded(ps);
        f.truncate(qMin(to, f.size()));
        what << QStringLiteral("to %1").arg(f.size());
        break;
    }
    case 4: {
        const quint32 leaf = l.leaves[r.bounded(int(l.leaves.size()))];
        const qint64 at = qint64(leaf - 1) * ps;
        // Bytes 3–4 of a b-tree page header hold its cell count, and a leaf's cell pointer array
        // starts at byte 8. Records leaves are never page 1, so there is no 100-byte file header
        // to skip.
        const int cells = int(quint8(f[at + 3])) << 8 | quint8(f[at + 4]);
        const int c = r.bounded(qMax(1, cells));
        // One time in three the pointer is set to 1. Otherwise it is 0..ps+15, which can point
        // past the page's end.
        const quint32 to = r.bounded(3) == 0 ? 1 : quint32(r.bounded(ps + 16));
        put(at + 8 + 2 * c, be(to, 2));
        what << QStringLiteral("page %1 cell %2 -> %3").arg(leaf).arg(c).arg(to);
        break;
    }
    case 5: {
        if (l.firstOverflows.isEmpty())
            break;
        const quint32 target = l.overflows[r.bounded(int(l.overflows.size()))];
        if (r.bounded(2)) {   // a cell's pointer to its chain
            const auto [leaf, first] = l.firstOverflows[r.bounded(int(l.firstOverflows.size()))];
            // A cell's overflow pointer is its last 4 bytes, big-endian. This takes the first
            // place on the leaf where those bytes appear; when none is found, nothing is written,
            // but the line is still reported.
            const qint64 at = f.mid(qint64(leaf - 1) * ps, ps).indexOf(be(first));
            if (at >= 0)
                put(qint64(leaf - 1) * ps + at, be(target));
            what << QStringLiteral("cell on %1: %2 -> %3").arg(leaf).arg(first).arg(target);
        } else {   // an overflow page's next
            const quint32 p = l.overflows[r.bounded(int(l.overflows.size()))];
            // An overflow page's first 4 bytes name its next page. The value written is either
            // another overflow page or the page itself, which makes a loop.
            put(qint64(p - 1) * ps, be(r.bounded(2) ? target : p));
            what << QStringLiteral("next of %1").arg(p);
        }
        break;
    }
    case 6: {
        const quint32 trunk = pageNo(), count = quint32(r.bounded(1, 12));
        // Bytes 32–35 of the file header name the first freelist trunk page and bytes 36–39 the
        // freelist page count.
        put(32, be(trunk) + be(count));
        what << QStringLiteral("trunk %1, %2 pages").arg(trunk).arg(count);
        break;
    }
    case 7:
        // The four cases are: page 1 zeroed, one byte of the 16-byte header string, the page-size
        // field at bytes 16–17, or 8 bytes after the 100-byte file header in page 1's own tree.
        switch (r.bounded(4)) {
        case 0: put(0, QByteArray(ps, '\0')); what << QStringLiteral("zeroed"); break;
        case 1: f[r.bounded(16)] = char(r.bounded(256)); what << QStringLiteral("magic"); break;
        case 2: put(16, be(quint32(r.bounded(65536)), 2)); what << QStringLiteral("page size"); break;
        default:
            for (int i = 0; i < 8; ++i)
                f[100 + r.bounded(ps - 100)] = char(r.bounded(256));
            what << QStringLiteral("8 bytes of its tree");
        }
        break;
    default:
        for (int i = r.bounded(1, 5); i > 0; --i) {
            const quint32 leaf = l.leaves[r.bounded(int(l.leaves.size()))];
            // Flips land in the second half of a leaf page, where cell content grows down from the
            // end.
            const qint64 at = qint64(leaf - 1) * ps + r.bounded(ps / 2, ps);
            const int bit = r.bounded(8);
            f[at] = char(f[at] ^ (1 << bit));
            what << QStringLiteral("%1.%2").arg(at).arg(bit);
        }
    }
    return what.join(QStringLiteral(", "));
}

struct Totals {
    // Record counts summed over all files. falseAlarms counts records named damaged that came back
    // unchanged; exceptions counts files, not individual exceptions.
    qint64 files = 0, held = 0, unchanged = 0, lost = 0, damaged = 0, falseAlarms = 0, unseen = 0, exceptions = 0;
    std::map<int, int> exits;
};

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: tbk_datfix_trial <folder> [files [songs [seed [first]]]]\n");
        return 2;
    }
    // Made absolute because the current folder changes to base and then to trial.
    const QString folder = QFileInfo(args[0]).absoluteFilePath();
    // The defaults are 300 files, 20000 songs, seed 1 and first file 0.
    const int files = args.value(1, QStringLiteral("300")).toInt(), songs = args.value(2, QStringLiteral("20000")).toInt();
    const quint32 seed = args.value(3, QStringLiteral("1")).toUInt();
    const int first = args.value(4, QStringLiteral("0")).toInt();
    const QString base = folder + QStringLiteral("/base"), trial = folder + QStringLiteral("/trial");
    if (!makeBase(base, songs, seed)) {
        std::fprintf(stderr, "cannot make the catalogue in %s\n", qPrintable(base));
        return 2;
    }
    const Rows held = rowsOf(base + QStringLiteral("/tbkdata.dat"));
    const Layout layout = layoutOf(base + QStringLiteral("/tbkdata.dat"));
    QFile original(base + QStringLiteral("/tbkdata.dat"));
    // A base with no readable records is treated the same as one that cannot be opened.
    if (held.empty() || !original.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(original.fileName()));
        return 2;
    }
    const QByteArray bytes = original.readAll();
    std::printf("%zu records on %lld pages of %d bytes, %lld leaves, %lld overflow pages\n", held.size(), layout.pages,
                layout.pageSize, qint64(layout.leaves.size()), qint64(layout.overflows.size()));
    Totals t;
    for (int n = first; n < first + files; ++n) {
        // Each file's generator depends only on seed and n, so file n gets the same damage in any
        // run: with seed 1 and n 7 the generator seed is 100010. That makes `first` enough to
        // repeat one file.
        QRandomGenerator r(seed * 100003u + quint32(n));
        const int kind = r.bounded(int(std::size(kKinds)));
        QByteArray damaged = bytes;
        const QString how = damage(damaged, layout, r, kind);
        // A fresh trial folder for each file; only the damaged songs file and an undamaged copy of
        // the index are placed in it.
        QDir(trial).removeRecursively();
        QDir().mkpath(trial);
        QDir::setCurrent(trial);
        QFile f(QStringLiteral("tbkdata.dat"));
        if (!f.open(QIODevice::WriteOnly) || f.write(damaged) != damaged.size())
            return 2;
        f.close();
        QFile::copy(base + QStringLiteral("/tbkdata.dex"), QStringLiteral("tbkdata.dex"));
        const datfix::Outcome o = datfix::run({QStringLiteral("tbkdata.dat"), QStringLiteral("/E:tbkdata.dex"), QStringLiteral("/K")});
        ++t.files;
        ++t.exits[o.exit];
        t.held += qint64(held.size());
        QStringList exceptions, unseen;
        qint64 unchanged = 0, missing = 0, named = 0, falseAlarms = 0;
        // Any exit outside the four outcomes counts as a refusal, and every held record is then
        // counted as lost.
        if (o.exit != datfix::Done && o.exit != datfix::Repaired && o.exit != datfix::Damaged && o.exit != datfix::Lost) {
            exceptions << QStringLiteral("refused: ") + o.messages.join(QStringLiteral(" / "));
            missing = qint64(held.size());
        } else {
            const Rows kept = rowsOf(QStringLiteral("tbkdata.dat"));
            const QSet<qint64> damagedSet(o.damaged.begin(), o.damaged.end()), lostSet(o.lostNumbers.begin(), o.lostNumbers.end());
            // The lost record names are exact when their count equals the lost count the tool
            // reports.
            const bool exact = o.lost == o.lostNumbers.size();
            // Every held record falls into exactly one class: missing, named damaged, unchanged,
            // or changed but unnamed.
            for (const auto &[rid, values] : held) {
                const auto k = kept.find(rid);
                if (k == kept.end()) {
                    ++missing;
                    // A missing record left unnamed is an exception only when the names claim to
                    // be exact.
                    if (exact && !lostSet.contains(rid))
                        exceptions << QStringLiteral("record %1 missing, not named").arg(rid);
                } else if (damagedSet.contains(rid)) {
                    ++named;
                    // A record named damaged but still identical is counted, not raised as an
                    // exception.
                    falseAlarms += k->second == values;
                } else if (k->second == values) {
                    ++unchanged;
                } else {
                    QStringList columns;
                    for (qsizetype c = 0; c < values.size(); ++c)
                        if (c >= k->second.size() || k->second[c] != values[c])
                            columns << QString::number(c);
                    unseen << QStringLiteral("%1 (column %2)").arg(rid).arg(columns.join(QLatin1Char(',')));
                }
            }
            // Any kept record whose key the undamaged file never held counts as made up.
            for (const auto &[rid, values] : kept)
                if (!held.count(rid))
                    exceptions << QStringLiteral("record %1 made up%2").arg(rid).arg(damagedSet.contains(rid) ? QStringLiteral(" (named damaged)") : QString());
            if (o.lost != missing)
                exceptions << QStringLiteral("lost count %1, %2 missing").arg(o.lost).arg(missing);
            // Lost must match whether anything is missing, Damaged must match "named > 0 and
            // nothing missing", and Done must come with no problems. For example, 0 missing, 3
            // named and exit Repaired is an exception.
            if ((o.exit == datfix::Lost) != (missing > 0) || (o.exit == datfix::Damaged) != (named > 0 && !missing)
                || (o.exit == datfix::Done && !o.problems.isEmpty()))
                exceptions << QStringLiteral("exit %1 with %2 missing, %3 named damaged, %4 problem(s)")
                                  .arg(o.exit).arg(missing).arg(named).arg(o.problems.size());
        }
        t.unchanged += unchanged;
        t.lost += missing;
        t.damaged += named;
        t.falseAlarms += falseAlarms;
        t.unseen += unseen.size();
        t.exceptions += !exceptions.isEmpty();
        std::printf("#%d %s (%s): exit %d, %zu held = %lld unchanged + %lld lost + %lld damaged (%lld of them unchanged) + %lld unseen; %lld problem(s)\n",
                    n, kKinds[kind], qPrintable(how), o.exit, held.size(), unchanged, missing, named, falseAlarms,
                    qint64(unseen.size()), qint64(o.problems.size()));
        // At most 20 unseen records and 10 exceptions are printed per file.
        if (!unseen.isEmpty())
            std::printf("    changed unseen: %s\n", qPrintable(unseen.mid(0, 20).join(QStringLiteral(", "))));
        for (const QString &e : exceptions.mid(0, 10))
            std::printf("    EXCEPTION %s\n", qPrintable(e));
        // Flushed per file so progress shows while a long run is piped.
        std::fflush(stdout);
    }
    std::printf("\n%lld files, %lld records held = %lld unchanged + %lld lost + %lld damaged (%lld of them unchanged) + %lld unseen\n",
                t.files, t.held, t.unchanged, t.lost, t.damaged, t.falseAlarms, t.unseen);
    for (const auto &[exit, count] : t.exits)
        std::printf("exit %d: %d file(s)\n", exit, count);
    std::printf("files with exceptions: %lld\n", t.exceptions);
    return t.exceptions ? 1 : 0;
}
