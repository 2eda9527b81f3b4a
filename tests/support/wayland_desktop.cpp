#include "tests/support/wayland_desktop.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRect>
#include <QTimer>
#include <QVariantList>

namespace {

// A desktop's answer comes at once unless the session is broken.
constexpr int AnswerMs = 10000;
// Where xdg-desktop-portal-gnome 43's "Screen Share" dialog has its first
// monitor's row (its middle, below the heading and the check box "Remember
// this selection") and its "Share" button (in the header bar, at the right
// end), from the dialog's top-left corner; the "Share" from the right edge.
constexpr int ShareRowY = 175;
constexpr QPoint ShareButtonFromRight(48, 22);

// How often a wait looks at its state again.
constexpr int WaitLookMs = 20;

// Calls Method of the GNOME test session's shell extension with Args.
QDBusMessage CallTestShell(const QString& Method, const QVariantList& Args = {}) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.zarbix.TestShell"), QStringLiteral("/org/zarbix/TestShell"),
        QStringLiteral("org.zarbix.TestShell"), Method);
    call.setArguments(Args);
    return QDBusConnection::sessionBus().call(call, QDBus::Block, AnswerMs);
}

// The frame of the first window whose title is Title (or begins with it,
// with Start), empty when there is none.
QRect WindowFrame(const QString& Title, bool Start = false) {
    const QDBusMessage reply = CallTestShell(QStringLiteral("Windows"));
    if (reply.type() != QDBusMessage::ReplyMessage) return {};
    const QDBusArgument windows = reply.arguments().value(0).value<QDBusArgument>();
    windows.beginArray();
    QRect found;
    while (!windows.atEnd()) {
        QString title;
        int x = 0, y = 0, width = 0, height = 0;
        windows.beginStructure();
        windows >> title >> x >> y >> width >> height;
        windows.endStructure();
        if (found.isEmpty() && (Start ? title.startsWith(Title) : title == Title))
            found = QRect(x, y, width, height);
    }
    windows.endArray();
    return found;
}

bool Click(QPoint At) {
    return CallTestShell(QStringLiteral("Click"), {At.x(), At.y()}).type() ==
           QDBusMessage::ReplyMessage;
}

bool TrueReply(const QDBusMessage& Reply) {
    return Reply.type() == QDBusMessage::ReplyMessage && Reply.arguments().value(0).toBool();
}

} // namespace

bool GnomeDesktop() {
    return qgetenv("ZARBIX_WAYLAND_DESKTOP") == "gnome";
}

bool PlaceWindow(const QString& TitleStart, QPoint Where) {
    // KWin placed each window by the session's rules (scripts/with-kde.sh)
    // as it came.
    if (qgetenv("ZARBIX_WAYLAND_DESKTOP") == "kde") return true;
    if (GnomeDesktop())
        return TrueReply(
            CallTestShell(QStringLiteral("Place"), {TitleStart, Where.x(), Where.y()}));
    QProcess sway;
    sway.start(QStringLiteral("swaymsg"),
               {QStringLiteral("[title=\"^%1\"] move absolute position %2 %3")
                    .arg(TitleStart)
                    .arg(Where.x())
                    .arg(Where.y())});
    return sway.waitForFinished(AnswerMs) && sway.exitCode() == 0;
}

bool WindowStillShown(const QString& TitleStart) {
    return GnomeDesktop() && !WindowFrame(TitleStart, true).isEmpty();
}

bool ShellDialogShown() {
    return GnomeDesktop() && TrueReply(CallTestShell(QStringLiteral("DialogShown")));
}

bool AnswerScreenShare() {
    if (!GnomeDesktop()) return false;
    const QRect dialog = WindowFrame(QStringLiteral("Screen Share"));
    if (dialog.isEmpty()) return false;
    return Click({dialog.center().x(), dialog.top() + ShareRowY}) &&
           Click({dialog.right() + 1 - ShareButtonFromRight.x(),
                  dialog.top() + ShareButtonFromRight.y()});
}

bool WaitUntil(const std::function<bool()>& Pred, int Ms) {
    QElapsedTimer clock;
    clock.start();
    while (!Pred()) {
        if (clock.elapsed() >= Ms) return false;
        QEventLoop loop;
        QTimer::singleShot(WaitLookMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}
