#pragma once
// Transactions over a list of open files. The listed files are locked for writing when the
// transaction begins (waiting up to the time-out for another process's lock, then failing
// with 32; on a logical thread only that thread waits, and no other transaction begins
// meanwhile); any other file written meanwhile joins the transaction. Commit and rollback act on
// every file at once: a crash in between leaves all of them as before.
#include <QElapsedTimer>

#include <functional>
#include <initializer_list>
#include <vector>

namespace tbk::data {

class DataFile;

bool beginTransaction(int timeoutSeconds, const std::vector<DataFile *> &files);   // 32, 37, 56, 90
inline bool beginTransaction(int timeoutSeconds, std::initializer_list<DataFile *> files) {
    return beginTransaction(timeoutSeconds, std::vector<DataFile *>(files));
}
bool commitTransaction();     // 91 when none is active
bool rollbackTransaction();   // 91 when none is active
// Whether a transaction is open; one a run left open between its turns is committed first.
bool inTransaction();

// A long run may leave its transaction open while its thread lets the others run: it calls
// lingerTransaction(run) before the yield and resumeTransaction(run) after it, `run` naming it
// among the runs under way. Whoever uses a data file or the connection meanwhile commits it first,
// so that nobody else's work joins it; another run never resumes it. A commit that meets another's
// read waits for it, suspending that thread only and holding the connection meanwhile, the wait
// told through the run's wait hook when given (Cancel gives it up); off the logical threads the
// use is refused (32) and the transaction lingers on.
// resumeTransaction() is true when the run's transaction is still open and the caller's again; false
// when it was committed meanwhile, or rolled back after its commit failed (the error, told to
// this run only, is then set), or rolled back when its wait for a reader was given up (Cancel, the
// program's close: `gaveUp` then true). While another thread commits it, it waits for the end.
void lingerTransaction(const void *run = nullptr, const std::function<bool(bool waiting)> *waitHook = nullptr);
bool resumeTransaction(const void *run = nullptr, bool *gaveUp = nullptr);

// The transaction of a long run made in turns: begun at a turn's start unless the last turn's
// is still open, and at a turn's end committed once it is `commitMs` old (0: every turn) or
// another station waits for one of the files, else left open while the other threads run. A new
// one begins only once the waiting stations have had the files, and after a commit that ends a
// hold of the files as long as `freeEveryMs` they are left free a moment for programs that only
// poll for them. With a wait hook, a start waits for another
// station's lock as long as it takes, and a commit that meets another's read keeps the
// transaction and waits for the reader, holding the connection; a wait given up at the hook's
// word rolls the writes since the last commit back, and so does the program's close meanwhile.
// Without one, a start waits a moment only (one that cannot be begun goes unreported: the run's
// writes are then each committed by itself).
class RunTransaction {
public:
    // `freeEveryMs` (by default `commitMs`): how long the run holds the files at most before a
    // commit leaves them free a moment.
    RunTransaction(std::vector<DataFile *> files, int commitMs, int freeEveryMs = -1);
    ~RunTransaction();
    RunTransaction(const RunTransaction &) = delete;
    RunTransaction &operator=(const RunTransaction &) = delete;

    // False when the one left open was rolled back, its commit having failed (the error set), or
    // its wait for a reader given up (gaveUp(): nothing is begun then).
    bool start();
    // False when the commit failed: the writes since the last commit are rolled back (the error set).
    bool pause();
    bool commit();
    bool begun() const { return begun_; }
    // Called while a start or a commit waits for another station: with true now and then once the
    // wait is long enough to tell, with false when it is over. It answers whether to go on
    // waiting: false gives up (Cancel), a commit's writes then rolled back.
    void setWaitHook(std::function<bool(bool waiting)> hook) { hook_ = std::move(hook); }
    // Whether the last start or commit gave up waiting at the hook's word.
    bool gaveUp() const { return gaveUp_; }
    // The run's transactions known to have been committed, by the run or by another's use of the
    // files: the writes before a change of this number are stored.
    int commits() const { return commits_; }

private:
    bool resumed();
    bool stationWaits() const;
    void giveWay() const;
    bool commitWaiting();
    bool stillWaiting(qint64 waitedMs);
    void waitOver();

    std::vector<DataFile *> files_;
    int commitMs_;
    bool begun_ = false;
    bool lingering_ = false;
    int commits_ = 0;
    QElapsedTimer age_;
    int freeEveryMs_;
    QElapsedTimer heldSinceFree_;
    QElapsedTimer sinceFreeingCommit_;
    std::function<bool(bool)> hook_;
    bool gaveUp_ = false;
    bool toldWaiting_ = false;
};

} // namespace tbk::data
