/*
 * Receives a screen cast through PipeWire and hands its frames to another thread. Connect builds
 * the loop, context, core and stream in that order and offers the accepted formats; from then on
 * the callbacks run on the loop's thread. A negotiated format sets the size and layout, and until
 * that has happened arriving frames are dropped. Stream errors, disconnection and core errors all
 * meet in End, which reports the first of them. The destructor takes the parts down in the reverse
 * order once the thread has stopped.
 */
#include "platform/portal/pipewire_stream.h"

#include <QCoreApplication>

#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/buffers.h>
#include <spa/param/format-utils.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <mutex>

namespace {

// A look needs a picture of the board a few times a second; more frames
// only cost copying.
constexpr uint32_t MaxFramesPerSecond = 5;
// Room for the few small parameter objects built at a time.
constexpr size_t ParamBytes = 1024;

// The byte orders a frame may come in, with the layout each is read with.
struct TVideoFormat {
    spa_video_format Format;
    TFrameLayout Layout;
};
// Both sides of the negotiation use this table: VideoParam offers its formats and OnParamChanged
// looks up the layout of the one chosen. An added format must have four bytes a pixel, because
// OnProcess falls back on that for a missing stride.
constexpr std::array<TVideoFormat, 4> VideoFormats{{
    {SPA_VIDEO_FORMAT_BGRx, TFrameLayout::Bgrx},
    {SPA_VIDEO_FORMAT_BGRA, TFrameLayout::Bgrx},
    {SPA_VIDEO_FORMAT_RGBx, TFrameLayout::Rgbx},
    {SPA_VIDEO_FORMAT_RGBA, TFrameLayout::Rgbx},
}};

// The raw video formats above, at most MaxFramesPerSecond, of any size; with
// no modifiers offered the frames come in memory, never as DMA-BUFs.
const spa_pod* VideoParam(spa_pod_builder& Builder) {
    spa_pod_frame object{};
    spa_pod_frame choice{};
    spa_pod_builder_push_object(&Builder, &object, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat);
    spa_pod_builder_prop(&Builder, SPA_FORMAT_mediaType, 0);
    spa_pod_builder_id(&Builder, SPA_MEDIA_TYPE_video);
    spa_pod_builder_prop(&Builder, SPA_FORMAT_mediaSubtype, 0);
    spa_pod_builder_id(&Builder, SPA_MEDIA_SUBTYPE_raw);
    spa_pod_builder_prop(&Builder, SPA_FORMAT_VIDEO_format, 0);
    // The first value of an enum choice is its default and the alternatives follow, so the
    // preferred format is written twice: once here and once by the loop.
    spa_pod_builder_push_choice(&Builder, &choice, SPA_CHOICE_Enum, 0);
    spa_pod_builder_id(&Builder, VideoFormats[0].Format); // the preferred one
    for (const TVideoFormat& format : VideoFormats) spa_pod_builder_id(&Builder, format.Format);
    spa_pod_builder_pop(&Builder, &choice);
    spa_pod_builder_prop(&Builder, SPA_FORMAT_VIDEO_maxFramerate, 0);
    // A range is written as default, minimum, maximum: 5/1, 1/1 and 5/1 frames a second. A source
    // may therefore run slower than the default but not faster.
    spa_pod_builder_push_choice(&Builder, &choice, SPA_CHOICE_Range, 0);
    spa_pod_builder_fraction(&Builder, MaxFramesPerSecond, 1);
    spa_pod_builder_fraction(&Builder, 1, 1);
    spa_pod_builder_fraction(&Builder, MaxFramesPerSecond, 1);
    spa_pod_builder_pop(&Builder, &choice);
    return static_cast<const spa_pod*>(spa_pod_builder_pop(&Builder, &object));
}

// Buffers in memory the process can read (plain or a memfd it maps).
const spa_pod* BuffersParam(spa_pod_builder& Builder) {
    spa_pod_frame object{};
    spa_pod_frame choice{};
    spa_pod_builder_push_object(&Builder, &object, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers);
    spa_pod_builder_prop(&Builder, SPA_PARAM_BUFFERS_dataType, 0);
    spa_pod_builder_push_choice(&Builder, &choice, SPA_CHOICE_Flags, 0);
    // A flags choice holds one bit for each buffer type accepted. A type whose bit is not set here
    // is not agreed on.
    spa_pod_builder_int(&Builder, (1 << SPA_DATA_MemPtr) | (1 << SPA_DATA_MemFd));
    spa_pod_builder_pop(&Builder, &choice);
    return static_cast<const spa_pod*>(spa_pod_builder_pop(&Builder, &object));
}

// The header of each buffer, which marks a corrupted frame.
const spa_pod* HeaderParam(spa_pod_builder& Builder) {
    spa_pod_frame object{};
    spa_pod_builder_push_object(&Builder, &object, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta);
    spa_pod_builder_prop(&Builder, SPA_PARAM_META_type, 0);
    spa_pod_builder_id(&Builder, SPA_META_Header);
    spa_pod_builder_prop(&Builder, SPA_PARAM_META_size, 0);
    spa_pod_builder_int(&Builder, int32_t(sizeof(spa_meta_header)));
    return static_cast<const spa_pod*>(spa_pod_builder_pop(&Builder, &object));
}

} // namespace

// The listeners and their tables, kept apart from the header so that it
// needs no PipeWire includes.
struct TPipeWireStream::THooks {
    pw_stream_events StreamEvents{};
    pw_core_events CoreEvents{};
    spa_hook Stream{};
    spa_hook Core{};
};

TPipeWireStream::TPipeWireStream(TFrameSlot& Slot, std::function<void(const QString& Why)> OnEnded)
    : FSlot(Slot), FOnEnded(std::move(OnEnded)), FHooks(new THooks) {
    // pw_init serves the whole process, while streams may be made several times and on different
    // threads, so it runs under a once flag.
    static std::once_flag Initialised;
    std::call_once(Initialised, [] { pw_init(nullptr, nullptr); });
    FHooks->StreamEvents.version = PW_VERSION_STREAM_EVENTS;
    // The header declares the states as plain ints to stay free of PipeWire's enums, so this
    // callback does not have the type the table wants. The lambda converts between them.
    FHooks->StreamEvents.state_changed = [](void* Self, pw_stream_state Old, pw_stream_state State,
                                            const char* Error) {
        OnStateChanged(Self, Old, State, Error);
    };
    FHooks->StreamEvents.param_changed = &OnParamChanged;
    FHooks->StreamEvents.process = &OnProcess;
    FHooks->CoreEvents.version = PW_VERSION_CORE_EVENTS;
    FHooks->CoreEvents.error = &OnCoreError;
}

TPipeWireStream::~TPipeWireStream() {
    // Stopping waits for the loop's thread to end, so it must come first and without the loop's
    // lock held.
    if (FLoop) pw_thread_loop_stop(FLoop);
    // The loop's thread has ended: nothing runs the callbacks any more.
    if (FStream) pw_stream_destroy(FStream);
    // Each part is destroyed before the one it was made from: stream, core, context, loop. The
    // hooks go last, since the listeners registered with the core and the stream live in them.
    if (FCore) pw_core_disconnect(FCore);
    if (FContext) pw_context_destroy(FContext);
    if (FLoop) pw_thread_loop_destroy(FLoop);
    delete FHooks;
}

QString TPipeWireStream::Connect(int Fd, uint32_t Node) {
    const QString failed =
        QCoreApplication::translate("ScreenGrab", "не удалось подключиться к PipeWire");
    // One object connects once. FLoop stays set after a failed attempt too, so a second call is
    // refused, but its descriptor is still closed as the caller was promised.
    if (FLoop) {
        close(Fd);
        return failed;
    }
    FLoop = pw_thread_loop_new("zarbix-cast", nullptr);
    if (!FLoop) {
        close(Fd);
        return failed;
    }
    FContext = pw_context_new(pw_thread_loop_get_loop(FLoop), nullptr, 0);
    // Until the core takes the descriptor over, each early return has to close it. The parts
    // already made are left to the destructor.
    if (!FContext || pw_thread_loop_start(FLoop) < 0) {
        close(Fd);
        return failed;
    }
    // The thread is running by now, so the calls below need the lock. It also holds the callbacks
    // back until FCore and FStream are set, which OnParamChanged and OnProcess rely on.
    pw_thread_loop_lock(FLoop);
    // The core owns the descriptor from here, also when connecting fails.
    FCore = pw_context_connect_fd(FContext, Fd, nullptr, 0);
    if (FCore) {
        pw_core_add_listener(FCore, &FHooks->Core, &FHooks->CoreEvents, this);
        FStream = pw_stream_new(FCore, "zarbix",
                                pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY,
                                                  "Capture", PW_KEY_MEDIA_ROLE, "Screen", nullptr));
    }
    // Stays negative when the core or the stream could not be made, so one test at the end covers
    // each of these failures.
    int connected = -1;
    if (FStream) {
        pw_stream_add_listener(FStream, &FHooks->Stream, &FHooks->StreamEvents, this);
        // The builder writes the parameter into this array and VideoParam returns a pointer into
        // it, so the array must outlive the connect call.
        std::array<uint8_t, ParamBytes> buffer{};
        spa_pod_builder builder{};
        spa_pod_builder_init(&builder, buffer.data(), uint32_t(buffer.size()));
        const spa_pod* params[] = {VideoParam(builder)};
        // MAP_BUFFERS has the library map memfd buffers too, so that OnProcess can read them
        // through a plain data pointer.
        connected = pw_stream_connect(
            FStream, PW_DIRECTION_INPUT, Node,
            pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS), params, 1);
    }
    pw_thread_loop_unlock(FLoop);
    return connected < 0 ? failed : QString();
}

void TPipeWireStream::End(const QString& Why) {
    // One breakdown can arrive several times, for example as a core error and then as a state
    // change. The first reason is the one reported.
    if (FEnded) return;
    FEnded = true;
    FSlot.Clear();
    if (FOnEnded) FOnEnded(Why);
}

void TPipeWireStream::OnStateChanged(void* Self, int Old, int State, const char* Error) {
    auto& stream = *static_cast<TPipeWireStream*>(Self);
    // UNCONNECTED counts as an end only when the stream comes from another state.
    if (State == PW_STREAM_STATE_ERROR)
        stream.End(QCoreApplication::translate("ScreenGrab", "трансляция экрана прервалась: %1")
                       .arg(Error ? QString::fromUtf8(Error)
                                  : QCoreApplication::translate("ScreenGrab", "ошибка PipeWire")));
    else if (State == PW_STREAM_STATE_UNCONNECTED && Old != PW_STREAM_STATE_UNCONNECTED)
        stream.End(QCoreApplication::translate("ScreenGrab", "трансляция экрана закончилась"));
}

void TPipeWireStream::OnCoreError(void* Self, uint32_t Id, int /*Seq*/, int Res,
                                  const char* Message) {
    // Errors of single objects come to their own listeners; the core's own
    // end the connection (EPIPE: PipeWire has gone).
    if (Id != PW_ID_CORE) return;
    auto& stream = *static_cast<TPipeWireStream*>(Self);
    stream.End(Res == -EPIPE
                   ? QCoreApplication::translate("ScreenGrab",
                                                 "трансляция экрана прервалась: PipeWire закрылся")
                   : QCoreApplication::translate("ScreenGrab", "трансляция экрана прервалась: %1")
                         .arg(QString::fromUtf8(Message ? Message : "")));
}

void TPipeWireStream::OnParamChanged(void* Self, uint32_t Id, const spa_pod* Param) {
    auto& stream = *static_cast<TPipeWireStream*>(Self);
    // A null Param means that the format was cleared, which leaves nothing to parse.
    if (Id != SPA_PARAM_Format || !Param) return;
    uint32_t mediaType = 0;
    uint32_t mediaSubtype = 0;
    spa_video_info_raw info{};
    if (spa_format_parse(Param, &mediaType, &mediaSubtype) < 0 ||
        mediaType != SPA_MEDIA_TYPE_video || mediaSubtype != SPA_MEDIA_SUBTYPE_raw ||
        spa_format_video_raw_parse(Param, &info) < 0)
        return;
    // Zero means "no usable format", and OnProcess drops frames while it stands. It is replaced
    // only when the table knows the new format, so pixels are not read with the layout of an
    // earlier one.
    stream.FWidth = 0;
    for (const TVideoFormat& format : VideoFormats)
        if (format.Format == info.format) {
            stream.FLayout = format.Layout;
            stream.FWidth = int(info.size.width);
            stream.FHeight = int(info.size.height);
        }
    std::array<uint8_t, ParamBytes> buffer{};
    spa_pod_builder builder{};
    spa_pod_builder_init(&builder, buffer.data(), uint32_t(buffer.size()));
    // Both objects are built one after the other in the same array, and the braces fix that order.
    // The array must last until the update call returns.
    const spa_pod* params[] = {BuffersParam(builder), HeaderParam(builder)};
    pw_stream_update_params(stream.FStream, params, 2);
}

void TPipeWireStream::OnProcess(void* Self) {
    auto& stream = *static_cast<TPipeWireStream*>(Self);
    // Only the newest of the frames waiting counts.
    pw_buffer* newest = nullptr;
    // With three buffers waiting, the first two go straight back and the third is kept. A buffer
    // not queued again would be lost to the stream, which would run out of them.
    while (pw_buffer* next = pw_stream_dequeue_buffer(stream.FStream)) {
        if (newest) pw_stream_queue_buffer(stream.FStream, newest);
        newest = next;
    }
    if (!newest) return;
    const spa_buffer* buffer = newest->buffer;
    const auto* header = static_cast<const spa_meta_header*>(
        spa_buffer_find_meta_data(buffer, SPA_META_Header, sizeof(spa_meta_header)));
    const bool corrupted = header && (header->flags & SPA_META_HEADER_FLAG_CORRUPTED);
    if (!corrupted && stream.FWidth > 0 && buffer->n_datas > 0) {
        const spa_data& data = buffer->datas[0];
        if (data.data && data.chunk && data.chunk->size > 0) {
            // A producer may leave the stride unset. The rows are then taken as packed, four bytes
            // a pixel: 1920 pixels give 7680 bytes.
            const int64_t stride =
                data.chunk->stride > 0 ? data.chunk->stride : int64_t(stream.FWidth) * 4;
            if (auto frame = CopyFrame(static_cast<const uint8_t*>(data.data), data.maxsize,
                                       data.chunk->offset, stride, stream.FWidth, stream.FHeight,
                                       stream.FLayout))
                stream.FSlot.Put(std::move(frame));
        }
    }
    // Returned only after the copy, because the producer may write the next picture into it at
    // once. Skipped and corrupted frames come through here as well.
    pw_stream_queue_buffer(stream.FStream, newest);
}
