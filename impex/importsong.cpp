#include "impex/importsong.h"

#include "core/datafiles.h"
#include "core/programsettings.h"
#include "runtime/values/dates.h"
#include "runtime/values/picture.h"
#include "runtime/threads/messagebox.h"
#include "runtime/values/text.h"

#include <cmath>
#include <limits>

namespace tbk {

using namespace tbk::data;

namespace {

constexpr int kCategoryNameSize = 30;
// Lines named for each column's values not kept.
constexpr int kUnkeptLinesNamed = 5;

// A lone "d" stays as it is written.
const struct {
    const char *letters;
    const char *media;
} kCassettes[] = {
    {"D", "Cassette (DBX)"},
    {"Cc", "Cassette (Dolby C)"},
    {"Bb", "Cassette (Dolby B)"},
};

// The identifier a whole number names, when the text is nothing but one.
std::optional<qint64> wholeNumber(const QString &text) {
    if (!isNumericText(text))
        return std::nullopt;
    const double n = numericValue(text);
    if (n < 1 || n != std::floor(n) || n > 1e15)
        return std::nullopt;
    return qint64(n);
}

// The year a text of nothing but digits names, 0 when it is none.
qint32 plainYear(const QString &text) {
    const QString digits = text.trimmed();
    if (digits.isEmpty() || digits.size() > 4)
        return 0;
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    const qint32 year = digits.toInt();
    return isBareYear(year) ? year : 0;
}

// The media list's own name for a media text; one it lacks is added to it. A failed add gives no
// name and sets `addFailed`, the error kept.
QString listedMedia(const QString &name, bool &addFailed) {
    MED.clear();
    MED.Media = name;
    if (MED.get(MED.KeyMedia))
        return MED.Media.str();
    MED.clear();
    MED.Media = name;
    if (MED.add())
        return MED.Media.str();
    addFailed = true;
    return {};
}

// What a text was found or added as, looked up once: a look-up whose add failed is tried again.
template <typename T>
T lookedUp(QHash<QString, T> &known, const QString &text, bool &addFailed, T (*look)(const QString &, bool &)) {
    const auto found = known.constFind(text);
    if (found != known.cend())
        return *found;
    bool failed = false;
    const T value = look(text, failed);
    if (failed)
        addFailed = true;
    else
        known.insert(text, value);
    return value;
}

qint64 nextCategoryId() {
    CAT.set(CAT.KeyCategoryID);
    return CAT.previous() ? CAT.CategoryID.value() + 1 : 1;
}

} // namespace

qint32 importCategoryId(const QString &text, bool &addFailed) {
    const QString name = fit(text, kCategoryNameSize);
    if (name.isEmpty())
        return 0;
    CAT.clear();
    CAT.Category = name;
    if (CAT.get(CAT.KeyCategory))
        return numberInRange<qint32>(double(CAT.CategoryID.value()));
    // What the export writes for a song without one.
    if (name == QLatin1String("0"))
        return 0;
    if (const std::optional<qint64> id = wholeNumber(name)) {
        CAT.CategoryID = *id;
        if (CAT.CategoryID.value() == *id && CAT.get(CAT.KeyCategoryID))
            return numberInRange<qint32>(double(*id));
    }
    const qint64 id = nextCategoryId();
    CAT.clear();
    CAT.CategoryID = id;
    CAT.Category = name;
    if (!CAT.add()) {
        addFailed = true;
        return 0;
    }
    return numberInRange<qint32>(double(id));
}

SongBuilder::SongBuilder(const ImportFieldLists &lists) : yearOnly_(yearOnlyDates()) {
    // As the user writes dates, then as many programs do.
    const QString own = userDatePicture();
    if (pictureFamily(own) == QLatin1Char('d'))
        datePictures_ << own;
    datePictures_ << QStringLiteral("@d10-");
    if (yearOnly_)
        yearPictures_ = autoDatePictures(QStringLiteral("MUS:ReleaseDate"));
    for (int c = 0; c < lists.columns.size(); ++c) {
        const ImportColumn &from = lists.columns[c];
        Column column;
        column.picture = clip(from.picture);
        column.given = isWindowPicture(column.picture);
        const QChar family = pictureFamily(column.picture);
        column.shortTimes = from.exportPicture && family == QLatin1Char('t');
        column.numbers = from.exportPicture && family == QLatin1Char('d');
        column.times = family == QLatin1Char('t');
        for (const ImportTarget &target : lists.targets) {
            if (target.source != lists.columns[c].field)
                continue;
            const FieldRef ref = MUS.field(target.field);
            if (!ref.valid())
                continue;
            Feed f;
            f.field = ref.index();
            f.text = ref.isText();
            f.byte = ref.kind() == FieldKind::Byte;
            f.size = ref.size();
            f.category = f.field == MUS.CategoryID.index();
            f.releaseDate = f.field == MUS.ReleaseDate.index();
            f.date = f.releaseDate || f.field == MUS.LastPlayed.index();
            f.time = f.field == MUS.Time.index();
            f.unkept = int(feeds_.size());
            feeds_ << QStringLiteral("%1 to %2").arg(from.field, target.field);
            column.years = column.years || f.releaseDate;
            column.feeds.push_back(f);
        }
        columns_.push_back(std::move(column));
    }
    while (!columns_.empty() && columns_.back().feeds.empty())
        columns_.pop_back();
}

std::optional<qint32> SongBuilder::yearOfDate(const Column &column, const QString &text) const {
    // A number keeps its meaning: a bare year, or a day.
    if (text.trimmed().isEmpty() || isNumericText(text))
        return std::nullopt;
    if (!column.given && pictureFamily(column.picture) == QLatin1Char('d'))
        if (const std::optional<QVariant> day = parsePicture(column.picture, text, BareYearDays::Taken))
            return isBareYear(day->toInt()) ? day->toInt() : yearOf(day->toInt());
    for (const QString &picture : yearPictures_)
        if (const std::optional<QVariant> day = parsePicture(picture, text))
            return yearOf(day->toInt());
    return std::nullopt;
}

std::optional<qint32> SongBuilder::dateOf(const QString &text) const {
    for (const QString &picture : datePictures_)
        if (const std::optional<QVariant> day = parsePicture(picture, text))
            return day->toInt();
    return std::nullopt;
}

std::optional<double> SongBuilder::numberOf(const Column &column, const Feed &f, ImportTransfer &t) const {
    const QString &text = t.fieldText;
    if (column.given) {
        if (isNumericText(text))
            return numericValue(text);
        if (text.trimmed().isEmpty())
            return 0.0;
        if (f.time && text.contains(QLatin1Char(':'))) {
            const std::optional<QVariant> time = parsePicture(QStringLiteral("@t4"), shortTimeText(text));
            if (!time)
                return std::nullopt;
            return time->toInt() == kTimeOfMidnight ? 0.0 : time->toDouble();
        }
        if (f.date) {
            const std::optional<qint32> day = dateOf(text);
            if (!day)
                return std::nullopt;
            return double(*day);
        }
        return std::nullopt;
    }
    if (!ImportDeformatField(t, column.picture))
        return std::nullopt;
    if (text.trimmed().isEmpty())
        return 0.0;
    if (!isNumericText(text))
        return std::nullopt;
    const double n = numericValue(text);
    // "00:00:00" is a song without a time, not one of no length.
    return column.times && f.time && n == kTimeOfMidnight ? 0.0 : n;
}

void SongBuilder::note(ImportTransfer &t, const Feed &f, Unkept what) const {
    if (t.unkept.size() < size_t(feeds_.size())) {
        const size_t had = t.unkept.size();
        t.unkept.resize(size_t(feeds_.size()));
        for (size_t i = had; i < t.unkept.size(); ++i)
            t.unkept[i].feed = feeds_[qsizetype(i)];
    }
    UnkeptValues &u = t.unkept[size_t(f.unkept)];
    ++(what == Unkept::Unreadable ? u.unreadable : what == Unkept::Clamped ? u.clamped : u.cut);
    if (u.lines.size() < kUnkeptLinesNamed)
        u.lines << t.lineNumber;
}

bool SongBuilder::build(ImportTransfer &t) {
    bool addFailed = false;
    MUS.clear();
    for (const Column &column : columns_) {
        if (ImportNextField(t) == 0)
            break;
        if (column.shortTimes)
            t.fieldText = shortTimeText(t.fieldText);
        else if (column.numbers && isNumericText(t.fieldText))
            t.fieldDeformatted = true;
        // Seen before a date picture reads the text.
        const qint32 year = column.years ? plainYear(t.fieldText) : 0;
        const QString typed = t.fieldText;
        for (const Feed &f : column.feeds) {
            Cell &cell = MUS.cell(f.field);
            if (f.releaseDate && year != 0) {
                // January 1 of the years up to 1809 shares its day number with a bare year.
                const qint32 january = dayNumber(year, 1, 1);
                cell.n = yearOnly_ || january <= kLastBareYear ? year : january;
                continue;
            }
            if (f.releaseDate && yearOnly_) {
                if (const std::optional<qint32> y = yearOfDate(column, typed)) {
                    cell.n = *y;
                    continue;
                }
            }
            if (f.text || f.category) {
                if (!column.given && !ImportDeformatField(t, column.picture)) {
                    note(t, f, Unkept::Unreadable);
                    continue;
                }
                const int size = f.category ? kCategoryNameSize : f.size;
                if (clippedLength(t.fieldText) > size)
                    note(t, f, Unkept::Cut);
                if (f.category)
                    cell.n = lookedUp(categories_, t.fieldText, addFailed, importCategoryId);
                else
                    cell.s = fit(t.fieldText, f.size);
                continue;
            }
            const std::optional<double> n = numberOf(column, f, t);
            // A day the program cannot show is none it could store.
            if (!n || (f.date && (*n < 0 || *n > kLastShownDay))) {
                note(t, f, Unkept::Unreadable);
                continue;
            }
            const double low = f.byte ? 0.0 : double(std::numeric_limits<qint32>::min());
            const double high = f.byte ? 255.0 : double(std::numeric_limits<qint32>::max());
            if (*n < low || *n > high)
                note(t, f, Unkept::Clamped);
            cell.n = f.byte ? qint64(numberInRange<quint8>(*n)) : qint64(numberInRange<qint32>(*n));
        }
    }
    const QString media = MUS.Media.str();
    for (const auto &c : kCassettes)
        if (media.size() == 1 && QString::fromLatin1(c.letters).contains(media[0]))
            MUS.Media = QString::fromLatin1(c.media);
    if (!MUS.Media.empty())
        MUS.Media = lookedUp(media_, MUS.Media.str(), addFailed, listedMedia);
    return !addFailed;
}

void reportUnkeptValues(const ImportTransfer &t) {
    QStringList rows;
    for (const UnkeptValues &u : t.unkept) {
        QStringList what;
        if (u.unreadable > 0)
            what << QStringLiteral("%1 not read").arg(u.unreadable);
        if (u.clamped > 0)
            what << QStringLiteral("%1 out of range").arg(u.clamped);
        if (u.cut > 0)
            what << QStringLiteral("%1 too long").arg(u.cut);
        if (what.isEmpty())
            continue;
        QStringList lines;
        for (const qint64 n : u.lines)
            lines << QString::number(n);
        if (u.unreadable + u.clamped + u.cut > u.lines.size())
            lines << QStringLiteral("...");
        rows << QStringLiteral("%1: %2 (line %3)").arg(u.feed, what.join(QStringLiteral(", ")),
                                                        lines.join(QStringLiteral(", ")));
    }
    if (rows.isEmpty())
        return;
    message(QStringLiteral("Some values of the file could not be stored as they stand; their songs were imported. "
                           "A value not read left its field empty, a number out of range took the nearest the "
                           "field holds, a text too long was cut to the field's size.\n\n") +
                rows.join(QLatin1Char('\n')),
            QStringLiteral("Values Not Kept"), MessageIcon::Exclamation);
}

} // namespace tbk
