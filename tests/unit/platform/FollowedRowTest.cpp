// A followed row (the playing mark) through every edit a list model makes.
#include "platform/FollowedRow.h"
#include "platform/StringListModel.h"

#include <gtest/gtest.h>

#include <functional>

using platform::FollowedRow;
using platform::StringListModel;

TEST(FollowedRow, StaysWithItsEntryThroughEveryEditOfTheList)
{
    const struct {
        const char* name;
        QStringList rows;
        int followed;
        std::function<void(StringListModel&)> edit;
        int expected;  // -1: on no row
    } cases[] = {
        {"a row inserted above", {"a", "b", "c"}, 1, [](StringListModel& m) { m.insert(0, "x"); }, 2},
        {"a row appended", {"a", "b", "c"}, 1, [](StringListModel& m) { m.add("x"); }, 1},
        {"a row removed above", {"a", "b", "c"}, 2, [](StringListModel& m) { m.remove(0); }, 1},
        {"a row removed below", {"a", "b", "c"}, 1, [](StringListModel& m) { m.remove(2); }, 1},
        {"its own row removed", {"a", "b", "c"}, 1, [](StringListModel& m) { m.remove(1); }, -1},
        {"rows removed around it", {"go", "a", "go", "b", "go"}, 3,
         [](StringListModel& m) { m.removeRowsWhere(0, 4, [&m](int row) { return m.at(row) == "go"; }); }, 1},
        {"a row moved across it", {"a", "b", "c", "d"}, 2, [](StringListModel& m) { m.move(0, 3); }, 1},
        {"its own row moved", {"a", "b", "c", "d"}, 1, [](StringListModel& m) { m.move(1, 3); }, 3},
        {"its text changed", {"a", "b"}, 1, [](StringListModel& m) { m.set(1, "z"); }, 1},
        {"sorted", {"c", "a", "b"}, 0, [](StringListModel& m) { m.sortCaseless(); }, 2},
        {"sorted behind a twin in another case", {"b", "A", "a"}, 2, [](StringListModel& m) { m.sortCaseless(); }, 0},
        {"de-duplicated", {"c", "a", "b"}, 0, [](StringListModel& m) { m.removeDuplicatesCaseless(); }, 2},
        {"de-duplicated, its row the one that goes", {"b", "A", "a", "B"}, 3,
         [](StringListModel& m) { m.removeDuplicatesCaseless(); }, 1},
        // The shuffle finds the entry by its text afterwards itself; the row follows meanwhile.
        {"shuffled", {"a", "b", "c", "d"}, 0, [](StringListModel& m) { m.shuffle([](int n) { return n - 1; }); }, 1},
        {"the entries replaced", {"a", "b", "c"}, 2, [](StringListModel& m) { m.setItems({"x", "C", "c"}); }, 1},
        {"the entries replaced by others", {"a", "b", "c"}, 2, [](StringListModel& m) { m.setItems({"x"}); }, -1},
        {"the list cleared", {"a", "b"}, 0, [](StringListModel& m) { m.clear(); }, -1},
    };
    for (const auto& c : cases) {
        StringListModel model;
        model.setItems(c.rows);
        FollowedRow followed(model);
        followed.set(c.followed);
        ASSERT_EQ(followed.row(), c.followed) << c.name;
        c.edit(model);
        EXPECT_EQ(followed.row(), c.expected) << c.name;
    }

    StringListModel model;
    model.setItems({"a"});
    FollowedRow followed(model);
    for (const int outside : {-1, 1, 7}) {
        followed.set(outside);
        EXPECT_EQ(followed.row(), -1) << "a number outside the list is no row: " << outside;
    }
}
