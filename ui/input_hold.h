// Holds back the user's input to this program's windows while a capture reads
// the screen, and lets everything else through: the windows repaint, timers
// and sockets are served, and a close of a window reaches it at once (the
// event loop's own ExcludeUserInputEvents would hold the close back too).
// The held input is delivered in its order when the hold ends, unless it is
// dropped.
#pragma once

#include <QObject>
#include <QPointer>

#include <memory>
#include <utility>
#include <vector>

class QEvent;

class TInputHold : public QObject {
public:
    // Installed on the application from now on.
    TInputHold();
    // Delivers what was held, as Release(true).
    ~TInputHold() override;
    TInputHold(const TInputHold&) = delete;
    TInputHold& operator=(const TInputHold&) = delete;

    // Ends the hold: posts the held input to the windows still there
    // (Deliver) or forgets it.
    void Release(bool Deliver);

protected:
    bool eventFilter(QObject* Receiver, QEvent* Event) override;

private:
    bool FHolding = true;
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> FHeld;
};
