// The playlist list with its menu and the procedures of later windows, the entry form, and the
// entries' arithmetic without a window: the total time and the append that keeps failing.
#include "core/procedures.h"
#include "playlisttest.h"
#include "songs/browseplaylists.h"
#include "songs/playlistentries.h"
#include "songs/updateplaylistdetails.h"
#include "support/windows/scriptedanswers.h"

#include <QTest>

using namespace songtest;

namespace {

// Adds a way to open the playlist browser and read its popup menu on top of PlaylistTest, whose
// list pointer is repointed here at the browser's own list.
class PlaylistsTest : public PlaylistTest {
protected:
    // Clears the three procedures after each test; the handlers a test registers capture its
    // locals by reference (printed), so leaving them registered would let a later test call into a
    // finished one.
    void TearDown() override {
        for (const char *name : {"PrintPlaylist", "PrintPlaylistChart", "GeneratePlaylist"})
            registerProcedure(QString::fromLatin1(name), {});
        PlaylistTest::TearDown();
    }
    Started openList() {
        // The list is found as the control named Browse; if the control is not a ListControl the
        // cast leaves list null and the list assertions fail.
        auto c = callOnThread(BrowsePlayLists, 0);
        list = qobject_cast<ListControl *>(findControl(window(*c), QStringLiteral("Browse")));
        return c;
    }
    QStringList popup(const Call &c) { return listPopupItems(c.thread, list); }
};

TEST_F(PlaylistsTest, TheListOffersWhatCanRunPrintsTheHighlightedAndDeletesWithEntries) {
    auto c = openList();
    // A leading "~" marks an item the list cannot run: Change and Delete while no playlist exists,
    // and Print, Top 40 and Generate until a procedure is registered under their names.
    EXPECT_EQ(popup(*c), (QStringList{"Add", "~Change", "~Delete", "-", "~Print", "~Top 40", "-", "~Generate Play List"}));
    ASSERT_TRUE(press(*c, "Close"));

    QStringList printed;
    for (const char *name : {"PrintPlaylist", "PrintPlaylistChart", "GeneratePlaylist"})
        registerProcedure(QString::fromLatin1(name), [&printed, name] {
            // The handler records the PLD.PlaylistID loaded when it runs, which is how the test
            // sees which playlist was highlighted.
            printed << QStringLiteral("%1 %2").arg(QString::fromLatin1(name)).arg(PLD.PlaylistID.value());
        });
    c = openList();
    EXPECT_EQ(popup(*c), (QStringList{"Add", "~Change", "~Delete", "-", "Print", "Top 40", "-", "Generate Play List"}));
    ASSERT_TRUE(press(*c, "Add") && type(*c, "PLD:PLAYLISTDESCRIPTION", "Zydeco") && press(*c, "Ok"));
    addPlaylist(5, "Road Trip");
    addEntry(5, 1, 1);
    addPlaylist(7, "Blues");
    addEntry(7, 1, 5);
    ASSERT_TRUE(press(*c, "Close"));
    c = openList();
    EXPECT_EQ(window(*c)->windowTitle(), "Playlists");
    // Rows come back sorted by description, not by identifier: Blues is 7, Road Trip 5 and Zydeco
    // 1.
    EXPECT_EQ(listRows(list), (QStringList{"Blues", "Road Trip", "Zydeco"}));
    // Typing 'z' moves the highlight to Zydeco, so both printouts record identifier 1.
    QTest::keyClick(list, 'z');
    ASSERT_TRUE(runUntilIdle() && press(*c, "Print") && press(*c, "Top 40"));
    EXPECT_EQ(printed, (QStringList{"PrintPlaylist 1", "PrintPlaylistChart 1"}));

    // Deleting Road Trip takes playlist 5's entries with it and leaves Blues and its entry alone.
    ASSERT_TRUE(selectRowByKey(list, 0, "Road Trip") && runUntilIdle() && press(*c, "Delete") && answer(*c, ButtonOK));
    EXPECT_EQ(playlists(), (QStringList{"1:Zydeco", "7:Blues"}));
    EXPECT_TRUE(entries(5).isEmpty());
    EXPECT_EQ(entries(7), QStringList{"1:5"});
    ASSERT_TRUE(press(*c, "Close"));
}

// A new entry follows the last of its own playlist, whatever other playlists hold.
TEST_F(PlaylistsTest, TheEntryFormNumbersWithinItsPlaylistAndShowsItsSong) {
    roadTrip(7);
    addPlaylist(2, "Empty");
    addPlaylist(3, "Later");
    addEntry(3, 12, 1);
    // Playlist 2 has no entries, so its first entry takes 1; playlist 1 holds seven, so it takes
    // 8; playlist 3's entry numbered 12 raises neither.
    for (qint32 playlist : {2, 1}) {
        auto c = callOnThread(UpdatePlaylistDetails, InsertRecord, [playlist] {
            PLA.clear();
            PLA.PlaylistID = playlist;
        });
        EXPECT_EQ(window(*c)->windowTitle(), "Adding a Playlist Detail");
        ASSERT_TRUE(type(*c, "PLA:PLAYLISTNOTES", QString(50, 'n')) && press(*c, "Select Song"));
        auto *picker = qobject_cast<ListControl *>(findControl(window(*c), "Browse"));
        ASSERT_TRUE(picker && selectRowByKey(picker, 1, "Song 3") && runUntilIdle() && press(*c, "Select"));
        EXPECT_EQ(shown(*c, "MUS:Artist"), "Artist 3");
        ASSERT_TRUE(press(*c, "Ok"));
        // Fifty characters are typed but forty are stored, so the notes are cut to what the field
        // holds.
        EXPECT_EQ(PLA.PLAYLISTNOTES.str(), QString(40, 'n'));
    }
    EXPECT_EQ(entries(2), QStringList{"1:3"});
    EXPECT_EQ(entries(1).last(), "8:3");
    EXPECT_EQ(entries(3), QStringList{"12:1"});
}

// Each of the hundred entries adds 6100 in hundredths of a second for 1:01; the test expects one
// extra unit on the whole total rather than one per entry, and no time at all for song 99, song 0
// or playlist 2's entry.
TEST_F(PlaylistsTest, TheTotalKeepsTheHundredthOnceAndSkipsWhatIsGone) {
    addPlaylist(1, "Hundred");
    for (int s = 1; s <= 100; ++s)
        addEntry(1, s, 1);   // 1:01 each
    addEntry(1, 101, 99);
    addEntry(1, 102, 0);
    addEntry(2, 1, 10);
    qint64 total = -1;
    ASSERT_TRUE(playlistTotalTime(1, total));
    EXPECT_EQ(total, 100 * 6100 + 1);
    // Playlist 3 has no entries: the call still succeeds and the total is zero.
    ASSERT_TRUE(playlistTotalTime(3, total));
    EXPECT_EQ(total, 0);
}

// Every third failed add asks; Retry tries three more times.
TEST_F(PlaylistsTest, AnAppendThatKeepsFailingAsksAndGivesUp) {
    addEntry(1, 1, 2);
    // The trigger makes every insert fail, so each attempt to append fails.
    entriesSql(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON records BEGIN SELECT RAISE(ABORT, 'no'); END"));
    Appended outcome{};
    // Retry answers the first question and Cancel the second, so two questions are expected before
    // the append gives up.
    const auto shown = runAnswering([&outcome] { outcome = appendToPlaylist(1, 4); }, {ButtonRetry, ButtonCancel});
    EXPECT_EQ(outcome, Appended::GaveUp);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].caption, "Auto Increment Error");
    entriesSql(QStringLiteral("DROP TRIGGER refuse"));
    // Once the trigger is gone the entry is appended with sequence 2, after the existing one.
    EXPECT_EQ(appendToPlaylist(1, 4), Appended::Added);
    EXPECT_EQ(entries(1), (QStringList{"1:2", "2:4"}));
}

} // namespace
