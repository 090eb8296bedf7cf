/*
 * Fixture for CD lookup tests. SetUp points the program at a drive description file, puts the
 * agent's directory on PATH, turns on automatic lookup and names the scripted server in the
 * agent's INI file, then opens the album, song and category files; TearDown undoes these.
 * scriptAnswer and scriptNoMatch fill the server's script. endAgentWhen polls for the agent's
 * child process and, once a condition holds, writes a category and terminates it. The remaining
 * helpers add and read albums and list an album's songs through the song file's album key.
 */
#include "support/cdlookup/lookupfixture.h"

#include "core/datafiles.h"
#include "core/fileaccess.h"
#include "core/programsettings.h"
#include "runtime/data/errors.h"
#include "runtime/mci/mci.h"
#include "runtime/settings/profile.h"
#include "runtime/threads/halt.h"
#include "runtime/values/dates.h"
#include "support/drivefile.h"
#include "support/windows/windowtesting.h"

#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <unistd.h>

using namespace tbk;

namespace cdlookuptest {

const qint32 kThreeTrackTimes[3] = {timeOf(0, 4, 24), timeOf(0, 4, 26), timeOf(0, 4, 26)};

// The entry must end with its own "\r\n", since the terminating "." line is appended straight
// after it.
QByteArray readReply(const QByteArray &entry) {
    return "210 rock 1b031e03 CD database entry follows (until terminating `.')\r\n" + entry + ".\r\n";
}

namespace {
// One text, encoded below both as UTF-8 and as Latin-1, so tests can feed either encoding.
const QString kEntryText = QStringLiteral(
    "# xmcd\r\nDISCID=1b031e03\r\nDTITLE=Bj\u00f6rk \u00c5str\u00f6m / Sj\u00f6n \u00d6ver\r\n"
    "TTITLE0=F\u00f6rsta\r\nTTITLE1=Andra\r\nTTITLE2=Tredje\r\n"
    "EXTD=Inspelad i G\u00e4vle\r\nEXTT0=\r\nPLAYORDER=\r\n");
} // namespace

const QByteArray kUtf8Entry = kEntryText.toUtf8();
const QByteArray kLatin1Entry = kEntryText.toLatin1();
const QByteArray kFiveTitleEntry =
    "DISCID=1b031e03\r\nDTITLE=Various / Sampler\r\nTTITLE0=One / First\r\nTTITLE1=Two / Second\r\n"
    "TTITLE2=Third\r\nTTITLE3=Four / Fourth\r\nTTITLE4=Fifth\r\n";

void DiscLookupTest::SetUp() {
    setExitHook([](int) {});
    describeDrive(QString::fromLatin1(kThreeTrackDisc));
    qputenv("TBK_CDROM", QFile::encodeName(QDir::current().filePath(QStringLiteral("drive.txt"))));
    // The agent is found as the catalogue finds it: by its name, on PATH.
    oldPath_ = qgetenv("PATH");
    // Prepended so the test build of the agent is found before any other on PATH; oldPath_ puts
    // the original back in TearDown.
    qputenv("PATH", QFile::encodeName(QFileInfo(QStringLiteral(DISCSEEK_BIN)).path()) + ':' + oldPath_);
    AutomaticLookup = 1;
    GLO.Side = 0;
    // The line carries the port the server actually got, which is known only once it is listening.
    putIni(QStringLiteral("Default"), QStringLiteral("Host"), QString::fromLatin1(server.serverLine()),
           QString::fromLatin1(".\\DISCSEEK.INI"));
    openForUse(ALB);
    openForUse(MUS);
    openForUse(CAT);
}

void DiscLookupTest::TearDown() {
    // Threads end before the data files close, so no window is still using them.
    windowtest::endAllThreads();
    INP.close();
    closeAllDataFiles();
    QString answer;
    mciSendString(QStringLiteral("close all"), answer);
    qunsetenv("TBK_CDROM");
    qputenv("PATH", oldPath_);
    AutomaticLookup = 0;
}

void DiscLookupTest::describeDrive(const QString &description) {
    writeDriveFile(QStringLiteral("drive.txt"), description);
}

void DiscLookupTest::scriptAnswer(const QList<QByteArray> &readReplyPieces) {
    server.speaksLevel6 = true;
    server.greeting = {{"201 test CDDBP server v1.5PL0 ready\r\n"}};
    server.on("cddb hello", {{"200 Hello and welcome\r\n"}});
    server.on("cddb query", {{"200 rock 1b031e03 Somebody / Something\r\n"}});
    server.on("cddb read", {readReplyPieces});
    server.on("sites", {{"401 No site information available.\r\n"}});
}

void DiscLookupTest::scriptNoMatch() {
    server.greeting = {{"201 test CDDBP server v1.5PL0 ready\r\n"}};
    server.on("cddb hello", {{"200 Hello and welcome\r\n"}});
    server.on("cddb query", {{"202 No match for disc ID 1b031e03.\r\n"}});
    server.on("quit", {{"230 Goodbye.\r\n"}, true});
}

namespace {
// This process's children of that name, from the process table ("pid (name) state ppid ...").
QList<pid_t> childrenNamed(const QByteArray &name) {
    // Scans /proc/<pid>/stat entries. The name can contain spaces or parentheses, so the last ')'
    // marks its end. Take "4321 (discseek) S 1000 ...": the text before ')' ends with "
    // (discseek", and after ") " field 0 is the state and field 1 the parent pid, 1000, which is
    // compared with getpid().
    QList<pid_t> found;
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        const QByteArray line = stat.open(QIODevice::ReadOnly) ? stat.readAll() : QByteArray();
        const qsizetype close = line.lastIndexOf(')');
        if (close > 0 && line.left(close).endsWith(" (" + name) && line.mid(close + 2).split(' ').value(1).toLongLong() == getpid())
            found << pid.toInt();
    }
    return found;
}
} // namespace

void DiscLookupTest::endAgentWhen(const std::function<bool()> &condition, const QString &category) {
    // Earlier handlers are dropped, so only the latest condition and category are in force.
    agentEnder_.disconnect();
    agentEnder_.setInterval(20);
    QObject::connect(&agentEnder_, &QTimer::timeout, [this, condition, category] {
        const QList<pid_t> agents = childrenNamed("discseek");
        // While no agent runs or the condition is false, the tick does nothing and polling goes on
        // every 20 ms.
        if (agents.isEmpty() || !condition())
            return;
        // The category is written before the agent is signalled, so it is already in the file when
        // the agent's end is seen.
        putIni(QStringLiteral("CDDB"), QStringLiteral("Category"), category, QString::fromLatin1(".\\DISCSEEK.INI"));
        for (pid_t pid : agents)
            ::kill(pid, SIGTERM);
        // Stopped after the first kill, so the action happens once per endAgentWhen.
        agentEnder_.stop();
    });
    agentEnder_.start();
}

data::Record DiscLookupTest::addAlbum(qint32 id, const QString &artist, const QString &album, qint64 categoryId,
                                      const QString &notes) {
    ALB.clear();
    ALB.AlbumID = id;
    ALB.Artist = artist;
    ALB.Album = album;
    ALB.Media = QStringLiteral("CD");
    ALB.FileNumber = QStringLiteral("F%1").arg(id);
    ALB.CategoryID = categoryId;
    ALB.Notes = notes;
    EXPECT_TRUE(ALB.add()) << data::errorText().toStdString();
    return ALB.record();
}

data::Record DiscLookupTest::readAlbum(qint32 id) {
    ALB.clear();
    ALB.AlbumID = id;
    // The buffer is returned even when the get fails; the EXPECT reports the failure.
    EXPECT_TRUE(ALB.get(ALB.KEYALBUMID));
    return ALB.record();
}

QString DiscLookupTest::field(const data::Record &album, const char *name) {
    // Loads the album into ALB's buffer, replacing whatever it held.
    ALB.setRecord(album);
    return ALB.field(QLatin1String(name)).text();
}

namespace {
QStringList songRows(qint32 albumId, const std::function<QString()> &row) {
    QStringList rows;
    MUS.clear();
    MUS.AlbumID = albumId;
    // Starts at the first song with this album id. The loop ends at the first song of another
    // album, which relies on the key keeping each album's songs together; an album with no songs
    // gives an empty list.
    MUS.setFromBuffer(MUS.KeyAlbumID);
    while (MUS.next() && MUS.AlbumID == albumId)
        rows << row();
    return rows;
}
} // namespace

QStringList DiscLookupTest::songsOf(qint32 albumId) {
    return songRows(albumId, [] {
        // A two-argument arg fills two placeholders at once, so the five fields land in order.
        return QStringLiteral("%1|%2|%3|%4|%5")
            .arg(MUS.Side.value())
            .arg(MUS.TrackNumber.value())
            .arg(MUS.Artist.str(), MUS.Title.str())
            .arg(MUS.Time.value());
    });
}

QStringList DiscLookupTest::albumDataOf(qint32 albumId) {
    return songRows(albumId, [] {
        return QStringLiteral("%1|%2|%3|%4")
            .arg(MUS.Album.str(), MUS.Media.str())
            .arg(MUS.CategoryID.value())
            .arg(MUS.FileNumber.str());
    });
}

QString DiscLookupTest::exchange(const QString &section, const QString &entry) {
    return getIni(section, entry, QStringLiteral("<none>"), QString::fromLatin1(".\\DISCSEEK.INI"));
}

} // namespace cdlookuptest
