#include "services/mVolCtrl.h"
#include "SoundServerSuite.h"

#include <csignal>
#include <cstring>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Turns a volume call that hangs into a failed run instead of a stalled one. Not a measure of
// speed: the limit is far above the bounded waits of the calls.
class HangGuard {
public:
    explicit HangGuard(const char* what) {
        s_what = what;
        std::signal(SIGALRM, onAlarm);
        ::alarm(20);
    }
    ~HangGuard() { ::alarm(0); }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

private:
    static void onAlarm(int) {
        const char prefix[] = "\nhung: ";
        [[maybe_unused]] auto a = ::write(2, prefix, sizeof prefix - 1);
        [[maybe_unused]] auto b = ::write(2, s_what, std::strlen(s_what));
        ::_exit(3);
    }
    static inline const char* s_what = "";
};

// The default sink's volume as pactl reports it, per channel (the null sink has two).
std::vector<int> sink() {
    const QList<int> v = pulse::sinkVolumes();
    return {v.begin(), v.end()};
}
std::vector<int> both(int v) {
    return {v, v};
}

bool setSink(int raw) {
    return pulse::setSinkVolume({QString::number(raw)});
}

class MasterVolume : public WithSoundServer<::testing::Test> {
protected:
    void SetUp() override {
        closeMasterVolume();
        if (!s_server->running() || !pulse::answers()) {
            ASSERT_TRUE(s_server->start()) << qPrintable(s_server->log());
        }
        ASSERT_TRUE(setSink(32768));
        ASSERT_TRUE(openMasterVolume());
    }
    void TearDown() override { closeMasterVolume(); }

    // Sets the sink behind our back and has the module take it in as its last reading.
    void startFrom(int raw) {
        ASSERT_TRUE(setSink(raw));
        currentVolume = getVolume();
        ASSERT_EQ(currentVolume, raw);
    }
};

TEST_F(MasterVolume, OpensOnTheDefaultSinkAndReadsTheAverageOfItsChannels) {
    closeMasterVolume();
    ASSERT_TRUE(pulse::setSinkVolume({"40%", "60%"}));
    const std::vector<int> channels = sink();
    ASSERT_EQ(channels.size(), 2u);
    ASSERT_NE(channels[0], channels[1]);
    const int average = (channels[0] + channels[1]) / 2;

    currentVolume = -1;
    ASSERT_TRUE(openMasterVolume());
    EXPECT_TRUE(mixerAvailable);
    EXPECT_EQ(volumeMax, 65536);
    EXPECT_EQ(volumeStep, 655);
    EXPECT_EQ(currentVolume, average);
    EXPECT_EQ(getVolume(), average);

    // Read afresh each time, not remembered.
    ASSERT_TRUE(setSink(12345));
    EXPECT_EQ(getVolume(), 12345);
}

TEST_F(MasterVolume, SetVolumeSetsEveryChannelWithinRange) {
    const struct {
        int32_t value, expected;
    } cases[] = {{12345, 12345}, {0, 0}, {65536, 65536}, {70000, 65536}, {-5, 0}};
    for (const auto& c : cases) {
        ASSERT_TRUE(pulse::setSinkVolume({"20%", "80%"}));
        EXPECT_TRUE(setVolume(c.value)) << c.value;
        EXPECT_EQ(sink(), both(c.expected)) << c.value;
        EXPECT_TRUE(mixerAvailable);
    }
}

TEST_F(MasterVolume, UpAndDownMoveTenStepsAndReadTheResultBack) {
    const struct {
        int32_t start;
        bool up;
        int32_t expected;
        const char* text;
    } cases[] = {
        {32768, true, 39318, "Volume : 60 %"},
        {60000, true, 65536, "Volume : 100 %"},
        {65536, true, 65536, "Volume : 100 %"},
        {98304, true, 65536, "Volume : 100 %"}, // 150 %: brought to the top
        {32768, false, 26218, "Volume : 40 %"},
        {3000, false, 0, "Volume : 0 %"},
        {6550, false, 0, "Volume : 0 %"},
    };
    for (const auto& c : cases) {
        ASSERT_NO_FATAL_FAILURE(startFrom(c.start));
        c.up ? volumeUp() : volumeDown();
        const char* op = c.up ? "up" : "down";
        EXPECT_EQ(sink(), both(c.expected)) << op << " from " << c.start;
        EXPECT_EQ(currentVolume, c.expected) << op << " from " << c.start;
        EXPECT_EQ(volumeStatusText(), QString::fromUtf8(c.text)) << op << " from " << c.start;
        EXPECT_TRUE(mixerAvailable);
    }
}

TEST_F(MasterVolume, DownAtZeroAsksTheServerNothing) {
    ASSERT_NO_FATAL_FAILURE(startFrom(0));
    // Another mixer turns it up; our last reading is still 0.
    ASSERT_TRUE(setSink(32768));
    volumeDown();
    EXPECT_EQ(sink(), both(32768)) << "the sink was set";
    EXPECT_EQ(currentVolume, 0) << "the sink was read";

    // The same with a last reading just above 0 does reach the sink.
    currentVolume = 3000;
    volumeDown();
    EXPECT_EQ(sink(), both(0));
    EXPECT_EQ(currentVolume, 0);
}

TEST_F(MasterVolume, OpensWhenFirstNeededAndStepsFromTheServersVolume) {
    // Not opened: the last reading means nothing, the first click must start from the sink.
    closeMasterVolume();
    ASSERT_TRUE(setSink(32768));
    currentVolume = 0;
    volumeUp();
    EXPECT_TRUE(mixerAvailable);
    EXPECT_EQ(sink(), both(39318));
    EXPECT_EQ(currentVolume, 39318);

    // The pointer over a volume slot asks for it before the status line shows it.
    closeMasterVolume();
    ASSERT_TRUE(setSink(12345));
    currentVolume = 0;
    EXPECT_TRUE(masterVolumeReady());
    EXPECT_EQ(currentVolume, 12345);
    ASSERT_TRUE(setSink(20000));
    EXPECT_TRUE(masterVolumeReady()) << "already open: not read again";
    EXPECT_EQ(currentVolume, 12345);
}

TEST_F(MasterVolume, WithoutADefaultSinkThereIsNoMixer) {
    closeMasterVolume();
    ASSERT_EQ(pulse::pactl({"unload-module", "module-null-sink"}).rc, 0);
    ASSERT_TRUE(sink().empty());
    {
        HangGuard guard("the volume calls without a sink");
        EXPECT_FALSE(openMasterVolume());
        EXPECT_FALSE(mixerAvailable);
        EXPECT_EQ(getVolume(), 0);
        EXPECT_FALSE(setVolume(1000));
        volumeUp();
        EXPECT_FALSE(mixerAvailable);
    }

    // A sink turns up on the same connection.
    ASSERT_EQ(pulse::pactl({"load-module", "module-null-sink", "sink_name=test_null"}).rc, 0);
    ASSERT_TRUE(setSink(13107));
    EXPECT_TRUE(setVolume(20000));
    EXPECT_TRUE(mixerAvailable);
    EXPECT_EQ(sink(), both(20000));
}

TEST_F(MasterVolume, FallsSilentWhileTheServerIsGoneAndWorksWhenItIsBack) {
    const struct {
        const char* how;
        bool crash;         // killed (its socket file stays) or ended normally
        bool callMeanwhile; // volume calls while it is gone, or none until it is back
    } cases[] = {
        {"killed, calls meanwhile", true, true},
        {"killed, no calls meanwhile", true, false},
        {"ended, calls meanwhile", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        if (!s_server->running()) {
            ASSERT_TRUE(s_server->start()) << qPrintable(s_server->log());
        }
        ASSERT_TRUE(openMasterVolume());
        ASSERT_NO_FATAL_FAILURE(startFrom(32768));

        c.crash ? s_server->kill() : s_server->stop();
        ASSERT_FALSE(pulse::answers());
        if (c.callMeanwhile) {
            HangGuard guard("the volume calls with the server gone");
            volumeUp();
            EXPECT_FALSE(mixerAvailable);
            volumeDown();
            EXPECT_EQ(getVolume(), 0);
            EXPECT_FALSE(setVolume(1000));
            EXPECT_FALSE(mixerAvailable);
            EXPECT_EQ(currentVolume, 32768);
            EXPECT_EQ(volumeStatusText(), "Volume : 50 %");
        }

        // A new server: its sink starts at 100 %; another mixer sets it to 20 %.
        ASSERT_TRUE(s_server->start()) << qPrintable(s_server->log());
        ASSERT_TRUE(setSink(13107));
        volumeUp(); // from the last reading, 50 %
        EXPECT_TRUE(mixerAvailable);
        EXPECT_EQ(sink(), both(39318));
        EXPECT_EQ(currentVolume, 39318);
    }
}

TEST_F(MasterVolume, AServerThatDoesNotAnswerCountsAsUnavailable) {
    ASSERT_NO_FATAL_FAILURE(startFrom(32768));
    s_server->pause();
    {
        HangGuard guard("the volume calls with the server frozen");
        EXPECT_EQ(getVolume(), 0);
        EXPECT_FALSE(mixerAvailable);
        volumeUp();
        EXPECT_FALSE(mixerAvailable);
        EXPECT_EQ(currentVolume, 32768);
    }
    s_server->resume();
    // What was given up on is not carried out late.
    EXPECT_EQ(sink(), both(32768));

    volumeUp();
    EXPECT_TRUE(mixerAvailable);
    EXPECT_EQ(sink(), both(39318));
    EXPECT_EQ(currentVolume, 39318);
}

TEST_F(MasterVolume, WithNoServerAtAllEverythingStaysSilent) {
    closeMasterVolume();
    s_server->stop();
    ASSERT_FALSE(pulse::answers());
    currentVolume = 32768;
    {
        HangGuard guard("the volume calls without a server");
        EXPECT_FALSE(openMasterVolume());
        EXPECT_FALSE(mixerAvailable);
        EXPECT_EQ(getVolume(), 0);
        EXPECT_FALSE(setVolume(1000));
        volumeUp();
        volumeDown();
        EXPECT_FALSE(mixerAvailable);
        EXPECT_EQ(currentVolume, 32768);
        closeMasterVolume();
        closeMasterVolume();
    }
    EXPECT_FALSE(pulse::answers()) << "a server was started on our behalf";
}

} // namespace
