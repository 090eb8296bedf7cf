#include "impex/importfields.h"

#include "core/programsettings.h"
#include "impex/exportfields.h"
#include "runtime/values/picture.h"
#include "runtime/values/text.h"

#include <algorithm>
#include <vector>

namespace tbk {

namespace {

constexpr int kValueSize = 100;
const QString kTextPicture = QStringLiteral("@S1000");
const QString kNumberPicture = QStringLiteral("@N30.9");
const QString kCategoryTarget = QStringLiteral("MUS:CategoryID");
const QString kCategoryName = QStringLiteral("CAT:Category");

// The export writes dates and times quoted, under these pictures: a column of them that is still
// read as text takes its field's. So does a date column read as numbers, as the export writes
// bare years unquoted and other dates quoted.
void giveExportPicture(ImportColumn &column, const QString &target) {
    const QString picture = defaultExportPicture(target);
    const QChar family = pictureFamily(picture);
    const bool text = column.picture == kTextPicture;
    const bool number = column.picture == kNumberPicture;
    if ((family == QLatin1Char('t') && text) || (family == QLatin1Char('d') && (text || number))) {
        setColumnPicture(column, picture);
        column.exportPicture = true;
    }
}

} // namespace

int ImportFieldLists::columnIndex(const QString &field) const {
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].field == field)
            return i;
    return -1;
}

int ImportFieldLists::firstTargetOf(int column) const {
    if (column < 0 || column >= columns.size())
        return -1;
    for (int i = 0; i < targets.size(); ++i)
        if (targets[i].source == columns[column].field)
            return i;
    return -1;
}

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
    for (const QString &name : importTargetNames())
        out.append({name, {}});
    return out;
}

QString importPictureKind(const QString &picture) { return pictureKind(picture, QStringLiteral("Alpha-num")); }

bool isWindowPicture(const QString &picture) { return picture == kTextPicture || picture == kNumberPicture; }

QString userDatePicture() {
    return DateFormat.empty() ? QStringLiteral("@d17") : datePictureFor(DateFormat.str());
}

void setColumnPicture(ImportColumn &column, const QString &picture) {
    column.picture = picture;
    column.displayPicture = importPictureKind(picture);
    column.exportPicture = false;
}

QList<ImportColumn> columnsOfLine(ImportTransfer &t) {
    QList<ImportColumn> out;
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
        c.value = fit(t.fieldText, kValueSize);
    }
}

bool readImportColumns(ImportTransfer &t, ImportFieldLists &lists) {
    lists.targets = importTargets();
    if (ImportReadLine(t) == 0)
        return false;
    lists.columns = columnsOfLine(t);
    if (ImportReadLine(t) > 0)
        typeColumnsByLine(lists.columns, t);
    ImportRewind(t, true);
    ImportReadLine(t);
    return true;
}

void AssignImportField(ImportFieldLists &lists, int target, int column) {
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
        if (t.assigned())
            continue;
        const QString &name = t.field == kCategoryTarget &&
                                      std::any_of(lists.columns.cbegin(), lists.columns.cend(),
                                                  [](const ImportColumn &c) { return sameText(c.value, kCategoryName); })
                                  ? kCategoryName
                                  : t.field;
        for (ImportColumn &c : lists.columns)
            if (sameText(c.value, name)) {
                t.source = c.field;
                giveExportPicture(c, t.field);
                break;
            }
    }
}

QStringList chooseDatePictures(ImportTransfer &t, ImportFieldLists &lists) {
    struct Choice {
        int column = 0;
        QStringList pictures;
        std::vector<qint64> unread;   // values each picture could not read
    };
    std::vector<Choice> choices;
    std::vector<int> choiceOf(size_t(lists.columns.size()), -1);
    const QString own = userDatePicture();
    for (int c = 0; c < lists.columns.size(); ++c) {
        const ImportColumn &column = lists.columns[c];
        // One the user has since left without a field keeps its picture: it feeds nothing.
        if (!column.exportPicture || pictureFamily(column.picture) != QLatin1Char('d') || lists.firstTargetOf(c) < 0)
            continue;
        Choice choice{c, {column.picture}, {}};
        for (const QString &p : {own, QStringLiteral("@d6")})
            if (pictureFamily(p) == QLatin1Char('d') && !choice.pictures.contains(p))
                choice.pictures << p;
        choice.unread.assign(size_t(choice.pictures.size()), 0);
        choiceOf[size_t(c)] = int(choices.size());
        choices.push_back(std::move(choice));
    }
    if (choices.empty())
        return {};
    const int lastColumn = choices.back().column;
    ImportRewind(t, true);
    ImportReadLine(t);   // the names Auto went by
    while (ImportReadLine(t) > 0) {
        for (int c = 0; c <= lastColumn && ImportNextField(t) != 0; ++c) {
            if (choiceOf[size_t(c)] < 0 || isNumericText(t.fieldText) || clippedLength(t.fieldText) == 0)
                continue;
            Choice &choice = choices[size_t(choiceOf[size_t(c)])];
            for (int p = 0; p < choice.pictures.size(); ++p)
                if (!parsePicture(choice.pictures[p], t.fieldText, BareYearDays::Taken))
                    ++choice.unread[size_t(p)];
        }
    }
    ImportRewind(t, true);
    ImportReadLine(t);
    QStringList unreadable;
    for (const Choice &choice : choices) {
        const auto best = std::min_element(choice.unread.cbegin(), choice.unread.cend());
        ImportColumn &column = lists.columns[choice.column];
        setColumnPicture(column, choice.pictures[int(best - choice.unread.cbegin())]);
        column.exportPicture = true;
        if (*best > 0) {
            const int target = lists.firstTargetOf(choice.column);
            unreadable << QStringLiteral("%1 (%2)").arg(column.field, lists.targets[target].field);
        }
    }
    return unreadable;
}

} // namespace tbk
