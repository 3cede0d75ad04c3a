// The playing mark of the music and the radio list stays on the entry that plays while the user
// edits the list around it, and the change to the next track counts from that entry.
#include "AudioTestSupport.h"
#include "MainWindowFixture.h"

#include "platform/ListBox.h"
#include "player/playback/Playback.h"
#include "player/radio/WebRadio.h"

#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace {

using Page = WindowHarness::Page;

class PlayingRowFollowsEdits : public MainWindowFixture {
protected:
    // An entry of a page's list by a short name. Music entries are files of a folder of the test;
    // a name starting with "gone" names a file that does not exist.
    QString entry(Page page, const QString& name) const
    {
        if (page == Page::Radios)
            return QStringLiteral("http://%1.example/").arg(name);
        const QString path = files.filePath(name + QStringLiteral(".mp3"));
        if (!name.startsWith(QLatin1String("gone")))
            QFile(path).open(QIODevice::WriteOnly);
        return path;
    }
    QStringList entries(Page page, const QStringList& names) const
    {
        QStringList made;
        for (const QString& name : names)
            made << entry(page, name);
        return made;
    }

    void showPage(Page page) const
    {
        auto* tabs = harness.component<QTabWidget>("abas");
        auto* sheet = harness.component<QWidget>(page == Page::Radios ? "abaradio" : "abamusica");
        ASSERT_TRUE(tabs && sheet);
        window->MostraAba(tabs->indexOf(sheet));
    }
    int playing(Page page) const
    {
        return page == Page::Radios ? window->webRadio().RadioQTaTocando() : harness.playingRow();
    }
    void setPlaying(Page page, int row) const
    {
        if (page == Page::Radios)
            window->webRadio().setRadioQTaTocando(row);
        else
            harness.setPlayingRow(row);
    }
    // Deletes a row as the user does: a click on it, then the Delete key.
    void deleteRow(Page page, int row) const
    {
        harness.clickRow(page, row);
        harness.pressKey(Qt::Key_Delete);
    }

    QTemporaryDir files;
};

// Each edit with a playing row, on each list where the command exists: afterwards the mark
// stands on the row that holds the playing entry (the first such row where the list was
// rearranged as a whole), or on none when the entry is gone.
TEST_F(PlayingRowFollowsEdits, TheMarkStaysOnThePlayingEntryThroughEveryEdit)
{
    using Edit = std::function<void(Page)>;
    const Edit deleteAbove = [this](Page page) { deleteRow(page, 1); };
    const Edit deleteBelow = [this](Page page) { deleteRow(page, 4); };
    const Edit removeMissing = [this](Page) { harness.chooseMenuItem("Removerarquivosinvlidos1"); };
    const Edit removeDuplicates = [this](Page page) {
        harness.chooseMenuItem(page == Page::Radios ? "Removeritensduplicadosdalistaderdios1" : "Removeritensduplicados1");
    };
    const Edit sort = [this](Page page) {
        harness.chooseMenuItem(page == Page::Radios ? "Reordenarlistaderdiosordemalfabtica1" : "Reordenarlista1");
    };
    const auto drag = [this](int from, int to) -> Edit {
        return [this, from, to](Page page) { harness.dragRow(page, from, to); };
    };
    const auto replace = [this](QStringList names) -> Edit {
        return [this, names](Page page) { harness.setRows(page, entries(page, names)); };
    };

    const struct {
        const char* name;
        QStringList rows;
        int playing;
        Edit edit;
        int expected;  // -1: no row is marked
        bool radioToo = true;
    } cases[] = {
        {"a row above deleted", {"a", "b", "c", "d", "e", "f"}, 3, deleteAbove, 2},
        {"a row below deleted", {"a", "b", "c", "d", "e", "f"}, 3, deleteBelow, 3},
        {"missing files above removed", {"a", "gone1", "c", "gone2", "e"}, 4, removeMissing, 2, false},
        {"the playing file itself gone from the disk", {"a", "gone1", "c"}, 1, removeMissing, -1, false},
        {"duplicates removed", {"c", "A", "b", "a"}, 0, removeDuplicates, 2},
        {"duplicates removed, the playing one of a pair", {"c", "A", "b", "a"}, 3, removeDuplicates, 0},
        {"sorted", {"c", "a", "b"}, 0, sort, 2},
        {"sorted, a twin in another case before it", {"b", "A", "a"}, 2, sort, 0},
        {"another row dragged across it downwards", {"a", "b", "c", "d", "e"}, 2, drag(0, 4), 1},
        {"another row dragged across it upwards", {"a", "b", "c", "d", "e"}, 2, drag(4, 0), 3},
        {"the playing row dragged", {"a", "b", "c", "d", "e"}, 1, drag(1, 3), 3},
        {"the entries replaced", {"a", "b", "c"}, 2, replace({"x", "C", "c"}), 1},
        {"the entries replaced by others", {"a", "b", "c"}, 2, replace({"x", "y"}), -1},
    };
    for (const Page page : {Page::Music, Page::Radios}) {
        for (const auto& c : cases) {
            if (page == Page::Radios && !c.radioToo)
                continue;
            const std::string label = std::string(page == Page::Radios ? "radio: " : "music: ") + c.name;
            showPage(page);
            harness.setRows(page, entries(page, c.rows));
            setPlaying(page, c.playing);
            const QString played = harness.rows(page).at(c.playing);

            c.edit(page);

            EXPECT_EQ(playing(page), c.expected) << label;
            const QStringList after = harness.rows(page);
            if (c.expected >= 0 && playing(page) >= 0 && playing(page) < after.size()) {
                EXPECT_EQ(after.at(playing(page)).compare(played, Qt::CaseInsensitive), 0) << label;
            }
            setPlaying(page, -1);
        }
    }
}

// What the user heard of the fault: a row deleted above the playing track, and at its end the
// list of played tracks got one that never played, and the track after it was skipped.
TEST_F(PlayingRowFollowsEdits, AfterARowAboveWasDeletedThePlayedListGetsTheTrackThatPlayedAndTheNextOneFollows)
{
    QStringList tracks;
    for (int i = 0; i < 4; ++i)
        tracks << QString::fromStdString(audiotest::makeTone("follow" + std::to_string(i) + ".mp3", 300 + 100 * i, 2.0,
                                                             "-c:a libmp3lame -b:a 128k"));
    harness.setRows(Page::Music, tracks);
    harness.setRows(Page::Played, {});
    harness.playRow(2);
    ASSERT_TRUE(harness.waitFor([&] { return harness.playingRow() == 2 && window->playback().temporiza().isActive(); }));

    deleteRow(Page::Music, 0);
    ASSERT_EQ(harness.rows(Page::Music), tracks.mid(1));
    EXPECT_EQ(harness.playingRow(), 1);

    ASSERT_TRUE(harness.waitFor([&] { return !harness.rows(Page::Played).isEmpty(); }, 15000));
    EXPECT_EQ(harness.rows(Page::Played).join('\n').toStdString(), tracks[2].toStdString());
    EXPECT_TRUE(harness.waitFor([&] { return harness.playingRow() == 2 && window->playback().temporiza().isActive(); }, 5000));
    EXPECT_EQ(harness.rows(Page::Music).value(harness.playingRow()).toStdString(), tracks[3].toStdString());
    harness.clickButton("btStop");
}

}  // namespace
