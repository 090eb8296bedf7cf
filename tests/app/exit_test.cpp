// The built catalogue program in a process of its own on a display of its own, closed by each way a
// user or the desktop closes it.
#include "core/datafiles.h"
#include "core/fileaccess.h"
#include "core/frame.h"
#include "core/programsettings.h"
#include "runtime/settings/profile.h"
#include "support/catalogue/cataloguetest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <csignal>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using XWindow = ::Window;
using tbk::kFrameTitle;

// A virtual screen for the program, on the first display number free (Xvfb names it).
class Screen {
public:
    Screen() {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                     static_cast<char *>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        char digits[16] = {};
        const ssize_t n = pid_ > 0 ? ::read(fds[0], digits, sizeof digits - 1) : -1;
        ::close(fds[0]);
        if (n > 0)
            name_ = ":" + QByteArray(digits).trimmed();
        display_ = name_.isEmpty() ? nullptr : XOpenDisplay(name_.constData());
    }
    ~Screen() {
        if (display_)
            XCloseDisplay(display_);
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Display *display() const { return display_; }
    QByteArray name() const { return name_; }

    // The shown top-level window of that title, waited for; 0 when none comes.
    XWindow window(const QString &title, int ms = 30000) const {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (XWindow w = find(title))
                return w;
            QThread::msleep(50);
        }
        return 0;
    }
    XWindow find(const QString &title) const {
        XWindow root = DefaultRootWindow(display_), parent = 0, *children = nullptr;
        unsigned n = 0;
        XWindow found = 0;
        if (XQueryTree(display_, root, &root, &parent, &children, &n)) {
            for (unsigned i = 0; i < n && !found; ++i) {
                XWindowAttributes a;
                if (XGetWindowAttributes(display_, children[i], &a) && a.map_state == IsViewable
                    && titleOf(children[i]) == title)
                    found = children[i];
            }
            XFree(children);
        }
        return found;
    }
    QString titleOf(XWindow w) const {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char *data = nullptr;
        QString title;
        if (XGetWindowProperty(display_, w, XInternAtom(display_, "_NET_WM_NAME", False), 0, 1024, False,
                               XInternAtom(display_, "UTF8_STRING", False), &type, &format, &count, &after, &data)
                == Success
            && data) {
            title = QString::fromUtf8(reinterpret_cast<char *>(data), int(count));
            XFree(data);
        }
        return title;
    }

    // What a window manager does for the close box.
    void closeBox(XWindow w) const {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, w, False, NoEventMask, &e);
        XFlush(display_);
    }
    // Keys typed on the keyboard into the window, each with the modifier held when given.
    void type(XWindow w, std::initializer_list<std::pair<KeySym, KeySym>> keys) const {
        XSetInputFocus(display_, w, RevertToParent, CurrentTime);
        XSync(display_, False);
        QThread::msleep(300);
        for (const auto &[modifier, key] : keys) {
            const KeyCode m = modifier ? XKeysymToKeycode(display_, modifier) : 0;
            const KeyCode k = XKeysymToKeycode(display_, key);
            if (m)
                XTestFakeKeyEvent(display_, m, True, CurrentTime);
            XTestFakeKeyEvent(display_, k, True, CurrentTime);
            XTestFakeKeyEvent(display_, k, False, CurrentTime);
            if (m)
                XTestFakeKeyEvent(display_, m, False, CurrentTime);
            XSync(display_, False);
            QThread::msleep(300);
        }
    }

private:
    pid_t pid_ = -1;
    QByteArray name_;
    Display *display_ = nullptr;
};

// A catalogue whose every data file holds records, as a user's does after some use.
void makeUsedCatalogue() {
    using namespace cataloguetest;
    openCatalogue({});
    for (const RegisteredFile &r : registeredDataFiles()) {
        openForUse(*r.file);
        ASSERT_TRUE(r.file->isOpen()) << r.file->label().toStdString();
    }
    addCategory(1, QStringLiteral("Rock"));
    addMedia(QStringLiteral("CD"));
    addAlbum(1, QStringLiteral("Artist"), QStringLiteral("Album"));
    for (int i = 1; i <= 200; ++i)
        addSong(i, QStringLiteral("Song %1").arg(i), 1, 1, i);
    PLD.clear();
    PLD.PlaylistID = 1;
    ASSERT_TRUE(PLD.add());
    addEntry(1, 1, 1);
    // One record in each of the others, a quick wizard's work rows among them.
    for (data::DataFile *f : {static_cast<data::DataFile *>(&LAB), static_cast<data::DataFile *>(&FON),
                              static_cast<data::DataFile *>(&AW), static_cast<data::DataFile *>(&TIP),
                              static_cast<data::DataFile *>(&CF)}) {
        f->clear();
        ASSERT_TRUE(f->add()) << f->label().toStdString();
    }
    closeCatalogue();
    putIni(QString::fromLatin1(kSettingsSection), QStringLiteral("SetupWizardComplete"), QStringLiteral("1"),
           QStringLiteral("TBank98.INI"));
    putIni(QString::fromLatin1(kSettingsSection), QStringLiteral("ShowTips"), QStringLiteral("0"),
           QStringLiteral("TBank98.INI"));
}

class ProgramExit : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(screen_.display(), nullptr) << "no Xvfb";
        makeUsedCatalogue();
    }

    // Starts the program on the folder; the frame's window, or 0.
    XWindow start(QProcess &run) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(screen_.name()));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // Freed memory filled with garbage: a use of it after the free cannot go unseen.
        env.insert(QStringLiteral("MALLOC_PERTURB_"), QStringLiteral("165"));
        // The X keyboard library hands the sanitizers' strict string checks an unterminated name.
        env.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS")) + ":strict_string_checks=0");
        env.insert(QStringLiteral("PATH"), QFileInfo(QStringLiteral(TBK98R)).path() + ":" + env.value("PATH"));
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QStringLiteral(TBK98R), {});
        if (!run.waitForStarted())
            return 0;
        const XWindow frame = screen_.window(QString::fromLatin1(kFrameTitle));
        // The frame shows before its menus take keys.
        QThread::msleep(1000);
        return frame;
    }

    // The exit status once the program has ended by itself, -1 when it has not within the time.
    int ended(QProcess &run) {
        const bool done = run.waitForFinished(20000);
        const QString out = QString::fromLocal8Bit(run.readAll());
        if (!done) {
            run.kill();
            run.waitForFinished();
            ADD_FAILURE() << "still running; it printed: " << out.toStdString();
            return -1;
        }
        if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
            ADD_FAILURE() << "it printed: " << out.toStdString();
        return run.exitStatus() == QProcess::NormalExit ? run.exitCode() : 128 + run.exitCode();
    }

    QString crashMarker() const {
        return tbk::getIni(QString::fromLatin1(tbk::kCrashMarkerSection), QString::fromLatin1(tbk::kCrashMarkerEntry),
                           QString(), tbk::defaultSettingsFile());
    }

    Screen screen_;
};

TEST_F(ProgramExit, EveryWayOutEndsWithStatusZeroAndLeavesNoFileMarked) {
    enum class Way { FileExit, CloseBox, Terminate, Interrupt };
    for (const Way way : {Way::FileExit, Way::CloseBox, Way::Terminate, Way::Interrupt}) {
        SCOPED_TRACE(int(way));
        QProcess run;
        const XWindow frame = start(run);
        ASSERT_NE(frame, 0u) << "no frame; it printed: " << run.readAll().toStdString();
        // Nothing was left marked by the close before: no repair is offered.
        EXPECT_EQ(screen_.find(QStringLiteral("File Manager")), 0u);
        switch (way) {
        case Way::FileExit:
            screen_.type(frame, {{XK_Alt_L, XK_f}, {0, XK_x}});
            break;
        case Way::CloseBox:
            screen_.closeBox(frame);
            break;
        case Way::Terminate:
            run.terminate();
            break;
        case Way::Interrupt:
            ::kill(pid_t(run.processId()), SIGINT);
            break;
        }
        EXPECT_EQ(ended(run), 0);
        EXPECT_EQ(crashMarker(), QString());
    }
    // Each file is whole and holds what it held.
    cataloguetest::openCatalogue({&tbk::MUS, &tbk::AW});
    EXPECT_EQ(tbk::MUS.records(), 200);
    EXPECT_EQ(tbk::AW.records(), 1);
    cataloguetest::closeCatalogue();
}

} // namespace
