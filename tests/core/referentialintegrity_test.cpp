// Deletes and updates between files: refusals, cascades, rollbacks, records changed elsewhere
// and transactions that cannot begin.
#include "core/referentialintegrity.h"

#include "core/standardwarnings.h"
#include "coretest.h"
#include "runtime/data/transaction.h"

#include <QElapsedTimer>

using namespace tbk;
using namespace tbk::data;
using namespace coretest;

namespace {

// %1 takes the label of the file holding the reference, such as PlaylistDetails.
const char *const kDeleteRefused = "This record is referenced from the file %1.  This record cannot be deleted while these references exist.";

class Integrity : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // Each file is cast to DataFile so the braced list has one element type; every file the
        // routines touch is then counted as in use before a test begins.
        for (DataFile *f : {static_cast<DataFile *>(&CF), static_cast<DataFile *>(&MUS), static_cast<DataFile *>(&ALB),
                            static_cast<DataFile *>(&CAT), static_cast<DataFile *>(&MED), static_cast<DataFile *>(&PLD),
                            static_cast<DataFile *>(&PLA), static_cast<DataFile *>(&TIP), static_cast<DataFile *>(&LAB),
                            static_cast<DataFile *>(&FON), static_cast<DataFile *>(&AW)})
            openForUse(*f);
        ASSERT_TRUE(MUS.isOpen() && AW.isOpen());
    }

    // The identifier doubles as the track number; media and category default to empty and 0, which
    // produce the "::0" endings in songs().
    static void addSong(int id, int albumID, const QString &fileNumber, const QString &media = {}, int category = 0) {
        MUS.clear();
        MUS.ID = id;
        MUS.Title = QStringLiteral("song %1").arg(id);
        MUS.AlbumID = albumID;
        MUS.FileNumber = fileNumber;
        MUS.Media = media;
        MUS.CategoryID = category;
        MUS.TrackNumber = id;
        // errorCode() is streamed into the failure message to show why the add was refused.
        ASSERT_TRUE(MUS.add()) << errorCode();
    }
    static void addAlbum(int id, const QString &fileNumber, int category = 0, const QString &media = {}) {
        ALB.clear();
        ALB.AlbumID = id;
        ALB.Album = QStringLiteral("album %1").arg(id);
        ALB.FileNumber = fileNumber;
        ALB.CategoryID = category;
        ALB.Media = media;
        ASSERT_TRUE(ALB.add()) << errorCode();
    }
    // Every song as "id:album:file number:media:category", in identifier order.
    static QStringList songs() {
        return rows(MUS, MUS.KEYID, [] {
            // Empty fields leave adjacent colons, so "1:0:::0" is song 1 with no album, no file
            // number, no media and category 0.
            return QStringLiteral("%1:%2:%3:%4:%5").arg(MUS.ID.value()).arg(MUS.AlbumID.value())
                .arg(MUS.FileNumber.str(), MUS.Media.str()).arg(MUS.CategoryID.value());
        });
    }
    // Walks the whole file in key order and collects what id() reads from the buffer after each
    // next().
    static QList<int> ids(DataFile &file, const Key &key, const std::function<int()> &id) {
        QList<int> out;
        file.set(key);
        while (file.next())
            out << id();
        return out;
    }

    // Runs the routine on a thread and gives its result; the messages it showed go to `shown`.
    int result(const std::function<int()> &routine, std::deque<int> answers = {}) {
        int r = -1;
        shown = run([&] { r = routine(); }, std::move(answers));
        // Every routine must end with no transaction open, whether it succeeded, refused or rolled
        // back.
        EXPECT_FALSE(inTransaction());
        return r;
    }
    QStringList texts() const {
        QStringList t;
        for (const Shown &s : shown)
            t << s.text;
        return t;
    }

    // Holds the messages of the last result() call; each call replaces them.
    std::vector<Shown> shown;
};

// ---------------------------------------------------------------- deletes

TEST_F(Integrity, ASongInAPlaylistIsNotDeleted) {
    addSong(1, 0, "");
    addSong(2, 0, "");
    addEntry(1, 1, 1);
    ASSERT_TRUE(loadSong(1));
    // The song in playlist 1 is refused with 1 and one message, while song 2, which no playlist
    // holds, is deleted with 0.
    EXPECT_EQ(result(DeleteSongRecord), 1);
    EXPECT_EQ(texts(), QStringList{QString(kDeleteRefused).arg("PlaylistDetails")});
    EXPECT_EQ(shown[0].caption, "Referential Integrity Delete Error");
    ASSERT_TRUE(loadSong(2));
    EXPECT_EQ(result(DeleteSongRecord), 0);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(songs(), QStringList{"1:0:::0"});
}

TEST_F(Integrity, AnAlbumTakesItsSongsAndThoseOfItsFileNumberButNotAnotherAlbums) {
    addAlbum(1, "A1");
    addAlbum(2, "A1");   // another album with the same file number
    addSong(1, 1, "A1");
    addSong(2, 0, "a1");   // no album, same number (keys ignore case)
    addSong(3, 1, "");     // the album's, without a number
    addSong(4, 2, "A1");   // the other album's
    addSong(5, 0, "B2");
    addEntry(1, 1, 4);     // the other album's song may be in a playlist
    ASSERT_TRUE(loadAlbum(1));
    // Album 1 takes songs whose album is 1, plus songs without an album whose file number matches
    // A1 ignoring case; song 4 stays because it belongs to album 2.
    EXPECT_EQ(result(DeleteAlbumRecord), 0);
    EXPECT_TRUE(shown.empty()) << texts().join("\n").toStdString();
    EXPECT_EQ(songs(), QStringList({"4:2:A1::0", "5:0:B2::0"}));
    EXPECT_FALSE(loadAlbum(1));
    EXPECT_TRUE(loadAlbum(2));
}

TEST_F(Integrity, AnAlbumWithASongInAPlaylistIsNotDeletedAtAll) {
    // Whether the song in the playlist is found by the album's file number or by the album.
    for (int inPlaylist : {2, 3, 1}) {
        SCOPED_TRACE(inPlaylist);
        // Each round empties playlists, songs and albums so that the rounds do not see each
        // other's records.
        PLA.set(PLA.KEYID);
        while (PLA.next())
            ASSERT_TRUE(PLA.remove());
        MUS.set(MUS.KEYID);
        while (MUS.next())
            ASSERT_TRUE(MUS.remove());
        ALB.set(ALB.KEYALBUMID);
        while (ALB.next())
            ASSERT_TRUE(ALB.remove());
        addAlbum(1, "A1");
        addSong(1, 1, "A1");
        addSong(2, 0, "A1");
        addSong(3, 1, "");
        // Song 2 is reached only through the file number, song 3 only through the album, and song
        // 1 through both.
        addEntry(7, 1, inPlaylist);
        const QStringList before = songs();
        ASSERT_TRUE(loadAlbum(1));
        EXPECT_EQ(result(DeleteAlbumRecord), 1);
        EXPECT_EQ(texts(), QStringList{QString(kDeleteRefused).arg("PlaylistDetails")});
        // The refusal comes before any delete: every song and the album itself remain.
        EXPECT_EQ(songs(), before);
        EXPECT_TRUE(loadAlbum(1));
    }
}

TEST_F(Integrity, AnAlbumWithoutFileNumberDeletesOnlyItsOwnSongs) {
    addAlbum(3, "");
    addSong(6, 0, "");
    addSong(7, 3, "");
    ASSERT_TRUE(loadAlbum(3));
    // With an empty file number only album 3's own songs go; song 6, also without a number, is not
    // taken as a match.
    EXPECT_EQ(result(DeleteAlbumRecord), 0);
    EXPECT_EQ(songs(), QStringList{"6:0:::0"});
}

TEST_F(Integrity, CategoriesAndMediaInUseAreNotDeleted) {
    auto addCategory = [](int id, const char *name) {
        CAT.clear();
        CAT.CategoryID = id;
        CAT.Category = name;
        ASSERT_TRUE(CAT.add());
    };
    auto addMedia = [](const char *name) {
        MED.clear();
        MED.Media = name;
        ASSERT_TRUE(MED.add());
    };
    addCategory(1, "Rock");
    addCategory(2, "Jazz");
    addCategory(3, "Folk");
    addAlbum(1, "", 1);
    addAlbum(2, "", 0, "TAPE");
    addSong(1, 0, "", "CD", 2);
    addMedia("cd");
    addMedia("Tape");
    addMedia("Reel");
    struct Case {
        std::function<bool()> load;
        int (*routine)();
        int expected;
        QString refusedBy;
    };
    // Each builder returns a loader that fills the key field and reads the record, so the routine
    // deletes the record just read.
    const auto category = [](int id) { return [id] { CAT.clear(); CAT.CategoryID = id; return CAT.get(CAT.KeyCategoryID); }; };
    const auto media = [](const char *name) { return [name] { MED.clear(); MED.Media = name; return MED.get(MED.KeyMedia); }; };
    const Case cases[] = {
        {category(1), DeleteCategoryRecord, 1, "Album"},
        {category(2), DeleteCategoryRecord, 1, "Tunebank"},
        {category(3), DeleteCategoryRecord, 0, {}},
        {media("cd"), DeleteMediaRecord, 1, "Tunebank"},   // the song says "CD": the same name to the key
        {media("Tape"), DeleteMediaRecord, 1, "Album"},   // an album's alone
        {media("Reel"), DeleteMediaRecord, 0, {}},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(c.load());
        // A category or media record is refused with 1 while any album or song names it, and the
        // message names the referring file; unused ones are deleted with 0.
        EXPECT_EQ(result(c.routine), c.expected);
        EXPECT_EQ(texts(), c.refusedBy.isEmpty() ? QStringList() : QStringList{QString(kDeleteRefused).arg(c.refusedBy)});
    }
    // Only the unused category 3 and the Reel media are gone.
    EXPECT_EQ(ids(CAT, CAT.KeyCategoryID, [] { return int(CAT.CategoryID.value()); }), QList<int>({1, 2}));
    EXPECT_EQ(MED.records(), 2);
}

TEST_F(Integrity, APlaylistTakesAllItsEntries) {
    PLD.clear();
    PLD.PlaylistID = 1;
    PLD.PLAYLISTDESCRIPTION = "one";
    ASSERT_TRUE(PLD.add());
    for (int seq : {3, 1, 2})
        addEntry(1, seq, seq);
    addEntry(2, 1, 9);
    PLD.clear();
    PLD.PlaylistID = 1;
    ASSERT_TRUE(PLD.get(PLD.KeyPlaylistID));
    // Deleting playlist 1 removes its master record and all three entries, even though they were
    // added out of sequence order; playlist 2's entry stays.
    EXPECT_EQ(result(DeletePlaylistMasterRecord), 0);
    EXPECT_EQ(PLD.records(), 0);
    EXPECT_EQ(ids(PLA, PLA.KeyPlaylistID, [] { return int(PLA.PlaylistID.value()); }), QList<int>{2});
}

// The files nobody refers to: deleted and changed alone.
TEST_F(Integrity, FilesWithoutDependantsAreDeletedAndChangedAlone) {
    struct Case {
        DataFile *file;
        std::function<void(int)> fill;   // a record numbered n
        int (*remove)();
        int (*update)(bool);
        std::function<QString()> text;   // a field the update changes
        std::function<void(const QString &)> setText;
    };
    const Case cases[] = {
        {&MUS, [](int n) { MUS.ID = n; }, DeleteSongRecord, UpdateSongRecord, [] { return MUS.Title.str(); }, [](const QString &t) { MUS.Title = t; }},
        {&PLD, [](int n) { PLD.PlaylistID = n; }, DeletePlaylistMasterRecord, UpdatePlaylistMasterRecord, [] { return PLD.PLAYLISTDESCRIPTION.str(); }, [](const QString &t) { PLD.PLAYLISTDESCRIPTION = t; }},
        {&PLA, [](int n) { PLA.PlaylistID = 1; PLA.PlaylistSeq = n; }, DeletePlaylistDetailRecord, UpdatePlaylistDetailRecord, [] { return PLA.PLAYLISTNOTES.str(); }, [](const QString &t) { PLA.PLAYLISTNOTES = t; }},
        {&TIP, [](int n) { TIP.ID = n; TIP.TIP = QString::number(n); }, DeleteTipRecord, UpdateTipRecord, [] { return TIP.TIP.str(); }, [](const QString &t) { TIP.TIP = t; }},
        {&LAB, [](int n) { LAB.LabelID = n; }, DeleteLabelRecord, UpdateLabelRecord, [] { return LAB.LABELDESCRIPTION.str(); }, [](const QString &t) { LAB.LABELDESCRIPTION = t; }},
        {&FON, [](int n) { FON.FONTID = n; FON.TYPEFACE = QString::number(n); }, DeleteFontRecord, UpdateFontRecord, [] { return FON.STYLE.str(); }, [](const QString &t) { FON.STYLE = t; }},
        {&AW, [](int n) { AW.Instance = 1; AW.Track = n; }, DeleteAddWizardRecord, UpdateAddWizardRecord, [] { return AW.TITLE.str(); }, [](const QString &t) { AW.TITLE = t; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file->label().toStdString());
        // The first record's position is kept so that it can be read back after the update and
        // read again before the delete.
        Position first = 0;
        for (int n : {1, 2}) {
            c.file->clear();
            c.fill(n);
            ASSERT_TRUE(c.file->add()) << errorCode();
            if (n == 1)
                first = c.file->position();
        }
        ASSERT_TRUE(c.file->get(first));
        c.setText("changed");
        // A 0 from update(false) is checked against what is on disk by reading the record again.
        EXPECT_EQ(result([&] { return c.update(false); }), 0);
        ASSERT_TRUE(c.file->get(first));
        EXPECT_EQ(c.text(), "changed");
        // The delete works on the record just read, so the count drops from 2 to 1 with no
        // message.
        EXPECT_EQ(result(c.remove), 0);
        EXPECT_TRUE(shown.empty());
        EXPECT_EQ(c.file->records(), 1);
    }
}

TEST_F(Integrity, ARecordDeletedMeanwhileIsReportedAndNothingElseHappens) {
    addSong(1, 0, "");
    ASSERT_TRUE(loadSong(1));
    const Record form = MUS.record();
    ASSERT_TRUE(MUS.remove());
    // Restoring the buffer after the remove makes the routine act on a record that no longer
    // exists, which it reports as Record Not Found (35) without changing anything.
    MUS.setRecord(form);
    EXPECT_EQ(result(DeleteSongRecord), 1);
    EXPECT_EQ(texts(), QStringList{"Error: (Record Not Found (35)) attempting to access a record from the Tunebank file.  Returning to previous window."});
}

// ---------------------------------------------------------------- failures of a cascade

class FailingCascade : public Integrity {
protected:
    // The songs file is open for reading only through MUS; A_S can still write it.
    static void songsReadOnly() {
        // Closing the use first brings the count to 0, so the read-only open is a real open;
        // openForUse then counts it once, matching what SetUp left.
        closeAfterUse(MUS);
        ASSERT_FALSE(MUS.isOpen());
        ASSERT_TRUE(MUS.open(SharedReadOnly));
        openForUse(MUS);
        ASSERT_EQ(FileUseCount(MUS), 1);
    }
    static void songsWritable() {
        // Dropping the read-only use and opening for use again makes MUS writable for the rest of
        // the test.
        closeAfterUse(MUS);
        openForUse(MUS);
    }
};

TEST_F(FailingCascade, AFailedDeleteOfASongUndoesTheSongsAlreadyDeleted) {
    addAlbum(1, "A1");
    addSong(1, 0, "A1");   // deleted first, through A_S
    addSong(2, 1, "");     // then this one fails
    const QStringList before = songs();
    // With MUS read-only, song 2's delete fails after song 1 was already deleted through A_S, so
    // the routine has to undo that first delete.
    songsReadOnly();
    ASSERT_TRUE(loadAlbum(1));
    EXPECT_EQ(result(DeleteAlbumRecord), 1);
    EXPECT_EQ(texts(), QStringList{"An error (Access Denied (5)) was experienced when attempting to delete a record from the file Tunebank."});
    // Both songs are back and the album stays, so the whole cascade was rolled back.
    EXPECT_EQ(songs(), before);
    EXPECT_TRUE(loadAlbum(1));
}

TEST_F(FailingCascade, AFailedWriteOfASongUndoesTheChange) {
    MED.clear();
    MED.Media = "CD";
    ASSERT_TRUE(MED.add());
    addSong(1, 0, "", "CD");
    songsReadOnly();
    // The links are captured before the edit so that the update can compare the old media name
    // with the new one.
    CaptureMediaLinks();
    MED.Media = "Vinyl";
    EXPECT_EQ(result([] { return UpdateMediaRecord(false); }), 1);
    EXPECT_EQ(texts(), QStringList{"An error (Access Denied (5)) was experienced when attempting to update a record from the file.  Probable Cause: Tunebank."});
    EXPECT_EQ(songs(), QStringList{"1:0::CD:0"});
    EXPECT_EQ(MED.Media.str(), "Vinyl");
    // The buffer is saved around the failing lookup so that the retry below sends the same unsaved
    // "Vinyl".
    const Record form = MED.record();
    ASSERT_FALSE(MED.get(MED.KeyMedia));   // "Vinyl" was never written
    MED.setRecord(form);

    // Once the songs can be written, the same buffer goes through.
    songsWritable();
    EXPECT_EQ(result([] { return UpdateMediaRecord(false); }), 0);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(songs(), QStringList{"1:0::Vinyl:0"});
}

TEST_F(FailingCascade, AnAlbumWhoseSongCannotFollowItIsNotChangedAtAll) {
    addAlbum(1, "A1");
    addSong(1, 1, "A1");
    const QStringList before = songs();
    songsReadOnly();
    ASSERT_TRUE(loadAlbum(1));
    // The album's old identifier and file number are captured before the edit, so that the update
    // has the old values to find its songs.
    CaptureAlbumLinks();
    ALB.Album = "renamed";
    ALB.FileNumber = "Z9";   // written through A_S before the song is refused
    EXPECT_EQ(result([] { return UpdateAlbumRecord(false); }), 1);
    EXPECT_EQ(texts(), QStringList{"An error (Access Denied (5)) was experienced when attempting to update a record from the file.  Probable Cause: Tunebank."});
    EXPECT_EQ(songs(), before);
    ASSERT_TRUE(loadAlbum(1));
    // The album row written through A_S was rolled back together with the refused song.
    EXPECT_EQ(ALB.Album.str() + "/" + ALB.FileNumber.str(), "album 1/A1");
}

// ---------------------------------------------------------------- updates

TEST_F(Integrity, ARenamedMediaFormatIsRenamedInEverySong) {
    MED.clear();
    MED.Media = "CD";
    ASSERT_TRUE(MED.add());
    addSong(1, 0, "", "CD");
    addSong(2, 0, "", "cd");
    addSong(3, 0, "", "Tape");
    // Collects each song's record version in identifier order, which shows whether an update
    // rewrote a song.
    const auto versions = [] {
        QList<qint64> v;
        MUS.set(MUS.KEYID);
        while (MUS.next())
            v << MUS.record().version;
        return v;
    };
    const QList<qint64> before = versions();

    CaptureMediaLinks();
    EXPECT_EQ(result([] { return UpdateMediaRecord(false); }), 0);   // the same name
    // Unchanged versions show that no song was rewritten when the name stayed the same.
    EXPECT_EQ(versions(), before);

    CaptureMediaLinks();
    MED.Media = "Compact Disc";
    EXPECT_EQ(result([] { return UpdateMediaRecord(false); }), 0);
    EXPECT_TRUE(shown.empty());
    // Song 2 holds "cd" and is renamed as well, since the match ignores case; Tape is untouched.
    EXPECT_EQ(songs(), QStringList({"1:0::Compact Disc:0", "2:0::Compact Disc:0", "3:0::Tape:0"}));
    MED.clear();
    MED.Media = "CD";
    // The old media record is gone, so the rename replaced it rather than adding a second record.
    EXPECT_FALSE(MED.get(MED.KeyMedia));
}

TEST_F(Integrity, ACategoryIdentifierAnAlbumUsesIsRestoredAndTheChangeUndone) {
    CAT.clear();
    CAT.CategoryID = 5;
    CAT.Category = "Rock";
    ASSERT_TRUE(CAT.add());
    addAlbum(1, "", 5);
    addSong(1, 0, "", "", 5);
    CaptureCategoryLinks();
    CAT.CategoryID = 6;
    CAT.Category = "Pop";
    // An album names category 5, so the identifier change is refused with 1 and reset; a category
    // that only songs use is carried over in the next test.
    EXPECT_EQ(result([] { return UpdateCategoryRecord(false); }), 1);
    EXPECT_EQ(texts(), QStringList{"This record is referenced from the file Album.  Linking field(s) have been restricted from change and have been reset to original values."});
    EXPECT_EQ(shown[0].caption, "Referential Integrity Update Error");
    EXPECT_EQ(CAT.CategoryID.value(), 5);
    EXPECT_EQ(CAT.Category.str(), "Pop");   // the user's other changes stay in the buffer
    const Record buffer = CAT.record();
    ASSERT_TRUE(CAT.get(CAT.KeyCategoryID));
    EXPECT_EQ(CAT.Category.str(), "Rock");   // but nothing was written
    // The song still holds 5, because nothing followed the refused change.
    EXPECT_EQ(songs(), QStringList{"1:0:::5"});

    // The buffer still matches the record on disk: writing it again is no "changed elsewhere".
    CAT.setRecord(buffer);
    CaptureCategoryLinks();
    EXPECT_EQ(result([] { return UpdateCategoryRecord(false); }), 0);
    EXPECT_TRUE(shown.empty()) << texts().join("\n").toStdString();
    ASSERT_TRUE(CAT.get(CAT.KeyCategoryID));
    EXPECT_EQ(CAT.Category.str(), "Pop");
}

TEST_F(Integrity, ACategoryIdentifierOnlySongsUseIsCarriedOver) {
    CAT.clear();
    CAT.CategoryID = 7;
    CAT.Category = "Jazz";
    ASSERT_TRUE(CAT.add());
    addSong(1, 0, "", "", 7);
    addSong(2, 0, "", "", 3);
    CaptureCategoryLinks();
    CAT.CategoryID = 8;
    // Only songs hold category 7, so song 1 gets the new identifier 8, while song 2, in category
    // 3, is left alone.
    EXPECT_EQ(result([] { return UpdateCategoryRecord(false); }), 0);
    EXPECT_EQ(songs(), QStringList({"1:0:::8", "2:0:::3"}));
}

TEST_F(Integrity, AnAlbumsNewFileNumberAndIdentifierReachOnlyItsSongs) {
    addAlbum(1, "A1");
    addAlbum(2, "A1");
    addSong(1, 1, "A1");
    addSong(2, 0, "a1");
    addSong(3, 1, "");
    addSong(4, 2, "A1");   // the other album's: untouched
    addSong(5, 0, "");     // no album, no number: untouched
    ASSERT_TRUE(loadAlbum(1));
    CaptureAlbumLinks();
    ALB.FileNumber = "Z9";
    ALB.AlbumID = 11;
    // Song 1 takes both new values, song 3 takes only the identifier, and song 2, which has no
    // album, takes only the new number through its old "a1".
    EXPECT_EQ(result([] { return UpdateAlbumRecord(false); }), 0);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(songs(), QStringList({"1:11:Z9::0", "2:0:Z9::0", "3:11:::0", "4:2:A1::0", "5:0:::0"}));
    // A_S is back at zero users once the update ends, so the cascade releases its use of the songs
    // file.
    EXPECT_EQ(FileUseCount(A_S), 0);
}

TEST_F(Integrity, AnAlbumsArtistReachesItsSongsOnlyWhenEveryOneHoldsIt) {
    for (int id : {1, 2}) {
        addAlbum(id, "");
        ALB.Artist = "Band";
        ASSERT_TRUE(ALB.put());
        for (int n : {0, 1}) {
            addSong(id * 10 + n, id, "");
            MUS.Artist = id == 2 && n == 1 ? "Solo" : "Band";   // album 2 is a compilation
            ASSERT_TRUE(MUS.put());
        }
        CaptureAlbumLinks();
        ALB.Artist = "The Band";
        // Album 1's songs all say "Band" and take the new artist; album 2 has one "Solo" song, so
        // neither of its songs is changed.
        EXPECT_EQ(result([] { return UpdateAlbumRecord(false); }), 0);
    }
    // The rows are in identifier order 10, 11, 20, 21.
    EXPECT_EQ(rows(MUS, MUS.KEYID, [] { return MUS.Artist.str(); }),
              QStringList({"The Band", "The Band", "Band", "Solo"}));
}

TEST_F(Integrity, ARecordChangedElsewhereGives2AndTheOtherVersion) {
    for (bool flag : {false, true}) {
        SCOPED_TRACE(flag);
        MUS.set(MUS.KEYID);
        while (MUS.next())
            ASSERT_TRUE(MUS.remove());
        addSong(1, 0, "");
        ASSERT_TRUE(loadSong(1));
        const Record form = MUS.record();
        MUS.Title = "the other window's";
        // The put changes the record on disk, so restoring the earlier buffer makes the update
        // meet a newer version and return 2.
        ASSERT_TRUE(MUS.put());
        MUS.setRecord(form);
        MUS.Title = "mine";
        EXPECT_EQ(result([flag] { return UpdateSongRecord(flag); }), 2);
        // With flag true the text also says the other changes are now displayed and how to recall
        // one's own.
        EXPECT_EQ(texts(), QStringList{flag ? "This record was changed by another station. Those changes will now be displayed. Use the Ditto Button or Ctrl+' to recall your changes."
                                            : "This record was changed by another station."});
        // Either way, the buffer now holds the other version's title, so the next update goes over
        // the version just read.
        EXPECT_EQ(MUS.Title.str(), "the other window's");
        MUS.Title = "mine";
        EXPECT_EQ(result([] { return UpdateSongRecord(false); }), 0);   // now over the version read
    }
}

TEST_F(Integrity, ATransactionThatCannotBeginWithinTwoSecondsIsCancelled) {
    addSong(1, 0, "");
    // The child holds a transaction over the songs file for 5 s, so the delete cannot begin its
    // own.
    auto child = startChild({"lock", "5000"});
    ASSERT_TRUE(waitForLine(*child, "ready"));
    ASSERT_TRUE(loadSong(1));
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(result(DeleteSongRecord), 1);
    // The routine gives up after about two seconds; 1900 ms leaves room for timer slack.
    EXPECT_GE(waited.elapsed(), 1900);
    EXPECT_EQ(texts(), QStringList{"Error: (File Is Already Locked (32)) attempting to frame the delete transaction on Tunebank.  Delete transaction cancelled."});
    EXPECT_EQ(shown[0].caption, "Transaction Framing Error");
    child->kill();
    child->waitForFinished(5000);
    // The song is still there because the delete transaction never began.
    EXPECT_EQ(songs(), QStringList{"1:0:::0"});
}

} // namespace
