/*
 * PagePrinter runs one print job on a QPrinter. begin saves the printer's output file, layout and
 * full-page setting, sets it up for the report's paper and opens a painter; printPage draws each
 * page on a sheet of its own; end, which the destructor also calls, closes the painter and puts
 * the saved settings back. HANDLECOPIES uses it to print a queue's pages several times itself,
 * collated or grouped, with the printer's own copy count held at one meanwhile.
 */
#include "runtime/report/printing.h"

#include "runtime/report/render.h"
#include "runtime/threads/dialogs.h"
#include "runtime/threads/messagebox.h"
#include "runtime/threads/printersetup.h"

#include <QFileInfo>

namespace tbk::report {

PagePrinter::PagePrinter(QPrinter &printer) : printer_(printer) {}

PagePrinter::~PagePrinter() { end(); }

bool PagePrinter::begin(const QPageSize &paper, QPageLayout::Orientation orientation) {
    // These are saved before anything is changed, so end can restore them even when begin fails.
    keptFile_ = printer_.outputFileName();
    keptLayout_ = printer_.pageLayout();
    keptFullPage_ = printer_.fullPage();
    const bool pdf = printer_.outputFormat() == QPrinter::PdfFormat;
    // An empty file name from the dialog cancels the job.
    if (pdf && keptFile_.isEmpty()) {
        const QString file = fileDialog(QStringLiteral("Print to File (PDF)"), QStringLiteral("report.pdf"),
                                        QStringLiteral("PDF files|*.pdf"), FileDialogMode::Save);
        if (file.isEmpty())
            return false;
        printer_.setOutputFileName(file);
    }
    // Positions are taken from the paper's corner, never from a printer's margins.
    printer_.setFullPage(true);
    // A PDF takes the report's paper size; a real printer keeps its own paper, and only the
    // orientation is set.
    if (pdf)
        printer_.setPageSize(paper);
    printer_.setPageOrientation(orientation);
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(&printer_)) {
        painter_.reset();
        // The target name is read before end, because end puts back the output file name that was
        // saved.
        const QString target = pdf ? QFileInfo(printer_.outputFileName()).absoluteFilePath() : printer_.printerName();
        end();
        message(pdf ? QStringLiteral("The file %1 could not be written.").arg(target)
                    : QStringLiteral("The printer %1 could not be used.").arg(target),
                QStringLiteral("Printing Error"), MessageIcon::Exclamation);
        return false;
    }
    firstPage_ = true;
    return true;
}

bool PagePrinter::begin(const Page &first) {
    const QSize p = first.paper;
    const bool landscape = p.width() > p.height();
    // Paper is in thousandths of an inch; the short side is the width and the orientation records
    // which side is longer: 11000 by 8500 becomes 8.5 by 11 inches, landscape.
    const QSizeF inches(std::min(p.width(), p.height()) / 1000.0, std::max(p.width(), p.height()) / 1000.0);
    return begin(QPageSize(inches, QPageSize::Inch, QString(), QPageSize::FuzzyMatch),
                 landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

bool PagePrinter::printPage(const Page &page) {
    if (!painter_)
        return false;
    // Every page after the first starts on a new sheet.
    if (!firstPage_ && !printer_.newPage())
        return false;
    firstPage_ = false;
    // The scale is device pixels per thousandth of an inch: 0.6 at 600 dpi.
    drawPage(*painter_, page, printer_.resolution() / 1000.0);
    return true;
}

bool PagePrinter::end() {
    bool ok = true;
    if (painter_) {
        // The job fails if either closing the painter or the printer reports an error.
        ok = painter_->end() && printer_.printerState() != QPrinter::Error;
        painter_.reset();
    }
    if (printer_.outputFileName() != keptFile_)
        printer_.setOutputFileName(keptFile_);
    // An invalid layout means no settings are kept: begin was never called, or end has already
    // restored them, so a second call from the destructor changes nothing more.
    if (!keptLayout_.isValid())
        return ok;
    printer_.setPageLayout(keptLayout_);
    printer_.setFullPage(keptFullPage_);
    keptLayout_ = QPageLayout();
    return ok;
}

int SUPPORTED(int property) {
    // Only the copies property is answered; every other property is reported as unsupported.
    if (property != kPrinterCopiesProperty)
        return 0;
    return sharedPrinter().supportsMultipleCopies() ? 1 : 0;
}

bool HANDLECOPIES(const PreviewImageQueue &queue, int copies, bool collate) {
    if (queue.isEmpty())
        return false;
    std::optional<Page> page = queue.page(1);
    QPrinter &printer = sharedPrinter();
    const int keptCopies = printer.copyCount();
    // We make the copies ourselves; the printer must not multiply them again.
    printer.setCopyCount(1);
    bool ok = false;
    {
        // The inner block makes the PagePrinter's destructor restore the printer before the copy
        // count is restored below.
        PagePrinter out(printer);
        ok = page && out.begin(*page);
        // A copy count below 1 prints one copy.
        const int n = std::max(1, copies);
        const int pages = queue.count();
        for (int i = 0; ok && i < n * pages; ++i) {
            // With 2 copies of 3 pages, collating prints 1,2,3,1,2,3; otherwise each page is
            // repeated: 1,1,2,2,3,3.
            page = queue.page(collate ? i % pages + 1 : i / n + 1);
            ok = page && out.printPage(*page);
        }
        // end is called first so it runs even after a failure.
        ok = out.end() && ok;
    }
    printer.setCopyCount(keptCopies);
    // A page that cannot be read back is never printed blank: the printout stops there.
    if (!page)
        message(queue.problem() + QStringLiteral("\n\nPrinting stops here."), QStringLiteral("Report Pages"),
                MessageIcon::Exclamation);
    return ok;
}

} // namespace tbk::report
