// The video of a screen-cast node read with libpipewire: a thread of its own
// (a pw_thread_loop) receives the frames and puts each into a TFrameSlot,
// from which another thread takes the newest.
#pragma once

#include "platform/portal/cast_frame.h"

#include <QString>

#include <cstdint>
#include <functional>

struct pw_core;
struct pw_context;
struct pw_stream;
struct pw_thread_loop;
struct spa_pod;

class TPipeWireStream {
public:
    // OnEnded is told once, on the stream's thread, when the frames stop for
    // good, with one line saying why.
    TPipeWireStream(TFrameSlot& Slot, std::function<void(const QString& Why)> OnEnded);
    // Stops the stream's thread before anything it uses goes.
    ~TPipeWireStream();
    TPipeWireStream(const TPipeWireStream&) = delete;
    TPipeWireStream& operator=(const TPipeWireStream&) = delete;

    // Connects to the PipeWire remote Fd (taken over, closed in every case)
    // and reads the video of Node; empty when the stream is on its way,
    // otherwise why not.
    QString Connect(int Fd, uint32_t Node);

private:
    static void OnStateChanged(void* Self, int Old, int State, const char* Error);
    static void OnParamChanged(void* Self, uint32_t Id, const spa_pod* Param);
    static void OnProcess(void* Self);
    static void OnCoreError(void* Self, uint32_t Id, int Seq, int Res, const char* Message);
    void End(const QString& Why);

    TFrameSlot& FSlot;
    std::function<void(const QString&)> FOnEnded;
    bool FEnded = false; // on the stream's thread only
    // The negotiated video, set on the stream's thread before its frames.
    int FWidth = 0;
    int FHeight = 0;
    TFrameLayout FLayout = TFrameLayout::Bgrx;

    pw_thread_loop* FLoop = nullptr;
    pw_context* FContext = nullptr;
    pw_core* FCore = nullptr;
    pw_stream* FStream = nullptr;
    struct THooks;
    THooks* FHooks = nullptr;
};
