// A video source for tests, on the PipeWire of its environment: BGRx frames
// of 320 x 240 pixels, rows padded to a stride of their own, whose pixel
// (x, y) is SourceColour(x, y) of pipewire_source.h, five a second; or, as
// `pipewire_source WIDTH HEIGHT FPS`, of that size and rate (to measure what
// a monitor's stream costs). It prints "node N" once PipeWire has given it
// node N, and runs until killed.
#include "tests/platform/pipewire_source.h"

#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/buffers.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// Rows padded, so that a reader that takes the stride for the width shows it.
constexpr int RowPadding = 64;
constexpr long SecondNs = 1'000'000'000;

// Set by main before the loop starts and only read by the callbacks after that. By default a row
// takes 320 * 4 + 64 = 1344 bytes and a frame lasts 200 ms.
int Width = SourceWidth;
int Height = SourceHeight;
int Stride = SourceWidth * 4 + RowPadding;
long FrameNs = SecondNs / 5;

// Passed by pointer as the user data of the timer and the stream events, so it has to outlive the
// loop; main keeps it on its stack.
struct TSource {
    pw_main_loop* Loop = nullptr;
    pw_stream* Stream = nullptr;
    spa_source* Timer = nullptr;
    spa_hook Listener{};
    bool Told = false;
};

// Runs on each timer tick. With no free buffer the tick is skipped; a buffer once dequeued is
// queued again whatever happens, since one kept back would be lost to the stream.
void Draw(TSource& Source) {
    pw_buffer* buffer = pw_stream_dequeue_buffer(Source.Stream);
    if (!buffer) return;
    spa_buffer* data = buffer->buffer;
    auto* bytes = static_cast<uint8_t*>(data->datas[0].data);
    // The whole padded frame has to fit: 1344 * 240 = 322560 bytes by default.
    if (bytes && data->datas[0].maxsize >= uint32_t(Stride * Height)) {
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                const uint32_t colour = SourceColour(x, y);
                uint8_t* pixel = bytes + y * Stride + x * 4;
                // BGRx names the bytes in memory order, so blue, the lowest byte of 0xRRGGBB,
                // comes first.
                pixel[0] = uint8_t(colour);       // blue
                pixel[1] = uint8_t(colour >> 8);  // green
                pixel[2] = uint8_t(colour >> 16); // red
                pixel[3] = 0xff;
            }
        // The chunk tells the reader where the valid bytes lie and how far apart the rows are.
        data->datas[0].chunk->offset = 0;
        data->datas[0].chunk->size = uint32_t(Stride * Height);
        data->datas[0].chunk->stride = Stride;
    }
    pw_stream_queue_buffer(Source.Stream, buffer);
}

void StateChanged(void* Data, pw_stream_state, pw_stream_state State, const char*) {
    auto& source = *static_cast<TSource*>(Data);
    // A stream can pause again after streaming, so Told keeps the node line to one. The flush is
    // needed because stdout to a pipe is buffered, and a waiting test would not see the line.
    if (State == PW_STREAM_STATE_PAUSED && !source.Told) {
        source.Told = true;
        std::printf("node %u\n", pw_stream_get_node_id(source.Stream));
        std::fflush(stdout);
    }
    if (State == PW_STREAM_STATE_STREAMING) {
        // A first expiry of zero would disarm the timer, so one nanosecond stands for "at once".
        // Both times are relative, as the last argument is false.
        timespec first{0, 1};
        timespec every{0, FrameNs};
        pw_loop_update_timer(pw_main_loop_get_loop(source.Loop), source.Timer, &first, &every,
                             false);
    }
    // Losing PipeWire ends the loop, and with it the process.
    if (State == PW_STREAM_STATE_ERROR || State == PW_STREAM_STATE_UNCONNECTED)
        pw_main_loop_quit(source.Loop);
}

void ParamChanged(void* Data, uint32_t Id, const spa_pod* Param) {
    auto& source = *static_cast<TSource*>(Data);
    // A null Param means the format was cleared, which leaves no buffers to describe.
    if (Id != SPA_PARAM_Format || !Param) return;
    std::array<uint8_t, 512> room{};
    spa_pod_builder builder{};
    spa_pod_builder_init(&builder, room.data(), uint32_t(room.size()));
    spa_pod_frame object{};
    // Answers the agreed format with the buffers wanted: four, each of one block large enough for
    // the padded rows, which is the size Draw checks for. The pod is built inside room, so room
    // must last until the update call returns.
    spa_pod_builder_push_object(&builder, &object, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers);
    spa_pod_builder_prop(&builder, SPA_PARAM_BUFFERS_buffers, 0);
    spa_pod_builder_int(&builder, 4);
    spa_pod_builder_prop(&builder, SPA_PARAM_BUFFERS_blocks, 0);
    spa_pod_builder_int(&builder, 1);
    spa_pod_builder_prop(&builder, SPA_PARAM_BUFFERS_size, 0);
    spa_pod_builder_int(&builder, Stride * Height);
    spa_pod_builder_prop(&builder, SPA_PARAM_BUFFERS_stride, 0);
    spa_pod_builder_int(&builder, Stride);
    const spa_pod* params[] = {static_cast<const spa_pod*>(spa_pod_builder_pop(&builder, &object))};
    pw_stream_update_params(source.Stream, params, 1);
}

} // namespace

int main(int Argc, char** Argv) {
    if (Argc == 4) {
        Width = std::atoi(Argv[1]);
        Height = std::atoi(Argv[2]);
        Stride = Width * 4 + RowPadding;
        // At 60 frames a second this gives 16666666 ns. atoi returns 0 for text that is no number,
        // and max keeps that from dividing by zero.
        FrameNs = SecondNs / std::max(1, std::atoi(Argv[3]));
    }
    pw_init(&Argc, &Argv);
    TSource source;
    source.Loop = pw_main_loop_new(nullptr);
    pw_loop* loop = pw_main_loop_get_loop(source.Loop);
    // Created unarmed; nothing is drawn until StateChanged sees the stream streaming and sets its
    // times.
    source.Timer = pw_loop_add_timer(
        loop, [](void* Data, uint64_t) { Draw(*static_cast<TSource*>(Data)); }, &source);
    pw_context* context = pw_context_new(loop, nullptr, 0);
    pw_core* core = pw_context_connect(context, nullptr, 0);
    if (!core) {
        std::fprintf(stderr, "pipewire_source: no PipeWire\n");
        return 1;
    }
    source.Stream = pw_stream_new(core, "zarbix-test-source",
                                  pw_properties_new(PW_KEY_MEDIA_CLASS, "Video/Source", nullptr));
    pw_stream_events events{};
    events.version = PW_VERSION_STREAM_EVENTS;
    events.state_changed = &StateChanged;
    events.param_changed = &ParamChanged;
    // Added before connecting, so that no state change is missed. The listener keeps pointers to
    // events and to the hook, so both must live as long as the stream.
    pw_stream_add_listener(source.Stream, &source.Listener, &events, &source);

    std::array<uint8_t, 512> room{};
    spa_pod_builder builder{};
    spa_pod_builder_init(&builder, room.data(), uint32_t(room.size()));
    spa_pod_frame object{};
    // One fixed value for each property, with no ranges or choices: a reader accepts exactly this
    // format and size or gets no stream.
    spa_pod_builder_push_object(&builder, &object, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat);
    spa_pod_builder_prop(&builder, SPA_FORMAT_mediaType, 0);
    spa_pod_builder_id(&builder, SPA_MEDIA_TYPE_video);
    spa_pod_builder_prop(&builder, SPA_FORMAT_mediaSubtype, 0);
    spa_pod_builder_id(&builder, SPA_MEDIA_SUBTYPE_raw);
    spa_pod_builder_prop(&builder, SPA_FORMAT_VIDEO_format, 0);
    spa_pod_builder_id(&builder, SPA_VIDEO_FORMAT_BGRx);
    spa_pod_builder_prop(&builder, SPA_FORMAT_VIDEO_size, 0);
    spa_pod_builder_rectangle(&builder, Width, Height);
    spa_pod_builder_prop(&builder, SPA_FORMAT_VIDEO_framerate, 0);
    // A rate of 0/1 means variable; the real pace comes from the timer.
    spa_pod_builder_fraction(&builder, 0, 1);
    const spa_pod* params[] = {static_cast<const spa_pod*>(spa_pod_builder_pop(&builder, &object))};
    // DRIVER lets this stream set the pace of the graph with its own timer, and MAP_BUFFERS maps
    // the memory that Draw writes to through datas[0].data.
    pw_stream_connect(source.Stream, PW_DIRECTION_OUTPUT, PW_ID_ANY,
                      pw_stream_flags(PW_STREAM_FLAG_DRIVER | PW_STREAM_FLAG_MAP_BUFFERS), params,
                      1);
    pw_main_loop_run(source.Loop);
    // Taken down in reverse order of making, the loop last because the others run on it.
    pw_stream_destroy(source.Stream);
    pw_core_disconnect(core);
    pw_context_destroy(context);
    pw_main_loop_destroy(source.Loop);
    return 0;
}
