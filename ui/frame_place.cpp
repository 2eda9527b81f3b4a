#include "ui/frame_place.h"

#include <QEvent>
#include <QMargins>
#include <QResizeEvent>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace {

// Qt learns the frame's full size from the window manager without telling
// the window (no move or resize event comes of it), so the frame is looked at
// this often until it has stood still at its corner.
constexpr int CheckMs = 20;
// Checks in a row at its corner, with the same frame, that count as placed.
constexpr int StillChecks = 5;
// A window manager that never frames the window, or a frame that never comes
// to rest, leaves it where it is after this many checks shown (ten seconds):
// the user may move it by then.
constexpr int GiveUpChecks = 500;
// The widest side of a frame taken as real; a wider one is a frame measured
// around a client of another size, and counts as none until it is measured again.
constexpr int WidestSide = 200;

// Watches one window from PlaceFrame until its frame has stood at its corner
// for StillChecks checks, at the client size the program set.
class TFramePlacer : public QObject {
public:
    TFramePlacer(QWidget& Window, std::function<QPoint(QSize)> Corner)
        : QObject(&Window), FWindow(Window), FCorner(std::move(Corner)), FWanted(Window.size()) {
        Window.installEventFilter(this);
        QObject::connect(&FCheck, &QTimer::timeout, this, [this] { Check(); });
        FCheck.start(CheckMs);
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        // The program's own resizes set the size; the window system's only
        // report one, which may be a passing one.
        if (Watched == &FWindow && Event->type() == QEvent::Resize && !Event->spontaneous())
            FWanted = static_cast<QResizeEvent*>(Event)->size();
        return false;
    }

private:
    // The frame's sides around the client: left, top, right, bottom. None
    // before the window is framed, or while Qt's frame is of a client of
    // another size.
    std::optional<QMargins> FrameSides() const {
        const QRect frame = FWindow.frameGeometry();
        const QRect client = FWindow.geometry();
        if (frame == client) return std::nullopt;
        const QMargins sides(client.left() - frame.left(), client.top() - frame.top(),
                             frame.right() - client.right(), frame.bottom() - client.bottom());
        const auto real = [](int Side) { return Side >= 0 && Side <= WidestSide; };
        if (!real(sides.left()) || !real(sides.top()) || !real(sides.right()) ||
            !real(sides.bottom()))
            return std::nullopt;
        return sides;
    }

    void Check() {
        // Waiting counts only once the window is shown: a slow start must not
        // use up the time the window manager takes to frame it.
        if (!FWindow.isVisible()) return;
        if (++FChecks > GiveUpChecks) {
            deleteLater();
            return;
        }
        // Until it is framed a move places the client area, where PlaceFrame put it.
        const std::optional<QMargins> sides = FrameSides();
        if (!sides) return;
        const QPoint target = FCorner(FWanted.grownBy(*sides));
        const bool placed = FWindow.frameGeometry().topLeft() == target &&
                            FWindow.size() == FWanted && sides == FLastSides;
        FLastSides = sides;
        if (!placed) {
            FStill = 0;
            if (FWindow.frameGeometry().topLeft() != target) FWindow.move(target);
            return;
        }
        if (++FStill >= StillChecks) deleteLater();
    }

    QWidget& FWindow;
    std::function<QPoint(QSize)> FCorner;
    QSize FWanted;
    QTimer FCheck;
    std::optional<QMargins> FLastSides;
    int FChecks = 0;
    int FStill = 0;
};

} // namespace

void PlaceFrame(QWidget& Window, const std::function<QPoint(QSize Frame)>& Corner,
                const QWidget* FramedLike) {
    // Before the frame is known, one like FramedLike's is taken.
    const QMargins sides =
        FramedLike
            ? QMargins(FramedLike->geometry().left() - FramedLike->frameGeometry().left(),
                       FramedLike->geometry().top() - FramedLike->frameGeometry().top(),
                       FramedLike->frameGeometry().right() - FramedLike->geometry().right(),
                       FramedLike->frameGeometry().bottom() - FramedLike->geometry().bottom())
            : QMargins();
    // An unframed window is moved by its client area.
    Window.move(Corner(Window.size().grownBy(sides)) + QPoint(sides.left(), sides.top()));
    new TFramePlacer(Window, Corner);
}
