#pragma once

#include "TestFiles.h"
#include "settings/INICont.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// Points the settings at a fresh file in a temporary folder for the length of a test.
class SettingsFixture : public ::testing::Test {
protected:
    void SetUp() override { INICont::setIniFileNameOverride(iniPath); }
    void TearDown() override { INICont::setIniFileNameOverride({}); }
    void writeIni(const QByteArray& bytes) { writeBytes(iniPath, bytes); }
    QByteArray iniBytes() const { return readBytes(iniPath); }

    QTemporaryDir dir;
    QString iniPath = dir.filePath("user.ini");
};
