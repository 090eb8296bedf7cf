/*
 * Drives a TestForm window on its own thread with simulated typing, clicks, tab choices and
 * mnemonics. It checks how field controls accept, reject and report edits, how validation passes
 * run, tab order, loading and storing values, date formats, and sizing in dialog units. FormTest
 * opens the form in SetUp, waits until idle, activates the window and clears the events from
 * opening, so each test counts only what it causes; TearDown ends all threads. One test restarts
 * the form under a doubled font, and one exercises HandlerTable alone.
 */
#include "runtime/threads/scheduler.h"
#include "runtime/ui/dialogunits.h"
#include "runtime/ui/feedback.h"
#include "runtime/ui/fieldcontrol.h"
#include "runtime/ui/handlertable.h"
#include "runtime/ui/windowbuilder.h"
#include "runtime/values/dates.h"
#include "support/windows/controltesting.h"
#include "support/windows/windowtesting.h"
#include "testform.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace tbk;
using namespace tbk::windowtest;

namespace {

class FormTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The form lives on the started thread's stack; form points at it only while run() is
        // going and is reset to null when run returns, which the closing test checks.
        thread = startThread([this] {
            TestForm f;
            form = &f;
            // Calls whatever onOpen holds when the window opens; an empty function does nothing.
            f.onOpen = [this](TestForm &self) {
                if (onOpen)
                    onOpen(self);
            };
            f.run();
            form = nullptr;
        });
        // Lets the form thread build and open its window before form and its widget are read.
        ASSERT_TRUE(runUntilIdle());
        ASSERT_TRUE(form);
        window = form->widget();
        ASSERT_TRUE(activate(window));
        // Clears the events of opening so the tests' counts start at zero.
        form->events.clear();
    }
    void TearDown() override { endAllThreads(); }

    template <typename T = QWidget>
    T *control(const QString &name) const {
        // qobject_cast gives null when the found control is not a T, so a wrong type shows up as a
        // null pointer.
        return qobject_cast<T *>(findControl(window, name));
    }
    // The number of Accepted events the form recorded for that control.
    int accepted(const QString &name) const { return form->accepted(name); }

    std::function<void(TestForm &)> onOpen;
    int thread = 0;
    TestForm *form = nullptr;
    QWidget *window = nullptr;
};

} // namespace

TEST_F(FormTest, AValueThatDoesNotFitItsPictureIsRejected) {
    // The beep count carries over between tests, so each check compares against this starting
    // value.
    const int beeps = beepCount();
    // Letters do not fit Side's numeric picture: one beep, focus stays with the text selected, and
    // no acceptance or value is recorded.
    ASSERT_TRUE(typeInto(thread, "MUS:Side", "abc"));
    EXPECT_EQ(beepCount(), beeps + 1);
    EXPECT_EQ(focusedName(), "MUS:Side");
    EXPECT_EQ(control<QLineEdit>("MUS:Side")->selectedText(), "abc");
    EXPECT_EQ(accepted("MUS:Side"), 0);
    EXPECT_EQ(controlValue(thread, "MUS:Side"), QVariant());

    // Enter on a number too wide for "@n2b" rejects it too, and the entry keeps the focus.
    QTest::keyClick(control("MUS:Side"), Qt::Key_A, Qt::ControlModifier);
    // Types over the text that Ctrl+A selected; Return then tries to accept it.
    QTest::keyClicks(control("MUS:Side"), "123");
    QTest::keyClick(control("MUS:Side"), Qt::Key_Return);
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(beepCount(), beeps + 2);
    EXPECT_EQ(control<QLineEdit>("MUS:Side")->selectedText(), "123");
    EXPECT_EQ(focusedName(), "MUS:Side");

    // A fitting value is accepted once, shown right-aligned in two places as " 2", and focus moves
    // to the next control in tab order.
    ASSERT_TRUE(typeInto(thread, "MUS:Side", "2"));
    EXPECT_EQ(beepCount(), beeps + 2);
    EXPECT_EQ(accepted("MUS:Side"), 1);
    EXPECT_EQ(controlValue(thread, "MUS:Side").toLongLong(), 2);
    EXPECT_EQ(controlText(thread, "MUS:Side"), " 2");
    EXPECT_EQ(focusedName(), "MUS:BeatsPerMinute");

    // Showing another page leaves the entry too: it comes back with its page.
    ASSERT_TRUE(clickInto(thread, "MUS:Side"));
    // The pending "x" cannot be accepted, so the page switch is refused (chooseTab returns false),
    // a third beep sounds and General stays shown.
    QTest::keyClicks(control("MUS:Side"), "x");
    EXPECT_FALSE(chooseTab(thread, "Notes"));
    EXPECT_EQ(beepCount(), beeps + 3);
    EXPECT_EQ(controlValue(thread, "Tabs"), "General");
    EXPECT_EQ(focusedName(), "MUS:Side");
    EXPECT_EQ(accepted("MUS:Side"), 1);
}

TEST_F(FormTest, ALookupIsCheckedWhenLeftChangedOrChosenFrom) {
    // Typing a list item counts once; passing through and choosing the same item again add
    // nothing, since the value does not change.
    ASSERT_TRUE(typeInto(thread, "MUS:Media", "LP"));
    EXPECT_EQ(accepted("MUS:Media"), 1);
    ASSERT_TRUE(passThrough(thread, "MUS:Media"));
    ASSERT_TRUE(chooseFromList(thread, "MUS:Media", "LP"));
    EXPECT_EQ(accepted("MUS:Media"), 1);
    EXPECT_EQ(controlValue(thread, "MUS:Media"), "LP");

    // Choosing another item is a change; leaving afterwards is not another one.
    ASSERT_TRUE(chooseFromList(thread, "MUS:Media", "Cassette"));
    EXPECT_EQ(accepted("MUS:Media"), 2);
    ASSERT_TRUE(pressTab());
    EXPECT_EQ(accepted("MUS:Media"), 2);
    EXPECT_EQ(controlValue(thread, "MUS:Media"), "Cassette");

    // A name the list does not hold is the window's to check; one too long for "@s20" takes
    // what the picture holds.
    ASSERT_TRUE(typeInto(thread, "MUS:Media", "Wax cylinder"));
    EXPECT_EQ(accepted("MUS:Media"), 3);
    const int beeps = beepCount();
    // The text is 21 characters long; the stored value drops the final period, leaving 20, and no
    // beep sounds.
    ASSERT_TRUE(typeInto(thread, "MUS:Media", "A name of twenty-one."));
    EXPECT_EQ(beepCount(), beeps);
    EXPECT_EQ(accepted("MUS:Media"), 4);
    EXPECT_EQ(controlValue(thread, "MUS:Media"), "A name of twenty-one");
    EXPECT_NE(focusedName(), "MUS:Media");
}

TEST_F(FormTest, EveryKindReportsEachRealChangeOnce) {
    // Retyping the same text and then passing through are not changes, so Artist counts one.
    ASSERT_TRUE(typeInto(thread, "MUS:Artist", "Chic"));
    ASSERT_TRUE(typeInto(thread, "MUS:Artist", "Chic"));
    ASSERT_TRUE(passThrough(thread, "MUS:Artist"));
    EXPECT_EQ(accepted("MUS:Artist"), 1);

    // A date typed as another text of the same day is no change.
    ASSERT_TRUE(typeInto(thread, "MUS:ReleaseDate", "10/02/1996"));
    ASSERT_TRUE(typeInto(thread, "MUS:ReleaseDate", "10/2/1996"));
    EXPECT_EQ(accepted("MUS:ReleaseDate"), 1);
    EXPECT_EQ(controlValue(thread, "MUS:ReleaseDate").toLongLong(), 71266);

    ASSERT_TRUE(typeInto(thread, "MUS:TrackNumber", "12"));
    ASSERT_TRUE(passThrough(thread, "MUS:TrackNumber"));
    EXPECT_EQ(accepted("MUS:TrackNumber"), 1);
    EXPECT_EQ(controlValue(thread, "MUS:TrackNumber").toLongLong(), 12);

    // Two clicks on a check box are two changes that leave it unchecked (0); Skips, clicked once,
    // holds 1.
    ASSERT_TRUE(clickCheck(thread, "MUS:Live"));
    ASSERT_TRUE(clickCheck(thread, "MUS:Live"));
    EXPECT_EQ(accepted("MUS:Live"), 2);
    EXPECT_EQ(controlValue(thread, "MUS:Live").toInt(), 0);
    ASSERT_TRUE(clickCheck(thread, "MUS:Skips"));
    EXPECT_EQ(controlValue(thread, "MUS:Skips").toInt(), 1);

    // Choosing the option already chosen is no change.
    ASSERT_TRUE(chooseOption(thread, "MUS:EndType", "Fast"));
    ASSERT_TRUE(chooseOption(thread, "MUS:EndType", "Fast"));
    EXPECT_EQ(accepted("MUS:EndType"), 1);
    ASSERT_TRUE(chooseOption(thread, "MUS:EndType", "Abrupt"));
    EXPECT_EQ(accepted("MUS:EndType"), 2);
    EXPECT_EQ(controlValue(thread, "MUS:EndType"), "Abrupt");

    ASSERT_TRUE(chooseTab(thread, "Notes"));
    EXPECT_EQ(controlValue(thread, "Tabs"), "Notes");
    ASSERT_TRUE(typeInto(thread, "MUS:Notes", "Remixed\nin 1996"));
    // The memo is accepted when it is left, which passThrough does.
    ASSERT_TRUE(passThrough(thread, "MUS:Notes"));
    EXPECT_EQ(accepted("MUS:Notes"), 1);
    EXPECT_EQ(controlValue(thread, "MUS:Notes"), "Remixed\nin 1996");

    // Nothing reported more than these, and the radio buttons report nothing of their own.
    int all = 0;
    for (const Event &e : form->events)
        all += e.kind == EventKind::Accepted;
    // By control: Artist, ReleaseDate and TrackNumber 1 each, the check boxes 2 + 1, EndType 2,
    // Notes 1, which makes 9; the page change is not an Accepted event.
    EXPECT_EQ(all, 1 + 1 + 1 + 3 + 2 + 1);
}

TEST_F(FormTest, AMemoTakesNoMoreThanItsLengthWithLineBreaksCountedAsStored) {
    ASSERT_TRUE(chooseTab(thread, "Notes"));
    auto *memo = control<QPlainTextEdit>("MUS:Notes");
    auto *field = qobject_cast<MemoField *>(FieldControl::of(memo));
    ASSERT_TRUE(field);
    field->setValue("ab\r\ncd");   // held with carriage returns: 6 characters
    // A limit of 9 with 6 held leaves room for 3 more.
    field->setMaxLength(9);
    ASSERT_TRUE(clickInto(thread, "MUS:Notes"));
    QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_Right);
    // Of the four letters typed after "a", only "xyz" fit and "w" is dropped; the line break from
    // Return would count as two stored characters, so it is dropped too. "axyzb" + CR LF + "cd" is
    // exactly 9.
    QTest::keyClicks(memo, "xyzw");
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(memo->toPlainText(), "axyzb\ncd");
    ASSERT_TRUE(passThrough(thread, "MUS:Notes"));
    // The stored value has the carriage return back before each line break.
    EXPECT_EQ(controlValue(thread, "MUS:Notes"), "axyzb\r\ncd");
}

// A character beyond the basic plane takes two places: the cut takes both or neither, before
// the cursor as after it.
TEST_F(FormTest, AMemoCutNeverLeavesHalfACharacter) {
    ASSERT_TRUE(chooseTab(thread, "Notes"));
    auto *memo = control<QPlainTextEdit>("MUS:Notes");
    auto *field = qobject_cast<MemoField *>(FieldControl::of(memo));
    ASSERT_TRUE(field);
    const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E");
    field->setValue("ab");
    // One place is left, but the character needs two, so inserting it changes nothing.
    field->setMaxLength(3);
    memo->moveCursor(QTextCursor::End);
    memo->insertPlainText(clef);
    EXPECT_EQ(memo->toPlainText(), "ab");
    field->setMaxLength(4);
    field->setValue("ab" + clef);
    // Now "ab" plus the character fill four places; with the cursor at the start, lowering the
    // limit to 3 cuts the whole character after the cursor.
    memo->moveCursor(QTextCursor::Start);
    field->setMaxLength(3);
    EXPECT_EQ(memo->toPlainText(), "ab");
}

TEST_F(FormTest, TheValidationPassRunsEveryCheckInOrderAndStopsAtTheFirstFailing) {
    QStringList ran;
    for (const QString &field : TestForm::fields())
        form->setCheck(control(field), [&ran, field] {
            ran << field;
            return field == "MUS:Composer" ? 2 : 0;
        });
    ASSERT_TRUE(pressButton(thread, "OK"));
    ASSERT_TRUE(runUntilIdle());
    // The fields in declaration order up to and including Composer, and none after it.
    const QStringList expected = TestForm::fields().mid(0, TestForm::fields().indexOf("MUS:Composer") + 1);
    EXPECT_EQ(ran, expected);
    EXPECT_EQ(form->failed, control("MUS:Composer"));
    // The failing control is on the Recording/Performance page, so the pass shows that page and
    // gives Composer the focus.
    EXPECT_EQ(controlValue(thread, "Tabs"), "Recording/Performance");
    EXPECT_EQ(focusedName(), "MUS:Composer");
    EXPECT_FALSE(form->controls().validating());

    // Accepting the control runs its check alone; a failure selects it again and its handler
    // does not run.
    int handled = 0;
    form->on(control("MUS:Composer"), EventKind::Accepted, [&] { ++handled; });
    ran.clear();
    ASSERT_TRUE(typeInto(thread, "MUS:Composer", "Bernard Edwards"));
    EXPECT_EQ(ran, QStringList{"MUS:Composer"});
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(focusedName(), "MUS:Composer");

    // With its check passing, the next accepted edit reaches the handler.
    form->setCheck(control("MUS:Composer"), [] { return 0; });
    ASSERT_TRUE(typeInto(thread, "MUS:Composer", "Nile Rodgers"));
    EXPECT_EQ(handled, 1);
}

TEST_F(FormTest, TheValidationPassTakesAnEditNotYetLeft) {
    QStringList ran;
    for (const QString &field : TestForm::fields())
        form->setCheck(control(field), [&ran, field] {
            ran << field;
            return 0;
        });
    ASSERT_TRUE(clickInto(thread, "MUS:Rating"));
    QTest::keyClicks(control("MUS:Rating"), "7");
    // OK by its mnemonic (a button so pressed comes up a moment later): the entry keeps the
    // focus and is never left.
    QTest::keyClick(control("MUS:Rating"), Qt::Key_O, Qt::AltModifier);
    // passes counts validation passes; the pass must take the typed 7 although Rating never lost
    // the focus.
    ASSERT_TRUE(runUntil([&] { return form->passes == 1; }));
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(form->failed, nullptr);
    EXPECT_EQ(ran, TestForm::fields());
    EXPECT_EQ(controlValue(thread, "MUS:Rating").toLongLong(), 7);

    const int beeps = beepCount();
    // Replacing the text with "x" makes the entry itself fail during the pass: one beep, it is
    // reported as failed, and "x" stays selected.
    QTest::keyClick(control("MUS:Rating"), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(control("MUS:Rating"), "x");
    QTest::keyClick(control("MUS:Rating"), Qt::Key_O, Qt::AltModifier);
    ASSERT_TRUE(runUntil([&] { return form->passes == 2; }));
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(form->failed, control("MUS:Rating"));
    EXPECT_EQ(beepCount(), beeps + 1);
    EXPECT_EQ(control<QLineEdit>("MUS:Rating")->selectedText(), "x");
}

TEST_F(FormTest, TabOrderIsTheOrderOfDeclaration) {
    ASSERT_TRUE(clickInto(thread, "MUS:Artist"));
    QStringList order{focusedName()};
    // Stops when the focus comes back to Artist, with at most 20 presses so a broken cycle cannot
    // loop forever; the expected order has 18 controls and then Artist again.
    for (int i = 0; i < 20 && (order.size() == 1 || order.back() != "MUS:Artist"); ++i) {
        ASSERT_TRUE(pressTab());
        order << focusedName();
    }
    EXPECT_EQ(order, (QStringList{"MUS:Artist", "MUS:Title", "MUS:Media", "MUS:Time", "MUS:ReleaseDate",
                                  "CAT:Category", "MUS:TrackNumber", "MUS:Side", "MUS:BeatsPerMinute",
                                  "MUS:ChartNumber", "MUS:Rating", "MUS:Skips", "MUS:DoNotPlay", "MUS:Live",
                                  "Slow", "OK", "Cancel", "Tabs", "MUS:Artist"}));

    // The prompts' mnemonics reach their controls.
    QTest::keyClick(control("MUS:Artist"), Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(focusedName(), "MUS:Side");
}

TEST_F(FormTest, LoadAndStoreMoveValuesByField) {
    // Values are keyed by field name; MUS:Unknown names no control, so load never asks for it.
    QVariantMap record{{"MUS:Artist", "Chic"},       {"MUS:Media", "LP"},        {"MUS:Time", timeOf(0, 4, 0) + 1},
                       {"MUS:ReleaseDate", 71266},   {"MUS:TrackNumber", 3},     {"MUS:Side", 1},
                       {"MUS:Skips", 1},             {"MUS:EndType", "Fast"},    {"MUS:Notes", "Two\nlines"},
                       {"MUS:Unknown", "ignored"}};
    form->controls().load([&](const QString &field) { return record.value(field); });
    EXPECT_EQ(controlText(thread, "MUS:Artist"), "Chic");
    EXPECT_EQ(controlText(thread, "MUS:Media"), "LP");
    // The extra 1 on the time value does not show in its text.
    EXPECT_EQ(controlText(thread, "MUS:Time"), "00:04");
    EXPECT_EQ(controlText(thread, "MUS:ReleaseDate"), "10/02/1996");
    EXPECT_EQ(controlText(thread, "MUS:Side"), " 1");
    EXPECT_TRUE(control<QCheckBox>("MUS:Skips")->isChecked());
    EXPECT_FALSE(control<QCheckBox>("MUS:Live")->isChecked());

    ASSERT_TRUE(typeInto(thread, "MUS:Title", "Le Freak"));
    ASSERT_TRUE(clickCheck(thread, "MUS:Skips"));
    // Loading is not a change the user made.
    EXPECT_EQ(accepted("MUS:Artist"), 0);

    QVariantMap stored;
    form->controls().store([&](const QString &field, const QVariant &v) { stored.insert(field, v); });
    // store is called once for each declared field, changed or not.
    EXPECT_EQ(stored.keys().size(), TestForm::fields().size());
    EXPECT_EQ(stored.value("MUS:Title"), "Le Freak");
    EXPECT_EQ(stored.value("MUS:Artist"), "Chic");
    // Skips was loaded as 1 and clicked once, so it stores 0.
    EXPECT_EQ(stored.value("MUS:Skips").toInt(), 0);
    EXPECT_EQ(stored.value("MUS:ReleaseDate").toLongLong(), 71266);
    EXPECT_EQ(stored.value("MUS:TrackNumber").toLongLong(), 3);
    EXPECT_EQ(stored.value("MUS:EndType"), "Fast");
    EXPECT_EQ(stored.value("MUS:Notes"), "Two\nlines");
}

TEST_F(FormTest, DateEntriesTakeTheUsersDateFormat) {
    form->controls().setValue("MUS:ReleaseDate", 71266);
    auto *date = control<QLineEdit>("MUS:ReleaseDate");
    const int narrow = date->width();
    // The longer "d4" text widens the entry, which the width check below relies on.
    form->controls().useDateFormat("d4");
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(date->text(), "February 10, 1996");
    EXPECT_GT(date->width(), narrow);
    EXPECT_EQ(qobject_cast<EntryField *>(FieldControl::of(control("MUS:Time")))->picture(), "@t1");
    // Typed in the new format, the same day is no change; another is.
    ASSERT_TRUE(typeInto(thread, "MUS:ReleaseDate", "February 10, 1996"));
    EXPECT_EQ(accepted("MUS:ReleaseDate"), 0);
    ASSERT_TRUE(typeInto(thread, "MUS:ReleaseDate", "March 1, 1996"));
    EXPECT_EQ(accepted("MUS:ReleaseDate"), 1);
    EXPECT_EQ(controlValue(thread, "MUS:ReleaseDate").toLongLong(), dayNumber(1996, 3, 1));
}

TEST_F(FormTest, ControlsAreSizedInTheWindowsDialogUnits) {
    const DialogUnits du(window);
    auto *side = control<QLineEdit>("MUS:Side");
    // Four units a character of the picture.
    EXPECT_EQ(pictureUnits("@n3b") - pictureUnits("@n2b"), 4);
    EXPECT_EQ(side->size(), du.size(pictureUnits("@n2b"), WindowBuilder::kEntryHeight));
    EXPECT_EQ(control("MUS:Rating")->width(), side->width());
    EXPECT_EQ(control("MUS:ChartNumber")->width(), du.x(pictureUnits("@n3b")));
    EXPECT_EQ(control("OK")->height(), du.y(WindowBuilder::kButtonHeight));
    EXPECT_GE(control("OK")->width(), du.x(WindowBuilder::kButtonWidth));
    // Prompts line up in their column, and their controls beside them.
    const QLabel *artist = promptOf(control("MUS:Artist"));
    const QLabel *side2 = promptOf(side);
    ASSERT_TRUE(artist && side2);
    EXPECT_EQ(artist->x(), side2->x());
    EXPECT_EQ(control("MUS:Artist")->x(), side->x());
    // Rows are an entry's height plus 3 units apart.
    EXPECT_EQ(control("MUS:Title")->y() - control("MUS:Artist")->y(), du.y(WindowBuilder::kEntryHeight) + du.y(3));
    // The window is never smaller than its declared size.
    EXPECT_GE(window->minimumWidth(), du.x(330));
    EXPECT_GE(window->minimumHeight(), du.y(210));
    EXPECT_GE(window->width(), window->minimumWidth());
}

TEST(BuiltWindow, DialogUnitsFollowTheWindowsFont) {
    auto sideWidth = [] {
        int width = 0;
        // Each call opens a fresh form on its own thread; the form measures Side when it opens and
        // closes itself, and runUntilIdle waits for that.
        startThread([&] {
            TestForm f;
            f.onOpen = [&](TestForm &self) {
                width = self.widget()->findChild<QWidget *>("MUS:Side")->width();
                self.closeWindow();
            };
            f.run();
        });
        EXPECT_TRUE(runUntilIdle());
        return width;
    };
    const QFont font = QApplication::font();
    const int normal = sideWidth();
    QFont big = font;
    big.setPointSizeF(font.pointSizeF() * 2);
    // The application font is set before the form opens and restored afterwards, so later tests
    // see the normal font.
    QApplication::setFont(big);
    const int wide = sideWidth();
    QApplication::setFont(font);
    EXPECT_EQ(wide, DialogUnits(big).x(pictureUnits("@n2b")));
    EXPECT_EQ(normal, DialogUnits(font).x(pictureUnits("@n2b")));
    EXPECT_GT(wide, normal);
}

namespace {
// Counts the moves and resizes each control is given.
class GeometryCount : public QObject {
public:
    QHash<QObject *, int> moves, resizes;
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() == QEvent::Move)
            ++moves[o];
        else if (e->type() == QEvent::Resize)
            ++resizes[o];
        // Returns false so every event still reaches its control.
        return false;
    }
};
} // namespace

TEST_F(FormTest, ResizingABuiltWindowMovesEachControlOnceByItsLayout) {
    // The form has no resizer entries, so the placement checked below comes from the built layout.
    EXPECT_TRUE(form->resizer().entries().empty());
    GeometryCount count;
    const QList<QWidget *> controls = form->controls().controls();
    for (QWidget *c : controls)
        c->installEventFilter(&count);
    auto *artist = control("MUS:Artist");
    auto *side = control("MUS:Side");
    auto *ok = control("OK");
    const QSize artistBefore = artist->size();
    const QSize sideBefore = side->size();
    const QSize start = window->size();
    // OK's distance from the window's right edge; it stays the same after growing, so OK keeps to
    // the right.
    const int okFromRight = start.width() - ok->geometry().right();
    window->resize(start + QSize(200, 120));
    ASSERT_TRUE(runUntilIdle());
    for (QWidget *c : controls) {
        // Each control may be moved and resized at most once for one window resize; value() gives
        // 0 for a control that was not touched.
        EXPECT_LE(count.moves.value(c), 1) << c->objectName().toStdString();
        EXPECT_LE(count.resizes.value(c), 1) << c->objectName().toStdString();
    }
    EXPECT_EQ(side->size(), sideBefore);
    EXPECT_EQ(artist->height(), artistBefore.height());
    EXPECT_GT(artist->width(), artistBefore.width());
    EXPECT_EQ(window->width() - ok->geometry().right(), okFromRight);

    // Below its smallest size the window does not go.
    window->resize(10, 10);
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(window->size(), window->minimumSize());
}

TEST(HandlerTable, AControlsOwnHandlerComesBeforeTheOneForAnyControl) {
    QObject a, b;
    HandlerTable table;
    QStringList log;
    table.on(&a, EventKind::Accepted, [&](const Event &) { log << "a"; });
    // A handler registered for nullptr serves any control, but only when the control has no
    // handler of its own for that kind.
    table.on(nullptr, EventKind::Accepted, [&](const Event &e) { log << (e.control == &b ? "any b" : "any"); });
    table.on(&a, EventKind::Selected, [&](const Event &) { log << "a selected"; });
    // dispatch returns true when some handler ran.
    EXPECT_TRUE(table.dispatch(Event::of(EventKind::Accepted, nullptr, &a)));
    EXPECT_TRUE(table.dispatch(Event::of(EventKind::Accepted, nullptr, &b)));
    EXPECT_TRUE(table.dispatch(Event::of(EventKind::Accepted)));
    // Only a has a Selected handler, so nothing runs for b and dispatch returns false.
    EXPECT_FALSE(table.dispatch(Event::of(EventKind::Selected, nullptr, &b)));
    EXPECT_FALSE(table.dispatch(Event::of(EventKind::Timer)));
    // A later handler replaces the earlier; forgetting the controls keeps the window's own.
    table.on(&a, EventKind::Accepted, [&](const Event &) { log << "a again"; });
    table.dispatch(Event::of(EventKind::Accepted, nullptr, &a));
    table.forgetControls();
    table.dispatch(Event::of(EventKind::Accepted, nullptr, &a));
    EXPECT_FALSE(table.dispatch(Event::of(EventKind::Selected, nullptr, &a)));
    // a's own handler, the any-control handler for b and for no control, a's replacement, then the
    // any-control handler after forgetControls removed a's.
    EXPECT_EQ(log, (QStringList{"a", "any b", "any", "a again", "any"}));
}

TEST_F(FormTest, HandledEventsDoNotReachTakeEvent) {
    int cancels = 0;
    form->on(control("Cancel"), EventKind::Accepted, [&] { ++cancels; });
    ASSERT_TRUE(pressButton(thread, "Cancel"));
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(cancels, 1);
    // The handled Cancel is not recorded by the form, and the form is still running.
    EXPECT_EQ(accepted("Cancel"), 0);
    ASSERT_TRUE(form);
    // Unhandled kinds go on to takeEvent.
    ASSERT_TRUE(chooseTab(thread, "Notes"));
    bool newSelection = false;
    for (const Event &e : form->events)
        newSelection |= e.kind == EventKind::NewSelection && e.control == control("Tabs");
    EXPECT_TRUE(newSelection);
}

TEST_F(FormTest, ClosingTheWindowTakesNoPendingEdit) {
    ASSERT_TRUE(clickInto(thread, "MUS:Side"));
    QTest::keyClicks(control("MUS:Side"), "x");
    const int beeps = beepCount();
    // Closing with the unacceptable "x" pending neither beeps nor blocks: the form thread ends and
    // form returns to null.
    ASSERT_TRUE(closeByUser(window));
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(form, nullptr);
    EXPECT_EQ(beepCount(), beeps);
}
