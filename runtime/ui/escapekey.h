#pragma once
// The Esc key on a window: while it lives, Esc pressed on the window or on any of its controls
// calls `pressed` and goes no further, whichever control has the focus.
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace tbk {

class EscapeKey : public QObject {
public:
    EscapeKey(QWidget *window, std::function<void()> pressed, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> window_;
    std::function<void()> pressed_;
};

} // namespace tbk
