// The extension a save dialog's filter gives a name typed without one.
#include "platform/Dialogs.h"

#include <gtest/gtest.h>

TEST(FileDialogFilter, OneKindGivesItsExtensionOthersNone)
{
    const struct {
        const char* filter;
        const char* extension;
    } cases[] = {
        {"Playlists PLS (*.pls)", "pls"},
        {"Playlists de rádio do Tavrino (*.orv3r)", "orv3r"},
        {"Playlists (*.orv3 *.orv3r *.pls *.m3u)", ""},
        {"Todos os arquivos (*)", ""},
        {"Odd (*.)", ""},
        {"Odd (*.tar.gz)", ""},
        {"No pattern", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::filterExtension(QString::fromUtf8(c.filter)), QString::fromUtf8(c.extension)) << c.filter;
}
