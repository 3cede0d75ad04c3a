#include "platform/StringListModel.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

using platform::StringListModel;

namespace {

// The answer the index must give, found the slow way.
int firstCaseless(const StringListModel& model, const QString& text)
{
    for (int row = 0; row < model.count(); ++row)
        if (model.at(row).compare(text, Qt::CaseInsensitive) == 0)
            return row;
    return -1;
}

}  // namespace

TEST(StringListModel, FindsTheFirstRowWithoutRegardToCase)
{
    StringListModel model;
    model.setItems({QStringLiteral("/m/b.mp3"), QStringLiteral("/M/A.MP3"), QStringLiteral("/m/a.mp3"),
                    QStringLiteral("/m/Ação.mp3")});
    EXPECT_EQ(model.indexOfCaseless(QStringLiteral("/m/a.mp3")), 1);
    EXPECT_EQ(model.indexOfCaseless(QStringLiteral("/M/AÇÃO.MP3")), 3);
    EXPECT_EQ(model.indexOfCaseless(QStringLiteral("/m/a.mp")), -1);  // whole text only
    EXPECT_EQ(model.indexOfCaseless(QString()), -1);
    model.add(QString());
    EXPECT_EQ(model.indexOfCaseless(QString()), 4);
}

// Every kind of edit, in random order on a list full of case variants, must leave the index
// giving the same answer as a scan from the top.
TEST(StringListModel, IndexFollowsEveryEdit)
{
    QRandomGenerator random(20240601);
    const QStringList words = {QStringLiteral("alpha"), QStringLiteral("ALPHA"), QStringLiteral("Beta"),
                               QStringLiteral("beta"), QStringLiteral("gamma"), QStringLiteral("Delta")};
    auto word = [&] { return words.at(int(random.bounded(int(words.size())))); };
    StringListModel model;
    for (int step = 0; step < 4000; ++step) {
        const int n = model.count();
        const int row = n ? int(random.bounded(n)) : 0;
        switch (random.bounded(8)) {
        case 0:
        case 1:
            model.add(word());
            break;
        case 2:
            model.insert(row, word());
            break;
        case 3:
            model.remove(row);
            break;
        case 4:
            model.set(row, word());
            break;
        case 5:
            model.move(row, n ? int(random.bounded(n)) : 0);
            break;
        case 6:
            model.exchange(row, n ? int(random.bounded(n)) : 0);
            break;
        case 7:
            if (random.bounded(20) == 0)
                model.setItems({word(), word()});
            break;
        }
        if (step % 3 == 0)
            continue;  // leave some edits unchecked, so several pile up before the next question
        for (const QString& w : words) {
            ASSERT_EQ(model.indexOfCaseless(w), firstCaseless(model, w)) << "step " << step;
            ASSERT_EQ(model.containsCaseless(w), firstCaseless(model, w) >= 0) << "step " << step;
        }
    }
}

TEST(StringListModel, LargeListAnswersAfterEditsAtTheTop)
{
    StringListModel model;
    QStringList items;
    for (int i = 0; i < 100000; ++i)
        items.append(QStringLiteral("/music/track %1.mp3").arg(i));
    model.setItems(items);
    EXPECT_EQ(model.indexOfCaseless(QStringLiteral("/MUSIC/TRACK 99999.MP3")), 99999);
    model.remove(0);
    model.insert(10, QStringLiteral("/music/track 99999.mp3"));
    EXPECT_EQ(model.indexOfCaseless(QStringLiteral("/music/TRACK 99999.mp3")), 10);
    EXPECT_EQ(model.indexOfCaseless(QStringLiteral("/music/track 0.mp3")), -1);
    model.clear();
    EXPECT_EQ(model.indexOfCaseless(QStringLiteral("/music/track 5.mp3")), -1);
}
