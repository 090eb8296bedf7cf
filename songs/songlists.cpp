/*
 * Holds the helpers the song browse windows share: the read-only locator entry, the joins that
 * fill the categories and media buffers for each song row, the query-wizard search with its filter
 * and button states, the drag source for a song's identifier, and the start of procedures on their
 * own threads. SongSearch keeps the filter in force. prepare runs first; after that, run, apply,
 * reset and takeBack each change the filter and the Reset button's state together.
 */
#include "songs/songlists.h"

#include "records/browselist.h"
#include "core/datafiles.h"
#include "core/procedures.h"
#include "impex/queryfieldlists.h"
#include "runtime/querywizard/querywizard.h"
#include "runtime/threads/callprotocol.h"
#include "runtime/threads/scheduler.h"
#include "runtime/ui/dragdrop.h"
#include "runtime/ui/listcontrol.h"
#include "runtime/ui/windowbuilder.h"
#include "songs/browsesongs.h"

#include <QLineEdit>
#include <QPushButton>

namespace tbk {

QLineEdit *locatorEntry(WindowBuilder &b, const QString &prompt) {
    QLineEdit *locator = b.entry(prompt, QStringLiteral("Locator"), QStringLiteral("@S30"));
    // The entry is read-only and cannot take focus, so only the list's key presses change its
    // text.
    locator->setReadOnly(true);
    locator->setFocusPolicy(Qt::NoFocus);
    return locator;
}

void joinCategory() {
    CAT.clear();
    CAT.CategoryID = MUS.CategoryID.value();
    // Category 0 means none and skips the read; a failed read also leaves the buffer blank.
    if (MUS.CategoryID.value() == 0 || !CAT.get(CAT.KeyCategoryID))
        CAT.clear();
}

void joinCategoryAndMedia() {
    joinCategory();
    MED.clear();
    MED.Media = MUS.Media.str();
    if (MUS.Media.empty() || !MED.get(MED.KeyMedia))
        MED.clear();
}

namespace {

expr::Lookup categoryLookup() { return {&CAT.KeyCategoryID, {MUS.CategoryID.index()}}; }

} // namespace

void setCategoryJoin(BrowseList &list) {
    list.setJoin({&CAT}, [] { joinCategory(); }, {categoryLookup()});
}

void setCategoryAndMediaJoin(BrowseList &list) {
    list.setJoin({&CAT, &MED}, [] { joinCategoryAndMedia(); },
                 {categoryLookup(), expr::Lookup{&MED.KeyMedia, {MUS.Media.index()}}});
}

SongSearch::SongSearch(QString queryName, QString fieldList)
    : queryName_(std::move(queryName)), fieldList_(std::move(fieldList)) {}

void SongSearch::setButtons(QPushButton *search, QPushButton *reset) {
    search_ = search;
    reset_ = reset;
}

void SongSearch::prepare() {
    prepareQueryFields(queue_, fieldList_, queryName_, failed_);
    if (search_)
        search_->setEnabled(!failed_);
    if (reset_)
        reset_->setEnabled(!failed_ && !filter_.isEmpty());
}

bool SongSearch::run(BrowseList &list) {
    QString filter = filter_;
    // The wizard edits a copy of the filter, so cancelling (response 0) leaves filter_ and the
    // list untouched.
    QW_WIZARD(queue_, queryName_, filter, {0, 0, 0, 1, 0, 0, 0, 0, 0});
    if (QW_Response == 0)
        return false;
    apply(list, filter);
    return true;
}

void SongSearch::apply(BrowseList &list, const QString &filter) {
    filter_ = filter;
    if (reset_)
        reset_->setEnabled(true);
    list.setQueryFilter(filter_);
}

void SongSearch::reset(BrowseList &list) {
    if (reset_)
        reset_->setEnabled(false);
    filter_.clear();
    list.setQueryFilter(filter_);
}

void SongSearch::takeBack(const QString &filter) {
    filter_ = filter;
    if (reset_)
        reset_->setEnabled(!failed_ && !filter_.isEmpty());
}

void makeSongDragSource(ListControl *control, const BrowseList &list, std::size_t idValue) {
    // The list is captured by reference, so it must outlive the control's drags.
    makeDragSource(control, QString::fromLatin1(kSongsDrag), [control, &list, idValue](QPoint at) {
        // The drag point is in the control's coordinates, but indexAt needs the viewport's; a
        // point off every row gives an empty text.
        const int row = control->indexAt(control->viewport()->mapFrom(control, at)).row();
        if (row < 0 || row >= list.rowCount())
            return QString();
        return list.reader().rows()[size_t(row)].values[idValue].toString();
    });
}

void startOnOwnThread(const QString &procedure) {
    constexpr std::size_t kStack = 25000;
    // An unknown procedure name starts nothing.
    if (Procedure p = findProcedure(procedure))
        startThread(p, kStack);
}

} // namespace tbk
