#pragma once
// What a file manager does with a desktop entry's Exec value when the user opens a file: split it
// into the program and its arguments by the desktop entry rules (blanks separate, double quotes
// group, and inside them a backslash keeps '"', '`', '$' or '\'), then put the file name in place
// of %f as one argument; "%%" is a percent sign.

#include <QString>
#include <QStringList>

#include <optional>

// The program and its arguments, or nothing when the value is malformed (an open quote).
inline std::optional<QStringList> ExpandExec(const QString& exec, const QString& file)
{
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                quoted = false;
            } else if (c == QLatin1Char('\\') && i + 1 < exec.size() && QStringLiteral("\"`$\\").contains(exec.at(i + 1))) {
                word += exec.at(++i);
            } else if (c == QLatin1Char('%') && i + 1 < exec.size() && exec.at(i + 1) == QLatin1Char('%')) {
                word += exec.at(++i);
            } else {
                word += c;
            }
            continue;
        }
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('%') && i + 1 < exec.size()) {
            const QChar code = exec.at(++i);
            if (code == QLatin1Char('%'))
                word += code;
            else if (code == QLatin1Char('f'))
                word += QChar(0xFFFF);  // stands for the file until the word is complete
        } else {
            word += c;
        }
    }
    if (quoted)
        return std::nullopt;
    if (inWord)
        words << word;
    for (QString& w : words)
        if (w == QString(QChar(0xFFFF)))
            w = file;
    return words;
}
