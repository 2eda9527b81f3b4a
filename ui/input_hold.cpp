#include "ui/input_hold.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>

namespace {

// The user's input as the windows receive it from the desktop. Shortcuts are
// held at the object they trigger, since they are matched before the key
// reaches a window.
constexpr QEvent::Type HeldTypes[] = {
    QEvent::MouseButtonPress,
    QEvent::MouseButtonRelease,
    QEvent::MouseButtonDblClick,
    QEvent::MouseMove,
    QEvent::Wheel,
    QEvent::KeyPress,
    QEvent::KeyRelease,
    QEvent::Shortcut,
    QEvent::TouchBegin,
    QEvent::TouchUpdate,
    QEvent::TouchEnd,
    QEvent::TouchCancel,
    QEvent::TabletPress,
    QEvent::TabletMove,
    QEvent::TabletRelease,
    QEvent::ContextMenu,
};

bool IsHeld(QObject* Receiver, const QEvent* Event) {
    if (std::find(std::begin(HeldTypes), std::end(HeldTypes), Event->type()) == std::end(HeldTypes))
        return false;
    // From the desktop to a window, or a shortcut matched for an action.
    return Event->type() == QEvent::Shortcut || (Event->spontaneous() && Receiver->isWindowType());
}

} // namespace

TInputHold::TInputHold() {
    QCoreApplication::instance()->installEventFilter(this);
}

TInputHold::~TInputHold() {
    Release(true);
}

void TInputHold::Release(bool Deliver) {
    if (!FHolding) return;
    FHolding = false;
    QCoreApplication::instance()->removeEventFilter(this);
    for (auto& [receiver, event] : FHeld)
        if (Deliver && receiver) QCoreApplication::postEvent(receiver, event.release());
    FHeld.clear();
}

bool TInputHold::eventFilter(QObject* Receiver, QEvent* Event) {
    if (!FHolding || !IsHeld(Receiver, Event)) return false;
    FHeld.emplace_back(Receiver, Event->clone());
    return true;
}
