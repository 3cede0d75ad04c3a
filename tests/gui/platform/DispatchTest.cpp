// What the application object does with a failure that escapes an event handler.
#include "platform/SafeApplication.h"

#include <QEvent>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace {

// Runs `handler` for every user event it receives.
class Receiver : public QObject {
public:
    std::function<void()> handler;
    int handled = 0;

    // Only user events reach the handler; the others keep QObject's normal treatment.
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        // Counted before the handler runs, so a call that throws is counted too and the total
        // after both events is 2.
        ++handled;
        handler();
        return true;
    }
};

TEST(EventDispatch, AFailureInAHandlerIsDroppedAndWrittenToStandardErrorAndTheNextEventRuns)
{
    int argc = 1;
    char name[] = "dispatch_test";
    char* argv[] = {name, nullptr};
    // Qt keeps references to argc and argv, so both are declared before the application and
    // outlive it.
    platform::SafeApplication application(argc, argv);

    struct Case {
        std::function<void()> fail;
        std::string mentioned;
    };
    // A standard exception is reported with its own text; a thrown int carries none and is
    // reported as unknown.
    const Case cases[] = {
        {[] { throw std::runtime_error("the list file vanished"); }, "the list file vanished"},
        {[] { throw 42; }, "unknown"},
    };
    for (const Case& c : cases) {
        Receiver receiver;
        receiver.setObjectName(QStringLiteral("faultyList"));
        receiver.handler = c.fail;
        // sendEvent does not take ownership, so one event on the stack can serve both calls.
        QEvent event(QEvent::User);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(QCoreApplication::sendEvent(&receiver, &event));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.mentioned), std::string::npos) << said;
        EXPECT_NE(said.find("faultyList"), std::string::npos) << said;

        receiver.handler = [] {};
        EXPECT_TRUE(QCoreApplication::sendEvent(&receiver, &event));
        EXPECT_EQ(receiver.handled, 2);
    }
}

}  // namespace
