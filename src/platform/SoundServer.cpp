#include "platform/SoundServer.h"

#include "platform/PulseLibrary.h"

#include <algorithm>
#include <memory>

static_assert(soundserver::kNormalVolume == PA_VOLUME_NORM);

namespace {

using Clock = soundserver::Clock;

bool g_answering = false; // the last call reached the server and it answered

// The sink PulseAudio resolves to its current default output; looked up afresh on every call so
// that a change of output in the desktop's mixer is followed.
constexpr const char* kDefaultSink = "@DEFAULT_SINK@";

struct MainloopFree {
    void operator()(pa_mainloop* m) const { pulse()->pa_mainloop_free(m); }
};
struct ContextRelease {
    void operator()(pa_context* c) const {
        pulse()->pa_context_disconnect(c);
        pulse()->pa_context_unref(c);
    }
};
// An operation given up on is cancelled, so that a late answer never reaches a callback whose data
// is gone.
struct OperationRelease {
    void operator()(pa_operation* o) const {
        if (pulse()->pa_operation_get_state(o) == PA_OPERATION_RUNNING)
            pulse()->pa_operation_cancel(o);
        pulse()->pa_operation_unref(o);
    }
};
using Mainloop = std::unique_ptr<pa_mainloop, MainloopFree>;
using Context = std::unique_ptr<pa_context, ContextRelease>;
using Operation = std::unique_ptr<pa_operation, OperationRelease>;

// A non-threaded loop, run only inside our own calls: nothing of the server's happens between them.
struct Connection {
    Mainloop loop; // declared first: outlives the context
    Context context;

    bool ready() const { return pulse()->pa_context_get_state(context.get()) == PA_CONTEXT_READY; }
};
std::unique_ptr<Connection> g_connection;

// Runs the loop until done() holds or the deadline passes; false on the deadline.
template <typename Done> bool runUntil(pa_mainloop* loop, Clock::time_point deadline, Done done) {
    while (!done()) {
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        if (pulse()->pa_mainloop_prepare(loop, static_cast<int>(left.count())) < 0)
            continue;
        pulse()->pa_mainloop_poll(loop);
        pulse()->pa_mainloop_dispatch(loop);
    }
    return true;
}

std::unique_ptr<Connection> connect(Clock::time_point deadline) {
    if (!pulse())
        return nullptr;
    auto c = std::make_unique<Connection>();
    c->loop.reset(pulse()->pa_mainloop_new());
    if (!c->loop)
        return nullptr;
    c->context.reset(pulse()->pa_context_new(pulse()->pa_mainloop_get_api(c->loop.get()), "vopakidock"));
    if (!c->context)
        return nullptr;
    // Starting a sound server is the desktop's business; without one the volume features stay silent.
    if (pulse()->pa_context_connect(c->context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return nullptr;
    const bool settled = runUntil(c->loop.get(), deadline, [&] {
        const pa_context_state_t s = pulse()->pa_context_get_state(c->context.get());
        return s == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(s);
    });
    if (!settled || !c->ready())
        return nullptr;
    return c;
}

// Drops a connection the server has closed meanwhile (the loop only learns of it when it runs).
void dropIfBroken() {
    if (!g_connection)
        return;
    for (int i = 0; i < 8 && pulse()->pa_mainloop_iterate(g_connection->loop.get(), 0, nullptr) > 0; ++i) {
    }
    if (!g_connection->ready())
        g_connection.reset();
}

bool ensureConnected(Clock::time_point deadline) {
    dropIfBroken();
    if (!g_connection)
        g_connection = connect(deadline);
    return g_connection != nullptr;
}

// True when the operation ran to its end before the deadline (a broken connection cancels it).
bool finish(Operation op, Clock::time_point deadline) {
    if (!op)
        return false;
    runUntil(g_connection->loop.get(), deadline,
             [&] { return pulse()->pa_operation_get_state(op.get()) != PA_OPERATION_RUNNING; });
    return pulse()->pa_operation_get_state(op.get()) == PA_OPERATION_DONE;
}

struct Sink {
    uint32_t index = PA_INVALID_INDEX;
    pa_cvolume volume{};
};

std::optional<Sink> readDefaultSink(Clock::time_point deadline) {
    std::optional<Sink> sink;
    auto take = [](pa_context*, const pa_sink_info* info, int eol, void* userdata) {
        if (eol == 0 && info && pulse()->pa_cvolume_valid(&info->volume))
            *static_cast<std::optional<Sink>*>(userdata) = Sink{info->index, info->volume};
    };
    if (!finish(Operation(pulse()->pa_context_get_sink_info_by_name(g_connection->context.get(), kDefaultSink,
                                                                    take, &sink)),
                deadline))
        return std::nullopt;
    return sink;
}

bool writeSink(const Sink& sink, pa_volume_t value, Clock::time_point deadline) {
    pa_cvolume v;
    pulse()->pa_cvolume_set(&v, sink.volume.channels, value);
    int success = 0;
    auto take = [](pa_context*, int ok, void* userdata) { *static_cast<int*>(userdata) = ok; };
    return finish(Operation(pulse()->pa_context_set_sink_volume_by_index(g_connection->context.get(),
                                                                         sink.index, &v, take, &success)),
                  deadline) &&
           success;
}

// Runs call() over a connection, reaching the server once more when the connection turns out to
// be broken (a restarted server), and notes whether the server answered. call() gives a value that
// tests false on failure.
template <typename Call> auto withServer(Clock::time_point deadline, Call call) -> decltype(call()) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!ensureConnected(deadline))
            break;
        if (auto result = call()) {
            g_answering = true;
            return result;
        }
        if (g_connection->ready())
            break; // an answer we cannot use, or none in time: not a broken line
        g_connection.reset();
    }
    g_answering = false;
    return {};
}

} // namespace

namespace soundserver {

std::optional<int32_t> readVolume(Clock::time_point deadline) {
    return withServer(deadline, [&]() -> std::optional<int32_t> {
        const std::optional<Sink> sink = readDefaultSink(deadline);
        if (!sink)
            return std::nullopt;
        return static_cast<int32_t>(pulse()->pa_cvolume_avg(&sink->volume));
    });
}

bool writeVolume(int32_t value, Clock::time_point deadline) {
    const auto v = static_cast<pa_volume_t>(std::max(value, 0));
    return withServer(deadline, [&] {
        const std::optional<Sink> sink = readDefaultSink(deadline);
        return sink && writeSink(*sink, v, deadline);
    });
}

bool answering() {
    return g_answering;
}

void disconnect() {
    g_connection.reset();
}

} // namespace soundserver
