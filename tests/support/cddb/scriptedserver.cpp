/*
 * Runs a local TCP server that plays one client at a time from a script. Each new connection
 * resets the per-connection state and is sent the greeting. Each complete line the client sends is
 * matched by prefix: first against the level-6 replies, but only once the client has moved to
 * level 6, then against the general replies. The first match is sent in timed pieces. An unmatched
 * "proto" line either switches the level or gets an unknown-command error. waitFor drives the
 * event loop so a test can wait for these replies, and scriptSuccess and refuseLevel6 fill in
 * common scripts.
 */
#include "support/cddb/scriptedserver.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <algorithm>

namespace agenttest {

ScriptedCddbServer::ScriptedCddbServer() {
    // Port 0 has the system pick a free port; port() and serverLine report whatever was chosen.
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        // Each new socket replaces client_, so send and sendPieces write only to the newest
        // connection.
        while (QTcpSocket *s = server_.nextPendingConnection()) {
            ++connections;
            client_ = s;
            clientClosed = false;
            // The level and any half line are reset so that nothing from the previous connection
            // carries over.
            level = 1;
            partial_.clear();
            connect(s, &QTcpSocket::readyRead, this, &ScriptedCddbServer::onReadable);
            connect(s, &QTcpSocket::disconnected, this, [this, s] {
                // Only the current client's close sets the flag; an older socket closing later
                // leaves it alone.
                if (s == client_)
                    clientClosed = true;
                // Deleted later because this runs inside the socket's own signal; once it is gone,
                // QPointer client_ turns null and send and closeClient do nothing.
                s->deleteLater();
            });
            sendPieces(greeting.pieces, greeting.closeAfter);
        }
    });
}

// The sockets go with server_, after this object's own part: their last signals must not reach it.
ScriptedCddbServer::~ScriptedCddbServer() {
    for (QTcpSocket *s : server_.findChildren<QTcpSocket *>())
        s->disconnect(this);
}

QByteArray ScriptedCddbServer::serverLine(const QByteArray &portText) const {
    // An empty argument means the real listening port; any other text is used as it stands.
    const QByteArray p = portText.isEmpty() ? QByteArray::number(port()) : portText;
    return "127.0.0.1 cddbp " + p + " - N000.00 E000.00 # Test server";
}

void ScriptedCddbServer::send(const QByteArray &bytes) {
    if (client_) {
        client_->write(bytes);
        client_->flush();
    }
}

void ScriptedCddbServer::closeClient() {
    if (client_)
        client_->disconnectFromHost();
}

// The list is taken by value, so each timer step carries its own shrinking copy. With three
// pieces, the first goes now, the second after piecePauseMs, and the third after twice that,
// followed by the close if closeAfter is set. An empty list closes at once.
void ScriptedCddbServer::sendPieces(QList<QByteArray> pieces, bool closeAfter) {
    if (pieces.isEmpty()) {
        if (closeAfter)
            closeClient();
        return;
    }
    send(pieces.takeFirst());
    // The timer is tied to this object, so pieces still pending are dropped if the server is
    // destroyed.
    QTimer::singleShot(piecePauseMs, this, [this, pieces, closeAfter] { sendPieces(pieces, closeAfter); });
}

void ScriptedCddbServer::onReadable() {
    auto *s = qobject_cast<QTcpSocket *>(sender());
    // One read may hold several lines or part of one; partial_ keeps the tail until its '\n'
    // arrives.
    const QByteArray data = s->readAll();
    received += data;
    partial_ += data;
    qsizetype nl;
    while ((nl = partial_.indexOf('\n')) >= 0) {
        QByteArray line = partial_.left(nl);
        partial_.remove(0, nl + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        lines << line;
        const Reply *reply = nullptr;
        // Level-6 replies come first, so they override a general reply with the same prefix.
        // Within a list, the earliest matching prefix wins.
        for (const auto *script : {&level6Replies, &replies}) {
            if (script == &level6Replies && level != 6)
                continue;
            const auto it = std::find_if(script->begin(), script->end(),
                                         [&](const auto &r) { return line.startsWith(r.first); });
            if (it != script->end()) {
                reply = &it->second;
                break;
            }
        }
        if (reply) {
            sendPieces(reply->pieces, reply->closeAfter);
        } else if (line == "proto 6" && speaksLevel6) {
            level = 6;
            send("201 OK, CDDB protocol level now: 6\r\n");
        } else if (line.startsWith("proto")) {
            send("500 Unrecognized command.\r\n");
        }
    }
}

bool waitFor(const std::function<bool()> &cond, int ms) {
    QDeadlineTimer deadline(ms);
    // Waits at most 10 ms per round, so the deadline is checked often. The condition is tested
    // once more at the end, so one that becomes true right at the deadline still counts.
    while (!cond() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    return cond();
}

void scriptSuccess(ScriptedCddbServer &s) {
    s.greeting = {{"201 test CDDBP server v1.5PL0 ready at Wed Dec 09 05:00:00 2026\r\n"}};
    s.on("cddb hello", {{"200 Hello and welcome yourname@test running DiscSk 2.0.\r\n"}});
    s.on("cddb query", {{"200 rock 0801f802 The Artist / The Album\r\n"}});
    // The read reply splits a title mid-word across pieces and repeats TTITLE1 and EXTD lines, so
    // the client must join pieces and continuation lines.
    s.on("cddb read",
         {{"210 rock 0801f802 CD database entry follows (until terminating `.')\r\n",
           "# xmcd\r\n#\r\nDISCID=0801f802\r\nDTITLE=The Artist / The Album\r\n",
           "TTITLE0=First Song\r\nTTITLE1=A Second Song With A Very Long Na",
           "me\r\nTTITLE1= That Goes On\r\nEXTD=Recorded live\r\nEXTD= in one take\r\n",
           "EXTT0=\r\nEXTT1=\r\nPLAYORDER=\r\n.\r\n"}});
    s.on("sites", {{"210 OK, site list follows (until terminating `.')\r\n"
                    "cddb.example.org cddbp 888 - N000.00 W000.00 Test\r\n.\r\n"}});
    // No answer to "quit": the agent must be gone after the reply to "sites".
}

// The bare "proto" prefix matches every protocol command, at every level.
void refuseLevel6(ScriptedCddbServer &s) { s.on("proto", {{"501 Illegal protocol level.\r\n"}}); }

} // namespace agenttest
