#include "player/lists/LoadedListKinds.h"

#include "player/lists/ListsMailbox.h"
#include "player/lists/FileNotes.h"

#include "platform/StringListModel.h"
#include "platform/UiThread.h"

#include <QPointer>

#include <algorithm>
#include <new>
#include <numeric>
#include <system_error>
#include <thread>

namespace {

// Rows a slice: a few megabytes of text, and few enough posts for a million.
constexpr int RowsPerSlice = 65536;

struct Learning {
    // Dereferenced on the user-interface thread only; workers merely carry it.
    QPointer<platform::StringListModel> list;
    quint64 changes;  // of the list when the learning began
    std::shared_ptr<ListsMailbox> mailbox;
};

// Hands the slice from row `first` to a thread of its own, whose answer goes on with the next.
void learnFrom(std::shared_ptr<const Learning> learning, int first)
{
    const platform::StringListModel* list = learning->list.data();
    if (!list || learning->mailbox->closing || list->changes() != learning->changes || first >= list->count())
        return;
    std::vector<int> rows(size_t(std::min(RowsPerSlice, list->count() - first)));
    std::iota(rows.begin(), rows.end(), first);
    auto slice = std::make_unique<platform::TextRows>();
    qsizetype bytes = 0;
    for (int row : rows)
        bytes += list->rows().bytesOf(row);
    slice->reserve(int(rows.size()), bytes);
    slice->appendRowsOf(list->rows(), rows);
    std::thread([slice = std::move(slice), learning = std::move(learning), first]() mutable {
        try {
            std::vector<NotaDaBusca> notes = QuaisSaoArquivos(*slice, learning->mailbox->closing);
            slice.reset();  // the copy is not needed while the answer waits its turn
            const std::shared_ptr<ListsMailbox> mailbox = learning->mailbox;
            mailbox->post([notes = std::move(notes), learning = std::move(learning), first] {
                platform::requireUiThread("learnLoadedListKinds");
                platform::StringListModel* list = learning->list.data();
                if (!list || !AnotaArquivos(*list, learning->changes, notes, first))
                    return;
                try {
                    learnFrom(learning, first + int(notes.size()));
                } catch (const std::system_error&) {
                    // No thread for the next slice: the search asks about the rest as it goes.
                }
            });
        } catch (const std::bad_alloc&) {
            // The search asks about each entry as it did before.
        }
    }).detach();
}

}  // namespace

void learnLoadedListKinds(platform::StringListModel& list, std::shared_ptr<ListsMailbox> mailbox, int first)
{
    learnFrom(std::make_shared<const Learning>(Learning{&list, list.changes(), std::move(mailbox)}), first);
}
