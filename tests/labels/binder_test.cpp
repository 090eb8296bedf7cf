// Binder and flap pages read back from the pages they make, the dialog that starts them and the
// album list's quick CD cover.
#include "bindertest.h"

#include "albums/browsealbums.h"
#include "albums/selectalbum.h"
#include "core/procedures.h"
#include "runtime/report/render.h"
#include "runtime/ui/listcontrol.h"
#include "support/windows/listtesting.h"

#include <QFontMetricsF>

#include <memory>

using namespace bindertest;
using tbk::report::DrawItem;
using tbk::report::ElementKind;
using tbk::report::PreviewImageQueue;

namespace {

// The text items of every page that show the text at their start.
std::vector<std::shared_ptr<const DrawItem>> itemsStarting(const PreviewImageQueue &q, const QString &text) {
    // A copy of each matching item is kept in its own shared pointer, so the result does not point
    // into the page that pageOf returns.
    std::vector<std::shared_ptr<const DrawItem>> found;
    // Pages are numbered from 1 up to q.count(), so an empty queue gives an empty list.
    for (int p = 1; p <= q.count(); ++p)
        for (const DrawItem &it : tbk::report::test::pageOf(q, p).items)
            if (it.kind == ElementKind::Text && it.text.startsWith(text))
                found.push_back(std::make_shared<const DrawItem>(it));
    // Matches come page by page and, within a page, in the page's own item order, so front() is
    // the first match on the earliest page.
    return found;
}

// When no item matches, the result is a default QColor, which compares unequal to every colour
// expected below, so a missing heading fails the check instead of crashing.
QColor colourOf(const PreviewImageQueue &q, const QString &text) {
    const auto items = itemsStarting(q, text);
    return items.empty() ? QColor() : items.front()->font.colour;
}

} // namespace

// File numbers compare as text, so "1" to "3" takes "1", "10", "100" and "3" but not "4" or the
// empty number. The blanks after "3" do not keep album 4 out.
TEST_F(BinderTest, TheRangeComparesFileNumbersAsTextAndAnEmptyRangePrintsNothing) {
    album(1, "1");
    album(2, "10");
    album(3, "100");
    album(4, "3");
    album(5, "4");
    album(6, "");
    // Each album gets one 200-second track, which the lines show as 3:20.
    for (qint32 a = 1; a <= 6; ++a)
        track(a, 1, QStringLiteral("Song %1").arg(a), "Artist", 200);
    range("Binder", "1", "3  ");
    Started r = run(PrintCDBinderPages);
    ASSERT_TRUE(previewed(r)) << asked(r).toStdString();
    EXPECT_EQ(lines(r), (QStringList{"Album 1 - Artist | 1", "01 | . | Artist | Song 1 | 3:20",
                                     "Album 2 - Artist | 10", "01 | . | Artist | Song 2 | 3:20",
                                     "Album 3 - Artist | 100", "01 | . | Artist | Song 3 | 3:20",
                                     "Album 4 - Artist | 3", "01 | . | Artist | Song 4 | 3:20"}));
    // Letting the event loop run after the preview is what lets the run finish and set done.
    ASSERT_TRUE(runUntilIdle());
    EXPECT_TRUE(r->done);

    // A last number below the first, for either style.
    for (void (*procedure)() : {PrintCDBinderPages, PrintCDFlapPages}) {
        // As text, "100" sorts before "3", so this range is empty even though 3 is less than 100
        // as a number.
        range("Binder", "3", "100");
        Started none = run(procedure);
        EXPECT_EQ(asked(none), "Nothing to Preview.");
        // Answering OK to the message ends the run with RequestCancelled rather than leaving it
        // open.
        ASSERT_TRUE(answer(none, ButtonOK));
        EXPECT_TRUE(none->done);
        EXPECT_EQ(none->response, RequestCancelled);
    }
}

// All sixteen albums share one artist, so only the heading colour changes from album to album.
TEST_F(BinderTest, BinderHeadingsTakeTheColoursInTurnAndTurnTheArtistRound) {
    for (qint32 a = 1; a <= 16; ++a)
        album(a, QStringLiteral("F%1").arg(a, 2, 10, QLatin1Char('0')), "Smith, John");
    album(17, "F17", "Various", "Hits");
    album(18, "F18", "VARIOUS", "More Hits");
    track(17, 2, "Second", "Doe, Jane", 61);
    track(17, 1, "First", "Prince", 5);
    range("Binder", "F01", "F18");
    Started r = run(PrintCDBinderPages);
    const PreviewImageQueue *q = previewed(r);
    ASSERT_TRUE(q);
    // The sixteenth album is black again, like the first, and the seventeenth is maroon, like the
    // second, so the colours repeat every fifteen albums.
    const QList<QColor> expected{QColor(0, 0, 0),     QColor(128, 0, 0),   QColor(0, 128, 0),   QColor(128, 128, 0),
                                 QColor(0, 0, 128),   QColor(128, 0, 128), QColor(0, 128, 128), QColor(128, 128, 128),
                                 QColor(192, 192, 192), QColor(255, 0, 0), QColor(0, 255, 0),   QColor(255, 255, 0),
                                 QColor(0, 0, 255),   QColor(255, 0, 255), QColor(0, 255, 255), QColor(0, 0, 0)};
    for (int a = 1; a <= 16; ++a) {
        // "Smith, John" comes out as "John Smith": the part after the comma is put first.
        const QString heading = QStringLiteral("Album %1 - John Smith").arg(a);
        EXPECT_EQ(colourOf(*q, heading), expected[a - 1]) << a;
        // The file number beside it stays black.
        const auto number = itemsStarting(*q, QStringLiteral("F%1").arg(a, 2, 10, QLatin1Char('0')));
        // Whatever colour the heading takes, the file number stays black, right-aligned and 36
        // point.
        ASSERT_FALSE(number.empty());
        EXPECT_EQ(number.front()->font.colour, QColor(Qt::black));
        EXPECT_EQ(number.front()->align, report::Align::Right);
        EXPECT_EQ(number.front()->font.size, 36);
    }
    // Various alone drops the artist; any other spelling is an artist.
    EXPECT_EQ(colourOf(*q, "Hits"), QColor(128, 0, 0)) << "the 17th album: maroon again";
    // Only "Various" spelled exactly drops the artist. "VARIOUS" is printed as an artist,
    // unchanged because it has no comma.
    EXPECT_EQ(itemsStarting(*q, "Hits").front()->text, "Hits");
    EXPECT_EQ(itemsStarting(*q, "More Hits").front()->text, "More Hits - VARIOUS");

    // Every song shows its artist; the leaders run to each column's right edge.
    const auto first = itemsStarting(*q, "Prince.");
    const auto second = itemsStarting(*q, "Jane Doe.");
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_LT(first.front()->rect.top(), second.front()->rect.top()) << "in track order";
    // Each song line is wider than its box and carries a clip, so the leaders are cut at the
    // column edge. The lines are 12 point bold (weight 700).
    for (const char *start : {"Prince.", "First.", "Second."}) {
        const auto it = itemsStarting(*q, start).front();
        const QFontMetricsF m(report::fontInMils(it->font));
        EXPECT_GE(m.horizontalAdvance(it->text), it->rect.width()) << start;
        EXPECT_FALSE(it->clip.isEmpty()) << "cut at the column's edge";
        EXPECT_EQ(it->font.size, 12);
        EXPECT_EQ(it->font.weight, 700);
    }
    // Leaving the preview lets the first run end before the second one starts.
    EXPECT_TRUE(press(r, "Exit"));
    ASSERT_TRUE(runUntilIdle());

    // The cycle starts at black again in the next run.
    range("Binder", "F02", "F02");
    Started again = run(PrintCDBinderPages);
    ASSERT_TRUE(previewed(again));
    EXPECT_EQ(colourOf(*previewed(again), "Album 2"), QColor(0, 0, 0));
    EXPECT_TRUE(press(again, "Exit"));
}

TEST_F(BinderTest, FlapPagesColourByPositionChooseTheHeadingSizeAndFrameEveryPage) {
    // Record positions run from 1: the album at position 15 is at 0 in the table.
    for (qint32 a = 1; a <= 15; ++a)
        album(a, QStringLiteral("P%1").arg(a, 2, 10, QLatin1Char('0')), "Band");
    range("Flap", "P01", "P15");
    Started r = run(PrintCDFlapPages);
    const PreviewImageQueue *q = previewed(r);
    ASSERT_TRUE(q);
    // Flap style makes one page per album.
    ASSERT_EQ(q->count(), 15) << "one insert per album";
    const std::map<int, QColor> colours{{15, QColor(0, 0, 0)},
                                        {7, QColor(0, 0, 255)},
                                        {8, QColor(128, 0, 0)},
                                        {12, QColor(0, 0, 255)},
                                        {14, QColor(0, 255, 255)}};
    for (const auto &[a, colour] : colours) {
        ALB.AlbumID = a;
        ASSERT_TRUE(ALB.get(ALB.KEYALBUMID));
        ASSERT_EQ(ALB.position() % 15, a % 15);
        EXPECT_EQ(colourOf(*q, QStringLiteral("Album %1 - Band").arg(a)), colour) << a;
        // The file number at the album's end takes the heading's colour.
        const auto number = itemsStarting(*q, QStringLiteral("P%1").arg(a, 2, 10, QLatin1Char('0')));
        ASSERT_EQ(number.size(), 1u);
        EXPECT_EQ(number.front()->font.colour, colour);
        EXPECT_EQ(number.front()->font.size, 22);
    }
    // A line counts toward a page's frame if its height is 4750, or if its width is 4750 and its
    // top lies a multiple of 4750 away from 500. Each page must have exactly four such lines.
    for (int p = 1; p <= q->count(); ++p) {
        QList<QRect> lines;
        for (const DrawItem &it : tbk::report::test::pageOf(*q, p).items)
            if (it.kind == ElementKind::Line && (it.rect.height() == 4750 ||
                                                 (it.rect.width() == 4750 && (it.rect.top() - 500) % 4750 == 0)))
                lines << it.rect;
        EXPECT_EQ(lines.size(), 4) << "the square on page " << p;
    }
    EXPECT_TRUE(press(r, "Exit"));
}

TEST_F(BinderTest, FlapHeadingsAndSongColumns) {
    // The artist is 31 characters, so "Title - " plus the artist makes 39. Album 2 adds one
    // character, and its heading drops from 24 to 16 point.
    const QString artist39 = QString(39 - 8, 'a');   // "Title - " and the artist: 39 characters
    album(1, "A", artist39, "Title");
    album(2, "B", artist39 + "b", "Title");
    album(3, "C", "Various", "Mixed");
    album(4, "D", "Smith, John", "Solo");
    // On a Various album the song line shows the track's artist. On album 4, a track by the
    // album's own artist shows only its title, while a track by a different artist shows the
    // artist and then the title.
    track(3, 1, "One", "Doe, Jane", 75);
    track(4, 1, "Mine", "Smith, John", 75);
    track(4, 2, "Guest", "Smith, John with Jane Doe", 75);
    range("Flap", "A", "D");
    Started r = run(PrintCDFlapPages);
    const PreviewImageQueue *q = previewed(r);
    ASSERT_TRUE(q);
    EXPECT_EQ(itemsStarting(*q, "Title - " + artist39).front()->font.size, 24);
    EXPECT_EQ(itemsStarting(*q, "Title - " + artist39 + "b").front()->font.size, 16);
    const auto title = itemsStarting(*q, "Guest.").front();
    const auto alone = itemsStarting(*q, "Mine.").front();
    // A title that follows an artist starts further right than a title that stands alone.
    EXPECT_EQ(title->rect.left(), 500 + 2198);
    EXPECT_EQ(alone->rect.left(), 500 + 271);
    // The artist text and both titles are 9 point and wider than their boxes.
    for (const auto &it : {title, alone, itemsStarting(*q, "John Smith with Jane Doe.").front()}) {
        const QFontMetricsF m(report::fontInMils(it->font));
        EXPECT_GE(m.horizontalAdvance(it->text), it->rect.width()) << it->text.toStdString();
        EXPECT_EQ(it->font.size, 9);
    }
    // Flap headings keep "Smith, John" as written, a Various heading is the title alone, and 75
    // seconds shows as 1:15.
    EXPECT_EQ(lines(r), (QStringList{"Title - " + artist39, "A", "Title - " + artist39 + "b", "B", "Mixed",
                                     "01 | . | Jane Doe | One | 1:15", "C", "Solo - Smith, John",
                                     "01 | . | Mine | 1:15", "02 | . | John Smith with Jane Doe | Guest | 1:15",
                                     "D"}));
}

TEST_F(BinderTest, AReadErrorEndsTheRunWithWarning35AndPreviewsThePagesMade) {
    for (qint32 a = 1; a <= 3; ++a) {
        album(a, QString::number(a));
        track(a, 1, "Song", "Artist");
    }
    // Either file goes away once the first album is read.
    for (data::DataFile *file : {static_cast<data::DataFile *>(&ALB), static_cast<data::DataFile *>(&MUS)}) {
        range("Binder", "1", "3");
        // The watcher closes the file once the progress text first reports completed records, that
        // is, after the first album is read.
        Started r = startWatched(PrintCDBinderPages, [file](const Started &run) {
            if (progressText(run).endsWith("Records Completed"))
                file->close();
        });
        // The run stops on a message that names the closed file's label.
        ASSERT_TRUE(asking(r)) << file->label().toStdString();
        EXPECT_TRUE(asked(r).contains(file->label())) << asked(r).toStdString();
        ASSERT_TRUE(answer(r, ButtonOK));
        ASSERT_TRUE(previewed(r)) << "the pages made are previewed";
        // Album 3 is never reached, yet the pages made before the error are still previewed.
        EXPECT_FALSE(lines(r).contains("Album 3 - Artist | 3"));
        ASSERT_TRUE(runUntilIdle());
        EXPECT_TRUE(r->done);
        // The file is reopened so that the next pass finds it open.
        ASSERT_TRUE(file->open());
    }
}

TEST_F(BinderTest, ProgressCountsAlbumsAgainstTheWholeFile) {
    for (qint32 a = 1; a <= 4; ++a)
        album(a, QString::number(a));
    range("Binder", "2", "3");
    // The list is shared through a pointer so the test still sees what the copied lambda has
    // added.
    auto seen = std::make_shared<QStringList>();
    Started r = startWatched(PrintCDBinderPages, [seen](const Started &run) {
        const QString t = progressText(run);
        // Empty texts and repeats of the last text are skipped, so each change of progress text is
        // recorded once.
        if (!t.isEmpty() && (seen->isEmpty() || seen->back() != t))
            *seen << t;
    });
    ASSERT_TRUE(previewed(r));
    // The first album is read before the window's first turn.
    EXPECT_EQ(seen->value(0), "1 Records Completed");
    // With four albums and a range of "2" to "3", the texts seen are 1 and 2 but not 3.
    EXPECT_TRUE(seen->contains("2 Records Completed")) << seen->join(", ").toStdString();
    EXPECT_FALSE(seen->contains("3 Records Completed"));
    EXPECT_TRUE(press(r, "Exit"));
}

TEST_F(BinderTest, EachStylePrintsToPdf) {
    album(1, "1", "Smith, John", "Songs");
    track(1, 1, "Opening", "Smith, John", 150);
    for (const char *style : {"Binder", "Flap"}) {
        // The old PDF is removed so that printed() reads only this style's output.
        QFile::remove(pdf());
        range(style, "1", "1");
        Started r = run(QString(style) == "Flap" ? PrintCDFlapPages : PrintCDBinderPages);
        ASSERT_TRUE(previewed(r)) << style;
        ASSERT_TRUE(press(r, "Print"));
        ASSERT_TRUE(runUntilIdle(20000));
        const QStringList pages = printed();
        ASSERT_EQ(pages.size(), 1) << style;
        // Binder headings turn the artist round and flap headings do not. A binder song line
        // starts with the artist, a flap one with the title, and 150 seconds prints as 2:30.
        const QString heading = QString(style) == "Flap" ? "Songs - Smith, John" : "Songs - John Smith";
        EXPECT_TRUE(pages[0].contains(heading)) << pages[0].toStdString();
        const QString line = QString(style) == "Flap" ? "01. Opening..." : "01. John Smith...";
        EXPECT_TRUE(pages[0].contains(line)) << pages[0].toStdString();
        EXPECT_TRUE(pages[0].contains("2:30")) << pages[0].toStdString();
    }
}

TEST_F(BinderTest, TheDialogKeepsTheRangePicksAlbumsAndRunsTheChosenStyle) {
    album(1, "7", "Smith, John", "Seven");
    album(2, "9", "Various", "Nine");
    range("Binder", "", "");
    Started r = start(CDBinderPages);
    ASSERT_TRUE(window(r));
    EXPECT_EQ(window(r)->windowTitle(), "CD Binder Pages");
    ASSERT_TRUE(typeInto(r->thread, "PagePrintRange:FirstFileNumber", "7"));
    // The button beside the last number picks an album.
    ASSERT_TRUE(press(r, "SelectLastAlbum"));
    ASSERT_TRUE(window(r) && window(r)->objectName() == "SelectAlbum");
    ASSERT_TRUE(selectRowByKey(window(r)->findChild<ListControl *>(), 0, "Nine"));
    ASSERT_TRUE(press(r, "Select"));
    // Picking "Nine" in the album list fills the last number with that album's file number, 9.
    EXPECT_EQ(controlValue(r->thread, "PagePrintRange:LastFileNumber").toString().trimmed(), "9");
    ASSERT_TRUE(chooseOption(r->thread, "PagePrintRange:Style", "Flap"));
    ASSERT_TRUE(press(r, "OK"));
    ASSERT_TRUE(runUntilIdle(20000));
    const PreviewImageQueue *q = previewed(r);
    ASSERT_TRUE(q);
    EXPECT_EQ(q->count(), 2) << "flap pages: one per album";
    EXPECT_EQ(lines(r), (QStringList{"Seven - Smith, John", "7", "Nine", "9"}));
    ASSERT_TRUE(runUntilIdle());
    EXPECT_TRUE(r->done);
    // After the run, PagePrintRange still holds the chosen style and both numbers.
    EXPECT_EQ(clip(PagePrintRange.Style), "Flap");
    EXPECT_EQ(clip(PagePrintRange.FirstFileNumber), "7");
    EXPECT_EQ(clip(PagePrintRange.LastFileNumber), "9");
}

TEST_F(BinderTest, TheAlbumListsQuickCDCoverPrintsTheFlapPageOfTheChosenAlbum) {
    // Registering the flap procedure under this name is what the menu item uses to print.
    registerProcedure(QString::fromLatin1(kFlapPrinter), PrintCDFlapPages);
    album(1, "12", "Band", "First");
    // A second album whose number starts with "12" shows that only the chosen album prints.
    album(2, "120", "Band", "Second");
    Started r = start(BrowseAlbums);
    auto *list = qobject_cast<ListControl *>(findControl(window(r), "Browse:1"));
    ASSERT_TRUE(list);
    // The title is matched as a whole word, so the row for "Second" cannot be picked by mistake.
    const int row = listRows(list).indexOf(QRegularExpression(".*\\bFirst\\b.*"));
    ASSERT_GE(row, 0);
    ASSERT_TRUE(rightClickRow(list, row) && runUntilIdle());
    ASSERT_TRUE(chooseMenuItem(r->thread, "Quick CD Cover")) << menuItems(r->thread).join(", ").toStdString();
    ASSERT_TRUE(runUntilIdle(20000));
    EXPECT_EQ(lines(r), (QStringList{"First - Band", "12"}));
    ASSERT_TRUE(press(r, "Close"));
}

// Not a check, so disabled: run with --gtest_also_run_disabled_tests, TBK_SCREENSHOT set to a path
// without extension and a real display (xvfb-run with QT_QPA_PLATFORM=xcb); saves the dialog and
// a page of each style in the preview.
TEST_F(BinderTest, DISABLED_ScreenshotsOfTheDialogAndBothStyles) {
    // Even when disabled tests are run, nothing is saved unless TBK_SCREENSHOT is set.
    if (qEnvironmentVariable("TBK_SCREENSHOT").isEmpty())
        GTEST_SKIP() << "TBK_SCREENSHOT not set";
    // The names passed in are suffixes added to the path given in TBK_SCREENSHOT.
    auto save = [](const char *name) {
        EXPECT_TRUE(saveScreen(name));
    };
    int id = 0;
    for (const char *a : {"Franklin, Aretha|I Never Loved a Man", "Various|Soul Hits of the Sixties",
                          "Wonder, Stevie|Talking Book", "Gaye, Marvin|What's Going On"}) {
        const QStringList f = QString(a).split('|');
        ++id;
        // File numbers are id times 7, padded to four digits: CD-0007, CD-0014, CD-0021 and
        // CD-0028.
        album(id, QStringLiteral("CD-%1").arg(id * 7, 4, 10, QChar('0')), f[0], f[1]);
        for (int t = 1; t <= 6; ++t)
            track(id, t, QStringLiteral("Track number %1").arg(t),
                  f[0] == "Various" ? QStringLiteral("Singer %1, Sam").arg(t) : f[0], 150 + t * 17);
    }
    // The range covers all four albums.
    range("Binder", "CD-0007", "CD-0028");
    Started dialog = start(CDBinderPages);
    ASSERT_TRUE(window(dialog));
    window(dialog)->move(40, 40);
    save("-dialog.png");
    ASSERT_TRUE(press(dialog, "OK"));
    ASSERT_TRUE(runUntilIdle(20000));
    ASSERT_TRUE(previewed(dialog));
    // The preview is enlarged to a fixed size before each save, so every page shot has the same
    // frame.
    window(dialog)->setGeometry(10, 10, 1000, 740);
    save("-binder.png");
    previewLines(dialog);
    // The flap page is for CD-0014, the Various album.
    range("Flap", "CD-0014", "CD-0014");
    Started flap = run(PrintCDFlapPages);
    ASSERT_TRUE(previewed(flap));
    window(flap)->setGeometry(10, 10, 1000, 740);
    save("-flap.png");
    previewLines(flap);
}
