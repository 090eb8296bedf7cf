#include "cdaudio/disclookup.h"

#include "cdaudio/readcompactdisc.h"
#include "core/datafiles.h"
#include "core/fileaccess.h"
#include "core/programsettings.h"
#include "core/referentialintegrity.h"
#include "core/standardwarnings.h"
#include "runtime/data/errors.h"
#include "runtime/data/transaction.h"
#include "runtime/process/process.h"
#include "runtime/settings/profile.h"
#include "runtime/threads/messagebox.h"
#include "runtime/values/text.h"

#include <QFile>
#include <QRegularExpression>

#include <map>
#include <optional>
#include <utility>

namespace tbk {

namespace {

const QString kCDDB = QStringLiteral("CDDB");
const QString kCategory = QStringLiteral("Category");
const QString kErrorTitle = QStringLiteral("Error");
const QString kDTitle = QStringLiteral("DTITLE");
const QString kExtd = QStringLiteral("EXTD");

// A database entry line the look-up takes: its keyword (before the first "=") and its value.
// The value stays in bytes until it is whole: a line may end inside a character.
struct EntryLine {
    QString keyword;
    QByteArray raw;
    QString value;   // the whole value as text
    int track = 0;   // of a "TTITLEn" line: n + 1
};

std::optional<EntryLine> entryLine(const QByteArray &line) {
    static const QRegularExpression title(QStringLiteral("^TTITLE([0-9]{1,2})$"));
    const qsizetype eq = line.indexOf('=');
    if (eq < 0)
        return std::nullopt;
    EntryLine e;
    e.keyword = withoutControls(QString::fromLatin1(line.left(eq)));
    e.raw = line.mid(eq + 1);
    if (e.keyword == kDTitle || e.keyword == kExtd)
        return e;
    const QRegularExpressionMatch m = title.match(e.keyword);
    if (!m.hasMatch())
        return std::nullopt;
    e.track = m.captured(1).toInt() + 1;
    return e;
}

QString withoutLeadingBlanks(const QString &s) {
    qsizetype i = 0;
    while (i < s.size() && s.at(i) == QLatin1Char(' '))
        ++i;
    return s.mid(i);
}

// "Artist / Title": both parts without leading blanks; no " / ": no artist.
std::optional<std::pair<QString, QString>> splitArtist(const QString &value) {
    const qsizetype sep = value.indexOf(QLatin1String(" / "));
    if (sep < 0)
        return std::nullopt;
    return std::pair{withoutLeadingBlanks(value.left(sep)), withoutLeadingBlanks(value.mid(sep + 3))};
}

// The entry format's escapes \n, \t and \\ decoded; any other backslash stays as it came.
QString unescaped(const QString &value, QChar lineBreak) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        QChar c = value.at(i);
        const QChar next = i + 1 < value.size() ? value.at(i + 1) : QChar();
        if (c == QLatin1Char('\\') && (next == QLatin1Char('n') || next == QLatin1Char('t') || next == c)) {
            c = next == QLatin1Char('n') ? lineBreak : next == QLatin1Char('t') ? QChar(QLatin1Char('\t')) : next;
            ++i;
        }
        out += c;
    }
    return out;
}

// The server's answer to the read request as the log holds it. The log also holds the commands
// and the other replies: the level the server took up is the reply after "proto 6", and the
// entry is what follows the reply line after "cddb read", up to its "." line. Nothing of an
// entry is applied before that line: an answer cut off there would leave a half-titled album.
// A value longer than a database line comes as consecutive lines of one keyword, which the
// entry format joins; "EXTD=" lines append to the notes one by one. Bytes are read as text and
// escapes decoded once a value is whole, since a character or an escape may span two lines.
class LogAnswer {
public:
    void take(const QByteArray &line) {
        switch (expect_) {
        case Expect::LevelReply:
            level_ = cddbLevelAfterProto6(line);
            expect_ = Expect::Command;
            return;
        case Expect::ReadReply:
            expect_ = Expect::Command;
            if (line.startsWith("210") || line.startsWith("211")) {
                // A later read (the user connected again) replaces what an earlier one left.
                entry_ = Entry{};
                entry_.level = level_;
                pending_.reset();
                started_ = true;
                complete_ = false;
                expect_ = Expect::EntryLine;
            }
            return;
        case Expect::EntryLine:
            // No entry line is a command: the answer was cut off and the user connected again.
            if (line.startsWith("proto ") || line.startsWith("cddb read ")) {
                expect_ = Expect::Command;
                take(line);
                return;
            }
            if (line == ".") {
                finishValue();
                complete_ = true;
                expect_ = Expect::Command;
                return;
            }
            takeEntryLine(line);
            return;
        case Expect::Command:
            if (line.startsWith("proto "))
                expect_ = Expect::LevelReply;
            else if (line.startsWith("cddb read "))
                expect_ = Expect::ReadReply;
            return;
        }
    }

    // A read was asked and its answer did not come whole: cut before its first line ended (the
    // agent logs whole lines only), or before its "." line.
    bool incomplete() const { return expect_ == Expect::ReadReply || (started_ && !complete_); }

    // Album first, so that songs added for new tracks take its artist and category. False when
    // the songs could not all be written: none were, and the album is to be left as it was.
    bool apply(data::Record &album) const {
        if (!complete_)
            return true;
        withAlbumBuffer(album, [&] {
            if (entry_.discTitle)
                applyDiscTitle(unescaped(*entry_.discTitle, QLatin1Char(' ')));
            // A whole answer's notes replace the album's, none when it has no "EXTD=" line.
            ALB.Notes = unescaped(textOf(entry_.notes), QLatin1Char('\n'));
        });
        return applyTrackTitles(album);
    }

private:
    enum class Expect { Command, LevelReply, ReadReply, EntryLine };

    struct Entry {
        int level = 1;   // the protocol level it came at
        std::optional<QString> discTitle;
        QByteArray notes;   // as the answer wrote them, escapes and all
        // The last title of each track: each song is written once, whatever the lines.
        std::map<int, EntryLine> titles;
    };

    QString textOf(const QByteArray &bytes) const { return withoutControls(fromCddbLevel(bytes, entry_.level)); }

    void takeEntryLine(const QByteArray &line) {
        std::optional<EntryLine> e = entryLine(line);
        if (e && pending_ && e->keyword == pending_->keyword && e->keyword != kExtd) {
            pending_->raw += e->raw;
            return;
        }
        finishValue();
        pending_ = std::move(e);
    }

    void finishValue() {
        if (!pending_)
            return;
        EntryLine e = std::move(*pending_);
        pending_.reset();
        if (e.keyword == kExtd) {
            // Trailing blanks of the notes so far go before each line, in place: the notes of a
            // long answer are never copied whole per line.
            qsizetype kept = entry_.notes.size();
            while (kept > 0 && entry_.notes.at(kept - 1) == ' ')
                --kept;
            entry_.notes.truncate(kept);
            entry_.notes += e.raw;
        } else if (e.keyword == kDTitle) {
            entry_.discTitle = textOf(e.raw);
        } else {
            e.value = textOf(e.raw);
            const int track = e.track;
            entry_.titles.insert_or_assign(track, std::move(e));
        }
    }

    static void applyDiscTitle(const QString &value) {
        const auto parts = splitArtist(value);
        ALB.Artist = parts ? parts->first : value;
        ALB.Album = parts ? parts->second : value;
    }

    static bool findTrackSong(qint32 albumId, int track) {
        MUS.clear();
        MUS.AlbumID = albumId;
        MUS.Side = GLO.Side;
        MUS.TrackNumber = track;
        return MUS.get(MUS.KeyAlbumID);
    }

    // A title is one line: a line break in it becomes a blank.
    static QString titleText(const EntryLine &e) { return unescaped(e.value, QLatin1Char(' ')); }

    // The songs are written in one transaction (a commit each would wait for the disk a hundred
    // times): all of them or, told, none.
    bool applyTrackTitles(data::Record &album) const {
        qint32 albumId = 0;
        withAlbumBuffer(album, [&] { albumId = ALB.AlbumID; });
        // Songs of no album would be nobody's.
        if (albumId == 0 || entry_.titles.empty())
            return true;
        // Told before the writes, which no message box may hold up.
        for (const auto &[track, e] : entry_.titles)
            if (!findTrackSong(albumId, track))
                message(QStringLiteral("New track %1: %2=%3").arg(track).arg(e.keyword, titleText(e)),
                        QStringLiteral("Warning"), MessageIcon::Exclamation);
        if (!data::beginTransaction(2, {&MUS})) {
            ShowStandardWarning(34, QStringLiteral("Update"), MUS.label());
            return false;
        }
        bool written = true;
        withAlbumBuffer(album, [&] {
            for (const auto &[track, e] : entry_.titles) {
                const bool exists = findTrackSong(albumId, track);
                if (!exists)
                    primeTrackSong(track, 0);
                const QString value = titleText(e);
                const auto parts = splitArtist(value);
                MUS.Title = parts ? parts->second : value;
                MUS.Artist = parts ? parts->first : ALB.Artist.str();
                if (!(exists ? MUS.put() : MUS.add())) {
                    written = false;
                    return;
                }
            }
        });
        if (!written) {
            SaveErrorAndRollBack();
            ShowStandardWarning(31, QStringLiteral("Put"), MUS.label());
            return false;
        }
        if (!data::commitTransaction()) {
            const QString error = data::shownErrorText();
            if (data::inTransaction())
                data::rollbackTransaction();
            message(QStringLiteral("Error updating song database - ") + error, kErrorTitle, MessageIcon::Exclamation);
            return false;
        }
        return true;
    }

    Expect expect_ = Expect::Command;
    int level_ = 1;
    bool started_ = false;
    bool complete_ = false;
    Entry entry_;
    std::optional<EntryLine> pending_;
};

void takeCategory(data::Record &album, QString &category) {
    const QString ini = QString::fromLatin1(kDiscSeekIni);
    category = getIni(kCDDB, kCategory, category, ini).toUpper();
    FilesInUse categories{&CAT};
    CAT.clear();
    CAT.Category = category;
    if (CAT.get(CAT.KeyCategory)) {
        const qint64 id = CAT.CategoryID.value();
        withAlbumBuffer(album, [id] { ALB.CategoryID = id; });
    }
}

} // namespace

void TakeDiscLookupAnswer(data::Record &album, QString &category) {
    INP.setName(findFileNoCase(QString::fromLatin1(kDiscSeekLog)));
    // A line longer than the record must never come in pieces: a piece could read as a title.
    INP.setWholeLines(true);
    if (!INP.open(data::ReadWrite | data::DenyWrite)) {
        takeCategory(album, category);
        message(QStringLiteral("No information retrieved."), kErrorTitle, MessageIcon::Hand);
        return;
    }
    LogAnswer answer;
    while (INP.next())
        answer.take(INP.rawLine());
    if (data::errorCode() != data::RecordNotAvailable)
        message(QStringLiteral("Next line:  ") + data::shownErrorText(), kErrorTitle, MessageIcon::Hand);
    // The log stays open and in place until the next look-up.
    if (answer.incomplete()) {
        // The category came with the match the agent read: it is of the same answer.
        message(QStringLiteral("The answer from the CD database was incomplete: it ended before its last "
                               "line. Nothing of it was taken."),
                QStringLiteral("Warning"), MessageIcon::Exclamation);
        return;
    }
    const data::Record before = album;
    const QString categoryBefore = category;
    takeCategory(album, category);
    FilesInUse songs{&MUS};
    if (!answer.apply(album)) {
        album = before;
        category = categoryBefore;
    }
}

namespace {

void lookUpDisc(const DiscLookupCaller &c, const QString &notFoundEnding) {
    const QString program = QStringLiteral("DiscSeek");
    const ProgramRunClaim claim(program);
    if (!claim.held())
        return;
    // What the disc's songs are made of: they follow what the answer makes of it.
    const data::Record took = c.album;
    if (ReadCompactDisc(0, 0, c.album)) {
        StoreDiscIdentifier(c.album);
        INP.close();
        QFile::remove(findFileNoCase(QString::fromLatin1(kDiscSeekLog)));
        // An agent that never reaches its end writes no category: one an earlier look-up left
        // would pass for this disc's.
        putIni(kCDDB, kCategory, QString(), QString::fromLatin1(kDiscSeekIni));
        RunProgramBusy({program, true, notFoundEnding}, c.window);
        TakeDiscLookupAnswer(c.album, c.category);
        FilesInUse songs{&MUS};
        if (!albumDataToSongs(c.album, took, GLO.Side))
            message(QStringLiteral("Error updating song database - ") + data::shownErrorText(), kErrorTitle,
                    MessageIcon::Exclamation);
    }
    if (c.refresh)
        c.refresh();
}

} // namespace

void LookUpDiscForAlbum(const DiscLookupCaller &caller) { lookUpDisc(caller, QString()); }

void LookUpDiscForWizard(const DiscLookupCaller &caller) { lookUpDisc(caller, QStringLiteral(".")); }

} // namespace tbk
