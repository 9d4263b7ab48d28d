/*
 * Tests the master-volume functions against a live sound server that the tests start, stop, kill
 * and pause, reading the default sink back through pactl to check each result. MasterVolume calls
 * the free functions directly and checks the globals they share: currentVolume, mixerAvailable,
 * volumeMax and volumeStep. VolumeSlots drives the same code through a launcher window, with slot
 * clicks and Shift + wheel events. Both fixtures close the module before and after each test, and
 * restart the server if an earlier test left it down, so the tests do not depend on their order.
 * Calls that could block run under HangGuard.
 */
#include "services/mVolCtrl.h"
#include "FormHelpers.h"
#include "SoundServerSuite.h"
#include "services/VolumeMath.h"
#include "window/vopaki.h"

#include <QLabel>
#include <QTest>
#include <QWheelEvent>

#include <csignal>
#include <cstring>
#include <memory>
#include <tuple>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

// Lets gtest print QString values in failed expectations as quoted text instead of raw bytes.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Turns a volume call that hangs into a failed run instead of a stalled one. Not a measure of
// speed: the limit is far above the bounded waits of the calls.
class HangGuard {
public:
    // Only one guard may be live at a time: the alarm and the stored text are process-wide, so a
    // second guard would replace the first one's text and timer.
    explicit HangGuard(const char* what) {
        s_what = what;
        // The handler runs in signal context, so it only calls write and _exit.
        std::signal(SIGALRM, onAlarm);
        ::alarm(20);
    }
    // Cancels the pending alarm once the guarded calls have returned in time.
    ~HangGuard() { ::alarm(0); }
    // Copying is not allowed because each copy's destructor would cancel the single process-wide
    // alarm.
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

private:
    static void onAlarm(int) {
        const char prefix[] = "\nhung: ";
        // The write results are ignored on purpose: the process ends on the next line whatever
        // happens.
        [[maybe_unused]] auto a = ::write(2, prefix, sizeof prefix - 1);
        [[maybe_unused]] auto b = ::write(2, s_what, std::strlen(s_what));
        ::_exit(3);
    }
    static inline const char* s_what = "";
};

// The default sink's volume as pactl reports it, per channel (the null sink has two).
std::vector<int> sink() {
    // Converted to a std::vector so it can be compared directly with both() in the expectations.
    const QList<int> v = pulse::sinkVolumes();
    return {v.begin(), v.end()};
}
// The two channels of the test sink, expected to hold the same value after any call that sets the
// volume.
std::vector<int> both(int v) {
    return {v, v};
}

// Passes one raw value, between 0 and 65536, as text, where other calls pass percentages.
bool setSink(int raw) {
    return pulse::setSinkVolume({QString::number(raw)});
}

class MasterVolume : public WithSoundServer<::testing::Test> {
protected:
    void SetUp() override {
        // Closing first means every test starts from a module that has not been opened, whatever
        // the previous test left behind.
        closeMasterVolume();
        // An earlier test may have stopped, killed or paused the server. answers() also catches a
        // process that is running but no longer replies.
        if (!s_server->running() || !pulse::answers()) {
            ASSERT_TRUE(s_server->start()) << qPrintable(s_server->log());
        }
        // 32768 is 50 % of 65536, the known starting volume for every test.
        ASSERT_TRUE(setSink(32768));
        ASSERT_TRUE(openMasterVolume());
    }
    void TearDown() override { closeMasterVolume(); }

    // Sets the sink behind our back and has the module take it in as its last reading.
    void startFrom(int raw) {
        ASSERT_TRUE(setSink(raw));
        // Stores the reading in the module's last-reading global, as a real read would.
        currentVolume = getVolume();
        ASSERT_EQ(currentVolume, raw);
    }
};

TEST_F(MasterVolume, OpensOnTheDefaultSinkAndReadsTheAverageOfItsChannels) {
    closeMasterVolume();
    // Unequal channels make the average differ from both of them. For example, 26214 and 39321
    // give (26214+39321)/2 = 32767 with integer division.
    ASSERT_TRUE(pulse::setSinkVolume({"40%", "60%"}));
    const std::vector<int> channels = sink();
    ASSERT_EQ(channels.size(), 2u);
    ASSERT_NE(channels[0], channels[1]);
    const int average = (channels[0] + channels[1]) / 2;

    // -1 is a value that opening can never produce, so this shows that opening wrote the reading.
    currentVolume = -1;
    ASSERT_TRUE(openMasterVolume());
    EXPECT_TRUE(mixerAvailable);
    EXPECT_EQ(volumeMax, 65536);
    // 655 is 1 % of 65536 (655.36) rounded down. Each up or down call moves ten of these steps,
    // 6550.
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
        // Each case starts from unequal channels, to show that one call sets both channels.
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

// Another mixer, or a server started or restarted meanwhile, may have changed the volume since our
// last reading: every step starts from what the server reports at that moment.
TEST_F(MasterVolume, EachStepStartsFromTheVolumeTheServerReportsNow) {
    const struct {
        const char* name;
        int32_t lastRead, now;
        bool up;
        int32_t expected;
    } cases[] = {
        {"up from 30 % after a reading of 100 %", 65536, 19661, true, 26211},
        {"up from 50 % after a reading of 0", 0, 32768, true, 39318},
        {"down from 50 % after a reading of 0", 0, 32768, false, 26218},
        {"down from 100 % after a reading of 0", 0, 65536, false, 58986},
        {"down at 0 after a reading of 50 %", 32768, 0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(startFrom(c.lastRead));
        ASSERT_TRUE(setSink(c.now));
        EXPECT_TRUE(c.up ? volumeUp() : volumeDown());
        EXPECT_EQ(sink(), both(c.expected));
        EXPECT_EQ(currentVolume, c.expected);
        EXPECT_EQ(volumeStatusText(), volume::statusText(c.expected));
    }
}

TEST_F(MasterVolume, OpensWhenFirstNeededAndStepsFromTheServersVolume) {
    // Not opened: the last reading means nothing, the first click must start from the sink.
    closeMasterVolume();
    ASSERT_TRUE(setSink(32768));
    // If the last reading were used, this 0 would give 6550. The expected 39318 can only come from
    // the sink's 32768.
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
    // A second call on an open module does not read again, so currentVolume keeps 12345 even
    // though the sink is now at 20000.
    EXPECT_TRUE(masterVolumeReady()) << "already open: not read again";
    EXPECT_EQ(currentVolume, 12345);
}

TEST_F(MasterVolume, WithoutADefaultSinkThereIsNoMixer) {
    closeMasterVolume();
    // Unloading the null sink leaves the server with no default sink, while the server itself
    // still answers.
    ASSERT_EQ(pulse::pactl({"unload-module", "module-null-sink"}).rc, 0);
    ASSERT_TRUE(sink().empty());
    {
        HangGuard guard("the volume calls without a sink");
        EXPECT_FALSE(openMasterVolume());
        EXPECT_FALSE(mixerAvailable);
        EXPECT_EQ(getVolume(), 0);
        EXPECT_FALSE(setVolume(1000));
        EXPECT_FALSE(volumeUp());
        EXPECT_FALSE(mixerAvailable);
    }

    // A sink turns up on the same connection.
    ASSERT_EQ(pulse::pactl({"load-module", "module-null-sink", "sink_name=test_null"}).rc, 0);
    // Starting at 13107 makes the 20000 below a visible change, showing that the new sink is found
    // without reopening.
    ASSERT_TRUE(setSink(13107));
    EXPECT_TRUE(setVolume(20000));
    EXPECT_TRUE(mixerAvailable);
    EXPECT_EQ(sink(), both(20000));
}

TEST_F(MasterVolume, FallsSilentWhileTheServerIsGoneAndWorksWhenItIsBack) {
    const struct {
        const char* how;
        // A killed server leaves its socket behind, so connecting must fail on the dead socket
        // rather than on a missing file.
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
            EXPECT_FALSE(volumeUp());
            EXPECT_FALSE(mixerAvailable);
            EXPECT_FALSE(volumeDown());
            EXPECT_EQ(getVolume(), 0);
            EXPECT_FALSE(setVolume(1000));
            EXPECT_FALSE(mixerAvailable);
            // The last reading survives the failed calls, so the status text still reports 50 %.
            EXPECT_EQ(currentVolume, 32768);
            EXPECT_EQ(volumeStatusText(), "Volume : 50 %");
        }

        // A new server: its sink starts at 100 %; another mixer sets it to 20 %.
        ASSERT_TRUE(s_server->start()) << qPrintable(s_server->log());
        ASSERT_TRUE(setSink(13107));
        EXPECT_TRUE(volumeUp()); // from the new server's 20 %, not from the last reading, 50 %
        EXPECT_TRUE(mixerAvailable);
        // 13107 + 6550 = 19657: the step starts from the restarted server's sink.
        EXPECT_EQ(sink(), both(19657));
        EXPECT_EQ(currentVolume, 19657);
    }
}

TEST_F(MasterVolume, AServerThatDoesNotAnswerCountsAsUnavailable) {
    ASSERT_NO_FATAL_FAILURE(startFrom(32768));
    // A paused server accepts connections but never replies, so every call has to give up on its
    // own bounded wait.
    s_server->pause();
    {
        HangGuard guard("the volume calls with the server frozen");
        EXPECT_EQ(getVolume(), 0);
        EXPECT_FALSE(mixerAvailable);
        EXPECT_FALSE(volumeUp());
        EXPECT_FALSE(mixerAvailable);
        EXPECT_EQ(currentVolume, 32768);
    }
    s_server->resume();
    // What was given up on is not carried out late.
    EXPECT_EQ(sink(), both(32768));

    // After resuming, stepping works again from 32768: 32768 + 6550 = 39318.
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
        EXPECT_FALSE(volumeUp());
        EXPECT_FALSE(volumeDown());
        EXPECT_FALSE(mixerAvailable);
        EXPECT_EQ(currentVolume, 32768);
        // Closing twice must be harmless when nothing was ever opened.
        closeMasterVolume();
        closeMasterVolume();
    }
    EXPECT_FALSE(pulse::answers()) << "a server was started on our behalf";
}

// The volume slots and Shift + wheel of the launcher window, driven by the pointer.
class VolumeSlots : public WithSoundServer<FormFixture> {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        closeMasterVolume(); // as a launcher just started: nothing read yet
        if (!s_server->running() || !pulse::answers()) {
            ASSERT_TRUE(s_server->start()) << qPrintable(s_server->log());
        }
        // Settings for the launcher window that the load below reads.
        AppConfig.maxicon = 28;
        AppConfig.lastScrollRow = 7;
        AppConfig.volumewheelcnt = 1;
        for (const auto& [n, kind, tip] :
             {std::tuple{1, kindVolumeUp, "音量を上げる"}, std::tuple{2, kindVolumeDown, "音量を下げる"},
              std::tuple{3, kindFolder, "フォルダ"}}) {
            appItems[n].appFlag = kind;
            // The folder slot gets a real directory, so it is a valid target for the exchange
            // test.
            appItems[n].appPath = n == 3 ? dir.path() : QString();
            appItems[n].appToolTip = QString::fromUtf8(tip);
        }
        w = std::make_unique<vopaki>();
        w->load();
        w->openWindow();
        ASSERT_TRUE(w->windowOpen());
    }
    void TearDown() override {
        w.reset();
        closeMasterVolume();
        FormFixture::TearDown();
    }
    static QPointF cellCentre(int slot) {
        // Slots fill two columns at a 34-pixel pitch inside a 4-pixel margin, and 16 reaches the
        // middle of a cell. For example, slot 3 is at column 0, row 1, so its centre is (20, 54).
        const int c = (slot - 1) % 2, r = (slot - 1) / 2;
        return QPointF(4 + 34 * c + 16, 4 + 34 * r + 16);
    }
    void clickSlot(int slot) {
        // The pointer moves onto the slot before the press, as a real click would.
        sendMouse(w.get(), QEvent::MouseMove, cellCentre(slot));
        sendMouse(w.get(), QEvent::MouseButtonPress, cellCentre(slot), Qt::LeftButton, Qt::LeftButton);
        sendMouse(w.get(), QEvent::MouseButtonRelease, cellCentre(slot), Qt::LeftButton);
    }
    void shiftWheel(int delta) {
        // A delta of 120 is one notch. Positive means the wheel turned away from the user.
        QWheelEvent e({100, 100}, w->mapToGlobal(QPointF(100, 100)), {}, {0, delta}, {}, Qt::ShiftModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(w.get(), &e);
    }
    QString status() const { return w->Label2()->text(); }

    std::unique_ptr<vopaki> w;
};

TEST_F(VolumeSlots, StepFromTheVolumeSetMeanwhileAndKeepTheSlotsNames) {
    const struct {
        const char* name;
        int32_t now;
        int slot; // 0: Shift + the wheel
        int delta;
        int32_t expected;
    } cases[] = {
        {"the up slot from 30 %", 19661, 1, 0, 26211},
        {"the down slot from 100 %", 65536, 2, 0, 58986},
        {"the up slot from 30 % again", 19661, 1, 0, 26211},
        {"Shift + the wheel away from the user, from 50 %", 32768, 0, 120, 39318},
        {"Shift + the wheel towards the user, from 20 %", 13107, 0, -120, 6557},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(setSink(c.now)); // another mixer
        // Clearing the status line first lets the wheel cases show that they write nothing there.
        w->setStatusText(QString());
        if (c.slot)
            clickSlot(c.slot);
        else
            shiftWheel(c.delta);
        EXPECT_EQ(sink(), both(c.expected));
        if (c.slot)
            EXPECT_EQ(status(), volume::statusText(c.expected));
        else
            EXPECT_EQ(status(), "") << "the wheel changes the volume without a word";
    }
    // The status line and the hover show the volume; the slots keep the names the user gave them.
    EXPECT_EQ(appItems[1].appToolTip, "音量を上げる");
    EXPECT_EQ(appItems[2].appToolTip, "音量を下げる");
    // Moving onto a different slot and back makes the hover over the down slot refresh the status
    // line with the current volume, 6557.
    sendMouse(w.get(), QEvent::MouseMove, cellCentre(3));
    sendMouse(w.get(), QEvent::MouseMove, cellCentre(2));
    EXPECT_EQ(status(), volume::statusText(6557));

    // An exchange saves both slots: with their names.
    sendMouse(w.get(), QEvent::MouseButtonPress, cellCentre(1), Qt::LeftButton, Qt::LeftButton);
    // The mouse moves with the button held, dragging slot 1 onto slot 3 so the two swap.
    sendMouse(w.get(), QEvent::MouseMove, cellCentre(3), Qt::NoButton, Qt::LeftButton);
    sendMouse(w.get(), QEvent::MouseButtonRelease, cellCentre(3), Qt::LeftButton);
    ASSERT_EQ(appItems[3].appFlag, kindVolumeUp);
    EXPECT_EQ(getIniString("item_3", "appToolTip", "<none>"), "音量を上げる");
    EXPECT_EQ(getIniString("item_1", "appToolTip", "<none>"), "フォルダ");
    // No volume text reached the ini file: the saved names are the ones the user gave, not status
    // texts.
    EXPECT_FALSE(iniBytes().contains("Volume"));
}

TEST_F(VolumeSlots, WithoutTheServerNothingChangesAndTheStatusLineSaysSo) {
    const QString unavailable = "音量を調節できません";
    // Started after the launcher.
    s_server->stop();
    ASSERT_FALSE(pulse::answers());
    {
        HangGuard guard("the volume slots without a server");
        clickSlot(2);
        EXPECT_EQ(status(), unavailable);
        w->setStatusText(QString());
        clickSlot(2);
        EXPECT_EQ(status(), unavailable);
        w->setStatusText(QString());
        shiftWheel(120);
        EXPECT_EQ(status(), unavailable);
    }
    EXPECT_EQ(appItems[2].appToolTip, "音量を下げる");
    ASSERT_TRUE(s_server->start()) << qPrintable(s_server->log());
    ASSERT_EQ(sink(), both(65536));
    clickSlot(2);
    clickSlot(2);
    // 65536 - 2 × 6550 = 52436, counted from the restarted server's default of 100 %.
    EXPECT_EQ(sink(), both(52436)) << "two clicks down from the new server's 100 %";
    EXPECT_EQ(status(), volume::statusText(52436));
    clickSlot(1);
    EXPECT_EQ(sink(), both(58986));

    // Stopped while the launcher runs: the volume stays and the status line says why.
    s_server->stop();
    {
        HangGuard guard("the volume slots with the server gone");
        clickSlot(1);
        EXPECT_EQ(status(), unavailable);
        w->setStatusText(QString());
        shiftWheel(-120);
        EXPECT_EQ(status(), unavailable);
    }
    ASSERT_TRUE(s_server->start()) << qPrintable(s_server->log());
    // Back at 50 %, one click up gives 32768 + 6550 = 39318, so the slots work again after the
    // server returns.
    ASSERT_TRUE(setSink(32768));
    clickSlot(1);
    EXPECT_EQ(sink(), both(39318));
    EXPECT_EQ(appItems[1].appToolTip, "音量を上げる");
}

} // namespace
