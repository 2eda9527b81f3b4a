// Gives every test program linked with it a QGuiApplication (a QApplication
// when built with ZARBIX_TEST_WIDGETS), on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise, so fonts and widgets work without a display.
#ifdef ZARBIX_TEST_WIDGETS
#include <QApplication>
using TTestApplication = QApplication;
#else
#include <QGuiApplication>
using TTestApplication = QGuiApplication;
#endif

#include <gtest/gtest.h>

#include <memory>

namespace {

class TGuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        FApp = std::make_unique<TTestApplication>(FArgc, FArgv);
    }
    void TearDown() override { FApp.reset(); }

private:
    int FArgc = 1;
    char FName[12] = "zarbix-test";
    char* FArgv[2] = {FName, nullptr};
    std::unique_ptr<TTestApplication> FApp;
};

[[maybe_unused]] ::testing::Environment* const Registered =
    ::testing::AddGlobalTestEnvironment(new TGuiEnvironment);

} // namespace
