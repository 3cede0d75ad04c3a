#pragma once
// The main of a widget test: a QApplication around the GoogleTest run, and a wait for a
// condition that the event loop brings about.

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#define TAVRINO_GUI_TEST_MAIN                           \
    int main(int argc, char** argv)                     \
    {                                                   \
        QApplication app(argc, argv);                   \
        ::testing::InitGoogleTest(&argc, argv);         \
        return RUN_ALL_TESTS();                         \
    }

// Lets events run until `condition` holds or a generous limit passes; returns the condition.
template <typename Condition>
bool waitFor(Condition condition, int limitMs = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < limitMs)
        QTest::qWait(10);
    return condition();
}
