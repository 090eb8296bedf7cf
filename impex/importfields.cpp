/*
 * Builds and maintains the import window's two lists: the file's columns and the song fields they
 * can be assigned to. It reads them from the first lines through the ImportTransfer reader. Each
 * step relies on the record and field position that ImportReadLine and ImportNextField keep in the
 * transfer. The expected order is readImportColumns, then AutoAssignImportFields, which marks
 * matched date and time columns with exportPicture, then chooseDatePictures, which scans the data
 * lines of only those columns, then tellChosenDatePictures. readImportColumns and
 * chooseDatePictures each rewind the file and leave the first line in the record for
 * showLineValues.
 */
#include "impex/importfields.h"

#include "core/programsettings.h"
#include "impex/exportfields.h"
#include "runtime/threads/messagebox.h"
#include "runtime/values/dates.h"
#include "runtime/values/picture.h"
#include "runtime/values/text.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace tbk {

namespace {

// Shown values are cut to this many characters by fit; the header line's values are also what Auto
// matches target names against.
constexpr int kValueSize = 100;
const QString kTextPicture = QStringLiteral("@S1000");
const QString kNumberPicture = QStringLiteral("@N30.9");
const QString kCategoryTarget = QStringLiteral("MUS:CategoryID");
const QString kCategoryName = QStringLiteral("CAT:Category");

// The export writes dates and times quoted, under these pictures: a column of them that is still
// read as text takes its field's. So does a date column read as numbers, as the export writes
// bare years unquoted and other dates quoted.
void giveExportPicture(ImportColumn &column, const QString &target) {
    // Family 't' is a time picture and 'd' a date picture; only the window's own text or number
    // picture is replaced, so a picture the user entered is kept.
    const QString picture = defaultExportPicture(target);
    const QChar family = pictureFamily(picture);
    const bool text = column.picture == kTextPicture;
    const bool number = column.picture == kNumberPicture;
    if ((family == QLatin1Char('t') && text) || (family == QLatin1Char('d') && (text || number))) {
        setColumnPicture(column, picture);
        // Set after setColumnPicture, which always clears the flag.
        column.exportPicture = true;
    }
}

} // namespace

// Linear search by name; the first match wins, and -1 means no column has that name.
int ImportFieldLists::columnIndex(const QString &field) const {
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].field == field)
            return i;
    return -1;
}

// Several targets may share one column, so this is the lowest-indexed target whose source names
// the column; an out-of-range column gives -1.
int ImportFieldLists::firstTargetOf(int column) const {
    if (column < 0 || column >= columns.size())
        return -1;
    for (int i = 0; i < targets.size(); ++i)
        if (targets[i].source == columns[column].field)
            return i;
    return -1;
}

// Goes through the stored source name, so a target whose source names no current column also gives
// -1.
int ImportFieldLists::columnOf(int target) const {
    return target < 0 || target >= targets.size() || !targets[target].assigned() ? -1
                                                                                : columnIndex(targets[target].source);
}

bool ImportFieldLists::anyAssigned() const {
    for (const ImportTarget &t : targets)
        if (t.assigned())
            return true;
    return false;
}

// Built once; target indices everywhere else are positions in this list.
const QStringList &importTargetNames() {
    static const QStringList names{
        "MUS:Artist", "MUS:Title", "MUS:Mix", "MUS:Album", "MUS:Media", "MUS:FileNumber",
        "MUS:ReleaseDate", "MUS:CategoryID", "MUS:ChartNumber", "MUS:TrackNumber", "MUS:Side",
        "MUS:Time", "MUS:UserDefinedKeyField", "MUS:AdditionalInformation1",
        "MUS:AdditionalInformation2", "MUS:AdditionalInformation3", "MUS:BeatsPerMinute",
        "MUS:Style", "MUS:Recording", "MUS:Composer", "MUS:PerformanceNotes", "MUS:LastPlayed",
        "MUS:Skips", "MUS:EndType", "MUS:InOut", "MUS:Notes", "MUS:Rating", "MUS:Live",
        "MUS:DoNotPlay",
    };
    return names;
}

QList<ImportTarget> importTargets() {
    QList<ImportTarget> out;
    // Every target starts with an empty source, which is what assigned() treats as unassigned.
    for (const QString &name : importTargetNames())
        out.append({name, {}});
    return out;
}

// Text pictures are shown under the kind name "Alpha-num".
QString importPictureKind(const QString &picture) { return pictureKind(picture, QStringLiteral("Alpha-num")); }

bool isWindowPicture(const QString &picture) { return picture == kTextPicture || picture == kNumberPicture; }

QString userDatePicture() {
    // With no date format chosen, the fallback picture is used.
    return DateFormat.empty() ? QStringLiteral("@d17") : datePictureFor(DateFormat.str());
}

void setColumnPicture(ImportColumn &column, const QString &picture) {
    column.picture = picture;
    column.displayPicture = importPictureKind(picture);
    // Any picture set here counts as the user's or the window's; callers that mean the export's
    // picture set the flag again afterwards.
    column.exportPicture = false;
}

QList<ImportColumn> columnsOfLine(ImportTransfer &t) {
    QList<ImportColumn> out;
    // A 0 from ImportNextField ends the line; names count from 1 in field order, so the third
    // field becomes "Field_3".
    while (ImportNextField(t) != 0) {
        ImportColumn c;
        c.field = QStringLiteral("Field_%1").arg(out.size() + 1);
        c.value = fit(t.fieldText, kValueSize);
        setColumnPicture(c, kTextPicture);
        out.append(c);
    }
    return out;
}

void typeColumnsByLine(QList<ImportColumn> &columns, ImportTransfer &t) {
    for (ImportColumn &c : columns) {
        // Kind 1 is a quoted field and 2 an unquoted one; when the second line ends first, the
        // remaining columns stay text, and extra fields in it are ignored.
        const int kind = ImportNextField(t);
        if (kind == 0)
            return;
        if (kind == 2)
            setColumnPicture(c, kNumberPicture);
    }
}

void showLineValues(QList<ImportColumn> &columns, ImportTransfer &t) {
    for (ImportColumn &c : columns) {
        if (ImportNextField(t) == 0)
            return;
        // A field is consumed per column, so values line up by position.
        c.value = fit(t.fieldText, kValueSize);
    }
}

bool readImportColumns(ImportTransfer &t, ImportFieldLists &lists) {
    lists.targets = importTargets();
    if (ImportReadLine(t) == 0)
        return false;
    lists.columns = columnsOfLine(t);
    // A one-line file leaves every column text.
    if (ImportReadLine(t) > 0)
        typeColumnsByLine(lists.columns, t);
    // Rewinding and re-reading the first line puts the header back in the record, as callers of
    // showLineValues expect; the second read's result is not needed because the first succeeded.
    ImportRewind(t, true);
    ImportReadLine(t);
    return true;
}

void AssignImportField(ImportFieldLists &lists, int target, int column) {
    // Out-of-range indices are ignored; the name is stored rather than the index, and assigning
    // again replaces the target's column.
    if (target < 0 || target >= lists.targets.size() || column < 0 || column >= lists.columns.size())
        return;
    lists.targets[target].source = lists.columns[column].field;
}

void UnassignImportField(ImportFieldLists &lists, int target) {
    if (target >= 0 && target < lists.targets.size())
        lists.targets[target].source.clear();
}

void AutoAssignImportFields(ImportFieldLists &lists) {
    for (ImportTarget &t : lists.targets) {
        // Existing assignments are kept, so running Auto again only fills the gaps.
        if (t.assigned())
            continue;
        // Only the category target switches names, and only when some column's header is
        // "CAT:Category"; otherwise it looks for its own field name.
        const QString &name = t.field == kCategoryTarget &&
                                      std::any_of(lists.columns.cbegin(), lists.columns.cend(),
                                                  [](const ImportColumn &c) { return sameText(c.value, kCategoryName); })
                                  ? kCategoryName
                                  : t.field;
        for (ImportColumn &c : lists.columns)
            if (sameText(c.value, name)) {
                t.source = c.field;
                // The picture follows the target's field, not the header that matched.
                giveExportPicture(c, t.field);
                break;
            }
    }
}

QStringList autoDatePictures(const QString &target) {
    QStringList out;
    // Non-date pictures (the export's picture for a time target, say) are dropped, and so are
    // repeats, such as the user's format when it equals the export's.
    for (const QString &p : {defaultExportPicture(target), userDatePicture(), QStringLiteral("@d6"), QStringLiteral("@d10-")})
        if (pictureFamily(p) == QLatin1Char('d') && !out.contains(p))
            out << p;
    return out;
}

ChosenDatePictures chooseDatePictures(ImportTransfer &t, ImportFieldLists &lists) {
    struct Choice {
        int column = 0;
        QStringList pictures;
        bool years = false;                    // stored as years: only the year tells dates apart
        std::vector<qint64> unread;            // values each picture could not read
        std::vector<std::vector<bool>> apart;  // two pictures read a value as different dates
    };
    std::vector<Choice> choices;
    // Maps each column index to its entry in choices, or -1 for columns not being chosen.
    std::vector<int> choiceOf(size_t(lists.columns.size()), -1);
    const bool yearOnly = yearOnlyDates();
    for (int c = 0; c < lists.columns.size(); ++c) {
        const ImportColumn &column = lists.columns[c];
        const int target = lists.firstTargetOf(c);
        // One the user has since left without a field keeps its picture: it feeds nothing.
        if (!column.exportPicture || pictureFamily(column.picture) != QLatin1Char('d') || target < 0)
            continue;
        // The years flag starts from the program setting and is cleared below when the column also
        // feeds a target other than the release date.
        Choice choice{c, autoDatePictures(lists.targets[target].field), yearOnly, {}, {}};
        for (const ImportTarget &other : lists.targets)
            if (other.source == column.field && other.field != QLatin1String("MUS:ReleaseDate"))
                choice.years = false;
        const size_t n = size_t(choice.pictures.size());
        choice.unread.assign(n, 0);
        // apart[p][q] records whether pictures p and q ever disagreed on a value.
        choice.apart.assign(n, std::vector<bool>(n, false));
        choiceOf[size_t(c)] = int(choices.size());
        choices.push_back(std::move(choice));
    }
    // Returning here leaves the file and record untouched.
    if (choices.empty())
        return {};
    // Choices are pushed in column order, so no field past this one needs reading.
    const int lastColumn = choices.back().column;
    ImportRewind(t, true);
    ImportReadLine(t);   // the names Auto went by
    std::vector<std::optional<qint64>> read;
    while (ImportReadLine(t) > 0) {
        for (int c = 0; c <= lastColumn && ImportNextField(t) != 0; ++c) {
            // Numeric-looking and blank values count as neither read nor unread.
            if (choiceOf[size_t(c)] < 0 || isNumericText(t.fieldText) || clippedLength(t.fieldText) == 0)
                continue;
            Choice &choice = choices[size_t(choiceOf[size_t(c)])];
            read.assign(size_t(choice.pictures.size()), std::nullopt);
            bool any = false;
            for (int p = 0; p < choice.pictures.size(); ++p)
                if (const std::optional<QVariant> day = parsePicture(choice.pictures[p], t.fieldText, BareYearDays::Taken)) {
                    // In years mode every read except a bare year is reduced to its year, so
                    // pictures that differ only in day or month are not counted as apart.
                    read[size_t(p)] = choice.years && !isBareYear(day->toInt()) ? yearOf(day->toInt()) : day->toLongLong();
                    any = true;
                }
            for (size_t p = 0; p < read.size(); ++p) {
                // A year is read by whichever picture reads its date.
                if (!read[p] && !(choice.years && any))
                    ++choice.unread[p];
                for (size_t q = 0; q < read.size(); ++q)
                    if (read[p] && read[q] && *read[p] != *read[q])
                        choice.apart[p][q] = true;
            }
        }
    }
    // Puts the header back in the record, as readImportColumns left it.
    ImportRewind(t, true);
    ImportReadLine(t);
    const QString own = userDatePicture();
    ChosenDatePictures out;
    for (const Choice &choice : choices) {
        // The first picture in list order with the fewest unread values is taken, unless the
        // user's own format ties with it.
        const qint64 fewest = *std::min_element(choice.unread.cbegin(), choice.unread.cend());
        size_t taken = 0;
        while (choice.unread[taken] != fewest)
            ++taken;
        const qsizetype ownAt = choice.pictures.indexOf(own);
        if (ownAt >= 0 && choice.unread[size_t(ownAt)] == fewest)
            taken = size_t(ownAt);
        ImportColumn &column = lists.columns[choice.column];
        setColumnPicture(column, choice.pictures[qsizetype(taken)]);
        column.exportPicture = true;
        const QString name =
            QStringLiteral("%1 (%2)").arg(column.field, lists.targets[lists.firstTargetOf(choice.column)].field);
        // A nonzero count means even the best picture leaves some values unread.
        if (fewest > 0)
            out.unread << name;
        for (size_t p = 0; p < choice.unread.size(); ++p)
            if (choice.unread[p] == fewest && choice.apart[taken][p]) {
                out.twoWays << QStringLiteral("%1 is read as %2").arg(name, column.picture);
                break;
            }
    }
    return out;
}

void tellChosenDatePictures(const ChosenDatePictures &chosen) {
    // Each list gives its own warning, shown only when that list has entries.
    if (!chosen.unread.isEmpty())
        message(QStringLiteral("No date picture reads every value of %1. The values it cannot read will be imported "
                               "as no date, unless you give the column its picture with the Picture button.")
                    .arg(chosen.unread.join(QStringLiteral(", "))),
                QStringLiteral("Dates Not Read"), MessageIcon::Exclamation);
    if (!chosen.twoWays.isEmpty())
        message(QStringLiteral("Another date picture would read other dates: %1. If the file does not write its "
                               "dates so, give the column its picture with the Picture button.")
                    .arg(chosen.twoWays.join(QStringLiteral(", "))),
                QStringLiteral("Dates Read Two Ways"), MessageIcon::Exclamation);
}

} // namespace tbk
