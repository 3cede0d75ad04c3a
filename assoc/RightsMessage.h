#pragma once
// The error box the tool shows when it may not write the association: what stood in its way and
// how the association can be made instead, in the window's language.

#include <QString>
#include <QStringList>

struct RightsMessage {
    QString text;
    QString title;
};

// `root`: the tool runs for every user (a user's own run advises sudo, root's run does not);
// `links`: the symbolic links it refused to write through, named in the box.
RightsMessage rightsMessage(bool english, bool root, const QStringList& links);
