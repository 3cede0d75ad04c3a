#pragma once
// The base of every fixture that runs the player against its configuration folder: each test
// starts with the folder empty, whatever the test before it left there (read-only files, locked
// sub-folders), and reads and writes files in it by name.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

class FreshConfigFolder : public ::testing::Test {
protected:
    FreshConfigFolder();

    // Empties the configuration folder (creating it when missing) and returns its path, ending in "/".
    static QString clear();

    QString path(const QString& name) const { return folder + name; }
    void writeFile(const QString& name, const QByteArray& bytes) const;
    QByteArray readFile(const QString& name) const;  // empty when missing or unreadable
    QStringList filesInFolder() const;               // hidden files too, folders not

    const QString folder;
};
