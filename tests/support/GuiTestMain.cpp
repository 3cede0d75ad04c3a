// main() of every widget test: a QApplication around the GoogleTest run, under the offscreen
// platform with the folders a desktop session has. Linked from gui_test_support; a test that
// defines its own main() does not pull this one in.
#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // The runtime folder must be private, as a desktop session's is.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(runtime));
        QFile::setPermissions(QString::fromLocal8Bit(runtime),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // The data home exists on a desktop; the configuration folder is made below it.
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    if (!dataHome.isEmpty())
        QDir().mkpath(QString::fromLocal8Bit(dataHome));
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
