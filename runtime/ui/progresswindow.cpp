/*
 * Builds the progress window and moves its bar from 0 to 100, either by a percentage the caller
 * gives or by walking progress stops as record keys pass. useRealStops or useStringStops sets
 * textKeys_, which decides both the stops advanceWhile steps through and the passKey overload that
 * makes sense. Each setPercent may hand the turn to Qt and the other threads, at most once per 50
 * ms. Cancel and Esc only set flags for the caller to poll.
 */
#include "runtime/ui/progresswindow.h"

#include "runtime/threads/scheduler.h"
#include "runtime/threads/threadwindows.h"
#include "runtime/ui/escapekey.h"
#include "runtime/values/text.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace tbk {

namespace {
// A batch on a thread lets Qt paint and take the Cancel click this often.
constexpr int kYieldEveryMs = 50;
} // namespace

ProgressWindow::ProgressWindow(const QString &title, const QString &text, bool cancellable, const QString &statusText) {
    window_ = new QWidget;
    window_->setObjectName(QStringLiteral("ProgressWindow"));
    window_->setWindowTitle(title);
    auto *layout = new QVBoxLayout(window_);
    label_ = new QLabel(text, window_);
    label_->setObjectName(QStringLiteral("ProgressText"));
    bar_ = new QProgressBar(window_);
    bar_->setRange(0, 100);
    bar_->setValue(0);
    layout->addWidget(label_);
    layout->addWidget(bar_);
    status_ = new QLabel(statusText, window_);
    status_->setObjectName(QStringLiteral("Status"));
    status_->setVisible(!statusText.isEmpty());
    layout->addWidget(status_);
    if (cancellable) {
        auto *cancel = new QPushButton(QStringLiteral("Cancel"), window_);
        cancel->setObjectName(QStringLiteral("Cancel"));
        // A click clears escaped_, so after Esc and then the button, cancelledByEscape() is false.
        QObject::connect(cancel, &QPushButton::clicked, window_, [this] {
            cancelled_ = true;
            escaped_ = false;
        });
        layout->addWidget(cancel);
        // Esc asks to cancel as the button does.
        new EscapeKey(window_, [this] { cancelled_ = escaped_ = true; }, window_);
    }
    // Fixed at the layout's size, at least 300 pixels wide.
    window_->setFixedSize(window_->sizeHint().expandedTo(QSize(300, 0)));
    adoptWindow(window_);
    window_->show();
    sinceYield_.start();
}

ProgressWindow::~ProgressWindow() {
    // window_ is a QPointer, so it is null once the widget has been destroyed elsewhere; then
    // there is nothing to release or hide.
    if (!window_)
        return;
    releaseWindow(window_);
    window_->hide();
    window_->deleteLater();
}

void ProgressWindow::useRealStops(double low, double high) {
    textKeys_ = false;
    realStops_.setup(low, high);
    // nextReal_ holds the first stop still ahead; passKey compares keys against it.
    nextReal_ = realStops_.next();
    setPercent(0);
}

void ProgressWindow::useStringStops(int length, int flags, const QString &low, const QString &high) {
    textKeys_ = true;
    stringStops_.setup(length, flags, false, low, high);
    nextText_ = stringStops_.next();
    setPercent(0);
}

void ProgressWindow::advanceWhile(const std::function<bool()> &passed) {
    int p = percent_;
    // Each stop the key has reached adds one percent, with the bar capped at 100. For example, at
    // 10% a key that passes three stops moves the bar to 13%.
    while (p < 100 && passed()) {
        ++p;
        if (textKeys_)
            nextText_ = stringStops_.next();
        else
            nextReal_ = realStops_.next();
    }
    setPercent(p);
}

void ProgressWindow::passKey(double key) {
    advanceWhile([&] { return key >= nextReal_; });
}

void ProgressWindow::passKey(const QString &key) {
    advanceWhile([&] { return compareText(key, nextText_, Qt::CaseInsensitive) >= 0; });
}

void ProgressWindow::setPercent(int percent) {
    showPercent(percent);
    letOthersRun();
}

void ProgressWindow::showPercent(int percent) {
    percent_ = std::clamp(percent, 0, 100);
    if (bar_)
        bar_->setValue(percent_);
}

void ProgressWindow::setText(const QString &text) {
    if (label_)
        label_->setText(text);
}

void ProgressWindow::setStatusText(const QString &text) {
    if (!window_)
        return;
    status_->setText(text);
    // The line is hidden when the window starts without status text, so showing it the first time
    // refits the window to make room.
    if (status_->isHidden()) {
        status_->show();
        window_->setFixedSize(window_->sizeHint().expandedTo(QSize(300, 0)));
    }
}

QString ProgressWindow::statusText() const { return window_ ? status_->text() : QString(); }

bool ProgressWindow::waitForStation(bool waiting) {
    if (waiting != waitShown_) {
        waitShown_ = waiting;
        // The run's own text is saved only on entering the wait, so repeated calls with true do
        // not overwrite it with the waiting text.
        if (waiting)
            ownStatus_ = statusText();
        setStatusText(waiting ? QStringLiteral("Waiting for another station...") : ownStatus_);
    }
    return !cancelled_;
}

void ProgressWindow::letOthersRun() {
    // On thread number 0 nothing yields, and elsewhere the timer keeps yields at least 50 ms
    // apart.
    if (currentThreadNumber() == 0 || sinceYield_.elapsed() < kYieldEveryMs)
        return;
    sinceYield_.restart();
    yieldNow();
}

} // namespace tbk
