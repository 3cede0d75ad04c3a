// Whole-list edits of the list data: each leaves the duplicate index answering right.
#include "platform/StringListModel.h"

#include <gtest/gtest.h>

#include <QPersistentModelIndex>
#include <QSignalSpy>

#include <functional>

using platform::StringListModel;

namespace {

// The index against a plain scan: the first row equal without regard to case, for every text.
void ExpectIndexMatchesAScan(const StringListModel& model)
{
    for (int row = 0; row < model.count(); ++row) {
        const QString folded = StringListModel::foldCase(model.at(row));
        int first = 0;
        while (StringListModel::foldCase(model.at(first)) != folded)
            ++first;
        EXPECT_EQ(model.indexOfCaseless(model.at(row).toUpper()), first) << model.at(row).toStdString();
    }
}

}  // namespace

TEST(ListModelEdits, SortIgnoresCaseKeepsEqualRowsInOrderAndIsOneChange)
{
    StringListModel model;
    model.setItems({"Bossa.mp3", "x.mp3", "axe.mp3", "X.MP3", "Choro.mp3"});
    QSignalSpy changes(&model, &StringListModel::layoutChanged);
    model.sortCaseless();
    EXPECT_EQ(model.items(), (QStringList{"axe.mp3", "Bossa.mp3", "Choro.mp3", "x.mp3", "X.MP3"}));
    EXPECT_EQ(changes.size(), 1);
    ExpectIndexMatchesAScan(model);
    model.add("a.mp3");
    EXPECT_EQ(model.at(5), "a.mp3") << "later adds append again";
    EXPECT_EQ(model.indexOfCaseless("A.MP3"), 5);
}

TEST(ListModelEdits, RemovingDuplicatesKeepsOneOfEachTextSorted)
{
    StringListModel model;
    model.setItems({"x.mp3", "X.MP3", "a.mp3", "b", "A.mp3", "B", "c"});
    model.removeDuplicatesCaseless();
    ASSERT_EQ(model.count(), 4);
    EXPECT_EQ(model.at(0), "a.mp3") << "the first of equal rows stays";
    EXPECT_EQ(model.at(1), "b");
    EXPECT_EQ(model.at(2), "c");
    EXPECT_EQ(model.at(3), "x.mp3");
    ExpectIndexMatchesAScan(model);
    EXPECT_FALSE(model.containsCaseless("zzz"));
    model.add("C");
    EXPECT_EQ(model.indexOfCaseless("c"), 2);
}

TEST(ListModelEdits, ShuffleExchangesEachRowWithOneDrawnAtOrBelowIt)
{
    StringListModel model;
    model.setItems({"a", "b", "c", "d"});
    std::vector<int> bounds;
    // Always the last row: row 0 takes d, then each next row takes the row that moved to the end.
    model.shuffle([&bounds](int n) { return bounds.push_back(n), n - 1; });
    EXPECT_EQ(bounds, (std::vector<int>{4, 3, 2, 1}));
    EXPECT_EQ(model.items(), (QStringList{"d", "a", "b", "c"}));
    ExpectIndexMatchesAScan(model);

    StringListModel one;
    one.setItems({"only"});
    one.shuffle([](int) { return 0; });
    EXPECT_EQ(one.items(), QStringList{"only"});
}

TEST(ListModelEdits, RemovingRowsWhereAsksEachRowOnceAndRemovesRuns)
{
    StringListModel model;
    model.setItems({"keep0", "go1", "go2", "keep3", "go4", "keep5", "go6"});
    QSignalSpy removed(&model, &StringListModel::rowsRemoved);
    std::vector<int> asked;
    model.removeRowsWhere(1, 6, [&](int row) { return asked.push_back(row), model.at(row).startsWith("go"); });
    EXPECT_EQ(model.items(), (QStringList{"keep0", "keep3", "keep5"}));
    EXPECT_EQ(asked, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(removed.size(), 3) << "one change per run of neighbouring rows";
    EXPECT_FALSE(model.containsCaseless("GO2"));
    ExpectIndexMatchesAScan(model);
    model.removeRowsWhere(5, 9, [](int) { return true; });  // past the end: nothing
    EXPECT_EQ(model.count(), 3);
}

// What views and marks hold on to (persistent indexes) goes with its row through the whole-list
// edits; a removed duplicate's goes to the row of its group that stays.
TEST(ListModelEdits, WholeListEditsCarryPersistentIndexesAlong)
{
    const struct {
        const char* name;
        QStringList rows;
        int held;
        std::function<void(StringListModel&)> edit;
        int expected;
    } cases[] = {
        {"sort", {"c", "a", "b"}, 0, [](StringListModel& m) { m.sortCaseless(); }, 2},
        {"shuffle", {"a", "b", "c", "d"}, 0, [](StringListModel& m) { m.shuffle([](int n) { return n - 1; }); }, 1},
        {"duplicates removed, a kept row", {"b", "A", "a", "B"}, 0, [](StringListModel& m) { m.removeDuplicatesCaseless(); }, 1},
        {"duplicates removed, a removed row", {"b", "A", "a", "B"}, 2, [](StringListModel& m) { m.removeDuplicatesCaseless(); }, 0},
    };
    for (const auto& c : cases) {
        StringListModel model;
        model.setItems(c.rows);
        const QPersistentModelIndex held(model.index(c.held));
        c.edit(model);
        EXPECT_EQ(held.row(), c.expected) << c.name;
    }
}
