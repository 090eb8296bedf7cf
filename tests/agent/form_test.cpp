// The form as it opens: controls, settings read on showing, the "Hosts" file, file names.
#include "agentfixture.h"

#include "agent/serverlist.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace agenttest;
using tbk::agent::TfmCDDB;

// The form must keep one size: equal minimum and maximum sizes leave it unresizable, which matches
// having a minimize button but no maximize button.
TEST_F(AgentTest, FrameTabOrderAndKeys) {
    TfmCDDB &f = start();
    EXPECT_EQ(f.windowTitle(), "Disc Seeker");
    EXPECT_EQ(f.size(), QSize(417, 307));
    EXPECT_EQ(f.minimumSize(), f.maximumSize());
    EXPECT_FALSE(f.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(f.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(f.windowIcon().isNull());

    EXPECT_TRUE(f.bConnect->isDefault());
    EXPECT_FALSE(f.ResetConn->isEnabled());
    // Tab order: logon, server, Connect, list, Exit, Reset.
    QList<QWidget *> order;
    // Walks the focus chain from the logon box until it comes round to it again; the cap of 40
    // ends the loop should the chain never return.
    QWidget *w = f.edLogin;
    do {
        order << w;
        w = w->nextInFocusChain();
    } while (w != f.edLogin && order.size() < 40);
    // Only the six named controls that take Tab focus are kept, so labels and other widgets in the
    // chain do not disturb the comparison of their relative order.
    QList<QWidget *> stops;
    for (QWidget *x : order)
        if (x->focusPolicy() & Qt::TabFocus && (x == f.edLogin || x == f.Servers ||
                                                x == f.bConnect || x == f.Results ||
                                                x == f.bCancel || x == f.ResetConn))
            stops << x;
    EXPECT_EQ(stops, (QList<QWidget *>{f.edLogin, f.Servers, f.bConnect, f.Results, f.bCancel,
                                       f.ResetConn}));
    // The help line lies under the list.
    const QObjectList kids = f.children();
    // Qt paints later siblings over earlier ones, so a lower index among the form's children puts
    // the help line beneath the list.
    EXPECT_LT(kids.indexOf(f.lbHelp), kids.indexOf(f.Results));

    // Enter presses Connect wherever the focus is but on another button; Escape does nothing.
    f.edLogin->setFocus();
    // A port that is not a number makes the server line unreadable, so the error status proves
    // that Return in the logon box pressed Connect.
    f.Servers->setEditText("x.example.org cddbp port");
    QTest::keyClick(f.edLogin, Qt::Key_Return);
    EXPECT_EQ(f.statusText(), "Error in hosts file");
    QTest::keyClick(&f, Qt::Key_Escape);
    // closedSpy, from the shared setup, counts the form's closings; zero after Escape means the
    // key closed nothing.
    EXPECT_EQ(closedSpy->count(), 0);
    EXPECT_TRUE(f.isVisible());
}

// No settings file is written beforehand, so every control shows its built-in value and the 18
// built-in servers fill the box.
TEST_F(AgentTest, StartsWithDefaultsWithoutSettings) {
    TfmCDDB &f = start();
    EXPECT_EQ(f.edLogin->text(), "yourname");
    EXPECT_EQ(f.Servers->count(), 18);
    EXPECT_EQ(f.Servers->currentText(), tbk::agent::initialServerText());
    EXPECT_TRUE(f.Servers->currentText().startsWith("gnudb.gnudb.org cddbp 8880 - N037.23 W122.01 "));
    EXPECT_EQ(f.CDDBReq->text(), "Disc CDDB ID: ");
    EXPECT_EQ(f.ModeLabel->text(), "");
    EXPECT_EQ(f.query(), "");
    EXPECT_TRUE(f.bConnect->isEnabled());
    // The log file exists as soon as the form is shown, although nothing was connected, and it
    // stays empty.
    EXPECT_TRUE(QFile::exists("cddb_log.txt"));
    EXPECT_EQ(logText(), "");
    f.close();
    EXPECT_EQ(ini("Default", "Logon"), "yourname");
    EXPECT_EQ(ini("Default", "Host"), tbk::agent::initialServerText());
    EXPECT_EQ(ini("CDDB", "Category"), "");
    EXPECT_EQ(ini("CDDB", "Status"), "<none>");
}

TEST_F(AgentTest, AutomaticModeNeedsACapitalY) {
    struct Case {
        const char *value;
        bool automatic;
    };
    // Only a value starting with a capital Y turns automatic mode on: "Yes" does, a lower-case "y"
    // does not.
    const Case cases[] = {{"Y", true}, {"Yes", true}, {"y", false}, {"N", false}, {"", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        // Each case gets its own scripted server, so the connection count and the received lines
        // belong to that case alone.
        ScriptedCddbServer s;
        s.greeting = {{"201 ready\r\n"}};
        prepareIni(s.serverLine());
        tbk::putIni("Default", "AutomaticMode", c.value, kIni);
        TfmCDDB &f = start();
        EXPECT_EQ(f.ModeLabel->text(), c.automatic ? "Automatic Mode" : "");
        if (c.automatic) {
            // In automatic mode the form connects by itself and sends one line after the greeting,
            // with no button pressed.
            EXPECT_TRUE(waitFor([&] { return s.lines.size() == 1; }));
        } else {
            // The predicate never holds, so this only runs the event loop for 50 ms, long enough
            // for an unwanted connection to show.
            waitFor([] { return false; }, 50);
            EXPECT_EQ(s.connections, 0);
            EXPECT_EQ(f.statusText(), "");
        }
        // Destroying the form lets the next case's start() build a new one that reads the changed
        // setting.
        form.reset();
    }
}

TEST_F(AgentTest, SettingsAreReadWhenShown) {
    tbk::putIni("Default", "Logon", "keen.listener", kIni);
    tbk::putIni("Default", "Host", "x.example.org cddbp 8880 - N001.00 E002.00 # X", kIni);
    tbk::putIni("CDDB", "CDDB", "ab12", kIni);
    // Built without start() so that construction and showing can be checked apart.
    form = std::make_unique<TfmCDDB>();
    EXPECT_EQ(form->edLogin->text(), "yourname");  // nothing read before the form is shown
    form->show();
    EXPECT_EQ(form->edLogin->text(), "keen.listener");
    EXPECT_EQ(form->Servers->currentText(), "x.example.org cddbp 8880 - N001.00 E002.00 # X");
    EXPECT_EQ(form->CDDBReq->text(), "Disc CDDB ID: ab12");
    EXPECT_EQ(form->query(), "ab12");
}

TEST_F(AgentTest, HostsFileReplacesTheList) {
    QFile hosts("HOSTS");  // found whatever the case of its name
    ASSERT_TRUE(hosts.open(QIODevice::WriteOnly));
    // Of the four site lines the http one is dropped, and neither the heading nor the closing dot
    // is an entry, leaving three cddbp servers.
    hosts.write("210 OK, site list follows\r\n"
                "one.example.org cddbp 888 - N001.00 E001.00 # One\r\n"
                "two.example.org cddbp 8880 - N001.00 E001.00 # Two\r\n"
                "web.example.org http 80 /~cddb/cddb.cgi N001.00 E001.00 # Web\r\n"
                "three.example.org cddbp 888 - N001.00 E001.00 # Three\r\n"
                ".\r\n");
    hosts.close();
    TfmCDDB &f = start();
    ASSERT_EQ(f.Servers->count(), 3);
    EXPECT_EQ(f.Servers->itemText(0), "one.example.org cddbp 888 - N001.00 E001.00 # One");
    EXPECT_EQ(f.Servers->itemText(2), "three.example.org cddbp 888 - N001.00 E001.00 # Three");
    // With no saved Host, the first entry of the file becomes the current server.
    EXPECT_EQ(f.Servers->currentText(), f.Servers->itemText(0));
}

TEST_F(AgentTest, HostsFileWithoutServersLeavesNothingToConnectTo) {
    QFile hosts("Hosts");
    ASSERT_TRUE(hosts.open(QIODevice::WriteOnly));
    // Neither the http line nor the line of stray bytes yields a server, so the box ends up empty.
    hosts.write("210 OK\r\nweb.example.org http 80 /cgi # Web\r\n\x01\x02\xff\r\n.\r\n");
    hosts.close();
    TfmCDDB &f = start();
    EXPECT_EQ(f.Servers->count(), 0);
    EXPECT_EQ(f.Servers->currentText(), "");
    f.bConnect->click();
    EXPECT_EQ(f.statusText(), "Error in hosts file");
    // After the error Connect stays enabled, so another try remains possible.
    EXPECT_TRUE(f.bConnect->isEnabled());
}

// A "Hosts" file of its heading alone leaves the box empty: that is never saved as the server,
// and an empty one an earlier run saved is no server either.
TEST_F(AgentTest, EmptyServerIsNeverSaved) {
    QFile hosts("Hosts");
    ASSERT_TRUE(hosts.open(QIODevice::WriteOnly));
    hosts.write("210 OK, site list follows\r\n");
    hosts.close();
    start().close();
    EXPECT_EQ(ini("Default", "Host"), "<none>");
    form.reset();

    // Without the Hosts file and with an empty saved Host, the built-in list and initial server
    // come back, and closing saves that server.
    ASSERT_TRUE(QFile::remove("Hosts"));
    tbk::putIni("Default", "Host", "", kIni);
    TfmCDDB &f = start();
    EXPECT_EQ(f.Servers->count(), 18);
    EXPECT_EQ(f.Servers->currentText(), tbk::agent::initialServerText());
    f.close();
    EXPECT_EQ(ini("Default", "Host"), tbk::agent::initialServerText());
}

TEST_F(AgentTest, CatalogueSpellingOfTheFilesIsUsed) {
    // The catalogue writes ".\DISCSEEK.INI" and reads "CDDB_LOG.TXT": one file each, not two.
    scriptSuccess(server);
    // The ini name carries a leading ".\" and upper case, as the catalogue writes it; the agent
    // has to open this same file.
    const QString upperIni = QStringLiteral(".\\DISCSEEK.INI");
    tbk::putIni("Default", "Host", QString::fromUtf8(server.serverLine()), upperIni);
    tbk::putIni("Default", "AutomaticMode", "Y", upperIni);
    tbk::putIni("CDDB", "CDDB", QString::fromLatin1(kQuery), upperIni);
    // An upper-case log from an earlier run must be overwritten by the new look-up rather than
    // joined by a lower-case one.
    QFile oldLog("CDDB_LOG.TXT");
    ASSERT_TRUE(oldLog.open(QIODevice::WriteOnly));
    oldLog.write("DTITLE=Old / Disc\r\n");
    oldLog.close();
    start();
    // Automatic mode with a successful script runs the whole look-up and then closes the form.
    ASSERT_TRUE(waitClosed());
    // Listing only files, sorted by name, exactly these two names rules out a second ini or log
    // under another spelling.
    const QStringList files = QDir::current().entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(files, QStringList({"CDDB_LOG.TXT", "DISCSEEK.INI"}));
    EXPECT_EQ(tbk::getIni("CDDB", "Category", "", upperIni), "rock");
    const QByteArray log = readFile("CDDB_LOG.TXT");
    EXPECT_FALSE(log.contains("Old / Disc"));
    EXPECT_TRUE(log.contains("DTITLE=The Artist / The Album\r\n"));
}
