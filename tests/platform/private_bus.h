// A private D-Bus session bus for tests that talk to a fake portal: a bus
// that knows no services, so that nothing but the fake can answer, and a home
// of its own; both in place before the application and its first use of the
// session bus. Register it once per test program with
// ::testing::AddGlobalTestEnvironment.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

// How long the bus may take to start.
constexpr int BusStartMs = 30000;

class TBusEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        Dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(Dir->isValid());
        QDir(Dir->path()).mkdir(QStringLiteral("services"));
        QFile config(Dir->filePath(QStringLiteral("bus.conf")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(QStringLiteral("<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                                    "<auth>EXTERNAL</auth><servicedir>%1/services</servicedir>"
                                    "<policy context=\"default\"><allow send_destination=\"*\"/>"
                                    "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy>"
                                    "</busconfig>")
                         .arg(Dir->path())
                         .toUtf8());
        config.close();
        Bus.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                   QStringLiteral("--print-address=1")});
        ASSERT_TRUE(Bus.waitForReadyRead(BusStartMs)) << "dbus-daemon did not start";
        qputenv("DBUS_SESSION_BUS_ADDRESS", Bus.readLine().trimmed());
        qputenv("HOME", QFile::encodeName(Dir->filePath(QStringLiteral("home"))));
        qunsetenv("XDG_CONFIG_HOME");
        App = std::make_unique<QCoreApplication>(Argc, Argv);
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    }
    void TearDown() override {
        App.reset();
        Bus.kill();
        Bus.waitForFinished(BusStartMs);
        Dir.reset();
    }

    // The bus's folder, or Name in it.
    static QString Path(const QString& Name = {}) {
        return Name.isEmpty() ? Dir->path() : Dir->filePath(Name);
    }
    static inline std::unique_ptr<QTemporaryDir> Dir;

private:
    QProcess Bus;
    std::unique_ptr<QCoreApplication> App;
    int Argc = 1;
    char Name[12] = "portal-test";
    char* Argv[2] = {Name, nullptr};
};

#ifdef FAKE_PORTAL
// Tests that talk to the fake portal (tests/platform/fake_portal.cpp), started
// on the private bus as each test asks and stopped after it.
class TFakePortalTest : public ::testing::Test {
protected:
    // Bound of waits for answers that come at once unless something is broken.
    static constexpr int AnswerMs = 30000;

    void TearDown() override {
        if (!Portal) return;
        Portal->kill();
        Portal->waitForFinished(AnswerMs);
    }

    // The fake portal, answering as Mode says, ready on the bus.
    void StartPortal(const QStringList& Mode) {
        Portal = std::make_unique<QProcess>();
        Portal->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        Portal->start(QStringLiteral(FAKE_PORTAL), Mode);
        ASSERT_TRUE(Portal->waitForReadyRead(AnswerMs)) << "the fake portal did not start";
        ASSERT_EQ(Portal->readLine().trimmed(), QByteArray("ready"));
    }

    std::unique_ptr<QProcess> Portal;
};
#endif
