// The album form through its window: copy, the duplicate-key order, the rating range, ditto,
// the drop lists, the associated files, delete without a window and the clean-up of a
// cancelled new album.
#include "albumtest.h"
#include "core/programsettings.h"

#include <QDataStream>
#include <QDesktopServices>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QUrl>

using namespace albumtest;

namespace {

// Adds two helpers to the album fixture: one reads whether a named control of the form is enabled,
// the other writes a small WAV file for the sound-file test.
class UpdateAlbumTest : public AlbumTest {
protected:
    static bool enabled(const Call &c, const QString &control) {
        // A control the window does not have counts as disabled, so a wrongly spelt button name
        // fails an EXPECT_TRUE but silently passes an EXPECT_FALSE.
        QWidget *w = findControl(window(c), control);
        return w && w->isEnabled();
    }
    // A second of silence as 8-bit mono PCM.
    static void writeWav(const QString &name) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QDataStream out(&f);
        out.setByteOrder(QDataStream::LittleEndian);
        const quint32 samples = 8000;
        out.writeRawData("RIFF", 4);
        // The RIFF size counts everything after itself: 4 bytes of "WAVE", 24 of the fmt chunk and
        // 8 of the data header make 36, so 8000 samples give 8036.
        out << quint32(36 + samples);
        out.writeRawData("WAVEfmt ", 8);
        // PCM format 1, one channel, 8000 samples a second, 8000 bytes a second (8000 × 1 channel
        // × 1 byte), block align 1, 8 bits a sample.
        out << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(8000) << quint16(1) << quint16(8);
        out.writeRawData("data", 4);
        out << samples;
        // Unsigned 8-bit PCM centres on 128, so every sample at 128 is silence.
        for (quint32 i = 0; i < samples; ++i)
            out << quint8(128);
    }
};

TEST_F(UpdateAlbumTest, ACopyGetsTheSuffixABlankSerialAndANewIdentifier) {
    addAlbum(1, "Queen", "Jazz", "F1", "CD", "CD-1");
    addAlbum(2, "Queen", QString(45, QLatin1Char('x')), "F2");
    // Loading album 1 before InsertRecord makes the form a copy of it, titled with " - Copy" and
    // with its serial left blank.
    auto c = open(InsertRecord, [] { ASSERT_TRUE(loadAlbum(1)); });
    EXPECT_EQ(window(*c)->windowTitle(), "Adding an Album Record");
    EXPECT_EQ(controlText(c->thread, "ALB:Album").trimmed(), "Jazz - Copy");
    ASSERT_TRUE(press(*c, "OK"));
    ASSERT_TRUE(c->done);
    EXPECT_EQ(c->response, RequestCompleted);
    // The expected list below shows that this open, with album 2 loaded, also ends in a new copy,
    // number 4.
    c = open(SelectRecord, [] { ASSERT_TRUE(loadAlbum(2)); });
    ASSERT_TRUE(press(*c, "OK"));
    // The 45-character title plus " - Copy" overflows the field and is cut to 50 characters,
    // leaving " - Co".
    EXPECT_EQ(albums(), (QStringList{"1:Queen/Jazz/CD-1", "2:Queen/" + QString(45, 'x') + "/",
                                     "3:Queen/Jazz - Copy/", "4:Queen/" + QString(45, 'x') + " - Co/"}));
}

TEST_F(UpdateAlbumTest, DuplicateKeysAreReportedInTheFormsOrderAndBlankSerialsMayRepeat) {
    addAlbum(1, "Queen", "Jazz", "F1", "CD", "CD-1");
    addAlbum(2, "Abba", "Arrival", "F2");
    // Title, artist and serial all taken: the title comes first.
    auto c = open(InsertRecord);
    // Lower case on purpose: the Album key is still reported for "JAZZ" against "Jazz", so the key
    // check does not tell case apart.
    ASSERT_TRUE(type(*c, "ALB:Artist", "queen"));
    ASSERT_TRUE(type(*c, "ALB:Album", "JAZZ"));
    ASSERT_TRUE(chooseTab(c->thread, "Compact Disc"));
    ASSERT_TRUE(type(*c, "ALB:CDIDENTIFIER", "CD-1"));
    // Tab went on into the empty ID field, which reads the drive.
    EXPECT_EQ(messageText(c->thread), "CD player not ready.");
    ASSERT_TRUE(answer(*c, ButtonOK));
    ASSERT_TRUE(press(*c, "OK"));
    EXPECT_EQ(messageText(c->thread), "Adding this record creates a duplicate entry for the key:Album");
    ASSERT_TRUE(answer(*c, ButtonOK));
    EXPECT_FALSE(c->done);
    // With the title now free, the next key in the form's order, the serial, is the one reported.
    ASSERT_TRUE(type(*c, "ALB:Album", "Innuendo"));
    ASSERT_TRUE(press(*c, "OK"));
    EXPECT_EQ(messageText(c->thread), "Adding this record creates a duplicate entry for the key:CD Serial Number");
    ASSERT_TRUE(answer(*c, ButtonOK));
    ASSERT_TRUE(chooseTab(c->thread, "Compact Disc"));
    ASSERT_TRUE(type(*c, "ALB:CDIDENTIFIER", ""));
    // Leaving the emptied serial tabs into the empty ID field again, which again reports the drive
    // as not ready.
    ASSERT_TRUE(answer(*c, ButtonOK));
    ASSERT_TRUE(press(*c, "OK"));
    ASSERT_TRUE(c->done);
    EXPECT_EQ(c->response, RequestCompleted);
    // Albums 2 and 3 both have a blank serial, so a blank does not count as a duplicate.
    EXPECT_EQ(albums(), (QStringList{"1:Queen/Jazz/CD-1", "2:Abba/Arrival/", "3:queen/Innuendo/"}));
}

TEST_F(UpdateAlbumTest, RatingAboveTenIsRefusedAndTheDropListsTakeOnlyTheirNames) {
    addAlbum(1, "Queen", "Jazz");
    CAT.clear();
    CAT.CategoryID = 4;
    CAT.Category = "Rock";
    ASSERT_TRUE(CAT.add());
    auto c = change(1);
    EXPECT_EQ(window(*c)->windowTitle(), "Changing an Album Record");
    ASSERT_TRUE(type(*c, "ALB:Media", "Tape"));
    EXPECT_EQ(focusedName(), "ALB:Media");   // not in the list: chosen again
    // Typed in lower case, yet stored as "Vinyl" below: the drop list writes its own name, not the
    // typed text.
    ASSERT_TRUE(type(*c, "ALB:Media", "vinyl"));
    ASSERT_TRUE(type(*c, "CAT:Category", "rock"));
    ASSERT_TRUE(chooseTab(c->thread, "Other"));
    ASSERT_TRUE(type(*c, "ALB:RATING", "11"));
    EXPECT_EQ(messageText(c->thread), "The value of Rating must be between 0 and 10.");
    ASSERT_TRUE(answer(*c, ButtonOK));
    ASSERT_TRUE(type(*c, "ALB:RATING", "10"));
    ASSERT_TRUE(press(*c, "OK"));
    ASSERT_TRUE(c->done);
    ASSERT_TRUE(loadAlbum(1));
    EXPECT_EQ(ALB.Media.str(), "Vinyl");
    EXPECT_EQ(ALB.CategoryID.value(), 4);
    EXPECT_EQ(ALB.RATING.value(), 10);

    c = change(1);   // a blank category unlinks the album
    ASSERT_TRUE(type(*c, "CAT:Category", ""));
    ASSERT_TRUE(press(*c, "OK"));
    ASSERT_TRUE(loadAlbum(1));
    // A category ID of 0 stands for no category.
    EXPECT_EQ(ALB.CategoryID.value(), 0);
}

TEST_F(UpdateAlbumTest, DittoRecallsTheLastAlbumOkWasPressedOnFieldByField) {
    auto c = open(InsertRecord);
    ASSERT_TRUE(type(*c, "ALB:Artist", "Blondie"));
    ASSERT_TRUE(type(*c, "ALB:Album", "Parallel Lines"));
    ASSERT_TRUE(chooseTab(c->thread, "Notes"));
    ASSERT_TRUE(type(*c, "ALB:Notes", "Not recalled"));
    ASSERT_TRUE(press(*c, "OK"));
    ASSERT_TRUE(c->done);

    c = open(InsertRecord);
    ASSERT_EQ(focusedName(), "ALB:Artist");
    // Ctrl+' fills only the focused field from the album last accepted with OK; the title stays
    // empty.
    ASSERT_TRUE(pressKey(*c, Qt::Key_Apostrophe, Qt::ControlModifier));
    EXPECT_EQ(controlText(c->thread, "ALB:Artist").trimmed(), "Blondie");
    EXPECT_EQ(controlText(c->thread, "ALB:Album").trimmed(), "");
    ASSERT_TRUE(chooseTab(c->thread, "Notes"));
    ASSERT_TRUE(clickInto(c->thread, "ALB:Notes"));
    ASSERT_TRUE(pressKey(*c, Qt::Key_Apostrophe, Qt::ControlModifier));
    // The notes of that album are not recalled, although they were typed before OK.
    EXPECT_EQ(controlText(c->thread, "ALB:Notes"), "");
    // OK stores the album in the store even when it cannot be written.
    ASSERT_TRUE(chooseTab(c->thread, "General"));
    ASSERT_TRUE(type(*c, "ALB:Album", "Parallel Lines"));
    ASSERT_TRUE(type(*c, "ALB:Artist", "Blondie"));
    // This title and artist repeat the first album, so OK brings a duplicate message and Cancel
    // follows, yet the next form still recalls F9.
    ASSERT_TRUE(type(*c, "ALB:FileNumber", "F9"));
    ASSERT_TRUE(press(*c, "OK"));
    ASSERT_TRUE(answer(*c, ButtonOK));
    ASSERT_TRUE(press(*c, "Cancel"));
    c = open(InsertRecord);
    ASSERT_TRUE(clickInto(c->thread, "ALB:FileNumber"));
    ASSERT_TRUE(pressKey(*c, Qt::Key_Apostrophe, Qt::ControlModifier));
    EXPECT_EQ(controlText(c->thread, "ALB:FileNumber").trimmed(), "F9");
    ASSERT_TRUE(press(*c, "Cancel"));
    // Only the first album was written; the refused one lives on only in the ditto store.
    EXPECT_EQ(ALB.records(), 1);
}

TEST_F(UpdateAlbumTest, TheSoundFileIsPlayedOrReportedAndTheImageShown) {
    writeWav("clip.wav");
    QImage picture(64, 32, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save("cover.png"));
    addAlbum(1, "Queen", "Jazz");
    auto c = change(1);
    ASSERT_TRUE(chooseTab(c->thread, "Associated Files"));
    // With no file names entered, all three buttons start disabled.
    for (const char *b : {"Play WAV file", "Play using associated player (Windows Explorer File Type)",
                          "Open using Windows Explorer"})
        EXPECT_FALSE(enabled(*c, b)) << b;
    ASSERT_TRUE(type(*c, "ALB:ASSOCIATEDWAVFILE", "missing.wav"));
    EXPECT_TRUE(enabled(*c, "Play WAV file"));
    ASSERT_TRUE(press(*c, "Play WAV file"));
    // The failure is reported after the press returns, so the test waits for the message box to
    // appear.
    ASSERT_TRUE(runUntil([&] { return !messageText(c->thread).isEmpty(); }));
    EXPECT_EQ(messageText(c->thread), "Could not play missing.wav.");
    ASSERT_TRUE(answer(*c, ButtonOK));
    ASSERT_TRUE(type(*c, "ALB:ASSOCIATEDWAVFILE", "CLIP.WAV"));
    ASSERT_TRUE(press(*c, "Play WAV file"));
    // The file written as clip.wav but named in upper case gives no message within 300 ms.
    runFor(300);
    EXPECT_EQ(messageText(c->thread), "");

    auto *image = qobject_cast<QLabel *>(findControl(window(*c), "Image"));
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->pixmap().isNull());
    ASSERT_TRUE(type(*c, "ALB:ASSOCIATEDIMAGE", "cover.png"));
    EXPECT_FALSE(image->pixmap().isNull());
    // The 64×32 picture is scaled by 2.5 to 160×80, keeping its 2:1 shape.
    EXPECT_EQ(image->pixmap().width(), 160);   // scaled into the control, its shape kept
    EXPECT_EQ(image->pixmap().height(), 80);
    ASSERT_TRUE(press(*c, "OK"));
    ASSERT_TRUE(loadAlbum(1));
    EXPECT_EQ(ALB.ASSOCIATEDWAVFILE.str(), "CLIP.WAV");
    EXPECT_EQ(ALB.ASSOCIATEDIMAGE.str(), "cover.png");
}

TEST_F(UpdateAlbumTest, AChangedAlbumsTitleMediaAndCategoryReachItsSongs) {
    addCategory(2, "Rock");
    addAlbum(1, "Queen", "Jazz", "F1");
    for (qint32 id : {1, 2})   // the second song has a category of its own
        addSong(id, "Mustapha", 1, 1, id, "F1", "CD", [id] {
            MUS.Album = "Jazz";
            MUS.CategoryID = id == 1 ? 0 : 3;
        });
    auto c = change(1);
    ASSERT_TRUE(type(*c, "ALB:Album", "Jazz (Remastered)") && type(*c, "ALB:Media", "Vinyl"));
    ASSERT_TRUE(type(*c, "CAT:Category", "Rock") && press(*c, "OK") && c->done);
    QStringList songs;
    for (qint32 id : {1, 2})
        if (loadSong(id))
            songs << QStringLiteral("%1/%2/%3").arg(MUS.Album.str(), MUS.Media.str()).arg(MUS.CategoryID.value());
    // Both songs take the new title and media; song 1, which had category 0, now carries the
    // album's 2, while song 2 keeps its own 3.
    EXPECT_EQ(songs, (QStringList{"Jazz (Remastered)/Vinyl/2", "Jazz (Remastered)/Vinyl/3"}));
}

TEST_F(UpdateAlbumTest, AnUntouchedFormWritesNothingAndAChangePassesOnOnlyWhatTheUserChanged) {
    addAlbum(1, "Queen", "Jazz", "F1", "");   // a blank media, as the import leaves it
    addSong(1, "Mustapha", 1, 1, 1, "F1", "Vinyl", [] { MUS.Album = "Jazz"; });
    auto c = change(1);
    // The form shows "CD" for the blank media, but with nothing changed OK writes nothing and the
    // media stays blank.
    EXPECT_EQ(controlText(c->thread, "ALB:Media"), "CD");
    ASSERT_TRUE(press(*c, "OK") && c->done);
    EXPECT_EQ(c->response, RequestCompleted);
    ASSERT_TRUE(loadAlbum(1));
    EXPECT_EQ(ALB.Media.str(), "");
    c = change(1);
    // Changing only the title also writes the shown "CD" to the album, but the song receives only
    // the title and keeps its Vinyl.
    ASSERT_TRUE(type(*c, "ALB:Album", "Jazz (Remastered)") && press(*c, "OK") && c->done);
    ASSERT_TRUE(loadAlbum(1) && loadSong(1));
    EXPECT_EQ(ALB.Media.str(), "CD");
    EXPECT_EQ(MUS.Album.str() + "/" + MUS.Media.str(), "Jazz (Remastered)/Vinyl");
}

TEST_F(UpdateAlbumTest, DeleteAsksAndIsRefusedWhileASongIsInAPlaylist) {
    addAlbum(1, "Queen", "Jazz");
    addSong(1, "Mustapha", 1, 1, 1);
    PLA.clear();
    PLA.PlaylistID = 1;
    PLA.PlaylistSeq = 1;
    PLA.ID = 1;
    ASSERT_TRUE(PLA.add());
    auto c = open(DeleteRecord, [] { ASSERT_TRUE(loadAlbum(1)); });
    ASSERT_TRUE(answer(*c, ButtonOK));   // the confirmation
    QStringList shown;
    // At most four message boxes are answered: the first with OK, any later one with No, stopping
    // once the form ends or shows no message.
    for (int box = 0; box < 4 && !c->done && !messageText(c->thread).isEmpty(); ++box) {
        shown << messageText(c->thread);
        ASSERT_TRUE(answer(*c, box == 0 ? ButtonOK : ButtonNo));
    }
    ASSERT_EQ(shown.size(), 2) << shown.join('\n').toStdString();
    EXPECT_TRUE(shown[0].contains("PlaylistDetails")) << shown[0].toStdString();
    ASSERT_TRUE(c->done);
    // The album stays because one of its songs is listed in a playlist detail row.
    EXPECT_EQ(c->response, RequestCancelled);
    EXPECT_EQ(ALB.records(), 1);

    ASSERT_TRUE(PLA.remove());
    c = open(DeleteRecord, [] { ASSERT_TRUE(loadAlbum(1)); });
    ASSERT_TRUE(answer(*c, ButtonOK));
    ASSERT_TRUE(c->done);
    EXPECT_EQ(c->response, RequestCompleted);
    EXPECT_EQ(ALB.records(), 0);
    // With the playlist row gone, deleting the album also deletes its song.
    EXPECT_EQ(MUS.records(), 0);
}

} // namespace
