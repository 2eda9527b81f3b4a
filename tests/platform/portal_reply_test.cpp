// The picture file a granted screenshot portal response names: the portal's
// own escaped file URIs read back as the path, anything else as no file.
#include "platform/portal/screen_grab_portal.h"

#include <gtest/gtest.h>

#include <QUrl>

namespace {

TEST(PortalReply, ScreenshotFileIsAnAbsoluteLocalPathOrNothing) {
    const struct {
        QVariantMap Results;
        QString File;
    } cases[] = {
        {{{"uri", "file:///home/u/Pictures/Screenshot.png"}}, "/home/u/Pictures/Screenshot.png"},
        {{{"uri", "file:///tmp/Snimok%20%23%3F%25.png"}}, "/tmp/Snimok #?%.png"},
        {{{"uri", QUrl::fromLocalFile(QString::fromUtf8("/tmp/Снимок экрана.png"))
                      .toString(QUrl::FullyEncoded)}},
         QString::fromUtf8("/tmp/Снимок экрана.png")},
        // Relative to the current folder: found by fuzzing, would have been removed.
        {{{"uri", "file:s:////"}}, ""},
        {{{"uri", "file:Screenshot.png"}}, ""},
        {{{"uri", "https://example.org/a.png"}}, ""},
        {{{"uri", ""}}, ""},
        {{{"color", "x"}}, ""},
        {{}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScreenshotFile(c.Results), c.File)
            << c.Results.value("uri").toString().toStdString();
}

} // namespace
