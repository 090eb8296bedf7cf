// The conversation with a scripted server: what is sent, what is logged, what is left behind.
#include "agentfixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

using namespace agenttest;
using tbk::agent::TfmCDDB;

namespace {

// The scripted read reply, which the full test expects logged byte for byte. TTITLE1 and EXTD each
// run over two lines, and a lone "." line ends the reply.
const QByteArray kReadReply =
    "210 rock 0801f802 CD database entry follows (until terminating `.')\r\n"
    "# xmcd\r\n#\r\nDISCID=0801f802\r\nDTITLE=The Artist / The Album\r\n"
    "TTITLE0=First Song\r\nTTITLE1=A Second Song With A Very Long Name\r\n"
    "TTITLE1= That Goes On\r\nEXTD=Recorded live\r\nEXTD= in one take\r\n"
    "EXTT0=\r\nEXTT1=\r\nPLAYORDER=\r\n.\r\n";
// The sites reply, also expected whole at the very end of the log.
const QByteArray kSitesReply = "210 OK, site list follows (until terminating `.')\r\n"
                               "cddb.example.org cddbp 888 - N000.00 W000.00 Test\r\n.\r\n";

} // namespace

TEST_F(AgentTest, FullLookupSendsLogsAndWritesBack) {
    // Under the default script the server refuses "proto 6", so the lookup goes on at level 1.
    // quit is sent right after sites, before the sites reply arrives, so the log shows both
    // commands and then kSitesReply.
    scriptSuccess(server);
    prepareIni(server.serverLine());
    QStringList statuses;
    TfmCDDB &f = start([&](TfmCDDB &f) {
        QObject::connect(&f, &TfmCDDB::statusChanged, [&](const QString &s) { statuses << s; });
    });
    ASSERT_TRUE(waitClosed());

    const QByteArray hello = helloLine();
    EXPECT_EQ(server.received, hello + "\r\nproto 6\r\ncddb query " + kQuery +
                                   "\r\ncddb read rock 0801f802\r\nsites\r\nquit\r\n");
    EXPECT_EQ(logText(),
              "201 test CDDBP server v1.5PL0 ready at Wed Dec 09 05:00:00 2026\r\n" + hello +
                  "\r\n200 Hello and welcome yourname@test running DiscSk 2.0.\r\n"
                  "proto 6\r\n500 Unrecognized command.\r\ncddb query " + kQuery + "\r\n200 rock 0801f802 The Artist / The Album\r\n"
                  "cddb read rock 0801f802\r\n" + kReadReply + "sites\r\nquit\r\n" + kSitesReply);

    // The one match fills one row, with the category as caption and the identifier and title
    // beside it, and that row is selected.
    ASSERT_EQ(f.Results->rowCount(), 1);
    EXPECT_EQ(f.Results->row(0)->caption, "rock");
    EXPECT_EQ(f.Results->row(0)->subItems, QStringList({"0801f802", "The Artist / The Album"}));
    EXPECT_EQ(f.Results->selectedRow()->caption, "rock");
    EXPECT_EQ(f.lbHelp->text(), "3. Select the closest match then click Retrieve");
    EXPECT_EQ(f.ModeLabel->text(), "Automatic Mode");
    EXPECT_EQ(f.CDDBReq->text(), "Disc CDDB ID: 0801f802");
    // Once the form has closed, the exchange is back at state 0 and the status is cleared.
    EXPECT_EQ(f.exchangeState(), 0);
    EXPECT_TRUE(f.statusText().isEmpty());
    // Only the statuses from "Saying hello..." on are compared exactly. The ones before are
    // checked loosely, and the last of all is empty.
    const QStringList tail = statuses.mid(statuses.indexOf("Saying hello..."));
    EXPECT_EQ(tail, QStringList({"Saying hello...", "Performing query...", "1 match(es) found",
                                 "Retrieving CD info...", "Closing Connection", ""}));
    EXPECT_EQ(statuses.value(0), "");
    EXPECT_EQ(statuses.value(1), "Please wait...");
    EXPECT_TRUE(statuses.contains("Connected.  Waiting for welcome message..."));

    EXPECT_EQ(ini("Default", "Host"), QString::fromUtf8(server.serverLine()));
    EXPECT_EQ(ini("Default", "Logon"), "yourname");
    EXPECT_EQ(ini("CDDB", "Category"), "rock");
    EXPECT_EQ(ini("CDDB", "Status"), "Read");
    EXPECT_EQ(ini("CDDB", "CDDBCategory"), "rock");
    EXPECT_EQ(ini("CDDB", "Result"), "<none>");
    EXPECT_EQ(ini("Default", "AutomaticMode"), "Y");
}

// After the hello the agent asks for level 6, whose texts are UTF-8; a server that refuses is
// asked on at level 1, in Latin-1 (even bytes that would pass for UTF-8). A NUL is no text.
TEST_F(AgentTest, AsksForLevel6AndReadsTextsAtTheLevelTaken) {
    // Each round builds its own server. level6Replies answers the query while the server speaks
    // level 6, and replies[1] answers after a refusal; the expected title for the latter lacks its
    // NUL byte.
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "level 6");
        const QString title = QString::fromUtf8(refused ? "CAF\u00c9\u00b7 BAR" : "Fant\u00e4sie \u2013 Allegro");
        ScriptedCddbServer s;
        scriptSuccess(s);
        s.speaksLevel6 = !refused;
        if (refused)
            refuseLevel6(s);
        s.replies[1].second = {{"200 rock 0801f802 CAF\xc9\xb7" + QByteArray(1, '\0') + " BAR\r\n"}};
        s.level6Replies.emplace_back("cddb query", Reply{{"200 rock 0801f802 " + title.toUtf8() + "\r\n"}});
        prepareIni(s.serverLine());
        TfmCDDB &f = start();
        ASSERT_TRUE(waitClosed());
        // In both rounds the agent asks for level 6 straight after the hello.
        EXPECT_EQ(s.lines.mid(0, 4), QList<QByteArray>({helloLine(), "proto 6", "cddb query " + kQuery,
                                                        "cddb read rock 0801f802"}));
        ASSERT_EQ(f.Results->rowCount(), 1);
        EXPECT_EQ(f.Results->row(0)->subItems.value(1), title);
        // Dropping the form ends the round, so the next round starts with a fresh form.
        form.reset();
    }
}

// "502" to "proto 6" is a server already at level 6: its texts are UTF-8.
TEST_F(AgentTest, ServerAlreadyAtLevel6IsReadInUtf8) {
    ScriptedCddbServer s;
    scriptSuccess(s);
    // The default script is overridden so proto gets 502. Read as UTF-8, the two high bytes become
    // the single character in the expectation.
    s.on("proto", {{"502 Protocol level already 6\r\n"}});
    s.replies[1].second = {{"200 rock 0801f802 CAF\xc9\xb7" "BAR\r\n"}};
    prepareIni(s.serverLine());
    TfmCDDB &f = start();
    ASSERT_TRUE(waitClosed());
    ASSERT_EQ(f.Results->rowCount(), 1);
    EXPECT_EQ(f.Results->row(0)->subItems.value(1), QString::fromUtf8("CAF\u0277" "BAR"));
}

TEST_F(AgentTest, GreetingAndHelloReplies) {
    struct Case {
        QByteArray greeting, helloReply;
        bool queried;
        QString status;
    };
    // 200 and 201 greetings both lead on to the query. A refused greeting, a refused hello or a
    // line without a code stops at once, with "Error " plus the whole failing line and its line
    // end as the status.
    const Case cases[] = {
        {"200 server ready, posting allowed\r\n", "200 Hello\r\n", true, "Performing query..."},
        {"201 server ready\r\n", "200 Hello\r\n", true, "Performing query..."},
        {"432 No connections allowed: permission denied\r\n", "", false,
         "Error 432 No connections allowed: permission denied\r\n"},
        {"201 server ready\r\n", "431 Handshake not successful, closing connection\r\n", false,
         "Error 431 Handshake not successful, closing connection\r\n"},
        {"garbage\r\n", "", false, "Error garbage\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.greeting.toStdString() + c.helloReply.toStdString());
        ScriptedCddbServer s;
        s.greeting = {{c.greeting}};
        s.on("cddb hello", {{c.helloReply}});
        prepareIni(s.serverLine());
        TfmCDDB &f = start();
        ASSERT_TRUE(waitFor([&] { return f.statusText() == c.status; })) << f.statusText().toStdString();
        EXPECT_EQ(s.received.contains("cddb query " + kQuery + "\r\n"), c.queried);
        // A stopped exchange is at state 0, with Connect enabled, the form still open and the
        // failing line last in the log.
        if (!c.queried) {
            EXPECT_EQ(f.exchangeState(), 0);
            EXPECT_TRUE(f.bConnect->isEnabled());
            EXPECT_TRUE(f.isVisible());
            EXPECT_TRUE(logText().endsWith(c.helloReply.isEmpty() ? c.greeting : c.helloReply));
        } else {
            // A passing case waits at state 4, since no query reply is scripted.
            EXPECT_EQ(f.exchangeState(), 4);
        }
        // Closed and dropped, so the next case starts clean.
        form->close();
        form.reset();
    }
}

TEST_F(AgentTest, MatchListInPiecesIsTakenOnlyWhenComplete) {
    for (const QByteArray code : {"211", "210"}) {
        SCOPED_TRACE(code.toStdString());
        ScriptedCddbServer s;
        scriptSuccess(s);
        // Removing the query's scripted reply leaves the test to send it by hand.
        s.replies.erase(s.replies.begin() + 1);  // the query is answered by hand below
        prepareIni(s.serverLine());
        TfmCDDB &f = start();
        // Three lines have arrived: hello, proto and the query.
        ASSERT_TRUE(waitFor([&] { return s.lines.size() == 3; }));

        const QByteArray header = code + " Found inexact matches, list follows (until terminating `.')\r\n";
        // This piece ends in the middle of the second identifier.
        s.send(header + "rock 0801f802 First Artist / First Album\r\nblues 0801f8");
        // A piece that ends mid-line is neither acted on nor logged.
        ASSERT_TRUE(waitFor([&] { return f.receiveBuffer().endsWith("0801f8"); }));
        // Still at state 4: even the complete header and first line wait for the piece's end.
        EXPECT_EQ(f.exchangeState(), 4);
        EXPECT_FALSE(logText().contains("First Album"));

        s.send("02 Second Artist / Second Album\r\n");
        ASSERT_TRUE(waitFor([&] { return logText().endsWith("Second Album\r\n"); }));
        // Once the line is completed, the held lines are logged and the list is under way (state
        // 6), but no row appears before the terminator.
        EXPECT_EQ(f.exchangeState(), 6);
        EXPECT_EQ(f.Results->rowCount(), 0);

        s.send("jazz 12345678 Third\r\n.\r\n");
        ASSERT_TRUE(waitClosed());
        // The terminator brings all three rows at once, and row(3), past the end, holds no value.
        // The first match, rock, is the one read.
        ASSERT_EQ(f.Results->rowCount(), 3);
        EXPECT_EQ(f.Results->row(1)->caption, "blues");
        EXPECT_EQ(f.Results->row(1)->subItems, QStringList({"0801f802", "Second Artist / Second Album"}));
        EXPECT_EQ(f.Results->row(2)->subItems, QStringList({"12345678", "Third"}));
        EXPECT_FALSE(f.Results->row(3).has_value());
        EXPECT_EQ(f.lbHelp->text(), "3. Select the closest match then click Retrieve");
        EXPECT_TRUE(s.received.contains("\r\ncddb read rock 0801f802\r\n"));
        // Every line of the list once, in order.
        EXPECT_TRUE(logText().contains("cddb query " + kQuery + "\r\n" + header +
                                       "rock 0801f802 First Artist / First Album\r\n"
                                       "blues 0801f802 Second Artist / Second Album\r\n"
                                       "jazz 12345678 Third\r\n.\r\ncddb read rock 0801f802\r\n"));
        EXPECT_EQ(ini("CDDB", "Category"), "rock");
        form.reset();
    }
}

TEST_F(AgentTest, NoMatchQuitsAndLeavesCategoryEmpty) {
    struct Case {
        const char *name;
        QList<QByteArray> reply;
        QString result;
    };
    // 202 is "no match"; a list that ends at once is no match either and must not stall.
    const Case cases[] = {
        {"202", {"202 No match for disc ID 0801f802.\r\n"}, "<none>"},
        {"empty list", {"211 Found inexact matches, list follows (until terminating `.')\r\n.\r\n"},
         "Your CD is not in the database."},
        {"empty list in pieces", {"210 Found exact matches, list follows\r\n", ".\r\n"},
         "Your CD is not in the database."},
        {"unknown code", {"abc what?\r\n"}, "<none>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from no settings file and a stale category, so the test sees the
        // category cleared to empty.
        QFile::remove(QStringLiteral("discseek.ini"));
        tbk::putIni("CDDB", "Category", "left over", kIni);
        ScriptedCddbServer s;
        scriptSuccess(s);
        s.replies[1].second = {c.reply};
        // The server answers quit and then closes.
        s.on("quit", {{"230 test Closing connection.  Goodbye.\r\n"}, true});
        prepareIni(s.serverLine());
        TfmCDDB &f = start();
        ASSERT_TRUE(waitClosed());
        // With no match no read is sent, and quit follows the query directly.
        EXPECT_FALSE(s.received.contains("cddb read"));
        EXPECT_TRUE(s.received.endsWith("cddb query " + kQuery + "\r\nquit\r\n"));
        EXPECT_EQ(f.Results->rowCount(), 0);
        EXPECT_EQ(ini("CDDB", "Category"), "");
        EXPECT_EQ(ini("CDDB", "Result"), c.result);
        EXPECT_EQ(ini("CDDB", "Status"), "<none>");
        EXPECT_TRUE(logText().endsWith(c.reply.join() + "quit\r\n230 test Closing connection.  Goodbye.\r\n"));
        form.reset();
    }
}

TEST_F(AgentTest, ReadRefusedQuits) {
    scriptSuccess(server);
    // The read is refused with 401, and quit follows it.
    server.replies[2].second = {{"401 rock 0801f802 No such CD entry in database.\r\n"}};
    server.on("quit", {{"230 Goodbye.\r\n"}});
    prepareIni(server.serverLine());
    start();
    ASSERT_TRUE(waitClosed());
    EXPECT_TRUE(server.received.endsWith("cddb read rock 0801f802\r\nquit\r\n"));
    EXPECT_TRUE(logText().endsWith("cddb read rock 0801f802\r\n"
                                   "401 rock 0801f802 No such CD entry in database.\r\n"
                                   "quit\r\n230 Goodbye.\r\n"));
    // Status and both categories keep the chosen match's values even though the read was refused.
    EXPECT_EQ(ini("CDDB", "Status"), "Read");
    EXPECT_EQ(ini("CDDB", "CDDBCategory"), "rock");
    EXPECT_EQ(ini("CDDB", "Category"), "rock");
}

// A server that answers the read as it answers a query gets one read and then "quit".
TEST_F(AgentTest, ReadAnsweredLikeAQueryIsReadOnce) {
    scriptSuccess(server);
    server.replies[2].second = {{"200 rock 0801f802 The Artist / The Album\r\n"}};
    server.on("quit", {{"230 Goodbye.\r\n"}});
    prepareIni(server.serverLine());
    start();
    ASSERT_TRUE(waitClosed());
    EXPECT_EQ(server.received.count("cddb read"), 1);
    EXPECT_TRUE(server.received.endsWith("cddb read rock 0801f802\r\nquit\r\n"));
    EXPECT_EQ(logText().count("cddb read"), 1);
}

// A category or disc identifier that is not one printable token goes neither into the settings
// file nor back to the server.
TEST_F(AgentTest, MatchLinesWithControlCharactersAreNoMatch) {
    // Built separately because a QByteArray made from a literal would stop at an embedded NUL.
    const QByteArray nul(1, '\0');
    struct Case {
        const char *name;
        QByteArray reply;
        QByteArray read;   // the read sent, or empty for none
    };
    // In "one bad of two" the bad line is dropped and the read goes to the good second match. A
    // line holding only a category is no match either.
    const Case cases[] = {
        {"control character", "200 ro\x01" "ck 0801f802 The Artist / The Album\r\n", {}},
        {"NUL in the identifier", "200 rock 0801" + nul + "f802 The Artist / The Album\r\n", {}},
        {"only a category", "211 list\r\nrock\r\n.\r\n", {}},
        {"one bad of two", "211 list\r\nro\x7f" "ck 0801f802 A / B\r\nblues 0801f802 C / D\r\n.\r\n",
         "cddb read blues 0801f802"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(QStringLiteral("discseek.ini"));
        ScriptedCddbServer s;
        scriptSuccess(s);
        s.replies[1].second = {{c.reply}};
        s.on("quit", {{"230 Goodbye.\r\n"}, true});
        prepareIni(s.serverLine());
        TfmCDDB &f = start();
        ASSERT_TRUE(waitClosed());
        if (c.read.isEmpty()) {
            EXPECT_FALSE(s.received.contains("cddb read"));
            EXPECT_EQ(f.Results->rowCount(), 0);
            EXPECT_EQ(ini("CDDB", "Category"), "");
            EXPECT_EQ(ini("CDDB", "CDDBCategory"), "<none>");
            EXPECT_EQ(ini("CDDB", "Result"), "Your CD is not in the database.");
        } else {
            EXPECT_TRUE(s.received.contains(c.read + "\r\n"));
            EXPECT_EQ(f.Results->rowCount(), 1);
            EXPECT_EQ(ini("CDDB", "Category"), "blues");
        }
        form.reset();
    }
}

TEST_F(AgentTest, LineFeedOnlyServerCompletes) {
    // Every line ends in a bare line feed. The log keeps the server's line ends as received while
    // the agent's commands carry CR LF, and the sites reply is logged after quit was sent.
    server.greeting = {{"201 ready\n"}};
    server.on("cddb hello", {{"200 hi\n"}});
    server.on("cddb query", {{"211 list\nrock 0801f802 A / B\n", ".\n"}});
    server.on("cddb read", {{"210 rock 0801f802 entry\nDTITLE=A / B\n.\n"}});
    server.on("sites", {{"401 no sites\n"}});
    prepareIni(server.serverLine());
    start();
    ASSERT_TRUE(waitClosed());
    EXPECT_TRUE(logText().endsWith("sites\r\nquit\r\n401 no sites\n"));
    EXPECT_EQ(ini("CDDB", "Category"), "rock");
}

TEST_F(AgentTest, ServerClosingMidwayLeavesFormOpenWithClearStatus) {
    struct Case {
        const char *name;
        Reply greeting;
        QList<QByteArray> query;  // the query reply, closing after it
        QByteArray logEnd;
    };
    // Each case closes the connection at a different point. The log must end with the last
    // complete exchange before the close: the hello sent after the greeting, or the list's first
    // match line.
    const Case cases[] = {
        {"at once", {{}, true}, {}, ""},
        {"mid greeting", {{"201 rea"}, true}, {}, ""},
        {"after greeting", {{"201 ready\r\n"}, true}, {}, "201 ready\r\n" + helloLine() + "\r\n"},
        {"mid list", {{"201 ready\r\n"}}, {"211 list\r\nrock 0801f802 A / B\r\n"}, "A / B\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedCddbServer s;
        s.greeting = c.greeting;
        if (!c.query.isEmpty()) {
            s.on("cddb hello", {{"200 hi\r\n"}});
            s.on("cddb query", {c.query, true});
        }
        prepareIni(s.serverLine());
        TfmCDDB &f = start();
        ASSERT_TRUE(waitFor([&] { return f.statusText() == "Error - try a different server"; }))
            << f.statusText().toStdString();
        EXPECT_EQ(f.exchangeState(), 0);
        EXPECT_TRUE(f.bConnect->isEnabled());
        // The receive buffer is emptied, so a half line from the dead connection is not kept.
        EXPECT_TRUE(f.receiveBuffer().isEmpty());
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(logText().endsWith(c.logEnd)) << logText().toStdString();
        form->close();
        // Closing the form after the failure writes no category.
        EXPECT_EQ(ini("CDDB", "Category"), "");
        form.reset();
    }
}

TEST_F(AgentTest, ServerClosingAfterQuitEndsTheLookup) {
    scriptSuccess(server);
    // The last scripted reply is dropped and sites is scripted to close without answering; the
    // lookup still ends and keeps the read's category.
    server.replies.pop_back();
    server.on("sites", {{}, true});  // no reply, just gone
    prepareIni(server.serverLine());
    start();
    ASSERT_TRUE(waitClosed());
    EXPECT_TRUE(logText().endsWith("sites\r\nquit\r\n"));
    EXPECT_EQ(ini("CDDB", "Category"), "rock");
}

TEST_F(AgentTest, OverlongReplyIsAServerError) {
    // Two 600 KiB pieces with no line end: the agent gives up on the line, empties its buffer,
    // logs nothing and never says hello.
    server.greeting = {{"201 " + QByteArray(600 * 1024, 'x'), QByteArray(600 * 1024, 'y')}};
    prepareIni(server.serverLine());
    TfmCDDB &f = start();
    ASSERT_TRUE(waitFor([&] { return f.statusText() == "Error - try a different server"; }));
    EXPECT_TRUE(f.receiveBuffer().isEmpty());
    EXPECT_TRUE(f.bConnect->isEnabled());
    EXPECT_EQ(logText(), "");
    EXPECT_FALSE(server.received.contains("hello"));
}

TEST_F(AgentTest, PortAndServerTextChecks) {
    struct Case {
        QByteArray port;
        bool connects;
    };
    const QByteArray good = QByteArray::number(server.port());
    // A leading "+" is accepted, but "+ " with a space is not. Words, 0, 65536, negative values, a
    // value far past the port range and a bare "-" all fail with "Error in hosts file" and make no
    // connection.
    const Case cases[] = {{good, true},       {"+" + good, true}, {"+ " + good, false},
                          {"port", false},    {"0", false},       {"65536", false},
                          {"-888", false},    {"4294968184", false}, {"-", false}};
    server.greeting = {{"201 ready\r\n"}};
    int expectedConnections = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.port.toStdString());
        prepareIni(server.serverLine(c.port), false);
        TfmCDDB &f = start();
        // The test clicks Connect itself here.
        f.bConnect->click();
        if (c.connects) {
            ++expectedConnections;
            // State 3 is where this form waits, since the server scripts only a greeting.
            ASSERT_TRUE(waitFor([&] { return f.exchangeState() == 3; }));
            EXPECT_FALSE(f.bConnect->isEnabled());
            EXPECT_TRUE(f.ResetConn->isEnabled());
        } else {
            EXPECT_EQ(f.statusText(), "Error in hosts file");
            EXPECT_TRUE(f.bConnect->isEnabled());
            EXPECT_FALSE(f.ResetConn->isEnabled());
        }
        // A 50 ms wait that never succeeds gives any wrong connection time to arrive before the
        // count.
        waitFor([] { return false; }, 50);  // time for a connection that should not come
        // connections counts across all cases, so it must match the running total.
        EXPECT_EQ(server.connections, expectedConnections);
        form.reset();
    }
    EXPECT_EQ(server.connections, expectedConnections);
}

TEST_F(AgentTest, LogonIsTidiedBeforeHello) {
    struct Case {
        QString typed;
        QByteArray sent;
    };
    // Outer blanks and control characters are trimmed. A logon with inner whitespace, or none at
    // all, becomes "tbkanonymous", and dots and hyphens stay. The tidied text is shown in the
    // edit, sent in the hello and saved.
    const Case cases[] = {{"  word \t", "word"},
                          {"two words", "tbkanonymous"},
                          {"", "tbkanonymous"},
                          {"   ", "tbkanonymous"},
                          {QString("\x01name\x1f"), "name"},
                          {"odd.name-1", "odd.name-1"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        ScriptedCddbServer s;
        s.greeting = {{"201 ready\r\n"}};
        prepareIni(s.serverLine(), false);
        TfmCDDB &f = start();
        f.edLogin->setText(c.typed);
        f.bConnect->click();
        EXPECT_EQ(f.edLogin->text(), QString::fromUtf8(c.sent));
        ASSERT_TRUE(waitFor([&] { return !s.lines.isEmpty(); }));
        EXPECT_EQ(s.lines.first(), helloLine(c.sent));
        form->close();
        EXPECT_EQ(ini("Default", "Logon"), QString::fromUtf8(c.sent));
        form.reset();
    }
}

TEST_F(AgentTest, LongQueryIsSentWhole) {
    // Ninety-nine offsets, each 16000 past the last starting from 150, push the query past 600
    // bytes. It must go out as one line and read back unchanged from query().
    QByteArray query = "a10b5e63 99";
    for (int t = 0; t < 99; ++t)
        query += ' ' + QByteArray::number(150 + t * 16000);
    query += " 21475";
    ASSERT_GT(query.size(), 600);
    scriptSuccess(server);
    prepareIni(server.serverLine(), true, query);
    TfmCDDB &f = start();
    ASSERT_TRUE(waitClosed());
    EXPECT_EQ(f.query(), QString::fromLatin1(query));
    EXPECT_TRUE(server.lines.contains("cddb query " + query));
}

TEST_F(AgentTest, RefusedConnectionShowsErrorAndAllowsRetry) {
    quint16 closedPort;
    {
        // The probe listens on a free port the system picks and is destroyed at the end of the
        // block, so that port is closed when the form connects.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    prepareIni(server.serverLine(QByteArray::number(closedPort)));
    TfmCDDB &f = start();
    ASSERT_TRUE(waitFor([&] { return f.statusText() == "Error - try a different server"; }));
    EXPECT_TRUE(f.bConnect->isEnabled());
    EXPECT_FALSE(f.ResetConn->isEnabled());
    // The socket error is shown in a box found by its object name.
    auto *box = f.findChild<QMessageBox *>("SocketErrorBox");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().startsWith("Asynchronous socket error "));
    EXPECT_TRUE(f.isVisible());
    box->close();

    // The user picks a working server and tries again on the same form.
    scriptSuccess(server);
    // Entering a working server line and clicking Connect on the same form completes the lookup.
    f.Servers->setEditText(QString::fromUtf8(server.serverLine()));
    f.bConnect->click();
    ASSERT_TRUE(waitClosed());
    EXPECT_EQ(ini("CDDB", "Category"), "rock");
}

TEST_F(AgentTest, UnknownHostShowsError) {
    const QByteArray host = "no..such..host";
    // A name that cannot even be written as a DNS query: nothing leaves the machine.
    ASSERT_TRUE(QUrl::toAce(QString::fromLatin1(host)).isEmpty());
    prepareIni(host + " cddbp 888 - N000.00 E000.00 # nowhere");
    TfmCDDB &f = start();
    ASSERT_TRUE(waitFor([&] { return f.statusText() == "Error - try a different server"; }));
    EXPECT_TRUE(f.bConnect->isEnabled());
    // Nothing was logged, since no connection was ever made.
    EXPECT_EQ(logText(), "");
}

TEST_F(AgentTest, ResetAndExitDuringExchange) {
    server.greeting = {{"201 ready\r\n"}};
    server.on("cddb hello", {{"200 hi\r\n"}});
    prepareIni(server.serverLine());
    TfmCDDB &f = start();
    ASSERT_TRUE(waitFor([&] { return f.exchangeState() == 4; }));
    // Reset mid-exchange returns the form to idle at once, clears the status and swaps the buttons
    // back; the server then sees the socket close.
    f.ResetConn->click();
    EXPECT_EQ(f.exchangeState(), 0);
    EXPECT_TRUE(f.statusText().isEmpty());
    EXPECT_FALSE(f.ResetConn->isEnabled());
    EXPECT_TRUE(f.bConnect->isEnabled());
    ASSERT_TRUE(waitFor([&] { return server.clientClosed; }));

    f.bConnect->click();
    ASSERT_TRUE(waitFor([&] { return f.exchangeState() == 4; }));
    // Cancel mid-exchange closes the form, which is signalled once, and drops the connection
    // without sending quit.
    f.bCancel->click();
    EXPECT_TRUE(closedSpy->count() == 1);
    ASSERT_TRUE(waitFor([&] { return server.clientClosed; }));
    EXPECT_FALSE(server.received.contains("quit"));
    // One log for the whole run of the form: both exchanges, no "quit" for either.
    const QByteArray exchange = "201 ready\r\n" + helloLine() +
                                "\r\n200 hi\r\nproto 6\r\n500 Unrecognized command.\r\ncddb query " + kQuery + "\r\n";
    // The log spans both connections of the form, each ending at the unanswered query.
    EXPECT_EQ(logText(), exchange + exchange);
    EXPECT_EQ(ini("Default", "Logon"), "yourname");
    EXPECT_EQ(ini("Default", "Host"), QString::fromUtf8(server.serverLine()));
}
