#pragma once
// A wait for a condition that the event loop brings about, for widget tests.

#include <QElapsedTimer>
#include <QTest>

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
