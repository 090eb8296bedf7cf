// Bringing a file of an older registration to the declared layout.
#include "runtime/data/datafile.h"
#include "runtime/data/driver.h"
#include "runtime/data/schema.h"

#include <QFileInfo>
#include <QMap>

namespace tbk::data {

namespace {

// What the file holds now: registration stays -1 when its meta table has no registration row,
// which upgrade() then refuses.
struct OldLayout {
    int registration = -1;
    QMap<QString, QString> columns;   // lower-case name -> name as stored
};

// False only when a statement cannot be prepared. A step that yields no row just leaves the field
// as it was.
bool readOldLayout(const QString &alias, const QString &label, OldLayout &out) {
    sqlite3_stmt *st = driver::prepare(
        QStringLiteral("SELECT value FROM %1.tbk_meta WHERE name='registration'").arg(alias), label);
    if (!st)
        return false;
    if (driver::step(st, label) == SQLITE_ROW)
        out.registration = sqlite3_column_int(st, 0);
    sqlite3_reset(st);
    st = driver::prepare(QStringLiteral("SELECT name FROM pragma_table_info('records',?)"), label);
    if (!st)
        return false;
    const QByteArray a = alias.toUtf8();
    sqlite3_bind_text(st, 1, a.constData(), int(a.size()), SQLITE_TRANSIENT);
    while (driver::step(st, label) == SQLITE_ROW) {
        const QString n = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        // Keyed in lower case so that declared field names find their old columns whatever their
        // case.
        out.columns.insert(n.toLower(), n);
    }
    sqlite3_reset(st);
    return true;
}

} // namespace

bool DataFile::upgrade() {
    if (!checkClosedOutsideTransaction())
        return false;
    if (!QFileInfo::exists(fullPath())) {
        setError(FileNotFound, label_);
        return false;
    }
    return withExclusiveAttach([&]() -> bool {
        if (verifyLayout())
            return true;   // already in the declared layout
        // Only a layout mismatch leads to a rebuild; any other failure of verifyLayout() is
        // returned with its error.
        if (errorCode() != InvalidRecordDeclaration && errorCode() != InvalidKeyFile)
            return false;
        OldLayout old;
        if (!readOldLayout(alias_, label_, old))
            return false;
        // No registration, one newer than the declared one, or no _rid column: the file cannot be
        // brought to this layout.
        if (old.registration < 0 || old.registration > structure_->registration()
            || !old.columns.contains(QStringLiteral("_rid"))) {
            setError(InvalidRecordDeclaration, label_);
            return false;
        }
        // Copy every declared field that the old file has, by name; the rest start blank.
        QStringList into{QStringLiteral("_rid"), QStringLiteral("_ver")};
        // An old file without _ver gives every record version 0.
        QStringList from{QStringLiteral("_rid"), old.columns.contains(QStringLiteral("_ver")) ? QStringLiteral("_ver") : QStringLiteral("0")};
        for (const FieldDecl &f : structure_->fields()) {
            const auto it = old.columns.constFind(f.name.toLower());
            if (it == old.columns.constEnd())
                continue;
            const QString src = QLatin1Char('"') + *it + QLatin1Char('"');
            into << schema::column(f);
            switch (f.kind) {
            case FieldKind::Text:
                // Text is cut to the declared size and its trailing blanks dropped; NULL becomes
                // ''. With size 3, 'abcde' becomes 'abc' and 'a  ' becomes 'a'.
                from << QStringLiteral("rtrim(substr(CAST(coalesce(%1,'') AS TEXT),1,%2))").arg(src).arg(f.size);
                break;
            case FieldKind::Memo:
                // Memo keeps trailing blanks.
                from << QStringLiteral("substr(CAST(coalesce(%1,'') AS TEXT),1,%2)").arg(src).arg(f.size);
                break;
            default:
                // Other kinds are stored as integers, with NULL becoming 0.
                from << QStringLiteral("CAST(coalesce(%1,0) AS INTEGER)").arg(src);
                break;
            }
        }
        QStringList sql{QStringLiteral("BEGIN")};
        sql << QStringLiteral("DROP TABLE IF EXISTS %1.records_new").arg(alias_);
        sql << schema::createTable(*structure_, alias_, QStringLiteral("records_new"));
        sql << QStringLiteral("INSERT INTO %1.records_new(%2) SELECT %3 FROM %1.records")
                   .arg(alias_, into.join(QLatin1Char(',')), from.join(QLatin1Char(',')));
        sql << QStringLiteral("DROP TABLE %1.records").arg(alias_);
        sql << QStringLiteral("ALTER TABLE %1.records_new RENAME TO records").arg(alias_);
        // The position where the index statements begin in the script is passed to runScript.
        const qsizetype firstKey = sql.size();
        for (const KeyDecl &k : structure_->keys())
            sql << schema::createIndex(*structure_, alias_, k);
        sql << schema::keepCount(alias_);   // the triggers went with the old table
        // Statements are finalized around the script, because it drops and renames the table they
        // may refer to.
        driver::finalizeAll();
        const bool ok = runScript(sql, firstKey);
        driver::finalizeAll();
        if (!ok)
            return false;
        // The script's BEGIN is still open, so the new registration is written in the same
        // transaction. On a failure everything is rolled back, and the old table stays.
        if (const int rc = schema::writeMeta(driver::db(), *structure_, alias_); rc != SQLITE_OK) {
            driver::fail(rc, label_);
            sqlite3_exec(driver::db(), "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
        return driver::commitOrRollback(label_);
    });
}

} // namespace tbk::data
