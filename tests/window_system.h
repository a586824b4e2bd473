#pragma once
// Stands in for the window system when keys are typed. A typed key is addressed when it is
// typed: to a pop-up list that is open then, which holds the keyboard, else to the focused
// window. It waits in the event queue behind whatever is already there; when its turn comes it
// is handed over as Qt hands over the keys it reads from the X server: built afresh in one
// place, stamped with the time it was typed, offered first as a shortcut, then given to the
// window it was addressed to, which passes it to whatever has the focus by then. Keys typed
// while the program is busy thus still go where the keyboard was when they were typed.

#include <QtTest/qtestkeyboard.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <deque>

namespace testing_support {

class WindowSystem : public QObject {
  public:
    explicit WindowSystem(QWindow* focused) : focused_(focused) {}

    // A press and a release, typed gap milliseconds after the key before.
    void Type(Qt::Key key, const QString& text, ulong gap) {
        typedAt_ += gap;
        QWidget* popup = QApplication::activePopupWidget();
        const QPointer<QWindow> to = popup ? popup->windowHandle() : focused_.data();
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            auto* typed = new QKeyEvent(type, key, Qt::NoModifier, text);
            typed->setTimestamp(typedAt_);
            addressedTo_.push_back(to);
            QCoreApplication::postEvent(this, typed);
        }
    }

  protected:
    bool event(QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return QObject::event(event);
        const auto* typed = static_cast<const QKeyEvent*>(event);
        const QPointer<QWindow> to = addressedTo_.front();
        addressedTo_.pop_front();
        if (!to) return true;
        if (typed->type() == QEvent::KeyPress &&
            qt_sendShortcutOverrideEvent(to, typed->timestamp(), typed->key(), typed->modifiers(),
                                         typed->text()))
            return true;
        if (!to) return true;
        QKeyEvent key(typed->type(), typed->key(), typed->modifiers(), typed->text());
        key.setTimestamp(typed->timestamp());
        QCoreApplication::sendEvent(to, &key);
        return true;
    }

  private:
    QPointer<QWindow> focused_;
    std::deque<QPointer<QWindow>> addressedTo_;
    ulong typedAt_ = 1000;
};

}  // namespace testing_support
