/*
 * Enters the sandbox, then runs every registered test with a QCoreApplication present.
 */
#include <QCoreApplication>

#include "Sandbox.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    sandbox::enter();
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
