#include "runtime/expr/fieldnames.h"

#include "runtime/data/datafile.h"
#include "runtime/data/schema.h"

#include <algorithm>

namespace tbk::expr {

namespace {

bool isText(const data::FieldDecl &f) { return f.kind == data::FieldKind::Text || f.kind == data::FieldKind::Memo; }

QString rowColumn(const data::DataFile &row, int field) {
    return row.schemaName() + QStringLiteral(".records.") +
           data::DataFile::columnName(row.structure().fields()[size_t(field)]);
}

// The rows of `row`'s table whose record of a one-field unique lookup passes the condition, or
// that have one at all when it is blank.
QString lookupRowsSql(const data::DataFile &row, const Lookup &lookup, const LookupRows &q) {
    const data::DataFile &file = lookup.key->file();
    if (row.schemaName().isEmpty() || file.schemaName().isEmpty())
        return {};
    const int link = lookup.from.front();
    const data::FieldDecl &to = file.structure().fields()[size_t(lookup.key->decl().fields.front())];
    const QString collate = isText(to) ? QStringLiteral(" COLLATE TBKTEXT") : QString();
    // A blank link finds no record, whatever the file holds.
    QStringList inner{QStringLiteral("j.") + data::DataFile::columnName(to) +
                      (isText(to) ? QStringLiteral(" <> ''") + collate : QStringLiteral(" <> 0"))};
    if (!q.seekColumn.isEmpty()) {
        const QString in = q.seekText ? QStringLiteral(" COLLATE TBKTEXT") : QString();
        inner << QStringLiteral("%1 >= ?%2 AND %1 %3 ?%2").arg(q.seekColumn, in, q.seekOpen ? QStringLiteral("<") : QStringLiteral("<="));
        // SQLite takes a key that leaves blanks out only with its condition written down; a range
        // without the blank value holds it anyway. Unqualified, the names are the record's (j).
        for (const data::KeyDecl &k : file.structure().keys())
            if (k.excludesBlanks() &&
                QStringLiteral("j.") + data::DataFile::columnName(file.structure().fields()[size_t(k.fields.front())]) == q.seekColumn)
                inner << data::schema::inKeyCondition(file.structure(), k);
    }
    if (!q.condition.isEmpty())
        inner << QLatin1Char('(') + q.condition + QLatin1Char(')');
    const QString records = QStringLiteral("(SELECT j.%1 FROM %2.records AS j WHERE %3)")
                                .arg(data::DataFile::columnName(to), file.schemaName(), inner.join(QStringLiteral(" AND ")));
    const QString outer = rowColumn(row, link);
    if (!q.whole)
        return QStringLiteral("((+%1)%2 IN %3)").arg(outer, collate, records);
    QStringList terms{QStringLiteral("(%1%2 IN %3)").arg(outer, collate, records)};
    // The rows' own key on the link field, where it leaves blanks out, as above: a passing row's
    // link is never blank.
    for (const data::KeyDecl &k : row.structure().keys())
        if (k.excludesBlanks() && k.fields.front() == link)
            terms << data::schema::inKeyCondition(row.structure(), k);
    return QLatin1Char('(') + terms.join(QStringLiteral(" AND ")) + QLatin1Char(')');
}

// The looked-up record's field for the row of `row`'s table, its cleared value when there is
// none: a subquery through the lookup's key. Names the schemas as they are now.
QString lookedUpSql(const data::DataFile &row, const Lookup &lookup, int index) {
    const data::DataFile &file = lookup.key->file();
    if (row.schemaName().isEmpty() || file.schemaName().isEmpty())
        return {};
    const auto &rowFields = row.structure().fields();
    const auto &fields = file.structure().fields();
    const std::vector<int> &keyFields = lookup.key->decl().fields;
    const QString collate = QStringLiteral(" COLLATE TBKTEXT");
    QStringList where;
    for (size_t i = 0; i < lookup.from.size() && i < keyFields.size(); ++i) {
        const data::FieldDecl &from = rowFields[size_t(lookup.from[i])];
        const data::FieldDecl &to = fields[size_t(keyFields[i])];
        const QString outer = rowColumn(row, lookup.from[i]);
        if (i == 0)
            where << outer + (isText(from) ? QStringLiteral(" <> ''") + collate : QStringLiteral(" <> 0"));
        where << QStringLiteral("j.") + data::DataFile::columnName(to) + QStringLiteral(" = ") + outer +
                     (isText(to) ? collate : QString());
    }
    // SQLite seeks a key that leaves blanks out only with its condition written down, which a
    // record found by a link that is not blank meets anyway. Unqualified, the names are j's.
    if (lookup.key->decl().excludesBlanks())
        where << data::schema::inKeyCondition(file.structure(), lookup.key->decl());
    const data::FieldDecl &f = fields[size_t(index)];
    return QStringLiteral("COALESCE((SELECT j.%1 FROM %2.records AS j WHERE %3 ORDER BY j._rid LIMIT 1), %4)")
        .arg(data::DataFile::columnName(f), file.schemaName(), where.join(QStringLiteral(" AND ")),
             isText(f) ? QStringLiteral("''") : QStringLiteral("0"));
}

} // namespace

std::optional<Binding> DeclaredFields::resolve(const QString &name) const {
    const data::FieldRef ref = data::findField(name);
    if (!ref.valid())
        return std::nullopt;
    const data::RecordBuffer *file = ref.file();
    const int index = ref.index();
    Binding b;
    if (ref.isText()) {
        b.type = Type::Text;
        b.get = [file, index] { return Value(file->cell(index).s); };
    } else {
        b.type = Type::Number;
        b.get = [file, index] { return Value(double(file->cell(index).n)); };
    }
    if (file_ && file == file_) {
        b.perRow = true;
        b.sqlColumn = data::DataFile::columnName(file->structure().fields()[size_t(index)]);
    } else if (std::find(joined_.begin(), joined_.end(), file) != joined_.end()) {
        b.perRow = true;
        const auto lookup = std::find_if(lookups_.begin(), lookups_.end(), [file](const Lookup &l) {
            return static_cast<const data::RecordBuffer *>(&l.key->file()) == file;
        });
        if (file_ && lookup != lookups_.end()) {
            b.sql = [row = file_, l = *lookup, index] { return lookedUpSql(*row, l, index); };
            const data::KeyDecl &k = lookup->key->decl();
            if (k.unique() && k.fields.size() == 1 && lookup->from.size() == 1) {
                b.lookedUp = file;
                b.lookupColumn = QStringLiteral("j.") + data::DataFile::columnName(file->structure().fields()[size_t(index)]);
                b.lookupRows = [row = file_, l = *lookup](const LookupRows &q) { return lookupRowsSql(*row, l, q); };
            }
        }
    }
    return b;
}

} // namespace tbk::expr
