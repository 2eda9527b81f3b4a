// The portal grab against a fake screenshot portal (fake_portal) on a
// private D-Bus session bus: the answer taken whatever path it comes on and
// however soon, the desktop's wait said and ended, the refusals named by
// their cause, and a picture that comes too late deleted.
#include "platform/portal/portal_requests.h"
#include "platform/portal/screen_grab_portal.h"
#include "tests/platform/private_bus.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Long enough never to end a wait that an answer ends; a lost answer shows
// as a failed grab after this long.
constexpr int LongMs = 20000;

const TRect32 Board{10, 20, 10 + 321, 20 + 321};
const QRgb BoardCorner = qRgb(200, 40, 30);

[[maybe_unused]] ::testing::Environment* const Registered =
    ::testing::AddGlobalTestEnvironment(new TBusEnvironment);

class PortalGrab : public TFakePortalTest {
protected:
    void SetUp() override {
        Home = QDir(TBusEnvironment::Path(QStringLiteral("home")));
        Home.removeRecursively();
        Home.mkpath(QStringLiteral("."));
    }
    // A picture of the whole desktop as the portal writes it, its board's
    // corner marked.
    QString ScreenFile(const QString& Name = QStringLiteral("screen.png")) {
        QImage screen(400, 400, QImage::Format_RGB32);
        screen.fill(Qt::white);
        screen.setPixel(Board.Left, Board.Top, BoardCorner);
        const QString path = TBusEnvironment::Path(Name);
        EXPECT_TRUE(screen.save(path));
        return path;
    }

    QDir Home;
};

// The answer on the path the call predicts, and on a path the portal names
// itself, sent before the call's reply: both read, cut and deleted.
TEST_F(PortalGrab, TheAnswerIsTakenOnWhicheverPathItComes) {
    for (const char* mode : {"answer", "other-path"}) {
        SCOPED_TRACE(mode);
        const QString file = ScreenFile();
        StartPortal({QString::fromLatin1(mode), file});
        TPortalScreenGrabber grabber({5000, LongMs, LongMs});
        const TGrabResult grab = grabber.Grab(Board);
        ASSERT_TRUE(grab.Ok()) << qPrintable(grab.Error);
        EXPECT_EQ(grab.Picture.size(), QSize(321, 321));
        EXPECT_EQ(grab.Picture.pixel(0, 0), BoardCorner);
        EXPECT_TRUE(grab.Warning.isEmpty()) << qPrintable(grab.Warning);
        EXPECT_FALSE(QFile::exists(file));
        TearDown();
    }
}

// A link where the portal names its file is not followed: the grab fails,
// naming it, and what the link points to stays.
TEST_F(PortalGrab, ALinkInPlaceOfThePictureIsRefused) {
    const QString target = ScreenFile(QStringLiteral("elsewhere.png"));
    const QString link = TBusEnvironment::Path(QStringLiteral("out.png"));
    ASSERT_TRUE(QFile::link(target, link));
    StartPortal({QStringLiteral("answer"), link});
    const TGrabResult grab = TPortalScreenGrabber({5000, LongMs, LongMs}).Grab(Board);
    EXPECT_FALSE(grab.Ok());
    EXPECT_TRUE(grab.Error.contains(QString::fromUtf8("символическая ссылка")))
        << qPrintable(grab.Error);
    EXPECT_TRUE(QFile::exists(target));
    QFile::remove(link);
}

// Each refusal says its cause, never that the portal is missing.
TEST_F(PortalGrab, ARefusalNamesItsCause) {
    struct TCase {
        QStringList Mode;
        const char* Said;
    };
    const std::vector<TCase> cases{
        {{QStringLiteral("refuse"), QStringLiteral("1")}, "отменён на рабочем столе"},
        {{QStringLiteral("refuse"), QStringLiteral("2")}, "ответ портала 2"},
        {{QStringLiteral("deny")}, "запомнил ответ «Запретить»"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(qPrintable(c.Mode.join(' ')));
        StartPortal(c.Mode);
        const TGrabResult grab = TPortalScreenGrabber({5000, LongMs, LongMs}).Grab(Board);
        EXPECT_FALSE(grab.Ok());
        EXPECT_TRUE(grab.Error.contains(QString::fromUtf8(c.Said))) << qPrintable(grab.Error);
        EXPECT_FALSE(grab.Error.contains(QStringLiteral("xdg-desktop-portal")))
            << qPrintable(grab.Error);
        TearDown();
    }
}

// A portal that refuses while the pictures folder is missing (KDE's): the
// grab makes the folder, private, and gets its picture.
TEST_F(PortalGrab, TheMissingPicturesFolderIsMadeBeforeTheRequest) {
    const QString pictures = Home.filePath(QStringLiteral("Pictures"));
    const QString file = ScreenFile();
    StartPortal({QStringLiteral("needs-folder"), pictures, file});
    const TGrabResult grab = TPortalScreenGrabber({5000, LongMs, LongMs}).Grab(Board);
    ASSERT_TRUE(grab.Ok()) << qPrintable(grab.Error);
    EXPECT_EQ(QFile::permissions(pictures) & 0x7777, QFile::ReadOwner | QFile::WriteOwner |
                                                         QFile::ExeOwner | QFile::ReadUser |
                                                         QFile::WriteUser | QFile::ExeUser);
}

// A portal that does not answer: after a moment the grab says it waits for
// the desktop, and when it gives up it says what happened; the picture that
// comes after that is deleted.
TEST_F(PortalGrab, APictureAfterTheTimeoutIsDeleted) {
    const QString file = ScreenFile();
    StartPortal({QStringLiteral("silent"), file});
    TPortalScreenGrabber grabber({5000, 0, 300});
    std::vector<bool> told;
    grabber.OnDesktopWait = [&](bool Waiting) { told.push_back(Waiting); };
    const TGrabResult grab = grabber.Grab(Board);
    EXPECT_FALSE(grab.Ok());
    EXPECT_TRUE(grab.Error.contains(QString::fromUtf8("не прислал снимок")))
        << qPrintable(grab.Error);
    EXPECT_FALSE(grab.Error.contains(QStringLiteral("xdg-desktop-portal")))
        << qPrintable(grab.Error);
    EXPECT_EQ(told, (std::vector<bool>{true, false}));

    QSignalSpy deleted(&TPortalRequests::Get(), &TPortalRequests::LateFileDeleted);
    QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/control"),
        QStringLiteral("org.zarbix.FakePortal"), QStringLiteral("Answer")));
    ASSERT_TRUE(deleted.wait(AnswerMs));
    EXPECT_FALSE(QFile::exists(file));
}

// The window closing while the desktop asks ends the wait at once.
TEST_F(PortalGrab, ACancelEndsTheWait) {
    StartPortal({QStringLiteral("silent"), ScreenFile()});
    TPortalScreenGrabber grabber({5000, 0, LongMs * 10});
    grabber.OnDesktopWait = [&](bool Waiting) {
        if (Waiting) grabber.CancelWait();
    };
    const TGrabResult grab = grabber.Grab(Board);
    EXPECT_FALSE(grab.Ok());
    EXPECT_TRUE(grab.Error.contains(QString::fromUtf8("отменён"))) << qPrintable(grab.Error);
}

} // namespace
