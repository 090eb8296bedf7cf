/*
 * Runs one report described by a ReportMember, from its opening question to preview or print.
 * ReportRun::start asks for criteria or a preview choice. run binds the selection names, holds the
 * files open and calls scan, which walks records through an ExprView in turns of perCycle_ records
 * and yields to other windows between turns. Because other windows may move the record buffers in
 * between, the current records are saved after each turn and put back before the next. output then
 * previews, prints or discards what was queued. The destructor hands local_ back through
 * GlobalResponse and restores the working directory.
 */
#include "reports/reportframe.h"

#include "cdaudio/mcicommand.h"
#include "core/fileaccess.h"
#include "core/help.h"
#include "core/programsettings.h"
#include "core/standardwarnings.h"
#include "reports/reportcriteria.h"
#include "runtime/data/errors.h"
#include "runtime/expr/binding.h"
#include "runtime/expr/exprview.h"
#include "runtime/report/preview.h"
#include "runtime/report/printing.h"
#include "runtime/report/render.h"
#include "runtime/settings/profile.h"
#include "runtime/threads/callprotocol.h"
#include "runtime/threads/dialogs.h"
#include "runtime/threads/messagebox.h"
#include "runtime/threads/printersetup.h"
#include "runtime/threads/scheduler.h"
#include "runtime/ui/fontnumbers.h"
#include "runtime/ui/progresswindow.h"
#include "runtime/values/picture.h"
#include "runtime/values/text.h"

#include <QDir>
#include <QFontMetricsF>
#include <QPrinter>

#include <memory>

namespace tbk {

using report::Report;

namespace {

// Default number of records per turn; a positive perTurn on the member replaces it, and a
// confirmed cancel lowers it to 1.
constexpr int kRecordsPerCycle = 25;
// Rows fetched with one statement within a turn: a turn's records and those it skips.
constexpr int kReadAhead = 64;
// Settings file name handed to PRINTPREVIEW.
const char *const kPreviewSettings = "RPTPREV.INI";
// Caption for the informational notes that output() shows.
const char *const kNote = "NOTE...";
// Record checks.
enum Check { PrintIt = 0, EndOfScan = 1, SkipIt = 2 };

// "QUICKSCAN=on" for the report's files while the scan runs, whichever way it ends.
class QuickScan {
public:
    // Turned on here and off in the destructor, so an early return from scan still sends "off".
    explicit QuickScan(const std::vector<data::DataFile *> &files) : files_(files) { send(QStringLiteral("on")); }
    ~QuickScan() { send(QStringLiteral("off")); }
    QuickScan(const QuickScan &) = delete;
    QuickScan &operator=(const QuickScan &) = delete;

private:
    void send(const QString &state) {
        for (data::DataFile *f : files_)
            f->send(QStringLiteral("QUICKSCAN=") + state);
    }
    // Held by reference, so the vector passed in must outlive this object; scan passes the
    // member's vectors or a static empty one.
    const std::vector<data::DataFile *> &files_;
};

// A field's value shown by a detail element.
struct FieldColumn {
    report::Element *element;
    data::FieldRef field;
};

// Every band of the layout, the detail bands included.
template <class Fn>
void forEachBand(report::Layout &l, Fn fn) {
    // Fixed bands first (header, footer, overlay, totals), then each detail band in layout order.
    for (report::Band *b : {&l.header, &l.footer, &l.overlay, &l.totals})
        fn(*b);
    for (report::Band &b : l.details)
        fn(b);
}

class ReportRun {
public:
    // main_ is the scanned file if there is one, otherwise the last of files, so files must not be
    // empty when scanned is null. given_ snapshots the given files' records now, so restoreGiven
    // can put them back later.
    explicit ReportRun(const ReportMember &m)
        : m_(m), main_(m.scanned ? *m.scanned : *m.files.back()), startDir_(QDir::currentPath()) {
        for (data::DataFile *f : m.given)
            given_.push_back(f->record());
    }
    ~ReportRun();
    ReportRun(const ReportRun &) = delete;
    ReportRun &operator=(const ReportRun &) = delete;

    void run();

private:
    // Criteria or the question; false when the run ends here.
    bool start();
    void scan();
    void output();

    bool nextRecord();
    int recordCheck();
    int fetch();
    void progressStep();
    void openReport();
    void customFont();
    // False when the member's own printing ended the scan.
    bool printDetail();
    bool selected() const;
    void cancelAsked();
    // What the run is at, kept across its turns: another window may read into the shared
    // buffers meanwhile.
    void keepRecords();
    void restoreRecords();
    void restoreGiven();

    // A reference: the member must outlive the run.
    const ReportMember &m_;
    data::DataFile &main_;
    const QString startDir_;
    // Zero means no outcome was reached; the destructor reports that as RequestCancelled.
    qint32 local_ = 0;
    bool preview_ = true;
    bool partial_ = false;
    bool escaped_ = false;
    bool closing_ = false;
    qint64 total_ = 0;
    qint64 processed_ = 0;
    int perCycle_ = kRecordsPerCycle;
    // percent_ is the computed progress; shown_ is the last value displayed, so the text changes
    // once per whole percent.
    int percent_ = 0;
    int shown_ = 0;
    std::unique_ptr<ProgressWindow> progress_;
    std::unique_ptr<expr::ExprView> view_;
    std::unique_ptr<Report> report_;
    QString filter_;
    QString detail_;
    std::vector<FieldColumn> columns_;
    // Index 0 holds main_'s record and then one entry per joined file in order, which is the
    // layout restoreRecords expects.
    std::vector<data::Record> held_;
    std::vector<data::Record> given_;
};

ReportRun::~ReportRun() {
    // The close step: files and names go with their holders in run().
    GlobalResponse = local_ == 0 ? RequestCancelled : local_;
    // Paths are compared after clip and without regard to case; the directory is only set back if
    // it actually changed.
    if (clip(QDir::currentPath()).toUpper() != clip(startDir_).toUpper())
        QDir::setCurrent(startDir_);
}

// Criteria reads the dialog's answer from GlobalResponse and resets it to cancelled. A "Brief"
// layout with a brief callback hands the run over, and that callback's response becomes local_.
// For Question, Cancel or closing the box returns false with local_ still 0.
bool ReportRun::start() {
    switch (m_.start) {
    case ReportStart::Criteria: {
        GlobalRequest = SelectRecord;
        ReportCriteria(m_.noun);
        const qint32 answer = GlobalResponse;
        GlobalResponse = RequestCancelled;
        if (answer != RequestCompleted)
            return false;
        // The criteria dialog may have moved the given files' records.
        restoreGiven();
        if (clip(ReportLayout.str()) == QLatin1String("Brief") && m_.brief) {
            m_.brief();
            local_ = GlobalResponse;
            return false;
        }
        preview_ = ReportPreviewChoice != 0;
        return true;
    }
    case ReportStart::Twin:
        preview_ = ReportPreviewChoice != 0;
        return true;
    case ReportStart::Preview:
        preview_ = true;
        return true;
    case ReportStart::Question:
        switch (message(QStringLiteral("Do you wish to PREVIEW this Report?"), QStringLiteral("Preview"),
                        MessageIcon::Exclamation, ButtonYes | ButtonNo | ButtonCancel, ButtonYes)) {
        case ButtonYes:
            preview_ = true;
            return true;
        case ButtonNo:
            preview_ = false;
            return true;
        default:
            return false;
        }
    }
    return false;
}

void ReportRun::run() {
    if (!start())
        return;
    // Also covers the starts that show no dialog.
    restoreGiven();
    // The lambdas read the globals each time they are evaluated, so a filter sees the current
    // selection; the bindings last until run returns.
    expr::BoundNames names(expr::programScope());
    names.add(expr::programScope().bind(QStringLiteral("ReportSelection"), expr::Type::Text,
                                        [] { return expr::Value(ReportSelection.str()); }));
    names.add(expr::programScope().bind(QStringLiteral("SelectedOrAll"), expr::Type::Text,
                                        [] { return expr::Value(SelectedOrAll.str()); }));
    GlobalRequest = NoRequest;
    GlobalResponse = NoRequest;
    FilesInUse files;
    for (data::DataFile *f : m_.files)
        files.add(*f);
    // A filterOnOpen callback takes precedence over the fixed filter text.
    filter_ = m_.filterOnOpen ? m_.filterOnOpen() : m_.filter;
    scan();
    // A report exists only if at least one record passed fetch, so totals are never printed for an
    // empty scan.
    if (report_ && m_.totals) {
        m_.totals(*report_);
        report_->printTotals();
    }
    output();
}

void ReportRun::scan() {
    // The record count is read once; records added later cannot push progress past 100.
    total_ = main_.records();
    progress_ = std::make_unique<ProgressWindow>(
        preview_ ? QStringLiteral("Generating Report") : QStringLiteral("Printing Report"),
        m_.countRecords ? QStringLiteral("0 Completed") : QStringLiteral("0% Completed"), true);
    if (m_.perTurn > 0)
        perCycle_ = m_.perTurn;
    // Static, so the reference QuickScan keeps stays valid.
    static const std::vector<data::DataFile *> none;
    // noQuickScan wins; otherwise the explicit quickScan list is used, or all files when that list
    // is empty.
    QuickScan quick(m_.noQuickScan ? none : m_.quickScan.empty() ? m_.files : m_.quickScan);
    view_ = std::make_unique<expr::ExprView>(main_, m_.key);
    view_->setNames(&expr::programScope());
    if (m_.join) {
        std::vector<const data::RecordBuffer *> joined(m_.joined.begin(), m_.joined.end());
        view_->setJoin(std::move(joined), m_.join);
    }
    // A filter that is refused is warned about and the scan runs unfiltered; a failed open only
    // warns.
    if (!view_->setFilter(filter_)) {
        ShowStandardWarningPlain(36);
        view_->setFilter(QString());
    }
    if (!view_->open())
        ShowStandardWarningPlain(36);
    view_->setReadAhead(kReadAhead);
    // startAt positions the buffer, and the view then starts from the buffer's key values; without
    // it the view starts at the beginning.
    if (m_.startAt) {
        m_.startAt();
        view_->setFromBuffer();
    } else {
        view_->set();
    }
    // With no printable record no report is opened, and output() says there is nothing to preview
    // or print.
    if (fetch() == EndOfScan)
        return;
    openReport();
    // Saved after the first fetch, so the first turn restores the record that was just fetched.
    keepRecords();
    while (!closing_) {
        // The window's turn: Cancel and Esc, and the other threads run.
        yieldNow();
        if (progress_->cancelled()) {
            cancelAsked();
            if (closing_)
                break;
        }
        // Nothing read before the other windows ran is trusted but the record at hand.
        view_->dropReadAhead();
        restoreRecords();
        // Each pass prints the current record if it is selected, then fetches the next one. With
        // perCycle_ at 25, at most 25 records go by between yields.
        for (int n = 0; n < perCycle_ && !closing_; ++n) {
            FormatReportSongTime(0, 1);
            if (selected() && !printDetail()) {
                local_ = RequestCompleted;
                closing_ = true;
                break;
            }
            if (fetch() == EndOfScan) {
                local_ = RequestCompleted;
                closing_ = true;
            }
        }
        // A page the page file refused ends the run; the output tells why.
        if (report_->pagesRefused()) {
            local_ = RequestCancelled;
            closing_ = true;
        }
        keepRecords();
    }
}

// A pastEnd callback that returns true ends the scan as though the file ran out. Any failure other
// than RecordNotAvailable is warned about. local_ carries the result to recordCheck.
bool ReportRun::nextRecord() {
    if (view_->next()) {
        if (m_.pastEnd && m_.pastEnd()) {
            local_ = RequestCancelled;
            return false;
        }
        local_ = RequestCompleted;
        progressStep();
        return true;
    }
    local_ = RequestCancelled;
    if (data::errorCode() != data::RecordNotAvailable)
        ShowStandardWarningWithText(35, main_.label());
    return false;
}

// local_ is cancelled at end of file or past the end; scan then records the end as
// RequestCompleted.
int ReportRun::recordCheck() {
    if (local_ == RequestCancelled)
        return EndOfScan;
    return m_.skip && m_.skip() ? SkipIt : PrintIt;
}

// Skipped records are passed over inside one call, and each of them still advances progress
// through nextRecord.
int ReportRun::fetch() {
    int check = SkipIt;
    while (check == SkipIt) {
        nextRecord();
        check = recordCheck();
    }
    return check;
}

// Example: total_ 200 and processed_ 50 give 25. Once percent_ reaches 100 it stays there.
void ReportRun::progressStep() {
    ++processed_;
    // A file counted empty that gains records meanwhile is done at once, never divided by 0.
    if (percent_ < 100)
        percent_ = total_ <= 0 ? 100 : int(std::min<qint64>(100, processed_ * 100 / total_));
    if (m_.countRecords) {
        progress_->showPercent(percent_);
        progress_->setText(QStringLiteral("%1 Records Completed").arg(processed_));
        return;
    }
    // In percent mode the display only refreshes when the whole percent changes; in count mode it
    // refreshes on every record.
    if (percent_ == shown_)
        return;
    shown_ = percent_;
    // The bar and text only: a turn never lets other windows in halfway.
    progress_->showPercent(percent_);
    // A field width of 3 right-aligns the number, for example " 25% Completed".
    progress_->setText(QStringLiteral("%1% Completed").arg(percent_, 3));
}

// Every record passes unless SelectedOrAll is "Selected". In that case the member's startsWith
// text must begin with ReportSelection, ignoring case. With no startsWith callback every record
// passes.
bool ReportRun::selected() const {
    if (clip(SelectedOrAll.str()) != QLatin1String("Selected"))
        return true;
    const QString wanted = clip(ReportSelection.str());
    return !m_.startsWith || m_.startsWith().startsWith(wanted, Qt::CaseInsensitive);
}

// printRecord replaces the default path. Otherwise the column elements are filled from their
// fields, beforePrint runs, and the first detail band is printed.
bool ReportRun::printDetail() {
    if (m_.printRecord)
        return m_.printRecord(*report_);
    for (FieldColumn &c : columns_)
        c.element->value = c.field.value();
    if (m_.beforePrint)
        m_.beforePrint(*report_);
    report_->print(detail_);
    return true;
}

void ReportRun::openReport() {
    report_ = std::make_unique<Report>(m_.layout);
    report::Layout &layout = report_->layout();
    // The copies chosen in Print Setup are the report's; the printer's own stay as they are.
    QPrinter &printer = sharedPrinter();
    // At least one copy, even if the printer reports zero.
    report_->copies = std::max(1, printer.copyCount());
    report_->collate = printer.collateCopies();
    const QString dates = datePictureFor(DateFormat.str());
    // Date pictures are swapped only in detail elements of the 'd' family, and only when a picture
    // exists for the current date format.
    for (report::Band &b : layout.details)
        for (report::Element &e : b.elements)
            if (!dates.isEmpty() && pictureFamily(e.picture) == QLatin1Char('d'))
                e.picture = dates;
    if (!m_.title.isEmpty())
        if (report::Element *title = report_->element(QStringLiteral("ReportTitle")))
            title->text = m_.title;
    if (m_.opened)
        m_.opened(*report_);
    if (ReportUseCustomFont == 1 && !m_.fontKey.isEmpty())
        customFont();
    // Collating concerns copies only: one copy, or copies the printer makes itself (collated or
    // not), go to it page by page as they are finished, whatever the length of the report.
    const bool queued = preview_ ||
                        (report_->copies > 1 && report::SUPPORTED(report::kPrinterCopiesProperty) != 1);
    report_->setOutput(queued ? Report::Output::Queue : Report::Output::Printer);
    // Only the first detail band is printed by default. Its elements whose names resolve to a
    // field become columns_.
    detail_ = layout.details.isEmpty() ? QString() : layout.details.front().name;
    if (report::Band *band = layout.detail(detail_))
        for (report::Element &e : band->elements)
            if (const data::FieldRef f = data::findField(e.name); f.valid())
                columns_.push_back({&e, f});
}

// Seeds the font dialog from the INI entries, each key suffixed with fontKey, on top of the layout
// font. If the dialog is cancelled, neither the layout nor the INI changes.
void ReportRun::customFont() {
    const QString ini = QString::fromLatin1(kProgramIniName);
    const QString section = QString::fromLatin1(kFontsSection);
    auto entry = [&](const char *name) {
        return getIni(section, QString::fromLatin1(name) + m_.fontKey, QString(), ini);
    };
    FontNumbers numbers;
    numbers.typeface = entry("FontName").left(32);
    numbers.size = int(numericValue(entry("FontSize")));
    numbers.colour = qint64(numericValue(entry("FontColor")));
    numbers.style = int(numericValue(entry("FontStyle")));
    report::Layout &layout = report_->layout();
    QColor colour = colourOfNumber(numbers.colour);
    const std::optional<QFont> chosen =
        fontDialog(fontOfNumbers(numbers, report::fontOfSpec(layout.font)),
                   QStringLiteral("Select Custom Font for Report"), &colour);
    if (!chosen)
        return;
    const report::FontSpec spec = report::fontSpecOf(*chosen, colour);
    // Lines of a larger font need more room than the design gave them.
    const double grown = QFontMetricsF(report::fontInMils(spec)).lineSpacing() /
                         QFontMetricsF(report::fontInMils(layout.font)).lineSpacing();
    forEachBand(layout, [&](report::Band &b) {
        for (report::Element &e : b.elements) {
            e.font = spec;
            e.ownFont = true;
            if (grown > 1)
                e.rect.moveTop(qRound(e.rect.top() * grown));
        }
        if (grown > 1)
            b.height = qRound(b.height * grown);
    });
    layout.font = spec;
    // The numbers of the font actually chosen are stored, so the next run offers it again.
    const FontNumbers kept = numbersOfFont(*chosen, colour);
    putIni(section, QStringLiteral("FontName") + m_.fontKey, kept.typeface, ini);
    putIni(section, QStringLiteral("FontSize") + m_.fontKey, QString::number(kept.size), ini);
    putIni(section, QStringLiteral("FontColor") + m_.fontKey, QString::number(kept.colour), ini);
    putIni(section, QStringLiteral("FontStyle") + m_.fontKey, QString::number(kept.style), ini);
}

// Answering No resumes the scan. Once the cancel is confirmed perCycle_ stays 1, so if Ignore
// resumes the run it goes on one record per turn.
void ReportRun::cancelAsked() {
    const bool escape = progress_->cancelledByEscape();
    if (message(QStringLiteral("Are you sure you want to CANCEL this Report?"), QStringLiteral("Question"),
                MessageIcon::Exclamation, ButtonYes | ButtonNo, ButtonNo) != ButtonYes) {
        progress_->resume();
        return;
    }
    perCycle_ = 1;
    // A partial preview is only offered when previewing and some pages are already queued.
    if (preview_ && report_ && !report_->queue().isEmpty()) {
        switch (message(QStringLiteral("Report Cancellation Requested!\n \nPreview Report generated so far?"),
                        QStringLiteral("Question"), MessageIcon::Exclamation, ButtonYes | ButtonNo | ButtonIgnore,
                        ButtonNo)) {
        case ButtonYes:
            local_ = RequestCompleted;
            partial_ = true;
            break;
        case ButtonIgnore:
            progress_->resume();
            return;
        default:
            local_ = RequestCancelled;
            break;
        }
    } else {
        local_ = RequestCancelled;
    }
    closing_ = true;
    // Esc counts only when its question ended the run: a run taken up again ends as any other.
    escaped_ = escape;
}

void ReportRun::keepRecords() {
    held_.clear();
    held_.push_back(main_.record());
    for (data::DataFile *f : m_.joined)
        held_.push_back(f->record());
}

// Requires keepRecords to have filled held_ with one entry per joined file plus main_'s.
void ReportRun::restoreRecords() {
    main_.setRecord(held_[0]);
    for (size_t i = 0; i < m_.joined.size(); ++i)
        m_.joined[i]->setRecord(held_[i + 1]);
    restoreGiven();
}

void ReportRun::restoreGiven() {
    for (size_t i = 0; i < m_.given.size(); ++i)
        m_.given[i]->setRecord(given_[i]);
}

// The progress window closes and the view closes before any message or preview is shown.
void ReportRun::output() {
    progress_.reset();
    if (view_)
        view_->close();
    if (report_)
        report_->nameUnreadablePictures();
    auto note = [](const char *text) {
        message(QString::fromLatin1(text), QString::fromLatin1(kNote), MessageIcon::Information, ButtonOK);
    };
    // The last page is ended before anything is shown or printed (a printout the user left by
    // Esc loses it); a queue that refused a page shows and prints none.
    if (report_ && !(escaped_ && !preview_))
        report_->endPage();
    if (report_ && report_->tellPagesRefused()) {
        local_ = RequestCancelled;
    } else if (preview_) {
        // A preview is shown when the scan completed without Esc, or when a partial preview was
        // accepted. Its result becomes both local_ and GlobalResponse, and copies are made only if
        // it returns completed.
        if ((local_ == RequestCompleted && !escaped_) || partial_) {
            if (report_ && !report_->queue().isEmpty()) {
                local_ = report::PRINTPREVIEW(report_->queue(), 100, QString::fromLatin1(kPreviewSettings));
                GlobalResponse = local_;
                if (local_ == RequestCompleted)
                    report::HANDLECOPIES(report_->queue(), report_->copies, report_->collate);
            } else {
                note("Nothing to Preview.");
            }
        } else if (!report_) {
            note("Nothing to Preview.");
        }
    } else if (!report_) {
        note("Nothing to Print.");
    } else if (escaped_) {
        report_->queue().clear();
        report_->discardPage();
    } else if (report_->output() == Report::Output::Queue) {
        if (!report_->queue().isEmpty())
            report::HANDLECOPIES(report_->queue(), report_->copies, report_->collate);
        else
            note("Nothing to Print.");
    }
    if (report_) {
        report_->close();
        report_->queue().clear();
    }
    // The program's help file is set again once the report has finished.
    setHelpFile(QString::fromLatin1(kHelpFileName));
}

} // namespace

// The run lives on the stack, so its destructor sets GlobalResponse as soon as run() returns.
void runReport(const ReportMember &member) {
    ReportRun run(member);
    run.run();
}

} // namespace tbk
