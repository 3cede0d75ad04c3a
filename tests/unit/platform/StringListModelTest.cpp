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

// Texts are stored a byte a character where they fit and as UTF-16 otherwise: every kind must come
// back exactly, through every edit, and compare without regard to case as QString folds it.
TEST(StringListModel, KeepsEveryTextExactlyThroughEdits)
{
    const QString loneSurrogate = QStringLiteral("/m/") + QChar(0xDC81) + QStringLiteral(".mp3");  // an undecodable byte
    const QStringList texts = {QStringLiteral("/m/plain.mp3"),
                               QStringLiteral("/m/Canção.mp3"),
                               QStringLiteral("/m/Песня.mp3"),
                               loneSurrogate,
                               QString(),
                               QStringLiteral("/m/\u00B5.mp3"),  // the micro sign folds outside one byte
                               QStringLiteral("/m/\U0001F3B5.mp3")};
    StringListModel model;
    model.setItems(texts);
    EXPECT_EQ(model.items(), texts);

    for (int row = 0; row < texts.size(); ++row)
        model.set(row, texts.at(texts.size() - 1 - row));
    for (int round = 0; round < 200; ++round)  // enough removed text to make the block be rewritten
        model.insert(1, texts.at(round % texts.size())), model.remove(1);
    model.move(0, 3);
    model.exchange(1, 5);
    model.sortCaseless();
    model.shuffle([](int n) { return n / 2; });
    QStringList expected = texts;
    QStringList kept = model.items();
    std::sort(expected.begin(), expected.end());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, expected);

    StringListModel results;
    results.setItemsFrom(model, {3, 0, 3});
    EXPECT_EQ(results.items(), (QStringList{model.at(3), model.at(0), model.at(3)}));

    // Equal without regard to case as QString folds: with the index and by a scan from the top.
    const struct {
        QString asked;
        QString held;
    } caseless[] = {{QStringLiteral("/M/PLAIN.MP3"), QStringLiteral("/m/plain.mp3")},
                    {QStringLiteral("/M/CANÇÃO.MP3"), QStringLiteral("/m/Canção.mp3")},
                    {QStringLiteral("/M/ПЕСНЯ.MP3"), QStringLiteral("/m/Песня.mp3")},
                    {QStringLiteral("/m/\u039C.mp3"), QStringLiteral("/m/\u00B5.mp3")},  // capital mu
                    {loneSurrogate, loneSurrogate}};
    for (const bool indexed : {false, true}) {
        StringListModel list;
        list.setItems(texts);
        if (indexed)
            list.containsCaseless(QStringLiteral("builds the index"));
        for (const auto& c : caseless)
            EXPECT_EQ(list.indexOfCaseless(c.asked), int(texts.indexOf(c.held))) << c.asked.toStdString() << indexed;
    }
}

// An append that skips what is held leaves out every text the list holds or the batch already
// brought, letter case aside as QString folds it, and keeps the rest in order with their note.
TEST(StringListModel, AppendSkippingHeldLeavesOutEveryCaselessRepeat)
{
    const QString mu = QStringLiteral("/m/\u00B5.mp3");  // folds outside one byte, to small mu
    const struct {
        const char* what;
        QStringList held;
        QStringList added;
        QStringList appended;
    } cases[] = {
        {"held in another case", {QStringLiteral("/m/A.mp3")}, {QStringLiteral("/M/a.MP3"), QStringLiteral("/m/b.mp3")},
         {QStringLiteral("/m/b.mp3")}},
        {"repeated within the batch",
         {},
         {QStringLiteral("/m/b.mp3"), QStringLiteral("/m/c.mp3"), QStringLiteral("/M/B.mp3"), QStringLiteral("/m/c.mp3")},
         {QStringLiteral("/m/b.mp3"), QStringLiteral("/m/c.mp3")}},
        {"wide texts", {QStringLiteral("/m/Песня.mp3")},
         {QStringLiteral("/M/ПЕСНЯ.MP3"), QStringLiteral("/m/Canção.mp3"), QStringLiteral("/m/CANÇÃO.mp3")},
         {QStringLiteral("/m/Canção.mp3")}},
        {"one byte against wide", {mu}, {QStringLiteral("/m/\u039C.mp3"), QStringLiteral("/m/\u03BC.MP3")}, {}},
        {"wide against one byte", {QStringLiteral("/m/\u039C.mp3")}, {mu}, {}},
        {"empty texts", {QString()}, {QString(), QStringLiteral(" ")}, {QStringLiteral(" ")}},
        {"nothing new", {QStringLiteral("/m/a.mp3")}, {QStringLiteral("/m/A.mp3")}, {}},
    };
    for (const auto& c : cases) {
        StringListModel model;
        model.setItems(c.held);
        int insertions = 0;
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&] { ++insertions; });
        EXPECT_EQ(model.addAll(c.added, true, 2), int(c.appended.size())) << c.what;
        EXPECT_EQ(model.items(), c.held + c.appended) << c.what;
        EXPECT_EQ(insertions, c.appended.isEmpty() ? 0 : 1) << c.what;
        for (int row = int(c.held.size()); row < model.count(); ++row)
            EXPECT_EQ(model.rows().note(row), 2u) << c.what;
        // What was appended is found as any other row.
        for (const QString& text : c.appended)
            EXPECT_EQ(model.indexOfCaseless(text.toUpper()), int(model.items().indexOf(text))) << c.what;
    }

    // Without skipping, everything goes in as it stands.
    StringListModel model;
    model.setItems({QStringLiteral("a")});
    EXPECT_EQ(model.addAll({QStringLiteral("A"), QStringLiteral("a")}, false), 2);
    EXPECT_EQ(model.items(), (QStringList{QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("a")}));
}
