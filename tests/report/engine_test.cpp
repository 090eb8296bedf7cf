// The engine's pages read back: where bands break, what each element draws and where.
#include "runtime/report/report.h"
#include "support/qstringprint.h"
#include "support/filesizelimit.h"
#include "support/report/pagelines.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

using namespace tbk::report;
using tbk::report::test::findText;
using tbk::report::test::pageOf;
using tbk::report::test::pageImages;
using tbk::report::test::pageLines;
using tbk::report::test::savePicture;

namespace {

// Leaves width and height at zero so the element takes the size of what it draws. When `fixed` is
// empty, the element shows the `value` the test sets before each print.
Element text(const QString &name, int x, int y, const QString &fixed = {}) {
    Element e;
    e.name = name;
    e.rect = QRect(x, y, 0, 0);
    e.text = fixed;
    return e;
}

// Header 500 high, footer 300, details 1000: nine details fit on a 10500 print area.
Layout listLayout() {
    Layout l;
    l.header.height = 500;
    l.header.elements << text("Title", 100, 50, "Songs by Title");
    l.footer.height = 300;
    Element number = text("PageNo", 6000, 20);
    number.pageNumber = true;
    number.picture = "@pPage <<<#p";
    l.footer.elements << number;
    Element frame;
    frame.name = "Frame";
    frame.kind = ElementKind::Box;
    frame.rect = QRect(0, 0, 8000, 10500);
    l.overlay.elements << frame;
    Band detail;
    detail.name = "Detail";
    detail.height = 1000;
    Element title = text("MUS:Title", 31, 0);
    title.picture = "@s50";
    detail.elements << title;
    Element track = text("MUS:TrackNumber", 5979, 0);
    track.picture = "@n3b";
    detail.elements << track;
    l.details << detail;
    return l;
}

// Sets each detail element's value by name just before printing its band, because the band reads
// the values when it prints. A failed ASSERT_TRUE here returns only from this helper, not from the
// calling test.
void printSongs(Report &r, int n) {
    for (int i = 1; i <= n; ++i) {
        r.element("MUS:Title")->value = QString("Song %1").arg(i);
        r.element("MUS:TrackNumber")->value = i;
        ASSERT_TRUE(r.print("Detail"));
    }
}

} // namespace

TEST(ReportEngine, BandsFillPagesBetweenHeaderAndFooterWithTheOverlayUnderneath) {
    Report r(listLayout());
    printSongs(r, 20);
    r.close();
    // Twenty songs at nine a page give 9, 9 and 2: three pages.
    ASSERT_EQ(r.queue().count(), 3);
    const auto first = pageLines(r.queue(), 1);
    ASSERT_EQ(first.size(), 11);   // title, nine songs, footer
    EXPECT_EQ(first.front(), QStringList{"Songs by Title"});
    EXPECT_EQ(first[1], (QStringList{"Song 1", "  1"}));
    EXPECT_EQ(first[9], (QStringList{"Song 9", "  9"}));
    EXPECT_EQ(first.back(), QStringList{"Page    1"});
    const auto last = pageLines(r.queue(), 3);
    // The last page holds the title, Song 19, Song 20 and the footer.
    ASSERT_EQ(last.size(), 4);
    EXPECT_EQ(last[1], (QStringList{"Song 19", " 19"}));
    EXPECT_EQ(last.back(), QStringList{"Page    3"});

    // Mils from the paper's corner: the print area starts a quarter inch in.
    const std::optional<DrawItem> song10 = findText(r.queue(), 2, "Song 10");
    ASSERT_TRUE(song10);
    // Song 10 is the first detail on page 2. So x is 250 + 31, and y is 250 plus the header's 500.
    EXPECT_EQ(song10->rect.topLeft(), QPoint(250 + 31, 250 + 500));
    // The footer starts 300 above the print area's bottom (250 + 10200), and the number sits 20
    // below that: 10470.
    EXPECT_EQ(findText(r.queue(), 2, "Page    2")->rect.top(), 250 + 10500 - 300 + 20);
    const Page page = pageOf(r.queue(), 2);
    EXPECT_EQ(page.paper, QSize(8500, 11000));
    ASSERT_FALSE(page.items.empty());
    // The overlay box comes first among the page's items, so everything else is drawn over it.
    EXPECT_EQ(page.items.front().kind, ElementKind::Box);   // drawn first
    EXPECT_EQ(page.items.front().rect, QRect(250, 250, 8000, 10500));
}

// Pages the temporary folder cannot take go to a file of the current one, never into memory; a
// page neither takes whole is refused, with the folders and what they lack, and every page
// queued before it reads back whole.
TEST(ReportEngine, PagesTheTempFolderCannotTakeGoToTheCurrentFolderAndThoseNeitherTakesAreRefused) {
    // Points the temporary folder at a path that does not exist, so page files must fall back to
    // the current folder.
    const QString missing = QDir::current().absoluteFilePath("no such folder");
    const tbk::report::test::TempFolder temp(missing);
    {
        Report r(listLayout());
        printSongs(r, 20);
        r.close();
        ASSERT_EQ(r.queue().count(), 3);
        EXPECT_EQ(QDir::current().entryList({"tbk-pages-*"}).size(), 1);
        EXPECT_TRUE(tbk::report::test::allLines(r.queue()).contains("Song 19 | 19"));
        EXPECT_FALSE(r.pagesRefused());
    }
    EXPECT_TRUE(QDir::current().entryList({"tbk-pages-*"}).isEmpty());

    // Declared outside the block so the queue can be read after the size limit has ended.
    Report r(listLayout());
    {
        // The limit holds only while the 200 songs print and the report closes.
        const FileSizeLimit limit(4096);
        printSongs(r, 200);
        r.close();
    }
    EXPECT_TRUE(r.pagesRefused());
    const int kept = r.queue().count();
    // Two hundred songs make 23 pages (22 full, then 2 songs). Fewer than 23 means some pages were
    // refused, and more than one means earlier pages were kept.
    EXPECT_GT(kept, 1);
    EXPECT_LT(kept, 23);
    const auto last = pageLines(r.queue(), kept);
    ASSERT_EQ(last.size(), 11);
    // The last kept page is full, so its ninth song is kept * 9. For example, kept = 5 gives "Song
    // 45" and " 45", padded to three.
    EXPECT_EQ(last[9], (QStringList{QString("Song %1").arg(kept * 9), QString("%1").arg(kept * 9, 3)}));
    const QString problem = r.queue().problem();
    // The problem text names both folders, each with the reason it could not take the page.
    EXPECT_TRUE(problem.contains(missing + ": it does not exist.")) << problem.toStdString();
    EXPECT_TRUE(problem.contains(QDir::currentPath() + ": the page file reached the size limit for files."))
        << problem.toStdString();
}

TEST(ReportEngine, ABandThatDoesNotFitStartsTheNextPageWholeAndTotalsFollowTheLast) {
    Layout l = listLayout();
    l.totals.height = 800;
    l.totals.elements << text("Total", 31, 0, "Total Time");
    Report r(std::move(l));
    printSongs(r, 9);
    r.printTotals();   // 9000 + 800 would pass the footer at 9700: a page of its own
    r.close();
    // Nine songs fill page 1 down to 9000, so the 800-high totals band moves to page 2 whole.
    ASSERT_EQ(r.queue().count(), 2);
    EXPECT_EQ(pageLines(r.queue(), 2)[1], QStringList{"Total Time"});
    // The totals band is page 2's first band after the header: 250 + 500.
    EXPECT_EQ(findText(r.queue(), 2, "Total Time")->rect.top(), 250 + 500);
}

TEST(ReportEngine, ABandTallerThanThePagePrintsClippedOnItsOwnPage) {
    Layout l = listLayout();
    Band huge;
    huge.name = "Huge";
    huge.height = 30000;
    huge.elements << text("Top", 0, 0, "top line") << text("Below", 0, 20000, "far below");
    l.details << huge;
    Report r(std::move(l));
    // One song goes first, so the huge band has to leave a page that already has content.
    printSongs(r, 1);
    ASSERT_TRUE(r.print("Huge"));
    printSongs(r, 1);
    r.close();
    // One page before it, its own, one after: never a run of pages.
    ASSERT_EQ(r.queue().count(), 3);
    const std::optional<DrawItem> top = findText(r.queue(), 2, "top line");
    ASSERT_TRUE(top);
    // The clip is the body between header and footer: top 250 + 500 = 750, height 10500 - 300 -
    // 500 = 9700.
    EXPECT_EQ(top->clip, QRect(250, 750, 8000, 10500 - 300 - 500));
    const std::optional<DrawItem> below = findText(r.queue(), 2, "far below");
    ASSERT_TRUE(below);
    // "far below" sits at 20000 inside the band, past the clip's bottom, so none of it shows.
    EXPECT_FALSE(below->clip.intersects(below->rect));
    // Printing resumes on a fresh page 3, and the song is its first detail.
    EXPECT_EQ(pageLines(r.queue(), 3)[1].front(), "Song 1");
    // An unknown band name prints nothing and returns false.
    EXPECT_FALSE(r.print("Missing"));
}

TEST(ReportEngine, AlignmentAndRotationPlaceTheTextInItsRect) {
    Layout l;
    Band b;
    b.name = "Label";
    b.height = 5000;
    Element centred = text("Centred", 1000, 0, "Middle");
    centred.rect.setWidth(2000);
    centred.align = Align::Center;
    Element ends = text("B", 3781, 3104, "B");
    ends.align = Align::EndsAt;
    Element spine = text("Spine", 0, 94, "Spine text");
    spine.rect.setSize(QSize(338, 4594));
    spine.rotation = 90;
    Element own = text("Own", 500, 500, "Own width");
    Element cut = text("Cut", 500, 1000, "A text far wider than its element");
    cut.rect.setWidth(400);
    b.elements << centred << ends << spine << own << cut;
    l.details << b;
    Report r(std::move(l));
    r.print("Label");
    r.close();
    const std::optional<DrawItem> c = findText(r.queue(), 1, "Middle");
    // The centred element keeps its given rect, moved by the 250 margin: 1000 + 250 = 1250, 0 +
    // 250 = 250.
    EXPECT_EQ(c->rect, QRect(1250, 250, 2000, c->rect.height()));
    EXPECT_EQ(c->align, Align::Center);
    // An empty clip means the item is drawn unclipped.
    EXPECT_TRUE(c->clip.isEmpty()) << "it fits its width";
    const std::optional<DrawItem> longer = findText(r.queue(), 1, "A text far wider than its element");
    // The clip is the element's rect with its given width: x 500 + 250, y 1000 + 250, width 400.
    EXPECT_EQ(longer->clip, QRect(750, 1250, 400, longer->rect.height())) << "cut at its element's edge";
    const std::optional<DrawItem> letter = findText(r.queue(), 1, "B");
    // QRect::right() is left + width - 1, so right() + 1 is the text's end. With EndsAt, that end
    // lands on the element's x, and the text runs to the left of it.
    EXPECT_EQ(letter->rect.right() + 1, 250 + 3781);   // ends at its position
    // The width is measured from the letter, not left at the element's zero.
    EXPECT_GT(letter->rect.width(), 50);
    const std::optional<DrawItem> s = findText(r.queue(), 1, "Spine text");
    EXPECT_EQ(s->rotation, 90);
    // A rotated element keeps its given size and is only shifted by the margin: y 94 + 250 = 344.
    EXPECT_EQ(s->rect, QRect(250, 344, 338, 4594));
    const std::optional<DrawItem> o = findText(r.queue(), 1, "Own width");
    EXPECT_TRUE(o->clip.isEmpty());
    // Arial 10 at about 7 mils a point: a word of nine letters is well over half an inch.
    EXPECT_GT(o->rect.width(), 500);
    EXPECT_LT(o->rect.width(), 1000);
}

// A page of one memo at the print area's corner.
void printMemo(Report &r, const QString &text, QSize size, Align align = Align::Left) {
    // The memo element has no name, and its band is 3000 high, taller than either memo box tested.
    Band b;
    b.name = "Memo";
    b.height = 3000;
    Element memo;
    memo.kind = ElementKind::Memo;
    memo.rect = QRect(QPoint(0, 0), size);
    memo.text = text;
    memo.align = align;
    b.elements << memo;
    // The band is added to the running report's layout, after the report was built.
    r.layout().details << b;
    r.print("Memo");
    r.close();
}

TEST(ReportEngine, MemosWrapAtWordsAndLineBreaksAndAreCutAtTheirBox) {
    Report r{Layout()};
    printMemo(r,
              "one two three four five six seven\r\nSide B\nlast line here never shown "
              "because the box has no room left for it at all",
              QSize(1500, 600), Align::Right);
    const auto lines = pageLines(r.queue(), 1);
    ASSERT_GE(lines.size(), 3);
    QStringList texts;
    for (const QStringList &line : lines)
        texts << line.join(' ');
    // Whole words on each line, the CR LF and the LF both break.
    EXPECT_TRUE(texts[0].startsWith("one two"));
    // A word split across two lines would show up in the joined text as pieces separated by a
    // space.
    EXPECT_FALSE(texts.join(' ').contains("thr ee"));
    EXPECT_TRUE(texts.contains("Side B"));
    // simplified() collapses the joins and line breaks to single spaces. The first 33 characters
    // are then exactly the memo's first source line.
    EXPECT_EQ(texts.join(' ').simplified().left(33), "one two three four five six seven");
    // Lines that begin below the box are not drawn; those drawn are clipped to it.
    EXPECT_FALSE(texts.join(' ').contains("at all"));
    for (const DrawItem &it : pageOf(r.queue(), 1).items) {
        // No drawn line starts at or below the box's bottom, 250 + 600 = 850.
        EXPECT_LT(it.rect.top(), 250 + 600);
        // Every line is clipped to the memo box moved by the margin.
        EXPECT_EQ(it.clip, QRect(250, 250, 1500, 600));
        EXPECT_EQ(it.align, Align::Right);
    }
}

TEST(ReportEngine, AMemoLineKeepsItsLeadingBlanksAndLosesThoseAtABreak) {
    Report r{Layout()};
    printMemo(r, "  1. Song\r\n 10. Song\r\n  2. a title long enough to wrap past the memo's edge", QSize(2000, 2000));
    QStringList texts;
    for (const DrawItem &it : pageOf(r.queue(), 1).items)
        texts << it.text;
    ASSERT_GE(texts.size(), 4);
    // Blanks that begin a source line are kept as written.
    EXPECT_EQ(texts.mid(0, 2), (QStringList{"  1. Song", " 10. Song"}));
    EXPECT_TRUE(texts[2].startsWith("  2. a title"));
    // The line made by wrapping does not start with the blank it broke at.
    EXPECT_FALSE(texts[3].startsWith(' '));
}

TEST(ReportEngine, ImagesAreHiddenWhenBlankOrUnreadableAndTakeTheirOwnSizeUnlessGiven) {
    // A 192 by 96 pixel picture for the elements that read a real file.
    ASSERT_TRUE(savePicture("logo.png", QSize(192, 96)));
    QFile wmf("cover.wmf");
    ASSERT_TRUE(wmf.open(QIODevice::WriteOnly));
    // Writes bytes the image reader cannot decode, so the file exists but is unreadable.
    wmf.write("\xd7\xcd\xc6\x9a not a picture Qt reads");
    wmf.close();

    Layout l;
    Band b;
    b.name = "Images";
    b.height = 5000;
    auto image = [](const QString &name, const QString &file, QRect rect) {
        Element e;
        e.name = name;
        e.kind = ElementKind::Image;
        e.imageFile = file;
        e.rect = rect;
        return e;
    };
    b.elements << image("Own", "logo.png", QRect(100, 100, 0, 0)) << image("Given", "logo.png", QRect(0, 2000, 500, 0))
               << image("Blank", "  ", QRect(0, 0, 100, 100)) << image("Missing", "none.png", QRect(0, 0, 100, 100))
               << image("Wmf", "cover.wmf", QRect(0, 0, 100, 100));
    l.details << b;
    Report r(std::move(l));
    r.print("Images");
    r.close();
    const std::vector<DrawItem> drawn = pageImages(r.queue(), 1);
    // Only "Own" and "Given" are drawn. The blank file name, the missing file and the unreadable
    // file each draw nothing.
    ASSERT_EQ(drawn.size(), 2u);
    // At 96 pixels an inch, the picture's own 192 by 96 pixels are 2000 by 1000 mils, placed at
    // 100 + 250.
    EXPECT_EQ(drawn[0].rect, QRect(350, 350, 2000, 1000));
    EXPECT_EQ(drawn[1].rect, QRect(250, 2250, 500, 1000));   // the height not given stays its own
    // The file that is there but cannot be read is named once, with the reader's reason; the
    // missing one is not.
    ASSERT_EQ(r.unreadablePictures().size(), 1);
    EXPECT_TRUE(r.unreadablePictures()[0].startsWith("cover.wmf: "));
    // The reader's reason after the prefix is not empty.
    EXPECT_GT(r.unreadablePictures()[0].size(), QString("cover.wmf: ").size());
}

TEST(ReportEngine, ALargePictureIsReadNoFinerThanThePageShowsIt) {
    // Over the reader's default allocation limit when read whole; 83 inches of its own.
    ASSERT_TRUE(savePicture("big.png", QSize(8000, 8000)));
    Layout l;
    Band b;
    b.name = "Pictures";
    b.height = 10000;
    // One element is an inch square; the other takes its own size, starting near the paper's
    // bottom right.
    for (const QRect &rect : {QRect(0, 0, 1000, 1000), QRect(6792, 8052, 0, 0)}) {
        Element e;
        e.kind = ElementKind::Image;
        e.imageFile = "big.png";
        e.rect = rect;
        b.elements << e;
    }
    l.details << b;
    Report r(std::move(l));
    r.print("Pictures");
    r.close();
    const std::vector<DrawItem> drawn = pageImages(r.queue(), 1);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_TRUE(r.unreadablePictures().isEmpty());
    // The inch square at 300 dots an inch.
    const QImage &thumb = drawn[0].image;
    EXPECT_EQ(drawn[0].rect, QRect(250, 250, 1000, 1000));
    // One inch at 300 dots an inch is 300 pixels a side, far fewer than the 8000 in the file.
    EXPECT_EQ(thumb.size(), QSize(300, 300));
    EXPECT_EQ(thumb.pixelColor(10, 10), QColor(Qt::blue));
    EXPECT_EQ(thumb.pixelColor(290, 290), QColor(Qt::red));
    // At its own size only the corner on the paper (8.5 x 11 inches), at its own resolution.
    const QRect &actual = drawn[1].rect;
    // 6792 + 250 = 7042 and 8052 + 250 = 8302, which leaves 1458 by 2698 mils on the paper.
    EXPECT_EQ(actual.topLeft(), QPoint(250 + 6792, 250 + 8052));
    EXPECT_NEAR(actual.right() + 1, 8500, 10);
    EXPECT_NEAR(actual.bottom() + 1, 11000, 10);
    // At 96 pixels an inch, the 1458 by 2698 mils on the paper are about 140 by 259 pixels, so the
    // read stops at the paper's edge.
    EXPECT_LE(drawn[1].image.width(), 141);
    EXPECT_LE(drawn[1].image.height(), 260);
    // The kept part is the picture's top-left corner, which this test expects to be blue.
    EXPECT_EQ(drawn[1].image.pixelColor(drawn[1].image.width() - 1, drawn[1].image.height() - 1), QColor(Qt::blue));
}

TEST(ReportEngine, ElementsChangedBetweenBandsPrintAsChanged) {
    Layout l = listLayout();
    l.font.face = "Arial";
    Report r(std::move(l));
    printSongs(r, 1);
    Element *title = r.element("MUS:Title");
    // ownFont makes the element use its own font instead of the layout's Arial.
    title->ownFont = true;
    title->font = FontSpec{"Times New Roman", 14, 700, true, true, QColor(128, 0, 0)};
    // The new picture cuts the title to four characters: "Chan".
    title->picture = "@s4";
    title->value = "Changed title";
    r.print("Detail");
    r.element("MUS:TrackNumber")->hidden = true;
    // The header was already made when page 1 began, so this change shows only on the next page.
    r.element("Title")->text = "Songs by Artist";
    r.print("Detail");
    // Ending the page sends the next detail to page 2, whose header is made with the new title
    // text.
    r.endPage();
    r.print("Detail");
    r.close();
    EXPECT_EQ(pageLines(r.queue(), 2)[0], QStringList{"Songs by Artist"});
    const auto lines = pageLines(r.queue(), 1);
    // The header was made when the page began.
    EXPECT_EQ(lines[0], QStringList{"Songs by Title"});
    EXPECT_EQ(lines[2], (QStringList{"Chan", "  1"}));
    // The third detail has its track number hidden, so only the title is drawn.
    EXPECT_EQ(lines[3], QStringList{"Chan"});
    const std::optional<DrawItem> first = findText(r.queue(), 1, "Song 1");
    const std::optional<DrawItem> changed = findText(r.queue(), 1, "Chan");
    EXPECT_EQ(first->font.face, "Arial");
    EXPECT_EQ(changed->font.size, 14);
    EXPECT_EQ(changed->font.weight, 700);
    EXPECT_TRUE(changed->font.italic && changed->font.underline);
    EXPECT_EQ(changed->font.colour, QColor(128, 0, 0));
}
