// The global hot key on the real X server: key presses sent through XTest by
// xdotool, and a second process competing for the key.
#include "platform/hot_key.h"
#include "tests/support/x11_test_env.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

namespace {

using namespace X11Test;

// Runs the helper in "try" mode: true when it could take the key.
bool OtherProcessCanRegister() {
    TExternalProgram Helper;
    if (!Helper.Start(HOT_KEY_HELPER, {"try"}) || !Helper.WaitForExit()) {
        ADD_FAILURE() << "the helper did not run";
        return false;
    }
    const QString Said = QString::fromLocal8Bit(Helper.Process.readAllStandardOutput()).trimmed();
    EXPECT_EQ(Helper.Process.exitCode(), Said == "registered" ? 0 : 1) << Said.toStdString();
    return Said == "registered";
}

// Presses Keys (xdotool key syntax) in turn, then waits until Activated has
// counted Expected presses, and a little longer for any press too many.
void Press(const QStringList& Keys, const QSignalSpy& Activated, int Expected) {
    for (const QString& Key : Keys) ASSERT_TRUE(Xdo({"key", Key})) << Key.toStdString();
    WaitUntil([&] { return Activated.count() >= Expected; });
    Idle(300);
}

TEST(HotKey, CtrlF2ActivatesWhateverTheLockKeys) {
    struct TCase {
        const char* Name;
        QStringList Keys; // pressed in turn; a lock key switches its lock on or off
        int Activations;
    };
    const TCase Cases[] = {
        {"Ctrl+F2", {"ctrl+F2"}, 1},
        {"Ctrl+F2 twice", {"ctrl+F2", "ctrl+F2"}, 2},
        {"Ctrl+F2 with NumLock on", {"Num_Lock", "ctrl+F2", "Num_Lock"}, 1},
        {"Ctrl+F2 with CapsLock on", {"Caps_Lock", "ctrl+F2", "Caps_Lock"}, 1},
        {"Ctrl+F2 with NumLock and CapsLock on",
         {"Num_Lock", "Caps_Lock", "ctrl+F2", "Caps_Lock", "Num_Lock"},
         1},
        {"F2 alone", {"F2"}, 0},
        {"Ctrl+Shift+F2", {"ctrl+shift+F2"}, 0},
        {"Ctrl+F3", {"ctrl+F3"}, 0},
    };
    THotKey HotKey;
    ASSERT_TRUE(HotKey.Register());
    EXPECT_TRUE(HotKey.IsRegistered());
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        QSignalSpy Activated(&HotKey, &THotKey::Activated);
        Press(Case.Keys, Activated, Case.Activations);
        EXPECT_EQ(Activated.count(), Case.Activations);
    }
}

// Counts the key presses this process is sent, ahead of the hot key's own
// filter (the filter installed last hears first) and without taking any.
class TKeyPresses : public QAbstractNativeEventFilter {
public:
    TKeyPresses() { qGuiApp->installNativeEventFilter(this); }
    ~TKeyPresses() override { qGuiApp->removeNativeEventFilter(this); }
    bool nativeEventFilter(const QByteArray& EventType, void* Message, qintptr*) override {
        if (EventType == "xcb_generic_event_t" &&
            (static_cast<const xcb_generic_event_t*>(Message)->response_type & 0x7f) ==
                XCB_KEY_PRESS)
            ++Count;
        return false;
    }
    int Count = 0;
};

// Held down, the key repeats; it activates once, and again when pressed anew.
TEST(HotKey, AHeldKeyActivatesOnce) {
    ASSERT_EQ(QProcess::execute(QStringLiteral("xset"), {"r", "on"}), 0);
    THotKey HotKey;
    ASSERT_TRUE(HotKey.Register());
    QSignalSpy Activated(&HotKey, &THotKey::Activated);
    TKeyPresses Presses;
    ASSERT_TRUE(Xdo({"keydown", "ctrl+F2"}));
    constexpr int Repeated = 4; // the press and three repeats
    EXPECT_TRUE(WaitUntil([&] { return Presses.Count >= Repeated; })) << Presses.Count;
    ASSERT_TRUE(Xdo({"keyup", "ctrl+F2"}));
    EXPECT_EQ(Activated.count(), 1) << Presses.Count << " presses";
    Press({"ctrl+F2"}, Activated, 2);
    EXPECT_EQ(Activated.count(), 2);
}

TEST(HotKey, UnregisterGivesTheKeyBack) {
    {
        THotKey HotKey;
        QSignalSpy Spy(&HotKey, &THotKey::Activated);
        ASSERT_TRUE(HotKey.Register());
        EXPECT_TRUE(HotKey.Register()) << "a second Register keeps the key";
        EXPECT_FALSE(OtherProcessCanRegister()) << "while this process holds the key";

        HotKey.Unregister();
        EXPECT_FALSE(HotKey.IsRegistered());
        Press({"ctrl+F2"}, Spy, 0);
        EXPECT_EQ(Spy.count(), 0) << "no activation after Unregister";
        EXPECT_TRUE(OtherProcessCanRegister()) << "after Unregister";

        ASSERT_TRUE(HotKey.Register()) << "the key can be taken again";
        EXPECT_FALSE(OtherProcessCanRegister());
    }
    EXPECT_TRUE(OtherProcessCanRegister()) << "after the hot key object is gone";
}

TEST(HotKey, KeyHeldByAnotherProcessIsRefused) {
    TExternalProgram Holder;
    ASSERT_TRUE(Holder.Start(HOT_KEY_HELPER, {"hold"}));
    ASSERT_TRUE(WaitUntil([&] { return Holder.Process.canReadLine(); }));
    ASSERT_EQ(Holder.Process.readLine().trimmed(), "registered");

    THotKey HotKey;
    QSignalSpy Activated(&HotKey, &THotKey::Activated);
    EXPECT_FALSE(HotKey.Register());
    EXPECT_FALSE(HotKey.IsRegistered());
    Press({"ctrl+F2"}, Activated, 0);
    EXPECT_EQ(Activated.count(), 0);
    EXPECT_TRUE(WaitUntil([&] { return Holder.Process.canReadLine(); }))
        << "the holder receives the key";
    EXPECT_EQ(Holder.Process.readLine().trimmed(), "activated");

    // Once the holder is gone the key is free for this process.
    Holder.Process.kill();
    ASSERT_TRUE(Holder.WaitForExit());
    EXPECT_TRUE(WaitUntil([&] { return HotKey.Register(); }));
}

} // namespace
