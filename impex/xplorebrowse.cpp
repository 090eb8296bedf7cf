/*
 * Explorer browse behaviour: the column table is unpacked into all_, every column, and shown_, the
 * ones displayed. buildWindow restores the saved layout, adds a header marker and a list hook, and
 * wires the mouse events. A left click on an orderable header makes that column the sort column or
 * flips its direction. resort then applies the order and puts '>' or '<' at the start of that
 * header, and if the user gave up the reading it restores the OrderState taken before. refit reads
 * the column properties back and fits the widths after focus, size or horizontal scroll changes.
 * closeRoutine strips the mark before saving, so saved headers never carry it.
 */
#include "impex/xplorebrowse.h"

#include "impex/xploreformatbrowsebox.h"
#include "runtime/threads/messagebox.h"
#include "runtime/ui/feedback.h"
#include "runtime/ui/listcontrol.h"

#include <QFrame>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>

namespace tbk {

const QString XploreBrowse::kReorderTitle = QStringLiteral("Xplore Template - Re-Order Option");

namespace {
// Alt+F12 is alerted on the list in openRoutine so that takeListKey receives it and restores the
// designed layout.
const int kDesignLayoutKey = QKeyCombination(Qt::AltModifier, Qt::Key_F12).toCombined();

// The header of the column at a display position, changed in the list's format.
void editHeader(ListControl &list, int position, const std::function<void(QString &)> &edit) {
    // Positions are 1-based display positions, so position 1 edits columns[0]. A position outside
    // the shown columns changes nothing, and a column without a header starts from an empty text.
    ListFormat format = ListFormat::parse(list.format());
    const auto columns = format.displayColumns();
    if (position < 1 || position > columns.size())
        return;
    QString header = columns[position - 1]->header.value_or(QString());
    edit(header);
    columns[position - 1]->header = header;
    list.setFormat(format.toString());
}
} // namespace

XploreBrowse::XploreBrowse(const QString &procedureName, std::initializer_list<data::DataFile *> files,
                           std::span<const XploreColumn> table, QString suffix)
    : Browse(procedureName, files), suffix_(std::move(suffix)) {
    // The explorers keep their layouts under keys of their own.
    setKeepsListFormat(false);
    UnpackColumnTable(shown_, all_, table);
}

QString XploreBrowse::designFormat() const {
    ColumnQueue design = shown_;
    return BuildFormatString(design);
}

void XploreBrowse::setLayoutButton(QPushButton *button) {
    on(button, EventKind::Accepted, [this] { editLayout(); });
}

QWidget *XploreBrowse::buildWindow() {
    QWidget *w = buildExplorer();
    if (!w)
        return w;
    ListControl &l = *control();
    record_.BSALLOWBBRESIZE = true;
    RestoreListboxFormat(l, record_, procedureName(), suffix_, all_, shown_);
    ReadColumnProperties(l, shown_);
    marker_ = CreateHeaderMarker(l);
    hook_ = SubclassListbox(l);
    // BSPREVCOL is the column saved at the last close. When it is 0, column 1 becomes the ordered
    // column.
    sortColumn_ = record_.BSPREVCOL != 0 ? record_.BSPREVCOL : 1;
    columnOrder_ = 1;
    applyOrder();

    QHeaderView *header = l.header();
    on(header, EventKind::MouseLeftDown, [this] {
        // If the list scrolled sideways since the last refit, widths are refitted before the
        // marker is placed at the press point, so it lands on the right header.
        if (control()->horizontalScrollBar()->value() != scrolledAt_)
            refit();
        MarkPressedHeader(*control(), shown_, marker_, hook_->pressedAt());
    });
    on(header, EventKind::MouseLeftUp, [this] { headerReleased(); });
    on(header, EventKind::MouseRightUp, [this] { headerPopup(); });
    on(&l, EventKind::MouseLeftDown, [this] {
        if (control()->horizontalScrollBar()->value() != scrolledAt_)
            refit();
    });
    built_ = true;
    return w;
}

bool XploreBrowse::openRoutine() {
    if (!Browse::openRoutine())
        return false;
    alertKey(control(), kDesignLayoutKey);
    control()->setFocus();
    refit();
    return true;
}

void XploreBrowse::takeEvent(const Event &e) {
    switch (e.kind) {
    case EventKind::GainFocus:
        refit();
        break;
    case EventKind::Sized:
        ReadListboxPosition(*control(), record_);
        refit();
        break;
    default:
        break;
    }
    Browse::takeEvent(e);
}

bool XploreBrowse::takeListKey(const Event &e) {
    if (e.key != kDesignLayoutKey)
        return false;
    designLayout();
    return true;
}

// The columns as the list shows them now, fitted to its width.
void XploreBrowse::refit() {
    ListControl &l = *control();
    // Repainting is suspended while the columns are reread and resized, and the earlier state is
    // put back rather than forced on, so an outer suspension survives.
    const bool updates = l.updatesEnabled();
    l.setUpdatesEnabled(false);
    ReadColumnProperties(l, shown_);
    FitColumnWidths(l, shown_, sortColumn_, sortIdentity_);
    // The mouse handlers compare against this position to tell whether a scroll happened since.
    scrolledAt_ = l.horizontalScrollBar()->value();
    l.setUpdatesEnabled(updates);
}

void XploreBrowse::applyOrder() {
    // With column ordering off or no valid sort column, the list keeps the key's order.
    // sortIdentity_ still names the column's field when the column exists; for example,
    // columnOrder_ 0 with sortColumn_ 2 keeps shown_[1].fieldNumber, and otherwise it becomes 0.
    if (columnOrder_ == 0 || sortColumn_ < 1 || sortColumn_ > shown_.size()) {
        sortIdentity_ = sortColumn_ >= 1 && sortColumn_ <= shown_.size() ? shown_[sortColumn_ - 1].fieldNumber : 0;
        list().setColumnOrder(std::nullopt);
        return;
    }
    const ColumnRecord &c = shown_[sortColumn_ - 1];
    sortIdentity_ = c.fieldNumber;
    const QString order = BuildSortOrder(shown_, sortColumn_);
    // A column that gives no sort expression also leaves the key's order.
    if (order.isEmpty())
        list().setColumnOrder(std::nullopt);
    else
        list().setColumnOrder(BrowseList::ColumnOrder{order, c.fieldName, c.picture, 12});
}

void XploreBrowse::putMark() {
    // Before the first header click the mark is a blank, which is not worth a header's room.
    if (markChar_ == u' ' || sortColumn_ < 1)
        return;
    editHeader(*control(), sortColumn_, [this](QString &h) { h.prepend(markChar_); });
    // The columns are read back so shown_ holds the header as the list now shows it, mark
    // included.
    ReadColumnProperties(*control(), shown_);
}

void XploreBrowse::removeMark() {
    if (markChar_ == u' ' || sortColumn_ < 1 || sortColumn_ > shown_.size())
        return;
    editHeader(*control(), sortColumn_, [this](QString &h) {
        // The first character is removed only when it is the mark, so a second call leaves the
        // header alone.
        if (h.startsWith(markChar_))
            h.remove(0, 1);
    });
    ReadColumnProperties(*control(), shown_);
}

void XploreBrowse::headerReleased() {
    const HeaderHit hit = headerHitAt(*control(), hook_->pressedAt());
    // A release that is not a header click, or one past the last shown column, only hides the
    // marker and refits the widths.
    if (!hook_->headerClicked() || hit.column >= shown_.size()) {
        marker_->hide();
        refit();
        return;
    }
    // hit.column counts from 0, while sortColumn_ counts display positions from 1.
    const int pressed = hit.column + 1;
    ColumnRecord &c = shown_[pressed - 1];
    if (!c.headerMarker) {
        message(QStringLiteral("Data cannot be ordered on column: %1(%2)").arg(c.header, c.fieldName), kReorderTitle,
                MessageIcon::None, ButtonOK);
        marker_->hide();
        return;
    }
    // The state is taken before anything changes, so resort can put it back if the reading is
    // given up.
    const OrderState before = orderState();
    removeMark();
    showMark_ = true;
    // A new column starts ascending, and the same column flips. Clicking column 3 three times
    // gives '>', then '<', then '>'.
    if (pressed != sortColumn_) {
        sortColumn_ = pressed;
        shown_[pressed - 1].descending = false;
    } else {
        shown_[pressed - 1].descending = !shown_[pressed - 1].descending;
    }
    markChar_ = shown_[pressed - 1].descending ? u'<' : u'>';
    marker_->hide();
    columnOrder_ = 1;
    resort(before);
}

void XploreBrowse::headerPopup() {
    const OrderState before = orderState();
    // Only popup choice 1 acts. It clears the sort column, so applyOrder falls back to the key's
    // order.
    if (ShowHeaderPopup(*control(), columnOrder_, hook_->releasedAt()) != 1)
        return;
    removeMark();
    sortColumn_ = 0;
    sortIdentity_ = 0;
    resort(before);
}

XploreBrowse::OrderState XploreBrowse::orderState() const {
    return {shown_, sortColumn_, sortIdentity_, columnOrder_, markChar_};
}

// A reordering the user gave up leaves the list as it was, its header's mark included.
void XploreBrowse::resort(const OrderState &before) {
    const WaitCursor wait;
    list().rereadCurrent();
    applyOrder();
    if (showMark_) {
        showMark_ = false;
        putMark();
    }
    // The rows are read again under the new order. gaveUp reports that the user stopped that
    // reading with Escape.
    list().reorder();
    if (!list().gaveUp())
        return;
    removeMark();
    // Columns, order and mark all return to the snapshot, and the old mark is drawn again.
    shown_ = before.shown;
    sortColumn_ = before.sortColumn;
    sortIdentity_ = before.sortIdentity;
    columnOrder_ = before.columnOrder;
    markChar_ = before.mark;
    putMark();
}

// Alt+F12: the list as it was designed, the ordered column found again by its field.
void XploreBrowse::designLayout() {
    ApplyListboxFormat(*control(), shown_, all_, record_);
    // The sort column is cleared before refit and applyOrder, which both read it. The order of
    // these four calls matters.
    sortColumn_ = 0;
    refit();
    applyOrder();
    putMark();
}

// The ordered column is found again by its field after the edit, wherever it went; the mark
// is kept out of the layout window's header texts and put back afterwards.
void XploreBrowse::editLayout() {
    // The ordered column's field number is captured before the layout window can move or hide
    // columns.
    sortIdentity_ = ReadColumnProperties(*control(), shown_, sortColumn_);
    removeMark();
    XploreFormatBrowseBox box(*control(), shown_, all_, record_);
    box.run();
    sortColumn_ = 0;
    refit();
    applyOrder();
    putMark();
}

void XploreBrowse::closeRoutine() {
    // A window whose explorer was never built has no list format to save.
    if (built_) {
        removeMark();
        SaveOrigFormatString(procedureName(), suffix_, record_);
        SaveListboxFormat(procedureName(), suffix_, *control(), sortColumn_);
    }
    Browse::closeRoutine();
}

} // namespace tbk
