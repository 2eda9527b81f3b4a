#include "capture/board_locator.h"

#include <QEventLoop>

#include <atomic>
#include <exception>
#include <thread>

std::optional<TBoardArea> TBoardLocator::Find(const QImage& Picture) {
    FCancelled = false;
    std::optional<TBoardArea> found;
    // Raised by the worker once found holds its answer.
    std::atomic<bool> done = false;
    QEventLoop wait;
    std::stop_source stop;
    auto search = [&Picture, &found, &done, &wait, token = stop.get_token()] {
        if (BeforeFind) BeforeFind(token);
        found = FindBoard(Picture, nullptr, token);
        done.store(true, std::memory_order_release);
        // Queued to the wait's thread; dropped unheard once the wait is gone,
        // which is only after the join.
        QMetaObject::invokeMethod(&wait, "quit", Qt::QueuedConnection);
    };
    std::thread worker;
    try {
        if (BeforeWorker) BeforeWorker();
        worker = std::thread(search);
    } catch (const std::exception&) {
        // No thread to search on (the system's threads or memory ran out):
        // the search runs here, as the window's thread waits for it anyway.
        return FindBoard(Picture);
    }
    FStop = stop;
    FWait = &wait;
    wait.exec();
    FWait = nullptr;
    FStop = std::stop_source(std::nostopstate);
    // A wait ended by Cancel, or by the program's event loop ending, stops a
    // worker still searching; it is joined before anything it wrote is read.
    if (!done.load(std::memory_order_acquire)) {
        FCancelled = true;
        stop.request_stop();
    }
    worker.join();
    if (FCancelled) return std::nullopt;
    return found;
}

void TBoardLocator::Cancel() {
    if (!FWait) return;
    FCancelled = true;
    FStop.request_stop();
    FWait->quit();
}
