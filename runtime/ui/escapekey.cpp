#include "runtime/ui/escapekey.h"

#include <QApplication>
#include <QKeyEvent>

namespace tbk {

// On the application: a control that takes Esc itself would keep it from the window.
EscapeKey::EscapeKey(QWidget *window, std::function<void()> pressed, QObject *parent)
    : QObject(parent), window_(window), pressed_(std::move(pressed)) {
    qApp->installEventFilter(this);
}

bool EscapeKey::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape || !window_)
        return false;
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || (w != window_ && !window_->isAncestorOf(w)))
        return false;
    pressed_();
    return true;
}

} // namespace tbk
