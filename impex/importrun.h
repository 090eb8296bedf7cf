#pragma once
// The import run: one song per line of the open file, added to the songs file a batch at a time
// under a progress window that can be cancelled; then the album question.
#include "impex/importfields.h"

namespace tbk {

// Lines handled per turn of the progress window; the next turn follows at once.
inline constexpr int kImportBatch = 25;

// Asks for the file until the user picks one that is not empty; the file's size with the file
// open, or 0 when the dialog was cancelled or the file could not be opened (after its message).
qint64 ImportOpenFile(ImportTransfer &t);
// Opens the named file for reading, others denied writing: its size (0: empty, closed again), or
// -1 when it could not be opened (after its message).
qint64 ImportOpenNamedFile(ImportTransfer &t, const QString &name);

struct ImportOutcome {
    bool cancelled = false;
    qint64 added = 0;   // stored: a failed commit's songs are not counted
    qint64 storedLine = 0;   // the file's line up to which songs are stored (0: none)
    // The error that ended the run ("Error #n - text"): a refused add's, or a failed commit's
    // (a refused write's before it, its cause, when there was one).
    QString failure;
};

// Each commit writes every page its songs touched in the twelve keys, twice (journal and file),
// and late in a long import that is most of the keys: the songs are committed together for this
// long, across turns. A station that marks its wait for the files is let in at the turn's end.
inline constexpr int kImportCommitMs = 10000;

// Adds the songs of the open file from its first line on (the header line dropped when asked),
// under the progress window, committing them `commitMs` apart. The file stays open.
ImportOutcome ImportFileSongs(ImportTransfer &t, const ImportFieldLists &lists, bool stripHeader, qint64 fileSize,
                              int commitMs = kImportCommitMs);
// Names the lines read so far that were skipped for their length, if any.
void reportTooLongLines(const ImportTransfer &t);
// That, then the file closed, the lines skipped for their length named, and unless cancelled the
// question whether to make album entries for the songs; after a refused add or a failed commit,
// the error, the songs the file holds and the line of the import file up to which they are
// stored instead, and after Cancel those two.
void RunImport(ImportTransfer &t, const ImportFieldLists &lists, bool stripHeader, qint64 fileSize);

} // namespace tbk
