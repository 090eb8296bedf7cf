// The run frame as the user meets it: runs with nothing to show, two reports at once over the
// shared buffers, the percentage, Cancel in its variants, the copies, the preview question, the
// custom font and the song list's Print.
#include "core/procedures.h"
#include "reports/reportframe.h"
#include "reports/songreports.h"
#include "reporttest.h"
#include "runtime/settings/profile.h"
#include "support/filesizelimit.h"

#include <QComboBox>
#include <QFontDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace reporttest;

namespace {

// Fixture whose helpers seed numbered songs, start a report already past its criteria, and count
// the detail lines of a preview or a printed page.
class ReportFrame : public ReportTest {
protected:
    // "Song 001" by "Artist 001" ..., in category 1 or 2.
    static void songs(int count, int first = 1) {
        // Numbers run from first to first + count - 1, padded to three digits, so i = 7 gives
        // "Song 007" by "Artist 007". The category is i % 2 + 1, so odd numbers land in category 2
        // and even ones in category 1.
        for (int i = first; i < first + count; ++i)
            song(i, QString("Song %1").arg(i, 3, 10, QChar('0')), QString("Artist %1").arg(i, 3, 10, QChar('0')),
                 [i] { MUS.CategoryID = i % 2 + 1; });
    }
    // Answers the criteria with an empty selection, the "Standard" layout and false as the last
    // argument, then hands back the run so the test can drive whatever it asks next.
    static Started held(void (*procedure)(), bool preview) {
        Started r = start(procedure);
        criteria(r, preview, {}, "Standard", false);
        return r;
    }
    // Matches only "Song " or "Artist " followed by a digit, so a heading such as "Songs by Title"
    // is not counted.
    static int songLines(const QStringList &lines) {
        return int(lines.filter(QRegularExpression("^(Song|Artist) \\d")).size());
    }
};

// Asks whether to preview; its filter cannot be set.
ReportMember askingMember() {
    // A member over MUS in title order with one 200-high Detail band holding the title. Its filter
    // names a field that does not exist, which brings up the "View Open Error" warning after the
    // preview question.
    ReportMember m;
    m.files = {&MUS};
    m.key = &MUS.SongsByTitle;
    m.filter = "MUS:NoSuchField = 1";
    report::Band detail;
    detail.name = "Detail";
    detail.height = 200;
    report::Element title;
    title.name = "MUS:Title";
    title.picture = "@s50";
    detail.elements << title;
    m.layout.details << detail;
    return m;
}

} // namespace

TEST_F(ReportFrame, AnEmptyFileOrNoMatchLeavesNothingToPreviewOrPrint) {
    struct Case {
        int songs;
        bool preview;
        int copies;   // 2: through the page queue, as the PDF printer makes no copies
        const char *note;
    };
    // The first two cases run on an empty file. The other three use three songs, and the selection
    // "zzz" matches none of them. The last case prints one copy and expects no note at all.
    for (const Case &c : {Case{0, true, 1, "Nothing to Preview."}, Case{0, false, 1, "Nothing to Print."},
                          Case{3, true, 1, "Nothing to Preview."}, Case{3, false, 2, "Nothing to Print."},
                          Case{3, false, 1, ""}}) {
        // Songs are added only while the file is empty, so every case after the first two reuses
        // the same three songs.
        if (c.songs && !MUS.records())
            songs(c.songs);
        // The copy count carries over from case to case, so each case sets it.
        sharedPrinter().setCopyCount(c.copies);
        Started r = start(PrintSongsByTitle);
        criteria(r, c.preview, "zzz");
        EXPECT_EQ(asked(r), c.note);
        // Only a non-empty note has a NOTE window to dismiss.
        if (*c.note) {
            EXPECT_EQ(window(r)->windowTitle(), "NOTE...");
            ASSERT_TRUE(answer(r, ButtonOK));
        }
        EXPECT_TRUE(r->done);
    }
    EXPECT_FALSE(QFile::exists(pdf()));
    // After every run has finished, the fixture's own use is the only one left.
    EXPECT_EQ(FileUseCount(MUS), 1) << "the runs' own uses are over";
}

TEST_F(ReportFrame, TwoReportsAtOnceEachPrintTheirOwnSongsWhileOtherWindowsUseTheBuffers) {
    addCategory(1, "Odd");
    addCategory(2, "Even");
    songs(120);
    // Both runs are held with preview on, so they share the MUS and CAT buffers while neither has
    // finished.
    const Started byTitle = held(PrintSongsByTitle, true), byArtist = held(PrintSongsByArtist, true);
    // Between the runs' turns the intruder clears MUS and writes into every field the reports
    // print. A stray "Intruder" in a preview would show that a run read the buffer back instead of
    // its own record.
    auto turns = between([] {
        MUS.clear();
        MUS.Title = "Intruder";
        MUS.Artist = "Intruder";
        CAT.Category = "Intruder";
    }, [=] { return previewed(byTitle) && previewed(byArtist); });
    ASSERT_TRUE(runUntilIdle(20000));
    // The turn counter is shared with the between callback, so it is read after the loop goes
    // idle.
    EXPECT_GE(*turns, 4) << "the runs took turns with the intruder";
    for (const Started &r : {byTitle, byArtist}) {
        const QStringList lines = previewLines(r).filter(QRegularExpression("^(Song|Artist) \\d"));
        ASSERT_EQ(lines.size(), 120);
        for (int i = 1; i <= 120; ++i) {
            const QString song = QString("Song %1").arg(i, 3, 10, QChar('0'));
            const QString artist = QString("Artist %1").arg(i, 3, 10, QChar('0'));
            // The title report prints title then artist, and the artist report prints them the
            // other way round. Both come out in the same order because the numbers sort the same
            // either way.
            const QString pair = r == byTitle ? song + " | " + artist : artist + " | " + song;
            // Odd numbers are in category 2, named "Even" here, so song 001 ends with " | Even".
            EXPECT_EQ(lines[i - 1], pair + (i % 2 ? " | Even" : " | Odd"));
        }
    }
}

TEST_F(ReportFrame, ThePercentageNeverPassesAHundredAndAFileCountedEmptyIsDoneAtOnce) {
    // Counted empty, the songs come while the view's warning waits.
    const ReportMember m = askingMember();
    // The file is still empty when this run counts it, and Yes answers its preview question.
    Started r = start([&m] { runReport(m); });
    ASSERT_TRUE(answer(r, ButtonYes));
    EXPECT_EQ(window(r)->windowTitle(), "View Open Error");
    // Sixty songs arrive while the filter warning waits, after the count was taken as zero.
    songs(60);
    auto shown = std::make_shared<QStringList>();
    // The list sits behind a shared pointer, so every copy of this lambda that between holds
    // appends to the same list the test reads.
    auto capture = [shown](const Started &run) {
        if (const QString text = progressText(run); !text.isEmpty())
            *shown << text;
    };
    // Progress text is captured on each turn until the preview exists.
    between([=] { capture(r); }, [=] { return previewed(r) != nullptr; });
    ASSERT_TRUE(answer(r, ButtonOK));
    // The member has only a Detail band, so each of the 60 songs is exactly one preview line.
    EXPECT_EQ(previewLines(r).size(), 60);
    ASSERT_FALSE(shown->isEmpty());
    // Even with a count of zero, the last progress shown is a plain 100%.
    EXPECT_EQ(shown->back(), "100% Completed");

    // Counted at 60, the file grows to 260 during the scan.
    shown->clear();
    Started grows = held(PrintSongsByTitle, true);
    between([=] {
        // This fires only on the first turn, while 60 records remain. Songs 61 to 260 then make
        // the file 260 long, which stops it repeating.
        if (MUS.records() == 60)
            songs(200, 61);
        capture(grows);
    }, [=] { return previewed(grows) != nullptr; });
    ASSERT_TRUE(runUntilIdle(20000));
    int last = 0;
    for (const QString &text : *shown) {
        // Accepts the percentage padded with up to two spaces, e.g. "  5% Completed" or "100%
        // Completed".
        const auto m = QRegularExpression("^ {0,2}(\\d{1,3})% Completed$").match(text);
        ASSERT_TRUE(m.hasMatch()) << text.toStdString();
        EXPECT_LE(m.captured(1).toInt(), 100);
        // The percentage must not go down, and the file growing past its count must not push it
        // over 100.
        EXPECT_GE(m.captured(1).toInt(), last);
        last = m.captured(1).toInt();
    }
    EXPECT_EQ(last, 100);
    // All 260 songs are printed, not just the 60 that were counted.
    EXPECT_EQ(songLines(previewLines(grows)), 260);
}

TEST_F(ReportFrame, CancelNoGoesOnCancelYesIgnoreGoesOnOneRecordAtATimeAndYesPreviewsWhatWasMade) {
    songs(200);
    Started r = held(PrintSongsByTitle, true);
    cancelAt(r, 1);
    EXPECT_EQ(asked(r), cancelQuestion());
    // The second cancel is armed before No is answered, so the run goes on and then asks again.
    cancelAt(r, 2, false, false);
    ASSERT_TRUE(answer(r, ButtonNo));
    EXPECT_EQ(asked(r), cancelQuestion()) << "went on until asked again";
    ASSERT_TRUE(answer(r, ButtonYes));
    // With preview on, Yes asks a second question: whether to preview what was made so far.
    EXPECT_EQ(asked(r), "Report Cancellation Requested!\n \nPreview Report generated so far?");
    // An empty callback, used only to count the window's turns until the preview appears.
    auto turns = between([] {}, [=] { return previewed(r) != nullptr; });
    ASSERT_TRUE(answer(r, ButtonIgnore));
    // Ignore goes on to the end. With 200 songs, more than 100 turns shows that records are read a
    // few at a time, not all in one turn.
    EXPECT_GT(*turns, 100) << "one record for each of the window's turns";
    EXPECT_EQ(songLines(previewLines(r)), 200);

    for (int choice : {ButtonYes, ButtonNo}) {
        Started partial = held(PrintSongsByTitle, true);
        // The third argument is the one the print test names escape. Here it is set only for the
        // No case.
        cancelAt(partial, 3, choice == ButtonNo);
        ASSERT_TRUE(answer(partial, ButtonYes));
        ASSERT_TRUE(answer(partial, choice));
        if (choice == ButtonYes) {
            const int made = songLines(previewLines(partial));
            // Cancelling at 3 leaves more than 29 but fewer than 200 songs, so the preview is a
            // partial one.
            EXPECT_TRUE(made > 29 && made < 200) << made;
        }
        // Whether or not the partial pages are previewed, the run reports itself cancelled.
        EXPECT_EQ(partial->response, RequestCancelled);
    }
}

TEST_F(ReportFrame, ThePreviewReadsEveryPageBackFromAFileOfTheRunThatGoesWhenItEnds) {
    songs(150);
    // The temporary folder is made under the current directory, and inTemp points the reports at
    // it for this test.
    const QDir temp(QDir::current().absoluteFilePath("temp"));
    ASSERT_TRUE(temp.mkpath("."));
    const report::test::TempFolder inTemp(temp.path());
    // The files open there, named or not.
    auto openThere = [&temp] {
        QFileInfoList open;
        for (const QFileInfo &fd : QDir("/proc/self/fd").entryInfoList(QDir::System | QDir::Files))
            if (fd.symLinkTarget().startsWith(temp.path() + '/'))
                open << fd;
        return open;
    };
    Started r = held(PrintSongsByTitle, true);
    ASSERT_TRUE(runUntilIdle());
    ASSERT_TRUE(previewed(r));
    // 150 songs make six pages.
    EXPECT_EQ(previewed(r)->count(), 6);
    const QFileInfoList files = openThere();
    // While the preview is up, exactly one file under temp is open, and it holds every page.
    ASSERT_EQ(files.size(), 1) << "the pages, out of memory";
    EXPECT_GT(files[0].size(), 1000);
    EXPECT_EQ(songLines(previewLines(r)), 150);
    EXPECT_TRUE(r->done);
    // Once the run is done, no descriptor points into temp and the folder is empty, so the page
    // file went with the run.
    EXPECT_TRUE(openThere().isEmpty() && temp.isEmpty());
}

// With no temporary folder the pages go to the catalogue's folder; when that cannot take them
// either, the run stops and tells why before anything is shown.
TEST_F(ReportFrame, APreviewWhoseTempFolderCannotTakeThePagesUsesTheCataloguesFolderOrStopsAndTells) {
    songs(150);
    // This folder does not exist, so pages cannot be written there.
    const QString missing = QDir::current().absoluteFilePath("no temp");
    const report::test::TempFolder inTemp(missing);
    Started r = held(PrintSongsByTitle, true);
    ASSERT_TRUE(runUntilIdle());
    ASSERT_TRUE(previewed(r)) << asked(r).toStdString();
    // The page file falls back to the current directory, which serves as the catalogue's folder
    // here.
    EXPECT_EQ(QDir::current().entryList({"tbk-pages-*"}).size(), 1);
    EXPECT_EQ(songLines(previewLines(r)), 150);

    // With files capped at 1024 bytes, the fallback fills up too. One page file was over 1000
    // bytes in the previous test.
    const FileSizeLimit limit(1024);
    r = held(PrintSongsByTitle, true);
    ASSERT_TRUE(runUntilIdle());
    // The message names each folder tried and why it failed, the missing folder first, then the
    // catalogue's folder.
    EXPECT_EQ(asked(r), "The report's pages could not be written:\n\n" + missing + ": it does not exist.\n" +
                            QDir::currentPath() + ": the page file reached the size limit for files."
                            "\n\nThe report stops here.");
    ASSERT_TRUE(answer(r, ButtonOK));
    EXPECT_TRUE(r->done);
    // The run ends cancelled, and no preview is shown.
    EXPECT_EQ(r->response, RequestCancelled);
}

TEST_F(ReportFrame, CancelWhilePrintingPrintsThePagesMadeAndEscPrintsNothingMore) {
    songs(150);
    struct Case {
        int copies;   // 2: through the page queue
        bool escape;
        int pages;    // -1: those made, the one begun included
    };
    // The cases are one copy with no Esc, two copies with Esc, and two copies with no Esc. A pages
    // value of -1 means whatever was made, including the page begun.
    for (const Case &c : {Case{1, false, -1}, Case{2, true, 0}, Case{2, false, -1}}) {
        // Removes the previous case's PDF, so printed() reads only this case.
        QFile::remove(pdf());
        sharedPrinter().setCopyCount(c.copies);
        Started r = held(PrintSongsByTitle, false);
        cancelAt(r, 3, c.escape);
        ASSERT_TRUE(answer(r, ButtonYes));   // no preview question when printing
        EXPECT_TRUE(r->done);
        const QStringList pages = printed();
        if (c.pages == 0) {
            EXPECT_TRUE(pages.isEmpty());
            continue;
        }
        // The finished page and the one begun, each printed copies times.
        ASSERT_GE(pages.size(), 2 * c.copies) << "a page and the one begun";
        EXPECT_TRUE(pages[0].contains("Song 001"));
        // Cancelling at 3 stops the run before the last song.
        EXPECT_FALSE(pages.join(' ').contains("Song 150"));
        if (c.copies == 2) {
            EXPECT_TRUE(pages.size() % 2 == 0 && pages[1] == pages[0]) << "each page twice over";
        }
    }
    // Two copies went through the page queue without changing the copy count the printer keeps.
    EXPECT_EQ(sharedPrinter().copyCount(), 2) << "the printer's own setting";
}

TEST_F(ReportFrame, OneCopyGoesToThePrinterPageByPageThoughCollateIsOn) {
    songs(150);
    // With collation on and one copy, the pages are still printed one by one as they are finished.
    sharedPrinter().setCollateCopies(true);   // as Qt's printer starts
    Started r = held(PrintSongsByTitle, false);
    // Esc prints nothing more: what is in the file was printed as its page was finished.
    cancelAt(r, 3, true);
    ASSERT_TRUE(answer(r, ButtonYes));
    EXPECT_TRUE(r->done);
    const QStringList pages = printed();
    // Esc comes too late to hold back the pages already finished.
    ASSERT_FALSE(pages.isEmpty()) << "the pages finished before Esc";
    EXPECT_TRUE(pages[0].contains("Song 001"));
    EXPECT_FALSE(pages.join(' ').contains("Song 150"));
}

TEST_F(ReportFrame, PrintInThePreviewPrintsTheReportsCopiesAndLeavesThePrintersOwn) {
    songs(40);
    sharedPrinter().setCopyCount(2);
    sharedPrinter().setCollateCopies(true);
    Started r = held(PrintSongsByTitle, true);
    ASSERT_TRUE(runUntilIdle());
    // Before Print is pressed, 40 songs make two preview pages, and nothing has been printed yet.
    ASSERT_TRUE(!QFile::exists(pdf()) && previewed(r) && previewed(r)->count() == 2);
    ASSERT_TRUE(press(r, "Print"));
    EXPECT_EQ(r->response, RequestCompleted);
    const QStringList pages = printed();
    ASSERT_EQ(pages.size(), 4);
    // Page 1 starts at song 001 and page 2 reaches song 040, so the two pages hold the whole run.
    EXPECT_TRUE(pages[0].contains("Song 001") && pages[1].contains("Song 040"));
    EXPECT_EQ(pages[2], pages[0]) << "collated: the run again";
    EXPECT_EQ(sharedPrinter().copyCount(), 2);
}

TEST_F(ReportFrame, CriteriaCancelledOpensNothingAndAReportWithoutCriteriaAsksToPreview) {
    songs(3);
    Started cancelled = start(PrintSongsByTitle);
    // Cancel on the criteria ends the run before any file is opened, so CAT keeps only the
    // fixture's use.
    ASSERT_TRUE(press(cancelled, "Cancel"));
    EXPECT_EQ(cancelled->response, RequestCancelled);
    EXPECT_EQ(FileUseCount(CAT), 1);
    const ReportMember m = askingMember();
    for (int choice : {ButtonCancel, ButtonNo}) {
        Started r = start([&m] { runReport(m); });
        EXPECT_EQ(asked(r), "Do you wish to PREVIEW this Report?");
        EXPECT_EQ(window(r)->windowTitle(), "Preview");
        ASSERT_TRUE(answer(r, choice));
        // Cancel ends the run at the preview question. No prints, but first the bad filter is
        // warned of and then ignored.
        if (choice == ButtonNo) {   // the filter is warned of and ignored
            ASSERT_TRUE(window(r)->windowTitle() == "View Open Error" && answer(r, ButtonOK));
        }
        EXPECT_EQ(r->response, choice == ButtonNo ? RequestCompleted : RequestCancelled);
    }
    // Only the No run printed, and with its filter ignored all three songs are on one page.
    EXPECT_EQ(printed(), QStringList{"Song 001 Song 002 Song 003"});
}

TEST_F(ReportFrame, TheCustomFontIsOfferedAsKeptAndWrittenBackOnlyWhenChosen) {
    song(1, "Song", "Artist");
    // Each font entry is stored in the Fonts section of TBank98.INI under its name followed by
    // this key.
    const QString key = "PrintMUS:SongsByTitle";
    const QStringList names{"FontName", "FontSize", "FontColor", "FontStyle"};
    auto entries = [&] {
        QStringList e;
        for (const QString &n : names)
            e << getIni("Fonts", n + key, "", "TBank98.INI");
        return e;
    };
    // The kept family, size, colour and style. The dialog must open with them as its current font,
    // showing bold, italic and Red.
    const QStringList kept{"DejaVu Serif", "12", "255", QString::number(700 + 4096)};
    for (int i = 0; i < 4; ++i)
        putIni("Fonts", names[i] + key, kept[i], "TBank98.INI");
    // Without this flag no font dialog is offered.
    ReportUseCustomFont = 1;
    for (bool accept : {false, true}) {
        Started r = start(PrintSongsByTitle);
        criteria(r, true);
        auto *dialog = qobject_cast<QFontDialog *>(window(r));
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->windowTitle(), "Select Custom Font for Report");
        QFont font = dialog->currentFont();
        EXPECT_TRUE(font.family() == "DejaVu Serif" && font.pointSize() == 12 && font.bold() && font.italic());
        auto *colour = dialog->findChild<QComboBox *>("Colour");
        EXPECT_EQ(colour->currentText(), "Red");
        font.setPointSize(10);
        dialog->setCurrentFont(font);
        colour->setCurrentIndex(colour->findText("Blue"));
        // The first pass rejects the dialog and the second accepts it, each time after changing
        // the size to 10 and the colour to Blue.
        accept ? dialog->accept() : dialog->reject();
        ASSERT_TRUE(runUntilIdle());
        ASSERT_TRUE(previewed(r));
        const report::FontSpec title = report::test::findText(*previewed(r), 1, "Songs by Title")->font;
        const report::FontSpec detail = report::test::findText(*previewed(r), 1, "Song")->font;
        if (accept) {
            for (const report::FontSpec &f : {title, detail})
                EXPECT_TRUE(f == (report::FontSpec{"DejaVu Serif", 10, 700, true, false, QColor(Qt::blue)}));
            // Accepting writes back the size and colour. The style entry is left as it was kept.
            EXPECT_EQ(entries(), (QStringList{"DejaVu Serif", "10", QString::number(0xFF0000), kept[3]}));
        } else {
            // A rejected dialog leaves the layout's fonts in force and the INI untouched.
            EXPECT_TRUE(detail.face == "Arial" && title.size == 14) << "the layout's own fonts";
            EXPECT_EQ(entries(), kept);
        }
        // Reads the preview so the run can finish before the next pass. Its lines are not used.
        previewLines(r);
    }
}

TEST_F(ReportFrame, TheStandardReportsAreRegisteredUnderTheirNamesAndTheBriefTwinsAreNot) {
    registerSongReports();
    using Named = std::pair<const char *, const char *>;
    for (auto [name, noun] : {Named{"PrintSongsByTitle", "titles"}, Named{"PrintSongsByArtist", "artists"},
                              Named{"PrintSongsByChartNumber", "chart numbers"},
                              Named{"PrintSongsByUserDefinedKey", "customs"}}) {
        // Each standard report starts by its registered name and asks for a selection worded with
        // its own noun.
        Started r = start(findProcedure(name));
        ASSERT_TRUE(window(r)) << name;
        EXPECT_EQ(window(r)->findChild<QLabel *>("SelectionPrompt")->text(), QString("Select %1 that start with:").arg(noun));
        ASSERT_TRUE(press(r, "Cancel"));
        // Clears the registration after each name is checked.
        registerProcedure(name, {});
    }
    // The Brief twin has no registration of its own.
    EXPECT_FALSE(procedureRegistered("PrintSongsByTitleBrief"));
}
