// The category and media lists with their forms, driven as a user drives them on real files:
// adding, ditto, the first-letter locator, the picker, the integrity rules and duplicates.
#include "core/referentialintegrity.h"
#include "runtime/ui/listcontrol.h"
#include "songs/categories.h"
#include "songs/media.h"
#include "songtest.h"
#include "support/windows/listtesting.h"

#include <QTest>

using namespace songtest;

namespace {

class NameListTest : public SongTest {
protected:
    // Finds the category list by its control name; qobject_cast yields null when no ListControl
    // has that name, which the callers check with ASSERT_TRUE.
    static ListControl *list(const Call &c) { return qobject_cast<ListControl *>(findControl(window(c), "Browse")); }
    static ListControl *mediaList(const Call &c) {
        // The media browse names its list "Browse:1", so it cannot be found with the category
        // helper.
        return qobject_cast<ListControl *>(findControl(window(c), "Browse:1"));
    }
    // Reads the first cell of the current row, trimmed; value(0) gives an empty string when the
    // row has no texts.
    static QString currentRow(ListControl *l) { return l->rowTexts(l->currentRow()).value(0).trimmed(); }
    // Focus is set first so the key reaches the list, and runUntilIdle lets the locator move
    // before the row is read. A failing ASSERT here leaves only this helper, not the test.
    static void typeOn(ListControl *l, char c) {
        l->setFocus();
        QTest::keyClick(l, c);
        ASSERT_TRUE(runUntilIdle());
    }
};

// With 4 the highest identifier, the form primes the next one, 5, before anything is typed.
TEST_F(NameListTest, ACategoryIsAddedWithTheNextIdentifierAndRecalledByDitto) {
    addCategory(4, "Jazz");
    auto c = callOnThread(BrowseCategories, 0);
    ASSERT_TRUE(list(*c));
    EXPECT_EQ(window(*c)->windowTitle(), "Categories");
    ASSERT_TRUE(press(*c, "Insert"));
    EXPECT_EQ(window(*c)->windowTitle(), "Add Category");
    EXPECT_EQ(categories(), QStringList({"4:Jazz", "5:"}));   // primed while the form is open
    ASSERT_TRUE(type(*c, "CAT:Category", "Rock"));
    ASSERT_TRUE(press(*c, "Ok"));
    EXPECT_EQ(categories(), QStringList({"4:Jazz", "5:Rock"}));
    EXPECT_EQ(listRows(list(*c)), QStringList({"Jazz", "Rock"}));

    ASSERT_TRUE(press(*c, "Insert"));
    QWidget *entry = findControl(window(*c), "CAT:Category");
    ASSERT_TRUE(clickInto(c->thread, "CAT:Category"));
    // Ctrl+` in the entry recalls the value last saved through this field, here "Rock".
    QTest::keyClick(entry, Qt::Key_QuoteLeft, Qt::ControlModifier);
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(shown(*c, "CAT:Category"), "Rock");
    ASSERT_TRUE(press(*c, "Cancel"));
    // Cancel drops the primed row 5 again.
    EXPECT_EQ(categories(), QStringList({"4:Jazz", "5:Rock"}));

    // A name that differs only in case is the same name.
    ASSERT_TRUE(press(*c, "Insert"));
    ASSERT_TRUE(type(*c, "CAT:Category", "JAZZ"));
    ASSERT_TRUE(press(*c, "Ok"));
    // "JAZZ" clashes with "Jazz", so the key compares names without regard to case.
    EXPECT_EQ(messageText(c->thread), "Adding this record creates a duplicate entry for the key:CAT:KeyCategory");
    ASSERT_TRUE(answer(*c, ButtonOK));
    ASSERT_TRUE(press(*c, "Cancel"));
    ASSERT_TRUE(press(*c, "Close"));
    EXPECT_TRUE(c->done);
    EXPECT_EQ(categories(), QStringList({"4:Jazz", "5:Rock"}));
}

// Rows are in name order. Typing a letter moves to the next name starting with it from the current
// row: r goes to Rap, then Reggae, then Rock, and capital R counts the same.
TEST_F(NameListTest, RepeatsOfALetterWalkThroughItsCategoriesAndOtherLettersGoToTheNextOne) {
    for (auto [id, name] : {std::pair{1, "Blues"}, {2, "Rap"}, {3, "Reggae"}, {4, "Rock"}, {5, "Soul"}})
        addCategory(id, name);
    auto c = callOnThread(BrowseCategories, 0);
    ListControl *l = list(*c);
    ASSERT_TRUE(l);
    typeOn(l, 'r');
    EXPECT_EQ(currentRow(l), "Rap");
    typeOn(l, 'r');
    EXPECT_EQ(currentRow(l), "Reggae");
    typeOn(l, 'R');
    EXPECT_EQ(currentRow(l), "Rock");
    typeOn(l, 'c');   // no category starts with C: the first after it
    EXPECT_EQ(currentRow(l), "Rap");
    // No category starts with P either; the first name after P is Rap again.
    typeOn(l, 'p');
    EXPECT_EQ(currentRow(l), "Rap");
}

TEST_F(NameListTest, ThePickerOpensAtTheCallersCategoryAndHandsTheChosenOneBack) {
    for (auto [id, name] : {std::pair{1, "Blues"}, {2, "Pop"}, {3, "Rock"}})
        addCategory(id, name);
    // The setup runs before the browse and loads category 2 into the CAT buffer; the picker opens
    // with that record current.
    auto c = callOnThread(BrowseCategories, SelectRecord, [] {
        CAT.clear();
        CAT.CategoryID = 2;
        CAT.get(CAT.KeyCategoryID);
    });
    ListControl *l = list(*c);
    ASSERT_TRUE(l);
    EXPECT_EQ(currentRow(l), "Pop");
    // Rows count from 0, so row 2 is Rock. The double-click picks it and ends the call.
    ASSERT_TRUE(clickRow(l, 2));
    ASSERT_TRUE(runUntilIdle());
    ASSERT_TRUE(doubleClickRow(l, 2));
    ASSERT_TRUE(runUntilIdle());
    ASSERT_TRUE(c->done);
    EXPECT_EQ(c->response, RequestCompleted);
    // The picked record is left in the CAT buffer for the caller.
    EXPECT_EQ(CAT.CategoryID.value(), 3);
    EXPECT_EQ(CAT.Category.str(), "Rock");
}

// Pop (row 0) is held by an album and Rock (row 1) by a song. Each delete is refused with a
// message naming the file that holds the reference.
TEST_F(NameListTest, ACategoryInUseIsNotDeleted) {
    addCategory(1, "Pop");
    addCategory(2, "Rock");
    addAlbum(1, "Artist", "Album");
    ALB.CategoryID = 1;
    ASSERT_TRUE(ALB.put());
    addSong(1, "Song");
    MUS.CategoryID = 2;
    ASSERT_TRUE(MUS.put());
    auto c = callOnThread(BrowseCategories, 0);
    const std::vector<std::pair<int, QString>> refusals{{0, "Album"}, {1, "Tunebank"}};
    for (const auto &[row, file] : refusals) {
        ASSERT_TRUE(clickRow(list(*c), row));
        ASSERT_TRUE(runUntilIdle());
        ASSERT_TRUE(press(*c, "Delete"));
        // Three answers per row: confirm the delete, acknowledge the refusal, decline to retry.
        ASSERT_TRUE(answer(*c, ButtonOK));   // are you sure
        EXPECT_TRUE(messageText(c->thread).startsWith("This record is referenced from the file " + file + "."))
            << messageText(c->thread).toStdString();
        ASSERT_TRUE(answer(*c, ButtonOK));
        ASSERT_TRUE(answer(*c, ButtonNo));   // do not try again
    }
    EXPECT_EQ(categories(), QStringList({"1:Pop", "2:Rock"}));
    EXPECT_EQ(listRows(list(*c)), QStringList({"Pop", "Rock"}));
}

TEST_F(NameListTest, ANewMediaFormatIsWrittenOnlyOnOkAndARenameReachesTheSongsAndAlbums) {
    addMedia("CD");
    addMedia("Vinyl");
    addSong(1, "One");
    addSong(2, "Two");
    MUS.Media = "Vinyl";
    ASSERT_TRUE(MUS.put());
    addAlbum(1, "Abba", "Arrival");
    addAlbum(2, "Abba", "Voulez-Vous", {}, "Vinyl");
    auto c = callOnThread(BrowseMedia, 0);
    ASSERT_TRUE(mediaList(*c));
    EXPECT_EQ(window(*c)->windowTitle(), "Browse Media Formats");
    ASSERT_TRUE(press(*c, "Add"));
    EXPECT_EQ(window(*c)->windowTitle(), "Adding Media Format");
    // Unlike the category form, opening this form writes no record; only Ok writes.
    EXPECT_EQ(media(), QStringList({"CD", "Vinyl"}));
    ASSERT_TRUE(type(*c, "MED:Media", "Tape"));
    ASSERT_TRUE(press(*c, "Cancel"));
    EXPECT_EQ(media(), QStringList({"CD", "Vinyl"}));

    ASSERT_TRUE(press(*c, "Add"));
    // "vinyl" matches the existing "Vinyl" on the case-blind media key.
    ASSERT_TRUE(type(*c, "MED:Media", "vinyl"));
    ASSERT_TRUE(press(*c, "Ok"));
    EXPECT_EQ(messageText(c->thread), "Adding this record creates a duplicate entry for the key:MED:KeyMedia");
    ASSERT_TRUE(answer(*c, ButtonOK));
    // After the duplicate message the form stays open, so the name can be retyped and saved.
    ASSERT_TRUE(type(*c, "MED:Media", "Tape"));
    ASSERT_TRUE(press(*c, "Ok"));
    EXPECT_EQ(media(), QStringList({"CD", "Tape", "Vinyl"}));

    // Row 0 is CD, the first name in order.
    ASSERT_TRUE(clickRow(mediaList(*c), 0));
    ASSERT_TRUE(runUntilIdle());
    ASSERT_TRUE(press(*c, "Change"));
    EXPECT_EQ(window(*c)->windowTitle(), "Changing Media Format");
    ASSERT_TRUE(type(*c, "MED:Media", "Compact Disc"));
    ASSERT_TRUE(press(*c, "Ok"));
    EXPECT_EQ(media(), QStringList({"Compact Disc", "Tape", "Vinyl"}));
    // Song 1 and album 1 held CD and now carry the new name; the Vinyl records are left as they
    // were.
    ASSERT_TRUE(loadSong(1));
    EXPECT_EQ(MUS.Media.str(), "Compact Disc");
    ASSERT_TRUE(loadSong(2));
    EXPECT_EQ(MUS.Media.str(), "Vinyl");
    ASSERT_TRUE(loadAlbum(1));
    EXPECT_EQ(ALB.Media.str(), "Compact Disc");
    ASSERT_TRUE(loadAlbum(2));
    EXPECT_EQ(ALB.Media.str(), "Vinyl");
    ASSERT_TRUE(press(*c, "Exit"));
    // Exit reports RequestCancelled even though records were added and changed along the way.
    EXPECT_EQ(c->response, RequestCancelled);
}

} // namespace
