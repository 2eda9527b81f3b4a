// The screen-cast watch against a fake portal (fake_portal) on a private
// D-Bus session bus: a desktop without the screen cast and a user who
// declines each give their reason, the choice of monitor is asked as kept
// (one monitor, the pointer hidden, kept until revoked, the last token), and
// the token of a granted cast is taken from its answer.
#include "platform/portal/screen_cast_portal.h"
#include "tests/platform/private_bus.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <memory>
#include <optional>

namespace {

[[maybe_unused]] ::testing::Environment* const Registered =
    ::testing::AddGlobalTestEnvironment(new TBusEnvironment);

class ScreenCastPortal : public TFakePortalTest {
protected:
    // What Start's Done says; none if it says nothing in time.
    static std::optional<QString> StartAndWait(TScreenWatch& Watch) {
        std::optional<QString> why;
        QEventLoop loop;
        QTimer::singleShot(AnswerMs, &loop, &QEventLoop::quit);
        Watch.Start([&](const QString& Why) {
            why = Why;
            loop.quit();
        });
        if (!why) loop.exec();
        return why;
    }

    // The line the fake printed for SelectSources.
    QString SelectLine() {
        if (!Portal->canReadLine()) Portal->waitForReadyRead(AnswerMs);
        return QString::fromUtf8(Portal->readLine().trimmed());
    }
};

TEST_F(ScreenCastPortal, ADesktopWithoutTheScreenCastSaysSo) {
    const QString noCast = QString::fromUtf8("рабочий стол не предлагает трансляцию экрана");
    for (const bool screenshotsOnly : {false, true}) {
        SCOPED_TRACE(screenshotsOnly ? "a portal with screenshots only" : "no portal");
        if (screenshotsOnly) StartPortal({QStringLiteral("answer"), QStringLiteral("/none.png")});
        TScreenCastWatch watch("");
        const std::optional<QString> why = StartAndWait(watch);
        ASSERT_TRUE(why);
        EXPECT_TRUE(why->startsWith(noCast)) << qPrintable(*why);
        EXPECT_FALSE(watch.Look({0, 0, 10, 10}).Ok());
        TearDown();
    }
}

TEST_F(ScreenCastPortal, AUserWhoDeclinesIsNamedAndTheChoiceIsAskedAsKept) {
    StartPortal({QStringLiteral("cast"), QStringLiteral("1")});
    TScreenCastWatch watch("token-1");
    bool ended = false;
    watch.OnEnded = [&](const QString&) { ended = true; };
    const std::optional<QString> why = StartAndWait(watch);
    ASSERT_TRUE(why);
    EXPECT_EQ(*why, QString::fromUtf8("пользователь не дал показать экран"));
    EXPECT_EQ(SelectLine(), QStringLiteral("select types=1 multiple=false cursor_mode=1 "
                                           "persist_mode=2 restore_token=token-1"));
    const TGrabResult look = watch.Look({0, 0, 10, 10});
    EXPECT_FALSE(look.Ok());
    EXPECT_FALSE(look.Error.isEmpty());
    EXPECT_FALSE(ended) << "a watch that never began does not end";
}

// The portal grants the cast, but no PipeWire answers: the reason names
// it, and the new token is kept for the next start.
TEST_F(ScreenCastPortal, AGrantedCastKeepsItsTokenWhenPipeWireFails) {
    StartPortal({QStringLiteral("cast"), QStringLiteral("0")});
    TScreenCastWatch watch("");
    const std::optional<QString> why = StartAndWait(watch);
    ASSERT_TRUE(why);
    EXPECT_TRUE(why->contains(QStringLiteral("PipeWire"))) << qPrintable(*why);
    EXPECT_EQ(SelectLine(), QStringLiteral("select types=1 multiple=false cursor_mode=1 "
                                           "persist_mode=2"));
    EXPECT_EQ(watch.RestoreToken(), "token-2");
}

} // namespace
