/*
 * Previews or prints one label page through the report engine. previewLabelPage builds the report
 * itself into a page queue, shows the preview, prints only when the user accepts it, and reports
 * the result in GlobalResponse. printLabelPage instead hands a ReportMember to runReport, its
 * filter keeping just the current label through a program variable bound by name.
 */
#include "labels/labelprint.h"

#include "core/datafiles.h"
#include "core/fileaccess.h"
#include "reports/reportframe.h"
#include "runtime/expr/binding.h"
#include "runtime/report/preview.h"
#include "runtime/report/report.h"
#include "runtime/threads/callprotocol.h"
#include "runtime/threads/printersetup.h"

#include <QPrinter>

namespace tbk {

namespace {
const char *const kBand = "Label";
const char *const kSavedLabel = "Report:Save::LAB:LabelID";
} // namespace

void previewLabelPage(const LabelPage &page) {
    // Both globals start clear so no earlier request or response carries over into this page.
    GlobalRequest = NoRequest;
    GlobalResponse = NoRequest;
    FilesInUse files{&FON, &LAB};
    sharedPrinter().setCopyCount(1);
    report::Report r(page.layout);
    r.setOutput(report::Report::Output::Queue);
    // The page is made up and filled, then the single "Label" band is printed once: one label per
    // preview.
    page.makeUp(r);
    page.fill(r);
    r.print(QString::fromLatin1(kBand));
    r.endPage();
    r.nameUnreadablePictures();
    // A report whose pages were refused skips the preview and counts as cancelled.
    const int answer = r.tellPagesRefused() ? RequestCancelled : report::PreviewReport(r.queue());
    // Closing prints the queued page only when the preview was accepted.
    r.setPrintOnClose(answer == RequestCompleted);
    r.close();
    GlobalResponse = answer == RequestCompleted ? RequestCompleted : RequestCancelled;
}

void printLabelPage(const LabelPage &page) {
    sharedPrinter().setCopyCount(1);
    // The label is read again from the file, by the identifier it has now.
    qint64 saved = qint64(LAB.LabelID.value());
    expr::BoundNames names(expr::programScope());
    // The filter names the variable rather than holding a number, so it reads saved through its
    // address while the report runs. saved lives until the end of this function.
    names.add(expr::programScope().bindNumber(QString::fromLatin1(kSavedLabel), &saved));
    ReportMember m;
    m.start = ReportStart::Question;
    m.files = {&FON, &LAB};
    m.key = &LAB.KeyLabelID;
    m.filter = QStringLiteral("LAB:LabelID = ") + QString::fromLatin1(kSavedLabel);
    // Either the label file is quick-scanned or quick scanning is turned off explicitly.
    if (page.quickScan)
        m.quickScan = {&LAB};
    else
        m.noQuickScan = true;
    m.title = page.title;
    m.opened = page.makeUp;
    m.beforePrint = page.fill;
    m.layout = page.layout;
    // The printout carries the report's title; the printer's own is put back after.
    const QString keptName = sharedPrinter().docName();
    sharedPrinter().setDocName(page.title);
    runReport(m);
    sharedPrinter().setDocName(keptName);
}

} // namespace tbk
