#pragma once
// One song from one line of a comma-delimited file, as the columns are assigned: each line
// starts from an empty song record, texts are cut to their fields' widths, numbers held within
// their fields' ranges, the category found, recognised or added by its text, the media letters
// "D", "C" and "B" ("c" and "b" too) turned into the cassette formats and a media name the media
// list lacks added to it. A release date that is a plain year (1 to 3000) is that year: kept bare
// under "Year Only", else January 1 of it (from 1810, the first year whose January 1 is not a
// bare year's number); under "Year Only" a date read whole is its year. A number field takes a
// value only when the picture reads it whole, a date field only a day the program shows; what it
// cannot read leaves the field 0, and that, numbers held within range and texts cut are counted
// in the transfer's `unkept` for the user.
#include "impex/importfields.h"

#include <QHash>
#include <QStringList>

#include <optional>

#include <vector>

namespace tbk {

// The category identifier for a category text (cut to 30 characters): 0 for a blank text; the
// identifier of the category of that name; 0 for "0"; a whole number that is a category's
// identifier gives it; otherwise a category of that name is added (the highest identifier plus one, or 1)
// and its identifier given. A failed add gives 0 and sets `addFailed`, the error kept.
qint32 importCategoryId(const QString &text, bool &addFailed);

// Tells the user of the values the run could not keep, column by column; nothing when it kept all.
void reportUnkeptValues(const ImportTransfer &t);

class SongBuilder {
public:
    explicit SongBuilder(const ImportFieldLists &lists);
    // Builds the song of the transfer's line in the songs buffer. False when a category or a
    // media could not be added (the song has category 0 or no media; the error is the add's).
    bool build(ImportTransfer &t);
    // The category and media texts looked up so far are looked up again: others may have
    // changed those files meanwhile.
    void forgetLookups() {
        categories_.clear();
        media_.clear();
    }

private:
    struct Feed {
        int field = -1;          // index in the songs record
        bool text = false;
        bool byte = false;       // a BYTE number; else LONG
        int size = 0;            // characters of a text
        bool category = false;
        bool releaseDate = false;
        bool date = false;
        bool time = false;
        int unkept = 0;          // its place in the transfer's `unkept`
    };
    struct Column {
        QString picture;
        bool given = false;        // the window's text or number picture: read by the target
        bool shortTimes = false;   // read as the song form reads a time
        bool numbers = false;      // a number is taken as it is, whatever the date picture
        bool years = false;        // feeds the release date
        bool times = false;        // a time picture: midnight is no time
        std::vector<Feed> feeds;
    };
    enum class Unkept { Unreadable, Clamped, Cut };
    std::optional<qint32> yearOfDate(const Column &column, const QString &text) const;
    std::optional<double> numberOf(const Column &column, const Feed &f, ImportTransfer &t) const;
    std::optional<qint32> dateOf(const QString &text) const;
    void note(ImportTransfer &t, const Feed &f, Unkept what) const;

    std::vector<Column> columns_;   // up to the last column assigned
    QStringList feeds_;             // "Field_3 to MUS:TrackNumber", by Feed::unkept
    bool yearOnly_;
    QStringList datePictures_;      // the user's own and yyyy-mm-dd
    QStringList yearPictures_;      // under "Year Only", those a release date's year is read by
    QHash<QString, qint32> categories_;
    QHash<QString, QString> media_;
};

} // namespace tbk
