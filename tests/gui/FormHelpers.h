#pragma once

#include "items/AppItem.h"
#include "settings/AppConfig.h"
#include "settings/INICont.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

// Sends a mouse event to a widget as the window system would.
inline void sendMouse(QWidget* w, QEvent::Type type, QPointF pos, Qt::MouseButton button = Qt::NoButton,
                      Qt::MouseButtons buttons = Qt::NoButton, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, buttons, mods);
    QApplication::sendEvent(w, &e);
}

// A settings file of its own and fresh tables for each test of a form.
class FormFixture : public ::testing::Test {
protected:
    void SetUp() override {
        INICont::setIniFileNameOverride(dir.filePath("user.ini"));
        AppConfig = AppConfigRecord{};
        for (auto& item : appItems)
            item = AppItem{};
    }
    void TearDown() override { INICont::setIniFileNameOverride({}); }
    void writeIni(const QByteArray& bytes) {
        QFile f(dir.filePath("user.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray iniBytes() {
        QFile f(dir.filePath("user.ini"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};
