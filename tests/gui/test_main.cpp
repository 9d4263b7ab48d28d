#include <QApplication>
#include <QTimer>

#include "Sandbox.h"

#include <gtest/gtest.h>

namespace {

// A test that closes the launcher asks the application to quit, with no event loop running to take
// the request; left standing, it would end every modal dialog of the tests after it at once. The
// application's own loop takes it after each test.
class TakePendingQuit : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    sandbox::enter();
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TakePendingQuit);
    return RUN_ALL_TESTS();
}
