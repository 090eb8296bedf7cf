// Printing pages through the shared printer, here set to write PDF files that pdftotext reads
// back.
#include "runtime/report/preview.h"
#include "runtime/report/printing.h"
#include "runtime/report/report.h"
#include "runtime/threads/callprotocol.h"
#include "runtime/threads/messagebox.h"
#include "runtime/threads/printersetup.h"
#include "runtime/threads/scheduler.h"
#include "support/report/pagelines.h"
#include "support/report/previewtesting.h"
#include "support/windows/controltesting.h"
#include "support/windows/scriptedanswers.h"
#include "support/windows/windowtesting.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPrinterInfo>
#include <gtest/gtest.h>

using namespace tbk;
using namespace tbk::report;
using namespace tbk::windowtest;

namespace {

// Each test sends the shared printer's output to out.pdf in the current folder. The printer's own
// format and file name are put back afterwards.
class PrintingTest : public ::testing::Test {
protected:
    void SetUp() override {
        QPrinter &p = sharedPrinter();
        keptFormat_ = p.outputFormat();
        keptFile_ = p.outputFileName();
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(QDir::current().absoluteFilePath("out.pdf"));
    }
    void TearDown() override {
        // Threads a test started are ended before the printer settings they may use are restored.
        endAllThreads();
        QPrinter &p = sharedPrinter();
        p.setOutputFormat(keptFormat_);
        p.setOutputFileName(keptFile_);
    }

    // One page per text, the text alone at the top of it.
    static std::unique_ptr<Report> pagesOf(const QStringList &texts,
                                           Report::Output output = Report::Output::Queue) {
        // One 500-high band per page with a single text element. endPage after each print keeps
        // every text on its own page.
        Layout l;
        Band b;
        b.name = "Line";
        b.height = 500;
        Element e;
        e.name = "Text";
        e.rect = QRect(1000, 1000, 0, 0);
        b.elements << e;
        l.details << b;
        auto r = std::make_unique<Report>(std::move(l));
        // Queue keeps the pages for a later printout. Printer sends each page out as it ends.
        r->setOutput(output);
        for (const QString &t : texts) {
            r->element("Text")->text = t;
            r->print("Line");
            r->endPage();
        }
        return r;
    }

    static QStringList pdfPages(const QString &file = "out.pdf") { return test::pdfPages(file); }

    QPrinter::OutputFormat keptFormat_ = QPrinter::PdfFormat;
    QString keptFile_;
};

} // namespace

TEST_F(PrintingTest, APrintoutReadsBackFromThePdfWithItsLettersAsWritten) {
    auto r = pagesOf({"Fine office files: Songs by Title", "Second page"}, Report::Output::Printer);
    r->close();   // the pages went to the printer as each one ended
    EXPECT_TRUE(r->queue().isEmpty());
    EXPECT_EQ(pdfPages(), (QStringList{"Fine office files: Songs by Title", "Second page"}));
    // The printer's own set-up is as it was.
    EXPECT_EQ(sharedPrinter().outputFileName(), QDir::current().absoluteFilePath("out.pdf"));
    // The run leaves the printer's full-page setting off.
    EXPECT_FALSE(sharedPrinter().fullPage());
}

TEST(SharedPrinter, WithoutAPrinterOnTheSystemThePrintoutGoesToAPdfFile) {
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "this machine has a printer";
    EXPECT_EQ(sharedPrinter().outputFormat(), QPrinter::PdfFormat);
}

TEST_F(PrintingTest, CopiesRepeatTheRunWhenCollatedAndEachPageWhenNot) {
    auto r = pagesOf({"Alpha", "Bravo"});
    r->close();
    // The printer is set to three copies, but each HANDLECOPIES call below makes two, the count
    // passed to it.
    sharedPrinter().setCopyCount(3);
    // Collated copies repeat the whole run; uncollated ones repeat each page in place.
    ASSERT_TRUE(HANDLECOPIES(r->queue(), 2, true));
    EXPECT_EQ(pdfPages(), (QStringList{"Alpha", "Bravo", "Alpha", "Bravo"}));
    ASSERT_TRUE(HANDLECOPIES(r->queue(), 2, false));
    EXPECT_EQ(pdfPages(), (QStringList{"Alpha", "Alpha", "Bravo", "Bravo"}));
    EXPECT_EQ(sharedPrinter().copyCount(), 3);   // put back
    // An empty preview queue has nothing to print and returns false.
    EXPECT_FALSE(HANDLECOPIES(PreviewImageQueue(), 2));

    // The preview's Print: closing sends the queued pages once.
    auto again = pagesOf({"Charlie"});
    // With print-on-close set, close() sends the queued pages once and reports success.
    again->setPrintOnClose(true);
    EXPECT_TRUE(again->close());
    EXPECT_EQ(pdfPages(), QStringList{"Charlie"});
    EXPECT_EQ(SUPPORTED(1), 0);   // only the copies property is answered
}

TEST_F(PrintingTest, APdfThatCannotBeWrittenIsNamedInAMessageAndNothingPrints) {
    const QString bad = QDir::current().absoluteFilePath("no such folder/out.pdf");
    sharedPrinter().setOutputFileName(bad);
    bool ok = true;
    // runAnswering collects the messages shown while the lambda runs.
    const auto shown = runAnswering([&] {
        auto r = pagesOf({"Alpha", "Bravo"}, Report::Output::Printer);
        ok = r->close();
    });
    EXPECT_FALSE(ok);
    ASSERT_EQ(shown.size(), 1u);   // once, not once a page
    EXPECT_TRUE(shown[0].text.contains(bad)) << shown[0].text.toStdString();
    // The failing file name is left on the printer, not reset.
    EXPECT_EQ(sharedPrinter().outputFileName(), bad);
}

// A page file cut short after the run: the page it no longer holds whole is never shown or
// printed blank. The preview and the printout stop there and tell why, naming the file.
TEST_F(PrintingTest, APageThatCannotBeReadBackIsToldAndNeverShownOrPrintedBlank) {
    const QDir temp(QDir::current().absoluteFilePath("temp"));
    ASSERT_TRUE(temp.mkpath("."));
    const test::TempFolder inTemp(temp.path());
    auto r = pagesOf({"Alpha", "Bravo", "Charlie"});
    r->close();
    const QStringList files = temp.entryList({"tbk-pages-*"});
    ASSERT_EQ(files.size(), 1);
    const QString file = temp.filePath(files[0]);
    QFile cut(file);
    // Cutting 8 bytes off the end leaves the last page, Charlie, incomplete.
    ASSERT_TRUE(cut.resize(cut.size() - 8));
    const QString told = "Page 3 of the report could not be read back from " + file +
                         ": the file is shorter than the pages written to it.";

    bool ok = true;
    auto shown = runAnswering([&] { ok = HANDLECOPIES(r->queue(), 1); });
    EXPECT_FALSE(ok);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, told + "\n\nPrinting stops here.");
    // Printing stops after the last page that reads back whole, so nothing blank is sent for page
    // 3.
    EXPECT_EQ(pdfPages(), (QStringList{"Alpha", "Bravo"}));

    int response = 0;
    const int t = startThread([&] { response = PreviewReport(r->queue()); });
    ASSERT_TRUE(runUntilIdle());
    ASSERT_TRUE(test::previewWindow(t));
    // Typing 3 into the preview's Page control asks for the page that cannot be read.
    ASSERT_TRUE(typeInto(t, "Page", "3"));
    EXPECT_EQ(messageText(t), told + "\n\nThe preview ends here.");
    ASSERT_TRUE(answerMessage(t, ButtonOK) && runUntilIdle());
    EXPECT_FALSE(threadExists(t));
    // Closing the message ends the preview thread, which returns RequestCancelled.
    EXPECT_EQ(response, RequestCancelled);
}

TEST_F(PrintingTest, PrintingToAPdfWithoutAFileAsksForOneAndCancelPrintsNothing) {
    // An empty output file name makes the printout ask for one through a file dialog.
    sharedPrinter().setOutputFileName(QString());
    auto r = pagesOf({"Alpha"});
    r->close();
    bool ok = true;
    const int t = startThread([&] { ok = HANDLECOPIES(r->queue(), 1); });
    ASSERT_TRUE(runUntilIdle());
    auto *dialog = qobject_cast<QFileDialog *>(activeWindow(t));
    ASSERT_TRUE(dialog);
    // Rejecting the dialog prints nothing, and no PDF is left in the folder.
    dialog->reject();
    ASSERT_TRUE(runUntilIdle());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(QDir::current().entryList({"*.pdf"}).isEmpty());

    // The name it offers taken: into that file, and the next printout asks again.
    const int u = startThread([&] { ok = HANDLECOPIES(r->queue(), 1); });
    ASSERT_TRUE(runUntilIdle());
    dialog = qobject_cast<QFileDialog *>(activeWindow(u));
    ASSERT_TRUE(dialog);
    static_cast<QDialog *>(dialog)->accept();
    ASSERT_TRUE(runUntilIdle());
    EXPECT_TRUE(ok);
    EXPECT_EQ(pdfPages("report.pdf"), QStringList{"Alpha"});
    // The chosen name is not kept on the printer, so the next printout asks again.
    EXPECT_TRUE(sharedPrinter().outputFileName().isEmpty());
}
